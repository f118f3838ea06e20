#pragma once
// korax-host doc georef|import|export: documents and GIS data, and the options `doc new` takes
// for a georeferenced document.

#include <CLI/CLI.hpp>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/cli/command.h"
#include "host/document/document.h"

namespace korax::host {

void AddGisDocCommands(CLI::App& doc, CommandAction& action);

// A georeference from --crs and --origin (both or neither; nullopt for neither). Throws
// UsageError for a system PROJ does not know, one not in metres, or a malformed origin.
std::optional<Georeference> GeoreferenceOption(const std::string& crs, const std::vector<double>& origin);

// A georeference's system in words, for `doc dump`: "EPSG:32650 (WGS 84 / UTM zone 50N)".
std::string DescribeGeoreferenceSystem(const std::string& definition);

}  // namespace korax::host
