// Speed of the platform's text rendering for label texts in several scripts: the layout alone and
// the whole picture a fixed label's text becomes, with the label style's font (a 25-pixel em,
// 10-pixel average width, weight 500, the Chinese character set).
//
// Each iteration takes the next of 4 096 texts (a place name followed by a number), so a cache
// keyed by the text sees each text once per round and the figure is that of a reload, where every
// label's text is rendered once; BM_LayoutTextAgain lays out one text over and over.

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "platform/fonts/font_library.h"
#include "platform/fonts/font_request.h"
#include "platform/fonts/text_layout.h"
#include "platform/fonts/text_raster.h"

namespace {

constexpr size_t kTexts = 4096;

struct Script {
    const char* name;
    std::u16string base;
};

const std::array<Script, 5> kScripts = {{
    {"Latin", u"Main library "},
    {"Chinese", u"图书馆北门 "},
    {"Arabic", u"مكتبة الجامعة "},
    {"Devanagari", u"पुस्तकालय भवन "},
    {"Mixed", u"abc مكتبة "},
}};

fonts::FontRequest LabelFont() {
    fonts::FontRequest request;
    request.height = -25;
    request.width = 10;
    request.weight = 500;
    request.charSet = fonts::kGb2312Charset;
    return request;
}

std::vector<std::u16string> Texts(const Script& script) {
    std::vector<std::u16string> texts;
    texts.reserve(kTexts);
    for (size_t i = 0; i < kTexts; ++i) {
        std::u16string text = script.base;
        for (char c : std::to_string(1000 + i)) text += char16_t(c);
        texts.push_back(std::move(text));
    }
    return texts;
}

void BM_LayoutText(benchmark::State& state) {
    const Script& script = kScripts[static_cast<size_t>(state.range(0))];
    state.SetLabel(script.name);
    const std::vector<std::u16string> texts = Texts(script);
    fonts::FontLibrary* library = fonts::FontLibrary::Instance();
    fonts::Font* font = library ? library->Acquire(LabelFont()) : nullptr;
    if (!font) {
        state.SkipWithError("no font");
        return;
    }
    size_t next = 0;
    for (auto _ : state) {
        fonts::TextLayout layout = fonts::LayoutText(*font, texts[next]);
        benchmark::DoNotOptimize(layout.width);
        next = (next + 1) % kTexts;
    }
}

// The same text again and again, as a dialog lays out its captions at each paint: lines that went
// through shaping come from the font's cache.
void BM_LayoutTextAgain(benchmark::State& state) {
    const Script& script = kScripts[static_cast<size_t>(state.range(0))];
    state.SetLabel(script.name);
    fonts::FontLibrary* library = fonts::FontLibrary::Instance();
    fonts::Font* font = library ? library->Acquire(LabelFont()) : nullptr;
    if (!font) {
        state.SkipWithError("no font");
        return;
    }
    const std::u16string text = Texts(script).front();
    for (auto _ : state) {
        fonts::TextLayout layout = fonts::LayoutText(*font, text);
        benchmark::DoNotOptimize(layout.width);
    }
}

void BM_RenderTextPicture(benchmark::State& state) {
    const Script& script = kScripts[static_cast<size_t>(state.range(0))];
    state.SetLabel(script.name);
    const std::vector<std::u16string> texts = Texts(script);
    const fonts::FontRequest request = LabelFont();
    fonts::TextPicture picture;
    size_t next = 0;
    for (auto _ : state) {
        if (!fonts::RenderTextPicture(request, texts[next], fonts::Colour{255, 255, 255, 255},
                                      fonts::Colour{0, 0, 0, 0}, fonts::ChannelOrder::Rgba, picture)) {
            state.SkipWithError("not rendered");
            return;
        }
        benchmark::DoNotOptimize(picture.pixels.data());
        next = (next + 1) % kTexts;
    }
}

BENCHMARK(BM_LayoutText)->DenseRange(0, kScripts.size() - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutTextAgain)->DenseRange(0, kScripts.size() - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderTextPicture)->DenseRange(0, kScripts.size() - 1)->Unit(benchmark::kMicrosecond);

}  // namespace
