#include "plugin/records/scene_model.h"

#include <limits>
#include <new>

#include "platform/geometry.h"
#include "plugin/base/plugin_context.h"

namespace {

const MeshVertex kDefaultVertex{};

// What the mutable GetVertex hands out for an index without a vertex.
struct ScratchVertex {
    MeshVertex vertex;
};

// Room for 640000 elements: ⌈640000 / 262144⌉ chunks.
constexpr size_t kChunkListReserve = 3;

template <typename T>
bool AppendChunked(HostVector<HostVector<T>>& chunks, uint32_t capacity, const T& element) {
    try {
        if (chunks.empty() || chunks.back().size() >= capacity) {
            HostVector<T> chunk;
            chunk.reserve(capacity);
            chunks.push_back(std::move(chunk));
        }
        // A chunk holds its full capacity from the start, so this append never reallocates a
        // chunk a caller may be reading from.
        chunks.back().push_back(element);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// The stored vertex at index, or null when the index names none.
const MeshVertex* FindVertex(const SceneMesh& mesh, uint32_t index) {
    const uint32_t capacity = mesh.vertexChunkCapacity;
    if (capacity == 0 || mesh.vertexChunks.empty() || index >= GetVertexCount(mesh)) return nullptr;
    const size_t chunk = index / capacity;
    const size_t position = index % capacity;
    if (chunk >= mesh.vertexChunks.size()) return nullptr;
    const HostVector<MeshVertex>& vertices = mesh.vertexChunks[chunk];
    // A chunk before the last that is not full (a mesh the host made) has fewer vertices than the
    // count assumes.
    if (position >= vertices.size()) return nullptr;
    return &vertices[position];
}

}  // namespace

bool AddVertex(SceneMesh& mesh, const MeshVertex& vertex) {
    return AppendChunked(mesh.vertexChunks, mesh.vertexChunkCapacity, vertex);
}

bool AddTriangle(SceneMesh& mesh, const MeshTriangle& triangle) {
    return AppendChunked(mesh.triangleChunks, mesh.triangleChunkCapacity, triangle);
}

uint32_t GetVertexCount(const SceneMesh& mesh) {
    if (mesh.vertexChunks.empty()) return 0;
    const uint64_t count =
        uint64_t{mesh.vertexChunks.size() - 1} * mesh.vertexChunkCapacity + mesh.vertexChunks.back().size();
    constexpr uint64_t kMax = std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(count < kMax ? count : kMax);
}

const MeshVertex& GetVertex(const SceneMesh& mesh, uint32_t index) {
    const MeshVertex* vertex = FindVertex(mesh, index);
    return vertex ? *vertex : kDefaultVertex;
}

MeshVertex& GetVertex(SceneMesh& mesh, uint32_t index) {
    if (const MeshVertex* vertex = FindVertex(mesh, index)) return const_cast<MeshVertex&>(*vertex);
    // Callers write through the result; an index without a vertex gets a fresh default each time
    // so that no write can change what later callers read.
    MeshVertex& scratch = KORAXAppLabel::CurrentPluginContext().Get<ScratchVertex>().vertex;
    scratch = kDefaultVertex;
    return scratch;
}

SceneMesh MakeLabelQuad(double width, double height) {
    SceneMesh mesh;
    mesh.value = 0;
    mesh.vertexChunkCapacity = SceneMesh::kVertexChunkCapacity;
    mesh.triangleChunkCapacity = SceneMesh::kTriangleChunkCapacity;
    mesh.vertexChunks.reserve(kChunkListReserve);
    mesh.triangleChunks.reserve(kChunkListReserve);

    const double hw = width * 0.5;
    const AcGePoint3d p0(-hw, 0.0, 0.0);     // bottom left
    const AcGePoint3d p1(-hw, height, 0.0);  // top left
    const AcGePoint3d p2(hw, height, 0.0);   // top right
    const AcGePoint3d p3(hw, 0.0, 0.0);      // bottom right
    // Left as it is when zero-length (a label of zero width or height).
    const AcGeVector3d normal = (p3 - p0).crossProduct(p1 - p0).normalize(AcGeContext::gTol);

    const MeshVertex corners[4] = {
        {p0, normal, 0.0, 1.0},
        {p1, normal, 0.0, 0.0},
        {p2, normal, 1.0, 0.0},
        {p3, normal, 1.0, 1.0},
    };
    for (const MeshVertex& corner : corners) AddVertex(mesh, corner);
    AddTriangle(mesh, {0, 1, 2});
    AddTriangle(mesh, {2, 3, 0});
    return mesh;
}
