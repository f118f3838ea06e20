#include "plugin/signboards/pic_label_library_param.h"

#include <cmath>

#include "plugin/settings/setting_text.h"

namespace KORAXAppLabel {

namespace {
constexpr size_t kItemParamFields = 7;
}  // namespace

CString FormatItemParam(const CLabelProc::PicLabel& record) {
    CString param;
    param.Format(u"%d;%d;%f;%f;%d;%f;%s;", kItemParamStamp, record.lockRatio ? 1 : 0, record.height,
                 record.width, record.limitDistance ? 1 : 0, record.maxDistance, record.hintText.GetString());
    return param;
}

bool ParseItemParam(CLabelProc::PicLabel& record, const CString& param, CString* why) {
    auto refuse = [why](const char16_t* text) {
        if (why) *why = text;
        return false;
    };
    if (param.IsEmpty()) return refuse(u"the parameter string is empty");
    std::vector<CString> parts;
    SplitBySemicolon(param, parts);
    // Each field is followed by ";": the empty piece after the last one is no field, so a string
    // of six fields is refused although it splits into seven pieces.
    const size_t fields = parts.back().IsEmpty() ? parts.size() - 1 : parts.size();
    if (fields < kItemParamFields) return refuse(u"the parameter string has fewer than seven fields");
    const double height = SettingTextToDouble(parts[2].View());
    const double width = SettingTextToDouble(parts[3].View());
    const double maxDistance = SettingTextToDouble(parts[5].View());
    // "1e309" reads as infinity and "nan" as NaN: a signboard must never be placed with them.
    const struct {
        double value;
        const char16_t* problem;
    } numbers[] = {
        {height, u"the height is not a finite number within ±100000000 metres"},
        {width, u"the width is not a finite number within ±100000000 metres"},
        {maxDistance, u"the maximum distance is not a finite number within ±100000000 metres"},
    };
    for (const auto& number : numbers)
        if (!(std::fabs(number.value) <= kMostItemParamMetres)) return refuse(number.problem);
    record.lockRatio = SettingTextToInt(parts[1].View()) != 0;
    record.height = height;
    record.width = width;
    record.limitDistance = SettingTextToInt(parts[4].View()) != 0;
    record.maxDistance = maxDistance;
    record.hintText = parts[6];
    return true;
}

void SplitBySemicolon(const CString& text, std::vector<CString>& parts) {
    if (text.IsEmpty()) return;
    int start = 0;
    for (;;) {
        const int separator = text.Find(u';', start);
        if (separator < 0) {
            parts.push_back(text.Mid(start));
            return;
        }
        parts.push_back(text.Mid(start, separator - start));
        start = separator + 1;
    }
}

}  // namespace KORAXAppLabel
