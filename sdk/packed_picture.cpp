#include "sdk/packed_picture.h"

#include <cstring>
#include <optional>

namespace {

// The first byte says how the pixels follow.
enum Form : uint8_t {
    kOneColour = 1,  // the colour's red, green and blue, then the alpha bytes as runs
    kPixelRuns = 2,  // the pixels as runs of equal pixels
};

// Runs, for bytes and for pixels alike: a control byte below 128 is followed by control + 1
// items taken as they are; one of 128 or more by one item repeated control - 128 + kShortestRun
// times.
constexpr size_t kLongestLiteral = 128;
constexpr size_t kShortestRun = 2;
constexpr size_t kLongestRun = 127 + kShortestRun;

template <typename Item>
void PutItem(std::vector<uint8_t>& out, Item item) {
    const size_t at = out.size();
    out.resize(at + sizeof item);
    std::memcpy(out.data() + at, &item, sizeof item);
}

template <typename Item, typename ItemAt>
void PackRuns(size_t count, ItemAt itemAt, std::vector<uint8_t>& out) {
    size_t i = 0;
    while (i < count) {
        const Item first = itemAt(i);
        size_t run = 1;
        while (i + run < count && run < kLongestRun && itemAt(i + run) == first) ++run;
        if (run >= kShortestRun) {
            out.push_back(static_cast<uint8_t>(128 + run - kShortestRun));
            PutItem(out, first);
            i += run;
            continue;
        }
        // Items taken as they are, up to where a run of equal ones starts.
        size_t literal = 1;
        while (i + literal < count && literal < kLongestLiteral &&
               !(i + literal + 1 < count && itemAt(i + literal) == itemAt(i + literal + 1)))
            ++literal;
        out.push_back(static_cast<uint8_t>(literal - 1));
        for (size_t k = 0; k < literal; ++k) PutItem(out, itemAt(i + k));
        i += literal;
    }
}

// Calls put(item) for every item of the runs; false when the bytes end early.
template <typename Item, typename Put>
bool UnpackRuns(const uint8_t*& at, const uint8_t* end, size_t count, Put put) {
    size_t done = 0;
    while (done < count) {
        if (at >= end) return false;
        const uint8_t control = *at++;
        const bool run = control >= 128;
        const size_t items = run ? control - 128 + kShortestRun : control + size_t{1};
        const size_t itemBytes = run ? sizeof(Item) : items * sizeof(Item);
        if (items > count - done || static_cast<size_t>(end - at) < itemBytes) return false;
        Item item{};
        for (size_t k = 0; k < items; ++k) {
            if (!run || k == 0) {
                std::memcpy(&item, at, sizeof item);
                at += sizeof item;
            }
            put(item);
        }
        done += items;
    }
    return true;
}

// The one colour of a picture whose every pixel is blank (all four bytes 0) or that colour at
// some alpha above 0; none for any other picture.
std::optional<uint32_t> OneColour(const RgbaImage& picture) {
    std::optional<uint32_t> colour;
    for (const uint32_t pixel : picture.pixels) {
        if (pixel == 0) continue;
        if (pixel >> 24 == 0) return std::nullopt;
        const uint32_t rgb = pixel & 0x00FFFFFFu;
        if (!colour) {
            colour = rgb;
        } else if (*colour != rgb) {
            return std::nullopt;
        }
    }
    return colour ? colour : std::optional<uint32_t>(0xFFFFFFu);
}

}  // namespace

PackedPicture::PackedPicture(const RgbaImage& picture)
    : width_(picture.width), height_(picture.height), count_(picture.pixels.size()) {
    if (count_ == 0) return;
    const uint32_t* pixels = picture.pixels.data();
    if (const std::optional<uint32_t> colour = OneColour(picture)) {
        bytes_.push_back(kOneColour);
        for (int c = 0; c < 3; ++c) bytes_.push_back(static_cast<uint8_t>(*colour >> (8 * c)));
        PackRuns<uint8_t>(
            count_, [pixels](size_t i) { return static_cast<uint8_t>(pixels[i] >> 24); }, bytes_);
    } else {
        bytes_.push_back(kPixelRuns);
        PackRuns<uint32_t>(
            count_, [pixels](size_t i) { return pixels[i]; }, bytes_);
    }
    bytes_.shrink_to_fit();
}

RgbaImage PackedPicture::Unpack() const {
    RgbaImage picture;
    picture.width = width_;
    picture.height = height_;
    if (count_ == 0 || bytes_.empty()) return picture;
    picture.pixels.resize(count_);
    uint32_t* out = picture.pixels.data();
    const uint8_t* at = bytes_.data() + 1;
    const uint8_t* end = bytes_.data() + bytes_.size();
    if (bytes_[0] == kOneColour) {
        if (end - at < 3) return picture;
        const uint32_t rgb = uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16;
        at += 3;
        UnpackRuns<uint8_t>(at, end, count_, [&out, rgb](uint8_t alpha) {
            *out++ = alpha == 0 ? 0u : rgb | uint32_t{alpha} << 24;
        });
    } else {
        UnpackRuns<uint32_t>(at, end, count_, [&out](uint32_t pixel) { *out++ = pixel; });
    }
    return picture;
}

uint64_t PackedPicture::Hash() const {
    uint64_t hash = 1469598103934665603ull ^ (uint64_t{width_} << 32 | height_) ^ count_ << 7;
    for (const uint8_t byte : bytes_) hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}
