// The scene-object service (p5): textures, materials, groups, models, model nodes, lines and the
// host's text rendering.

#include "host/model/describe.h"
#include "host/services/services.h"
#include "sdk/scene_records.h"

namespace korax::host {

namespace {

// Adds up the chunk sizes over the node's meshes, so a vertex stored twice counts twice. One mesh
// with chunks of 100 and 50 and another with a single chunk of 30 give 180; a node without meshes
// gives 0.
uint64_t VertexCount(const SceneModelNode& node) {
    uint64_t count = 0;
    for (const SceneMesh& mesh : node.meshes) {
        for (const auto& chunk : mesh.vertexChunks) count += chunk.size();
    }
    return count;
}

// Puts name and counts in the journal instead of coordinates, which keeps the entry to one short
// piece of text however large the node is.
std::string Describe(const SceneModelNode& node) {
    return Text(node.name) + " meshes " + std::to_string(node.meshes.size()) + " vertices " +
           std::to_string(VertexCount(node));
}

// Stops at the terminator or at the end of the array, whichever comes first, so a name that fills
// the whole field is not read past its end. "Arial" gives a length of 5.
std::string FaceName(const LOGFONTA& font) {
    size_t length = 0;
    while (length < sizeof font.lfFaceName && font.lfFaceName[length]) ++length;
    return std::string(font.lfFaceName, length);
}

}  // namespace

// The missing numbers in this run, such as 1 to 4, 6, 8 and 10, belong to the named methods
// further down, and 33 and 34 to the two node methods at the end.
void SceneObjectService::Reserved0() {
    JournalReservedCall(state_, "p5", 0);
}
void SceneObjectService::Reserved5() {
    JournalReservedCall(state_, "p5", 5);
}
void SceneObjectService::Reserved7() {
    JournalReservedCall(state_, "p5", 7);
}
void SceneObjectService::Reserved9() {
    JournalReservedCall(state_, "p5", 9);
}
void SceneObjectService::Reserved11() {
    JournalReservedCall(state_, "p5", 11);
}
void SceneObjectService::Reserved14() {
    JournalReservedCall(state_, "p5", 14);
}
void SceneObjectService::Reserved17() {
    JournalReservedCall(state_, "p5", 17);
}
void SceneObjectService::Reserved19() {
    JournalReservedCall(state_, "p5", 19);
}
void SceneObjectService::Reserved21() {
    JournalReservedCall(state_, "p5", 21);
}
void SceneObjectService::Reserved22() {
    JournalReservedCall(state_, "p5", 22);
}
void SceneObjectService::Reserved23() {
    JournalReservedCall(state_, "p5", 23);
}
void SceneObjectService::Reserved24() {
    JournalReservedCall(state_, "p5", 24);
}
void SceneObjectService::Reserved25() {
    JournalReservedCall(state_, "p5", 25);
}
void SceneObjectService::Reserved26() {
    JournalReservedCall(state_, "p5", 26);
}
void SceneObjectService::Reserved27() {
    JournalReservedCall(state_, "p5", 27);
}
void SceneObjectService::Reserved28() {
    JournalReservedCall(state_, "p5", 28);
}
void SceneObjectService::Reserved29() {
    JournalReservedCall(state_, "p5", 29);
}
void SceneObjectService::Reserved30() {
    JournalReservedCall(state_, "p5", 30);
}
void SceneObjectService::Reserved31() {
    JournalReservedCall(state_, "p5", 31);
}
void SceneObjectService::Reserved32() {
    JournalReservedCall(state_, "p5", 32);
}

// The drawing is done by the state's `renderText` callable; this method only guards it and passes
// the result on.
bool SceneObjectService::RenderTextImage(CString text, const LOGFONTA& font, uint32_t textColor,
                                         uint32_t backgroundColor, RgbaImage& image) {
    return state_.journal.Call(
        "p5.RenderTextImage",
        [&] {
            return Text(text) + " face \"" + FaceName(font) + "\" height " + std::to_string(font.lfHeight) +
                   " weight " + std::to_string(font.lfWeight) + " charset " + std::to_string(font.lfCharSet) +
                   " colour " + Hex(textColor) + " background " + Hex(backgroundColor);
        },
        [&](std::string& out) {
            // An empty text is refused without asking the renderer, and so is any text while no
            // renderer is set, since calling an empty function object would throw.
            if (text.IsEmpty() || !state_.renderText) return false;
            // The renderer draws into a local image, so when it fails the caller's image is left
            // as it was, with no half-written result.
            RgbaImage rendered;
            if (!state_.renderText(text, font, textColor, backgroundColor, rendered)) return false;
            image = std::move(rendered);
            if (state_.journal.Detailed())
                out = std::to_string(image.width) + " x " + std::to_string(image.height);
            return true;
        });
}

// The answer is true whatever the picture holds; a size of 0 x 0 is not refused here.
bool SceneObjectService::AddTexture(const SceneTexture& texture, GUID& textureId) {
    return state_.journal.Call(
        "p5.AddTexture",
        [&] {
            return Text(texture.id) + " " + Text(texture.name) + " picture " +
                   std::to_string(texture.image.width) + " x " + std::to_string(texture.image.height);
        },
        [&](std::string& out) {
            // The record is kept whole before the id is written: callers pass its own id field.
            const GUID id = state_.scene.AddTexture(texture);
            // The id written out is the one the scene returned, so callers should go on with this
            // one and not with the id they put in the record.
            textureId = id;
            if (state_.journal.Detailed()) out = Text(id);
            return true;
        });
}

// `value` is journaled but not handed to the scene.
bool SceneObjectService::AddMaterial(const SceneMaterial& material, bool value, GUID& materialId) {
    return state_.journal.Call(
        "p5.AddMaterial",
        [&] {
            return Text(material.id) + " kind " + std::to_string(material.kind) + " texture " +
                   Text(material.textureId) + " value " + Text(value);
        },
        [&](std::string& out) {
            // Kind 2 needs a texture the scene already has, so AddTexture has to come first. Other
            // kinds skip the test, and their `textureId` is not looked at here. A refusal leaves
            // `materialId` untouched.
            if (material.kind == 2 && !state_.scene.HasTexture(material.textureId)) return false;
            // Compares addresses, not contents: it is true only when the caller passed the
            // record's own id field as the output. The result serves the journal text alone.
            const bool intoRecord = &materialId == &material.id;
            const GUID id = state_.scene.AddMaterial(material);
            // Written after the scene has taken the record, because with a shared field this line
            // also changes `material.id`.
            materialId = id;
            if (state_.journal.Detailed()) out = Text(id) + (intoRecord ? " into the record's own id" : "");
            return true;
        });
}

bool SceneObjectService::UseMaterial(const GUID& materialId) {
    return state_.journal.Call(
        "p5.UseMaterial", [&] { return Text(materialId); },
        [&](std::string&) { return state_.scene.UseMaterial(materialId); });
}

// The points are not counted or checked, so a list of none or one gets as far as the scene's Add,
// whose answer is returned.
bool SceneObjectService::AddPolyline(const HostVector<MeshVertex>& vertices, const GUID& id) {
    return state_.journal.Call(
        "p5.AddPolyline", [&] { return Text(id) + " points " + std::to_string(vertices.size()); },
        [&](std::string&) {
            SceneObject object;
            object.id = id;
            object.kind = SceneObjectKind::Polyline;
            // Group and line style are read at the moment of adding, so whatever should apply to
            // this line has to be set before the call.
            object.group = state_.scene.CurrentGroup();
            object.material = state_.scene.LineStyle();
            object.vertices = vertices;
            return state_.scene.Add(std::move(object));
        });
}

// Stores the node under the current group but sets no material, unlike AddModelNode; the object's
// material field keeps its initial value.
bool SceneObjectService::AddModel(const SceneModelNode& node, const GUID& id) {
    return state_.journal.Call(
        "p5.AddModel", [&] { return Text(id) + " " + Describe(node); },
        [&](std::string&) {
            SceneObject object;
            object.id = id;
            object.kind = SceneObjectKind::Model;
            object.group = state_.scene.CurrentGroup();
            object.node = node;
            return state_.scene.Add(std::move(object));
        });
}

// Answers true in any case. The id the scene returns goes to the journal only, so the caller is
// not told of it.
bool SceneObjectService::CreateGroup(const GUID& id, bool value) {
    return state_.journal.Call(
        "p5.CreateGroup", [&] { return Text(id) + " " + Text(value); },
        [&](std::string& out) {
            const GUID created = state_.scene.CreateGroup(id, value);
            if (state_.journal.Detailed()) out = Text(created);
            return true;
        });
}

// Affects objects added later, since the add methods read the current group as they run. The
// answer is the scene's.
bool SceneObjectService::SetCurrentGroup(const GUID& id) {
    return state_.journal.Call(
        "p5.SetCurrentGroup", [&] { return Text(id); },
        [&](std::string&) { return state_.scene.SetCurrentGroup(id); });
}

// Works on an object of any kind, polylines included. `value` is journaled but not stored.
bool SceneObjectService::SetObjectTransform(const GUID& id, const AcGeMatrix3d& matrix, int32_t value) {
    return state_.journal.Call(
        "p5.SetObjectTransform",
        [&] { return Text(id) + " " + Text(matrix) + " value " + std::to_string(value); },
        [&](std::string&) {
            SceneObject* object = state_.scene.Find(id);
            if (!object) return false;
            // Replaces the old matrix and does not multiply the two: a move by 5 followed by
            // another move by 5 leaves the object at 5, not 10.
            object->transform = matrix;
            return true;
        });
}

bool SceneObjectService::DeleteObject(const GUID& id) {
    return state_.journal.Call(
        "p5.DeleteObject", [&] { return Text(id); }, [&](std::string&) { return state_.scene.Delete(id); });
}

// Only forwards to the scene, which decides what becomes of the group's objects.
bool SceneObjectService::DeleteGroup(const GUID& id) {
    return state_.journal.Call(
        "p5.DeleteGroup", [&] { return Text(id); },
        [&](std::string&) { return state_.scene.DeleteGroup(id); });
}

bool SceneObjectService::DeleteMaterial(const GUID& id) {
    return state_.journal.Call(
        "p5.DeleteMaterial", [&] { return Text(id); },
        [&](std::string&) { return state_.scene.DeleteMaterial(id); });
}

// The object stays in the scene and can still be found by its id, so it can be shown again.
// Setting the state it already has also succeeds.
bool SceneObjectService::SetObjectHidden(const GUID& id, bool hidden) {
    return state_.journal.Call(
        "p5.SetObjectHidden", [&] { return Text(id) + " " + Text(hidden); },
        [&](std::string&) {
            SceneObject* object = state_.scene.Find(id);
            if (!object) return false;
            object->hidden = hidden;
            return true;
        });
}

// Differs from AddModel in the kind it stores and in taking the scene's last material. That kind
// is what lets SetNodeTransform accept the object later.
bool SceneObjectService::AddModelNode(const SceneModelNode& node, const GUID& id) {
    return state_.journal.Call(
        "p5.AddModelNode", [&] { return Text(id) + " " + Describe(node); },
        [&](std::string&) {
            SceneObject object;
            object.id = id;
            object.kind = SceneObjectKind::ModelNode;
            object.group = state_.scene.CurrentGroup();
            // Read at the time of the call, so the material meant for this node has to be set up
            // before it is added.
            object.material = state_.scene.LastMaterial();
            object.node = node;
            return state_.scene.Add(std::move(object));
        });
}

bool SceneObjectService::SetNodeTransform(const GUID& id, const AcGeMatrix3d& matrix) {
    return state_.journal.Call(
        "p5.SetNodeTransform", [&] { return Text(id) + " " + Text(matrix); },
        [&](std::string&) {
            SceneObject* object = state_.scene.Find(id);
            // The null test has to come first, as the kind is read through the pointer. An object
            // made by AddModel is refused here even though its id exists; SetObjectTransform takes
            // either kind.
            if (!object || object->kind != SceneObjectKind::ModelNode) return false;
            object->transform = matrix;
            return true;
        });
}

}  // namespace korax::host
