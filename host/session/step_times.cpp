#include "host/session/step_times.h"

#include <cstdio>
#include <cstring>

namespace korax::host {

namespace {

// A "Vm…:" line of /proc/self/status, in KiB; 0 when there is none.
uint64_t StatusKiB(const char* key) {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 0;
    const size_t keyLength = std::strlen(key);
    uint64_t kib = 0;
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, key, keyLength) != 0) continue;
        unsigned long long value = 0;
        if (std::sscanf(line + keyLength, "%llu", &value) == 1) kib = value;
        break;
    }
    std::fclose(status);
    return kib;
}

}  // namespace

uint64_t ResidentKiB() {
    return StatusKiB("VmRSS:");
}

uint64_t PeakResidentKiB() {
    // The kernel's high-water mark, which (unlike getrusage's) is never below the resident size.
    return StatusKiB("VmHWM:");
}

void WriteStepTimesHeader(std::ostream& out) {
    out << "# step\tdo\tms\tresident_kib\tpeak_kib\n";
}

void WriteStepTime(std::ostream& out, const StepTime& step) {
    char milliseconds[32];
    std::snprintf(milliseconds, sizeof milliseconds, "%.3f", step.milliseconds);
    out << step.place << '\t' << step.word << '\t' << milliseconds << '\t' << step.residentKiB << '\t'
        << step.peakKiB << '\n';
    out.flush();
}

}  // namespace korax::host
