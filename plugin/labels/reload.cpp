/*
 * Rebuilds the labels from the document nodes held in the registry, and keeps them in step with
 * the view between rebuilds. ReloadLabels empties the registry's placed labels, models and text
 * records, recreates the two label layers, and turns each usable node buffer into a model and,
 * outside other-label mode, a placed label as well. RefreshView is the lighter pass: it moves the
 * placed labels and the overlays, and goes through ReloadLabels instead when the client size
 * differs from the one stored in the listener.
 */
#include "plugin/labels/reload.h"

#include <algorithm>
#include <vector>

#include "platform/guid.h"
#include "platform/paths.h"
#include "plugin/base/singleton_set.h"
#include "plugin/labels/label_visibility.h"
#include "plugin/overlays/distance_readout.h"
#include "plugin/overlays/label_readability.h"
#include "plugin/overlays/label_readability_notes.h"
#include "plugin/overlays/label_screen_refresh.h"
#include "plugin/overlays/north_arrow.h"
#include "plugin/overlays/view_position.h"
#include "plugin/overlays/viewport_map.h"
#include "plugin/records/data_file.h"
#include "plugin/scene/fixed_label_model.h"
#include "plugin/scene/label_update.h"
#include "plugin/scene/other_labels_option.h"
#include "plugin/scene/signboard_model.h"
#include "plugin/state/host_metrics.h"
#include "plugin/state/host_table.h"
#include "plugin/state/label_registry.h"
#include "plugin/state/listener_state.h"
#include "plugin/state/singletons.h"
#include "resource-manager/db_resource.h"
#include "sdk/label_proc.h"

namespace KORAXAppLabel {

namespace {

// Only the first refresh pass of the process replaces the north arrow.
struct RefreshPasses {
    bool first = true;
};

// The stored record buffer of a node (its first buffer), as the records decode it.
bool FirstBuffer(const SceneModelNode& node, std::vector<unsigned char>& bytes) {
    if (node.data.buffers.empty()) return false;
    const HostVector<uint8_t>& buffer = node.data.buffers[0];
    // Assigning replaces the previous node's bytes, so a caller can reuse one vector for its whole
    // loop, and the copy does not depend on the registry afterwards.
    bytes.assign(buffer.begin(), buffer.end());
    return true;
}

// Removing a layer takes its pictures with it, so each build starts on an empty layer.
void RebuildLayer(IScreenObjectService& screen, const char16_t* name, int32_t order) {
    screen.DeleteLayer(name);
    screen.CreateLayer(name, true, order);
}

void BuildFixedLabels(ListenerState& listener, LabelRegistry& registry) {
    std::vector<unsigned char> bytes;
    // Host calls may deliver messages that report further nodes, so the count is re-read and
    // nothing is kept by reference across a build.
    for (size_t i = 0; i < registry.fixedLabelNodes.size(); ++i) {
        // A node with no buffer, undecodable data or an empty text is skipped; the nodes after it
        // are still built.
        if (!FirstBuffer(registry.fixedLabelNodes[i], bytes)) continue;
        CLabelProc::FixedLabel label;
        if (!label.SetDataFromBuffer(bytes) || label.text.IsEmpty()) continue;
        const CString nodeName = registry.fixedLabelNodes[i].name;
        const CString groupName = FixedLabelGroupName(nodeName);
        // In other-label mode the label gets a model only. Otherwise it is placed on the screen
        // too, starting with the listener's hidden flag.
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
    // For C:\pics\a\b with C:\pics present but a missing, this returns and creates nothing.
    if (slash > 0 && !IsDirectory(folder.Left(slash).View())) return;
    CreateDirectoryPath(folder.View());
}

// A signboard's picture, restored from the document's copy when the library lacks it. False when
// the signboard must be skipped: its picture is missing, the document has a copy, and the copy
// cannot (or must not) be written.
bool EnsureSignboardPicture(const CString& pictureFolder, const CString& picture, const SceneModelNode& node) {
    const CString fullName = pictureFolder + u"\\" + picture;
    if (PathFileExists(fullName.View())) return true;
    // With no second buffer there is nothing to restore, and the signboard is built even though
    // its picture is missing.
    if (node.data.buffers.size() < 2) return true;
    if (!IsContainedPictureName(picture)) return false;
    const int slash = fullName.ReverseFind(u'\\');
    // The picture name may carry a subfolder of its own, so the folder is cut from the full name:
    // sub\a.png needs sub inside the picture folder.
    if (slash >= 0) CreateFolderOneLevel(fullName.Left(slash));
    const HostVector<uint8_t>& bytes = node.data.buffers[1];
    if (bytes.empty()) return false;
    return WritePictureFile(fullName, bytes);
}

void BuildSignboards(ListenerState& listener, LabelRegistry& registry) {
    const CString pictureFolder = KORAXResourceManager::CDBResource::GetItemPictureFolderFullPath();
    std::vector<unsigned char> bytes;
    for (size_t i = 0; i < registry.signboardNodes.size(); ++i) {
        if (!FirstBuffer(registry.signboardNodes[i], bytes)) continue;
        CLabelProc::PicLabel label;
        if (!label.SetDataFromBuffer(bytes) || label.picture.IsEmpty()) continue;
        if (!EnsureSignboardPicture(pictureFolder, label.picture, registry.signboardNodes[i])) continue;
        const CString nodeName = registry.signboardNodes[i].name;
        if (listener.otherLabelMode) {
            BuildSignboardModel(label, nodeName, false);
        } else {
            BuildSignboardModel(label, nodeName, true);
            PlaceSignboard(label, nodeName, listener.otherLabelsHidden);
        }
    }
}

}  // namespace

// Cuts the node name at its last dot, so x.y.z gives x.y. The result is empty when the name lacks
// the fixed-label marker or has no dot.
CString FixedLabelGroupName(const CString& nodeName) {
    if (nodeName.Find(kFixedLabelMarker) < 0) return {};
    const int dot = nodeName.ReverseFind(u'.');
    return dot < 0 ? CString() : nodeName.Left(dot);
}

bool IsContainedPictureName(const CString& pictureName) {
    return IsContainedRelativePath(pictureName.View());
}

// Writes to a uniquely named neighbour first and moves it to fullName only when every block and
// the close succeeded, so a failed write never leaves a partial picture under the final name.
bool WritePictureFile(const CString& fullName, const HostVector<uint8_t>& bytes) {
    CString temporary = fullName;
    temporary.Append(u".");
    const CString unique = GuidToString(NewGuid());
    temporary.Append(unique.View().substr(1, unique.GetLength() - 2));
    temporary.Append(u".part");

    bool written = false;
    {
        CDataFile file;
        if (!file.Open(temporary.GetString(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary)) return false;
        constexpr size_t kMaxBlock = size_t{1} << 30;
        written = true;
        // Each block is at most 1 GiB, which keeps the count within 32 bits: 2.5 GiB is written as
        // 1, 1 and 0.5 GiB. The first failed block ends the loop.
        for (size_t at = 0; written && at < bytes.size(); at += kMaxBlock) {
            const size_t count = std::min(kMaxBlock, bytes.size() - at);
            written = file.WriteBlock(bytes.data() + at, static_cast<uint32_t>(count));
        }
        // A failure reported only on closing counts as a failed write too. The enclosing scope
        // ends the file object before the move or delete.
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

bool ReloadLabels(ListenerState& listener, bool pending) {
    const HostInterfaceTable host = GetHostInterfaceTable();
    if (!host.p4) return false;
    // The current layer is remembered here and put back after the rebuild, which works on other
    // layers in between.
    CString currentLayer;
    host.p4->GetCurrentLayer(currentLayer);

    UpdateClientSize();
    const HostWindowMetrics& metrics = GetHostWindowMetrics();
    // Stored before anything is built, so a refresh delivered during the rebuild finds matching
    // sizes and does not start another reload.
    listener.lastClientWidth = metrics.clientWidth;
    listener.lastClientHeight = metrics.clientHeight;

    LabelRegistry& registry = GetLabelRegistry();
    registry.ClearPlacedLabels();
    registry.RemoveLabelModels();
    registry.ClearTextRecords();

    RebuildLayer(*host.p4, kFixedLabelLayer, kFixedLabelLayerOrder);
    BuildFixedLabels(listener, registry);

    registry.ClearHoverList();
    // The hover index recognises its list by address, length and this generation. A reload that
    // yields as many entries as before would otherwise leave an index holding iterators to erased
    // entries.
    NoteHoverListRebuilt();
    RebuildLayer(*host.p4, kSignboardLayer, kSignboardLayerOrder);
    BuildSignboards(listener, registry);
    // The hover index can move single entries only in a list it found in depth order; otherwise a
    // move sorts the whole list.
    if (!registry.hoverList.empty()) registry.SortHoverList();
    if (!listener.otherLabelMode) RefreshPlacedLabelsForReadability(listener.otherLabelsHidden);

    UpdateNorthArrow(listener, true);
    if (listener.otherLabelMode) UpdateLabelModelsByOption(listener.otherLabelsHidden, registry);
    RebuildViewportMap(GetViewportMapState());

    host.p4->SetCurrentLayer(currentLayer);
    // Has to follow the builds, since it acts on the label models that exist by then.
    if (pending) HideConfiguredLabelModels();
    return true;
}

bool RefreshView(ListenerState& listener) {
    UpdateClientSize();
    const HostWindowMetrics& metrics = GetHostWindowMetrics();
    // A change in either dimension is enough: going from 1280 x 720 to 1280 x 800 reloads
    // everything, and the rest of this pass is skipped.
    if (metrics.clientWidth != listener.lastClientWidth || metrics.clientHeight != listener.lastClientHeight) {
        return ReloadLabels(listener, false);
    }
    const HostInterfaceTable host = GetHostInterfaceTable();
    if (!host.p4) return false;

    LabelRegistry& registry = GetLabelRegistry();
    // Shared by all labels of this pass, so the hover list is indexed once rather than per label,
    // unless a reload in between makes the index stale.
    HoverIndex hoverIndex;
    BeginLabelFrame(LabelFrameMode::Screen);
    // Indexed with the count re-read: a host call may deliver messages that rebuild the labels.
    for (size_t i = 0; i < registry.placedLabels.size(); ++i) {
        RefreshLabelPlacement(registry.placedLabels[i], listener.otherLabelsHidden, hoverIndex);
    }
    FinishLabelFrame();

    bool& first = Singleton<RefreshPasses>().first;
    // The flag is cleared only after the arrow is updated. A pass that returned earlier, for a
    // reload or a missing p4, leaves it set for the next one.
    const bool force = first;
    UpdateNorthArrow(listener, force);
    first = false;
    RefreshViewportMap(GetViewportMapState());
    RefreshViewPositionTexts(GetViewPositionState());
    RefreshDistanceTexts(GetDistanceState());
    return true;
}

}  // namespace KORAXAppLabel
