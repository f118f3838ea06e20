/*
 * Gathers frame timings in two stores: a short window that RecentMean averages and, if keepAll_ is
 * set, the full list that Write puts out as JSON.
 */
#include "host/viewer/frame_report.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "host/host_error.h"

namespace korax::host::viewer {

namespace {

// Microseconds are as fine as a frame's parts are worth telling.
double Rounded(double milliseconds) {
    // 1.23456 ms becomes 1234.56, rounds to 1235 and returns as 1.235.
    return std::round(milliseconds * 1000.0) / 1000.0;
}

}  // namespace

void FrameReport::Add(const FrameSplit& frame) {
    if (keepAll_) all_.push_back(frame);
    recent_.push_back(frame);
    // The 31st frame pushes out the oldest, so the mean covers at most 30.
    if (recent_.size() > kRecentFrames) recent_.pop_front();
}

FrameSplit FrameReport::RecentMean() const {
    FrameSplit mean;
    if (recent_.empty()) return mean;
    for (const FrameSplit& frame : recent_) {
        mean.messages += frame.messages;
        mean.host += frame.host;
        mean.drawing += frame.drawing;
    }
    const double count = double(recent_.size());
    mean.messages /= count, mean.host /= count, mean.drawing /= count;
    // Draw calls and samples come from the newest frame, as an average of them would describe no
    // real frame.
    mean.drawCalls = recent_.back().drawCalls;
    mean.samples = recent_.back().samples;
    return mean;
}

void FrameReport::Write(const std::string& file) const {
    nlohmann::ordered_json frames = nlohmann::ordered_json::array();
    for (const FrameSplit& frame : all_)
        frames.push_back({{"start_ms", Rounded(frame.start)},
                          {"ms", Rounded(frame.Total())},
                          {"messages_ms", Rounded(frame.messages)},
                          {"host_ms", Rounded(frame.host)},
                          {"draw_ms", Rounded(frame.drawing)},
                          {"draw_calls", frame.drawCalls},
                          {"samples", frame.samples}});
    nlohmann::ordered_json report;
    report["frames"] = std::move(frames);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << report.dump() << "\n";
    out.flush();
    // One check covers opening, writing and flushing, because a stream keeps its failed state. The
    // flush must come first, or an error on buffered bytes would show only after the check.
    if (!out) throw HostError("cannot write the frame report to '" + file + "'");
}

}  // namespace korax::host::viewer
