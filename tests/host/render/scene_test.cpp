// The 3D scene: the document's buildings, model nodes with textures and colours, hiding, blending,
// polylines, and scene-view pictures of it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "host/picking/view_projection.h"
#include "tests/host/render/render_fixture.h"

namespace korax::test {
namespace {

// Draws a small 3D scene without a window and checks the colours of single pixels. The fixture
// puts one box building and a camera into the shared state_, and helpers add squares with a
// picture or a plain colour. Tests then change state_ directly and render again. World points
// become pixels through the same camera the scene is drawn with, so no pixel has to be worked out
// by hand, except in the scene-view test, whose pixels follow from the picture's own layout.
constexpr uint32_t kRoof = Rgba(200, 50, 50);
constexpr uint32_t kPicture = Rgba(40, 90, 230);

class Scene : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        // A skip raised in the base SetUp ends only that call, so this one has to return by itself
        // before it builds a scene that nothing can draw.
        if (IsSkipped()) return;
        host::Document document;
        host::Building box;
        box.name = "Box";
        box.min = {-5, -5, 0};
        box.max = {5, 5, 10};
        // Hex c8, 32, 32 is 200, 50, 50, the same colour as kRoof. The two must change together,
        // or the roof checks fail.
        box.color = "#c83232";
        document.scene.buildings.push_back(box);
        state_.modelTree.AddDocument("test", document);
        // South of the box and above it, so that the roof at z = 10 is in sight.
        state_.camera.eye.set(0, -100, 50);
        state_.camera.target.set(0, 0, 0);
        state_.camera.up.set(0, 0, 1);
    }

    // The pixel where the host projects a world point.
    std::pair<int, int> Pixel(const AcGePoint3d& world) const {
        // Projected screen positions are fractions of the view, so 400 and 300 must match the size
        // of the rendered frame. A point at (0.5, 0.5) becomes pixel (200, 150).
        const auto projected = host::Project(state_.camera, 400, 300, world);
        EXPECT_TRUE(projected);
        return {static_cast<int>(projected->screen.x * 400), static_cast<int>(projected->screen.y * 300)};
    }

    // Each call renders a new frame, so a change made to state_ between two calls shows in the
    // second. To read several pixels of one frame, call Render once and use its At.
    host::Rgba At(const AcGePoint3d& world) {
        const auto [x, y] = Pixel(world);
        return Render().At(x, y);
    }

    // A textured material showing kPicture.
    GUID PictureMaterial() {
        SceneTexture texture;
        texture.image = SolidImage(8, 8, kPicture);
        SceneMaterial material;
        material.kind = 2;
        // The texture goes in first because the material refers to it by the id AddTexture
        // returns.
        material.textureId = state_.scene.AddTexture(texture);
        return state_.scene.AddMaterial(material);
    }

    // A square of side 10 standing in the plane y = 0, its bottom edge centred on the origin.
    host::SceneObject& AddQuad(uint32_t meshColor, const GUID& material, const AcGeVector3d& at) {
        SceneMesh mesh;
        HostVector<MeshVertex> vertices;
        // Each row is x, z, u, v. The first, {-5, 0, 0, 1}, becomes the point (-5, 0, 0) with u =
        // 0 and v = 1, so v runs from 1 at the bottom edge to 0 at the top.
        const double corners[4][4] = {{-5, 0, 0, 1}, {-5, 10, 0, 0}, {5, 10, 1, 0}, {5, 0, 1, 1}};
        for (const auto& c : corners) {
            MeshVertex vertex;
            vertex.position.set(c[0], 0.0, c[1]);
            vertex.u = c[2];
            vertex.v = c[3];
            vertices.push_back(vertex);
        }
        HostVector<MeshTriangle> triangles;
        // The two triangles share the diagonal from corner 0 to corner 2 and together cover the
        // square.
        triangles.push_back({0, 1, 2});
        triangles.push_back({2, 3, 0});
        triangles.push_back({0, 7, 99});  // beyond the mesh: skipped
        mesh.vertexChunks.push_back(vertices);
        mesh.triangleChunks.push_back(triangles);
        // Callers pass either a colour with GUID_NULL as the material, or 0 with a textured
        // material.
        mesh.value = meshColor;
        host::SceneObject object;
        object.id = NewGuid();
        object.kind = host::SceneObjectKind::ModelNode;
        object.material = material;
        object.node.meshes.push_back(mesh);
        object.transform.setToTranslation(at);
        EXPECT_TRUE(state_.scene.Add(object));
        // The scene's own object is returned, not the local one, so that a caller's later edit,
        // such as hiding it, reaches the next render.
        return *state_.scene.Find(object.id);
    }
};

TEST_F(Scene, BuildingsStandWhereTheyAreProjectedAndHideByName) {
    EXPECT_TRUE(ColorNear(At({0, 0, 10}), kRoof, 2));
    ASSERT_TRUE(state_.modelTree.SetModelHidden(u"Box", true));
    // The wide tolerance makes this strict: some channel must be more than 40 away from the roof
    // colour, so a slightly shaded roof would still fail.
    EXPECT_FALSE(ColorNear(At({0, 0, 10}), kRoof, 40));
}

TEST_F(Scene, TexturedNodesShowTheirPictureWhereTheirTransformPutsThem) {
    // Moved to x = 30 the square covers x 25 to 35, clear of the box, which ends at x = 5. The
    // point (30, 0, 5) is its middle.
    host::SceneObject& node = AddQuad(0, PictureMaterial(), {30, 0, 0});
    EXPECT_TRUE(ColorNear(At({30, 0, 5}), kPicture, 2));

    node.hidden = true;
    EXPECT_FALSE(ColorNear(At({30, 0, 5}), kPicture, 40));
}

// A view draws frame after frame from geometry it keeps while the scene stays; what it shows must
// be what a view drawing its first frame shows, whatever changed in between.
TEST_F(Scene, AViewKeptFromFrameToFrameDrawsWhatAFreshViewDraws) {
    const GUID picture = PictureMaterial();
    const GUID near = AddQuad(0, picture, {20, -30, 0}).id;
    const GUID far = AddQuad(Rgba(0, 200, 0, 160), GUID_NULL, {22, -10, 0}).id;
    // The frame itself is not needed. Drawing it gives view_ something to keep before the first
    // change.
    Render();
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"the camera orbits", [&] { state_.camera.eye.set(30, -100, 50); }},
        {"it orbits on", [&] { state_.camera.eye.set(60, -90, 45); }},
        {"a node moves",
         [&] {
             state_.scene.Find(near)->transform.setToTranslation({-20, -30, 0});
         }},
        {"a node fades", [&] { state_.scene.Find(far)->opacity = 0.3; }},
        {"a node hides", [&] { state_.scene.Find(near)->hidden = true; }},
        {"a building hides by name", [&] { state_.modelTree.SetModelHidden(u"Box", true); }},
        {"the camera comes back", [&] { state_.camera.eye.set(0, -100, 50); }},
    };
    // The changes add up: each step starts from the state the one before left, so the last frame
    // has the first camera again but a moved and hidden node, a faded one and no box.
    for (const auto& [what, change] : changes) {
        change();
        const host::Frame kept = Render();
        const host::Frame fresh = host::HeadlessView().Render(state_);
        size_t differing = 0;
        // Pixels are four bytes each. One counts once, however many of its channels differ by more
        // than 8.
        for (size_t i = 0; i < kept.pixels.size(); i += 4)
            for (size_t c = 0; c < 4; ++c)
                if (std::abs(int(kept.pixels[i + c]) - int(fresh.pixels[i + c])) > 8) {
                    ++differing;
                    break;
                }
        // Fewer than one pixel in a thousand may differ: in a 400 by 300 frame, 120000 / 1000 =
        // 120, so 119 still pass.
        EXPECT_LT(differing, kept.pixels.size() / 4 / 1000) << what;
    }
}

TEST_F(Scene, HalfTransparentMeshesBlendOverWhatIsBehind) {
    // A half-transparent green square in front of the building's south face.
    AddQuad(Rgba(0, 255, 0, 128), GUID_NULL, {0, -20, 0});
    // Taken before the lambda below hides the square, since both readings use the same pixel.
    const host::Rgba seen = At({0, -20, 5});
    const host::Rgba southFace = [&] {
        // The square is the only object added to the scene, so the first in order is the one to
        // hide. The building comes from the model tree and stays.
        state_.scene.Find(state_.scene.ObjectsInOrder()[0]->id)->hidden = true;
        return At({0, -20, 5});
    }();
    // Alpha 128 leaves 127 parts of 255 to what is behind. Over a green of 50 this gives (32640 +
    // 6350) / 255 = 152.
    EXPECT_NEAR(seen.green, (255 * 128 + southFace.green * 127) / 255, 3);
    EXPECT_NEAR(seen.red, southFace.red * 127 / 255, 3);
}

TEST_F(Scene, PolylinesTakeTheirLineStyle) {
    SceneMaterial style;
    style.color2[0] = 1.0f, style.color2[1] = 1.0f, style.color2[2] = 0.0f, style.color2[3] = 1.0f;
    host::SceneObject line;
    line.id = NewGuid();
    line.kind = host::SceneObjectKind::Polyline;
    line.material = state_.scene.AddMaterial(style);
    for (double x : {-30.0, 30.0}) {
        MeshVertex vertex;
        vertex.position.set(x, -20, 0);
        line.vertices.push_back(vertex);
    }
    ASSERT_TRUE(state_.scene.Add(line));
    const host::Frame frame = Render();
    // x = 10 lies between the ends at -30 and 30, so the line itself is tested and not one of its
    // vertices. The rows above and below count too, as a thin line may land one row off.
    const auto [x, y] = Pixel({10, -20, 0});
    bool yellow = false;
    for (int dy = -1; dy <= 1; ++dy) yellow = yellow || ColorNear(frame.At(x, y + dy), Rgba(255, 255, 0), 8);
    EXPECT_TRUE(yellow);
}

TEST_F(Scene, SceneViewPicturesShowTheSceneFromAboveWithTheirOpacity) {
    // Under it, an opaque blue picture; the map shows 100 world units across, north up.
    PictureItem under;
    under.image = SolidImage(4, 4, Rgba(0, 0, 255));
    under.position.set(0.5, 0.5, 0);
    under.width = under.height = 0.5;
    AddPicture(u"Under", 10, under);
    state_.screen.CreateLayer(u"Map", true, 20);
    host::ScreenObject map;
    map.id = NewGuid();
    map.kind = host::ScreenObjectKind::SceneView;
    map.picture.position.set(0.5, 0.5, 0);
    map.picture.width = map.picture.height = 0.5;
    map.camera.eye.set(0, 20, 100);
    map.camera.target.set(0, 20, 0);
    // The camera looks straight down the z axis, so up has to be another direction: y, which puts
    // north at the top.
    map.camera.up.set(0, 1, 0);
    map.camera.angle = 0;
    map.camera.flag = 1;
    map.opacity = 1.0;
    ASSERT_TRUE(state_.screen.Add(map));
    // The picture spans 100 to 300 across (100 units) and 75 to 225 down (75 units). The roof
    // (y −5 to 5) lies 20 units south of the map's centre: 40 pixels below it.
    const host::Frame opaque = Render();
    EXPECT_TRUE(ColorNear(opaque.At(200, 190), kRoof, 2));
    // The map's centre shows the world point (0, 20), north of the roof's edge at y = 5. At 2
    // pixels per unit, the next point is 20 units east of the roof's middle, past its edge at x =
    // 5.
    EXPECT_FALSE(ColorNear(opaque.At(200, 150), kRoof, 40));
    EXPECT_FALSE(ColorNear(opaque.At(240, 190), kRoof, 40));

    state_.screen.Find(map.id)->opacity = 0.5;
    // Half the roof over the blue picture: (200 + 0) / 2 = 100, (50 + 0) / 2 = 25 and (50 + 255) /
    // 2 = 152.5.
    EXPECT_TRUE(ColorNear(Render().At(200, 190), Rgba(100, 25, 153), 3));
}

}  // namespace
}  // namespace korax::test
