/*
 * Carries out the georef, import and export subcommands of `doc`. Parsing fills one shared GisArgs
 * and the chosen subcommand's callback stores an action, so the work starts when that action is
 * run. Georeferencing and importing change the document inside UpdateDocument, while exporting
 * only loads it. Option values that the GIS functions refuse surface as UsageError through
 * OptionValues, and signboard imports take their sizes from pictures in the chosen library.
 */
#include "host/cli/gis_command.h"

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <memory>

#include "host/cli/host_folders.h"
#include "host/cli/usage.h"
#include "host/gis/export.h"
#include "host/gis/georef.h"
#include "host/gis/gis_error.h"
#include "host/gis/import.h"
#include "host/host_error.h"
#include "platform/paths.h"
#include "platform/picture/image.h"

namespace korax::host {

namespace {

struct GisArgs {
    FolderOptions folders;
    std::string file;
    std::string crs;
    std::vector<double> origin;
    gis::ImportOptions import;
    std::string kind = "fixed";
    gis::ExportOptions exportOptions;
};

// The GIS part's complaints about option values are usage errors (status 2).
template <class Work>
auto OptionValues(Work work) -> decltype(work()) {
    try {
        return work();
    } catch (const gis::OptionValueError& e) {
        throw UsageError(e.what());
    }
}

int Georef(const GisArgs& a) {
    // Resolved before UpdateDocument is called, so a bad system or origin is refused without
    // opening the document.
    const auto georef = GeoreferenceOption(a.crs, a.origin);
    UpdateDocument(a.file, [&](Document& document) { document.scene.georef = georef; });
    return 0;
}

// Signboards come in at their picture's natural size, as the configuration dialog's "original
// size" gives it: 10 pixels a metre. The picture is looked up (once per name) in the library's
// picture folder, never outside it.
class LibraryPictureSizes {
  public:
    explicit LibraryPictureSizes(std::filesystem::path pictures) : pictures_(std::move(pictures)) {}

    // Answers from the cache, measuring a picture on first use. Failures are cached too, as
    // nullopt, so a missing picture named by a thousand features is looked for once, yet `why` is
    // filled on each failing call. On success `why` is left alone.
    std::optional<std::array<double, 2>> operator()(const std::string& picture, std::string& why) {
        auto found = sizes_.find(picture);
        if (found == sizes_.end()) found = sizes_.emplace(picture, Measure(picture)).first;
        if (!found->second) why = "no picture '" + picture + "' in the library (" + pictures_.string() + ")";
        return found->second;
    }

  private:
    std::optional<std::array<double, 2>> Measure(std::string name) const {
        namespace fs = std::filesystem;
        // Must come before the path is split: to a POSIX path `signs\a.png` is one file name, not
        // a folder with a file in it.
        for (char& c : name) {
            if (c == '\\') c = '/';  // the plug-in names pictures the Windows way
        }
        // Normalising folds inner `..` steps, so those that remain stand at the front:
        // `a/../b.png` becomes `b.png`, but `a/../../b.png` becomes `../b.png` and is refused by
        // its first element. The empty name is tested first because an empty path has no first
        // element to read.
        const fs::path relative = fs::path(name).lexically_normal();
        if (name.empty() || relative.is_absolute() || *relative.begin() == "..") return std::nullopt;
        std::error_code error;
        const fs::path file = pictures_ / relative;
        if (!fs::is_regular_file(file, error)) return std::nullopt;
        CImage image;
        if (image.Load(FromNativePath(file.string()).View()) != S_OK) return std::nullopt;
        // A picture of 240 by 125 pixels gives 24.0 by 12.5 metres; dividing by 10 as an integer
        // would lose the half.
        return std::array<double, 2>{image.GetWidth() / 10.0, image.GetHeight() / 10.0};
    }

    std::filesystem::path pictures_;
    std::map<std::string, std::optional<std::array<double, 2>>> sizes_;
};

// Takes its own copy of the arguments because it fills in the parsed kind, the size lookup and the
// progress output. The option combinations are checked first, so a refused command reaches neither
// the library nor the document.
int Import(GisArgs a) {
    const auto kind = ParseRecordKind(a.kind);
    if (!kind) throw UsageError("--kind must be fixed or signboard, not '" + a.kind + "'");
    a.import.kind = *kind;
    if (*kind == RecordKind::Signboard && a.import.pictureField.empty())
        throw UsageError("--kind signboard needs --picture FIELD naming each signboard's library picture");
    if (*kind == RecordKind::Signboard && a.import.heightPixels)
        throw UsageError("--height-pixels sizes fixed labels' texts; signboards take their picture's size");
    if (a.import.heightPixels && *a.import.heightPixels <= 0)
        throw UsageError("--height-pixels must be above 0");
    std::optional<LibraryPictureSizes> sizes;
    if (*kind == RecordKind::Signboard) {
        // Fixed labels skip this block and need no library. A library named by option or
        // environment must exist; a missing default one passes here and shows up later as a
        // missing picture for each name looked up.
        const LibraryFolder library = ChooseLibraryFolder(a.folders);
        CheckNamedLibrary(library);
        sizes.emplace(library.folder / "Label" / "Pictures");
        // Refers to the local `sizes`, which lives until the import below has finished. Holding a
        // reference also means that copies of this callback share one cache.
        a.import.signboardSize = [&sizes](const std::string& picture, std::string& why) {
            return (*sizes)(picture, why);
        };
    }
    a.import.progress = &std::cerr;
    // Asked of stderr, where progress goes, so redirecting stdout does not change the answer.
    a.import.progressTerminal = isatty(STDERR_FILENO) != 0;
    // The whole import is one locked read-change-write: a concurrent writer's labels are kept,
    // and an import that fails (or a strict one that skips) writes nothing.
    gis::ImportCounts counts;
    UpdateDocument(a.file, [&](Document& document) {
        PrintDocumentWarnings(document, a.file, std::cerr);
        counts = OptionValues([&] { return gis::ImportFeatures(document, a.import, std::cerr); });
    });
    std::cout << "imported " << counts.imported << ", updated " << counts.updated << ", skipped "
              << counts.skipped << "\n";
    return 0;
}

int Export(const GisArgs& a) {
    const Document document = LoadDocument(a.file);
    const gis::ExportResult result =
        OptionValues([&] { return gis::ExportLabels(document, a.exportOptions, std::cerr); });
    // The system comes from the result rather than the options, so the line also tells what was
    // used when --crs was left out.
    std::cout << "exported " << result.exported << " label(s) to " << a.exportOptions.out << " ("
              << result.format << ", "
              << (result.crs.empty() ? std::string("scene metres") : gis::DescribeCrs(result.crs)) << ")\n";
    return 0;
}

}  // namespace

// Once both being empty is ruled out, one empty value means the other was given, so each message
// can name the missing half. An origin of {500000, 4000000} without a system stops at the first
// message.
std::optional<Georeference> GeoreferenceOption(const std::string& crs, const std::vector<double>& origin) {
    if (crs.empty() && origin.empty()) return std::nullopt;
    if (crs.empty()) throw UsageError("--origin needs --crs, the system it is given in");
    if (origin.empty())
        throw UsageError("--crs needs --origin E,N[,H], the point scene coordinates start from");
    return OptionValues([&] { return gis::MakeGeoreference(crs, origin); });
}

std::string DescribeGeoreferenceSystem(const std::string& definition) {
    return gis::DescribeCrs(definition);
}

void AddGisDocCommands(CLI::App& doc, CommandAction& action) {
    // Shared ownership keeps the options alive after this function returns: the parser writes into
    // them later, and the stored action reads them later still. `action` is captured by reference,
    // so it must outlive the parse.
    auto args = std::make_shared<GisArgs>();

    CLI::App* georef =
        doc.add_subcommand("georef", "Give a document a coordinate reference system and origin");
    georef->add_option("file", args->file, "the document")->required();
    georef->add_option("--crs", args->crs, "the system, as PROJ takes it: EPSG:32650, WKT, PROJJSON")
        ->required();
    // The delimiter splits a single argument, so `500000,4000000,50` arrives as three elements of
    // `origin`.
    georef->add_option("--origin", args->origin, "E,N[,H] in that system: where scene coordinates start")
        ->required()
        ->delimiter(',');
    georef->callback([&action, args] { action = [args] { return Georef(*args); }; });

    CLI::App* import = doc.add_subcommand("import", "Add a label for every feature of GIS vector data");
    import->add_option("file", args->file, "the document")->required();
    import
        ->add_option("data", args->import.data,
                     "what GDAL opens: a GeoJSON, GeoPackage, Shapefile, CSV, KML… file")
        ->required();
    import->add_option("--layer", args->import.layer, "the layer to read (default: the only one)");
    import->add_option("--text", args->import.textField, "the field holding each label's text")->required();
    import->add_option("--kind", args->kind, "fixed (default) or signboard");
    import->add_option("--picture", args->import.pictureField,
                       "signboards: the field naming the library picture");
    import->add_option("--group", args->import.groupField, "the field holding each label's group");
    import->add_option("--z", args->import.z,
                       "height: a field, a number (heights in the document's system), or 'ground' (the scene "
                       "under the point); default: the geometry's own, 0 for flat data");
    import->add_option("--max-distance", args->import.maxDistance,
                       "maximum display distance in metres: a field or a number (0: no limit)");
    import->add_option("--height-pixels", args->import.heightPixels, "fixed labels' text height in pixels");
    import->add_option("--where", args->import.where, "OGR attribute filter, e.g. \"kind = 'shop'\"");
    import->add_option("--source-crs", args->import.sourceCrs,
                       "the data's coordinate reference system, in place of the one it names");
    import->add_flag("--strict", args->import.strict, "fail, writing nothing, when any feature is skipped");
    // Import consults these folders only for signboards, to find their pictures; with fixed labels
    // they have no effect.
    AddHomeOption(*import, args->folders);
    AddLibraryOption(*import, args->folders);
    import->callback([&action, args] { action = [args] { return Import(*args);
};
}  // namespace korax::host
);

CLI::App* exporter = doc.add_subcommand("export", "Write every label as a point feature of GIS vector data");
exporter->add_option("file", args->file, "the document")->required();
exporter
    ->add_option("out", args->exportOptions.out, "the file to write (its format from its name by default)")
    ->required();
exporter->add_option("--crs", args->exportOptions.crs, "the system to write in (default: the document's)");
exporter->add_option("--format", args->exportOptions.format,
                     "a GDAL vector driver: GeoJSON, GPKG, CSV, KML…");
exporter->add_flag("--force", args->exportOptions.force, "replace an existing file");
exporter->callback([&action, args] { action = [args] { return Export(*args); }; });
}

}  // namespace korax::host
