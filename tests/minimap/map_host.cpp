/*
 * Plays the host's side of the mini-map in memory. Screen calls are logged by name before they are
 * answered, so refused calls count too. An object's id lives in the layer that was current when it
 * was added, and that membership decides later answers: a transform or a scene-view update
 * succeeds only for an id some layer still holds. Text, moving, projecting and hiding are logged
 * and refused. The view and viewport services log nothing and answer from fields the test sets.
 */
#include "tests/minimap/map_host.h"

#include <algorithm>

namespace map_test {

size_t MapScreen::Count(const std::string& call) const {
    return static_cast<size_t>(std::count(calls.begin(), calls.end(), call));
}

// An empty result means that no layer holds the id; the transform and update calls treat that as
// an unknown object.
std::u16string MapScreen::LayerOf(const GUID& id) const {
    for (const auto& [name, objects] : layers)
        if (std::find(objects.begin(), objects.end(), id) != objects.end()) return name;
    return {};
}

bool MapScreen::AddToCurrentLayer(const GUID& id) {
    // Checked before the index below, which would otherwise create the missing layer.
    if (currentLayer.empty() || !layers.count(currentLayer)) return false;
    layers[currentLayer].push_back(id);
    return true;
}

bool MapScreen::AddText(const TextItem&, uint32_t, const GUID&) {
    calls.push_back("AddText");
    return false;
}

bool MapScreen::AddPicture(const PictureItem& item, const GUID& id, double) {
    calls.push_back("AddPicture");
    // Recorded before the answer is known, so a refused picture is in this list but on no layer.
    pictures.push_back({item, id, currentLayer});
    return acceptPictures && AddToCurrentLayer(id);
}

bool MapScreen::AddSceneViewPicture(const ViewCamera& camera, const PictureItem& item,
                                    const AcGeMatrix3d& matrix, GUID& id, double opacity) {
    calls.push_back("AddSceneViewPicture");
    // A refused scene view, unlike a refused picture, leaves nothing but its call name, and the
    // caller's id stays untouched.
    if (!acceptSceneViews) return false;
    id = NewGuid();
    sceneAdds.push_back({id, camera, item, matrix, opacity});
    return AddToCurrentLayer(id);
}

bool MapScreen::MoveText(const GUID&, const TextItem&, uint32_t) {
    calls.push_back("MoveText");
    return false;
}

bool MapScreen::SetPictureTransform(const GUID& id, const PictureItem&, const AcGeMatrix3d& matrix) {
    calls.push_back("SetPictureTransform");
    transforms.push_back({id, matrix});
    return !LayerOf(id).empty();
}

bool MapScreen::MovePicture(const GUID&, const PictureItem&) {
    calls.push_back("MovePicture");
    return false;
}

bool MapScreen::UpdateSceneViewPicture(const GUID& id, const ViewCamera& camera, const PictureItem& item,
                                       const AcGeMatrix3d& matrix) {
    calls.push_back("UpdateSceneViewPicture");
    sceneUpdates.push_back({id, camera, item, matrix});
    return !LayerOf(id).empty();
}

bool MapScreen::LayerExists(CString name) {
    calls.push_back("LayerExists");
    return layers.count(name.Str()) != 0;
}

bool MapScreen::CreateLayer(CString name, bool, int32_t order) {
    calls.push_back("CreateLayer");
    createdLayers.push_back({name.Str(), order});
    // Indexing creates an empty layer if there is none and keeps the objects of an existing one.
    layers[name.Str()];
    currentLayer = name.Str();
    return true;
}

bool MapScreen::GetCurrentLayer(CString& name) {
    calls.push_back("GetCurrentLayer");
    name = currentLayer;
    return true;
}

bool MapScreen::SetCurrentLayer(CString name) {
    calls.push_back("SetCurrentLayer");
    if (!layers.count(name.Str())) return false;
    currentLayer = name.Str();
    return true;
}

bool MapScreen::DeleteLayer(CString name) {
    calls.push_back("DeleteLayer");
    deletedLayers.push_back(name.Str());
    // With no current layer, adding fails until another one is created or selected.
    if (currentLayer == name.Str()) currentLayer.clear();
    return layers.erase(name.Str()) != 0;
}

bool MapScreen::DeleteObject(const GUID& id) {
    calls.push_back("DeleteObject");
    deleted.push_back(id);
    for (auto& [name, objects] : layers) {
        const auto at = std::find(objects.begin(), objects.end(), id);
        if (at != objects.end()) {
            // The erase invalidates iterators into this list, so the search ends here; the layer
            // stays even when it is now empty.
            objects.erase(at);
            return true;
        }
    }
    return false;
}

bool MapScreen::ProjectPoint(const AcGePoint3d&, AcGePoint3d&, double&) {
    calls.push_back("ProjectPoint");
    return false;
}

bool MapScreen::SetObjectHidden(const GUID&, bool) {
    calls.push_back("SetObjectHidden");
    return false;
}

bool MapView::GetViewCamera(ViewCamera& out) {
    // Runs before the answer is decided, so the callback can still change the camera or make this
    // call fail.
    if (duringRead) duringRead();
    if (!answer) return false;
    out = camera;
    return true;
}

bool MapViewport::GetViewWindow(HWND& out) {
    if (!answer) return false;
    out = window;
    return true;
}

}  // namespace map_test
