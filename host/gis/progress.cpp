/*
 * Reports a running count either as a bar redrawn on one terminal line or as separate log lines,
 * limited by elapsed time; the drawn flag tells whether a bar is there to erase.
 */
#include "host/gis/progress.h"

#include <algorithm>

namespace korax::host::gis {

namespace {

constexpr auto kBarInterval = std::chrono::milliseconds(200);
constexpr auto kLineInterval = std::chrono::seconds(3);
constexpr int kBarWidth = 30;

}  // namespace

Progress::Progress(std::ostream& out, bool terminal, std::string what, int64_t total)
    : out_(out),
      terminal_(terminal),
      what_(std::move(what)),
      total_(total),
      last_(std::chrono::steady_clock::now()) {}

void Progress::Show(int64_t done, bool force) {
    const auto now = std::chrono::steady_clock::now();
    // The clock starts at construction, so a run that ends within the first interval prints
    // nothing.
    if (!force && now - last_ < (terminal_ ? kBarInterval : kLineInterval)) return;
    last_ = now;
    std::string counted = std::to_string(done);
    // Stays -1 without a positive total, which leaves out the percentage and the bar.
    int percent = -1;
    if (total_ > 0) {
        counted += " of " + std::to_string(total_);
        percent = static_cast<int>(std::min<int64_t>(100, done * 100 / total_));
    }
    if (!terminal_) {
        out_ << "korax-host: " << what_ << ": " << counted;
        if (percent >= 0) out_ << " (" << percent << "%)";
        out_ << std::endl;
        return;
    }
    std::string bar;
    if (percent >= 0) {
        // Rounds down: 45% fills 13 of the 30 cells.
        const int filled = percent * kBarWidth / 100;
        bar = "[" + std::string(filled, '#') + std::string(kBarWidth - filled, '-') + "] " +
              std::to_string(percent) + "% ";
    }
    // Erasing to the line's end keeps a longer earlier text from showing behind a shorter one.
    out_ << "\r\033[K" << what_ << " " << bar << counted << std::flush;
    drawn_ = true;
}

void Progress::Clear() {
    if (!drawn_) return;
    out_ << "\r\033[K" << std::flush;
    drawn_ = false;
}

}  // namespace korax::host::gis
