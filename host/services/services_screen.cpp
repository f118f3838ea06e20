// The screen-object service (p4): overlay layers, pictures, texts and the view's projection.

#include "host/model/describe.h"
#include "host/picking/view_projection.h"
#include "host/services/services.h"

namespace korax::host {

// In p4 the reserved slots lie scattered among the named methods, so each passes its own number:
// 0, 2, 13, 15, 17 and 19.
void ScreenObjectService::Reserved0() {
    JournalReservedCall(state_, "p4", 0);
}
void ScreenObjectService::Reserved2() {
    JournalReservedCall(state_, "p4", 2);
}
void ScreenObjectService::Reserved13() {
    JournalReservedCall(state_, "p4", 13);
}
void ScreenObjectService::Reserved15() {
    JournalReservedCall(state_, "p4", 15);
}
void ScreenObjectService::Reserved17() {
    JournalReservedCall(state_, "p4", 17);
}
void ScreenObjectService::Reserved19() {
    JournalReservedCall(state_, "p4", 19);
}

// The object is filled in a local and then moved into the screen, whose Add gives the answer. The
// caller's id is used as it is, without a check here.
bool ScreenObjectService::AddText(const TextItem& item, uint32_t backgroundColor, const GUID& id) {
    return state_.journal.Call(
        "p4.AddText", [&] { return Text(id) + " " + Text(item) + " background " + Hex(backgroundColor); },
        [&](std::string&) {
            ScreenObject object;
            object.id = id;
            object.kind = ScreenObjectKind::Text;
            object.text = item;
            object.backgroundColor = backgroundColor;
            return state_.screen.Add(std::move(object));
        });
}

namespace {

// Copies the placement only and leaves the picture's image alone, so moving a picture does not
// need its pixels again and does not lose them.
void Place(PictureItem& kept, const PictureItem& item) {
    kept.position = item.position;
    kept.firstVector = item.firstVector;
    kept.secondVector = item.secondVector;
    kept.height = item.height;
    kept.width = item.width;
    kept.mode = item.mode;
}

}  // namespace

// Placement and pixels are stored apart: Place fills `object.picture` without its image, and the
// pixels go through SharePicture into `object.image`.
bool ScreenObjectService::AddPicture(const PictureItem& item, const GUID& id, double value) {
    return state_.journal.Call(
        "p4.AddPicture", [&] { return Text(id) + " " + Text(item) + " value " + Text(value); },
        [&](std::string&) {
            ScreenObject object;
            object.id = id;
            object.kind = ScreenObjectKind::Picture;
            Place(object.picture, item);
            object.image = SharePicture(item.image);
            object.value = value;
            return state_.screen.Add(std::move(object));
        });
}

bool ScreenObjectService::AddSceneViewPicture(const ViewCamera& camera, const PictureItem& item,
                                              const AcGeMatrix3d& textureMatrix, GUID& id, double opacity) {
    return state_.journal.Call(
        "p4.AddSceneViewPicture",
        [&] {
            return Text(camera) + " " + Text(item) + " matrix " + Text(textureMatrix) + " opacity " +
                   Text(opacity);
        },
        [&](std::string& out) {
            ScreenObject object;
            // Draws new GUIDs until one is not in use on the screen, so the object cannot collide
            // with one added under a caller's id.
            object.id = NewGuid();
            while (state_.screen.Find(object.id)) object.id = NewGuid();
            object.kind = ScreenObjectKind::SceneView;
            object.camera = camera;
            // Takes the whole item, unlike AddPicture, and the image is then emptied on the next
            // line.
            object.picture = item;
            object.picture.image = RgbaImage();  // the host renders the content itself
            object.textureMatrix = textureMatrix;
            object.opacity = opacity;
            // Adding counts as the first rendering and each UpdateSceneViewPicture adds one, so
            // three updates after the add give 4.
            object.renders = 1;
            // The id is saved before the object is moved away, as a moved-from object should not
            // be read. The caller's `id` is written only after Add succeeds, so a refusal leaves
            // it unchanged.
            const GUID added = object.id;
            if (!state_.screen.Add(std::move(object))) return false;
            id = added;
            if (state_.journal.Detailed()) out = Text(id);
            return true;
        });
}

// Takes over the position and nothing else. The rest of `item` and the background colour appear in
// the journal, while the shown text and its colours stay as they were added.
bool ScreenObjectService::MoveText(const GUID& id, const TextItem& item, uint32_t backgroundColor) {
    return state_.journal.Call(
        "p4.MoveText", [&] { return Text(id) + " to " + Text(item) + " background " + Hex(backgroundColor); },
        [&](std::string&) {
            ScreenObject* object = state_.screen.Find(id);
            if (!object || object->kind != ScreenObjectKind::Text) return false;
            object->text.position = item.position;
            return true;
        });
}

// Changes the texture matrix alone; `item` is journaled but not applied, so a new place needs
// MovePicture.
bool ScreenObjectService::SetPictureTransform(const GUID& id, const PictureItem& item,
                                              const AcGeMatrix3d& textureMatrix) {
    return state_.journal.Call(
        "p4.SetPictureTransform",
        [&] { return Text(id) + " " + Text(item) + " matrix " + Text(textureMatrix); },
        [&](std::string&) {
            ScreenObject* object = state_.screen.Find(id);
            // Tests for what it must not be: plain pictures and scene views both pass, and only a
            // text is refused.
            if (!object || object->kind == ScreenObjectKind::Text) return false;
            object->textureMatrix = textureMatrix;
            return true;
        });
}

// Accepts pictures and scene views. For a scene view it changes the placement without counting a
// rendering or touching the camera, which is what sets it apart from UpdateSceneViewPicture.
bool ScreenObjectService::MovePicture(const GUID& id, const PictureItem& item) {
    return state_.journal.Call(
        "p4.MovePicture", [&] { return Text(id) + " " + Text(item); },
        [&](std::string&) {
            ScreenObject* object = state_.screen.Find(id);
            if (!object || object->kind == ScreenObjectKind::Text) return false;
            Place(object->picture, item);
            return true;
        });
}

// Camera, placement and texture matrix change together in one call. The opacity given when the
// picture was added is kept.
bool ScreenObjectService::UpdateSceneViewPicture(const GUID& id, const ViewCamera& camera,
                                                 const PictureItem& item, const AcGeMatrix3d& textureMatrix) {
    return state_.journal.Call(
        "p4.UpdateSceneViewPicture",
        [&] { return Text(id) + " " + Text(camera) + " " + Text(item) + " matrix " + Text(textureMatrix); },
        [&](std::string&) {
            ScreenObject* object = state_.screen.Find(id);
            // A plain picture is refused too, since it has pixels of its own and no camera to
            // update.
            if (!object || object->kind != ScreenObjectKind::SceneView) return false;
            object->camera = camera;
            Place(object->picture, item);
            object->textureMatrix = textureMatrix;
            ++object->renders;
            return true;
        });
}

bool ScreenObjectService::LayerExists(CString name) {
    return state_.journal.Call(
        "p4.LayerExists", [&] { return Text(name); },
        [&](std::string&) { return state_.screen.LayerExists(name); });
}

// Only an empty name is refused. The result of the screen's CreateLayer is not looked at, so the
// answer does not tell a new layer from one that was already there.
bool ScreenObjectService::CreateLayer(CString name, bool visible, int32_t order) {
    return state_.journal.Call(
        "p4.CreateLayer",
        [&] { return Text(name) + " visible " + Text(visible) + " order " + std::to_string(order); },
        [&](std::string&) {
            if (name.IsEmpty()) return false;
            state_.screen.CreateLayer(name, visible, order);
            return true;
        });
}

// Answers true whatever the name is, so an empty name would reach the caller as a success.
bool ScreenObjectService::GetCurrentLayer(CString& name) {
    return state_.journal.Call("p4.GetCurrentLayer", {}, [&](std::string& out) {
        name = state_.screen.CurrentLayer();
        if (state_.journal.Detailed()) out = Text(name);
        return true;
    });
}

// Whether an unknown name is accepted is decided by the screen, whose answer is returned.
bool ScreenObjectService::SetCurrentLayer(CString name) {
    return state_.journal.Call(
        "p4.SetCurrentLayer", [&] { return Text(name); },
        [&](std::string&) { return state_.screen.SetCurrentLayer(name); });
}

bool ScreenObjectService::DeleteLayer(CString name) {
    return state_.journal.Call(
        "p4.DeleteLayer", [&] { return Text(name); },
        [&](std::string&) { return state_.screen.DeleteLayer(name); });
}

bool ScreenObjectService::DeleteObject(const GUID& id) {
    return state_.journal.Call(
        "p4.DeleteObject", [&] { return Text(id); }, [&](std::string&) { return state_.screen.Delete(id); });
}

// Turns a world point into a screen point and a depth. On failure neither output is written, so
// callers must test the answer before using them.
bool ScreenObjectService::ProjectPoint(const AcGePoint3d& world, AcGePoint3d& screen, double& depth) {
    return state_.journal.Call(
        "p4.ProjectPoint", [&] { return Text(world); },
        [&](std::string& out) {
            // A projection function set in the state takes the place of the camera entirely. If it
            // finds no result, the camera's own projection is not tried as a second choice.
            const auto projected =
                state_.projection ? state_.projection(world) : state_.CameraProjection().Project(world);
            if (!projected) return false;
            screen = projected->screen;
            depth = projected->depth;
            if (state_.journal.Detailed()) out = Text(screen) + " depth " + Text(depth);
            return true;
        });
}

// Works for texts, pictures and scene views alike. The object keeps its id and contents while
// hidden, so the same call with false brings it back.
bool ScreenObjectService::SetObjectHidden(const GUID& id, bool hidden) {
    return state_.journal.Call(
        "p4.SetObjectHidden", [&] { return Text(id) + " " + Text(hidden); },
        [&](std::string&) {
            ScreenObject* object = state_.screen.Find(id);
            if (!object) return false;
            object->hidden = hidden;
            return true;
        });
}

}  // namespace korax::host
