// Any bytes as a profile (INI) file. Parsing never fails; an edit of one key changes that key
// alone: every other key reads back the same after the text is written and parsed again, and
// the edited key reads back as written.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile_file.h"

namespace {

struct Key {
    std::u16string section;
    std::u16string key;
};

// Section and key names the way the document's own lines show them.
std::vector<Key> KeysOf(const ProfileDocument& document, std::u16string_view text) {
    std::vector<Key> keys;
    std::u16string section;
    size_t pos = 0;
    while (pos <= text.size() && keys.size() < 64) {
        size_t end = text.find_first_of(u"\r\n", pos);
        if (end == std::u16string_view::npos) end = text.size();
        std::u16string_view line = text.substr(pos, end - pos);
        while (!line.empty() && (line.front() == u' ' || line.front() == u'\t')) line.remove_prefix(1);
        if (!line.empty() && line.front() == u'[') {
            const size_t close = line.find(u']');
            if (close != std::u16string_view::npos) section = std::u16string(line.substr(1, close - 1));
        } else if (const size_t eq = line.find(u'=');
                   eq != std::u16string_view::npos && !line.starts_with(u";")) {
            std::u16string key(line.substr(0, eq));
            while (!key.empty() && (key.back() == u' ' || key.back() == u'\t')) key.pop_back();
            // Names reach the profile functions as C strings: none holds a NUL.
            const bool plain =
                key.find(u'\0') == std::u16string::npos && section.find(u'\0') == std::u16string::npos;
            if (!key.empty() && plain && document.Find(section, key)) keys.push_back({section, key});
        }
        pos = end + 1;
    }
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    ProfileDocument document = ProfileDocument::Parse(bytes);
    // The lines as the parser sees them, to find keys and their values.
    ProfileDocument copy = document;
    const std::string serialized = copy.Serialize();
    std::u16string text;
    for (char c : serialized) text += static_cast<char16_t>(static_cast<unsigned char>(c));
    const std::vector<Key> keys = KeysOf(document, text);

    std::vector<std::u16string> before;
    for (const Key& key : keys) before.push_back(*document.Find(key.section, key.key));

    // Edit one key (chosen by the first byte) or add a new one, then read everything back.
    const unsigned choice = data[0];
    const Key edited = keys.empty() || choice % 4 == 0 ? Key{u"Fuzz", u"Added"} : keys[choice % keys.size()];
    const std::u16string value = choice % 2 ? u"\u503c" : u"v";
    document.Set(edited.section, edited.key, value);
    const ProfileDocument reread = ProfileDocument::Parse(document.Serialize());
    const std::u16string* got = reread.Find(edited.section, edited.key);
    if (!got || *got != value) std::abort();
    for (size_t i = 0; i < keys.size(); ++i) {
        const Key& key = keys[i];
        if (document.Find(key.section, key.key) != nullptr &&
            reread.Find(edited.section, edited.key) == reread.Find(key.section, key.key))
            continue;  // the edited key itself, under another spelling
        const std::u16string* now = reread.Find(key.section, key.key);
        if (!now || *now != before[i]) std::abort();
    }
    return 0;
}
