#pragma once
// A picture the user hands to the host for a signboard (`library add`, `doc add-signboard
// --picture`) passes the rule of the library manager's own add: it decodes, and it has more than
// 16 bits per pixel (24 or 32). Anything else is refused before a file or the library changes.

#include <string>

namespace korax::host {

// Returns the file's bytes; throws HostError naming the file and why it is refused.
std::string CheckSignboardPicture(const std::string& file);

}  // namespace korax::host
