/*
 * Keeps one constant table that ties each step word to its permitted keys and a pair of function
 * pointers, and searches it by name. A step passes through its row twice: parse turns the JSON
 * into a std::any, and run later reads that value back while acting on the host. FindStep hands
 * out a pointer into the table, so nothing is copied.
 */
#include "host/session/step_table.h"

#include <vector>

#include "host/session/host_steps.h"
#include "host/session/label_editing.h"
#include "host/session/signboard_steps.h"

namespace korax::host {

namespace {

const std::vector<StepRow>& Steps() {
    // Built on the first call and unchanged afterwards, so row addresses stay valid until the
    // program ends. ValuesOf throws std::bad_any_cast on a type mismatch; RunFixedLabelEdit serves
    // two rows and must be able to read what either parse returns.
    static const std::vector<StepRow> steps{
        // name, the keys besides "do", parse, run
        {"start", {}, ParseStart, RunStart},
        {"open", {"document", "messages"}, ParseOpen, RunOpen},
        {"resize", {"width", "height", "mainWindow"}, ParseResize, RunResize},
        {"camera", {"eye", "target", "up", "angleDegrees"}, ParseCamera, RunCamera},
        {"offset", {"offset"}, ParseOffset, RunOffset},
        {"pointer", {"at"}, ParsePointer, RunPointer},
        {"click", {"at", "release", "button"}, ParseClick, RunClick},
        {"key", {"key"}, ParseKey, RunKey},
        {"option", {"section", "key", "value", "messages"}, ParseOption, RunOption},
        {"message", {"code", "text", "paths", "receive", "command", "parameter"}, ParseMessage, RunMessage},
        {"place", {"point", "names"}, ParsePlace, RunPlace},
        {"clock", {"advance", "set"}, ParseClock, RunClock},
        {"idle", {"count"}, ParseIdle, RunIdle},
        {"refuse", {"operation", "call", "count"}, ParseRefuse, RunRefuse},
        {"dump", {"file", "journal"}, ParseDump, RunDump},
        {"census", {"title"}, ParseCensus, RunCensus},
        {"render", {"file"}, ParseRender, RunRender},
        {"addFixed", {"ui", "pick", "name"}, ParseAddFixed, RunFixedLabelEdit},
        {"editFixed", {"nodes", "ui", "pick"}, ParseEditFixed, RunFixedLabelEdit},
        {"save", {"file"}, ParseSave, RunSave},
        {"manageSignboards", {"ui", "pick", "library"}, ParseManageSignboards, RunManageSignboards},
        {"selectSignboard", {"ui", "library"}, ParseSelectSignboard, RunSelectSignboard},
        {"editSignboards", {"nodes", "ui", "library"}, ParseEditSignboards, RunEditSignboards},
    };
    return steps;
}

}  // namespace

const StepRow* FindStep(std::string_view word) {
    for (const StepRow& row : Steps()) {
        // The comparison is exact and case-sensitive: "Open" does not find "open".
        if (row.name == word) return &row;
    }
    return nullptr;
}

}  // namespace korax::host
