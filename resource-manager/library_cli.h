#pragma once
// The picture library's command-line actions, for the host's "library" command:
//
//   library list   [--library DIR] [--kind KIND]
//   library show   ID [--library DIR] [--kind KIND]
//   library add    NAME PICTURE [--param TEXT] [--library DIR] [--kind KIND]
//   library remove ID [--library DIR] [--kind KIND]
//
// The caller parses the arguments; this runs one action and prints its result. Paths may be
// native ("/srv/pictures/a.png", or relative to the current directory) or Windows paths
// ("Z:\srv\pictures\a.png").
//
// Output, one record per line, fields separated by a tab; a tab, line break or backslash inside a
// field is written as \t, \n or \\:
//   list    "<id>\t<name>\t<picture name>\t<parameter string>" for every item, by id
//   show    "id\t<id>", "name\t<name>", "picture\t<picture name>", "path\t<full picture path, native>",
//           "param\t<parameter string>"
//   add     "<new id>"
//   remove  "removed <id>"
// Errors go to the error stream as one line "library: <message>".

#include <iosfwd>
#include <string>

#include "resource-manager/export.h"

namespace KORAXResourceManager {

struct LibraryCommand {
    std::string action;         // list, show, add or remove
    std::string libraryFolder;  // empty: the library's own setting (KORAX_LIBRARY_DIR or default)
    std::string kind = "Label";
    int itemId = 0;       // show, remove
    std::string name;     // add (UTF-8)
    std::string picture;  // add: the picture file to copy into the library
    std::string param;    // add: the item's parameter string (UTF-8), stored as given
};

// Exit codes of RunLibraryCommand.
inline constexpr int kLibraryOk = 0;
inline constexpr int kLibraryFailed = 1;    // the store refused or does not hold the item
inline constexpr int kLibraryBadUsage = 2;  // unknown action or missing argument

KORAX_RM_API int RunLibraryCommand(const LibraryCommand& command, std::ostream& out, std::ostream& err);

}  // namespace KORAXResourceManager
