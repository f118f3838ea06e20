#pragma once
// What the editing steps of a session share: reading their keys ("pick", "nodes", "ui"), the
// scripted user of their dialogs, and the parts of their replies (picks, message boxes, where
// the user's steps stopped). Every reading function throws HostError naming the place of the
// value it refuses.

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "host/services/reference_host.h"
#include "host/session/host_label_proc.h"
#include "platform/ui/message_box.h"
#include "platform/ui/scripted_driver.h"

namespace korax::host::steps {

using Json = nlohmann::ordered_json;

[[noreturn]] void Fail(const std::string& place, const std::string& what);

// "pick": the view pixel picks aim at; none when the step has no "pick".
std::optional<POINT> PickOf(const Json& step, const std::string& place);
// The string under `key`; empty when the step has none.
std::string StringOf(const Json& step, const char* key, const std::string& place);
// "nodes": a list of node names, not empty.
std::vector<std::string> NodesOf(const Json& step, const std::string& place);

// "ui": the dialog's steps as the scripted driver reads them, checked, as the text DriverFrom
// makes the driver of. Relative paths are taken from the script's folder like every other path of
// a session: snapshots (written as native paths) and the files chosen in file dialogs, exported
// to or imported from (given as Windows paths).
std::string DriverStepsOf(const Json& step, const std::string& place, const std::filesystem::path& folder);
// A driver that plays `steps`, a text DriverStepsOf gave for `place`.
std::unique_ptr<ui::ScriptedDriver> DriverFrom(const std::string& steps, const std::string& place);
// Fails `place`.ui when a ui step could not be carried out or steps were left over.
void CheckUserFinished(const ui::ScriptedDriver& driver, const std::string& place);

// The index of the document opened last; fails when none is open.
size_t CurrentDocument(const ReferenceHost& host, const std::string& place);

Json MessageBoxJson(const ui::MessageBoxRecord& box);
Json PickJson(const PickRecord& pick);
Json PicksJson(const std::vector<PickRecord>& picks);
// "messageBoxes", "stops" and "snapshots" of the scripted user, added to `reply`.
void AddUserReplies(const ui::ScriptedDriver& driver, Json& reply);

}  // namespace korax::host::steps
