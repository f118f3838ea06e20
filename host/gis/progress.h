#pragma once
// Progress of a long run on stderr: on a terminal a bar redrawn in place, otherwise a line every
// few seconds, so logs of a batch job show it is moving without filling up.

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

namespace korax::host::gis {

class Progress {
  public:
    // `total` is how many items are expected, or negative when unknown. `terminal`: whether
    // `out` is a terminal.
    Progress(std::ostream& out, bool terminal, std::string what, int64_t total);
    ~Progress() { Clear(); }

    // Cheap enough to call for every item.
    void Step(int64_t done) {
        if ((done & 1023) == 0) Show(done, false);
    }
    // Before another line is written to the same stream, and at the end: the bar goes away (and
    // comes back with the next step).
    void Clear();

  private:
    void Show(int64_t done, bool force);

    std::ostream& out_;
    bool terminal_;
    std::string what_;
    int64_t total_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point last_;
};

}  // namespace korax::host::gis
