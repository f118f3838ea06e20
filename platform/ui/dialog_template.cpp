/*
 * Turns a DialogTemplate into the extended binary dialog form and back. The encoder appends fields
 * to a Writer, which grows a little-endian byte vector; the decoder pulls them from a Reader,
 * which moves a position through a borrowed span and reports failure when bytes run out. Both
 * sides walk the header, the optional font block and the controls in the same order, so a field
 * added to one must be added at the same place in the other. The decoder returns nothing at the
 * first read or check that fails.
 */
#include "platform/ui/dialog_template.h"

#include "platform/ui/ui_types.h"

namespace ui {

namespace {

class Writer {
  public:
    void U8(uint8_t v) { bytes_.push_back(v); }
    // Low byte first whatever the host's byte order: 0x1234 is stored as 34 12.
    void U16(uint16_t v) {
        U8(static_cast<uint8_t>(v));
        U8(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v) {
        U16(static_cast<uint16_t>(v));
        U16(static_cast<uint16_t>(v >> 16));
    }
    void Text(const std::u16string& text) {
        for (char16_t ch : text) U16(ch);
        U16(0);
    }
    // Alignment counts from the start of the template, because the vector holds nothing else.
    void Align4() {
        while (bytes_.size() % 4) U8(0);
    }
    // Moves the bytes out, so the writer is finished after this call.
    std::vector<uint8_t> Take() { return std::move(bytes_); }

  private:
    std::vector<uint8_t> bytes_;
};

class Reader {
  public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    bool U8(uint8_t& v) {
        if (pos_ + 1 > bytes_.size()) return false;
        v = bytes_[pos_++];
        return true;
    }
    bool U16(uint16_t& v) {
        // The check comes before any access, and a failed read leaves the position where it was.
        if (pos_ + 2 > bytes_.size()) return false;
        v = static_cast<uint16_t>(bytes_[pos_] | bytes_[pos_ + 1] << 8);
        pos_ += 2;
        return true;
    }
    bool I16(int16_t& v) {
        // The sign is recovered by the cast: 0xFFFF becomes -1, matching the encoder's cast in the
        // other direction.
        uint16_t u;
        if (!U16(u)) return false;
        v = static_cast<int16_t>(u);
        return true;
    }
    bool U32(uint32_t& v) {
        uint16_t lo, hi;
        if (!U16(lo) || !U16(hi)) return false;
        v = lo | static_cast<uint32_t>(hi) << 16;
        return true;
    }
    bool Text(std::u16string& text) {
        text.clear();
        for (;;) {
            uint16_t ch;
            if (!U16(ch)) return false;
            // Only the terminator ends the text successfully; running out of bytes first is a
            // failure.
            if (ch == 0) return true;
            text.push_back(static_cast<char16_t>(ch));
        }
    }
    // A name or an ordinal (0xFFFF followed by the number).
    bool NameOrOrdinal(uint16_t& ordinal, std::u16string& name) {
        // The first unit decides the form: 0xFFFF announces a number, 0 means neither number nor
        // name, and anything else is already the first character of the name.
        uint16_t first;
        if (!U16(first)) return false;
        ordinal = 0;
        name.clear();
        if (first == 0xFFFF) return U16(ordinal);
        if (first == 0) return true;
        name.push_back(static_cast<char16_t>(first));
        std::u16string rest;
        if (!Text(rest)) return false;
        name += rest;
        return true;
    }
    bool Skip(size_t count) {
        // Compares with what is left instead of adding to the position, so a large count cannot
        // overflow. The subtraction cannot wrap because pos_ never passes the end.
        if (count > bytes_.size() - pos_) return false;
        pos_ += count;
        return true;
    }
    bool Align4() {
        // Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8.
        size_t aligned = (pos_ + 3) & ~size_t{3};
        if (aligned > bytes_.size()) {
            // The last item needs no padding after it.
            pos_ = bytes_.size();
            return true;
        }
        pos_ = aligned;
        return true;
    }

  private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

}  // namespace

std::vector<uint8_t> EncodeDialogTemplate(const DialogTemplate& dialog) {
    Writer out;
    out.U16(1);
    out.U16(0xFFFF);
    out.U32(0);  // help id
    out.U32(dialog.exStyle);
    out.U32(dialog.style);
    out.U16(static_cast<uint16_t>(dialog.controls.size()));
    out.U16(static_cast<uint16_t>(dialog.x));
    out.U16(static_cast<uint16_t>(dialog.y));
    out.U16(static_cast<uint16_t>(dialog.cx));
    out.U16(static_cast<uint16_t>(dialog.cy));
    out.U16(0);  // no menu
    out.U16(0);  // the standard dialog class
    out.Text(dialog.caption);
    // The font fields exist only under this style bit, and the decoder tests the same bit to know
    // whether to read them.
    if (dialog.style & DS_SETFONT) {
        out.U16(dialog.pointSize);
        out.U16(dialog.weight);
        out.U8(dialog.italic);
        out.U8(dialog.charset);
        out.Text(dialog.fontName);
    }
    for (const ControlTemplate& control : dialog.controls) {
        out.Align4();
        out.U32(0);  // help id
        out.U32(control.exStyle);
        out.U32(control.style);
        out.U16(static_cast<uint16_t>(control.x));
        out.U16(static_cast<uint16_t>(control.y));
        out.U16(static_cast<uint16_t>(control.cx));
        out.U16(static_cast<uint16_t>(control.cy));
        out.U32(static_cast<uint32_t>(control.id));
        // A nonzero ordinal wins over className, which is then not written.
        if (control.classOrdinal) {
            out.U16(0xFFFF);
            out.U16(control.classOrdinal);
        } else {
            out.Text(control.className);
        }
        out.Text(control.caption);
        out.U16(0);  // no creation data
    }
    return out.Take();
}

std::optional<DialogTemplate> DecodeDialogTemplate(std::span<const uint8_t> bytes) {
    Reader in(bytes);
    DialogTemplate dialog;
    uint16_t version, signature, count, ordinal;
    uint32_t helpId;
    std::u16string name;
    // The reads come first in the condition, so the values are set before they are compared.
    if (!in.U16(version) || !in.U16(signature) || version != 1 || signature != 0xFFFF) return std::nullopt;
    if (!in.U32(helpId) || !in.U32(dialog.exStyle) || !in.U32(dialog.style) || !in.U16(count))
        return std::nullopt;
    if (!in.I16(dialog.x) || !in.I16(dialog.y) || !in.I16(dialog.cx) || !in.I16(dialog.cy))
        return std::nullopt;
    if (!in.NameOrOrdinal(ordinal, name) || ordinal || !name.empty()) return std::nullopt;  // menu
    if (!in.NameOrOrdinal(ordinal, name) || ordinal || !name.empty()) return std::nullopt;  // class
    if (!in.Text(dialog.caption)) return std::nullopt;
    if (dialog.style & DS_SETFONT) {
        if (!in.U16(dialog.pointSize) || !in.U16(dialog.weight) || !in.U8(dialog.italic) ||
            !in.U8(dialog.charset) || !in.Text(dialog.fontName))
            return std::nullopt;
    }
    for (uint16_t i = 0; i < count; ++i) {
        ControlTemplate control;
        uint32_t id;
        uint16_t extra;
        // The result needs no test: at the end of the bytes the position stops there and the next
        // U32 fails.
        in.Align4();
        if (!in.U32(helpId) || !in.U32(control.exStyle) || !in.U32(control.style)) return std::nullopt;
        if (!in.I16(control.x) || !in.I16(control.y) || !in.I16(control.cx) || !in.I16(control.cy))
            return std::nullopt;
        if (!in.U32(id)) return std::nullopt;
        control.id = static_cast<int32_t>(id);
        if (!in.NameOrOrdinal(control.classOrdinal, control.className)) return std::nullopt;
        // A control must name its class one way or the other.
        if (!control.classOrdinal && control.className.empty()) return std::nullopt;
        // A caption given as a number is accepted, but the number is not kept and the caption
        // stays empty.
        uint16_t captionOrdinal;
        if (!in.NameOrOrdinal(captionOrdinal, control.caption)) return std::nullopt;
        // Creation data is a byte count followed by that many bytes, which are stepped over.
        if (!in.U16(extra) || !in.Skip(extra)) return std::nullopt;
        dialog.controls.push_back(std::move(control));
    }
    return dialog;
}

}  // namespace ui
