/*
 * Runs one library action per call and returns its exit code. Arguments are checked first, so a
 * bad command neither changes the library folder nor opens a store. The folder is then set, the
 * library of the wanted kind is opened, and the action writes its result to one stream or its
 * error to the other. Names and other free text are escaped on the way out, which keeps tabs and
 * line breaks free to act as separators.
 */
#include "resource-manager/library_cli.h"

#include <filesystem>
#include <ostream>
#include <system_error>

#include "platform/paths.h"
#include "resource-manager/db_resource.h"
#include "resource-manager/library_folder.h"

namespace KORAXResourceManager {
namespace {

// A Windows path has a drive or a backslash; anything else is native, made full from the
// current directory.
CString ToWindowsPath(const std::string& path) {
    // "C:a.png" counts as a Windows path by its second character; "/srv/a.png" has neither mark
    // and is treated as native.
    const bool windows = path.find('\\') != std::string::npos || (path.size() >= 2 && path[1] == ':');
    if (windows) return CString::FromUtf8(path);
    std::error_code error;
    // The error_code overload reports a failure instead of throwing; the path is then used as
    // given. Normalising is purely textual: "/srv/x/../a.png" becomes "/srv/a.png".
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    return FromNativePath(error ? path : full.lexically_normal().string());
}

// A path for people to read and paste: the native form, never "Z:\…".
CString NativePath(const CString& windowsPath) {
    return windowsPath.IsEmpty() ? windowsPath : CString::FromUtf8(ToNativePath(windowsPath.View()));
}

// Works byte by byte on UTF-8, since the four escaped characters are ASCII and never occur inside
// a multi-byte sequence. The backslash is escaped too, so a literal "\t" in a name comes out as
// "\\t" and differs from a real tab.
std::string Field(const CString& text) {
    std::string out;
    for (char ch : text.ToUtf8()) {
        switch (ch) {
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                out += ch;
        }
    }
    return out;
}

int Failed(std::ostream& err, const CString& message) {
    err << "library: " << message.ToUtf8() << '\n';
    return kLibraryFailed;
}

int BadUsage(std::ostream& err, const char* message) {
    err << "library: " << message << '\n';
    return kLibraryBadUsage;
}

int List(CDBResource& library, std::ostream& out, std::ostream& err) {
    const std::vector<LibraryItem> items = library.ListItems();
    // An empty list can mean an empty library or a failed read; the error text tells them apart.
    if (items.empty() && !library.GetLastError().IsEmpty()) return Failed(err, library.GetLastError());
    for (const LibraryItem& item : items)
        out << item.id << '\t' << Field(item.name) << '\t' << Field(item.pictureName) << '\t'
            << Field(item.param) << '\n';
    return kLibraryOk;
}

int Show(CDBResource& library, int itemId, std::ostream& out, std::ostream& err) {
    LibraryItem item;
    if (!library.GetItem(itemId, item)) return Failed(err, library.GetLastError());
    out << "id\t" << item.id << '\n'
        << "name\t" << Field(item.name) << '\n'
        << "picture\t" << Field(item.pictureName) << '\n'
        << "path\t" << Field(NativePath(library.GetItemPictureFullPath(itemId))) << '\n'
        << "param\t" << Field(item.param) << '\n';
    return kLibraryOk;
}

}  // namespace

int RunLibraryCommand(const LibraryCommand& command, std::ostream& out, std::ostream& err) {
    const std::string& action = command.action;
    if (action != "list" && action != "show" && action != "add" && action != "remove")
        return BadUsage(err, "the action is one of list, show, add, remove");
    // An omitted id keeps its default of 0 and is caught here along with negative ones.
    if ((action == "show" || action == "remove") && command.itemId <= 0)
        return BadUsage(err, "an item id (a positive number) is needed");
    if (action == "add" && (command.name.empty() || command.picture.empty()))
        return BadUsage(err, "add needs a name and a picture file");

    // This setting belongs to the process and outlasts the call. It comes before the library is
    // constructed, and without a folder the earlier setting stays in force.
    if (!command.libraryFolder.empty()) SetLibraryFolder(ToWindowsPath(command.libraryFolder));
    CDBResource library(CString::FromUtf8(command.kind));
    if (!library.IsOpen()) return Failed(err, library.GetLastError());

    if (action == "list") return List(library, out, err);
    if (action == "show") return Show(library, command.itemId, out, err);
    if (action == "add") {
        int itemId = 0;
        if (!library.AddItem(CString::FromUtf8(command.name), CString::FromUtf8(command.param),
                             ToWindowsPath(command.picture), &itemId))
            return Failed(err, library.GetLastError());
        out << itemId << '\n';
        return kLibraryOk;
    }
    // Only "remove" is left here: other names were refused at the top.
    if (!library.RemoveItem(command.itemId)) return Failed(err, library.GetLastError());
    out << "removed " << command.itemId << '\n';
    return kLibraryOk;
}

}  // namespace KORAXResourceManager
