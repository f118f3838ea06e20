#pragma once
// How long each step of a session took and how large the process was after it: what
// `korax-host run --step-times FILE` writes, one line per step played.
//
// The file starts with one comment line naming the columns, then for each step, tab-separated:
// its place ("steps[3]"), its "do" word, the wall-clock milliseconds it took (three decimals),
// and the process's resident and peak resident size after it in KiB. Each line is written as
// soon as its step ends, so a session that stops at a failing step keeps the lines before it.

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace korax::host {

struct StepTime {
    std::string place;  // "steps[3]"
    std::string word;   // "camera"
    double milliseconds = 0.0;
    uint64_t residentKiB = 0;
    uint64_t peakKiB = 0;
};

using StepTimeSink = std::function<void(const StepTime&)>;

// The process's resident size now and its peak so far, in KiB (0 where the system does not say).
uint64_t ResidentKiB();
uint64_t PeakResidentKiB();

// The column line, and one step's line, each ending in a newline.
void WriteStepTimesHeader(std::ostream& out);
void WriteStepTime(std::ostream& out, const StepTime& step);

}  // namespace korax::host
