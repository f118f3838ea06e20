/*
 * Builds two texts in memory and returns them, leaving the writing to the caller: C++ source with
 * one byte array per resource and a table pointing at the arrays, and a make rule naming the files
 * behind it. Arrays and table entries are tied together by the names ArrayName() makes.
 */
#include "tools/resource_compiler/table_source.h"

#include <cstdio>
#include <sstream>

namespace fs = std::filesystem;

namespace rc {

namespace {

// Also printed after "ResourceType::" in the table, so each string must match its enumerator
// exactly.
const char* TypeName(ResourceType type) {
    switch (type) {
        case ResourceType::Bitmap:
            return "Bitmap";
        case ResourceType::Cursor:
            return "Cursor";
        case ResourceType::Dialog:
            return "Dialog";
    }
    return "Bitmap";
}

// A bitmap with id 101 becomes kBitmap101. A repeated type and id pair would define the same array
// twice in the output.
std::string ArrayName(const ScriptResource& resource) {
    return std::string("k") + TypeName(resource.type) + std::to_string(resource.id);
}

std::string DepPath(const fs::path& path) {
    std::string out;
    for (char c : fs::absolute(path).lexically_normal().string()) {
        if (c == ' ' || c == '#') out += '\\';
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}

}  // namespace

std::string WriteTableSource(const std::vector<ScriptResource>& resources, std::string_view space,
                             std::string_view function, std::string_view scriptName) {
    std::ostringstream out;
    out << "// Generated from " << scriptName << " by korax-rc; edit the script, not this file.\n"
        << "#include <cstdint>\n\n#include \"platform/resources.h\"\n\n"
        << "namespace " << space << " {\n\nnamespace {\n\n";
    for (const ScriptResource& resource : resources) {
        out << "const uint8_t " << ArrayName(resource) << "[] = {";
        for (size_t i = 0; i < resource.bytes.size(); ++i) {
            if (i % 16 == 0) out << "\n    ";
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02x,", resource.bytes[i]);
            out << hex;
        }
        // C++ has no zero-length arrays, so an empty resource gets one filler byte; its table
        // entry still says size 0.
        if (resource.bytes.empty()) out << "0";
        out << "\n};\n\n";
    }
    // An empty table array would not compile either, so without resources the function returns {}
    // instead.
    if (!resources.empty()) {
        out << "const ResourceEntry kResources[] = {\n";
        for (const ScriptResource& resource : resources)
            out << "    {ResourceType::" << TypeName(resource.type) << ", " << resource.id << ", "
                << ArrayName(resource) << ", " << resource.bytes.size() << "},\n";
        out << "};\n\n";
    }
    out << "}  // namespace\n\nResourceTable " << function << "() { return "
        << (resources.empty() ? "{}" : "ResourceTable(kResources)") << "; }\n\n}  // namespace " << space
        << "\n";
    return out.str();
}

// With no inputs the rule is just the output and its colon.
std::string WriteDepfile(const fs::path& output, const std::vector<fs::path>& inputs) {
    std::string rule = DepPath(output) + ":";
    for (const fs::path& input : inputs) rule += " " + DepPath(input);
    return rule + "\n";
}

}  // namespace rc
