/*
 * Small helpers that read and write whole files for the other test support code, in binary mode so
 * that no line ending is translated and bytes and text come back exactly as stored.
 */
#include "tests/support/files.h"

#include <fstream>
#include <iterator>

namespace korax::test {

std::filesystem::path SourceFile(const std::string& relative) {
    return std::filesystem::path(KORAX_SOURCE_DIR) / relative;
}

std::filesystem::path PluginFile() {
    return KORAX_PLUGIN_FILE;
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // The default-made iterator marks the end of the stream, so a file that cannot be opened gives
    // an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

}  // namespace korax::test
