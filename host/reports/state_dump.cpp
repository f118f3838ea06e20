/*
 * Turns the host's live state into one JSON tree, reading it through const references. Small
 * helpers each convert one kind of value, and DumpHostState assembles their results, moving larger
 * nested objects into their parents once they are filled. ordered_json keeps insertion order, so
 * keys come out in the order the code assigns them and moving a statement changes the output. Ids
 * tie the parts together: a scene object names its group and material, and a material its texture.
 */
#include "host/reports/state_dump.h"

#include <cmath>

#include "host/model/describe.h"
#include "host/reports/label_census.h"

namespace korax::host {

namespace {

using Json = nlohmann::ordered_json;

// Turns radians into degrees: a camera angle of 0.7854 is dumped as about 45.
constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;

Json Point(const AcGePoint3d& point) {
    return Json::array({point.x, point.y, point.z});
}

Json Vector(const AcGeVector3d& vector) {
    return Json::array({vector.x, vector.y, vector.z});
}

// Compares exactly, with no tolerance: one off-diagonal entry of 1e-12 already makes the matrix
// count as different, and so does a NaN, which equals nothing. A negative zero still passes as
// zero.
bool IsIdentity(const AcGeMatrix3d& matrix) {
    for (unsigned row = 0; row < 4; ++row) {
        for (unsigned col = 0; col < 4; ++col) {
            if (matrix(row, col) != (row == col ? 1.0 : 0.0)) return false;
        }
    }
    return true;
}

Json Matrix(const AcGeMatrix3d& matrix) {
    Json rows = Json::array();
    for (unsigned row = 0; row < 4; ++row) {
        rows.push_back(Json::array({matrix(row, 0), matrix(row, 1), matrix(row, 2), matrix(row, 3)}));
    }
    return rows;
}

Json Camera(const ViewCamera& camera) {
    Json json;
    json["eye"] = Point(camera.eye);
    json["target"] = Point(camera.target);
    json["up"] = Vector(camera.up);
    json["angleDegrees"] = camera.angle * kDegreesPerRadian;
    // Only the low byte of the flag is dumped: 0x1234 would show as 52.
    json["flag"] = camera.flag & 0xff;
    return json;
}

// The keys depend on the kind. A text object has colours and no width; the others read their place
// and size from the picture part, and only those that are not plain pictures add camera, opacity
// and renders.
Json ScreenObjectJson(const ScreenObject& object) {
    Json json;
    json["id"] = Text(object.id);
    json["kind"] = ScreenObjectKindName(object.kind);
    if (object.kind == ScreenObjectKind::Text) {
        json["text"] = Utf8(object.text.text);
        json["position"] = Point(object.text.position);
        json["height"] = object.text.height;
        json["color"] = Hex(object.text.color);
        json["background"] = Hex(object.backgroundColor);
        json["mode"] = object.text.mode;
    } else {
        json["position"] = Point(object.picture.position);
        json["width"] = object.picture.width;
        json["height"] = object.picture.height;
        json["mode"] = object.picture.mode;
        if (object.kind == ScreenObjectKind::Picture) {
            json["picture"] = object.image ? Json::array({object.image->Width(), object.image->Height()})
                                           : Json::array({0, 0});
        } else {
            json["camera"] = Camera(object.camera);
            json["opacity"] = object.opacity;
            json["renders"] = object.renders;
        }
        // For these kinds a missing key stands for the identity matrix.
        if (!IsIdentity(object.textureMatrix)) json["textureMatrix"] = Matrix(object.textureMatrix);
    }
    // The object's own flag only: an object on an invisible layer can still read false here, so a
    // reader has to check the layer's visible as well.
    json["hidden"] = object.hidden;
    return json;
}

Json Layers(const ScreenObjects& screen) {
    // Starts as an empty array so that having no layers gives [], where an untouched Json would be
    // written as null.
    Json layers = Json::array();
    for (const ScreenLayer* layer : screen.LayersInOrder()) {
        Json json;
        json["name"] = Utf8(layer->name);
        json["order"] = layer->order;
        json["visible"] = layer->visible;
        json["current"] = layer->name == screen.CurrentLayer();
        Json objects = Json::array();
        for (const GUID& id : layer->objects) {
            // An id that Find does not resolve is left out, so this list can be shorter than the
            // layer's own.
            if (const ScreenObject* object = screen.Find(id)) objects.push_back(ScreenObjectJson(*object));
        }
        json["objects"] = std::move(objects);
        layers.push_back(std::move(json));
    }
    return layers;
}

// Gives sizes rather than the geometry itself. Chunk sizes are summed over all meshes: chunks of 4
// and 2 vertices in one mesh and 3 in another give 9.
Json NodeGeometry(const SceneModelNode& node) {
    uint64_t vertices = 0;
    uint64_t triangles = 0;
    for (const SceneMesh& mesh : node.meshes) {
        for (const auto& chunk : mesh.vertexChunks) vertices += chunk.size();
        for (const auto& chunk : mesh.triangleChunks) triangles += chunk.size();
    }
    Json json;
    json["name"] = Utf8(node.name);
    json["meshes"] = node.meshes.size();
    json["vertices"] = vertices;
    json["triangles"] = triangles;
    return json;
}

Json SceneJson(const SceneObjects& scene) {
    Json json;
    Json groups = Json::array();
    for (const SceneGroup* group : scene.GroupsInOrder()) {
        // nlohmann reads a braced list as an object when each element is a pair that starts with a
        // string; the coordinate lists use Json::array to stay arrays.
        groups.push_back(Json{{"id", Text(group->id)}, {"current", group->id == scene.CurrentGroup()}});
    }
    json["groups"] = std::move(groups);
    Json objects = Json::array();
    for (const SceneObject* object : scene.ObjectsInOrder()) {
        Json entry;
        entry["id"] = Text(object->id);
        entry["kind"] = SceneObjectKindName(object->kind);
        entry["group"] = Text(object->group);
        // An object has either points or node, never both, so a reader must test kind first.
        if (object->kind == SceneObjectKind::Polyline) {
            Json points = Json::array();
            for (const MeshVertex& vertex : object->vertices) points.push_back(Point(vertex.position));
            entry["points"] = std::move(points);
        } else {
            entry["node"] = NodeGeometry(object->node);
        }
        entry["material"] = Text(object->material);
        entry["transform"] = Matrix(object->transform);
        entry["hidden"] = object->hidden;
        objects.push_back(std::move(entry));
    }
    json["objects"] = std::move(objects);
    Json textures = Json::array();
    for (const auto& [id, texture] : scene.Textures()) {
        textures.push_back(
            Json{{"id", Text(id)},
                 {"name", Utf8(texture.name)},
                 {"picture", Json::array({texture.picture->Width(), texture.picture->Height()})}});
    }
    json["textures"] = std::move(textures);
    Json materials = Json::array();
    for (const auto& [id, material] : scene.Materials()) {
        materials.push_back(
            Json{{"id", Text(id)}, {"kind", material.kind}, {"texture", Text(material.textureId)}});
    }
    json["materials"] = std::move(materials);
    return json;
}

}  // namespace

// Empty args and out, refused false and depth 0 are left out, so a reader must take a missing key
// as that default. The result is written even when false: a refused call outside any handler shows
// result false and refused true, with no depth.
Json JournalEntryJson(const JournalEntry& entry) {
    Json json;
    json["seq"] = entry.sequence;
    json["kind"] = JournalKindName(entry.kind);
    json["op"] = entry.operation;
    if (!entry.arguments.empty()) json["args"] = entry.arguments;
    if (!entry.outputs.empty()) json["out"] = entry.outputs;
    json["result"] = entry.result;
    if (entry.refused) json["refused"] = true;
    if (entry.depth) json["depth"] = entry.depth;
    return json;
}

Json DumpHostState(const ReferenceHost& host, const DumpOptions& options) {
    const HostState& state = host.State();
    Json json;

    Json plugin;
    plugin["loaded"] = host.PluginLoaded();
    if (host.PluginLoaded()) plugin["module"] = host.PluginName();
    if (host.InterfaceVersion()) plugin["interfaceVersion"] = *host.InterfaceVersion();
    json["plugin"] = std::move(plugin);

    json["clock"] = state.environment.clock;
    Json view;
    view["width"] = state.environment.ViewWidth();
    view["height"] = state.environment.ViewHeight();
    view["mainWindow"] = Json::array({state.environment.MainWidth(), state.environment.MainHeight()});
    view["camera"] = Camera(state.camera);
    view["originOffset"] = Vector(state.modelTree.originOffset);
    json["view"] = std::move(view);
    const POINT pointer = state.environment.PointerInView();
    json["pointer"] = Json::array({pointer.x, pointer.y});

    Json types = Json::array();
    for (const RegisteredModelType& type : state.modelTree.ModelTypes()) {
        types.push_back(Json{{"caption", Utf8(type.caption)},
                             {"id", Text(type.id)},
                             {"owner", Text(type.owner)},
                             {"flags", Json::array({type.flag1, type.flag2, type.flag3})}});
    }
    json["modelTypes"] = std::move(types);

    Json documents = Json::array();
    for (const OpenDocument& document : state.modelTree.Documents()) {
        // Counts the document's own list of nodes; children below them are not added.
        documents.push_back(Json{{"source", document.source}, {"nodes", document.document.nodes.size()}});
    }
    json["documents"] = std::move(documents);

    Json models = Json::array();
    for (const auto& [name, hidden] : state.modelTree.NamedModels()) {
        models.push_back(Json{{"name", Utf8(CString(name))}, {"hidden", hidden}});
    }
    json["models"] = std::move(models);

    Json listeners = Json::array();
    for (const ListenerRegistration* registration : state.bus.Registrations()) {
        Json codes = Json::array();
        for (uint32_t code : registration->messageCodes) codes.push_back(Hex(code));
        listeners.push_back(Json{{"id", Text(registration->id)}, {"codes", std::move(codes)}});
    }
    json["listeners"] = std::move(listeners);

    json["layers"] = Layers(state.screen);
    json["scene"] = SceneJson(state.scene);
    // Taken without a cache, so each dump decodes the label records anew and its cost grows with
    // the number of labels.
    json["labelCensus"] = LabelCensusJson(TakeLabelCensus(state));

    Json journal;
    // This total covers interface calls only, while counts below also includes entry commands and
    // messages: three calls and two messages give calls 3, but counts that add up to 5.
    journal["calls"] = state.journal.CallCount();
    journal["refused"] = state.journal.RefusedCount();
    journal["messages"] = state.bus.Delivered();
    journal["droppedMessages"] = state.bus.Dropped();
    Json counts = Json::object();
    for (const auto& [operation, count] : state.journal.Counts()) counts[operation] = count;
    journal["counts"] = std::move(counts);
    if (options.journalEntries) {
        Json entries = Json::array();
        for (const JournalEntry& entry : state.journal.Entries()) entries.push_back(JournalEntryJson(entry));
        journal["entries"] = std::move(entries);
    }
    json["journal"] = std::move(journal);
    return json;
}

}  // namespace korax::host
