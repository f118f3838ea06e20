/*
 * Registers the doc subcommand and does the work behind its own children: creating a document,
 * appending label nodes or building boxes, and listing the contents. Parsing fills one shared
 * argument struct and stores a bound action; the document is touched when that action is run
 * later. The appending paths check what the arguments alone can show first, and leave checks that
 * need the existing nodes to the function they pass to UpdateDocument. Failures leave as
 * exceptions, and a work function that gets through returns 0.
 */
#include "host/cli/doc_command.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/cli/gis_command.h"
#include "host/cli/picture_rule.h"
#include "host/cli/usage.h"
#include "host/document/bounded_input.h"
#include "host/document/document.h"
#include "host/document/document_dump.h"
#include "host/document/document_nodes.h"
#include "host/document/guid_text.h"
#include "host/document/json_text.h"
#include "host/host_error.h"
#include "host/records/label_records.h"

namespace korax::host {

namespace {

namespace fs = std::filesystem;

// One struct serves all the subcommands here, which works because a command line selects just one
// of them. An option that was not given leaves its field empty or false, so an empty string given
// for --id, --picture or --color counts as not given.
struct DocArgs {
    std::string file;
    std::string json;
    std::string name;
    std::string id;
    std::string picture;
    std::vector<double> min;
    std::vector<double> max;
    std::string color;
    std::string crs;
    std::vector<double> origin;
    bool force = false;
    bool asJson = false;
};

// The request is brought to canonical form before the comparison, so another spelling of an id
// already in use is still refused, provided the nodes hold canonical ids. A malformed GUID is a
// usage error, while a duplicate is a HostError because it depends on the document.
std::string ChooseId(const Document& document, const std::string& requested) {
    if (requested.empty()) return NewGuidText();
    auto id = CanonicalGuidText(requested);
    if (!id) throw UsageError("--id must be a GUID in braces, e.g. " + std::string(kNullGuidText));
    for (const auto& node : document.nodes) {
        if (node.data.id == *id) throw HostError("a node with id " + *id + " already exists");
    }
    return *id;
}

std::vector<unsigned char> ReadPicture(const std::string& file) {
    const std::string bytes = CheckSignboardPicture(file);
    return {bytes.begin(), bytes.end()};
}

// Shared by add-fixed and add-signboard; only the latter binds --picture, so a fixed label skips
// both picture branches. The JSON, the picture and the finite-number check come before
// UpdateDocument, so bad input ends the command before the document is opened for change.
int AddLabel(const DocArgs& args, RecordKind kind) {
    Json fields = ParseRecordJson(args.json);
    std::vector<unsigned char> picture;
    if (!args.picture.empty()) {
        picture = ReadPicture(args.picture);
        // The record names its picture relative to the library folder; by default, the file's own name.
        if (!fields.contains("picture")) fields["picture"] = fs::path(args.picture).filename().string();
    }
    // A document holds places and sizes to draw; a number that is not finite draws nothing.
    // (`label encode` still takes one, to write any buffer there is.)
    if (const char* field = FirstNonFiniteField(kind, fields))
        throw HostError(std::string("field '") + field + "' must be a finite number in a document");
    // The function passed here moves the picture out of the enclosing scope, so it can serve one
    // call only: a second would append an empty buffer. The node is appended last, after the id
    // check that may throw.
    UpdateDocument(args.file, [&](Document& document) {
        PrintDocumentWarnings(document, args.file, std::cerr);
        NodeNames names(document);
        DocumentNode node = MakeLabelNode(kind, fields, names, args.name);
        if (!args.id.empty()) node.data.id = ChooseId(document, args.id);
        if (!args.picture.empty()) node.data.buffers.push_back(std::move(picture));
        document.nodes.push_back(std::move(node));
    });
    return 0;
}

// The option parser splits at commas but does not fix the count, so the count is checked here:
// "1,2" is refused. Infinity and NaN are refused too, and the message names the axis.
std::array<double, 3> Corner(const std::vector<double>& values, const char* option) {
    if (values.size() != 3) throw UsageError(std::string(option) + " takes three numbers X,Y,Z");
    static const char* const kAxes[] = {"X", "Y", "Z"};
    for (size_t i = 0; i < 3; ++i) {
        if (!std::isfinite(values[i])) {
            std::ostringstream value;
            value << values[i];
            throw UsageError(std::string(option) + ": " + kAxes[i] + " must be a finite number, not " +
                             value.str());
        }
    }
    return {values[0], values[1], values[2]};
}

int AddBuilding(const DocArgs& args) {
    Building building;
    building.name = args.name;
    building.min = Corner(args.min, "--min");
    building.max = Corner(args.max, "--max");
    for (size_t i = 0; i < 3; ++i) {
        // Equal corners pass, so a flat box is allowed: --min 0,0,5 --max 10,10,5 is accepted,
        // while --min 0,0,6 with the same --max fails on Z. This test relies on Corner having
        // refused NaN, since any comparison with NaN is false and would slip through.
        if (building.min[i] > building.max[i]) throw UsageError("--min must not exceed --max on any axis");
    }
    if (!args.color.empty()) {
        auto color = CanonicalColor(args.color);
        if (!color) throw UsageError("--color must be a colour \"#rrggbb\", not '" + args.color + "'");
        building.color = *color;
    }
    UpdateDocument(args.file, [&](Document& document) {
        PrintDocumentWarnings(document, args.file, std::cerr);
        document.scene.buildings.push_back(std::move(building));
    });
    return 0;
}

int Dump(const DocArgs& args) {
    Document document = LoadDocument(args.file);
    // Warnings go to the error stream, which keeps standard output parseable with --json.
    PrintDocumentWarnings(document, args.file, std::cerr);
    size_t undecodable = 0;
    if (args.asJson) {
        std::cout << PrettyJson(DumpDocumentJson(document, undecodable)) << "\n";
    } else {
        undecodable = DumpDocument(document, std::cout, DescribeGeoreferenceSystem);
    }
    std::cout.flush();
    // Checked only after the whole listing is out and flushed, so the user sees every node and the
    // command still fails.
    if (undecodable > 0) {
        throw HostError(args.file + ": " + std::to_string(undecodable) +
                        " label node(s) hold no decodable record");
    }
    return 0;
}

}  // namespace

void AddDocCommand(CLI::App& app, CommandAction& action) {
    CLI::App* doc = app.add_subcommand("doc", "Create, extend and list host documents");
    doc->require_subcommand(1);
    auto args = std::make_shared<DocArgs>();
    // Wraps a work function in a parser callback that only stores the action. The callback holds
    // action by reference, so the caller's variable must outlive parsing; args is held by shared
    // pointer because this function returns before parsing starts. The parameter is a plain
    // function pointer, so a lambda passed here cannot capture anything.
    auto run = [&action, args](int (*work)(const DocArgs&)) {
        return [&action, args, work] { action = [args, work] { return work(*args); }; };
    };

    CLI::App* create = doc->add_subcommand("new", "Create an empty document with the default scene");
    create->add_option("file", args->file, "the document to create")->required();
    create->add_flag("--force", args->force, "replace an existing file");
    create->callback(run([](const DocArgs& a) {
        std::error_code error;
        Document document;
        document.scene.georef = GeoreferenceOption(a.crs, a.origin);
        // With the error code, exists does not throw: a path that cannot be examined counts as
        // absent, and the save is then attempted.
        if (!a.force && fs::exists(a.file, error))
            throw HostError("'" + a.file + "' already exists (use --force to replace it)");
        SaveDocument(document, a.file);
        return 0;
    }));
    // Declaring these after the callback is harmless, since it reads the arguments only when the
    // action runs.
    create->add_option("--crs", args->crs,
                       "georeference it: the coordinate reference system (EPSG:32650, WKT, …)");
    create->add_option("--origin", args->origin, "E,N[,H] in that system: where scene coordinates start")
        ->delimiter(',');

    CLI::App* fixed = doc->add_subcommand("add-fixed", "Append a fixed label node");
    fixed->add_option("file", args->file, "the document")->required();
    fixed->add_option("json", args->json, "the record's fields as `label encode fixed` takes them")
        ->required();
    fixed->add_option("--name", args->name, "node name (default: the label's text)");
    fixed->add_option("--id", args->id, "the node's data id, a GUID in braces (default: a new one)");
    fixed->callback(run([](const DocArgs& a) { return AddLabel(a, RecordKind::Fixed); }));

    CLI::App* signboard = doc->add_subcommand("add-signboard", "Append a signboard node");
    signboard->add_option("file", args->file, "the document")->required();
    signboard->add_option("json", args->json, "the record's fields as `label encode signboard` takes them")
        ->required();
    signboard->add_option("--picture", args->picture,
                          "embed this picture file, 24 or 32 bits per pixel (and name it in the record when "
                          "the JSON does not)");
    signboard->add_option("--name", args->name, "node name (default: the signboard's name)");
    signboard->add_option("--id", args->id, "the node's data id, a GUID in braces (default: a new one)");
    signboard->callback(run([](const DocArgs& a) { return AddLabel(a, RecordKind::Signboard); }));

    CLI::App* building = doc->add_subcommand("add-building", "Append a building box to the scene");
    building->add_option("file", args->file, "the document")->required();
    building->add_option("name", args->name, "the building's name")->required();
    building->add_option("--min", args->min, "lower corner X,Y,Z in metres")->required()->delimiter(',');
    building->add_option("--max", args->max, "upper corner X,Y,Z in metres")->required()->delimiter(',');
    building->add_option("--color", args->color, "colour \"#rrggbb\"");
    building->callback(run(AddBuilding));

    CLI::App* dump = doc->add_subcommand("dump", "List the scene and every node with its decoded record");
    dump->add_option("file", args->file, "the document")->required();
    dump->add_flag("--json", args->asJson, "print JSON instead of the readable listing");
    dump->callback(run(Dump));

    AddGisDocCommands(*doc, action);
}

}  // namespace korax::host
