/*
 * Draws a dialog in software: its frame, caption bar and visible child controls go into a pixel
 * buffer, which is then copied into a CImage. RenderDialog looks up the window state, sizes a
 * Canvas, wraps it in a Painter for text, and passes both to DrawFrame and then to DrawControl for
 * the visible children. The canvas carries a clip rectangle that the drawing routines set and
 * reset, so the order of clip changes and drawing calls matters. EditCaretAt uses the same text
 * measuring in reverse, turning a horizontal position into a text index, so its offsets must stay
 * in step with how DrawControl places edit text.
 */
#include "platform/ui/render.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/fonts/text_layout.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window_state.h"

namespace ui {

namespace {

// Members are in red, green, blue order, while the pixel buffer stores blue first; Put and Blend
// do the swap.
struct Colour {
    uint8_t r, g, b;
};

// Fills the dialog background and also the strip behind a group box caption. The two must match,
// or the caption would sit on a visible patch.
constexpr Colour kFace{240, 240, 240};
constexpr Colour kWhite{255, 255, 255};
constexpr Colour kText{0, 0, 0};
constexpr Colour kGreyText{109, 109, 109};
constexpr Colour kAccent{0, 120, 215};
constexpr Colour kMark{51, 51, 51};
constexpr Colour kDisabledMark{188, 188, 188};
constexpr Colour kEditBorder{122, 122, 122};
constexpr Colour kDisabledBorder{204, 204, 204};
constexpr Colour kButtonFace{225, 225, 225};
constexpr Colour kButtonBorder{173, 173, 173};
constexpr Colour kGroupLine{220, 220, 220};

// A top-down 32-bit pixel buffer with a clip rectangle.
class Canvas {
  public:
    // The cast comes first so that the whole product is computed in size_t. Pixels start as zero,
    // including their fourth byte, until something is drawn over them.
    Canvas(int width, int height) : width_(width), height_(height), pixels_(size_t(width) * height * 4, 0) {
        ResetClip();
    }
    int Width() const { return width_; }
    int Height() const { return height_; }

    void ResetClip() { clip_ = RECT{0, 0, width_, height_}; }
    // Replaces the previous clip rather than narrowing it, and intersects only with the canvas.
    // Put and Blend rely on this: their clip test is also their bounds test, so a clip must never
    // reach outside the buffer. A rectangle wholly outside gives an empty clip, and nothing is
    // drawn.
    void SetClip(const RECT& r) {
        clip_ = RECT{std::max(0, int(r.left)), std::max(0, int(r.top)), std::min(width_, int(r.right)),
                     std::min(height_, int(r.bottom))};
    }

    void Put(int x, int y, Colour c) {
        if (x < clip_.left || y < clip_.top || x >= clip_.right || y >= clip_.bottom) return;
        uint8_t* p = &pixels_[(size_t(y) * width_ + x) * 4];
        // Bytes are blue, green, red, then 255 for opaque, which is the layout RenderDialog copies
        // unchanged into the 32-bit picture.
        p[0] = c.b, p[1] = c.g, p[2] = c.r, p[3] = 255;
    }
    // Mixes a colour over the existing pixel; alpha must not exceed 255, or the weight of the old
    // pixel turns negative. Zero leaves the pixel untouched.
    void Blend(int x, int y, Colour c, int alpha) {
        if (alpha <= 0 || x < clip_.left || y < clip_.top || x >= clip_.right || y >= clip_.bottom) return;
        uint8_t* p = &pixels_[(size_t(y) * width_ + x) * 4];
        auto mix = [alpha](uint8_t under, uint8_t over) {
            // Adding 127 rounds to the nearest value instead of down. Black over white at alpha
            // 128 gives (0 + 255 * 127 + 127) / 255 = 127, and alpha 255 gives exactly the new
            // colour.
            return static_cast<uint8_t>((over * alpha + under * (255 - alpha) + 127) / 255);
        };
        p[0] = mix(p[0], c.b), p[1] = mix(p[1], c.g), p[2] = mix(p[2], c.r), p[3] = 255;
    }
    // Right and bottom are exclusive, so an empty or inverted rectangle draws nothing.
    void Fill(const RECT& r, Colour c) {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) Put(x, y, c);
    }
    void Frame(const RECT& r, Colour c) {
        // Without this test a rectangle of zero width would still get its two vertical edges,
        // because that loop depends only on the height.
        if (r.right <= r.left || r.bottom <= r.top) return;
        // The frame is one pixel thick and lies inside the rectangle, hence the last column and
        // row at right - 1 and bottom - 1.
        for (int x = r.left; x < r.right; ++x) Put(x, r.top, c), Put(x, r.bottom - 1, c);
        for (int y = r.top; y < r.bottom; ++y) Put(r.left, y, c), Put(r.right - 1, y, c);
    }
    // An anti-aliased disc.
    void Disc(double cx, double cy, double radius, Colour c) {
        // The scanned square is a pixel larger than the disc on each side, so truncation to int
        // cannot cut off the soft edge.
        for (int y = int(cy - radius) - 1; y <= int(cy + radius) + 1; ++y) {
            for (int x = int(cx - radius) - 1; x <= int(cx + radius) + 1; ++x) {
                // Distance is taken from the pixel's centre, which is why 0.5 is added to both
                // coordinates.
                const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                // Coverage falls from 1 to 0 over one pixel around the radius. With radius 6.5, a
                // distance of 6 or less is solid, 6.5 gives 0.5 (alpha 128), and 7 or more gives
                // nothing.
                const double coverage = std::clamp(radius - d + 0.5, 0.0, 1.0);
                Blend(x, y, c, int(coverage * 255 + 0.5));
            }
        }
    }
    // A thick anti-aliased line segment.
    void Line(double x0, double y0, double x1, double y1, double thickness, Colour c) {
        const int left = int(std::min(x0, x1) - thickness) - 1, right = int(std::max(x0, x1) + thickness) + 1;
        const int top = int(std::min(y0, y1) - thickness) - 1, bottom = int(std::max(y0, y1) + thickness) + 1;
        const double dx = x1 - x0, dy = y1 - y0, length2 = dx * dx + dy * dy;
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) {
                const double px = x + 0.5, py = y + 0.5;
                // Position of the pixel's projection along the segment, 0 at the first end and 1
                // at the second. A segment of zero length would divide by zero, so it uses 0 and
                // draws a dot.
                double t = length2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / length2 : 0;
                // Pixels beyond an end are measured to that end point, which rounds the line's
                // ends.
                t = std::clamp(t, 0.0, 1.0);
                const double d = std::hypot(px - (x0 + t * dx), py - (y0 + t * dy));
                const double coverage = std::clamp(thickness / 2 - d + 0.5, 0.0, 1.0);
                Blend(x, y, c, int(coverage * 255 + 0.5));
            }
        }
    }

    // The row must be within 0 and height - 1, as it is not checked here. The pointer covers width
    // * 4 bytes and is valid only while the canvas lives.
    const uint8_t* Row(int y) const { return &pixels_[size_t(y) * width_ * 4]; }

  private:
    int width_, height_;
    std::vector<uint8_t> pixels_;
    RECT clip_;
};

RECT Offset(const RECT& r, int dx, int dy) {
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}
// A negative amount shrinks the rectangle; the inner line of a double border is made with -1.
RECT Inflate(const RECT& r, int by) {
    return RECT{r.left - by, r.top - by, r.right + by, r.bottom + by};
}

enum class Align { Left, Centre, Right };

// Lays out and draws text with the dialog font. It keeps a reference to the canvas, which must
// outlive it. Without a font library the font stays null: text is skipped and widths are 0, but
// shapes are still drawn.
class Painter {
  public:
    explicit Painter(Canvas& canvas) : canvas_(canvas) {
        if (fonts::FontLibrary* library = fonts::FontLibrary::Instance())
            font_ = library->Acquire(fonts::DialogFontRequest());
    }

    // The fallback of 13 keeps carets, highlights and group box lines at a usable height when
    // there is no font.
    int LineHeight() const { return font_ ? font_->Metrics().lineHeight : 13; }

    int TextWidth(std::u16string_view text) {
        if (!font_) return 0;
        return fonts::LayoutText(*font_, text).width;
    }

    // Draws one or more lines in the box; vertically centred when asked, else from the top.
    void Text(const RECT& box, std::u16string_view text, Colour colour, Align align, bool vcentre) {
        if (!font_ || text.empty()) return;
        const fonts::TextLayout layout = fonts::LayoutText(*font_, text);
        const int lineHeight = layout.metrics.lineHeight;
        int y = box.top;
        // Centres the whole block of lines, not each line: a 13-pixel layout in a 20-pixel box
        // starts 3 pixels down. Text taller than the box starts above it, and only the canvas clip
        // cuts it off.
        if (vcentre) y = box.top + (int(box.bottom - box.top) - layout.height) / 2;
        for (const fonts::LaidOutLine& line : layout.lines) {
            int x = box.left;
            if (align == Align::Centre) x = box.left + (int(box.right - box.left) - line.width) / 2;
            if (align == Align::Right) x = box.right - line.width;
            const int baseline = y + layout.metrics.ascent;
            for (size_t i = line.first; i < line.first + line.count; ++i) {
                const fonts::PlacedGlyph& placed = layout.glyphs[i];
                const fonts::GlyphImage& glyph = font_->Glyph(placed.key);
                // The glyph's top counts upwards from the baseline while y grows downwards, so it
                // is subtracted. The coverage bytes then serve directly as alpha.
                const int left = x + placed.x + glyph.left, top = baseline + placed.y - glyph.top;
                for (int gy = 0; gy < glyph.height; ++gy)
                    for (int gx = 0; gx < glyph.width; ++gx)
                        canvas_.Blend(left + gx, top + gy, colour,
                                      glyph.coverage[size_t(gy) * glyph.width + gx]);
            }
            y += lineHeight;
        }
    }

  private:
    Canvas& canvas_;
    fonts::Font* font_ = nullptr;
};

// Copies a bitmap's pixels into the canvas with its top-left at x, y (no blending).
void DrawBitmap(Canvas& canvas, HBITMAP bitmap, int x, int y) {
    BITMAP info{};
    // A null handle, or one that GetObject cannot describe, draws nothing.
    if (!bitmap || !::GetObject(bitmap, sizeof info, &info)) return;
    const int width = info.bmWidth, height = std::abs(info.bmHeight);
    const bool topDown = info.bmHeight < 0;
    // The direct path needs both a pixel pointer and three or four bytes per pixel; anything else
    // goes through GetPixel below.
    if (info.bmBits && (info.bmBitsPixel == 32 || info.bmBitsPixel == 24)) {
        const int bytes = info.bmBitsPixel / 8;
        for (int row = 0; row < height; ++row) {
            // Bottom-up bitmaps store the last row first, so in a bitmap 10 rows high, row 0 is
            // read from stored row 9. Stepping by bmWidthBytes rather than width * bytes allows
            // for padding at the end of each row.
            const auto* line = static_cast<const uint8_t*>(info.bmBits) +
                               size_t(topDown ? row : height - 1 - row) * size_t(info.bmWidthBytes);
            for (int column = 0; column < width; ++column) {
                const uint8_t* p = line + size_t(column) * bytes;
                // Source pixels are blue first. A fourth byte, if present, is ignored, so the
                // bitmap is drawn opaque.
                canvas.Put(x + column, y + row, Colour{p[2], p[1], p[0]});
            }
        }
        return;
    }
    // Other depths are read through a device context, which converts them.
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return;
    HGDIOBJ previous = SelectObject(dc, bitmap);
    // A null result means that the bitmap could not be selected, so there is nothing to read or to
    // restore.
    if (previous) {
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column) {
                const COLORREF c = GetPixel(dc, column, row);
                if (c != CLR_INVALID)
                    canvas.Put(x + column, y + row, Colour{GetRValue(c), GetGValue(c), GetBValue(c)});
            }
        // The bitmap must be selected out before the context is deleted; the caller still owns it.
        SelectObject(dc, previous);
    }
    DeleteDC(dc);
}

// Draws one border at most, testing the client edge first, then WS_BORDER, then the static edge.
// The client edge is two pixels thick, a grey line with a white one inside it.
void DrawNonClientBorder(Canvas& canvas, const WindowState& control, const RECT& outer) {
    if (control.exStyle & WS_EX_CLIENTEDGE) {
        canvas.Frame(outer, kEditBorder);
        canvas.Frame(Inflate(outer, -1), kWhite);
    } else if (control.style & WS_BORDER) {
        canvas.Frame(outer, Colour{100, 100, 100});
    } else if (control.exStyle & WS_EX_STATICEDGE) {
        canvas.Frame(outer, Colour{160, 160, 160});
    }
}

// Draws one control according to its kind. The control's rectangle and client area share one
// coordinate space, and origin moves both to canvas pixels. Drawing is clipped to the outer
// rectangle, and some kinds narrow that to the client area after their border is done.
void DrawControl(Canvas& canvas, Painter& painter, const WindowState& control, POINT origin, bool focused,
                 bool caret) {
    const RECT outer = Offset(control.rect, origin.x, origin.y);
    const RECT client = Offset(control.ClientArea(), origin.x, origin.y);
    const bool enabled = control.Enabled();
    const Colour text = enabled ? kText : kGreyText;
    // Used for captions only. The edit case reads the control's text directly, so what it shows
    // keeps every character.
    const std::u16string caption = WithoutMnemonics(control.text.View());
    canvas.SetClip(outer);
    switch (control.Kind()) {
        case ControlKind::PushButton:
        case ControlKind::DefPushButton: {
            const bool isDefault = control.Kind() == ControlKind::DefPushButton;
            canvas.Fill(outer, enabled ? kButtonFace : kDisabledBorder);
            canvas.Frame(outer, !enabled                 ? Colour{191, 191, 191}
                                : (isDefault || focused) ? kAccent
                                                         : kButtonBorder);
            // A default button gets a second accent line inside the first, which distinguishes it
            // from an ordinary button that merely has the focus.
            if (enabled && isDefault) canvas.Frame(Inflate(outer, -1), kAccent);
            painter.Text(outer, caption, enabled ? kText : Colour{131, 131, 131}, Align::Centre, true);
            break;
        }
        case ControlKind::Edit: {
            // Disabled takes precedence over focused.
            const Colour border = !enabled ? kDisabledBorder : focused ? kAccent : kEditBorder;
            canvas.Fill(outer, enabled ? kWhite : kFace);
            // The client edge is drawn here as a single line in the focus-dependent colour; other
            // borders go through the common routine, which knows nothing of focus.
            if (control.exStyle & WS_EX_CLIENTEDGE) {
                canvas.Frame(outer, border);
            } else {
                DrawNonClientBorder(canvas, control, outer);
            }
            // From here on long text cannot run over the border just drawn.
            canvas.SetClip(client);
            std::u16string shown(control.text.View());
            // One bullet replaces each UTF-16 unit, so the length is unchanged and the selection
            // indexes still apply.
            if (control.style & ES_PASSWORD) shown.assign(shown.size(), u'●');
            const RECT box{client.left + 2, client.top, client.right - 1, client.bottom};
            // The stored selection may not fit the text, and substr throws on a start past the
            // end. The end is also kept from falling below the start: a stored 5 and 2 in a text
            // of ten becomes 5 and 5, an empty selection.
            const int start = std::clamp(control.selectionStart, 0, int(shown.size()));
            const int end = std::clamp(control.selectionEnd, start, int(shown.size()));
            if (focused && end > start) {
                // The selection is drawn highlighted, as a focused edit shows it.
                const int before = painter.TextWidth(std::u16string_view(shown).substr(0, start));
                const int selected = painter.TextWidth(std::u16string_view(shown).substr(start, end - start));
                const int lineHeight = painter.LineHeight();
                const int top = box.top + (int(box.bottom - box.top) - lineHeight) / 2;
                const RECT highlight{box.left + before, top, box.left + before + selected, top + lineHeight};
                // The full text is drawn twice, first in its normal colour, then in white over the
                // highlight with the clip narrowed to it. Both passes use the same box, so the
                // glyphs fall on the same pixels and a letter cut by the selection edge changes
                // colour exactly there.
                painter.Text(box, shown, text, Align::Left, true);
                canvas.Fill(highlight, kAccent);
                // SetClip does not keep the earlier client clip, so the limits are combined by
                // hand; otherwise a long selection could paint over the border.
                canvas.SetClip(RECT{std::max(highlight.left, client.left), client.top,
                                    std::min(highlight.right, client.right), client.bottom});
                painter.Text(box, shown, kWhite, Align::Left, true);
            } else {
                painter.Text(box, shown, text, Align::Left, true);
                // The caret appears only with an empty selection, since a focused edit with
                // selected text takes the branch above.
                if (focused && caret && enabled) {
                    const int x = box.left + painter.TextWidth(std::u16string_view(shown).substr(0, end));
                    const int lineHeight = painter.LineHeight();
                    const int top = box.top + (int(box.bottom - box.top) - lineHeight) / 2;
                    canvas.Fill(RECT{x, top, x + 1, top + lineHeight}, kText);
                }
            }
            break;
        }
        case ControlKind::RadioButton:
        case ControlKind::AutoRadioButton: {
            const double cy = (client.top + client.bottom) / 2.0;
            const double cx = client.left + 6.5;
            canvas.Disc(cx, cy, 6.5, enabled ? kMark : kDisabledMark);
            // A white disc one pixel smaller in radius turns the dark one into a ring; the smaller
            // dark disc for a checked button then goes on top.
            canvas.Disc(cx, cy, 5.5, kWhite);
            if (control.checked) canvas.Disc(cx, cy, 3.5, enabled ? kMark : kDisabledMark);
            // The label starts 17 pixels in: 13 for the mark and a gap of 4. Check boxes use the
            // same figures.
            painter.Text(RECT{client.left + 17, client.top, client.right, client.bottom}, caption, text,
                         Align::Left, true);
            break;
        }
        case ControlKind::CheckBox:
        case ControlKind::AutoCheckBox: {
            // Centres the 13-pixel box vertically; a client area 17 pixels high puts it 2 pixels
            // down.
            const int top = client.top + (int(client.bottom - client.top) - 13) / 2;
            const RECT box{client.left, top, client.left + 13, top + 13};
            canvas.Fill(box, kWhite);
            canvas.Frame(box, enabled ? kMark : kDisabledMark);
            if (control.checked == BST_CHECKED) {
                const Colour mark = enabled ? kMark : kDisabledMark;
                canvas.Line(box.left + 3, box.top + 6.5, box.left + 5.5, box.top + 9.5, 1.6, mark);
                canvas.Line(box.left + 5.5, box.top + 9.5, box.left + 10, box.top + 3.5, 1.6, mark);
            } else if (control.checked == BST_INDETERMINATE) {
                // Shrinking the box by 3 on each side leaves a filled square of 7 by 7 pixels.
                canvas.Fill(Inflate(box, -3), enabled ? kMark : kDisabledMark);
            }
            painter.Text(RECT{client.left + 17, client.top, client.right, client.bottom}, caption, text,
                         Align::Left, true);
            break;
        }
        case ControlKind::GroupBox: {
            const int lineHeight = painter.LineHeight();
            // The top line runs through the middle of the caption's height: with a line height of
            // 13 it lies 6 pixels below the control's top.
            const int lineY = outer.top + lineHeight / 2;
            canvas.Frame(RECT{outer.left, lineY, outer.right, outer.bottom}, kGroupLine);
            if (!caption.empty()) {
                const int width = painter.TextWidth(caption);
                // The label leaves 2 pixels on each side of the text: it starts at 7, the text at
                // 9, and it ends at 11 plus the text's width. Filling it erases the line behind
                // the caption, so the fill must come after the frame and before the text.
                const RECT label{outer.left + 7, outer.top, outer.left + 9 + width + 2,
                                 outer.top + lineHeight};
                canvas.Fill(label, kFace);
                painter.Text(RECT{label.left + 2, label.top, label.right, label.bottom}, caption, text,
                             Align::Left, false);
            }
            break;
        }
        case ControlKind::Text: {
            DrawNonClientBorder(canvas, control, outer);
            canvas.SetClip(client);
            const uint32_t kind = control.style & SS_TYPEMASK;
            const Align align = kind == SS_CENTER  ? Align::Centre
                                : kind == SS_RIGHT ? Align::Right
                                                   : Align::Left;
            // For text, SS_CENTERIMAGE means vertical centring; for pictures below it centres the
            // bitmap both ways.
            painter.Text(client, caption, text, align, (control.style & SS_CENTERIMAGE) != 0);
            break;
        }
        case ControlKind::Frame: {
            DrawNonClientBorder(canvas, control, outer);
            switch (control.style & SS_TYPEMASK) {
                case SS_BLACKRECT:
                    canvas.Fill(client, Colour{105, 105, 105});
                    break;
                case SS_GRAYRECT:
                    canvas.Fill(client, Colour{160, 160, 160});
                    break;
                case SS_WHITERECT:
                    canvas.Fill(client, kWhite);
                    break;
                case SS_BLACKFRAME:
                    canvas.Frame(client, Colour{105, 105, 105});
                    break;
                case SS_GRAYFRAME:
                    canvas.Frame(client, Colour{160, 160, 160});
                    break;
                case SS_WHITEFRAME:
                    canvas.Frame(client, kWhite);
                    break;
                case SS_ETCHEDHORZ:
                    canvas.Fill(RECT{client.left, client.top, client.right, client.top + 1},
                                Colour{160, 160, 160});
                    canvas.Fill(RECT{client.left, client.top + 1, client.right, client.top + 2}, kWhite);
                    break;
                case SS_ETCHEDVERT:
                    canvas.Fill(RECT{client.left, client.top, client.left + 1, client.bottom},
                                Colour{160, 160, 160});
                    canvas.Fill(RECT{client.left + 1, client.top, client.left + 2, client.bottom}, kWhite);
                    break;
                default:  // etched frame
                    canvas.Frame(Offset(Inflate(client, -1), 1, 1), kWhite);
                    canvas.Frame(RECT{client.left, client.top, client.right - 1, client.bottom - 1},
                                 Colour{160, 160, 160});
            }
            break;
        }
        case ControlKind::Picture: {
            DrawNonClientBorder(canvas, control, outer);
            canvas.SetClip(client);
            BITMAP info{};
            if (control.bitmap && ::GetObject(control.bitmap, sizeof info, &info)) {
                int x = client.left, y = client.top;
                if (control.style & SS_CENTERIMAGE) {
                    // For a bitmap larger than the client area the offset is negative, and the
                    // clip trims both sides.
                    x = client.left + (int(client.right - client.left) - info.bmWidth) / 2;
                    y = client.top + (int(client.bottom - client.top) - std::abs(info.bmHeight)) / 2;
                }
                DrawBitmap(canvas, control.bitmap, x, y);
            }
            break;
        }
        case ControlKind::Slider: {
            const int width = client.right - client.left;
            const int cy = (client.top + client.bottom) / 2;
            const RECT channel{client.left + 8, cy - 2, client.right - 8, cy + 2};
            canvas.Fill(channel, Colour{231, 234, 234});
            canvas.Frame(channel, Colour{214, 214, 214});
            // At least 1, so that an empty range does not divide by zero.
            const int span = std::max(1, control.rangeMax - control.rangeMin);
            const int travel = std::max(0, width - 16);
            // The thumb's centre moves between the channel ends, 8 pixels in from each side. With
            // a width of 116 and a range of 0 to 100, travel is 100, and position 25 puts the
            // centre 33 pixels from the left. Multiplying before dividing keeps the integer result
            // precise.
            const int thumbX = client.left + 8 + (control.position - control.rangeMin) * travel / span;
            const int halfHeight = std::min(10, int(client.bottom - client.top) / 2);
            canvas.Fill(RECT{thumbX - 5, cy - halfHeight, thumbX + 6, cy + halfHeight},
                        enabled ? kAccent : kDisabledBorder);
            break;
        }
        case ControlKind::Dialog:
        case ControlKind::Other:
            DrawNonClientBorder(canvas, control, outer);
            break;
    }
    canvas.ResetClip();
}

// Draws the parts outside the client area, after filling the whole canvas with the background. It
// must run before the controls, as it would paint over them.
void DrawFrame(Canvas& canvas, Painter& painter, const WindowState& dialog) {
    const RECT all{0, 0, canvas.Width(), canvas.Height()};
    canvas.Fill(all, kFace);
    canvas.Frame(all, Colour{100, 100, 100});
    // WS_CAPTION combines two style bits, one of which is WS_BORDER, so the full mask is compared;
    // a simple non-zero test would give a caption to a window that only has a border.
    if ((dialog.style & WS_CAPTION) != WS_CAPTION) return;
    const RECT bar{1, 1, canvas.Width() - 1, kFrameWidth + kCaptionHeight};
    canvas.Fill(bar, kWhite);
    canvas.SetClip(bar);
    painter.Text(RECT{bar.left + 8, bar.top, bar.right - 40, bar.bottom}, dialog.text.View(), kText,
                 Align::Left, true);
    if (dialog.style & WS_SYSMENU) {
        // The close box: a cross in the caption's right end.
        const double cx = bar.right - 22.5, cy = (bar.top + bar.bottom) / 2.0;
        canvas.Line(cx - 5, cy - 5, cx + 5, cy + 5, 1.2, kText);
        canvas.Line(cx - 5, cy + 5, cx + 5, cy - 5, 1.2, kText);
    }
    canvas.ResetClip();
}

}  // namespace

// Returns false when the dialog has no window, when its area is empty or when the picture cannot
// be created. In the first two cases the picture is left as it was; in the last its old content is
// already gone.
bool RenderDialog(const CDialog& dialog, CImage& picture, bool clientOnly, bool caret) {
    const WindowState* window = FindWindow(dialog.m_hWnd);
    if (!window) return false;
    const RECT area = window->ClientArea();
    const int width = clientOnly ? area.right - area.left : window->rect.right - window->rect.left;
    const int height = clientOnly ? area.bottom - area.top : window->rect.bottom - window->rect.top;
    if (width <= 0 || height <= 0) return false;
    Canvas canvas(width, height);
    Painter painter(canvas);
    POINT origin{0, 0};
    if (clientOnly) {
        canvas.Fill(RECT{0, 0, width, height}, kFace);
    } else {
        DrawFrame(canvas, painter, *window);
        // Child positions count from the client area's corner, so a full-window picture shifts
        // them by the size of the frame and caption. In a client-only picture the shift stays
        // zero.
        origin = POINT{area.left - window->rect.left, area.top - window->rect.top};
    }
    const WindowState* focus = FocusWindow();
    // The first control of the template is on top: draw from the last one up.
    for (auto child = window->children.rbegin(); child != window->children.rend(); ++child)
        if ((*child)->style & WS_VISIBLE)
            DrawControl(canvas, painter, **child, origin, focus == child->get(), caret);

    // Releases any earlier image first, so a caller can reuse one CImage for several pictures.
    picture.Destroy();
    // The negative height asks for a top-down image, matching the canvas. Rows are then copied one
    // at a time through their own addresses, which works whatever the picture's row spacing is.
    if (!picture.Create(width, -height, 32)) return false;
    for (int y = 0; y < height; ++y)
        std::memcpy(picture.GetPixelAddress(0, y), canvas.Row(y), size_t(width) * 4);
    return true;
}

// Returns the index in the edit's text whose caret position is nearest to x, with x measured from
// the control's left edge. The result is 0 if there is no window or no edit control with this id.
int EditCaretAt(const CDialog& dialog, int control, int x) {
    const WindowState* window = FindWindow(dialog.m_hWnd);
    if (!window) return 0;
    for (const auto& child : window->children) {
        if (child->id != control || child->Kind() != ControlKind::Edit) continue;
        std::u16string shown(child->text.View());
        if (child->style & ES_PASSWORD) shown.assign(shown.size(), u'●');
        // Painter needs a canvas, but only its measuring is used here, so one pixel is enough.
        Canvas none(1, 1);
        Painter painter(none);
        // The text starts 2 pixels into the client area, as DrawControl draws it.
        const RECT client = child->ClientArea();
        const int wanted = x - int(client.left - child->rect.left) - 2;
        int best = 0, bestDistance = std::abs(wanted);
        for (size_t i = 1; i <= shown.size(); ++i) {
            // Skips positions between the two halves of a surrogate pair, where a caret would
            // split a character.
            if (i < shown.size() && shown[i] >= 0xDC00 && shown[i] < 0xE000) continue;
            const int distance =
                std::abs(painter.TextWidth(std::u16string_view(shown).substr(0, i)) - wanted);
            // The strict comparison keeps the earlier index on a tie: if the caret positions are
            // 0, 6 and 12 and the wanted one is 9, the distances are 9, 3 and 3, and the result is
            // 1.
            if (distance < bestDistance) best = int(i), bestDistance = distance;
        }
        return best;
    }
    return 0;
}

bool SaveDialogSnapshot(const CDialog& dialog, const CString& windowsPath) {
    CImage picture;
    // Nothing is saved when rendering fails, because the second operand is then not evaluated.
    return RenderDialog(dialog, picture) && SUCCEEDED(picture.Save(windowsPath));
}

}  // namespace ui
