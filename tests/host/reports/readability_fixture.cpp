/*
 * Builds label nodes for a test document and runs the real plug-in in a reference host against a
 * throwaway library folder. A test calls Start first, then Open with its document, and then reads
 * back what the host shows. The queries hold no results of their own: each call reads the host's
 * current state, so they follow camera moves and option changes. The plug-in's library folder is
 * set process-wide, which is why TearDown clears it.
 */
#include "tests/host/reports/readability_fixture.h"

#include <cmath>
#include <filesystem>

#include "host/document/guid_text.h"
#include "host/picking/view_projection.h"
#include "host/records/label_records.h"
#include "platform/paths.h"
#include "resource-manager/library_folder.h"

namespace korax::test {

namespace fs = std::filesystem;

namespace {

// Each call takes a fresh id, so nodes with equal names stay distinct. The whole record goes into
// buffer 0, where a test can patch its bytes.
host::DocumentNode LabelNode(host::RecordKind kind, const std::string& name, const Json& fields) {
    host::DocumentNode node;
    node.name = name;
    node.data.id = host::NewGuidText();
    node.data.text2 = host::ModelTypeCaption(kind);
    node.data.buffers.push_back(host::EncodeRecord(kind, fields));
    return node;
}

}  // namespace

// The text doubles as the node name, so Showing and Opacity find the label by its text.
host::DocumentNode FixedNode(const std::string& text, double x, double y, double z, const Json& more) {
    Json fields{
        {"x", x}, {"y", y}, {"z", z}, {"text", text}, {"limitDistance", true}, {"maxDistance", 300.0}};
    // Entries in more replace the defaults above. The default argument is a null Json, which
    // update would reject with an exception, hence the check.
    if (more.is_object()) fields.update(more);
    return LabelNode(host::RecordKind::Fixed, text, fields);
}

host::DocumentNode SignNode(const std::string& name, double x, double y, double z, const std::string& hint,
                            const Json& more) {
    Json fields{{"picture", "3-parking.png"},
                {"x", x},
                {"y", y},
                {"z", z},
                {"width", 4.0},
                {"height", 3.0},
                {"limitDistance", true},
                {"maxDistance", 300.0},
                {"hintText", hint}};
    if (more.is_object()) fields.update(more);
    return LabelNode(host::RecordKind::Signboard, name, fields);
}

// Up is +z, so a view straight up or down needs another up vector set afterwards.
ViewCamera LookingAt(const AcGePoint3d& eye, const AcGePoint3d& target) {
    ViewCamera camera = host::HostState::DefaultCamera();
    camera.eye = eye;
    camera.target = target;
    camera.up.set(0.0, 0.0, 1.0);
    return camera;
}

RgbaImage RenderLabelText(host::ReferenceHost& host, const std::string& text) {
    LOGFONTA font{};
    font.lfHeight = -25;
    font.lfWidth = 10;
    font.lfWeight = 500;
    font.lfCharSet = 134;
    font.lfOutPrecision = 3;
    font.lfClipPrecision = 2;
    font.lfQuality = 2;
    font.lfPitchAndFamily = 2;
    RgbaImage image;
    // EXPECT rather than ASSERT, because ASSERT can only leave a function that returns void.
    EXPECT_TRUE(host.State().renderText(CString::FromUtf8(text), font, 0xFFFFFFFF, 0, image));
    return image;
}

// Tolerates a second call, since tests that loop over cases call it themselves and the framework
// calls it again at the end.
void ReadabilityHost::TearDown() {
    if (host) host->UnloadPlugin();
    host.reset();
    KORAXResourceManager::SetLibraryFolder(CString());
}

void ReadabilityHost::Start(const std::string& configLines, bool threeDimensional, bool offerServices) {
    home_ = std::make_unique<TempFolder>();
    const fs::path home = home_->path();
    const fs::path library = home / "library";
    fs::copy(SourceFile("examples/library"), library, fs::copy_options::recursive);
    fs::create_directories(library / "packs");
    // The copied library may already hold these pictures; without overwrite_existing the copy
    // would then throw.
    for (const char* picture : {"NorthLabel.png", "Camera.png"})
        fs::copy_file(SourceFile(std::string("examples/packs/") + picture), library / "packs" / picture,
                      fs::copy_options::overwrite_existing);
    KORAXResourceManager::SetLibraryFolder(FromNativePath(library.string()));
    // Bare keys in configLines fall under [Options]; a section header among them starts another
    // section. The file must exist before the plug-in loads.
    WriteText(home / "Config.ini", std::string("[Options]\r\nShowOtherLabelMode=") +
                                       (threeDimensional ? "1" : "0") + "\r\n" + configLines);
    host::HostConfig config;
    config.home = home;
    config.offerServices = offerServices;
    host = std::make_unique<host::ReferenceHost>(config);
    ASSERT_TRUE(host->LoadPlugin(PluginFile()));
    host->StartScene();
    host->ResizeView(800, 600);
    host->SetCamera(LookingAt({0.0, -100.0, 0.0}, {0.0, 0.0, 0.0}));
}

void ReadabilityHost::Open(host::Document document) {
    host->OpenDocument(std::move(document), "campus");
}

std::map<std::string, host::LabelShowing> ReadabilityHost::Showing() const {
    std::map<std::string, host::LabelShowing> byName;
    // Entries sharing a name collapse to the last one, so tests need distinct names.
    for (const auto& entry : host::TakeLabelCensus(host->State()).labels)
        byName[entry.nodeName] = entry.showing;
    return byName;
}

std::optional<double> ReadabilityHost::Opacity(const std::string& name) const {
    for (const auto& entry : host::TakeLabelCensus(host->State()).labels) {
        if (entry.nodeName != name || entry.showing == host::LabelShowing::NotBuilt) continue;
        if (const host::ScreenObject* object = host->State().screen.Find(entry.objectId))
            return object->opacity;
        if (const host::SceneObject* object = host->State().scene.Find(entry.objectId))
            return object->opacity;
    }
    return std::nullopt;
}

POINT ReadabilityHost::PixelOf(const AcGePoint3d& world) const {
    const auto& environment = host->State().environment;
    const auto projected =
        host::Project(host->State().camera, environment.ViewWidth(), environment.ViewHeight(), world);
    // (-1, -1) lies outside the view, so it can't pass for a real pixel.
    if (!projected) return POINT{-1, -1};
    // Projected positions are fractions of the view: 0.5 of 800 gives pixel 400. Flooring keeps
    // -0.8 at -1, where a bare cast would move it into the view at 0.
    return POINT{static_cast<int32_t>(std::floor(projected->screen.x * environment.ViewWidth())),
                 static_cast<int32_t>(std::floor(projected->screen.y * environment.ViewHeight()))};
}

// Hidden texts are included, and a missing layer gives the same empty list as an empty one.
std::vector<std::string> ReadabilityHost::Texts(const char16_t* layer) const {
    std::vector<std::string> texts;
    for (const host::ScreenLayer* found : host->State().screen.LayersInOrder()) {
        if (found->name != CString(layer)) continue;
        for (const GUID& id : found->objects) {
            const host::ScreenObject* object = host->State().screen.Find(id);
            if (object && object->kind == host::ScreenObjectKind::Text)
                texts.push_back(object->text.text.ToUtf8());
        }
    }
    return texts;
}

std::string ReadabilityHost::SignboardUnderPointer() {
    GUID command{};
    GuidFromString(u"{0518E21A-3CD3-40F3-9B33-89FAEE333929}", command);
    // The starting text tells an answer left unwritten from an empty one, which means no
    // signboard.
    CString answer(u"unchanged");
    EXPECT_TRUE(host->Deliver(0xb00003ea, &answer, command).Answer());
    return answer.ToUtf8();
}

}  // namespace korax::test
