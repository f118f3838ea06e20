/*
 * Draws one window of label counts, a find field and a clipped table from the census handed in
 * with each frame, and returns the label to fly to. The rows are cached as indices into the
 * census, so Draw has FindRows rebuild them when the find text differs from rowsFor_ or
 * CensusChanged has set stale_. CensusChanged must therefore come between replacing the census and
 * the next Draw. The selection belongs to the caller and is edited in place, by node name.
 */
#include "host/viewer/label_panel.h"

#include <algorithm>
#include <cstdio>

namespace korax::host::viewer {

namespace {

// Bytes outside A to Z pass unchanged, so the bytes of a UTF-8 character are not altered; 'Q'
// becomes 'a' + 16, which is 'q'.
char Folded(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

}  // namespace

const char* ShowingText(LabelShowing showing) {
    switch (showing) {
        case LabelShowing::Placed:
            return "显示";
        case LabelShowing::HiddenByDistance:
            return "超出距离";
        case LabelShowing::HiddenBySwitch:
            return "已隐藏";
        case LabelShowing::HiddenByDeclutter:
            return "已避让";
        case LabelShowing::OutOfView:
            return "视野外";
        case LabelShowing::NotBuilt:
            return "未生成";
    }
    return "";
}

bool NameMatches(std::string_view name, std::string_view text) {
    if (text.empty()) return true;
    if (text.size() > name.size()) return false;
    // The sum on the left keeps the unsigned sizes from wrapping. For "Pump-12" and "MP-" the last
    // start tried would be 4, and the match is found at 2.
    for (size_t at = 0; at + text.size() <= name.size(); ++at) {
        size_t i = 0;
        while (i < text.size() && Folded(name[at + i]) == Folded(text[i])) ++i;
        if (i == text.size()) return true;
    }
    return false;
}

void LabelPanel::FindRows(const LabelCensus& census) {
    rows_.clear();
    for (size_t i = 0; i < census.labels.size(); ++i)
        if (NameMatches(census.labels[i].nodeName, find_)) rows_.push_back(uint32_t(i));
    rowsFor_ = find_;
    stale_ = false;
}

std::optional<size_t> LabelPanel::Draw(ImVec2 position, ImVec2 size, Frame frame) {
    const LabelCensus& census = frame.census;
    // Must precede the title and the table: both use rows_, whose indices may lie outside a census
    // taken again.
    if (stale_ || rowsFor_ != find_) FindRows(census);
    std::optional<size_t> flyTo;

    ImGui::SetNextWindowPos(position);
    ImGui::SetNextWindowSize(size);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoBringToFrontOnFocus;
    // Two 20-digit counts make 60 bytes with the terminator, so the "###labels" at the end is not
    // cut off. ImGui takes the window's identity from that part alone, so changing counts do not
    // make it a new window.
    char title[96];
    if (Finding())
        std::snprintf(title, sizeof title, "标注 (%zu/%zu)###labels", rows_.size(), census.labels.size());
    else
        std::snprintf(title, sizeof title, "标注 (%zu)###labels", census.labels.size());
    ImGui::Begin(title, nullptr, flags);
    // Every state the census tells, so that the counts add up to the labels listed.
    std::string counts = census.mode == LabelDisplayMode::ThreeD ? "三维模式:" : "屏幕模式:";
    for (LabelShowing showing : kShowings) {
        // States with no labels are left out: 12 placed and 3 switched off read "屏幕模式: 12 显示 3
        // 已隐藏".
        if (const uint64_t count = census.Count(showing))
            counts += " " + std::to_string(count) + " " + ShowingText(showing);
    }
    ImGui::TextUnformatted(counts.c_str());
    if (!frame.documentName.empty()) ImGui::TextUnformatted(("文档: " + frame.documentName).c_str());

    if (focusFind_) {
        // Gives the focus to the next widget submitted, so no other widget may come between this
        // and the find field.
        ImGui::SetKeyboardFocusHere();
        focusFind_ = false;
    }
    ImGui::SetNextItemWidth(-1.0f);
    // With EnterReturnsTrue the buffer follows the typing, but the call returns true only on
    // Enter.
    if (ImGui::InputTextWithHint("##find", "查找标注 (Ctrl+F)", find_, sizeof find_,
                                 ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_AutoSelectAll)) {
        FindRows(census);
        if (!rows_.empty()) flyTo = rows_.front();
    }
    // Catches text typed without Enter, so the table below already fits it; the title follows at
    // the next frame.
    if (rowsFor_ != find_) FindRows(census);

    if (ImGui::BeginTable("##list", 3,
                          ImGuiTableFlags_RowBg | ImGuiTableFlags_ScrollY | ImGuiTableFlags_BordersInnerV)) {
        ImGui::TableSetupColumn("名称", ImGuiTableColumnFlags_WidthStretch);
        ImGui::TableSetupColumn("类型", ImGuiTableColumnFlags_WidthFixed, 60);
        ImGui::TableSetupColumn("状态", ImGuiTableColumnFlags_WidthFixed, 70);
        ImGui::TableSetupScrollFreeze(0, 1);
        ImGui::TableHeadersRow();
        if (frame.scrollToSelected) {
            // The first selected label in sight: the clipper draws only the rows in view.
            for (size_t row = 0; row < rows_.size(); ++row)
                if (frame.selected.count(census.labels[rows_[row]].nodeName)) {
                    const float height = ImGui::GetTextLineHeightWithSpacing();
                    // A scrolling table is a child window, so this moves the list and not the
                    // panel. Row 100 at height 20 in a view of 400 gives 2000 - 200 = 1800; row 3
                    // gives -140, held at 0.
                    ImGui::SetScrollY(std::max(0.0f, float(row) * height - ImGui::GetWindowHeight() / 2));
                    break;
                }
        }
        ImGuiListClipper clipper;
        // The clipper works out positions from one row height, so all rows must stay equally tall.
        clipper.Begin(int(rows_.size()));
        while (clipper.Step()) {
            for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
                const size_t index = rows_[size_t(row)];
                const CensusEntry& entry = census.labels[index];
                ImGui::TableNextRow();
                ImGui::TableNextColumn();
                // The census index tells apart rows with the same node name, which would otherwise
                // share an ImGui ID. Such rows are still selected together, as the selection holds
                // names.
                ImGui::PushID(int(index));
                const bool selected = frame.selected.count(entry.nodeName) != 0;
                if (ImGui::Selectable(
                        entry.nodeName.c_str(), selected,
                        ImGuiSelectableFlags_SpanAllColumns | ImGuiSelectableFlags_AllowDoubleClick)) {
                    const bool ctrl = ImGui::GetIO().KeyCtrl;
                    // selected was read before this, so the Ctrl test below still sees the state
                    // the row had when clicked.
                    if (!ctrl) frame.selected.clear();
                    if (selected && ctrl)
                        frame.selected.erase(entry.nodeName);
                    else
                        frame.selected.insert(entry.nodeName);
                    if (!ctrl && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) flyTo = index;
                }
                ImGui::PopID();
                ImGui::TableNextColumn();
                ImGui::TextUnformatted(entry.kind == RecordKind::Fixed ? "固定" : "标识牌");
                ImGui::TableNextColumn();
                ImGui::TextUnformatted(ShowingText(entry.showing));
            }
        }
        ImGui::EndTable();
    }
    // ImGui wants End after each Begin, whatever Begin returned; EndTable is called only when
    // BeginTable returned true.
    ImGui::End();
    return flyTo;
}

}  // namespace korax::host::viewer
