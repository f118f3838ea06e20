#include "host/cli/render_command.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/cli/plugin_options.h"
#include "host/cli/usage.h"
#include "host/document/document.h"
#include "host/host_error.h"
#include "host/module/plugin_module.h"
#include "host/picking/view_projection.h"
#include "host/render/frame.h"
#include "host/render/headless_view.h"
#include "host/services/reference_host.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace korax::host {

namespace {

namespace fs = std::filesystem;

// The message on which the plug-in re-reads its display mode.
constexpr uint32_t kOptionsChanged = HostMessageCode::DisplayModeChanged;
// Long enough for every throttled setting of the plug-in to be read again.
constexpr uint32_t kSettleMilliseconds = 3100;

struct RenderArgs {
    std::string document;
    std::string out;
    std::string mode = "3d";
    std::string size = "1600x900";
    std::string camera;
    PluginOptions host;
};

// The frame is written as PNG, so the file name says so.
void CheckOutFile(const std::string& out) {
    if (!IsPngFileName(out))
        throw UsageError("--out '" + out + "': the view is written as PNG, to a *.png file");
}

std::pair<uint32_t, uint32_t> ParseSize(const std::string& text) {
    const size_t x = text.find_first_of("xX");
    auto side = [&](const std::string& part) -> uint32_t {
        if (part.empty() || part.size() > 5 || part.find_first_not_of("0123456789") != std::string::npos)
            return 0;
        const unsigned long value = std::stoul(part);
        return value <= kLargestFrameSide ? static_cast<uint32_t>(value) : 0;
    };
    if (x != std::string::npos) {
        const uint32_t width = side(text.substr(0, x));
        const uint32_t height = side(text.substr(x + 1));
        if (width && height) return {width, height};
    }
    throw UsageError("--size '" + text + "': expected WIDTHxHEIGHT, each 1 to " +
                     std::to_string(kLargestFrameSide) + " pixels");
}

ViewCamera ParseCamera(const std::string& text, ViewCamera camera) {
    std::vector<double> numbers;
    std::stringstream stream(text);
    std::string part;
    bool ok = true;
    while (std::getline(stream, part, ',')) {
        size_t used = 0;
        double value = 0.0;
        try {
            value = std::stod(part, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used == 0 || used != part.size() || !std::isfinite(value)) ok = false;
        numbers.push_back(value);
    }
    if (!ok || (numbers.size() != 6 && numbers.size() != 9))
        throw UsageError("--camera '" + text + "': expected EYE,TARGET[,UP] as 6 or 9 numbers");
    camera.eye.set(numbers[0], numbers[1], numbers[2]);
    camera.target.set(numbers[3], numbers[4], numbers[5]);
    if (numbers.size() == 9) camera.up.set(numbers[6], numbers[7], numbers[8]);
    const auto axes = AxesOf(camera);
    if (!axes)
        throw UsageError("--camera '" + text +
                         "': the eye must be apart from the target and up not along the view");
    // The view reports its own up, square to the viewing direction, as a user's view does: the
    // plug-in turns the north arrow by it. The projection is the same either way.
    camera.up = axes->up;
    return camera;
}

// The host's start camera in --camera form.
std::string StartCameraText() {
    const ViewCamera start = HostState::DefaultCamera();
    std::ostringstream text;
    // 17 significant digits bring a double back unchanged through stod, so the default camera can
    // take the same path as a typed one without drifting.
    text.precision(17);
    text << start.eye.x << ',' << start.eye.y << ',' << start.eye.z << ',' << start.target.x << ','
         << start.target.y << ',' << start.target.z << ',' << start.up.x << ',' << start.up.y << ','
         << start.up.z;
    return text.str();
}

int Render(const RenderArgs& args) {
    if (args.mode != "3d" && args.mode != "screen")
        throw UsageError("--mode '" + args.mode + "': expected \"3d\" or \"screen\"");
    const auto [width, height] = ParseSize(args.size);
    CheckOutFile(args.out);
    CheckHostFolders(args.host);
    const ViewCamera camera =
        ParseCamera(args.camera.empty() ? StartCameraText() : args.camera, HostState::DefaultCamera());
    Document document = LoadDocument(args.document);
    PrintDocumentWarnings(document, args.document, std::cerr);

    // The renderer first: a machine that cannot render says so before anything is created.
    HeadlessView view;
    HostConfig config = PrepareHostFolders(args.host);
    config.offerServices = true;
    ReferenceHost host(config);
    // The mode is this frame's alone, and so is every key the plug-in fills in with its default:
    // the settings of the run are a copy in memory, the user's Config.ini stays as it is.
    KeepProfileInMemory(host.Environment().ConfigFile().GetString());
    LoadPlugin(host, args.host);
    host.StartScene();
    host.ResizeView(width, height);
    if (!host.SetOption("Options", "ShowOtherLabelMode", args.mode == "3d" ? "1" : "0", {kOptionsChanged}))
        throw HostError("cannot set the display mode for " +
                        ToNativePath(host.Environment().ConfigFile().View()));
    host.OpenDocument(std::move(document), args.document);
    host.SetCamera(camera);
    host.AdvanceClock(kSettleMilliseconds);
    host.Idle();
    SaveFramePng(view.Render(host.State()), args.out);
    host.UnloadPlugin();
    return 0;
}

}  // namespace

void AddRenderCommand(CLI::App& app, CommandAction& action) {
    auto args = std::make_shared<RenderArgs>();
    CLI::App* render =
        app.add_subcommand("render", "Render the view of a document, with the plug-in, to a PNG file");
    render->add_option("document", args->document, "The document (*.kxdoc.json)")->required();
    render->add_option("--out", args->out, "The PNG file to write")->required();
    render
        ->add_option("--mode", args->mode,
                     "How labels are shown: 3d (models in the scene) or screen (pictures)")
        ->capture_default_str();
    render->add_option("--size", args->size, "The view's size in pixels, WIDTHxHEIGHT")
        ->capture_default_str();
    render->add_option("--camera", args->camera,
                       "The camera as EYE,TARGET[,UP]: 6 or 9 numbers (default: the host's start camera)");
    AddPluginOptions(*render, args->host);
    render->callback([args, &action] { action = [args] { return Render(*args); }; });
}

}  // namespace korax::host
