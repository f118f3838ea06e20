#pragma once
// A progress bar over the window while a long piece of work runs on the window's thread (a
// document being read, the plug-in building its labels): after half a second of work the window
// shows the bar instead of the view, a few times a second, and keeps taking the window system's
// events, so that it can be moved and closed meanwhile. What the person does with the mouse and
// keys meanwhile is dropped; closing the window is kept for after.

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/document/document.h"
#include "host/services/host_state.h"

namespace korax::host::viewer {

// Starts a frame of the whole window: its drawable size, the window's own framebuffer, cleared
// to the chrome's grey.
void ClearWindowFrame(SDL_Window* window, int& width, int& height);

class ProgressWindow {
  public:
    explicit ProgressWindow(SDL_Window* window) : window_(window) {}

    // Work begins; `title` names it ("正在打开 x.kxdoc.json").
    void Begin(std::string title);
    // How far the work is: `step` says what it does now, done of total (total 0: unknown).
    void Progressed(const std::string& step, uint64_t done, uint64_t total);
    void End() { busy_ = false; }

    bool Busy() const { return busy_; }
    bool Shown() const { return shown_; }
    // The window was closed while the work ran.
    bool CloseAsked() const { return closeAsked_; }

  private:
    void Paint(const std::string& step, uint64_t done, uint64_t total);

    SDL_Window* window_;
    std::string title_;
    std::chrono::steady_clock::time_point began_;
    std::chrono::steady_clock::time_point painted_;
    bool busy_ = false;
    bool shown_ = false;
    bool closeAsked_ = false;
};

// How many texts the plug-in renders building the fixed labels among `nodes`.
size_t TextRendersOfLabels(const std::vector<DocumentNode>& nodes, bool threeD);

// Runs `work` (a document opened or changed, the plug-in building its labels in it) with the
// labels built so far shown in `progress`: the plug-in renders each label's text through the host,
// textRenders times in all.
void WithLabelProgress(ProgressWindow& progress, HostState& state, size_t textRenders,
                       const std::function<void()>& work);

}  // namespace korax::host::viewer
