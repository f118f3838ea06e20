/*
 * Runs the picture library's list, show, add and remove subcommands. Each callback records its
 * verb in a shared LibraryArgs and stores an action, which later calls RunLibrary. That function
 * chooses and prepares the library folder, then either prints the items as JSON itself or hands
 * the command to the resource manager and rewrites its error lines to name the library.
 * Preparation has to come first, since it sets the process-wide library folder that the store is
 * opened from.
 */
#include "host/cli/library_command.h"

#include <iostream>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "host/cli/host_folders.h"
#include "host/cli/picture_rule.h"
#include "host/cli/usage.h"
#include "host/host_error.h"
#include "resource-manager/db_resource.h"
#include "resource-manager/library_cli.h"

namespace korax::host {

namespace {

using KORAXResourceManager::LibraryCommand;

struct LibraryArgs {
    LibraryCommand command;
    FolderOptions folders;
    bool asJson = false;
};

// list --json: one array of the items, by id.
int ListJson(const LibraryCommand& command) {
    KORAXResourceManager::CDBResource library(CString::FromUtf8(command.kind));
    const auto fail = [&] {
        throw HostError("library '" + command.libraryFolder + "': " + library.GetLastError().ToUtf8());
    };
    if (!library.IsOpen()) fail();
    const auto items = library.ListItems();
    // An empty list can mean an empty library or a failed read; only the last error tells them
    // apart, so an empty library prints `[]`.
    if (items.empty() && !library.GetLastError().IsEmpty()) fail();
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& item : items) {
        list.push_back({{"id", item.id},
                        {"name", item.name.ToUtf8()},
                        {"picture", item.pictureName.ToUtf8()},
                        {"param", item.param.ToUtf8()}});
    }
    // The `replace` handler writes U+FFFD for invalid UTF-8, where the default one would throw and
    // lose the whole listing over one bad name.
    std::cout << list.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
    return 0;
}

int RunLibrary(LibraryArgs& args) {
    LibraryCommand& command = args.command;
    // Only `add` may lay out a new library. `remove` changes the store too, but it needs an item
    // that is already there, so it goes with the reading verbs and fails when no store exists.
    const bool writes = command.action == "add";
    // A refused picture leaves everything as it was, the library folder included.
    if (writes) CheckSignboardPicture(command.picture);
    const LibraryFolder library = ChooseLibraryFolder(args.folders);
    // The settings path can be empty because PrepareLibrary reads it only for ShowView.
    PrepareLibrary(library, writes ? LibraryUse::WriteStore : LibraryUse::ReadStore, {}, std::cerr,
                   command.kind);
    command.libraryFolder = library.folder.string();
    if (args.asJson) return ListJson(command);

    // The library's own lines say "library: …"; the host's say "korax-host: library '<folder>': …",
    // naming the library a message is about.
    std::ostringstream err;
    const int status = KORAXResourceManager::RunLibraryCommand(command, std::cout, err);
    std::string text = err.str();
    const std::string named = "library '" + library.folder.string() + "': ";
    // Replaces the 9-character prefix only where a line starts, so `library: no item` becomes
    // `library '/data/lib': no item` while the same words inside a message stay. Each pass moves
    // beyond what it has handled, so the inserted folder name is not searched again.
    for (size_t at = 0; (at = text.find("library: ", at)) != std::string::npos;) {
        if (at == 0 || text[at - 1] == '\n') {
            text.replace(at, 9, named);
            at += named.size();
        } else {
            at += 9;
        }
    }
    if (!text.empty()) {
        // Flushed first so that output and errors sharing a terminal appear in the order they were
        // produced.
        std::cout.flush();
        PrintErrorLines(std::cerr, text);
    }
    return status;
}

}  // namespace

void AddLibraryCommand(CLI::App& app, CommandAction& action) {
    CLI::App* library = app.add_subcommand("library", "Manage the signboard picture library");
    library->require_subcommand(1);

    auto args = std::make_shared<LibraryArgs>();
    auto common = [args](CLI::App* sub) {
        AddLibraryOption(*sub, args->folders);
        AddHomeOption(*sub, args->folders);
        sub->add_option("--kind", args->command.kind, "the kind of library")->capture_default_str();
    };
    // Keeps `verb` as a bare pointer, so pass string literals, which outlive the parse. The verb
    // is set only when its subcommand is the one parsed.
    auto run = [args, &action](const char* verb) {
        return [args, &action, verb] {
            args->command.action = verb;
            action = [args] { return RunLibrary(*args); };
        };
    };

    CLI::App* list = library->add_subcommand("list", "List the items: id, name, picture, parameters");
    list->add_flag("--json", args->asJson, "print the items as a JSON array of {id, name, picture, param}");
    common(list);
    list->callback(run("list"));

    CLI::App* show = library->add_subcommand("show", "Show one item with the full path of its picture");
    show->add_option("id", args->command.itemId, "the item's id")
        ->required()
        ->check(CLI::Range(1, std::numeric_limits<int>::max()));
    common(show);
    show->callback(run("show"));

    CLI::App* add = library->add_subcommand(
        "add", "Add an item; its picture (24 or 32 bits per pixel) is copied into the library");
    add->add_option("name", args->command.name, "the item's name")->required();
    add->add_option("picture", args->command.picture, "the picture file to copy")->required();
    add->add_option("--param", args->command.param, "the item's parameter string, stored as given");
    common(add);
    add->callback(run("add"));

    CLI::App* remove = library->add_subcommand("remove", "Remove an item and its picture");
    remove->add_option("id", args->command.itemId, "the item's id")
        ->required()
        ->check(CLI::Range(1, std::numeric_limits<int>::max()));
    common(remove);
    remove->callback(run("remove"));
}

}  // namespace korax::host
