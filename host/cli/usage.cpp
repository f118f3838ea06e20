#include "host/cli/usage.h"

#include <ostream>
#include <sstream>

namespace korax::host {

namespace {

// The deepest subcommand the user named, for the help hint.
const CLI::App& DeepestParsed(const CLI::App& app) {
    for (const CLI::App* sub : app.get_subcommands()) {
        if (sub->parsed()) return DeepestParsed(*sub);
    }
    return app;
}

std::string CommandPath(const CLI::App& app) {
    const CLI::App* parent = app.get_parent();
    if (parent == nullptr) return "korax-host";
    return CommandPath(*parent) + " " + app.get_name();
}

}  // namespace

void PrintErrorLines(std::ostream& err, const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    bool any = false;
    while (std::getline(lines, line)) {
        err << "korax-host: " << line << '\n';
        any = true;
    }
    if (!any) err << "korax-host: failed\n";
}

int ReportParseError(const CLI::App& app, const CLI::ParseError& error, std::ostream& out,
                     std::ostream& err) {
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(error, out, err);
    std::string message = error.what();
    // A word that names no command is left over while CLI11 complains that a command is missing;
    // the word is what the user got wrong.
    const std::vector<std::string> left = app.remaining();
    if (dynamic_cast<const CLI::RequiredError*>(&error) && !left.empty())
        message = CLI::ExtrasError(left).what();
    const CLI::App& where = DeepestParsed(app);
    PrintErrorLines(err, message + " (see '" + CommandPath(where) + " --help')");
    return kUsageStatus;
}

}  // namespace korax::host
