#pragma once
// The description records of the host's 3D scene service: model nodes with their meshes, texts
// and data items, the in-memory picture, textures and materials.
//
// What a caller may rely on:
// - Every record keeps the host's 64-bit layout (natural alignment; asserted field by field
//   below): a list is a HostVector (32 bytes), a string a CString (8 bytes), a GUID 16 bytes.
// - Default construction gives the documented defaults.
// - Every record owns its strings, lists and nested records. Copies are deep: changing a copy
//   never changes the original, and no two records share a list buffer (a copied string shares
//   its text until either string changes, which no reader can tell apart). Assigning a record
//   to itself, or to a record nested inside it, leaves a correct result. A move leaves the
//   source's strings and lists empty.
// - Destroying a record destroys the whole tree under it.
// - Equality compares every field; points and vectors compare within the default geometry
//   tolerance, everything else exactly.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/cstring.h"
#include "platform/geometry.h"
#include "platform/guid.h"
#include "sdk/host_vector.h"

// A 32-bit colour whose bytes lie in memory as red, green, blue, alpha (0xAABBGGRR when read as a
// little-endian number). Pixels, text colours and background colours all use this form.
constexpr uint32_t PackRgba(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) noexcept {
    return uint32_t{red} | uint32_t{green} << 8 | uint32_t{blue} << 16 | uint32_t{alpha} << 24;
}

// One mesh vertex. u runs from the picture's left edge (0) to its right edge (1), v from its top
// row (0) to its bottom row (1).
struct MeshVertex {
    AcGePoint3d position;
    AcGeVector3d normal{0.0, 0.0, 1.0};
    double u = 0.0;
    double v = 0.0;

    bool operator==(const MeshVertex&) const = default;
};

// Three vertex indices.
struct MeshTriangle {
    uint32_t v0 = 0;
    uint32_t v1 = 0;
    uint32_t v2 = 0;

    bool operator==(const MeshTriangle&) const = default;
};

// Vertices and triangles kept in chunks: each inner list holds at most the chunk capacity.
// The defaults are those of every mesh the plug-in builds, so a mesh is never left with a zero
// capacity or an undefined colour.
struct SceneMesh {
    static constexpr uint32_t kVertexChunkCapacity = 0x20000;    // 131072 vertices, 8 MiB
    static constexpr uint32_t kTriangleChunkCapacity = 0x40000;  // 262144 triangles, 3 MiB

    HostVector<HostVector<MeshVertex>> vertexChunks;
    HostVector<HostVector<MeshTriangle>> triangleChunks;
    uint32_t value = 0;  // the mesh's colour where the host uses one (bytes red, green, blue, alpha)
    uint32_t vertexChunkCapacity = kVertexChunkCapacity;
    uint32_t triangleChunkCapacity = kTriangleChunkCapacity;

    bool operator==(const SceneMesh&) const = default;
};

// A text of a node, also the text item of the screen-object service.
struct TextItem {
    AcGePoint3d position;
    AcGeVector3d axis1{1.0, 0.0, 0.0};
    AcGeVector3d axis2{0.0, 0.0, 1.0};
    CString text;
    double height = 12.0;  // pixels
    double value0 = 1.0;
    uint64_t value1 = 0;
    uint32_t color = 0;  // bytes red, green, blue, alpha
    uint64_t value2 = 0;
    uint32_t mode = 4;
    uint8_t flag = 0;

    bool operator==(const TextItem&) const = default;
};

// A node's payload. For a stored label, buffers[0] is the label's record buffer and, for a
// signboard, buffers[1] (when present) the bytes of its picture file.
struct SceneDataItem {
    GUID id{};
    CString text1;
    CString text2;  // for a stored label: its model type caption
    int32_t value = 0;
    HostVector<HostVector<uint8_t>> buffers;
    HostVector<SceneDataItem> children;

    SceneDataItem() = default;
    SceneDataItem(const SceneDataItem&) = default;
    SceneDataItem(SceneDataItem&&) noexcept = default;
    ~SceneDataItem() = default;
    SceneDataItem& operator=(const SceneDataItem& other);
    SceneDataItem& operator=(SceneDataItem&& other) noexcept;
    void swap(SceneDataItem& other) noexcept;

    bool operator==(const SceneDataItem&) const = default;
};

// A record of the node that only the host interprets; carried byte for byte.
struct OpaqueNodeRecord {
    alignas(8) uint8_t bytes[200] = {};

    bool operator==(const OpaqueNodeRecord& other) const noexcept {
        return std::memcmp(bytes, other.bytes, sizeof bytes) == 0;
    }
};

// A model node of the scene tree.
struct SceneModelNode {
    CString name;
    uint8_t flag = 0;
    uint8_t flags4[4] = {0, 0, 0, 0};
    HostVector<OpaqueNodeRecord> records;
    HostVector<SceneMesh> meshes;
    HostVector<TextItem> texts;
    SceneDataItem data;
    HostVector<SceneModelNode> children;

    SceneModelNode() = default;
    SceneModelNode(const SceneModelNode&) = default;
    SceneModelNode(SceneModelNode&&) noexcept = default;
    ~SceneModelNode() = default;
    SceneModelNode& operator=(const SceneModelNode& other);
    SceneModelNode& operator=(SceneModelNode&& other) noexcept;
    void swap(SceneModelNode& other) noexcept;

    bool operator==(const SceneModelNode&) const = default;
};

// The in-memory picture: width × height pixels, rows from the top, each row from the left, each
// pixel's bytes red, green, blue, alpha (straight alpha: 0 transparent, 255 opaque).
struct RgbaImage {
    HostVector<uint32_t> pixels;
    uint32_t width = 0;
    uint32_t height = 0;

    bool operator==(const RgbaImage&) const = default;
};

struct SceneTexture {
    GUID id{};
    CString name;
    RgbaImage image;

    bool operator==(const SceneTexture&) const = default;
};

// A material; kind 2 is a textured material that names its texture by textureId. The line style
// of the measuring tools is a material too.
struct SceneMaterial {
    GUID id{};
    CString name;
    int32_t kind = 1;
    GUID textureId{};
    float factor1 = 0.0f;
    float factor2 = 1.0f;
    float color1[4] = {0.6f, 0.6f, 0.6f, 1.0f};  // red, green, blue, alpha
    float color2[4] = {0.6f, 0.6f, 0.6f, 1.0f};
    float color3[4] = {0.6f, 0.6f, 0.6f, 1.0f};
    float color4[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float factor3 = 0.1f;
    uint8_t flag = 0;

    bool operator==(const SceneMaterial&) const = default;
};

// ---------------------------------------------------------------------------------------------------
// The host's layout.

static_assert(sizeof(AcGePoint3d) == 24 && sizeof(AcGeVector3d) == 24);

static_assert(sizeof(MeshVertex) == 64);
static_assert(offsetof(MeshVertex, position) == 0x00);
static_assert(offsetof(MeshVertex, normal) == 0x18);
static_assert(offsetof(MeshVertex, u) == 0x30);
static_assert(offsetof(MeshVertex, v) == 0x38);

static_assert(sizeof(MeshTriangle) == 12);
static_assert(offsetof(MeshTriangle, v1) == 4 && offsetof(MeshTriangle, v2) == 8);

static_assert(sizeof(SceneMesh) == 80);
static_assert(offsetof(SceneMesh, vertexChunks) == 0x00);
static_assert(offsetof(SceneMesh, triangleChunks) == 0x20);
static_assert(offsetof(SceneMesh, value) == 0x40);
static_assert(offsetof(SceneMesh, vertexChunkCapacity) == 0x44);
static_assert(offsetof(SceneMesh, triangleChunkCapacity) == 0x48);

static_assert(sizeof(TextItem) == 128);
static_assert(offsetof(TextItem, position) == 0x00);
static_assert(offsetof(TextItem, axis1) == 0x18);
static_assert(offsetof(TextItem, axis2) == 0x30);
static_assert(offsetof(TextItem, text) == 0x48);
static_assert(offsetof(TextItem, height) == 0x50);
static_assert(offsetof(TextItem, value0) == 0x58);
static_assert(offsetof(TextItem, value1) == 0x60);
static_assert(offsetof(TextItem, color) == 0x68);
static_assert(offsetof(TextItem, value2) == 0x70);
static_assert(offsetof(TextItem, mode) == 0x78);
static_assert(offsetof(TextItem, flag) == 0x7C);

static_assert(sizeof(SceneDataItem) == 104);
static_assert(offsetof(SceneDataItem, id) == 0x00);
static_assert(offsetof(SceneDataItem, text1) == 0x10);
static_assert(offsetof(SceneDataItem, text2) == 0x18);
static_assert(offsetof(SceneDataItem, value) == 0x20);
static_assert(offsetof(SceneDataItem, buffers) == 0x28);
static_assert(offsetof(SceneDataItem, children) == 0x48);

static_assert(sizeof(OpaqueNodeRecord) == 200);

static_assert(sizeof(SceneModelNode) == 248);
static_assert(offsetof(SceneModelNode, name) == 0x00);
static_assert(offsetof(SceneModelNode, flag) == 0x08);
static_assert(offsetof(SceneModelNode, flags4) == 0x09);
static_assert(offsetof(SceneModelNode, records) == 0x10);
static_assert(offsetof(SceneModelNode, meshes) == 0x30);
static_assert(offsetof(SceneModelNode, texts) == 0x50);
static_assert(offsetof(SceneModelNode, data) == 0x70);
static_assert(offsetof(SceneModelNode, children) == 0xD8);

static_assert(sizeof(RgbaImage) == 40);
static_assert(offsetof(RgbaImage, pixels) == 0x00);
static_assert(offsetof(RgbaImage, width) == 0x20);
static_assert(offsetof(RgbaImage, height) == 0x24);

static_assert(sizeof(SceneTexture) == 64);
static_assert(offsetof(SceneTexture, id) == 0x00);
static_assert(offsetof(SceneTexture, name) == 0x10);
static_assert(offsetof(SceneTexture, image) == 0x18);

static_assert(sizeof(SceneMaterial) == 128);
static_assert(offsetof(SceneMaterial, id) == 0x00);
static_assert(offsetof(SceneMaterial, name) == 0x10);
static_assert(offsetof(SceneMaterial, kind) == 0x18);
static_assert(offsetof(SceneMaterial, textureId) == 0x1C);
static_assert(offsetof(SceneMaterial, factor1) == 0x2C);
static_assert(offsetof(SceneMaterial, factor2) == 0x30);
static_assert(offsetof(SceneMaterial, color1) == 0x34);
static_assert(offsetof(SceneMaterial, color2) == 0x44);
static_assert(offsetof(SceneMaterial, color3) == 0x54);
static_assert(offsetof(SceneMaterial, color4) == 0x64);
static_assert(offsetof(SceneMaterial, factor3) == 0x74);
static_assert(offsetof(SceneMaterial, flag) == 0x78);

static_assert(std::is_nothrow_move_constructible_v<SceneModelNode> &&
                  std::is_nothrow_move_constructible_v<SceneMesh>,
              "lists of records grow by moving");
