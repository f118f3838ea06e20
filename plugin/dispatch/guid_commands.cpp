// GUID commands (message GuidCommand): the message's command GUID picks the action; each needs
// a payload.

#include <vector>

#include "plugin/dispatch/dispatch.h"
#include "plugin/dispatch/listener.h"
#include "plugin/labels/label_visibility.h"
#include "plugin/overlays/label_readability.h"
#include "plugin/overlays/model_hover.h"
#include "plugin/overlays/optional_services.h"
#include "plugin/overlays/pointer_ground.h"
#include "plugin/placement/label_update.h"
#include "plugin/placement/other_labels_option.h"
#include "plugin/state/host_metrics.h"
#include "plugin/state/host_table.h"
#include "plugin/state/label_registry.h"
#include "plugin/state/singletons.h"

namespace KORAXAppLabel {

namespace {

// The command GUIDs in parsed form, so that RunGuidCommand compares values and not text. The GUID
// also settles what the payload points to: each branch casts it to the type its command uses.
struct GuidCommandIds {
    GUID probe = ParseGuid(u"{A9C7FEFE-2EF1-4B9D-B3DA-96EE9B10EDD2}");
    GUID signboardUnderPointer = ParseGuid(u"{0518E21A-3CD3-40F3-9B33-89FAEE333929}");
    GUID hideByPaths = ParseGuid(u"{7A12F5E8-0973-497F-938E-B9061AEC59AF}");
    GUID copyTextRecords = ParseGuid(u"{C65F127B-0E67-4500-9882-41986E82CC0D}");
    GUID toggleModels = ParseGuid(u"{CC3EABFA-E5F7-4DE4-BFEA-566205CBE376}");
    GUID hostServices = ParseGuid(kHostServicesCommand);
};

// Parsed on the first call and shared by the later ones.
const GuidCommandIds& Ids() {
    static const GuidCommandIds ids;
    return ids;
}

void HideByPaths(const CListener& listener, const HostMessage& message, const HostVector<CString>& paths) {
    const bool hide = message.parameter == u"1";
    // Both setters take a std::vector by value, so the host's vector is copied once and the copy
    // is moved into the one branch that runs.
    std::vector<CString> copy(paths.begin(), paths.end());
    if (listener.otherLabelMode) {
        SetLabelModelsHiddenByName(std::move(copy), hide);
        // The setter changes the hidden flags of the matching models; this pass then runs with the
        // option's state, as at the end of ToggleLabelModels.
        UpdateLabelModelsByOption(listener.otherLabelsHidden, GetLabelRegistry());
    } else {
        SetPlacedLabelsHiddenByPath(std::move(copy), hide);
    }
}

}  // namespace

bool RunGuidCommand(CListener& listener, const HostMessage& message) {
    const GuidCommandIds& ids = Ids();
    const GUID& command = message.commandId;
    void* const payload = message.payload;
    if (command == ids.probe) return payload != nullptr;
    if (command == ids.signboardUnderPointer) {
        if (!payload) return false;
        // Both modes keep the hover list of their signboards.
        *static_cast<CString*>(payload) = SignboardUnderPointer();
        return true;
    }
    if (command == ids.hideByPaths) {
        if (!payload) return false;
        HideByPaths(listener, message, *static_cast<const HostVector<CString>*>(payload));
        return true;
    }
    if (command == ids.copyTextRecords) {
        if (!payload) return false;
        GetLabelRegistry().CopyTextRecords(*static_cast<HostVector<LabelTextRecord>*>(payload));
        return true;
    }
    if (command == ids.hostServices) {
        if (!payload) return false;
        // Here the payload is the provider object itself, not a value to read. Unload sets the
        // provider back to null.
        SetHostServiceProvider(static_cast<IHostServiceProvider*>(payload));
        return true;
    }
    if (command == ids.toggleModels) {
        if (!payload) return false;
        ToggleLabelModels(*static_cast<const CString*>(payload), listener.otherLabelsHidden);
        return true;
    }
    // A GUID that matches none of the ids answers true, even without a payload.
    return true;
}

CString SignboardUnderPointer() {
    // The hover rectangles are fractions of the 3D view, so the pointer is measured in the view.
    double x = 0.0;
    double y = 0.0;
    if (!ReadPointerViewFractions(GetHostInterfaceTable(), x, y)) return {};
    // The list is updated only after the pointer was read, so a failed read costs no update, and
    // before the search, which goes through its rectangles.
    UpdateModelHoverList(GetLabelRegistry());
    for (const HoverEntry& entry : GetLabelRegistry().hoverList) {
        if (entry.hidden) continue;
        // Edges count as inside: a rectangle from 0.2 to 0.4 takes a pointer at 0.4. Where
        // rectangles overlap, the first entry in list order that is neither hidden nor drawn faint
        // wins.
        if (entry.minX <= x && x <= entry.maxX && entry.minY <= y && y <= entry.maxY &&
            !IsSignboardDrawnFaint(entry.objectId))
            return entry.name;
    }
    return {};
}

}  // namespace KORAXAppLabel
