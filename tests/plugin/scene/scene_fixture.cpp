/*
 * Sets up the simulated host, the style file and the label registry for the scene tests, and
 * supplies sample records and pictures. The constructor installs rendering and projection
 * callbacks that answer from the fixture's own members, attaches the plugin, empties the registry
 * and then marks the journal, so that Calls reports what a test itself caused. The remaining
 * helpers change one condition at a time or read results back from the journal and the host's
 * state.
 */
#include "tests/plugin/scene/scene_fixture.h"

#include "host/model/describe.h"
#include "platform/paths.h"
#include "platform/picture/image.h"
#include "platform/profile.h"
#include "plugin/settings/settings_store.h"
#include "plugin/state/host_metrics.h"
#include "plugin/state/host_table.h"
#include "plugin/state/singletons.h"

namespace scene_test {

SceneModelTest::SceneModelTest() {
    korax::host::HostEnvironment& environment = host.Environment();
    // Tests depend on this size: picture widths and heights on the screen are expected as
    // fractions of 800 and 600.
    environment.SetViewSize(800, 600);
    environment.SetMainWindowSize(1000, 800);
    // The callbacks capture the fixture and read its members at each call, so a test may change
    // the picture size or the projected point at any time before the call under test.
    host.State().renderText = [this](const CString&, const LOGFONTA&, uint32_t, uint32_t, RgbaImage& image) {
        image = RenderedPicture();
        return true;
    };
    // The point passed in is ignored and the answer is the same for any input; a test that cares
    // about the input reads it from the journal.
    host.State().projection = [this](const AcGePoint3d&) {
        return std::optional<korax::host::ProjectedPoint>(korax::host::ProjectedPoint{screenPoint, depth});
    };
    // EXPECT is used because the ASSERT macros contain a return statement that a constructor
    // cannot hold.
    EXPECT_TRUE(host.Attach());
    // The layer the reload makes current before it places labels.
    host.State().screen.CreateLayer(u"FixedLabel", true, 10);

    KORAXAppLabel::LabelRegistry& registry = Registry();
    // The registry comes from a global accessor, not from the fixture, so entries of an earlier
    // test in the same process could otherwise be counted in this one.
    registry.ClearRegistry();
    registry.ClearLabelModels();
    registry.ClearTextRecords();
    // Taken last, so that calls made while attaching do not appear in Calls.
    mark = host.Mark();
}

void SceneModelTest::SetStyle(const char16_t* key, const char16_t* value) {
    const CString& file = KORAXAppLabel::GetLabelStyleFilePath();
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_FALSE(file.IsEmpty());
    WritePrivateProfileString(KORAXAppLabel::kLabelParameterSection, key, value, file);
    // Flushes the profile cache, so the next load sees the value.
    WritePrivateProfileString(nullptr, nullptr, nullptr, nullptr);
}

void SceneModelTest::SavePicture(const char* name, int width, int height, const PixelAt& pixel) {
    SavePictureAt(Pictures() / name, width, height, pixel);
}

void SceneModelTest::SavePictureAt(const std::filesystem::path& file, int width, int height,
                                   const PixelAt& pixel) {
    CImage picture;
    ASSERT_TRUE(picture.Create(width, height, 32, CImage::createAlphaChannel));
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const uint32_t rgba = pixel(column, row);
            auto* bytes = static_cast<uint8_t*>(picture.GetPixelAddress(column, row));
            // The callback gives red in the lowest byte, but CImage stores blue first, so red and
            // blue change places: 0xFF0000FF, opaque red, is written as 0, 0, 255, 255.
            bytes[0] = static_cast<uint8_t>(rgba >> 16);  // blue, green, red, alpha in memory
            bytes[1] = static_cast<uint8_t>(rgba >> 8);
            bytes[2] = static_cast<uint8_t>(rgba);
            bytes[3] = static_cast<uint8_t>(rgba >> 24);
        }
    }
    ASSERT_EQ(picture.Save(Windows(file).View()), S_OK) << file;
}

CString SceneModelTest::Windows(const std::filesystem::path& native) const {
    return FromNativePath(native.string());
}

void SceneModelTest::SetClientSize(int width, int height) {
    host.Environment().SetMainWindowSize(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    // Has to follow the change of the window size; run before it, the update would pick up the old
    // one.
    KORAXAppLabel::UpdateClientSize();
}

void SceneModelTest::DropInterface(int slot) {
    // Works on a copy, so the host's own table stays complete and a second call removes just its
    // own slot. Numbers other than 1, 4, 5 and 7 remove nothing.
    HostInterfaceTable table = host.Host().Table();
    if (slot == 1) table.modelTree = nullptr;
    if (slot == 4) table.screenObjects = nullptr;
    if (slot == 5) table.sceneObjects = nullptr;
    if (slot == 7) table.viewport = nullptr;
    KORAXAppLabel::StoreHostInterfaceTable(&table);
}

KORAXAppLabel::LabelRegistry& SceneModelTest::Registry() {
    return KORAXAppLabel::GetLabelRegistry();
}

RgbaImage SceneModelTest::RenderedPicture() const {
    RgbaImage image;
    image.width = renderedWidth;
    image.height = renderedHeight;
    // The cast makes the product size_t, so it is not computed in 32 bits. With a height of 0 the
    // image simply has no pixels.
    image.pixels.resize(static_cast<size_t>(renderedWidth) * renderedHeight);
    // Pixels are numbered from 1, so no two are alike and a shifted, flipped or cropped picture
    // compares unequal; 200 x 40 gives 1 to 8000.
    for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<uint32_t>(i + 1);
    return image;
}

std::vector<std::string> SceneModelTest::Calls() const {
    std::vector<std::string> names;
    for (const std::string& call : host.JournalSince(mark).Calls())
        names.push_back(call.substr(call.find('.') + 1));
    return names;
}

GUID SceneModelTest::HostTextureId() const {
    // Searches the whole journal and takes the latest entry; with no entry the result is the null
    // id.
    const auto added = host.Journal().Entries("p5.AddTexture");
    GUID id{};
    if (!added.empty()) GuidFromString(CString::FromUtf8(added.back()->outputs).View(), id);
    return id;
}

const SceneMaterial& SceneModelTest::KeptMaterial() const {
    const auto& materials = host.State().scene.Materials();
    EXPECT_EQ(materials.size(), 1u);
    // The size check above does not stop the test, so an empty map needs something to refer to.
    // Being static, this object outlives the returned reference.
    static const SceneMaterial none;
    return materials.empty() ? none : materials.begin()->second;
}

bool SceneModelTest::MaterialIdWrittenIntoRecord() const {
    const auto added = host.Journal().Entries("p5.AddMaterial");
    return !added.empty() && added.back()->outputs.ends_with(" into the record's own id");
}

std::vector<korax::host::ScreenObject> SceneModelTest::AddedPictures(size_t fromAdded) const {
    std::vector<korax::host::ScreenObject> pictures;
    const auto& added = host.AddedScreenObjects();
    // A start at or beyond the end gives an empty list.
    for (size_t i = fromAdded; i < added.size(); ++i) pictures.push_back(added[i]);
    return pictures;
}

KORAXAppLabel::CLabelProc::FixedLabel MakeFixedLabel() {
    KORAXAppLabel::CLabelProc::FixedLabel record;
    // Tests compute from these values: 32 pixels give 3 metres, and 300 is the distance up to
    // which the label shows.
    record.x = 10.0;
    record.y = 20.0;
    record.z = 30.0;
    record.text = u"标注";
    record.heightPixels = 32;
    record.limitDistance = true;
    record.maxDistance = 300.0;
    return record;
}

KORAXAppLabel::CLabelProc::PicLabel MakeSignboard() {
    KORAXAppLabel::CLabelProc::PicLabel record;
    // Name, picture and hint differ from one another, as do width and height, so a mix-up between
    // fields shows in a comparison.
    record.name = u"入口";
    record.picture = u"door.png";
    record.hintText = u"东门";
    record.x = 10.0;
    record.y = 20.0;
    record.z = 30.0;
    record.width = 3.0;
    record.height = 4.0;
    record.limitDistance = true;
    record.maxDistance = 300.0;
    return record;
}

}  // namespace scene_test
