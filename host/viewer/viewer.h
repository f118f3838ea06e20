#pragma once
// korax-host view: the reference host as a person uses it. One window shows the view, drawn when
// something changed by the view renderer (the pictures `render` writes), with the host's chrome around it: a
// menu bar, a tool bar, a status bar (the ground point under the pointer, the frame time) and a
// panel listing the open documents' labels with how each shows. The person's input becomes the
// host messages sessions send; the plug-in's dialogs and the library's windows open as windows
// of their own (the window UI driver). What the person leaves (the window's place and size, the
// panel's width, each document's camera, the recent documents) is remembered (remembered_state.h).

#include <cstdint>
#include <optional>
#include <string>

#include "host/document/document.h"
#include "host/services/reference_host.h"

namespace korax::host::viewer {

struct ViewerOptions {
    std::string document;            // its file name as given; empty: an empty scene
    std::optional<Document> opened;  // that document, read and checked before the window opens
    std::optional<bool> threeD;      // labels as models in the scene, else as pictures; none: as set
    HostConfig host;                 // the folders laid out and the services offered, as `run` has them
    uint32_t viewWidth = 1280;
    uint32_t viewHeight = 720;
    bool sizeGiven = false;   // the size above was asked for: it wins over the remembered one
    std::string dumpOnExit;   // the host's state as a dump step writes it, when the window closes
    std::string plugin;       // the plug-in module; empty: the default one
    std::string frameReport;  // the frames' times and their parts (JSON), when the window closes
};

// Runs until the window is closed; the exit status. Throws HostError for a one-line failure
// ("cannot open a window: …" without a display).
int RunViewer(ViewerOptions options);

// The viewer's keys, mouse and menus as the help window (F1) lists them, in Markdown.
std::string KeysAndMenusMarkdown();

}  // namespace korax::host::viewer
