/*
 * Checks georeferences given on the command line and turns a stored definition back into a Crs or
 * into text for display. MakeGeoreference stores the definition as typed, so DocumentCrs parses it
 * anew on each call.
 */
#include "host/gis/georef.h"

#include <cmath>

#include "host/gis/gis_error.h"
#include "host/host_error.h"

namespace korax::host::gis {

Georeference MakeGeoreference(const std::string& crs, const std::vector<double>& origin,
                              const std::string& crsOption, const std::string& originOption) {
    const Crs parsed = ParseOptionCrs(crs, crsOption);
    try {
        CheckDocumentCrs(parsed, crsOption);
    } catch (const HostError& e) {
        throw OptionValueError(e.what());
    }
    // The upper limit also keeps the loop below within the origin's three places. With two numbers
    // the height keeps its default.
    if (origin.size() < 2 || origin.size() > 3)
        throw OptionValueError(originOption + " takes two or three numbers E,N[,H]");
    Georeference georef;
    georef.crs = crs;
    for (size_t i = 0; i < origin.size(); ++i) {
        if (!std::isfinite(origin[i])) throw OptionValueError(originOption + " takes finite numbers");
        georef.origin[i] = origin[i];
    }
    return georef;
}

Crs DocumentCrs(const Georeference& georef) {
    return Crs::Parse(georef.crs, "the document's georeference");
}

std::string DescribeCrs(const std::string& definition) {
    std::string name;
    // This text is for display only, so an unknown system is described instead of thrown.
    try {
        name = Crs::Parse(definition, "crs").Name();
    } catch (const HostError&) {
        name = "not a system PROJ knows";
    }
    const bool shortDefinition = definition.size() <= 60 && definition.find('\n') == std::string::npos;
    return shortDefinition ? definition + " (" + name + ")" : name;
}

}  // namespace korax::host::gis
