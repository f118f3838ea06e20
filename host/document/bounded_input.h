#pragma once
// Input from outside (documents, session scripts, record text) is read with bounds that no real
// file reaches, so a hostile or broken file ends in one error line instead of a crash, a hang or
// memory running out.

#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "host/records/json_depth.h"

namespace korax::host {

// A document or a script file.
inline constexpr size_t kMaxDocumentBytes = size_t{512} << 20;
// One embedded picture or record buffer, and a picture file taken into a document. Its base64
// form still fits a document.
inline constexpr size_t kMaxPictureBytes = size_t{256} << 20;

// Reads a regular file of at most `limit` bytes. Throws HostError "cannot open <what> '<file>':
// <why>" for anything else (missing, a directory, a FIFO or device, too large).
std::string ReadInputFile(const std::filesystem::path& file, size_t limit, const char* what);

// Parses JSON text whose nesting is at most kMaxJsonDepth. Throws HostError
// "<name>: malformed JSON: <what and where>" (just "malformed JSON: ..." when the name is empty).
nlohmann::ordered_json ParseBoundedJson(std::string_view text, const std::string& name);

}  // namespace korax::host
