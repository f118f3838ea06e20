/*
 * Logs each host call by name and plays the layer and text part of the screen service on an
 * in-memory map. CreateLayer and SetCurrentLayer choose the current layer, AddText files the id
 * under it, and DeleteObject or DeleteLayer takes ids out again. Picture, move, projection and
 * hide calls are logged and refused through Other.
 */
#include "tests/sweep_label/sweep_host.h"

#include <algorithm>

namespace sweep_test {

// Ids come out by layer name, then in the order added within a layer, so across layers this is not
// the order of adding.
std::vector<GUID> TextScreen::Shown() const {
    std::vector<GUID> shown;
    for (const auto& [name, objects] : layers) shown.insert(shown.end(), objects.begin(), objects.end());
    return shown;
}

bool TextScreen::Other(const char* call) {
    calls.push_back(call);
    return false;
}

bool TextScreen::AddText(const TextItem& item, uint32_t background, const GUID& id) {
    calls.push_back("AddText");
    // Logged before the refusal below, so texts counts attempts, refused ones included.
    texts.push_back({item, background, id, currentLayer});
    if (!acceptTexts || !layers.count(currentLayer)) return false;
    layers[currentLayer].push_back(id);
    return true;
}

bool TextScreen::AddPicture(const PictureItem&, const GUID&, double) {
    return Other("AddPicture");
}

bool TextScreen::AddSceneViewPicture(const ViewCamera&, const PictureItem&, const AcGeMatrix3d&, GUID&,
                                     double) {
    return Other("AddSceneViewPicture");
}

bool TextScreen::MoveText(const GUID&, const TextItem&, uint32_t) {
    return Other("MoveText");
}

bool TextScreen::SetPictureTransform(const GUID&, const PictureItem&, const AcGeMatrix3d&) {
    return Other("SetPictureTransform");
}

bool TextScreen::MovePicture(const GUID&, const PictureItem&) {
    return Other("MovePicture");
}

bool TextScreen::UpdateSceneViewPicture(const GUID&, const ViewCamera&, const PictureItem&,
                                        const AcGeMatrix3d&) {
    return Other("UpdateSceneViewPicture");
}

bool TextScreen::LayerExists(CString name) {
    calls.push_back("LayerExists");
    return layers.count(name.Str()) != 0;
}

bool TextScreen::CreateLayer(CString name, bool visible, int32_t order) {
    calls.push_back("CreateLayer");
    createdLayers.push_back({name.Str(), visible, order});
    // Adds an empty layer when the name is new; an existing layer keeps its objects.
    layers[name.Str()];
    currentLayer = name.Str();
    return true;
}

bool TextScreen::GetCurrentLayer(CString& name) {
    calls.push_back("GetCurrentLayer");
    name = currentLayer;
    return true;
}

bool TextScreen::SetCurrentLayer(CString name) {
    calls.push_back("SetCurrentLayer");
    if (!layers.count(name.Str())) return false;
    currentLayer = name.Str();
    return true;
}

// Ids held by the layer vanish from Shown without entering deleted. currentLayer may still name
// the erased layer, and AddText then refuses.
bool TextScreen::DeleteLayer(CString name) {
    calls.push_back("DeleteLayer");
    return layers.erase(name.Str()) != 0;
}

bool TextScreen::DeleteObject(const GUID& id) {
    calls.push_back("DeleteObject");
    // Logged even when no layer holds the id and the call answers false.
    deleted.push_back(id);
    for (auto& [name, objects] : layers) {
        const auto at = std::find(objects.begin(), objects.end(), id);
        if (at != objects.end()) {
            objects.erase(at);
            return true;
        }
    }
    return false;
}

bool TextScreen::ProjectPoint(const AcGePoint3d&, AcGePoint3d&, double&) {
    return Other("ProjectPoint");
}

bool TextScreen::SetObjectHidden(const GUID&, bool) {
    return Other("SetObjectHidden");
}

}  // namespace sweep_test
