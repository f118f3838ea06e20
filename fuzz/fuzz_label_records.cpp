// Any byte string handed to the label records' decoders ends in true or false. A buffer that
// decodes re-encodes to a fixed point, and to exactly its own prefix when it was written in the
// canonical form (UTF-16 texts with their terminator last, bools 0 or 1).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "sdk/label_proc.h"

namespace {

using KORAXAppLabel::CLabelProc;
using Bytes = std::vector<unsigned char>;

enum class Field { Int, Double, Bool, Text };

constexpr Field kFixedLayout[] = {Field::Int,  Field::Double, Field::Double, Field::Double, Field::Text,
                                  Field::Bool, Field::Double, Field::Int,    Field::Double};
constexpr Field kPicLayout[] = {Field::Int,    Field::Text,   Field::Text,   Field::Text,
                                Field::Double, Field::Double, Field::Double, Field::Double,
                                Field::Double, Field::Bool,   Field::Double};

// The length of the canonical record at the start of data, or 0 when it is not canonical.
template <size_t N>
size_t CanonicalLength(const Bytes& data, const Field (&layout)[N]) {
    size_t at = 0;
    auto have = [&](size_t n) { return data.size() - at >= n; };
    for (Field field : layout) {
        switch (field) {
            case Field::Int:
                if (!have(4)) return 0;
                at += 4;
                break;
            case Field::Double:
                if (!have(8)) return 0;
                at += 8;
                break;
            case Field::Bool:
                if (!have(1) || data[at] > 1) return 0;
                at += 1;
                break;
            case Field::Text: {
                if (!have(5) || data[at] != 1) return 0;
                uint32_t count;
                std::memcpy(&count, &data[at + 1], 4);
                at += 5;
                if (count < 2 || count % 2 != 0 || !have(count)) return 0;
                for (size_t unit = 0; unit < count / 2; ++unit) {
                    const bool zero = data[at + 2 * unit] == 0 && data[at + 2 * unit + 1] == 0;
                    if (zero != (unit == count / 2 - 1)) return 0;
                }
                at += count;
                break;
            }
        }
    }
    return at;
}

void Check(bool condition) {
    if (!condition) std::abort();
}

template <typename Record, size_t N>
void Exercise(const Bytes& input, const Field (&layout)[N]) {
    const size_t canonical = CanonicalLength(input, layout);
    Record record;
    const bool decoded = record.SetDataFromBuffer(input);
    if (canonical != 0) Check(decoded);
    if (!decoded) return;

    Bytes encoded;
    Check(record.GetDataIntoBuffer(encoded));
    Record again;
    Check(again.SetDataFromBuffer(encoded));
    Bytes reencoded;
    Check(again.GetDataIntoBuffer(reencoded));
    Check(reencoded == encoded);

    if (canonical != 0) {
        Check(encoded.size() == canonical);
        Check(std::memcmp(encoded.data(), input.data(), canonical) == 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Bytes input(data, data + size);
    Exercise<CLabelProc::FixedLabel>(input, kFixedLayout);
    Exercise<CLabelProc::PicLabel>(input, kPicLayout);
    return 0;
}
