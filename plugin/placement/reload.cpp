#include "plugin/placement/reload.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/paths.h"
#include "plugin/base/plugin_context.h"
#include "plugin/overlays/distance_readout.h"
#include "plugin/overlays/label_readability.h"
#include "plugin/overlays/label_readability_notes.h"
#include "plugin/overlays/north_arrow.h"
#include "plugin/overlays/view_position.h"
#include "plugin/overlays/viewport_map.h"
#include "plugin/placement/label_screen_refresh.h"
#include "plugin/placement/label_update.h"
#include "plugin/placement/other_labels_option.h"
#include "plugin/records/data_file.h"
#include "plugin/records/label_decode.h"
#include "plugin/scene/fixed_label_model.h"
#include "plugin/scene/fixed_label_model_parts.h"
#include "plugin/scene/signboard_model.h"
#include "plugin/settings/settings_store.h"
#include "plugin/signboards/restore_leftovers.h"
#include "plugin/state/host_metrics.h"
#include "plugin/state/host_table.h"
#include "plugin/state/label_registry.h"
#include "plugin/state/listener_state.h"
#include "plugin/state/singletons.h"
#include "plugin/state/text_parsing.h"
#include "resource-manager/db_resource.h"
#include "sdk/label_proc.h"

namespace KORAXAppLabel {

namespace {

// Only the first refresh pass of the process replaces the north arrow.
struct RefreshPasses {
    bool first = true;
};

// Decodes a node's stored record (its first buffer) in place. False without a buffer or when it
// does not decode. No host call runs meanwhile, so the node stays where it is.
template <typename Label, typename Decode>
bool DecodeFirstBuffer(const SceneModelNode& node, Label& label, Decode decode) {
    if (node.data.buffers.empty()) return false;
    const HostVector<uint8_t>& buffer = node.data.buffers[0];
    return decode(buffer.data(), buffer.size(), label);
}

// Asks for the cache line at address. The compiler drops a plain __builtin_prefetch here, so on
// x86 the instruction is written out.
inline void Prefetch(const void* address) {
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(address)));
#else
    __builtin_prefetch(address);
#endif
}

// Asks for the memory the next nodes' decoding reads, one step of the way per node, each step's
// address read from memory the step before asked for: the name and the buffer list of node
// at + 3, the first buffer and the name's text of node at + 2 (the name is copied, which writes
// its count), that buffer's first bytes for node at + 1. Only the node list is read.
void PrefetchNodes(const std::vector<SceneModelNode>& nodes, size_t at) {
    const size_t count = nodes.size();
    if (at + 3 < count) Prefetch(&nodes[at + 3].name);
    if (at + 3 < count) Prefetch(&nodes[at + 3].data.buffers);
    if (at + 2 < count && !nodes[at + 2].data.buffers.empty()) Prefetch(nodes[at + 2].data.buffers.data());
    if (at + 2 < count) Prefetch(nodes[at + 2].name.GetString());
    if (at + 1 < count && !nodes[at + 1].data.buffers.empty()) {
        // A record of texts and a position spans more than one cache line.
        const HostVector<uint8_t>& record = nodes[at + 1].data.buffers[0];
        Prefetch(record.data());
        if (record.size() > 64) Prefetch(record.data() + 64);
    }
}

// A label stands on its point and is shown within its distance limit, a signboard at its size:
// a record with a point or a size that is not finite, or with a limit that is not a number, has
// no place in the scene or on the view. It is skipped as an undecodable one is, and the labels
// after it are built. (An infinite limit is no limit.)
bool IsPlaceable(double x, double y, double z, bool limitDistance, double maxDistance) {
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) &&
           !(limitDistance && std::isnan(maxDistance));
}
bool IsPlaceable(const CLabelProc::FixedLabel& label) {
    return IsPlaceable(label.x, label.y, label.z, label.limitDistance, label.maxDistance);
}
bool IsPlaceable(const CLabelProc::PicLabel& label) {
    return IsPlaceable(label.x, label.y, label.z, label.limitDistance, label.maxDistance) &&
           std::isfinite(label.width) && std::isfinite(label.height);
}

void RebuildLayer(IScreenObjectService& screen, const char16_t* name, int32_t order) {
    screen.DeleteLayer(name);
    screen.CreateLayer(name, true, order);
}

void BuildFixedLabels(ListenerState& listener, LabelRegistry& registry) {
    // Host calls may deliver messages that report further nodes, so the count is re-read and
    // nothing is kept by reference across a build: the node's name is copied (the copy shares
    // the node's text and keeps it alive however the node list moves). The decoded record is one
    // object for every node: decoding reads every field afresh.
    CString nodeName;
    CLabelProc::FixedLabel label;
    for (size_t i = 0; i < registry.fixedLabelNodes.size(); ++i) {
        PrefetchNodes(registry.fixedLabelNodes, i);
        if (!DecodeFirstBuffer(registry.fixedLabelNodes[i], label, DecodeFixedLabel) ||
            label.text.IsEmpty() || !IsPlaceable(label))
            continue;
        nodeName = registry.fixedLabelNodes[i].name;
        const CString groupName = FixedLabelGroupName(nodeName);
        if (listener.otherLabelMode) {
            BuildFixedLabelModel(label, nodeName, false, groupName);
        } else {
            BuildFixedLabelModel(label, nodeName, true, groupName);
            PlaceFixedLabel(label, listener.otherLabelsHidden, groupName);
        }
    }
}

// Creates the folder when its parent exists: one level, as the picture folder's own subfolders
// are made. Failures show when the picture is written.
void CreateFolderOneLevel(const CString& folder) {
    if (IsDirectory(folder.View())) return;
    const int slash = folder.ReverseFind(u'\\');
    if (slash > 0 && !IsDirectory(folder.Left(slash).View())) return;
    CreateDirectoryPath(folder.View());
}

// A signboard's picture, restored from the document's copy when the library lacks it. False when
// the signboard must be skipped: its picture is missing, the document has a copy, and the copy
// cannot (or must not) be written.
// presentFiles holds the pictures this reload has already found (or written): each is looked
// for on disk once per reload, however many signboards show it.
// Picture names looked up without a copy of the name.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::u16string_view name) const { return std::hash<std::u16string_view>{}(name); }
};
using PresentFiles = std::unordered_set<std::u16string, NameHash, std::equal_to<>>;

bool EnsureSignboardPicture(const CString& pictureFolder, const CString& picture, const SceneModelNode& node,
                            PresentFiles& presentFiles) {
    if (presentFiles.find(picture.View()) != presentFiles.end()) return true;
    const CString fullName = pictureFolder + u"\\" + picture;
    if (PathFileExists(fullName.View())) {
        presentFiles.emplace(picture.View());
        return true;
    }
    if (node.data.buffers.size() < 2) return true;
    if (!IsContainedPictureName(picture)) return false;
    const int slash = fullName.ReverseFind(u'\\');
    if (slash >= 0) CreateFolderOneLevel(fullName.Left(slash));
    const HostVector<uint8_t>& bytes = node.data.buffers[1];
    if (bytes.empty()) return false;
    if (!WritePictureFile(fullName, bytes)) return false;
    presentFiles.emplace(picture.View());
    return true;
}

void BuildSignboards(ListenerState& listener, LabelRegistry& registry) {
    const CString pictureFolder = KORAXResourceManager::CDBResource::GetItemPictureFolderFullPath();
    PresentFiles presentFiles;
    SignboardPictureRecords pictures;
    LabelTemplateBodies bodies;
    CString nodeName;  // copied, and the record decoded into one object, as for fixed labels
    CLabelProc::PicLabel label;
    for (size_t i = 0; i < registry.signboardNodes.size(); ++i) {
        PrefetchNodes(registry.signboardNodes, i);
        if (!DecodeFirstBuffer(registry.signboardNodes[i], label, DecodePicLabel) ||
            label.picture.IsEmpty() || !IsPlaceable(label))
            continue;
        if (!EnsureSignboardPicture(pictureFolder, label.picture, registry.signboardNodes[i], presentFiles))
            continue;
        nodeName = registry.signboardNodes[i].name;
        if (listener.otherLabelMode) {
            BuildSignboardModel(label, nodeName, false, &pictures, &bodies);
        } else {
            BuildSignboardModel(label, nodeName, true, &pictures);
            PlaceSignboard(label, nodeName, listener.otherLabelsHidden, &pictures);
        }
    }
}

}  // namespace

CString FixedLabelGroupName(const CString& nodeName) {
    if (nodeName.Find(kFixedLabelMarker) < 0) return {};
    const int dot = nodeName.ReverseFind(u'.');
    return dot < 0 ? CString() : nodeName.Left(dot);
}

bool IsContainedPictureName(const CString& pictureName) {
    return IsContainedRelativePath(pictureName.View());
}

bool WritePictureFile(const CString& fullName, const HostVector<uint8_t>& bytes) {
    const CString temporary = MakeRestoreTemporaryPath(fullName);

    bool written = false;
    {
        CDataFile file;
        if (!file.Open(temporary.GetString(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary))
            return false;
        constexpr size_t kMaxBlock = size_t{1} << 30;
        written = true;
        for (size_t at = 0; written && at < bytes.size(); at += kMaxBlock) {
            const size_t count = std::min(kMaxBlock, bytes.size() - at);
            written = file.WriteBlock(bytes.data() + at, static_cast<uint32_t>(count));
        }
        try {
            file.Close();
        } catch (const CException&) {
            written = false;
        }
    }
    if (written && MoveFilePath(temporary.View(), fullName.View())) return true;
    DeleteFilePath(temporary.View());
    return false;
}

void HideConfiguredLabelModels() {
    const HostInterfaceTable host = GetHostInterfaceTable();
    if (!host.sceneObjects) return;
    const CString names = ReadHiddenLayerNames();
    if (names.IsEmpty()) return;
    std::vector<CString> pieces;
    SplitString(u';', names, pieces);
    if (pieces.empty()) return;
    LabelRegistry& registry = GetLabelRegistry();
    for (size_t i = 0; i < registry.labelModels.size(); ++i) {
        for (const CString& piece : pieces) {
            LabelModelRecord& model = registry.labelModels[i];
            if (registry.labelModels.Strings(i).name.Find(piece.View()) < 0) continue;
            model.hidden = true;
            const GUID id = model.objectId;
            host.sceneObjects->SetObjectHidden(id, true);
            if (i >= registry.labelModels.size()) return;
        }
    }
}

bool ReloadLabels(PluginContext& context, ListenerState& listener, bool pending) {
    const HostInterfaceTable host = GetHostInterfaceTable();
    if (!host.screenObjects) return false;
    CString currentLayer;
    host.screenObjects->GetCurrentLayer(currentLayer);

    UpdateClientSize();
    const HostWindowMetrics& metrics = GetHostWindowMetrics();
    listener.lastClientWidth = metrics.clientWidth;
    listener.lastClientHeight = metrics.clientHeight;

    LabelRegistry& registry = GetLabelRegistry(context);
    registry.ClearPlacedLabels();
    registry.RemoveLabelModels();
    registry.ClearTextRecords();

    RebuildLayer(*host.screenObjects, kFixedLabelLayer, kFixedLabelLayerOrder);
    BuildFixedLabels(listener, registry);

    registry.ClearHoverList();
    RebuildLayer(*host.screenObjects, kSignboardLayer, kSignboardLayerOrder);
    BuildSignboards(listener, registry);
    if (!registry.hoverList.empty()) registry.SortHoverList();
    if (!listener.otherLabelMode) RefreshPlacedLabelsForReadability(context, listener.otherLabelsHidden);

    UpdateNorthArrow(listener, true);
    if (listener.otherLabelMode) UpdateLabelModelsByOption(listener.otherLabelsHidden, registry);
    RebuildViewportMap(GetViewportMapState());

    host.screenObjects->SetCurrentLayer(currentLayer);
    if (pending) HideConfiguredLabelModels();
    return true;
}

bool RefreshView(PluginContext& context, ListenerState& listener) {
    UpdateClientSize();
    const HostWindowMetrics& metrics = GetHostWindowMetrics();
    if (metrics.clientWidth != listener.lastClientWidth ||
        metrics.clientHeight != listener.lastClientHeight) {
        return ReloadLabels(context, listener, false);
    }
    const HostInterfaceTable host = GetHostInterfaceTable();
    if (!host.screenObjects) return false;

    BeginLabelFrame(LabelFrameMode::Screen);
    RefreshLabelPlacements(context, listener.otherLabelsHidden);
    FinishLabelFrame();

    bool& first = context.Get<RefreshPasses>().first;
    const bool force = first;
    UpdateNorthArrow(listener, force);
    first = false;
    RefreshViewportMap(GetViewportMapState());
    RefreshViewPositionTexts(GetViewPositionState());
    RefreshDistanceTexts(GetDistanceState());
    return true;
}

}  // namespace KORAXAppLabel
