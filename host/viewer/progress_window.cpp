/*
 * Paints a progress bar from inside the work itself: there is no second thread, so the bar moves
 * only when the work calls Progressed. Begin starts the clock, Progressed decides whether a paint
 * is due and drains the SDL events first, and End makes later calls do nothing. WithLabelProgress
 * ties this to label building by wrapping the host's text renderer for the length of the work.
 */
#include "host/viewer/progress_window.h"

#include <GLES3/gl3.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>

#include "host/records/label_records.h"

namespace korax::host::viewer {

namespace {

// Work shorter than this shows no bar; the bar is painted at most this often.
constexpr auto kShowAfter = std::chrono::milliseconds(500);
// Measured from the end of a paint, so that a slow renderer leaves the work its time.
constexpr auto kPaintEvery = std::chrono::milliseconds(200);

}  // namespace

// The drawable size is in pixels, which on a high-density display can exceed the window's size;
// the viewport needs pixels.
void ClearWindowFrame(SDL_Window* window, int& width, int& height) {
    SDL_GL_GetDrawableSize(window, &width, &height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClearColor(0.94f, 0.94f, 0.94f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// closeAsked_ is left as it is, so a close asked for during earlier work is still reported.
void ProgressWindow::Begin(std::string title) {
    title_ = std::move(title);
    began_ = std::chrono::steady_clock::now();
    busy_ = true;
    shown_ = false;
}

void ProgressWindow::Progressed(const std::string& step, uint64_t done, uint64_t total) {
    if (!busy_) return;
    const auto now = std::chrono::steady_clock::now();
    // With work begun at 0 ms, the first paint can come at 500; if it ends at 650, the next comes
    // at 850 or later.
    if (now - began_ < kShowAfter || now - painted_ < kPaintEvery) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT ||
            (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE))
            closeAsked_ = true;
    }
    Paint(step, done, total);
    painted_ = std::chrono::steady_clock::now();
    shown_ = true;
}

// Runs a whole ImGui frame from NewFrame to Render, so Progressed must not be called while another
// ImGui frame is being built.
void ProgressWindow::Paint(const std::string& step, uint64_t done, uint64_t total) {
    int width = 0, height = 0;
    ClearWindowFrame(window_, width, height);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    // A window 400 wide gives a box of 360, one of 1000 gives 480; height 0 lets ImGui fit the
    // content.
    const ImVec2 size(std::min(480.0f, float(width) - 40.0f), 0.0f);
    ImGui::SetNextWindowSize(size);
    ImGui::SetNextWindowPos(ImVec2(float(width) / 2, float(height) / 2), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
    ImGui::Begin("##progress", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_AlwaysAutoResize);
    ImGui::TextUnformatted(title_.c_str());
    ImGui::TextUnformatted(step.c_str());
    // A total of 0 gives an empty bar instead of a division by zero, and done beyond total fills
    // the bar without passing its end.
    const float fraction = total ? float(double(std::min(done, total)) / double(total)) : 0.0f;
    const std::string overlay =
        total ? std::to_string(done) + " / " + std::to_string(total) : std::to_string(done);
    ImGui::ProgressBar(fraction, ImVec2(-1.0f, 0.0f), overlay.c_str());
    ImGui::End();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    SDL_GL_SwapWindow(window_);
}

// Three fixed labels count as 3 renders in 3D mode and 6 in screen mode; other nodes add nothing.
size_t TextRendersOfLabels(const std::vector<DocumentNode>& nodes, bool threeD) {
    size_t fixed = 0;
    for (const DocumentNode& node : nodes)
        if (node.data.text2 == ModelTypeCaption(RecordKind::Fixed)) ++fixed;
    // In screen mode a label's text is rendered for its texture and again for its picture.
    return threeD ? fixed : 2 * fixed;
}

void WithLabelProgress(ProgressWindow& progress, HostState& state, size_t textRenders,
                       const std::function<void()>& work) {
    // A copy, since the wrapper put into state.renderText below calls it and it is put back at the
    // end.
    const TextRenderFunction render = state.renderText;
    uint64_t rendered = 0;
    state.renderText = [&](const CString& text, const LOGFONTA& font, uint32_t textColor,
                           uint32_t backgroundColor, RgbaImage& image) {
        // The count is held at textRenders, so more renders than foreseen leave the bar full.
        progress.Progressed("正在生成标注", std::min<uint64_t>(++rendered, textRenders), textRenders);
        return render(text, font, textColor, backgroundColor, image);
    };
    // The wrapper refers to locals of this function, so it must be out of state on every way out,
    // a throw included.
    try {
        work();
    } catch (...) {
        state.renderText = render;
        throw;
    }
    state.renderText = render;
}

}  // namespace korax::host::viewer
