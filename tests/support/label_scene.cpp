/*
 * Turns label structures into stored nodes and prepares the scene in which tests watch what the
 * plug-in does with them. The constructor sets up pictures, view size, text renderer and camera
 * before anything is attached. Start() then attaches the plug-in and starts the scene, after which
 * Report() can hand it nodes. Results are read back from the objects the host holds or by counting
 * ids in its journal.
 */
#include "tests/support/label_scene.h"

#include <algorithm>

#include "plugin/state/singletons.h"
#include "tests/support/files.h"

namespace korax::test {

namespace {

HostVector<uint8_t> ToHost(const std::vector<unsigned char>& bytes) {
    HostVector<uint8_t> out;
    out.assign(bytes.begin(), bytes.end());
    return out;
}

// Each call takes a new id, so two nodes made from the same name and label stay distinct. The
// label's own data is always buffer 0.
SceneModelNode LabelNode(const std::u16string& name, const char16_t* type,
                         const std::vector<unsigned char>& bytes) {
    SceneModelNode node;
    node.name = CString(name);
    node.data.id = NewGuid();
    node.data.text2 = type;
    node.data.buffers.push_back(ToHost(bytes));
    return node;
}

size_t Occurrences(const std::vector<GUID>& ids, const GUID& id) {
    return static_cast<size_t>(std::count(ids.begin(), ids.end(), id));
}

}  // namespace

SceneModelNode FixedLabelNode(const std::u16string& name,
                              const KORAXAppLabel::CLabelProc::FixedLabel& label) {
    std::vector<unsigned char> bytes;
    label.GetDataIntoBuffer(bytes);
    return LabelNode(name, u"固定名标注", bytes);
}

SceneModelNode SignboardNode(const std::u16string& name, const KORAXAppLabel::CLabelProc::PicLabel& label,
                             const std::vector<uint8_t>* pictureCopy) {
    std::vector<unsigned char> bytes;
    label.GetDataIntoBuffer(bytes);
    SceneModelNode node = LabelNode(name, u"标识牌标注", bytes);
    // Only null leaves the node with one buffer; an empty vector still adds an empty second one.
    if (pictureCopy) node.data.buffers.push_back(ToHost(*pictureCopy));
    return node;
}

std::filesystem::path SamplePicture() {
    return SourceFile("examples/packs/Camera.png");
}

void RenderTextAsBlocks(host::HostState& state, uint32_t glyphWidth, uint32_t height) {
    // The sizes are captured by value because the host keeps this function after
    // RenderTextAsBlocks() has returned.
    state.renderText = [glyphWidth, height](const CString& text, const LOGFONTA&, uint32_t textColor,
                                            uint32_t backgroundColor, RgbaImage& image) {
        if (text.IsEmpty()) return false;
        image = RgbaImage();
        // With glyphWidth 10 and height 20, a text of length 2 gives a 20 x 20 picture.
        image.width = glyphWidth * static_cast<uint32_t>(text.GetLength());
        image.height = height;
        image.pixels = HostVector<uint32_t>(size_t{image.width} * image.height, backgroundColor);
        // Only even columns are coloured, so the middle row holds both colours: in that 20 x 20
        // picture, row 10 has text colour at x = 0, 2, … 18.
        for (uint32_t x = 0; x < image.width; x += 2)
            image.pixels[size_t{image.height / 2} * image.width + x] = textColor;
        return true;
    };
}

LabelSceneTest::LabelSceneTest() {
    library.CopySamplePacks({"Camera.png", "NorthLabel.png"});
    host.Environment().SetViewSize(800, 600);
    RenderTextAsBlocks(host.State(), 10, 20);
    // camera refers to the host's own state, so these assignments move the host's view.
    camera = ViewCamera();
    camera.eye = AcGePoint3d(0.0, -100.0, 0.0);
    camera.target = AcGePoint3d(0.0, 0.0, 0.0);
    camera.up = AcGeVector3d(0.0, 0.0, 1.0);
}

// A failed assertion leaves only this function, not the test that called it.
void LabelSceneTest::Start() {
    ASSERT_TRUE(host.Attach());
    ASSERT_TRUE(host.Host().StartScene().Answer());
}

void LabelSceneTest::Report(const SceneModelNode& node) {
    ASSERT_TRUE(host.Report(node));
}

KORAXAppLabel::LabelRegistry& LabelSceneTest::Registry() {
    return KORAXAppLabel::GetLabelRegistry();
}

KORAXAppLabel::CListener& LabelSceneTest::Listener() {
    return KORAXAppLabel::GetListener();
}

// Subfolders in the name are created first, since copy_file does not make them.
void LabelSceneTest::PutPicture(const std::string& relativeName) const {
    const std::filesystem::path target = PictureFolder() / relativeName;
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::copy_file(SamplePicture(), target, std::filesystem::copy_options::overwrite_existing);
}

std::vector<const host::ScreenObject*> LabelSceneTest::PicturesIn(const std::u16string& layer) const {
    return host.ObjectsIn(CString(layer));
}

std::vector<const host::SceneObject*> LabelSceneTest::Nodes() const {
    return host.SceneObjects(host::SceneObjectKind::ModelNode);
}

const host::SceneObject& LabelSceneTest::Node(const GUID& id) const {
    return host.HeldSceneObject(id);
}

// Counts over the whole journal, so a test interested in one step compares the counts before and
// after it.
size_t LabelSceneTest::Moves(const GUID& id) const {
    return Occurrences(host.Journal().Ids("p4.MovePicture"), id);
}

size_t LabelSceneTest::Transforms(const GUID& id) const {
    return Occurrences(host.Journal().Ids("p5.SetNodeTransform"), id);
}

host::ProjectedPoint LabelSceneTest::Project(const AcGePoint3d& world) const {
    const auto projected = host::Project(camera, host.State().environment.ViewWidth(),
                                         host.State().environment.ViewHeight(), world);
    // EXPECT rather than ASSERT, which cannot be used in a function returning a value.
    EXPECT_TRUE(projected.has_value());
    return projected.value_or(host::ProjectedPoint{});
}

}  // namespace korax::test
