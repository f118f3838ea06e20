#pragma once
// What the viewer's frames cost, split by where the time went: the plug-in's handling of the
// frame's messages (the input's, the camera's and the idle message), the host's own work (its
// state for the plug-in, the label panel's census) and drawing (the view, the chrome, the swap).
// The status bar shows the split averaged over the last frames; `view --frame-report FILE` writes
// every frame when the window closes.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace korax::host::viewer {

struct FrameSplit {
    double start = 0.0;     // milliseconds since the window opened
    double messages = 0.0;  // milliseconds, each
    double host = 0.0;
    double drawing = 0.0;
    uint64_t drawCalls = 0;  // the view's, without the chrome's
    int samples = 1;         // per pixel the view was drawn with

    double Total() const { return messages + host + drawing; }
};

class FrameReport {
  public:
    static constexpr size_t kRecentFrames = 30;

    // keepAll: every frame is kept for Write, not only the recent ones.
    explicit FrameReport(bool keepAll) : keepAll_(keepAll) {}

    void Add(const FrameSplit& frame);
    // The mean of the recent frames, each part on its own; zeros before the first frame.
    FrameSplit RecentMean() const;
    // {"frames": [{"start_ms": …, "ms": …, "messages_ms": …, "host_ms": …, "draw_ms": …,
    // "draw_calls": …, "samples": …}, …]}, in the order drawn. Throws HostError naming the file.
    void Write(const std::string& file) const;
    size_t Count() const { return keepAll_ ? all_.size() : recent_.size(); }

  private:
    bool keepAll_;
    std::vector<FrameSplit> all_;
    std::deque<FrameSplit> recent_;
};

}  // namespace korax::host::viewer
