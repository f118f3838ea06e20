/*
 * Turns the host's state into one vertex array plus lists of batches, which are ranges of that
 * array sorted into ground, opaque, blended and lines. A Builder makes one pass over the open
 * documents and then the scene's objects, storing positions relative to the eye and skipping
 * hidden or non-finite parts. Blended batches are ordered far to near and can be reordered for a
 * moved eye without rebuilding the vertices. A separate fingerprint hashes the state that drawing
 * depends on, leaving the eye out, so that a caller can compare two states cheaply.
 */
#include "host/render/scene_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/document/document.h"

namespace korax::host {

namespace {

constexpr uint32_t kDefaultMeshColor = 0xFFB4B4B4;  // neutral grey
constexpr uint32_t kDefaultLineColor = 0xFFFFFFFF;
constexpr int kMostGridLines = 1001;  // per direction; denser grids are thinned
constexpr int kMostChildDepth = 64;   // nested nodes deeper than this are not drawn

bool Finite(const AcGePoint3d& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Packs red into the lowest byte and alpha into the highest: 0x11, 0x22, 0x33, 0xff give
// 0xFF332211. Each byte is widened to unsigned first, so shifting alpha by 24 cannot run into a
// sign bit.
uint32_t ColorFromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return uint32_t{r} | uint32_t{g} << 8 | uint32_t{b} << 16 | uint32_t{a} << 24;
}

uint8_t UnitToByte(float value) {
    // Written as a negated comparison so that NaN also becomes 0 and never reaches lround.
    if (!(value > 0.0f)) return 0;
    if (value >= 1.0f) return 255;
    return static_cast<uint8_t>(std::lround(value * 255.0f));
}

uint32_t ColorFromFloats(const float rgba[4]) {
    return ColorFromBytes(UnitToByte(rgba[0]), UnitToByte(rgba[1]), UnitToByte(rgba[2]), UnitToByte(rgba[3]));
}

// "#rrggbb" to an opaque colour; grey for anything else.
uint32_t ParseColor(const std::string& text) {
    const auto canonical = CanonicalColor(text);
    if (!canonical) return kDefaultMeshColor;
    const unsigned long value = std::stoul(canonical->substr(1), nullptr, 16);
    // In the parsed number red is the high byte, while the packed colour wants it lowest, so the
    // channels are taken apart and packed again.
    return ColorFromBytes(value >> 16 & 0xff, value >> 8 & 0xff, value & 0xff, 255);
}

// Scales the colour channels, keeping alpha: flat shading of building faces.
uint32_t Shaded(uint32_t rgba, double factor) {
    auto channel = [&](int shift) {
        const double value = static_cast<double>(rgba >> shift & 0xff) * factor;
        // The clamp keeps the value within a byte and the cast drops the fraction: 180 at 0.86 is
        // 154.8 and becomes 154.
        return static_cast<uint8_t>(std::clamp(value, 0.0, 255.0));
    };
    return ColorFromBytes(channel(0), channel(8), channel(16), static_cast<uint8_t>(rgba >> 24));
}

// The colour drawn at an object's opacity (0..1): its alpha scaled.
uint32_t Faded(uint32_t rgba, double opacity) {
    // Opacity of 1 or more, and NaN, leave the colour as it is. Below that alpha is scaled and
    // rounded: 255 at 0.5 becomes 128. Negative opacity counts as 0.
    if (!(opacity < 1.0)) return rgba;
    const double alpha = static_cast<double>(rgba >> 24) * std::max(opacity, 0.0);
    return (rgba & 0x00FFFFFFu) | static_cast<uint32_t>(std::lround(alpha)) << 24;
}

// Blending needs what lies behind to be drawn first. The sort is stable, so batches at equal
// distance keep their order and do not swap from one frame to the next.
void SortFarToNear(std::vector<SceneBatch>& batches) {
    std::stable_sort(batches.begin(), batches.end(),
                     [](const SceneBatch& a, const SceneBatch& b) { return a.distance > b.distance; });
}

// A multiplicative hash over the 8-byte words of what is fed in (then its last bytes).
class Fingerprint {
  public:
    template <typename T>
    void Add(const T& value) {
        // The value is hashed as raw bytes, so a type owning memory, such as a string, would feed
        // in its pointers instead of its contents. Text goes through AddText.
        static_assert(std::is_trivially_copyable_v<T>);
        AddBytes(&value, sizeof value);
    }
    void AddBytes(const void* data, size_t size) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            uint64_t word;
            // Copied rather than read through a cast pointer, since the data need not be aligned
            // to 8 bytes.
            std::memcpy(&word, bytes + i, 8);
            Mix(word);
        }
        // The zero to seven bytes left over are padded with zeros, and the size is mixed in to
        // tell padding from real zeros. Twelve bytes give one full word, then a word of the last
        // four xored with 12.
        uint64_t rest = 0;
        std::memcpy(&rest, bytes + i, size - i);
        Mix(rest ^ size);
    }
    void AddText(std::string_view text) {
        // The length goes first so that neighbouring texts cannot trade characters: "ab", "c" and
        // "a", "bc" hash different sequences.
        Add(text.size());
        AddBytes(text.data(), text.size());
    }
    uint64_t Value() const { return hash_; }

  private:
    void Mix(uint64_t word) {
        // A multiplication carries changes only towards higher bits; the shift below brings them
        // back down. The result depends on the order in which words are fed in.
        hash_ = (hash_ ^ word) * 0x9E3779B97F4A7C15ull;
        hash_ ^= hash_ >> 29;
    }
    uint64_t hash_ = 0xcbf29ce484222325ull;
};

bool NameHidden(const ModelTree& tree, std::u16string_view name) {
    // Unnamed things cannot be hidden by name, and a name absent from the map counts as visible.
    if (name.empty()) return false;
    const auto& named = tree.NamedModels();
    const auto found = named.find(name);
    return found != named.end() && found->second;
}

// A map's entries by id in one contiguous run: a pass over a large scene looks ids up without
// walking the map's nodes across memory.
template <typename Value>
class IdIndex {
  public:
    // Holds pointers to the map's own values, so the map must outlive the index and keep its
    // entries meanwhile. The search relies on the map's ordering being the same `<` on GUID that
    // Find uses.
    explicit IdIndex(const std::map<GUID, Value>& map) {
        entries_.reserve(map.size());
        for (const auto& [id, value] : map) entries_.emplace_back(id, &value);  // in id order already
    }
    const Value* Find(const GUID& id) const {
        const auto found =
            std::lower_bound(entries_.begin(), entries_.end(), id,
                             [](const auto& entry, const GUID& wanted) { return entry.first < wanted; });
        return found != entries_.end() && found->first == id ? found->second : nullptr;
    }

  private:
    std::vector<std::pair<GUID, const Value*>> entries_;
};

// Performs a single build. The constructor indexes materials and textures and empties the target;
// Build then appends to it. Both the state and the target are held by reference and must outlive
// the builder.
class Builder {
  public:
    Builder(const HostState& state, const AcGePoint3d& eye, SceneGeometry& into)
        : state_(state),
          eye_(eye),
          geometry_(into),
          materials_(state.scene.Materials()),
          textures_(state.scene.Textures()) {
        // Lets a scene with no hidden name skip the lookup per node, and for buildings the
        // conversion from UTF-8 as well.
        for (const auto& [name, hidden] : state.modelTree.NamedModels()) anyHidden_ = anyHidden_ || hidden;
        // The vectors keep their room from the last build: no new pages to fault in every frame.
        geometry_.vertices.clear();
        geometry_.ground.clear();
        geometry_.opaque.clear();
        geometry_.blended.clear();
        geometry_.lines.clear();
    }

    void Build() {
        for (const OpenDocument& open : state_.modelTree.Documents()) {
            AddGround(open.document.scene.ground);
            for (const Building& building : open.document.scene.buildings) AddBuilding(building);
        }
        for (const SceneObject* object : state_.scene.ObjectsInOrder()) {
            if (object->hidden) continue;
            if (object->kind == SceneObjectKind::Polyline) {
                AddPolyline(*object);
            } else {
                // An id without a material yields null here, which AddNode accepts and answers
                // with fallback colours.
                AddNode(object->node, object->transform, MaterialOf(object->material), 0, object->opacity);
            }
        }
        // Only the blended list is sorted; the others stay in the order they were built.
        SortFarToNear(geometry_.blended);
    }

  private:
    const SceneMaterial* MaterialOf(const GUID& id) const { return materials_.Find(id); }

    // Subtracts the eye in double precision before narrowing. Near 4,000,000 a float moves in
    // steps of 0.25, so narrowing the world position first would make vertices jump.
    void Push(const AcGePoint3d& world, double u, double v, uint32_t color) {
        SceneVertex vertex;
        vertex.x = static_cast<float>(world.x - eye_.x);
        vertex.y = static_cast<float>(world.y - eye_.y);
        vertex.z = static_cast<float>(world.z - eye_.z);
        vertex.u = static_cast<float>(u);
        vertex.v = static_cast<float>(v);
        PremultipliedColor(color, vertex.color);
        geometry_.vertices.push_back(vertex);
    }

    // Begin notes where the next vertex will go and End counts what was pushed since. Batches
    // therefore cannot be nested or interleaved: one must end before another begins.
    SceneBatch Begin(ScenePrimitive primitive) const {
        SceneBatch batch;
        batch.primitive = primitive;
        batch.first = static_cast<uint32_t>(geometry_.vertices.size());
        return batch;
    }

    void End(SceneBatch& batch, std::vector<SceneBatch>& into) {
        batch.count = static_cast<uint32_t>(geometry_.vertices.size()) - batch.first;
        // A batch whose triangles or segments were all skipped is dropped, so the lists hold no
        // empty ranges.
        if (batch.count) into.push_back(batch);
    }

    // Splits the face along the diagonal a–c into triangles abc and cda, so the corners must be
    // given in order around its edge.
    void Quad(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c, const AcGePoint3d& d,
              uint32_t color) {
        Push(a, 0, 0, color), Push(b, 0, 0, color), Push(c, 0, 0, color);
        Push(c, 0, 0, color), Push(d, 0, 0, color), Push(a, 0, 0, color);
    }

    void AddGround(const GroundGrid& ground) {
        if (!std::isfinite(ground.centerX) || !std::isfinite(ground.centerY) || !std::isfinite(ground.z) ||
            !(ground.size > 0.0) || !std::isfinite(ground.size) || !(ground.spacing > 0.0))
            return;
        const double half = ground.size * 0.5;
        const double x0 = ground.centerX - half, x1 = ground.centerX + half;
        const double y0 = ground.centerY - half, y1 = ground.centerY + half;
        const double z = ground.z;
        const uint32_t groundColor = ParseColor(ground.color);
        // Grid lines a little darker than the ground, so they read without hiding what stands on it.
        const uint32_t gridColor = Shaded(groundColor, 0.82);
        SceneBatch fill = Begin(ScenePrimitive::Triangles);
        Quad({x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}, groundColor);
        End(fill, geometry_.ground);

        double spacing = ground.spacing;
        while (ground.size / spacing > kMostGridLines - 1) spacing *= 2.0;
        // The small addition guards against a quotient falling just short: 0.3 / 0.1 comes out
        // slightly below 3 and would lose the last line. When the size is no multiple, lines stop
        // before the far edge: size 10 with spacing 3 gives 0, 3, 6 and 9.
        const int steps = static_cast<int>(std::floor(ground.size / spacing + 1e-9));
        SceneBatch lines = Begin(ScenePrimitive::Lines);
        for (int i = 0; i <= steps; ++i) {
            const double offset = i * spacing;
            Push({x0 + offset, y0, z}, 0, 0, gridColor), Push({x0 + offset, y1, z}, 0, 0, gridColor);
            Push({x0, y0 + offset, z}, 0, 0, gridColor), Push({x1, y0 + offset, z}, 0, 0, gridColor);
        }
        // Lies at the same z as the fill, which entered the list first; that order has to be kept
        // for the lines to come after it.
        End(lines, geometry_.ground);
    }

    void AddBuilding(const Building& building) {
        if (anyHidden_ && NameHidden(state_.modelTree, CString::FromUtf8(building.name).View())) return;
        // The two stored corners may come in either order on any axis: a min of 5 with a max of 2
        // still gives lo 2 and hi 5.
        AcGePoint3d lo(std::min(building.min[0], building.max[0]), std::min(building.min[1], building.max[1]),
                       std::min(building.min[2], building.max[2]));
        AcGePoint3d hi(std::max(building.min[0], building.max[0]), std::max(building.min[1], building.max[1]),
                       std::max(building.min[2], building.max[2]));
        if (!Finite(lo) || !Finite(hi)) return;
        const uint32_t color = ParseColor(building.color);
        // A light from the south-west above: every side reads apart from its neighbours.
        const uint32_t top = color, south = Shaded(color, 0.86), west = Shaded(color, 0.74),
                       north = Shaded(color, 0.62), east = Shaded(color, 0.68), bottom = Shaded(color, 0.5);
        SceneBatch batch = Begin(ScenePrimitive::Triangles);
        // On the six faces the corners run anticlockwise as seen from outside the box. A changed
        // face should keep that direction.
        Quad({lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}, top);
        Quad({lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, lo.y, lo.z}, bottom);
        Quad({lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}, south);
        Quad({hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, north);
        Quad({lo.x, hi.y, lo.z}, {lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, west);
        Quad({hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}, east);
        // Parsed colours have full alpha and shading preserves it, so a building needs no
        // blending.
        End(batch, geometry_.opaque);
    }

    // Returns null unless the material is of kind 2 and its texture has a picture whose pixel
    // count matches its sides. Callers then fall back to plain colours instead of reading past the
    // pixels.
    const HostTexture* TextureOf(const SceneMaterial* material) const {
        if (!material || material->kind != 2) return nullptr;
        const HostTexture* texture = textures_.Find(material->textureId);
        if (!texture) return nullptr;
        const RgbaImage& image = texture->Image();
        if (image.width == 0 || image.height == 0 ||
            image.pixels.size() != static_cast<size_t>(image.width) * image.height)
            return nullptr;
        return texture;
    }

    // Adds the meshes of a node and then its children, which take the same transform, material and
    // opacity. A hidden name cuts off the whole subtree, and the depth limit bounds the recursion.
    void AddNode(const SceneModelNode& node, const AcGeMatrix3d& transform, const SceneMaterial* material,
                 int depth, double opacity = 1.0) {
        if (depth > kMostChildDepth || (anyHidden_ && NameHidden(state_.modelTree, node.name.View()))) return;
        const HostTexture* texture = TextureOf(material);
        for (const SceneMesh& mesh : node.meshes) {
            uint32_t color = kDefaultMeshColor;
            if (texture) {
                // The first source that applies wins: a usable texture, with white as a neutral
                // vertex colour, then the mesh's own non-zero value, then the material's colour,
                // then grey.
                color = 0xFFFFFFFF;
            } else if (mesh.value != 0) {
                color = mesh.value;
            } else if (material) {
                color = ColorFromFloats(material->color1);
            }
            color = Faded(color, opacity);
            SceneBatch batch = Begin(ScenePrimitive::Triangles);
            batch.textured = texture != nullptr;
            // The batch keeps a pointer to the texture in the host state, so the geometry must not
            // be used after that texture is gone.
            if (texture) batch.texture = texture->id, batch.picture = texture;
            AcGeVector3d sum;
            for (const auto& chunk : mesh.triangleChunks) {
                for (const MeshTriangle& triangle : chunk) {
                    const MeshVertex* corners[3] = {MeshVertexAt(mesh, triangle.v0),
                                                    MeshVertexAt(mesh, triangle.v1),
                                                    MeshVertexAt(mesh, triangle.v2)};
                    // A triangle naming a vertex the mesh does not have is left out; the rest of
                    // the mesh is still drawn.
                    if (!corners[0] || !corners[1] || !corners[2]) continue;
                    std::array<AcGePoint3d, 3> placed;
                    bool finite = true;
                    for (int i = 0; i < 3; ++i) {
                        placed[i] = corners[i]->position;
                        placed[i].transformBy(transform);
                        finite = finite && Finite(placed[i]);
                    }
                    // Tested after the three corners are placed and before any is pushed, so the
                    // batch keeps whole triangles and its count stays a multiple of 3.
                    if (!finite) continue;
                    for (int i = 0; i < 3; ++i) {
                        Push(placed[i], corners[i]->u, corners[i]->v, color);
                        sum += placed[i] - eye_;
                    }
                }
            }
            const uint32_t count = static_cast<uint32_t>(geometry_.vertices.size()) - batch.first;
            if (count) {
                // The centre is the mean of the pushed corners relative to the eye, so its length
                // is the distance to sort by. A vertex shared by several triangles counts once for
                // each. The check on count avoids dividing by zero.
                batch.centre = sum / static_cast<double>(count);
                batch.distance = batch.centre.length();
            }
            // Textured meshes are blended even at full opacity, since the vertex colour says
            // nothing about alpha in the picture. Untextured ones are blended only when alpha is
            // below 255.
            const bool blended = texture != nullptr || (color >> 24) != 0xff;
            End(batch, blended ? geometry_.blended : geometry_.opaque);
        }
        for (const SceneModelNode& child : node.children)
            AddNode(child, transform, material, depth + 1, opacity);
    }

    void AddPolyline(const SceneObject& object) {
        const SceneMaterial* style = MaterialOf(object.material);
        const uint32_t color = style ? ColorFromFloats(style->color2) : kDefaultLineColor;
        SceneBatch batch = Begin(ScenePrimitive::Lines);
        // Starting at 1 pairs each vertex with the one before it: four vertices give three
        // segments, and none or one gives nothing. A non-finite vertex removes the segments on
        // both sides of it and leaves a gap.
        for (size_t i = 1; i < object.vertices.size(); ++i) {
            AcGePoint3d a = object.vertices[i - 1].position, b = object.vertices[i].position;
            a.transformBy(object.transform);
            b.transformBy(object.transform);
            if (!Finite(a) || !Finite(b)) continue;
            Push(a, 0, 0, color), Push(b, 0, 0, color);
        }
        End(batch, geometry_.lines);
    }

    const HostState& state_;
    AcGePoint3d eye_;
    SceneGeometry& geometry_;
    IdIndex<SceneMaterial> materials_;
    IdIndex<HostTexture> textures_;
    bool anyHidden_ = false;  // whether any named model is hidden
};

}  // namespace

void PremultipliedColor(uint32_t rgba, uint8_t out[4]) {
    const uint32_t alpha = rgba >> 24;
    // Adding 127 rounds to the nearest value instead of down: 201 at alpha 128 gives 25855 / 255,
    // which is 101, where plain division would give 100.
    for (int i = 0; i < 3; ++i) out[i] = static_cast<uint8_t>(((rgba >> (8 * i) & 0xff) * alpha + 127) / 255);
    out[3] = static_cast<uint8_t>(alpha);
}

SceneGeometry BuildSceneGeometry(const HostState& state, const AcGePoint3d& eye) {
    SceneGeometry geometry;
    BuildSceneGeometry(state, eye, geometry);
    return geometry;
}

// Replaces the contents of `into` but keeps its capacity, so passing the same object for
// successive frames avoids allocating again.
void BuildSceneGeometry(const HostState& state, const AcGePoint3d& eye, SceneGeometry& into) {
    Builder(state, eye, into).Build();
}

// Equal states give equal values, but as a hash, equal values are not strict proof of equal
// states. Whatever the builder newly reads from the state must be added here too, or a change to
// it would go unnoticed.
uint64_t SceneFingerprint(const HostState& state) {
    Fingerprint print;
    for (const OpenDocument& open : state.modelTree.Documents()) {
        const Scene& scene = open.document.scene;
        print.Add(scene.ground.centerX), print.Add(scene.ground.centerY), print.Add(scene.ground.z);
        print.Add(scene.ground.size), print.Add(scene.ground.spacing);
        print.AddText(scene.ground.color);
        // The count marks where the list ends, so that its entries cannot be mistaken for what
        // follows them.
        print.Add(scene.buildings.size());
        for (const Building& building : scene.buildings) {
            print.AddText(building.name);
            print.Add(building.min), print.Add(building.max);
            print.AddText(building.color);
        }
    }
    // Only the hidden names change what is drawn.
    for (const auto& [name, hidden] : state.modelTree.NamedModels())
        if (hidden) print.AddBytes(name.data(), name.size() * sizeof(char16_t));
    print.Add(state.scene.Textures().size());
    // Textures are represented by their ids alone; hashing their pixels would cost far more.
    for (const auto& [id, texture] : state.scene.Textures()) print.Add(id);
    print.Add(state.scene.Materials().size());
    for (const auto& [id, material] : state.scene.Materials()) {
        print.Add(id), print.Add(material.kind), print.Add(material.textureId);
        print.Add(material.color1), print.Add(material.color2);
    }
    // An object's node, vertices and material are the ones it was added with; what changes
    // afterwards is its transform, its hidden state and its opacity.
    for (const SceneObject* object : state.scene.ObjectsInOrder()) {
        print.Add(object->id), print.Add(object->sequence), print.Add(object->hidden),
            print.Add(object->opacity);
        // The matrix entries are hashed bit by bit, so even the smallest movement changes the
        // input.
        print.Add(object->transform.entry);
    }
    return print.Value();
}

// `origin` must be the eye the geometry was built for, as the centres are relative to it. A centre
// at x = 10 with the eye moved 4 along x is now 6 away. Centres and vertices stay untouched, so
// repeated calls do not accumulate, and drawing needs a matrix made for the same origin.
void SortBlended(SceneGeometry& geometry, const AcGePoint3d& origin, const AcGePoint3d& eye) {
    const AcGeVector3d moved = eye - origin;
    for (SceneBatch& batch : geometry.blended) batch.distance = (batch.centre - moved).length();
    SortFarToNear(geometry.blended);
}

}  // namespace korax::host
