/*
 * Turns a logical-font record, a text and two colours into an RGBA picture, keeping recent results
 * so that a repeated request skips the rasteriser. A call builds a font request from the record,
 * folds it with text and colours into a byte-string key and looks that up. A hit is unpacked into
 * the caller's image; a miss is rendered, checked, copied, kept and then moved out. Calls share
 * one cache without a lock, so they must not overlap.
 */
#include "host/services/text_rendering.h"

#include <cstring>
#include <list>
#include <string>
#include <unordered_map>

#include "platform/environment.h"
#include "platform/fonts/font_request.h"
#include "platform/fonts/text_raster.h"
#include "sdk/packed_picture.h"

namespace korax::host {

namespace {

// Takes the bytes from the lowest up: 0x80402010 gives 0x10, 0x20, 0x40, 0x80 in that order. >>
// binds tighter than &, so each shift comes before its mask.
fonts::Colour ColourOf(uint32_t rgba) {
    return fonts::Colour{static_cast<uint8_t>(rgba & 0xff), static_cast<uint8_t>(rgba >> 8 & 0xff),
                         static_cast<uint8_t>(rgba >> 16 & 0xff), static_cast<uint8_t>(rgba >> 24 & 0xff)};
}

fonts::FontRequest RequestOf(const LOGFONTA& font) {
    fonts::FontRequest request;
    // The array size bounds the scan, because a name that fills lfFaceName has no terminating
    // zero.
    size_t length = 0;
    while (length < sizeof font.lfFaceName && font.lfFaceName[length]) ++length;
    std::u16string face;
    // An empty name or a failed conversion leaves faceName at its default, so the character set
    // decides the face.
    if (length && AnsiToUtf16(std::string_view(font.lfFaceName, length), face)) request.faceName = face;
    request.height = font.lfHeight;
    request.width = font.lfWidth;
    request.weight = font.lfWeight;
    // The byte flags are reduced to true or false, so 1 and 255 give the same request and the same
    // key.
    request.italic = font.lfItalic != 0;
    request.underline = font.lfUnderline != 0;
    request.strikeOut = font.lfStrikeOut != 0;
    request.charSet = font.lfCharSet;
    return request;
}

// What a text is rendered from, as one string of bytes.
std::string KeyOf(std::u16string_view text, const fonts::FontRequest& request, uint32_t textColor,
                  uint32_t backgroundColor) {
    std::string key;
    const auto put = [&key](const void* bytes, size_t count) {
        key.append(static_cast<const char*>(bytes), count);
    };
    // The face length is part of this fixed-size head because face and text follow without a
    // separator: face "AB" with text "C" would otherwise give the same bytes as face "A" with text
    // "BC". Plain int32_t values have no padding, so equal inputs give equal keys.
    const int32_t numbers[] = {request.height,
                               request.width,
                               request.weight,
                               request.italic,
                               request.underline,
                               request.strikeOut,
                               request.charSet,
                               static_cast<int32_t>(textColor),
                               static_cast<int32_t>(backgroundColor),
                               static_cast<int32_t>(request.faceName.size())};
    put(numbers, sizeof numbers);
    put(request.faceName.data(), request.faceName.size() * sizeof(char16_t));
    put(text.data(), text.size() * sizeof(char16_t));
    return key;
}

// The texts rendered last, packed: a label is rendered for its texture and again for its screen
// picture, and labels of one text come in runs. Texts no face can render are not kept.
class RecentTexts {
  public:
    const PackedPicture* Find(const std::string& key) {
        const auto found = index_.find(key);
        if (found == index_.end()) return nullptr;
        // Moves the entry to the front, as the one used last. splice relinks the list node without
        // copying it, so the iterator in index_ stays valid. The returned pointer lasts until the
        // entry is dropped by a later Keep.
        order_.splice(order_.begin(), order_, found->second);
        return &found->second->second;
    }
    void Keep(std::string key, const RgbaImage& picture) {
        if (index_.count(key)) return;
        // The key is stored twice: the list's copy is what finds the index entry when this picture
        // is dropped.
        order_.emplace_front(key, PackedPicture(picture));
        index_.emplace(std::move(key), order_.begin());
        if (order_.size() > kKept) {
            // The index entry goes first, since its key is read from the list element that
            // pop_back destroys.
            index_.erase(order_.back().first);
            order_.pop_back();
        }
    }

  private:
    // A limit on the number of pictures, not on their bytes.
    static constexpr size_t kKept = 1024;
    std::list<std::pair<std::string, PackedPicture>> order_;
    std::unordered_map<std::string, std::list<std::pair<std::string, PackedPicture>>::iterator> index_;
};

}  // namespace

bool RenderTextWithPlatformFonts(const CString& text, const LOGFONTA& font, uint32_t textColor,
                                 uint32_t backgroundColor, RgbaImage& image) {
    if (text.IsEmpty()) return false;
    static RecentTexts recent;
    const fonts::FontRequest request = RequestOf(font);
    std::string key = KeyOf(text.View(), request, textColor, backgroundColor);
    if (const PackedPicture* kept = recent.Find(key)) {
        image = kept->Unpack();
        return true;
    }
    fonts::TextPicture picture;
    if (!fonts::RenderTextPicture(request, text.View(), ColourOf(textColor), ColourOf(backgroundColor),
                                  fonts::ChannelOrder::Rgba, picture)) {
        return false;
    }
    // Checked while still signed: a width of -1 cast to size_t would become a huge count.
    if (picture.width <= 0 || picture.height <= 0) return false;
    const size_t count = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
    // Four bytes a pixel: 200 by 30 is 6000 pixels and needs 24000 bytes. The copy below reads
    // exactly that many, so a shorter buffer is refused.
    if (picture.pixels.size() < count * 4) return false;
    RgbaImage rendered;
    rendered.width = static_cast<uint32_t>(picture.width);
    rendered.height = static_cast<uint32_t>(picture.height);
    rendered.pixels.resize(count);
    // Bytes red, green, blue, alpha in memory on both sides.
    std::memcpy(rendered.pixels.data(), picture.pixels.data(), rendered.pixels.size() * sizeof(uint32_t));
    // Must come before the move below, which empties `rendered`.
    recent.Keep(std::move(key), rendered);
    image = std::move(rendered);
    return true;
}

}  // namespace korax::host
