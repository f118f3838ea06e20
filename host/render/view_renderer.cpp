/*
 * Draws a frame in layers: a sky gradient, the 3D scene from the state's camera, then the screen
 * objects blended over it in order. Draw sets the blending and the scene fingerprint that the
 * later steps rely on, so it has to come first, and it ends the texture caches only after the last
 * draw. DrawScene serves both the main view and the scene views shown inside screen objects, and
 * both share one built geometry. Neighbouring batches with the same texture are merged into one
 * draw call, without changing the drawing order.
 */
#include "host/render/view_renderer.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

#include "host/picking/view_projection.h"
#include "host/render/camera_matrices.h"
#include "host/render/scene_geometry.h"
#include "host/render/screen_placement.h"
#include "host/render/view_shaders.h"

namespace korax::host {

namespace {

// Premultiplied sky colours, top of the view and horizon.
constexpr uint32_t kSkyTop = 0xFFD9B98C;
// The lowest byte is red, as DrawSky unpacks it: 0xFFF2E6DA is red 0xDA, green 0xE6, blue 0xF2,
// alpha 0xFF.
constexpr uint32_t kSkyHorizon = 0xFFF2E6DA;
// Behind the scene in scene-view pictures (a map has no sky).
constexpr float kMapBackground[4] = {0.80f, 0.82f, 0.78f, 1.0f};
// GL promises only a width of 1; a device may clamp wider lines to its own limit.
constexpr float kSceneLineWidth = 2.0f;
constexpr uint32_t kSmallestSceneView = 16;
constexpr uint32_t kLargestSceneView = 2048;

struct ScreenVertex {
    float x, y;  // clip space
    float u, v;  // display coordinates, v from the top
};

// The comparison is exact on purpose of the fast path: a matrix that is off by a rounding error
// counts as different and is drawn by DrawRectangle, which applies it.
bool IsIdentity(const AcGeMatrix3d& matrix) {
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            if (matrix.entry[row][column] != (row == column ? 1.0 : 0.0)) return false;
    return true;
}

// Scene textures are never changed once added (a taken id is given to no other texture), so their
// pixels are known by their id.
constexpr uint64_t kSceneTextureStamp = 1;

bool Finite(const AcGeMatrix3d& matrix) {
    for (const auto& row : matrix.entry)
        for (double value : row)
            if (!std::isfinite(value)) return false;
    return true;
}

// The vertex array and the buffer must be bound before this call, because each pointer records the
// buffer bound at that moment. The colour bytes are normalised, so 255 reaches the shader as 1.0.
// Attribute numbers 0, 1 and 2 have to agree with the scene shader's inputs.
void SceneVertexLayout() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SceneVertex),
                          reinterpret_cast<const void*>(offsetof(SceneVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SceneVertex),
                          reinterpret_cast<const void*>(offsetof(SceneVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(SceneVertex),
                          reinterpret_cast<const void*>(offsetof(SceneVertex, color)));
}

// FlushScreenBatch draws its BatchVertex data through this same layout, so both vertex types must
// stay four floats in the order x, y, u, v.
void ScreenVertexLayout() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ScreenVertex), reinterpret_cast<const void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ScreenVertex),
                          reinterpret_cast<const void*>(2 * sizeof(float)));
}

}  // namespace

ViewRenderer::ViewRenderer()
    : sceneProgram_(BuildGlProgram(kSceneVertexShader, kSceneFragmentShader, "scene")),
      screenProgram_(BuildGlProgram(kScreenVertexShader, kScreenFragmentShader, "screen")),
      batchProgram_(BuildGlProgram(kScreenVertexShader, kScreenBatchFragmentShader, "screen batch")),
      sceneArray_(MakeGlVertexArray()),
      sceneBuffer_(MakeGlBuffer()),
      screenArray_(MakeGlVertexArray()),
      screenBuffer_(MakeGlBuffer()) {
    // Locations belong to a linked program and do not change while it lives, so they are looked up
    // once.
    sceneMatrix_ = glGetUniformLocation(sceneProgram_.get(), "uViewProjection");
    sceneTexture_ = glGetUniformLocation(sceneProgram_.get(), "uTexture");
    screenTexture_ = glGetUniformLocation(screenProgram_.get(), "uTexture");
    screenMatrix_ = glGetUniformLocation(screenProgram_.get(), "uTextureMatrix");
    screenOpacity_ = glGetUniformLocation(screenProgram_.get(), "uOpacity");
    screenBottomUp_ = glGetUniformLocation(screenProgram_.get(), "uBottomUp");
    batchTexture_ = glGetUniformLocation(batchProgram_.get(), "uTexture");

    // Each vertex array remembers its buffer and layout. Later draws refill the buffer with
    // glBufferData, which keeps the buffer's name, so the pointers set here stay good.
    glBindVertexArray(sceneArray_.get());
    glBindBuffer(GL_ARRAY_BUFFER, sceneBuffer_.get());
    SceneVertexLayout();
    glBindVertexArray(screenArray_.get());
    glBindBuffer(GL_ARRAY_BUFFER, screenBuffer_.get());
    ScreenVertexLayout();
    glBindVertexArray(0);
}

ViewRenderer::~ViewRenderer() = default;

void ViewRenderer::Draw(const HostState& state, GLuint framebuffer, uint32_t width, uint32_t height) {
    // Nothing is touched for an empty view, not even the caches: their EndFrame is skipped, so
    // textures from the last drawn frame are kept.
    if (width == 0 || height == 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Colours are premultiplied, so the source is added as it is: half-transparent red (0.5, 0, 0,
    // 0.5) over white gives (1, 0.5, 0.5). The usual source-alpha factor would apply the alpha
    // twice.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepthf(1.0f);
    // glClear obeys the depth mask, so without this the old depths could survive the clear.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    drawCalls_ = 0;
    // Taken once per frame: the state is const here, so the main view and all scene views can
    // compare against the same value.
    fingerprint_ = SceneFingerprint(state);
    DrawSky();
    DrawScene(state, state.camera, width, height);
    DrawScreenLayers(state, framebuffer, width, height);
    // The layers above may still draw with cached textures and atlas pages, so neither cache may
    // end its frame earlier.
    textures_.EndFrame();
    atlas_.EndFrame();
    glBindVertexArray(0);
}

// Uses the scene program with an identity matrix, so the corners are given directly in clip space
// and the colours blend from the horizon at y = -1 to the top at y = 1.
void ViewRenderer::DrawSky() {
    SceneGeometry sky;
    auto corner = [&](float x, float y, uint32_t color) {
        SceneVertex vertex;
        vertex.x = x, vertex.y = y, vertex.z = 0.0f;
        for (int i = 0; i < 4; ++i) vertex.color[i] = static_cast<uint8_t>(color >> (8 * i));
        sky.vertices.push_back(vertex);
    };
    corner(-1, -1, kSkyHorizon), corner(1, -1, kSkyHorizon), corner(1, 1, kSkyTop);
    corner(1, 1, kSkyTop), corner(-1, 1, kSkyTop), corner(-1, -1, kSkyHorizon);
    GlMatrix identity{};
    // Elements 0, 5, 10 and 15 are the diagonal.
    for (int i = 0; i < 4; ++i) identity[i * 5] = 1.0f;

    // With the depth test off GL writes no depth either, so the cleared depth is still intact when
    // the scene is drawn.
    glDisable(GL_DEPTH_TEST);
    glUseProgram(sceneProgram_.get());
    glUniformMatrix4fv(sceneMatrix_, 1, GL_FALSE, identity.data());
    glUniform1i(sceneTexture_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures_.White());
    glBindVertexArray(sceneArray_.get());
    glBindBuffer(GL_ARRAY_BUFFER, sceneBuffer_.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sky.vertices.size() * sizeof(SceneVertex)),
                 sky.vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(sky.vertices.size()));
    ++drawCalls_;
}

void ViewRenderer::DrawScene(const HostState& state, const ViewCamera& camera, uint32_t width,
                             uint32_t height) {
    // Beyond this distance from the eye they were built for, 32-bit positions would lose the
    // centimetres that eye-relative drawing keeps.
    constexpr double kRebuildDistance = 20000.0;
    // A camera without usable axes draws nothing, and what was drawn before, such as the sky or a
    // scene view's background, stays visible.
    if (!AxesOf(camera) || !width || !height) return;
    BuiltScene& built = built_;
    // Geometry is reused for any camera near enough to its origin. The distance test is negated so
    // that a NaN distance also rebuilds. With batching off, each call builds afresh.
    if (!batching_ || !built.valid || built.fingerprint != fingerprint_ ||
        !(built.origin.distanceTo(camera.eye) < kRebuildDistance)) {
        BuildSceneGeometry(state, camera.eye, built.geometry);
        // The two points part ways later: origin is what the vertices are relative to and changes
        // only on a rebuild, while sortedFor follows the eye of the last sort.
        built.origin = built.sortedFor = camera.eye;
        built.fingerprint = fingerprint_;
        built.valid = true;
        ++builds_;
    } else if (!(built.sortedFor == camera.eye)) {
        SortBlended(built.geometry, built.origin, camera.eye);
        built.sortedFor = camera.eye;
    }
    // The matrix is made for the origin the vertices were built for, not for the camera's eye. If
    // the origin is (0, 0, 0) and the eye has moved to (100, 0, 0), the vertices stay as they are
    // and the matrix takes up the 100.
    const auto matrix = RelativeViewProjection(camera, built.origin, width, height);
    if (!matrix) return;
    const SceneGeometry& geometry = built.geometry;
    if (geometry.vertices.empty()) return;
    // May upload textures and so change the bound texture; that does no harm because DrawRuns
    // binds one for each run.
    GatherRuns(geometry);
    if (ordered_.empty()) return;

    glUseProgram(sceneProgram_.get());
    glUniformMatrix4fv(sceneMatrix_, 1, GL_FALSE, matrix->data());
    glUniform1i(sceneTexture_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(sceneArray_.get());
    glBindBuffer(GL_ARRAY_BUFFER, sceneBuffer_.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ordered_.size() * sizeof(SceneVertex)),
                 ordered_.data(), GL_STREAM_DRAW);
    glEnable(GL_DEPTH_TEST);
    // Surfaces at equal depth pass, so of two coplanar ones the later drawn is seen.
    glDepthFunc(GL_LEQUAL);
    DrawRuns();
    // Screen layers are drawn in plain order and need no depth test, and the next clear needs the
    // mask on.
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
}

// Copies the batches' vertices into one list in drawing order and notes which stretches share a
// texture, primitive and pass. It works on copies because atlas coordinates are written into them,
// while the built geometry must keep its own for later frames, when a picture may lie elsewhere.
void ViewRenderer::GatherRuns(const SceneGeometry& geometry) {
    ordered_.clear();
    runs_.clear();
    auto add = [&](const SceneBatch& batch, int pass) {
        GLuint texture = textures_.White();
        std::optional<AtlasPlace> place;
        if (batch.textured) {
            if (!batch.picture) return;
            // Only coordinates inside the picture can come from an atlas page; others repeat its edge.
            bool inside = true;
            for (uint32_t i = batch.first; i < batch.first + batch.count && inside; ++i) {
                const SceneVertex& vertex = geometry.vertices[i];
                // A NaN coordinate fails these comparisons too and so keeps the batch off the
                // atlas.
                inside = vertex.u >= 0.0f && vertex.u <= 1.0f && vertex.v >= 0.0f && vertex.v <= 1.0f;
            }
            const RgbaImage& image = batch.picture->Image();
            const uint64_t stamp = batching_ ? kSceneTextureStamp : 0;
            if (inside && batching_)
                place = atlas_.Place(TextureSpace::SceneTexture, batch.texture, stamp, image);
            // The atlas declines pictures that are too large and new ones when it is full; those
            // get a texture of their own.
            texture = place ? place->texture
                            : textures_.Picture(TextureSpace::SceneTexture, batch.texture, image, stamp);
            // Leaving before any vertex is copied keeps the runs and the vertex list in step.
            if (!texture) return;
        }
        const auto first = static_cast<uint32_t>(ordered_.size());
        ordered_.insert(ordered_.end(), geometry.vertices.begin() + batch.first,
                        geometry.vertices.begin() + batch.first + batch.count);
        if (place) {
            for (size_t i = first; i < ordered_.size(); ++i) {
                SceneVertex& vertex = ordered_[i];
                // With a place from u0 = 0.25 to u1 = 0.375, a coordinate of 0.5 becomes 0.3125.
                vertex.u = place->u0 + vertex.u * (place->u1 - place->u0);
                vertex.v = place->v0 + vertex.v * (place->v1 - place->v0);
            }
        }
        // Only the last run can grow, since its vertices end where the new ones begin, and joining
        // runs further back would break the far to near order. Batches with textures P, P, T, P
        // give three runs: P, T, P.
        SceneRun* last = runs_.empty() ? nullptr : &runs_.back();
        if (last && last->texture == texture && last->primitive == batch.primitive && last->pass == pass)
            last->count += batch.count;
        else
            runs_.push_back(SceneRun{texture, batch.primitive, first, batch.count, pass});
    };
    // This order is the drawing order, and DrawRuns chooses its depth and line settings by the
    // pass numbers given here.
    for (const SceneBatch& batch : geometry.ground) add(batch, 0);
    for (const SceneBatch& batch : geometry.opaque) add(batch, 1);
    for (const SceneBatch& batch : geometry.blended) add(batch, 2);
    for (const SceneBatch& batch : geometry.lines) add(batch, 3);
}

// Expects the scene program, vertex buffer and depth test to be set up by DrawScene. Starting from
// pass -1 makes the first run set the depth mask. Blended runs write depth as well: sorted far to
// near, nearer ones still pass, but lines drawn later are hidden behind them.
void ViewRenderer::DrawRuns() {
    int pass = -1;
    for (const SceneRun& run : runs_) {
        if (run.pass != pass) {
            pass = run.pass;
            // The ground lies under everything, so it never hides what stands on it; lines are
            // depth-tested but write no depth.
            glDepthMask(pass == 1 || pass == 2 ? GL_TRUE : GL_FALSE);
            glLineWidth(pass == 3 ? kSceneLineWidth : 1.0f);
        }
        glBindTexture(GL_TEXTURE_2D, run.texture);
        glDrawArrays(run.primitive == ScenePrimitive::Lines ? GL_LINES : GL_TRIANGLES,
                     static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
        ++drawCalls_;
    }
    glLineWidth(1.0f);
}

// Draws the objects one over another in layer order. Opaque, untransformed pictures are collected
// while they share an atlas page; anything else first flushes the collected ones, so that what
// comes earlier in the order stays underneath.
void ViewRenderer::DrawScreenLayers(const HostState& state, GLuint framebuffer, uint32_t width,
                                    uint32_t height) {
    screenBatch_.clear();
    screenBatchTexture_ = 0;
    for (const ScreenLayer* layer : state.screen.LayersInOrder()) {
        if (!layer->visible) continue;
        for (const GUID& id : layer->objects) {
            const ScreenObject* object = state.screen.Find(id);
            if (!object || object->hidden || !Finite(object->textureMatrix)) continue;
            // An opacity that is not finite counts as fully opaque; others are held to 0..1, and
            // objects at 0 are skipped.
            const double opacity =
                std::isfinite(object->opacity) ? std::clamp(object->opacity, 0.0, 1.0) : 1.0;
            if (opacity <= 0.0) continue;
            // The batch path sets neither opacity nor a texture matrix, so only pictures that need
            // neither may take it.
            if (batching_ && opacity >= 1.0 && object->kind == ScreenObjectKind::Picture &&
                IsIdentity(object->textureMatrix)) {
                const PictureItem& item = object->picture;
                // A picture's size is a fraction of the view: a width of 0.1 in a view of 1920
                // pixels is 192 pixels.
                const auto rect = PlaceInView(item.position, item.mode, item.width * width,
                                              item.height * height, width, height);
                if (!rect) continue;
                if (const auto place = atlas_.Place(TextureSpace::ScreenPicture, object->id, object->stamp,
                                                    object->Image())) {
                    // One batch is one draw call with one texture, so a change of page sends off
                    // what was collected. Flushing an empty batch does nothing.
                    if (place->texture != screenBatchTexture_) FlushScreenBatch();
                    screenBatchTexture_ = place->texture;
                    // Pixels become clip coordinates, with y turned over: in a view 1000 wide,
                    // left = 250 gives -0.5, and top = 0 gives y = 1.
                    const float x0 = static_cast<float>(rect->left / width * 2.0 - 1.0);
                    const float x1 = static_cast<float>((rect->left + rect->width) / width * 2.0 - 1.0);
                    const float y0 = static_cast<float>(1.0 - rect->top / height * 2.0);
                    const float y1 = static_cast<float>(1.0 - (rect->top + rect->height) / height * 2.0);
                    const BatchVertex corners[6] = {
                        {x0, y0, place->u0, place->v0}, {x1, y0, place->u1, place->v0},
                        {x1, y1, place->u1, place->v1}, {x1, y1, place->u1, place->v1},
                        {x0, y1, place->u0, place->v1}, {x0, y0, place->u0, place->v0}};
                    screenBatch_.insert(screenBatch_.end(), std::begin(corners), std::end(corners));
                    continue;
                }
            }
            // This must also come before RenderSceneView binds its own framebuffer, or the
            // collected pictures would be drawn into that one.
            FlushScreenBatch();
            if (object->kind == ScreenObjectKind::Text) {
                // Whole pixels from 0 to 16: a width of 2.4 gives 2, and 40 gives 16.
                const int outline =
                    std::isfinite(object->outlineWidth)
                        ? static_cast<int>(std::lround(std::clamp(object->outlineWidth, 0.0, 16.0)))
                        : 0;
                // A text is placed by the size of its rendered texture, not by view fractions, so
                // it appears at its own pixel size.
                const TextTexture text = textures_.Text(object->text, object->backgroundColor,
                                                        state.renderText, outline, object->outlineColor);
                if (!text.texture) continue;
                const auto rect = PlaceInView(object->text.position, object->text.mode, text.width,
                                              text.height, width, height);
                if (!rect) continue;
                DrawRectangle(text.texture, rect->left, rect->top, rect->width, rect->height, width, height,
                              AcGeMatrix3d(), opacity, false);
                continue;
            }
            const PictureItem& item = object->picture;
            const auto rect = PlaceInView(item.position, item.mode, item.width * width, item.height * height,
                                          width, height);
            if (!rect) continue;
            if (object->kind == ScreenObjectKind::Picture) {
                const GLuint texture = textures_.Picture(TextureSpace::ScreenPicture, object->id,
                                                         object->Image(), batching_ ? object->stamp : 0);
                if (!texture) continue;
                DrawRectangle(texture, rect->left, rect->top, rect->width, rect->height, width, height,
                              object->textureMatrix, opacity, false);
            } else {
                const GLuint content = RenderSceneView(state, *object, rect->width, width, height);
                // Restored before the result is looked at, because a failed call may have changed
                // the binding as well.
                glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
                glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
                if (!content) continue;
                // All scene views share one offscreen target, so this content has to be drawn
                // before the next one overwrites it.
                DrawRectangle(content, rect->left, rect->top, rect->width, rect->height, width, height,
                              object->textureMatrix, opacity, true);
            }
        }
    }
    // Pictures collected since the last flush would otherwise never be drawn.
    FlushScreenBatch();
}

// Relies on the caller having set screenBatchTexture_ to the page that all collected corners refer
// to. Clearing the list keeps its memory for the next batch.
void ViewRenderer::FlushScreenBatch() {
    if (screenBatch_.empty()) return;
    glUseProgram(batchProgram_.get());
    glUniform1i(batchTexture_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, screenBatchTexture_);
    glBindVertexArray(screenArray_.get());
    glBindBuffer(GL_ARRAY_BUFFER, screenBuffer_.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(screenBatch_.size() * sizeof(BatchVertex)),
                 screenBatch_.data(), GL_STREAM_DRAW);
    glDisable(GL_DEPTH_TEST);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(screenBatch_.size()));
    ++drawCalls_;
    screenBatch_.clear();
}

// Renders the scene from the object's own camera into the offscreen target and returns its colour
// texture, which the renderer keeps owning; 0 means nothing to show. It leaves the framebuffer and
// viewport changed.
GLuint ViewRenderer::RenderSceneView(const HostState& state, const ScreenObject& object,
                                     double shownWidthPixels, uint32_t viewWidth, uint32_t viewHeight) {
    // The content keeps the view's proportions; it is sized so that the part the texture matrix
    // shows has about as many pixels as the screen rectangle.
    const double shown = std::hypot(object.textureMatrix.entry[0][0], object.textureMatrix.entry[1][0]);
    // A matrix that scales by 0.5 shows half of the content's width, so a rectangle 300 pixels
    // wide needs content 600 wide. The threshold avoids dividing by a scale near zero.
    const double wanted = shown > 1e-6 ? shownWidthPixels / shown : shownWidthPixels;
    const auto contentWidth = static_cast<uint32_t>(
        std::clamp(std::round(wanted), double{kSmallestSceneView}, double{kLargestSceneView}));
    // Content 600 wide for a view of 1920 × 1080 is 337.5 high, rounded to 338. At least one row
    // is kept for very flat views.
    const auto contentHeight = std::max<uint32_t>(
        1, static_cast<uint32_t>(std::round(contentWidth * static_cast<double>(viewHeight) / viewWidth)));
    if (contentHeight > kLargestSceneView) return 0;

    Offscreen& target = sceneView_;
    // The target is reused while the size stays the same; another size gets new GL objects.
    if (!target.framebuffer.get() || target.width != contentWidth || target.height != contentHeight) {
        target.framebuffer = MakeGlFramebuffer();
        target.color = MakeGlTexture();
        target.depth = MakeGlRenderbuffer();
        glBindTexture(GL_TEXTURE_2D, target.color.get());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(contentWidth),
                     static_cast<GLsizei>(contentHeight), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The texture has one level only, so the minifying filter must not ask for mipmaps, which
        // is GL's default.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindRenderbuffer(GL_RENDERBUFFER, target.depth.get());
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, static_cast<GLsizei>(contentWidth),
                              static_cast<GLsizei>(contentHeight));
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer.get());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.color.get(), 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.depth.get());
        target.width = contentWidth;
        target.height = contentHeight;
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            // Emptying the target makes the next call try again rather than reuse an incomplete
            // framebuffer.
            target = Offscreen{};
            return 0;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer.get());
    glViewport(0, 0, static_cast<GLsizei>(contentWidth), static_cast<GLsizei>(contentHeight));
    glClearColor(kMapBackground[0], kMapBackground[1], kMapBackground[2], kMapBackground[3]);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawScene(state, object.camera, contentWidth, contentHeight);
    return target.color.get();
}

// Draws one texture into a rectangle given in view pixels from the top left. Content rendered by
// GL has its first row at the bottom, while uploaded pictures start at the top; bottomUp tells the
// shader which one it has.
void ViewRenderer::DrawRectangle(GLuint texture, double left, double top, double width, double height,
                                 uint32_t viewWidth, uint32_t viewHeight, const AcGeMatrix3d& textureMatrix,
                                 double opacity, bool bottomUp) {
    auto clipX = [&](double x) { return static_cast<float>(x / viewWidth * 2.0 - 1.0); };
    auto clipY = [&](double y) { return static_cast<float>(1.0 - y / viewHeight * 2.0); };
    const float x0 = clipX(left), x1 = clipX(left + width);
    const float y0 = clipY(top), y1 = clipY(top + height);
    const ScreenVertex corners[6] = {{x0, y0, 0, 0}, {x1, y0, 1, 0}, {x1, y1, 1, 1},
                                     {x1, y1, 1, 1}, {x0, y1, 0, 1}, {x0, y0, 0, 0}};
    // Uniform values go to the program in use, so this must come before they are set.
    glUseProgram(screenProgram_.get());
    glUniform1i(screenTexture_, 0);
    glUniformMatrix4fv(screenMatrix_, 1, GL_FALSE, ToGlMatrix(textureMatrix).data());
    glUniform1f(screenOpacity_, static_cast<float>(opacity));
    glUniform1i(screenBottomUp_, bottomUp ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(screenArray_.get());
    glBindBuffer(GL_ARRAY_BUFFER, screenBuffer_.get());
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STREAM_DRAW);
    glDisable(GL_DEPTH_TEST);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++drawCalls_;
}

}  // namespace korax::host
