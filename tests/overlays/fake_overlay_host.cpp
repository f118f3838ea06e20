/*
 * Answers the overlays' screen and view calls from an in-memory map of layer name to object ids.
 * Each screen service call is logged, so a test can check both the order of calls and the state
 * they leave. A new picture is filed under the current layer, and later moves, transforms and
 * deletions succeed only if a search of the layers finds its id. Calls the overlays are not
 * expected to make are logged with an "unexpected" prefix and fail.
 */
#include "tests/overlays/fake_overlay_host.h"

#include <algorithm>

namespace overlay_test {

std::u16string FakeScreen::LayerOf(const GUID& id) const {
    for (const auto& [name, objects] : layers)
        if (std::find(objects.begin(), objects.end(), id) != objects.end()) return name;
    return {};
}

size_t FakeScreen::ObjectCount() const {
    size_t count = 0;
    for (const auto& [name, objects] : layers) count += objects.size();
    return count;
}

bool FakeScreen::Unexpected(const char* call) {
    calls.push_back(std::string("unexpected ") + call);
    return false;
}

bool FakeScreen::AddText(const TextItem&, uint32_t, const GUID&) {
    return Unexpected("AddText");
}

bool FakeScreen::AddPicture(const PictureItem& item, const GUID& id, double value) {
    calls.push_back("AddPicture");
    // The attempt is recorded before it can be refused, so added also lists pictures that never
    // reached a layer.
    added.push_back({item, id, value, currentLayer});
    if (!acceptPictures || currentLayer.empty()) return false;
    layers[currentLayer].push_back(id);
    return true;
}

bool FakeScreen::AddSceneViewPicture(const ViewCamera&, const PictureItem&, const AcGeMatrix3d&, GUID&,
                                     double) {
    return Unexpected("AddSceneViewPicture");
}

bool FakeScreen::MoveText(const GUID&, const TextItem&, uint32_t) {
    return Unexpected("MoveText");
}

bool FakeScreen::SetPictureTransform(const GUID& id, const PictureItem& item, const AcGeMatrix3d& matrix) {
    calls.push_back("SetPictureTransform");
    transforms.push_back({id, item, matrix});
    return !LayerOf(id).empty();
}

bool FakeScreen::MovePicture(const GUID& id, const PictureItem& item) {
    calls.push_back("MovePicture");
    moves.push_back(item);
    return !LayerOf(id).empty();
}

bool FakeScreen::UpdateSceneViewPicture(const GUID&, const ViewCamera&, const PictureItem&,
                                        const AcGeMatrix3d&) {
    return Unexpected("UpdateSceneViewPicture");
}

bool FakeScreen::LayerExists(CString name) {
    calls.push_back("LayerExists");
    return layers.count(name.Str()) != 0;
}

bool FakeScreen::CreateLayer(CString name, bool visible, int32_t order) {
    calls.push_back("CreateLayer");
    createdLayers.push_back({name.Str(), visible, order});
    // Indexing the map creates an empty entry for a new name; a layer that already exists keeps
    // its objects.
    layers[name.Str()];
    currentLayer = name.Str();
    return true;
}

bool FakeScreen::GetCurrentLayer(CString& name) {
    calls.push_back("GetCurrentLayer");
    name = currentLayer;
    return true;
}

bool FakeScreen::SetCurrentLayer(CString name) {
    calls.push_back("SetCurrentLayer");
    if (layers.count(name.Str()) == 0) return false;
    currentLayer = name.Str();
    return true;
}

bool FakeScreen::DeleteLayer(CString name) {
    calls.push_back("DeleteLayer");
    deletedLayers.push_back(name.Str());
    // Deleting the current layer leaves none current, so AddPicture fails until CreateLayer or
    // SetCurrentLayer picks one.
    if (currentLayer == name.Str()) currentLayer.clear();
    return layers.erase(name.Str()) != 0;
}

bool FakeScreen::DeleteObject(const GUID& id) {
    calls.push_back("DeleteObject");
    deleted.push_back(id);
    for (auto& [name, objects] : layers) {
        const auto found = std::find(objects.begin(), objects.end(), id);
        if (found != objects.end()) {
            // One occurrence is removed per call: an id added twice is still found after the first
            // deletion.
            objects.erase(found);
            return true;
        }
    }
    return false;
}

bool FakeScreen::ProjectPoint(const AcGePoint3d&, AcGePoint3d&, double&) {
    return Unexpected("ProjectPoint");
}

bool FakeScreen::SetObjectHidden(const GUID&, bool) {
    return Unexpected("SetObjectHidden");
}

bool FakeView::GetViewCamera(ViewCamera& out) {
    ++reads;
    // On failure the caller's camera stays untouched, though the read is still counted.
    if (answer) out = camera;
    return answer;
}

}  // namespace overlay_test
