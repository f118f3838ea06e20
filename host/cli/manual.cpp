/*
 * Turns a CLI11 command tree into two texts, a roff manual page and a bash completion script. Both
 * writers walk the tree recursively through shared filters, so a hidden option or subcommand stays
 * out of both. Descriptions go through Roff before they reach the page, while font escapes are
 * added outside it. For completion, one walk fills three sets of case arms, which become lookup
 * functions for a fixed script. A hidden option writes both texts into a folder and ends the
 * parse.
 */
#include "host/cli/manual.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <vector>

#include "host/cli/host_folders.h"
#include "host/cli/usage.h"
#include "host/host_error.h"

namespace korax::host {

namespace {

// CLI11 hides an item whose group name is empty; AddWriteDocsOption relies on this to keep its own
// option out of the page and the script.
bool Shown(const CLI::Option* option) {
    return !option->get_group().empty();
}

// A plain flag expects no value, so its maximum is 0. The completion script depends on this answer
// to know whether the word after an option belongs to it.
bool TakesValue(const CLI::Option* option) {
    return option->get_expected_max() != 0;
}

// Hyphens become underscores, so step-times gives STEP_TIMES and the result needs no hyphen
// escaping in roff. The lambda takes unsigned char because toupper is undefined for negative
// values.
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    std::replace(text.begin(), text.end(), '-', '_');
    return text;
}

// The word a value stands under: the operand's or the option's name in capitals (--out OUT).
std::string Placeholder(const CLI::Option* option) {
    if (option->get_positional()) return Upper(option->get_name(true));
    const std::vector<std::string>& longNames = option->get_lnames();
    // An option with short names alone has no word to borrow, so it shows VALUE.
    return Upper(longNames.empty() ? std::string("VALUE") : longNames.front());
}

// CLI11 gives an option without an upper bound this special maximum; a minimum above 1 also means
// that several values follow.
bool Repeats(const CLI::Option* option) {
    return option->get_expected_max() == CLI::detail::expected_max_vector_size ||
           option->get_expected_min() > 1;
}

std::vector<const CLI::Option*> Operands(const CLI::App& app) {
    return app.get_options(
        [](const CLI::Option* option) { return option->get_positional() && Shown(option); });
}

std::vector<const CLI::Option*> Switches(const CLI::App& app) {
    return app.get_options(
        [](const CLI::Option* option) { return !option->get_positional() && Shown(option); });
}

std::vector<const CLI::App*> Subcommands(const CLI::App& app) {
    // The filter form goes through the defined subcommands. Without a filter, get_subcommands
    // would return just those parsed on the current command line.
    return app.get_subcommands([](const CLI::App* sub) { return !sub->get_group().empty(); });
}

std::string CommandPath(const CLI::App& app) {
    const CLI::App* parent = app.get_parent();
    // Recursion climbs to the root, whose own name is replaced by the fixed program name: the
    // render subcommand gives "korax-host render".
    return parent == nullptr ? std::string("korax-host") : CommandPath(*parent) + " " + app.get_name();
}

// roff: backslashes escaped, hyphens as minus signs (so they can be searched and copied), a line
// that would start with a control character guarded.
std::string Roff(const std::string& text) {
    // Escaping is done character by character in one pass, so the backslashes it adds are not
    // escaped again: a-b\c becomes a\-b\ec. Text that already holds font escapes must not be
    // passed in, as they would be printed literally.
    std::string out;
    for (char ch : text) {
        if (ch == '\\') {
            out += "\\e";
        } else if (ch == '-') {
            out += "\\-";
        } else {
            out += ch;
        }
    }
    std::string guarded;
    std::istringstream lines(out);
    std::string line;
    bool first = true;
    // getline drops a final newline, so the result does not end in one and callers add their own.
    while (std::getline(lines, line)) {
        if (!first) guarded += '\n';
        first = false;
        // A leading dot or apostrophe would make roff read the line as a request and lose the
        // text; \& prints nothing but takes the first column.
        if (!line.empty() && (line[0] == '.' || line[0] == '\'')) guarded += "\\&";
        guarded += line;
    }
    return guarded;
}

// Joins short names, then long ones, then the value's placeholder, each with its own font:
// render's --out becomes a bold --out followed by an italic OUT.
std::string OptionNames(const CLI::Option* option) {
    std::string names;
    for (const std::string& name : option->get_snames())
        names += (names.empty() ? "" : ", ") + ("\\fB\\-" + name + "\\fR");
    for (const std::string& name : option->get_lnames())
        names += (names.empty() ? "" : ", ") + ("\\fB" + Roff("--" + name) + "\\fR");
    if (TakesValue(option)) names += " \\fI" + Placeholder(option) + "\\fR" + (Repeats(option) ? " ..." : "");
    return names;
}

// For render this gives "korax-host render [OPTIONS] DOCUMENT": it has visible options, its one
// operand is required, and it has no subcommands to call for COMMAND.
std::string Synopsis(const CLI::App& app) {
    std::string line = "\\fB" + Roff(CommandPath(app)) + "\\fR";
    if (!Switches(app).empty()) line += " [\\fIOPTIONS\\fR]";
    for (const CLI::Option* operand : Operands(app)) {
        std::string word = "\\fI" + Placeholder(operand) + "\\fR" + (Repeats(operand) ? " ..." : "");
        // Brackets mark an operand that may be left out; this is where the page shows whether an
        // operand is required.
        line += " " + (operand->get_required() ? word : "[" + word + "]");
    }
    if (!Subcommands(app).empty()) line += " \\fICOMMAND\\fR";
    return line;
}

// The .TP request takes the next line as the tag and the text after it as the indented body, so
// the names must stay on one line.
void WriteOptionItem(const CLI::Option* option, std::ostream& out) {
    out << ".TP\n"
        << (option->get_positional() ? "\\fI" + Placeholder(option) + "\\fR" : OptionNames(option)) << '\n';
    std::string text = option->get_description();
    if (option->get_required() && !option->get_positional()) text += " (required)";
    // Only options with a recorded default string get this, such as render's --mode with
    // "(default: 3d)". It is added before Roff runs, so hyphens in a default are escaped too.
    if (!option->get_default_str().empty()) text += " (default: " + option->get_default_str() + ")";
    out << Roff(text) << '\n';
}

// Writes a command's own section first and then recurses, so nested subcommands follow their
// parent depth first, each under its full path.
void WriteCommand(const CLI::App& app, std::ostream& out) {
    out << ".SS " << Synopsis(app) << '\n' << Roff(app.get_description()) << '\n';
    const std::vector<const CLI::App*> subs = Subcommands(app);
    if (!subs.empty()) {
        std::string names;
        for (const CLI::App* sub : subs)
            names += (names.empty() ? "" : ", ") + ("\\fB" + Roff(sub->get_name()) + "\\fR");
        out << ".br\nCommands: " << names << ".\n";
    }
    for (const CLI::Option* operand : Operands(app)) WriteOptionItem(operand, out);
    for (const CLI::Option* option : Switches(app)) {
        // Help is left out here because the page's description already says that every command
        // answers it; the root's help option is still listed under OPTIONS.
        if (option != app.get_help_ptr()) WriteOptionItem(option, out);
    }
    for (const CLI::App* sub : subs) WriteCommand(*sub, out);
}

// Single spaces matter: the script looks for a word with a space on each side and also hands the
// list to compgen -W. Words go in as they are, so they must hold no space or single quote.
std::string QuotedWords(const std::vector<std::string>& words) {
    std::string joined;
    for (const std::string& word : words) joined += (joined.empty() ? "" : " ") + word;
    return "'" + joined + "'";
}

// One `case` arm per command path: what to complete there.
void CollectCompletion(const CLI::App& app, const std::string& path, std::ostream& commands,
                       std::ostream& options, std::ostream& valued) {
    // An option that takes a value goes into both lists: for path render, --out is offered as an
    // option and also listed as one whose next word is a value.
    std::vector<std::string> subNames, optionNames, valueNames;
    for (const CLI::App* sub : Subcommands(app)) subNames.push_back(sub->get_name());
    for (const CLI::Option* option : Switches(app)) {
        for (const std::string& name : option->get_snames()) {
            optionNames.push_back("-" + name);
            if (TakesValue(option)) valueNames.push_back("-" + name);
        }
        for (const std::string& name : option->get_lnames()) {
            optionNames.push_back("--" + name);
            if (TakesValue(option)) valueNames.push_back("--" + name);
        }
    }
    const std::string arm = "        '" + path + "') REPLY=";
    // A path with nothing to offer gets no arm and falls to the script's default arm, which
    // empties REPLY.
    if (!subNames.empty()) commands << arm << QuotedWords(subNames) << " ;;\n";
    if (!optionNames.empty()) options << arm << QuotedWords(optionNames) << " ;;\n";
    if (!valueNames.empty()) valued << arm << QuotedWords(valueNames) << " ;;\n";
    // The root's path is empty, so its children start without a leading space. The paths must
    // match those the script builds by joining subcommand words with one space.
    for (const CLI::App* sub : Subcommands(app))
        CollectCompletion(*sub, path.empty() ? sub->get_name() : path + " " + sub->get_name(), commands,
                          options, valued);
}

// The folder must exist already, since opening a stream creates no directories. The page is
// written first, so it stays behind if the completion script then fails.
void WriteDocsInto(const CLI::App& app, const std::string& version, const std::filesystem::path& folder) {
    const auto write = [](const std::filesystem::path& file, const auto& writer) {
        std::ofstream out(file, std::ios::trunc);
        if (out) writer(out);
        // Flushing here brings out a failed write while it can still be reported; the stream's
        // destructor would swallow it.
        if (!out || !out.flush())
            throw HostError("cannot write '" + file.string() + "': " + std::strerror(errno));
    };
    write(folder / "korax-host.1", [&](std::ostream& out) { WriteManualPage(app, version, out); });
    write(folder / "korax-host.bash-completion", [&](std::ostream& out) { WriteBashCompletion(app, out); });
}

}  // namespace

void WriteManualPage(const CLI::App& app, const std::string& version, std::ostream& out) {
    std::string summary = app.get_description();
    // The prefix is 12 characters long. Left in, it would repeat the program's name in the NAME
    // and DESCRIPTION sections.
    if (summary.starts_with("korax-host: ")) summary.erase(0, 12);
    out << ".\\\" Written by korax-host from its command-line definitions.\n"
        << ".TH KORAX\\-HOST 1 \"\" \"korax-host " << Roff(version) << "\" \"User Commands\"\n"
        << ".SH NAME\nkorax\\-host \\- " << Roff(summary) << '\n'
        << ".SH SYNOPSIS\n"
        << Synopsis(app) << " [\\fIARGUMENTS\\fR]\n"
        << ".SH DESCRIPTION\n\\fBkorax\\-host\\fR is " << Roff(summary)
        << ". It loads the plug-in module, plays documents and session scripts against it, and offers the "
           "tools "
           "below. Every command answers \\fB\\-\\-help\\fR.\n"
        << ".SH OPTIONS\n";
    for (const CLI::Option* option : Switches(app)) WriteOptionItem(option, out);
    out << ".SH COMMANDS\n";
    // Starts one level below the root, because the root's own options and synopsis have their
    // sections above.
    for (const CLI::App* sub : Subcommands(app)) WriteCommand(*sub, out);
    out << ".SH FILES\n";
    for (const FolderHelp& entry : FoldersHelp())
        out << ".TP\n" << Roff(entry.name) << '\n' << Roff(entry.text) << '\n';
    out << ".SH EXIT STATUS\n.TP\n0\nThe command did what was asked.\n.TP\n"
        << kFailedStatus << "\nThe command failed; one line on standard error per problem says which.\n.TP\n"
        << kUsageStatus
        << "\nThe command line was wrong (an unknown command or option, a missing or bad value).\n";
}

void WriteBashCompletion(const CLI::App& app, std::ostream& out) {
    std::ostringstream commands, options, valued;
    CollectCompletion(app, "", commands, options, valued);
    // The lookup functions answer through REPLY, which _korax_host declares local; bash's dynamic
    // scoping lets them set it there. For "korax-host render --out a.png --mode" and a new word,
    // render becomes the path, a.png is skipped as the value of --out, and --mode leaves expect
    // set, so file names are offered. A word holding = carries its own value and does not set
    // expect.
    out << "# bash completion for korax-host, written by korax-host from its command-line definitions.\n"
        << "# shellcheck shell=bash\n\n"
        << "_korax_host_commands() {\n    case \"$1\" in\n"
        << commands.str() << "        *) REPLY='' ;;\n    esac\n}\n\n"
        << "_korax_host_options() {\n    case \"$1\" in\n"
        << options.str() << "        *) REPLY='' ;;\n    esac\n}\n\n"
        << "_korax_host_valued() {\n    case \"$1\" in\n"
        << valued.str() << "        *) REPLY='' ;;\n    esac\n}\n\n"
        << R"(_korax_host() {
    local cur=${COMP_WORDS[COMP_CWORD]} path='' word i expect='' REPLY
    COMPREPLY=()
    # The command path so far: the words that name subcommands, skipping options and their values.
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ -n $expect ]]; then
            expect=''
            continue
        fi
        if [[ $word == -* ]]; then
            _korax_host_valued "$path"
            [[ $word != *=* && " $REPLY " == *" $word "* ]] && expect=1
            continue
        fi
        _korax_host_commands "$path"
        [[ " $REPLY " == *" $word "* ]] && path=${path:+$path }$word
    done
    if [[ -n $expect ]]; then
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        return 0
    fi
    if [[ $cur == -* ]]; then
        _korax_host_options "$path"
        mapfile -t COMPREPLY < <(compgen -W "$REPLY" -- "$cur")
        return 0
    fi
    _korax_host_commands "$path"
    if [[ -n $REPLY ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$REPLY" -- "$cur")
    else
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    fi
    return 0
}
complete -o filenames -F _korax_host korax-host
)";
}

void AddWriteDocsOption(CLI::App& app, const std::string& version) {
    // The callback holds the app by reference, so the app must outlive the parse, but copies the
    // version. Triggering on parse runs it as soon as the option is read, before CLI11 checks for
    // required arguments.
    app.add_option_function<std::string>(
           "--write-docs",
           [&app, version](const std::string& folder) {
               WriteDocsInto(app, version, folder);
               // Leaves the parse as a success, so no command is carried out after the files are
               // written.
               throw CLI::Success();
           },
           "Write the manual page and the bash completion into FOLDER")
        ->group("")
        ->trigger_on_parse();
}

}  // namespace korax::host
