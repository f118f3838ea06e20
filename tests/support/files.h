#pragma once
// Files of the repository and of a test's own folders.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace korax::test {

// A file of the source tree, by its path relative to the repository root.
std::filesystem::path SourceFile(const std::string& relative);
// The built plug-in module, for tests that load it as the host does.
std::filesystem::path PluginFile();

std::vector<uint8_t> ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes);
std::string ReadText(const std::filesystem::path& file);
void WriteText(const std::filesystem::path& file, const std::string& text);

}  // namespace korax::test
