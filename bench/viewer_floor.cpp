/*
 * Draws a fixed cloud of camera-facing textured quads with one instanced call, as a lower bound
 * for label drawing. The constructor does the costly work once: it builds the program, fills the
 * atlas, searches for a spread that puts about a third of the centres in view, and uploads them.
 * Draw then only sets state and uniforms and issues the call. Both need a current OpenGL ES
 * context, and both rely on StartCamera, whose eye is the origin of the stored centres.
 */
#include "viewer_floor.h"

#include <cmath>
#include <random>
#include <vector>

#include "host/render/camera_matrices.h"
#include "host/render/view_shaders.h"

namespace korax::bench {

namespace {

constexpr float kQuadWidth = 60.0f, kQuadHeight = 16.0f;
// A cell is 64 by 16 texels, which gives 2048 / 64 = 32 cells per row, 2048 / 16 = 128 rows and
// 4096 cells in all. The vertex shader writes the atlas side as a literal, so the two must change
// together.
constexpr int kAtlasSide = 2048;
constexpr int kCellsPerRow = kAtlasSide / 64, kRows = kAtlasSide / 16;

// The corners come from gl_VertexID, so no corner buffer is needed. Multiplying the offset by
// centre.w cancels the perspective division and keeps the size constant on screen: in a target
// 1200 pixels wide, 60 * 2 / 1200 = 0.1 of the clip range is 60 pixels at any distance. The y
// offset is negated so that the cell's first texel row lands at the top.
const char* const kVertex = R"(#version 300 es
uniform mat4 uViewProjection;
uniform vec2 uPixel;  // one pixel in clip units
layout(location = 0) in vec3 aCentre;
layout(location = 1) in vec2 aCell;  // the quad's corner in the atlas, in texture units
out vec2 vDisplay;  // the atlas coordinates, as the view's batch shader takes them
const vec2 kCorners[6] = vec2[6](vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(1, 1), vec2(0, 1), vec2(0, 0));
void main() {
    vec2 corner = kCorners[gl_VertexID];
    vec4 centre = uViewProjection * vec4(aCentre, 1.0);
    vec2 offset = (corner - vec2(0.5)) * vec2(60.0, 16.0) * uPixel * centre.w;
    gl_Position = centre + vec4(offset.x, -offset.y, 0.0, 0.0);
    vDisplay = aCell + corner * vec2(60.0, 16.0) / 2048.0;
}
)";

// The field order is the vertex layout: three floats for attribute 0, then two for attribute 1 at
// byte 12, with a stride of 20.
struct Instance {
    float x, y, z;
    float u, v;
};

// The share of centres the camera sees.
double InView(const std::vector<Instance>& quads, const host::GlMatrix& m) {
    size_t seen = 0;
    for (const Instance& q : quads) {
        // The matrix is column-major, so a row is read in steps of four. Comparing with cw avoids
        // the division, and cw > 0 drops centres behind the eye. Depth is not tested, and a quad
        // whose centre lies just outside counts as unseen.
        const double cx = m[0] * q.x + m[4] * q.y + m[8] * q.z + m[12];
        const double cy = m[1] * q.x + m[5] * q.y + m[9] * q.z + m[13];
        const double cw = m[3] * q.x + m[7] * q.y + m[11] * q.z + m[15];
        if (cw > 0 && std::abs(cx) <= cw && std::abs(cy) <= cw) ++seen;
    }
    return quads.empty() ? 0.0 : double(seen) / double(quads.size());
}

}  // namespace

ViewCamera QuadFloor::StartCamera() {
    ViewCamera camera;
    camera.eye.set(0, -600, 300);
    camera.target.set(0, 0, 0);
    return camera;
}

QuadFloor::QuadFloor(size_t count, uint32_t width, uint32_t height)
    : count_(count),
      width_(width),
      height_(height),
      program_(host::BuildGlProgram(kVertex, host::kScreenBatchFragmentShader, "floor")),
      array_(host::MakeGlVertexArray()),
      instances_(host::MakeGlBuffer()),
      atlas_(host::MakeGlTexture()) {
    matrix_ = glGetUniformLocation(program_.get(), "uViewProjection");
    pixel_ = glGetUniformLocation(program_.get(), "uPixel");
    texture_ = glGetUniformLocation(program_.get(), "uTexture");

    // Cells of text-like marks on a clear ground, premultiplied.
    std::vector<uint8_t> pixels(size_t(kAtlasSide) * kAtlasSide * 4, 0);
    // The seed is fixed so that runs of one build get the same atlas and, since this generator
    // also places the centres, the same cloud.
    std::mt19937 random(7);
    for (size_t i = 0; i < pixels.size(); i += 4)
        if (random() % 3 == 0) pixels[i] = pixels[i + 1] = pixels[i + 2] = pixels[i + 3] = 255;
    glBindTexture(GL_TEXTURE_2D, atlas_.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kAtlasSide, kAtlasSide, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    // Only level 0 is uploaded, so the minifying filter must be one without mipmaps; the default
    // would leave the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    // Centres on the ground around the target, spread so that about a third are seen.
    const ViewCamera camera = StartCamera();
    const host::GlMatrix m = *host::EyeRelativeViewProjection(camera, width, height);
    std::vector<Instance> quads(count);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (size_t i = 0; i < count; ++i) {
        // Cells are handed out row by row and repeat after 4096 quads. Quad 33 gets column 1 of
        // row 1, so u = 64 / 2048 and v = 16 / 2048.
        const int cell = int(i % (size_t(kCellsPerRow) * kRows));
        quads[i] = Instance{unit(random), unit(random), 0.0f, float(cell % kCellsPerRow * 64) / kAtlasSide,
                            float(cell / kCellsPerRow * 16) / kAtlasSide};
    }
    auto placed = [&](double spread) {
        std::vector<Instance> out = quads;
        for (Instance& q : out) {
            // The eye is subtracted in double before narrowing to float, and z becomes -300 for a
            // ground at height 0.
            q.x = float(q.x * spread - camera.eye.x), q.y = float(q.y * spread - camera.eye.y);
            q.z = float(-camera.eye.z);
        }
        return out;
    };
    double low = 10, high = 100000;
    for (int step = 0; step < 30; ++step) {
        // The geometric mean halves the range on a logarithmic scale; the first try is sqrt(10 *
        // 100000) = 1000. A share above a third means the cloud may spread further, so low moves
        // up, otherwise high comes down. This relies on the share falling as the spread grows.
        const double spread = std::sqrt(low * high);
        (InView(placed(spread), m) > 1.0 / 3.0 ? low : high) = spread;
    }
    quads = placed(low);
    inView_ = InView(quads, m);

    glBindVertexArray(array_.get());
    glBindBuffer(GL_ARRAY_BUFFER, instances_.get());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quads.size() * sizeof(Instance)), quads.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // The pointer call records the buffer bound at that moment, so the instance buffer is bound
    // first. A divisor of 1 advances the attribute per quad, so its six vertices share one centre
    // and cell.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Instance), nullptr);
    glVertexAttribDivisor(0, 1);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glVertexAttribDivisor(1, 1);
    glBindVertexArray(0);
}

void QuadFloor::Draw(const ViewCamera& camera) {
    // The centres stay relative to the first eye; the matrix takes them from there.
    const host::GlMatrix m = *host::RelativeViewProjection(camera, StartCamera().eye, width_, height_);
    glViewport(0, 0, GLsizei(width_), GLsizei(height_));
    glClearColor(0.5f, 0.6f, 0.7f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Without a depth test no quad hides another, and they blend in buffer order.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    // The atlas colours are already multiplied by alpha, so the source factor is one.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_.get());
    glUniformMatrix4fv(matrix_, 1, GL_FALSE, m.data());
    // Clip space is 2 units across, so one pixel is 2 / width by 2 / height.
    glUniform2f(pixel_, 2.0f / float(width_), 2.0f / float(height_));
    glUniform1i(texture_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas_.get());
    glBindVertexArray(array_.get());
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, GLsizei(count_));
    glBindVertexArray(0);
    // Waits for the GPU to complete the frame; otherwise a timer around this call could stop while
    // the drawing is still queued.
    glFinish();
}

}  // namespace korax::bench
