/*
 * Registers the `view` subcommand and turns its options into those of the viewer. Registration
 * only binds fields of a shared `ViewArgs`; once parsing is done, the callback stores an action
 * that calls `View`. `View` checks the mode, the size, the folders and the document before it
 * starts the viewer, so a wrong command line ends without a window.
 */
#include "host/viewer/view_command.h"

#include <iostream>
#include <memory>

#include "host/cli/plugin_options.h"
#include "host/cli/usage.h"
#include "host/host_error.h"
#include "host/render/headless_view.h"
#include "host/viewer/viewer.h"

namespace korax::host {

namespace {

struct ViewArgs {
    viewer::ViewerOptions options;
    PluginOptions host;
    std::string mode = "3d";
    std::string size = "1280x720";
    bool modeGiven = false;
    bool sizeGiven = false;
    bool keysMarkdown = false;
};

// Reads one side of the size, with `whole` quoted in the error. The digit test rejects signs and
// spaces, and the limit of five characters keeps `stoul` from overflowing. "50x720" is refused
// because 50 is below 64.
uint32_t Side(const std::string& text, const std::string& whole) {
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos ||
        std::stoul(text) < 64 || std::stoul(text) > kLargestFrameSide)
        throw UsageError("--size '" + whole + "': expected WIDTHxHEIGHT, each 64 to " +
                         std::to_string(kLargestFrameSide) + " pixels");
    return static_cast<uint32_t>(std::stoul(text));
}

int View(ViewArgs& args) {
    // Needs neither a document nor a window, so it comes before the checks. A failed flush makes
    // the exit code 1.
    if (args.keysMarkdown) {
        std::cout << viewer::KeysAndMenusMarkdown();
        return std::cout.flush() ? 0 : 1;
    }
    // Everything the command line says is checked before the window opens, the document included.
    if (args.mode != "3d" && args.mode != "screen")
        throw UsageError("--mode '" + args.mode + "': expected \"3d\" or \"screen\"");
    // Without --mode the labels show as the settings say.
    if (args.modeGiven) args.options.threeD = args.mode == "3d";
    args.options.sizeGiven = args.sizeGiven;
    const size_t x = args.size.find_first_of("xX");
    // Without an "x" there are no two sides; the empty text makes `Side` throw the usual message.
    if (x == std::string::npos) Side("", args.size);
    args.options.viewWidth = Side(args.size.substr(0, x), args.size);
    args.options.viewHeight = Side(args.size.substr(x + 1), args.size);
    CheckHostFolders(args.host);
    if (!args.options.document.empty()) args.options.opened = LoadDocument(args.options.document);
    args.options.plugin = args.host.plugin;
    // The same settings folder, library and services as `run` and `render`.
    args.options.host = PrepareHostFolders(args.host);
    args.options.host.offerServices = true;
    return viewer::RunViewer(std::move(args.options));
}

}  // namespace

void AddViewCommand(CLI::App& app, CommandAction& action) {
    // Shared, because the bound options and the stored action use it after this function has
    // returned.
    auto args = std::make_shared<ViewArgs>();
    CLI::App* view = app.add_subcommand("view", "Look around a document in a window, with the plug-in live");
    view->add_option("document", args->options.document, "The document (*.kxdoc.json)");
    view->add_option("--mode", args->mode, "How labels are shown: 3d or screen")->capture_default_str();
    AddPluginOptions(*view, args->host);
    view->add_option("--size", args->size, "The view's size in pixels, WIDTHxHEIGHT")->capture_default_str();
    view->add_option("--dump-on-exit", args->options.dumpOnExit,
                     "Write the host's state (as a dump step does) to this file when the window closes");
    view->add_option(
        "--frame-report", args->options.frameReport,
        "Write every frame's time and what it was made of (JSON) to this file when the window closes");
    // For the documentation: the help window's keys, mouse and menus as Markdown.
    view->add_flag("--keys-markdown", args->keysMarkdown)->group("");
    view->callback([args, view, &action] {
        // The fields hold defaults, so the count is what tells a given option from one left out.
        args->modeGiven = view->count("--mode") > 0;
        args->sizeGiven = view->count("--size") > 0;
        action = [args] { return View(*args); };
    });
}

}  // namespace korax::host
