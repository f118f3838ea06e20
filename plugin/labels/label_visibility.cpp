/*
 * Shows and hides labels by group, kind, path or name, on two separate lists of the registry:
 * placedLabels through the host's screenObjects and labelModels through its sceneObjects. A host
 * call may rebuild a list, so the loops test its size anew on every pass, take what they need out
 * of a record before the first call, and use no reference into the list after it. Some functions
 * also store the hidden state in the record, others only tell the host.
 */
#include "plugin/labels/label_visibility.h"

#include "plugin/placement/label_update.h"
#include "plugin/placement/other_labels_option.h"
#include "plugin/settings/settings_store.h"
#include "plugin/state/host_table.h"
#include "plugin/state/label_registry.h"
#include "plugin/state/listener_state.h"
#include "plugin/state/singletons.h"
#include "plugin/state/text_parsing.h"

namespace KORAXAppLabel {

namespace {

enum class PathClass { All, Signboards, FixedLabels, SingleLabel, Unknown };

bool SameText(const CString& a, const char16_t* b) {
    return a.CompareNoCase(b) == 0;
}

// The whole-path comparisons come first and ignore case; what is left counts as a single label if
// kLabelsPath occurs anywhere in it.
PathClass ClassifyPath(const CString& path) {
    if (SameText(path, kScenePath) || SameText(path, kExtensionModelsPath) || SameText(path, kLabelsPath)) {
        return PathClass::All;
    }
    if (SameText(path, kSignboardGroupPath)) return PathClass::Signboards;
    if (SameText(path, kFixedLabelGroupPath)) return PathClass::FixedLabels;
    return path.Find(kLabelsPath) >= 0 ? PathClass::SingleLabel : PathClass::Unknown;
}

// The node name a single-label path stands for. A fixed label's path ends in its node name,
// unless that last part is itself a group-like name, in which case the node is named by the
// whole path; a signboard's node is named by the whole path.
CString LabelNameOfPath(const CString& path) {
    // With M for the marker, a.M.x gives x, while a.M.xM gives the whole path because its last
    // part holds the marker again. A path with the marker but no dot gives an empty name.
    if (path.Find(kFixedLabelMarker) >= 0) {
        const int dot = path.ReverseFind(u'.');
        if (dot < 0) return {};
        const CString last = path.Mid(dot + 1);
        return last.Find(kFixedLabelMarker) >= 0 ? path : last;
    }
    return path.Find(kSignboardMarker) >= 0 ? path : CString();
}

bool PathNamesLabel(PathClass pathClass, const CString& name, const PlacedLabelRecord& label,
                    const PlacedLabelStrings& strings) {
    switch (pathClass) {
        case PathClass::All:
            return true;
        case PathClass::Signboards:
            return label.kind == LabelKind::Signboard;
        case PathClass::FixedLabels:
            return label.kind == LabelKind::FixedLabel;
        case PathClass::SingleLabel:
            return strings.nodeName.CompareNoCase(name.View()) == 0;
        case PathClass::Unknown:
            break;
    }
    return false;
}

}  // namespace

// An empty list of names stands for every placed label, which is how SetAllSwitches calls it. The
// record's hidden flag is left alone; only the host is told.
bool SetPlacedLabelsShownByGroup(const std::vector<CString>& names, bool shown) {
    const HostInterfaceTable host = GetHostInterfaceTable();
    if (!host.screenObjects) return false;
    LabelRegistry& registry = GetLabelRegistry();
    for (size_t i = 0; i < registry.placedLabels.size(); ++i) {
        const GUID id = registry.placedLabels.Record(i).objectId;
        const CString group = registry.placedLabels.Strings(i).groupName;
        if (names.empty()) {
            host.screenObjects->SetObjectHidden(id, !shown);
            continue;
        }
        for (const CString& name : names) {
            if (group == name) host.screenObjects->SetObjectHidden(id, !shown);
        }
    }
    return true;
}

bool SetAllSwitches(ListenerState& listener, bool shown) {
    if (!SetPlacedLabelsShownByGroup({}, shown)) return false;
    // The remembered states follow only once the labels could be switched, so a failure leaves
    // them as they were. They matter to the next PicLabelSwitch, which inverts the stored state:
    // after a call with shown true, a known key next hides its groups.
    for (auto& [key, state] : listener.switchStates) state = shown;
    return true;
}

bool SetFixedLabelsShown(bool shown) {
    const HostInterfaceTable host = GetHostInterfaceTable();
    // Both interfaces are tested before the flag is stored, because FixLabelSwitch inverts
    // fixedLabelsShown: a call that switches nothing must not turn it over.
    if (!host.screenObjects || !host.modelTree) return false;
    LabelRegistry& registry = GetLabelRegistry();
    registry.fixedLabelsShown = shown;
    for (size_t i = 0; i < registry.placedLabels.size(); ++i) {
        const PlacedLabelRecord label = registry.placedLabels.Record(i);
        if (label.kind != LabelKind::FixedLabel) continue;
        // Copied before the first host call, which may rebuild the labels.
        const CString nodeName = registry.placedLabels.Strings(i).nodeName;
        host.screenObjects->SetObjectHidden(label.objectId, !shown);
        host.modelTree->SetModelHidden(nodeName, !shown, true);
    }
    return true;
}

bool SetPlacedLabelsHiddenByPath(std::vector<CString> paths, bool hidden) {
    const HostInterfaceTable host = GetHostInterfaceTable();
    if (!host.screenObjects) return true;
    LabelRegistry& registry = GetLabelRegistry();
    for (const CString& path : paths) {
        const PathClass pathClass = ClassifyPath(path);
        // An unknown path stops the run. With a group path, an unknown one and a single label in
        // that order, the group is already switched and the single label is not reached.
        if (pathClass == PathClass::Unknown) return false;
        const CString name = pathClass == PathClass::SingleLabel ? LabelNameOfPath(path) : CString();
        for (size_t i = 0; i < registry.placedLabels.size(); ++i) {
            PlacedLabelRecord& label = registry.placedLabels.Record(i);
            if (!PathNamesLabel(pathClass, name, label, registry.placedLabels.Strings(i))) continue;
            label.hidden = hidden;
            const GUID id = label.objectId;
            host.screenObjects->SetObjectHidden(id, hidden);
        }
    }
    return true;
}

bool SetLabelModelsHiddenByName(std::vector<CString> names, bool hidden) {
    const HostInterfaceTable host = GetHostInterfaceTable();
    if (!host.sceneObjects) return true;
    LabelRegistry& registry = GetLabelRegistry();
    for (const CString& name : names) {
        for (size_t i = 0; i < registry.labelModels.size(); ++i) {
            LabelModelRecord& model = registry.labelModels[i];
            // The text may stand anywhere in the model's name, so one text can match several
            // models.
            if (registry.labelModels.Strings(i).name.Find(name.View()) < 0) continue;
            model.hidden = hidden;
            const GUID id = model.objectId;
            host.sceneObjects->SetObjectHidden(id, hidden);
        }
    }
    return true;
}

void ToggleLabelModels(const CString& part, bool otherLabelsHidden) {
    const HostInterfaceTable host = GetHostInterfaceTable();
    if (!host.sceneObjects) return;
    LabelRegistry& registry = GetLabelRegistry();
    for (size_t i = 0; i < registry.labelModels.size(); ++i) {
        LabelModelRecord& model = registry.labelModels[i];
        if (registry.labelModels.Strings(i).name.Find(part.View()) < 0) continue;
        // Each match is inverted by itself: of two matching models, one hidden and one shown, the
        // hidden one appears and the other goes.
        model.hidden = !model.hidden;
        const GUID id = model.objectId;
        host.sceneObjects->SetObjectHidden(id, model.hidden);
    }
    UpdateLabelModelsByOption(otherLabelsHidden, GetLabelRegistry());
}

bool ApplyOtherLabelsHidden(bool hidden) {
    const HostInterfaceTable host = GetHostInterfaceTable();
    if (!host.sceneObjects) return true;
    LabelRegistry& registry = GetLabelRegistry();
    for (size_t i = 0; i < registry.labelModels.size(); ++i) {
        // A copy, so kind and nodeName stay usable after the first host call. The record's hidden
        // flag is not written, so the option leaves each model's own setting as it was.
        const LabelModel model = registry.labelModels.Model(i);
        // The option hides the labels it switches off (shown while it shows them).
        host.sceneObjects->SetObjectHidden(model.objectId, hidden);
        if (model.kind == LabelKind::FixedLabel && host.modelTree)
            host.modelTree->SetModelHidden(model.nodeName, hidden, true);
    }
    return true;
}

}  // namespace KORAXAppLabel
