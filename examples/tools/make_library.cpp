// Builds a signboard picture library with the library's own store: one item per line of a list
// file "NAME<TAB>PICTURE<TAB>HEIGHT<TAB>WIDTH<TAB>MAX_DISTANCE<TAB>HOVER_TEXT" (UTF-8), each
// item's picture copied into the library's picture folder and its parameter string written as the
// signboard library keeps it ("20140815;lock;height;width;limit;maxDistance;hover;").
//
// Prints "PICTURE<TAB>STORED_NAME" for every item added.
//
// Usage: make_library LIBRARY_DIR LIST_FILE PICTURE_DIR

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "resource-manager/db_resource.h"
#include "resource-manager/library_folder.h"

namespace {

std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
    return fields;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: make_library LIBRARY_DIR LIST_FILE PICTURE_DIR\n";
        return 2;
    }
    KORAXResourceManager::SetLibraryFolder(CString::FromUtf8(argv[1]));
    KORAXResourceManager::CDBResource store(u"Label");
    if (!store.IsOpen()) {
        std::cerr << "make_library: " << store.GetLastError().ToUtf8() << "\n";
        return 1;
    }
    std::ifstream list(argv[2]);
    int added = 0;
    for (std::string line; std::getline(list, line);) {
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> f = Split(line);
        if (f.size() != 6) {
            std::cerr << "make_library: expected 6 fields: " << line << "\n";
            return 1;
        }
        char numbers[128];
        std::snprintf(numbers, sizeof numbers, "20140815;1;%.6f;%.6f;1;%.6f;", std::stod(f[2]),
                      std::stod(f[3]), std::stod(f[4]));
        const CString param = CString::FromUtf8(numbers) + CString::FromUtf8(f[5]) + u";";
        const CString picture = FromNativePath(std::string(argv[3]) + "/" + f[1]);
        int id = 0;
        if (!store.AddItem(CString::FromUtf8(f[0]), param, picture, &id)) {
            std::cerr << "make_library: " << f[0] << ": " << store.GetLastError().ToUtf8() << "\n";
            return 1;
        }
        // What the signboards must name: the picture as the library stored it.
        std::cout << f[1] << '\t' << store.GetItemPictureName(id).ToUtf8() << '\n';
        ++added;
    }
    std::cerr << added << " items\n";
    return 0;
}
