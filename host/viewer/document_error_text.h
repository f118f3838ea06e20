#pragma once
// What a person reads when a document cannot be opened from the viewer's menu: the host's
// one-line error (English, for the terminal) told again in the chrome's language, with the file's
// name and the line at fault, in lines short enough for a message box.

#include <string>
#include <string_view>

namespace korax::host::viewer {

// `file`: the document's native path; `error`: the HostError text that LoadDocument threw.
std::string DocumentErrorText(const std::string& file, const std::string& error);

// The line (from 1) where the value at `path` ("nodes[3].data.text2", the document reader's
// form) starts in the JSON text; 0 when the text holds no such value.
size_t LineOfJsonPath(std::string_view text, std::string_view path);

// `text` broken into lines of at most `width` columns (a wide character takes two), at spaces
// where a line has one late enough.
std::string WrapText(const std::string& text, size_t width);

}  // namespace korax::host::viewer
