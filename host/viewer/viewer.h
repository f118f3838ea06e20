#pragma once
// korax-host view: the reference host as a person uses it. One window shows the view, drawn every
// frame by the view renderer (the pictures `render` writes), with the host's chrome around it: a
// menu bar, a tool bar, a status bar (the ground point under the pointer, the frame time) and a
// panel listing the open documents' labels with how each shows. The person's input becomes the
// host messages sessions send; the plug-in's dialogs and the library's windows open as windows
// of their own (the window UI driver).

#include <cstdint>
#include <string>

namespace korax::host::viewer {

struct ViewerOptions {
    std::string document;  // empty: an empty scene
    std::string mode = "3d";
    std::string library;  // the signboard library folder; empty: the library's own setting
    std::string home;     // the host's settings folder (Config.ini); empty: korax-host's folder
    uint32_t viewWidth = 1280;
    uint32_t viewHeight = 720;
    std::string dumpOnExit;  // the host's state as a dump step writes it, when the window closes
    std::string plugin;      // the plug-in module; empty: the default one
};

// Runs until the window is closed; the exit status. Throws HostError for a one-line failure
// ("cannot open a window: …" without a display).
int RunViewer(const ViewerOptions& options);

}  // namespace korax::host::viewer
