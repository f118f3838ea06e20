#pragma once
// What the build tool writes: the C++ source that embeds a script's resources, and the list of
// files it was made from for the build to watch.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/resource_compiler/resource_script.h"

namespace rc {

// A source holding each resource's bytes and `ResourceTable <function>()` in namespace `space`
// listing them.
std::string WriteTableSource(const std::vector<ScriptResource>& resources, std::string_view space,
                             std::string_view function, std::string_view scriptName);

// A make rule "output: inputs..." with the paths absolute and escaped as make reads them.
std::string WriteDepfile(const std::filesystem::path& output,
                         const std::vector<std::filesystem::path>& inputs);

}  // namespace rc
