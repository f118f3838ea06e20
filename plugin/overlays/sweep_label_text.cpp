// The hover text's host text object: kept while its text and place stay, replaced otherwise.

#include "plugin/overlays/sweep_label.h"
#include "plugin/overlays/text_halo.h"
#include "plugin/settings/cached_settings.h"
#include "plugin/state/host_table.h"
#include "plugin/state/singletons.h"
#include "sdk/scene_records.h"

namespace KORAXAppLabel {

namespace {

int SweepTextHeight() {
    const int height = ReadSweepTextHeight();
    return height < 1 ? kSweepDefaultHeightPixels : height;
}

// The layer has to be selected before CreateSweepText runs, since the text object goes into
// whichever layer is current.
void MakeSweepLayerCurrent(IScreenObjectService& screen) {
    if (screen.LayerExists(kSweepLabelLayer)) {
        screen.SetCurrentLayer(kSweepLabelLayer);
    } else {
        screen.CreateLayer(kSweepLabelLayer, true, kSweepLabelLayerOrder);
    }
}

}  // namespace

// A non-null labelId means a label is up. It is either left alone, when text and place are
// unchanged, or deleted before a new one is made; there is no update in place.
bool ShowSweepText(const CString& text, const AcGePoint3d& position) {
    const HostInterfaceTable host = GetHostInterfaceTable();
    if (!host.screenObjects) return false;
    IScreenObjectService& screen = *host.screenObjects;
    SweepLabelState& state = GetSweepLabelState();

    if (!IsNullGuid(state.labelId)) {
        if (!text.IsEmpty()) {
            // The comparison has only the geometry library's tiny tolerance, so even a one-pixel
            // shift, about 0.0011 in a view 900 pixels high, replaces the label.
            if (position.isEqualTo(state.lastPosition) && text == state.lastText) return true;
        } else {
            state.lastText = CString();
        }
        screen.DeleteObject(state.labelId);
        // Clearing the id at once keeps a following call with empty text from deleting the same
        // object again.
        state.labelId = GUID_NULL;
    }
    if (text.IsEmpty()) return true;

    CString previousLayer;
    // The host has one current layer for everybody, so it is remembered here and put back below;
    // otherwise objects added later would land in the hover layer.
    screen.GetCurrentLayer(previousLayer);
    MakeSweepLayerCurrent(screen);
    // A refused object keeps its id as if shown: the next change removes it and makes another.
    state.labelId = NewGuid();
    if (CreateSweepText(text, position)) {
        state.lastText = text;
        state.lastPosition = position;
    }
    screen.SetCurrentLayer(previousLayer);
    return true;
}

// The id is not a parameter: ShowSweepText must have stored it in the state before calling.
bool CreateSweepText(const CString& text, const AcGePoint3d& position) {
    const HostInterfaceTable host = GetHostInterfaceTable();
    if (!host.modelTree || !host.screenObjects) return false;
    const TextColors colors = ReadTextColors();

    TextItem item;
    item.position = position;
    item.axis1.set(1.0, 0.0, 0.0);
    item.axis2.set(0.0, 0.0, 1.0);
    item.text = text;
    item.height = SweepTextHeight();
    item.value0 = 1.0;
    item.value1 = 0;
    item.color = colors.text;
    item.value2 = 0;
    item.mode = 0;
    item.flag = 0;
    const GUID id = GetSweepLabelState().labelId;
    // The outline is requested by id, so it is asked for only once the host has accepted the text.
    if (host.screenObjects->AddText(item, colors.background, id)) OutlineHostText(id);
    return true;
}

}  // namespace KORAXAppLabel
