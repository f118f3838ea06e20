#pragma once
// Listings of a document with its label records decoded, for people and for scripts.

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>

#include "host/document/document.h"

namespace korax::host {

// A readable listing: the scene, then each node with its record one field a line. Returns the
// number of label nodes whose record the plug-in would skip as undecodable (no buffer, or a
// buffer that does not decode); those are listed with the reason. `describeCrs` puts a
// georeference's system in words (by default its definition as stored).
size_t DumpDocument(const Document& document, std::ostream& out,
                    const std::function<std::string(const std::string&)>& describeCrs = {});

// The same content as JSON: {"scene": …, "nodes": [{"name", "type", "id", "record" | "error",
// "pictureBytes", "children"}]}.
DocumentJson DumpDocumentJson(const Document& document, size_t& undecodable);

}  // namespace korax::host
