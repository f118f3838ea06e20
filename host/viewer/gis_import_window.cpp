/*
 * Draws the import window anew each frame and keeps its choices, but does not run the import
 * itself. Draw returns what the user asked for; the caller acts on it and reports back through
 * Started, Progressed, and Finished or Failed. ChooseData fills the list of layers that Draw
 * offers, and Options turns the current choices into import options. ImportGisData stands apart
 * from the window and uses none of its state.
 */
#include "host/viewer/gis_import_window.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "host/host_error.h"

namespace korax::host::viewer {

namespace {

constexpr float kWidth = 480.0f;
const ImVec4 kErrorColor{0.75f, 0.05f, 0.05f, 1.0f};

// The field a label's text most likely comes from: one called "name", else the first.
int LikelyTextField(const std::vector<std::string>& fields) {
    for (size_t i = 0; i < fields.size(); ++i) {
        std::string lower = fields[i];
        // The parameter is unsigned because std::tolower is undefined for negative values, which
        // bytes of non-ASCII field names can be where char is signed.
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (lower == "name") return int(i);
    }
    // Zero is also the answer for an empty list, so users of the index compare it with the number
    // of fields first.
    return 0;
}

}  // namespace

GisImportOutcome ImportGisData(const Document& document, const gis::ImportOptions& options) {
    GisImportOutcome outcome{document, {}, {}};
    std::ostringstream skips;
    outcome.counts = gis::ImportFeatures(outcome.document, options, skips);
    outcome.skips = skips.str();
    return outcome;
}

void GisImportWindow::ChooseData(const std::string& path) {
    // The edit field holds at most 1023 bytes and cuts a longer path, so the full one is kept in
    // data_, which Options reads. Text typed later has no effect until it is read with Enter.
    std::snprintf(path_, sizeof path_, "%s", path.c_str());
    data_ = path;
    // Cleared before reading, so a failed read leaves no layers of the previous file behind and
    // the import button stays disabled.
    layers_.clear();
    layer_ = field_ = 0;
    error_.clear(), result_.clear(), skips_.clear();
    done_ = 0, total_ = -1;
    try {
        for (gis::LayerFields& read : gis::ReadLayerFields(path))
            layers_.push_back(
                Layer{std::move(read.name), std::move(read.fields), read.features, read.hasCrs});
    } catch (const HostError& error) {
        error_ = error.what();
        return;
    }
    field_ = LikelyTextField(layers_.front().fields);
}

gis::ImportOptions GisImportWindow::Options() const {
    gis::ImportOptions options;
    options.data = data_;
    if (layers_.empty()) return options;
    const Layer& layer = layers_[size_t(layer_)];
    options.layer = layer.name;
    // A layer without fields leaves the text field unset instead of indexing an empty list.
    if (size_t(field_) < layer.fields.size()) options.textField = layer.fields[size_t(field_)];
    options.sourceCrs = sourceCrs_;
    return options;
}

void GisImportWindow::Started() {
    running_ = true;
    done_ = 0;
    // The layer's own feature count serves as the total until Progressed brings another; -1 means
    // unknown.
    total_ = layers_.empty() ? -1 : layers_[size_t(layer_)].features;
    error_.clear(), result_.clear(), skips_.clear();
}

void GisImportWindow::Finished(std::string result, std::string skips) {
    running_ = false;
    result_ = std::move(result);
    skips_ = std::move(skips);
}

void GisImportWindow::Failed(std::string error) {
    // The result stays empty, as Started left it, so the progress bar disappears and only the
    // error is shown.
    running_ = false;
    error_ = std::move(error);
}

GisImportWindow::Request GisImportWindow::Draw(float x, float y) {
    if (!shown_) return Request::None;
    Request request = Request::None;
    ImGui::SetNextWindowPos(ImVec2(x, y));
    ImGui::SetNextWindowSize(ImVec2(kWidth, 0.0f));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
    bool open = true;
    // While an import runs, the null pointer takes away the title bar's close button. ImGui
    // identifies the window by the part from ### on, so the visible title may change without
    // making it a new window.
    ImGui::Begin("导入 GIS 数据###import", running_ ? nullptr : &open, flags);
    // Holds until the matching EndDisabled after the close button, so the layer and field cannot
    // change under a running import.
    ImGui::BeginDisabled(running_);

    ImGui::TextUnformatted("文件:");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(kWidth - 150.0f);
    // Enter in the field reads the file typed there.
    if (ImGui::InputText("##path", path_, sizeof path_, ImGuiInputTextFlags_EnterReturnsTrue))
        ChooseData(path_);
    ImGui::SameLine();
    if (ImGui::Button("浏览...")) request = Request::Browse;

    if (!layers_.empty()) {
        Layer& layer = layers_[size_t(layer_)];
        ImGui::SetNextItemWidth(220.0f);
        if (ImGui::BeginCombo("图层", layer.name.c_str())) {
            for (size_t i = 0; i < layers_.size(); ++i)
                if (ImGui::Selectable(layers_[i].name.c_str(), int(i) == layer_)) {
                    layer_ = int(i);
                    // A field index has meaning only within its own layer, so choosing a layer
                    // picks the field afresh.
                    field_ = LikelyTextField(layers_[i].fields);
                }
            ImGui::EndCombo();
        }
        ImGui::SameLine();
        if (layer.features >= 0) ImGui::Text("%lld 个要素", static_cast<long long>(layer.features));
        // Looked up again because the combo above may just have changed layer_; the field list
        // must belong to the new layer, as field_ already does.
        const Layer& chosen = layers_[size_t(layer_)];
        ImGui::SetNextItemWidth(220.0f);
        const char* shown =
            size_t(field_) < chosen.fields.size() ? chosen.fields[size_t(field_)].c_str() : "";
        if (ImGui::BeginCombo("文字字段", shown)) {
            for (size_t i = 0; i < chosen.fields.size(); ++i)
                if (ImGui::Selectable(chosen.fields[i].c_str(), int(i) == field_)) field_ = int(i);
            ImGui::EndCombo();
        }
        ImGui::SetNextItemWidth(220.0f);
        ImGui::InputTextWithHint("源坐标系", chosen.hasCrs ? "数据自带" : "数据未注明，如 EPSG:4326",
                                 sourceCrs_, sizeof sourceCrs_);
    }

    // Without a field there is no text for the labels, so such a layer cannot be imported.
    const bool ready = !layers_.empty() && !layers_[size_t(layer_)].fields.empty();
    ImGui::BeginDisabled(!ready);
    if (ImGui::Button("导入")) request = Request::Import;
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (ImGui::Button("关闭")) open = false;
    ImGui::EndDisabled();

    if (running_ || !result_.empty()) {
        char overlay[64];
        float fraction = 1.0f;
        if (running_ && total_ > 0) {
            // 50 of 200 features fill a quarter of the bar; the cap holds it at full if more are
            // done than the total foretold.
            fraction = std::min(1.0f, float(done_) / float(total_));
            std::snprintf(overlay, sizeof overlay, "%lld / %lld", static_cast<long long>(done_),
                          static_cast<long long>(total_));
        } else if (running_) {
            // Unknown total: the bar moves with every thousand features.
            fraction = float(done_ % 1000) / 1000.0f;
            std::snprintf(overlay, sizeof overlay, "%lld", static_cast<long long>(done_));
        } else {
            std::snprintf(overlay, sizeof overlay, "完成");
        }
        ImGui::ProgressBar(fraction, ImVec2(-1.0f, 0.0f), overlay);
    }
    if (!error_.empty()) {
        ImGui::PushStyleColor(ImGuiCol_Text, kErrorColor);
        // Passed through "%s" so that a percent sign in the message is not taken as a format.
        ImGui::TextWrapped("%s", error_.c_str());
        ImGui::PopStyleColor();
    }
    if (!result_.empty()) ImGui::TextWrapped("%s", result_.c_str());
    if (!skips_.empty()) {
        ImGui::BeginChild("##skips", ImVec2(0.0f, 90.0f), true);
        ImGui::TextUnformatted(skips_.c_str());
        ImGui::EndChild();
    }
    const ImVec2 at = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    // Kept for Covers, which is asked between frames. The size is read after the contents because
    // the window's height fits them.
    area_[0] = at.x, area_[1] = at.y, area_[2] = at.x + size.x, area_[3] = at.y + size.y;
    ImGui::End();
    // The window hides only after End has closed what Begin opened, and not while an import runs.
    if (!open && !running_) shown_ = false;
    return request;
}

}  // namespace korax::host::viewer
