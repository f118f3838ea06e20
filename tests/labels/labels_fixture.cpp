/*
 * Builds the world the label tests run in and gives them short ways to act as the host. The
 * constructor lays out a picture library under the fake environment's folder and sets camera and
 * window; Start then connects the plug-in to the fake host, after which Report hands over stored
 * nodes and Send delivers messages to the shared listener. Start has to come first, since it
 * passes the host table and its scene start-up message forgets nodes reported before.
 */
#include "tests/labels/labels_fixture.h"

#include <fstream>
#include <iterator>

#include "platform/paths.h"
#include "plugin/state/singletons.h"
#include "resource-manager/library_folder.h"
#include "sdk/entry_point.h"

namespace labels_test {

namespace {

HostVector<uint8_t> ToHost(const std::vector<unsigned char>& bytes) {
    HostVector<uint8_t> out;
    out.assign(bytes.begin(), bytes.end());
    return out;
}

}  // namespace

SceneModelNode FixedLabelNode(const std::u16string& name, const KORAXAppLabel::CLabelProc::FixedLabel& label) {
    SceneModelNode node;
    node.name = CString(name);
    node.data.id = NewGuid();
    node.data.text2 = u"固定名标注";
    std::vector<unsigned char> bytes;
    label.GetDataIntoBuffer(bytes);
    node.data.buffers.push_back(ToHost(bytes));
    return node;
}

SceneModelNode SignboardNode(const std::u16string& name, const KORAXAppLabel::CLabelProc::PicLabel& label,
                             const std::vector<uint8_t>* pictureCopy) {
    SceneModelNode node;
    node.name = CString(name);
    node.data.id = NewGuid();
    node.data.text2 = u"标识牌标注";
    std::vector<unsigned char> bytes;
    label.GetDataIntoBuffer(bytes);
    node.data.buffers.push_back(ToHost(bytes));
    // A null pointer leaves one buffer, while a pointer to an empty vector adds a second, empty
    // one; the reload treats these two cases differently.
    if (pictureCopy) node.data.buffers.push_back(ToHost(*pictureCopy));
    return node;
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened gives an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::filesystem::path SamplePicture() {
    return std::filesystem::path(KORAX_SOURCE_DIR) / "examples" / "packs" / "Camera.png";
}

LabelsTest::LabelsTest() {
    library = std::filesystem::path(env.folder) / "library";
    std::filesystem::create_directories(library / "Label" / "Pictures");
    std::filesystem::create_directories(library / "packs");
    const std::filesystem::path packs = std::filesystem::path(KORAX_SOURCE_DIR) / "examples" / "packs";
    for (const char* name : {"Camera.png", "NorthLabel.png"}) {
        std::filesystem::copy_file(packs / name, library / "packs" / name);
    }
    KORAXResourceManager::SetLibraryFolder(FromNativePath(library.string()));
    env.mainWindow = fake::FakeWindow();
    // The window has the host's view size, so fractions of the view and client pixels agree.
    env.clientRect = RECT{0, 0, static_cast<int32_t>(host.viewWidth), static_cast<int32_t>(host.viewHeight)};
    host.camera.eye = AcGePoint3d(0.0, -100.0, 0.0);
    host.camera.target = AcGePoint3d(0.0, 0.0, 0.0);
    host.camera.up = AcGeVector3d(0.0, 0.0, 1.0);
}

LabelsTest::~LabelsTest() {
    // The library folder is a process-wide setting and would otherwise still name this test's
    // folder in the next one.
    KORAXResourceManager::SetLibraryFolder(CString());
}

bool LabelsTest::Send(uint32_t code, void* payload) {
    HostMessage message;
    message.code = code;
    message.payload = payload;
    return KORAXAppLabel::GetListener().OnMessage(&message);
}

void LabelsTest::Start() {
    EntryCommand command;
    command.code = 3;
    command.argument = &table;
    // A failed assertion here returns from Start alone; the calling SetUp goes on.
    ASSERT_TRUE(KORAXAPPEntryPoint(&command));
    ASSERT_TRUE(Send(0x6000001d));
}

void LabelsTest::Report(const SceneModelNode& node) {
    // The message payload is not const, so the listener gets a copy and the caller's node stays as
    // it was.
    SceneModelNode copy = node;
    ASSERT_TRUE(Send(0x6000001f, &copy));
}

KORAXAppLabel::LabelRegistry& LabelsTest::Registry() {
    return KORAXAppLabel::GetLabelRegistry();
}

KORAXAppLabel::CListener& LabelsTest::Listener() {
    return KORAXAppLabel::GetListener();
}

std::filesystem::path LabelsTest::PictureFolder() const {
    return library / "Label" / "Pictures";
}

void LabelsTest::PutPicture(const std::string& relativeName) {
    const std::filesystem::path target = PictureFolder() / relativeName;
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::copy_file(SamplePicture(), target, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace labels_test
