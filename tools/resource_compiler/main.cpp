// korax-rc: turns a resource script and the files it names into a C++ source that embeds them.
//
//   korax-rc <script.rc> <out.cpp> <out.d> <namespace> <function>
//
// The depfile lists the script, the headers it includes and the resource files, so the build
// makes the source again when any of them changes. Outputs are written only when their text
// changes. A problem names the file and line and fails the build.

#include <fstream>
#include <iostream>
#include <iterator>

#include "tools/resource_compiler/resource_script.h"
#include "tools/resource_compiler/table_source.h"

namespace fs = std::filesystem;

namespace {

bool WriteIfChanged(const fs::path& path, const std::string& content) {
    {
        std::ifstream in(path, std::ios::binary);
        if (in && std::string((std::istreambuf_iterator<char>(in)), {}) == content) return true;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::cerr << "usage: korax-rc <script.rc> <out.cpp> <out.d> <namespace> <function>\n";
        return 2;
    }
    const fs::path script = argv[1];
    const rc::ScriptResult result = rc::ReadResourceScript(script);
    if (!result.error.empty()) {
        std::cerr << "korax-rc: " << result.error << "\n";
        return 1;
    }
    const fs::path output = argv[2];
    const fs::path depfile = argv[3];
    if (!WriteIfChanged(
            output, rc::WriteTableSource(result.resources, argv[4], argv[5], script.filename().string()))) {
        std::cerr << "korax-rc: cannot write " << output.string() << "\n";
        return 1;
    }
    if (!WriteIfChanged(depfile, rc::WriteDepfile(output, result.inputs))) {
        std::cerr << "korax-rc: cannot write " << depfile.string() << "\n";
        return 1;
    }
    return 0;
}
