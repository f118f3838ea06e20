#include "plugin/signboards/pic_label_library_param.h"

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

bool ParseItemParam(CLabelProc::PicLabel& record, const CString& param) {
    if (param.IsEmpty()) return false;
    std::vector<CString> parts;
    SplitBySemicolon(param, parts);
    // Each field is followed by ";": the empty piece after the last one is no field, so a string
    // of six fields is refused although it splits into seven pieces.
    const size_t fields = parts.back().IsEmpty() ? parts.size() - 1 : parts.size();
    if (fields < kItemParamFields) return false;
    record.lockRatio = SettingTextToInt(parts[1].View()) != 0;
    record.height = SettingTextToDouble(parts[2].View());
    record.width = SettingTextToDouble(parts[3].View());
    record.limitDistance = SettingTextToInt(parts[4].View()) != 0;
    record.maxDistance = SettingTextToDouble(parts[5].View());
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
