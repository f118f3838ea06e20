#pragma once
// Object ids of documents in their registry text form: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".

#include <optional>
#include <string>
#include <string_view>

namespace korax::host {

inline constexpr const char* kNullGuidText = "{00000000-0000-0000-0000-000000000000}";

// A new random (version 4) id, upper-case.
std::string NewGuidText();

// Accepts the braced form with hexadecimal digits of either case and returns it upper-cased;
// nullopt for anything else.
std::optional<std::string> CanonicalGuidText(std::string_view text);

}  // namespace korax::host
