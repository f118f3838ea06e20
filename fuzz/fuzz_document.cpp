// Any bytes as a host document: they are refused with a HostError, or they read into a document
// that writes back to a text which reads again into the same document (the writer's text is a
// fixed point after one round).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/document/bounded_input.h"
#include "host/document/document.h"
#include "host/document/document_dump.h"
#include "host/document/json_text.h"
#include "host/host_error.h"

using namespace korax::host;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Document document;
    try {
        document = DocumentFromJson(ParseBoundedJson(text, "fuzz"));
    } catch (const HostError&) {
        return 0;
    }
    const std::string written = PrettyJson(DocumentToJson(document));
    // Linear output: the writer never adds more than a bounded amount per byte read.
    if (written.size() > 64 * size + 4096) std::abort();
    Document again;
    try {
        again = DocumentFromJson(ParseBoundedJson(written, "written"));
    } catch (const HostError&) {
        std::abort();  // what the host writes, it reads
    }
    if (PrettyJson(DocumentToJson(again)) != written) std::abort();
    size_t undecodable = 0;
    (void)DumpDocumentJson(again, undecodable);
    return 0;
}
