// Any UTF-16 text as an item parameter string: ParseItemParam accepts or refuses it, and a record
// it filled formats to a string that parses to the same fields.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "plugin/signboards/pic_label_library_param.h"
#include "sdk/label_proc.h"

using KORAXAppLabel::CLabelProc;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string text(size / 2, u'\0');
    if (!text.empty()) std::memcpy(text.data(), data, text.size() * 2);
    // Parameter strings are C strings wherever they travel (the store, the framework's texts).
    text.resize(std::min(text.size(), text.find(u'\0')));
    CLabelProc::PicLabel record;
    if (!KORAXAppLabel::ParseItemParam(record, CString(text))) return 0;
    const CString formatted = KORAXAppLabel::FormatItemParam(record);
    CLabelProc::PicLabel again;
    if (!KORAXAppLabel::ParseItemParam(again, formatted)) std::abort();
    if (again.lockRatio != record.lockRatio || again.limitDistance != record.limitDistance) std::abort();
    // The hover text loses nothing but what follows a ";" inside it.
    if (record.hintText.Find(u';') < 0 && again.hintText != record.hintText) std::abort();
    if (KORAXAppLabel::FormatItemParam(again) != formatted && record.hintText.Find(u';') < 0) {
        // Six decimals round; a second round is a fixed point.
        CLabelProc::PicLabel third;
        KORAXAppLabel::ParseItemParam(third, KORAXAppLabel::FormatItemParam(again));
        if (KORAXAppLabel::FormatItemParam(third) != KORAXAppLabel::FormatItemParam(again)) std::abort();
    }
    return 0;
}
