#include "host/cli/library_command.h"

#include <iostream>
#include <memory>

#include "resource-manager/library_cli.h"

namespace korax::host {

void AddLibraryCommand(CLI::App& app, CommandAction& action) {
    using KORAXResourceManager::LibraryCommand;
    CLI::App* library = app.add_subcommand("library", "Manage the signboard picture library");
    library->require_subcommand(1);

    auto args = std::make_shared<LibraryCommand>();
    auto common = [args](CLI::App* sub) {
        sub->add_option("--library", args->libraryFolder,
                        "the library folder (default: KORAX_LIBRARY_DIR, else SignboardLibrary beside the host)");
        sub->add_option("--kind", args->kind, "the kind of library")->capture_default_str();
    };
    auto run = [args, &action](const char* verb) {
        return [args, &action, verb] {
            args->action = verb;
            action = [args] { return KORAXResourceManager::RunLibraryCommand(*args, std::cout, std::cerr); };
        };
    };

    CLI::App* list = library->add_subcommand("list", "List the items: id, name, picture, parameters");
    common(list);
    list->callback(run("list"));

    CLI::App* show = library->add_subcommand("show", "Show one item with the full path of its picture");
    show->add_option("id", args->itemId, "the item's id")->required();
    common(show);
    show->callback(run("show"));

    CLI::App* add = library->add_subcommand("add", "Add an item; its picture is copied into the library");
    add->add_option("name", args->name, "the item's name")->required();
    add->add_option("picture", args->picture, "the picture file to copy")->required();
    add->add_option("--param", args->param, "the item's parameter string, stored as given");
    common(add);
    add->callback(run("add"));

    CLI::App* remove = library->add_subcommand("remove", "Remove an item and its picture");
    remove->add_option("id", args->itemId, "the item's id")->required();
    common(remove);
    remove->callback(run("remove"));
}

}  // namespace korax::host
