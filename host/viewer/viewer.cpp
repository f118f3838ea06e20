#include "host/viewer/viewer.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <link.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/document/json_text.h"
#include "host/gis/georef.h"
#include "host/host_error.h"
#include "host/records/label_records.h"
#include "host/render/view_renderer.h"
#include "host/render/view_target.h"
#include "host/runtime/document_nodes.h"
#include "host/runtime/fixed_label_editing.h"
#include "host/runtime/host_label_proc.h"
#include "host/runtime/label_census.h"
#include "host/runtime/main_window_owner.h"
#include "host/runtime/reference_host.h"
#include "host/runtime/signboard_editing.h"
#include "host/runtime/state_dump.h"
#include "host/runtime/view_projection.h"
#include "host/viewer/camera_navigation.h"
#include "host/viewer/document_error_text.h"
#include "host/viewer/draw_demand.h"
#include "host/viewer/drawn_labels.h"
#include "host/viewer/frame_report.h"
#include "host/viewer/gis_import_window.h"
#include "host/viewer/sdl_dialog_windows.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_driver.h"
#include "platform/ui/wnd.h"
#include "platform/utf.h"
#include "resource-manager/library_folder.h"
#include "sdk/messages.h"

namespace korax::host::viewer {

namespace {

namespace fs = std::filesystem;
namespace code = HostMessageCode;

// The chrome around the view, in pixels.
constexpr int kMenuHeight = 22;
constexpr int kToolbarHeight = 34;
constexpr int kStatusHeight = 24;
constexpr int kPanelWidth = 340;
constexpr float kFontPixels = 15.0f;
// The clock starts where `render` lets it settle, so every throttled setting is read at once.
constexpr uint32_t kClockStart = 100000 + 3100;
// A press and release this close together is a click, not a drag (the plug-in's own rule).
constexpr int kClickSlop = 5;
// How selected labels are outlined in the view.
constexpr ImU32 kSelectionColor = IM_COL32(255, 140, 0, 255);
constexpr float kSelectionLine = 2.0f;
constexpr uint32_t kCensusEveryMs = 250;
constexpr int kSamples = 4;
// Every character the chrome's texts use, for the font's glyph ranges.
constexpr const char* kChromeCharacters =
    "改动其内走近才经它无法避让生成距视"
    "—一三上个中了件位保停先全关出击分切列到加北单取合名向固图在地场型复外字存定小层屏已帧幕平并库度开式态恢"
    "悬成或所打执"
    "择拾指换放文显景有朝未果标档模水没注测消添点牌状理生示离称管类组结维编置藏行表视识请超距辑退适选部野量针"
    "闭隐面高，"
    "导入浏览读取图层要素字段源坐标系数据未注明如完成更新跳过失败自带东";

std::string FindCjkFont() {
    std::string file;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return file;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(":lang=zh-cn"));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
        FcChar8* path = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
            file = reinterpret_cast<const char*>(path);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return file;
}

// The GL libraries the window's context loaded (the vendor library, its driver, the back end's
// libGL) stay loaded until the process ends. Unloaded when the window goes, they would leave their
// allocations behind unreachable, and LeakSanitizer could not tell them from ours.
void KeepGraphicsLibrariesLoaded() {
    dlopen("libGL.so.1", RTLD_NOW | RTLD_NODELETE);
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            for (const char* part :
                 {"/dri/", "libGL", "libEGL", "libgallium", "libglapi", "libLLVM", "libdrm"})
                if (name.find(part) != std::string::npos) {
                    dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                    break;
                }
            return 0;
        },
        nullptr);
}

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

// The names of the document's nodes, for the font's glyph ranges: the panel lists them.
void AddNodeNames(const std::vector<DocumentNode>& nodes, ImFontGlyphRangesBuilder& glyphs) {
    for (const DocumentNode& node : nodes) {
        glyphs.AddText(node.name.c_str());
        AddNodeNames(node.children, glyphs);
    }
}

bool LayerHoldsObjects(const ScreenObjects& screen, const char16_t* name) {
    for (const ScreenLayer* layer : screen.LayersInOrder())
        if (layer->name == CString(name) && !layer->objects.empty()) return true;
    return false;
}

template <typename Stored>
std::vector<std::string> NodeNames(const std::vector<Stored>& stored) {
    std::vector<std::string> names;
    for (const Stored& each : stored) names.push_back(each.node);
    return names;
}

constexpr LabelShowing kShowings[] = {LabelShowing::Placed,         LabelShowing::HiddenByDistance,
                                      LabelShowing::HiddenBySwitch, LabelShowing::HiddenByDeclutter,
                                      LabelShowing::OutOfView,      LabelShowing::NotBuilt};

class Viewer;

// The host's CLabelProc in the viewer: a pick lets the user click the point in the view.
class ViewerLabelProc final : public HostLabelProc {
  public:
    ViewerLabelProc(const HostState& state, std::function<std::optional<POINT>()> pickPixel)
        : HostLabelProc(state), pickPixel_(std::move(pickPixel)) {}
    bool SelectPosition(CDialog* dialog, double& x, double& y, double& z) override {
        const std::optional<POINT> pixel = pickPixel_();
        if (!pixel) return false;
        AimAt(*pixel);
        return HostLabelProc::SelectPosition(dialog, x, y, z);
    }

  private:
    std::function<std::optional<POINT>()> pickPixel_;
};

struct SdlSession {
    SdlSession() {
        // The window's GL is OpenGL ES 3 through EGL, as the headless renderer's is.
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        // Without a display SDL would fall back to a window nobody sees.
        if ((!display || !*display) && (!wayland || !*wayland) && !std::getenv("SDL_VIDEODRIVER"))
            throw HostError(
                "cannot open a window: no display (set DISPLAY to an X server, or run under Xvfb)");
        // Only a window system will do: not SDL's offscreen or framebuffer drivers.
        if (!std::getenv("SDL_VIDEODRIVER"))
            SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland && *wayland ? "wayland,x11" : "x11");
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
            throw HostError(std::string("cannot open a window on the display '") + (display ? display : "") +
                            "': " + SDL_GetError() + " (set DISPLAY to an X server, or run under Xvfb)");
    }
    ~SdlSession() { SDL_Quit(); }
};

class Viewer {
  public:
    explicit Viewer(ViewerOptions options);
    ~Viewer();
    int Run();

  private:
    // ---- the window ----
    int ViewTop() const { return kMenuHeight + kToolbarHeight; }
    static bool MenuOpen() {
        return ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
    }
    bool InView(int x, int y) const {
        return x >= 0 && y >= ViewTop() && x < int(viewWidth_) && y < ViewTop() + int(viewHeight_);
    }
    POINT ToView(int x, int y) const { return POINT{x, y - ViewTop()}; }
    void SyncEnvironment();
    void PaintFrame();
    void DrawChrome();
    void DrawMenu();
    void DrawToolbar();
    void DrawStatus();
    void DrawPanel();
    void DrawSelection();
    void ReadOverlayOptions();

    // ---- input ----
    void HandleEvent(const SDL_Event& event);
    void PointerTo(int x, int y);
    void Button(const SDL_MouseButtonEvent& button, bool down);
    void Key(const SDL_KeyboardEvent& key);
    void MoveCamera(const ViewCamera& camera);
    std::optional<POINT> PickPixel();
    void SelectAt(POINT pixel, bool add);

    // ---- commands ----
    void FitView();
    void Later(std::function<void()> command) { pending_.push_back(std::move(command)); }
    void RunPending();
    void AddFixedLabel();
    void EditSelected();
    void ManageSignboards();
    void SelectAndPlaceSignboard();
    void CommitDrawnSignboards();
    void Open();
    void BrowseGisData();
    void ImportGisData();
    void Save();
    void Tool(uint32_t message, const char* name);
    void SetMode(bool threeD);
    void Toggle(const char16_t* key, bool& value, std::vector<uint32_t> messages);
    void Switch(const std::string& command);
    // The status bar's notice, also told on stdout for whoever started the viewer.
    void Notice(const std::string& text) {
        status_ = text;
        if (!text.empty()) std::cout << "korax-host view: " << text << std::endl;
    }
    // The notice after labels were stored, with a hint for each that its distance hides.
    void NoticeStored(std::string text, const std::vector<std::string>& nodes);
    std::optional<size_t> CurrentDocument() const;
    void RefreshCensus(bool now);
    void DumpOnExit();

    ViewerOptions options_;
    SdlSession sdl_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
    std::unique_ptr<ReferenceHost> host_;
    std::unique_ptr<ViewRenderer> renderer_;
    std::unique_ptr<ViewTarget> target_;
    std::unique_ptr<SdlDialogWindows> dialogs_;
    std::unique_ptr<ui::WindowDriver> driver_;
    uint32_t viewWidth_ = 0;
    uint32_t viewHeight_ = 0;
    uint32_t ticksAtStart_ = 0;
    bool quit_ = false;
    bool imguiReady_ = false;

    // Navigation.
    int dragButton_ = 0;
    POINT dragLast_{0, 0};
    POINT pressAt_{0, 0};
    bool dragged_ = false;
    POINT pointer_{0, 0};  // in the window

    // What the chrome shows.
    std::string status_;
    // The status bar's pointer positions as last drawn, in the scene and in the document's system.
    std::string groundText_;
    std::string crsText_;
    GisImportWindow importWindow_;
    FrameReport frames_;
    DrawDemand demand_{false};
    std::unique_ptr<ViewTarget> fastTarget_;  // single-sampled, for a moving view
    bool fastFrame_ = false;
    LabelCensus census_;
    uint32_t censusAt_ = 0;
    std::set<std::string> selected_;  // node names
    bool threeD_ = true;
    bool labelsShown_ = true;
    bool mapShown_ = false;
    bool arrowShown_ = true;
    bool hoverShown_ = true;
    const char* tool_ = nullptr;  // the measuring tool on, if any
    char group_[128] = "";
    bool picking_ = false;
    bool scrollToSelected_ = false;  // the panel brings the label selected in the view into sight
    bool closeMenus_ = false;        // Escape was pressed while a menu was open
    size_t current_ = 0;             // the document the commands work on
    ImVector<ImWchar> glyphRanges_;
    std::vector<std::function<void()>> pending_;
    // While the library's manager window is open: what is drawn from it, and the nodes stored.
    SignboardDrawing* drawing_ = nullptr;
    std::vector<std::string>* drawnNodes_ = nullptr;
};

bool OptionOn(const CString& file, const char16_t* key, bool fallback) {
    char16_t buffer[16];
    GetPrivateProfileString(u"Options", key, fallback ? u"1" : u"0", buffer, 16, file.GetString());
    return std::u16string_view(buffer) != u"0";
}

Viewer::Viewer(ViewerOptions options) : options_(std::move(options)), frames_(!options_.frameReport.empty()) {
    std::setlocale(LC_CTYPE, "");
    viewWidth_ = options_.viewWidth;
    viewHeight_ = options_.viewHeight;
    const int width = int(viewWidth_) + kPanelWidth, height = ViewTop() + int(viewHeight_) + kStatusHeight;

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window_ = SDL_CreateWindow("korax-host", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (!window_) throw HostError(std::string("cannot open a window: ") + SDL_GetError());
    gl_ = SDL_GL_CreateContext(window_);
    if (!gl_) throw HostError(std::string("cannot make an OpenGL ES 3 context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(window_, gl_);
    SDL_GL_SetSwapInterval(0);

    KeepGraphicsLibrariesLoaded();
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    // The built-in font has no Chinese glyphs: the face fontconfig finds for Chinese, with them.
    // The common simplified characters miss some of the chrome's own and of the labels' names.
    ImFontGlyphRangesBuilder glyphs;
    glyphs.AddRanges(io.Fonts->GetGlyphRangesChineseSimplifiedCommon());
    glyphs.AddText(kChromeCharacters);
    if (options_.opened) AddNodeNames(options_.opened->nodes, glyphs);
    glyphs.BuildRanges(&glyphRanges_);
    const std::string font = FindCjkFont();
    if (font.empty() || !io.Fonts->AddFontFromFileTTF(font.c_str(), kFontPixels, nullptr, glyphRanges_.Data))
        io.Fonts->AddFontDefault();
    ImGui::StyleColorsLight();
    ImGui::GetStyle().WindowRounding = 0.0f;
    ImGui_ImplSDL2_InitForOpenGL(window_, gl_);
    ImGui_ImplOpenGL3_Init("#version 300 es");
    imguiReady_ = true;

    renderer_ = std::make_unique<ViewRenderer>();
    target_ = std::make_unique<ViewTarget>(kSamples);
    fastTarget_ = std::make_unique<ViewTarget>(1);
    demand_ = DrawDemand(IsSoftwareRenderer(reinterpret_cast<const char*>(glGetString(GL_RENDERER))));
    dialogs_ = std::make_unique<SdlDialogWindows>(window_, [this] {
        CommitDrawnSignboards();
        PaintFrame();
    });
    driver_ = std::make_unique<ui::WindowDriver>(*dialogs_);
    ticksAtStart_ = SDL_GetTicks();

    host_ = std::make_unique<ReferenceHost>(options_.host);
    const fs::path plugin = options_.plugin.empty() ? DefaultPluginFile() : fs::path(options_.plugin);
    SyncEnvironment();
    if (!host_->LoadPlugin(plugin)) throw HostError("the plug-in '" + plugin.string() + "' refused to load");
    host_->StartScene();
    host_->ResizeView(viewWidth_, viewHeight_);
    threeD_ = options_.threeD;
    if (!host_->SetOption("Options", "ShowOtherLabelMode", threeD_ ? "1" : "0", {code::DisplayModeChanged}))
        throw HostError("cannot write " + host_->Environment().ConfigFile().ToUtf8());
    if (options_.opened) {
        host_->OpenDocument(std::move(*options_.opened), options_.document);
        options_.opened.reset();
    }
    host_->SetCamera(host_->State().camera);
    ReadOverlayOptions();
    status_ = options_.document.empty() ? "没有打开文档" : "已打开 " + options_.document;
}

Viewer::~Viewer() {
    if (host_) host_->UnloadPlugin();
    host_.reset();
    driver_.reset();
    dialogs_.reset();
    if (gl_) SDL_GL_MakeCurrent(window_, gl_);
    target_.reset();
    fastTarget_.reset();
    renderer_.reset();
    if (imguiReady_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
    if (gl_) SDL_GL_DeleteContext(gl_);
    if (window_) SDL_DestroyWindow(window_);
}

void Viewer::SyncEnvironment() {
    if (!host_) return;
    HostEnvironment& environment = host_->Environment();
    environment.clock = kClockStart + (SDL_GetTicks() - ticksAtStart_);
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    // The view fills the main window's client area, as it does for `render`; the chrome is the frame.
    environment.viewClientOrigin = POINT{x, y + ViewTop()};
    environment.mainClientOrigin = environment.viewClientOrigin;
    environment.pointerOnScreen = POINT{x + pointer_.x, y + pointer_.y};
    const uint32_t buttons = SDL_GetMouseState(nullptr, nullptr);
    const uint8_t* keys = SDL_GetKeyboardState(nullptr);
    std::set<int> down;
    if (buttons & SDL_BUTTON_LMASK) down.insert(VK_LBUTTON);
    if (buttons & SDL_BUTTON_RMASK) down.insert(VK_RBUTTON);
    if (buttons & SDL_BUTTON_MMASK) down.insert(VK_MBUTTON);
    if (keys[SDL_SCANCODE_LSHIFT] || keys[SDL_SCANCODE_RSHIFT]) down.insert(VK_SHIFT);
    if (keys[SDL_SCANCODE_LCTRL] || keys[SDL_SCANCODE_RCTRL]) down.insert(VK_CONTROL);
    if (keys[SDL_SCANCODE_ESCAPE]) down.insert(VK_ESCAPE);
    environment.keysDown = std::move(down);
}

void Viewer::PaintFrame() {
    SDL_GL_MakeCurrent(window_, gl_);
    SyncEnvironment();
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClearColor(0.94f, 0.94f, 0.94f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ViewTarget& target = fastFrame_ ? *fastTarget_ : *target_;
    target.Prepare(viewWidth_, viewHeight_);
    renderer_->Draw(host_->State(), target.Drawn(), viewWidth_, viewHeight_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.Resolve());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const GLint bottom = height - ViewTop() - GLint(viewHeight_);
    glBlitFramebuffer(0, 0, GLint(viewWidth_), GLint(viewHeight_), 0, bottom, GLint(viewWidth_),
                      bottom + GLint(viewHeight_), GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // The back end reads SDL's global pointer position, which some X servers leave where the last
    // button event was until the next one; the motion events the viewer follows are never late.
    if (SDL_GetMouseFocus() == window_)
        ImGui::GetIO().MousePos = ImVec2(float(pointer_.x), float(pointer_.y));
    ImGui::NewFrame();
    DrawChrome();
    ImGui::Render();
    glViewport(0, 0, width, height);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    SDL_GL_SwapWindow(window_);
}

void Viewer::DrawChrome() {
    if (closeMenus_) {
        ImGui::ClosePopupToLevel(0, true);
        closeMenus_ = false;
    }
    DrawSelection();
    DrawMenu();
    DrawToolbar();
    DrawStatus();
    DrawPanel();
    const float x = std::max(0.0f, (float(viewWidth_) - 480.0f) / 2), y = float(ViewTop()) + 40.0f;
    switch (importWindow_.Draw(x, y)) {
        case GisImportWindow::Request::Browse:
            Later([this] { BrowseGisData(); });
            break;
        case GisImportWindow::Request::Import:
            Later([this] { ImportGisData(); });
            break;
        case GisImportWindow::Request::None:
            break;
    }
}

void Viewer::DrawSelection() {
    if (selected_.empty() || picking_) return;
    ImDrawList* draw = ImGui::GetBackgroundDrawList();
    const float top = float(ViewTop());
    draw->PushClipRect(ImVec2(0, top), ImVec2(float(viewWidth_), top + float(viewHeight_)));
    for (const DrawnLabel& label : DrawnLabels(host_->State(), census_, &selected_)) {
        const PixelRect& r = label.rect;
        draw->AddRect(ImVec2(float(r.left) - 2, top + float(r.top) - 2),
                      ImVec2(float(r.left + r.width) + 2, top + float(r.top + r.height) + 2), kSelectionColor,
                      0.0f, 0, kSelectionLine);
    }
    draw->PopClipRect();
}

// The overlays' options as the settings hold them now: the plug-in changes some itself (the
// mini-map's close button turns ShowMap off).
void Viewer::ReadOverlayOptions() {
    const CString file = host_->Environment().ConfigFile();
    labelsShown_ = OptionOn(file, u"ShowOtherLabel", true);
    // The map's own close button hides it and leaves the setting as it was.
    mapShown_ =
        OptionOn(file, u"ShowMap", false) && LayerHoldsObjects(host_->State().screen, u"ViewPortImage");
    arrowShown_ = OptionOn(file, u"ShowNorthLabel", true);
    hoverShown_ = OptionOn(file, u"ShowSweepLabel", true);
}

void Viewer::DrawMenu() {
    if (!ImGui::BeginMainMenuBar()) return;
    if (ImGui::BeginMenu("文件")) {
        if (ImGui::MenuItem("打开...", "Ctrl+O")) Later([this] { Open(); });
        if (ImGui::MenuItem("导入...", nullptr, false, CurrentDocument().has_value())) importWindow_.Show();
        if (ImGui::MenuItem("保存", "Ctrl+S", false, CurrentDocument().has_value()))
            Later([this] { Save(); });
        ImGui::Separator();
        if (ImGui::MenuItem("退出", "Ctrl+Q")) quit_ = true;
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("视图")) {
        if (ImGui::IsWindowAppearing()) ReadOverlayOptions();
        if (ImGui::MenuItem("适合场景", "F")) Later([this] { FitView(); });
        if (ImGui::MenuItem("北向朝上", "N")) Later([this] { MoveCamera(NorthUp(host_->State().camera)); });
        ImGui::Separator();
        if (ImGui::MenuItem("三维标注", nullptr, threeD_)) Later([this] { SetMode(true); });
        if (ImGui::MenuItem("屏幕标注", nullptr, !threeD_)) Later([this] { SetMode(false); });
        ImGui::Separator();
        if (ImGui::MenuItem("显示标注", nullptr, labelsShown_))
            Later([this] { Toggle(u"ShowOtherLabel", labelsShown_, {code::OtherLabelsChanged}); });
        if (ImGui::MenuItem("小地图", nullptr, mapShown_))
            Later([this] { Toggle(u"ShowMap", mapShown_, {code::DisplayModeChanged}); });
        if (ImGui::MenuItem("指北针", nullptr, arrowShown_))
            Later([this] { Toggle(u"ShowNorthLabel", arrowShown_, {}); });
        if (ImGui::MenuItem("悬停文字", nullptr, hoverShown_))
            Later([this] { Toggle(u"ShowSweepLabel", hoverShown_, {}); });
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("标注")) {
        if (ImGui::MenuItem("添加固定标注...", "Ctrl+L", false, CurrentDocument().has_value()))
            Later([this] { AddFixedLabel(); });
        if (ImGui::MenuItem("编辑所选标注...", "Ctrl+E", false, !selected_.empty()))
            Later([this] { EditSelected(); });
        ImGui::Separator();
        if (ImGui::MenuItem("管理标识牌...", "Ctrl+M")) Later([this] { ManageSignboards(); });
        if (ImGui::MenuItem("选择并放置标识牌...", "Ctrl+P", false, CurrentDocument().has_value()))
            Later([this] { SelectAndPlaceSignboard(); });
        ImGui::Separator();
        if (ImGui::MenuItem("固定标注开关")) Later([this] { Switch("FixLabelSwitch"); });
        if (ImGui::MenuItem("全部标识牌开关")) Later([this] { Switch("PicLabelSwitch,全部"); });
        ImGui::SetNextItemWidth(140);
        ImGui::InputText("##group", group_, sizeof group_);
        ImGui::SameLine();
        if (ImGui::Button("分组开关") && group_[0])
            Later([this] { Switch(std::string("PicLabelSwitch,") + group_ + "," + group_); });
        if (ImGui::MenuItem("恢复图层")) Later([this] { Switch("恢复图层"); });
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("测量")) {
        if (ImGui::MenuItem("位置", "F2", tool_ && std::string(tool_) == "位置"))
            Later([this] { Tool(code::ViewPositionToolOn, "位置"); });
        if (ImGui::MenuItem("距离", "F3", tool_ && std::string(tool_) == "距离"))
            Later([this] { Tool(code::DistanceToolOn, "距离"); });
        if (ImGui::MenuItem("高度", "F4", tool_ && std::string(tool_) == "高度"))
            Later([this] { Tool(code::HeightToolOn, "高度"); });
        if (ImGui::MenuItem("水平距离", "F5", tool_ && std::string(tool_) == "水平距离"))
            Later([this] { Tool(code::HorizontalToolOn, "水平距离"); });
        ImGui::Separator();
        if (ImGui::MenuItem("显示测量结果", "F6")) Later([this] { Tool(code::MeasureToolsShown, nullptr); });
        if (ImGui::MenuItem("关闭测量", "F7")) Later([this] { Tool(code::MeasureToolsOff, nullptr); });
        ImGui::EndMenu();
    }
    ImGui::EndMainMenuBar();
}

void Viewer::DrawToolbar() {
    ImGui::SetNextWindowPos(ImVec2(0, kMenuHeight));
    ImGui::SetNextWindowSize(ImVec2(float(viewWidth_ + kPanelWidth), kToolbarHeight));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus;
    ImGui::Begin("##toolbar", nullptr, flags);
    auto button = [](const char* text) {
        const bool pressed = ImGui::Button(text);
        ImGui::SameLine();
        return pressed;
    };
    if (button("添加标注")) Later([this] { AddFixedLabel(); });
    if (button("编辑")) Later([this] { EditSelected(); });
    if (button("标识牌库")) Later([this] { ManageSignboards(); });
    if (button("放置标识牌")) Later([this] { SelectAndPlaceSignboard(); });
    if (button("位置")) Later([this] { Tool(code::ViewPositionToolOn, "位置"); });
    if (button("距离")) Later([this] { Tool(code::DistanceToolOn, "距离"); });
    if (button("高度")) Later([this] { Tool(code::HeightToolOn, "高度"); });
    if (button("水平")) Later([this] { Tool(code::HorizontalToolOn, "水平距离"); });
    if (button("关闭测量")) Later([this] { Tool(code::MeasureToolsOff, nullptr); });
    if (button(threeD_ ? "切换到屏幕标注" : "切换到三维标注")) Later([this] { SetMode(!threeD_); });
    if (button("适合")) Later([this] { FitView(); });
    if (button("北向")) Later([this] { MoveCamera(NorthUp(host_->State().camera)); });
    if (ImGui::Button("保存")) Later([this] { Save(); });
    ImGui::End();
}

void Viewer::DrawStatus() {
    ImGui::SetNextWindowPos(ImVec2(0, float(ViewTop() + int(viewHeight_))));
    ImGui::SetNextWindowSize(ImVec2(float(viewWidth_ + kPanelWidth), kStatusHeight));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus;
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(6, 3));
    ImGui::Begin("##status", nullptr, flags);
    std::string ground = "地面点: —";
    std::string crs;
    const auto document = CurrentDocument();
    const Document* shownDocument =
        document ? &host_->State().modelTree.Documents()[*document].document : nullptr;
    const bool georeferenced = shownDocument && shownDocument->scene.georef;
    if (InView(pointer_.x, pointer_.y)) {
        if (auto point = WorldPointUnder(host_->State(), ToView(pointer_.x, pointer_.y))) {
            const AcGePoint3d scene = *point - host_->State().modelTree.originOffset;
            char text[96];
            std::snprintf(text, sizeof text, "地面点: %.2f, %.2f, %.2f", scene.x, scene.y, scene.z);
            ground = text;
            if (georeferenced) {
                const auto at = gis::SceneToCrs(*shownDocument->scene.georef, {scene.x, scene.y, scene.z});
                std::snprintf(text, sizeof text, "东 %.2f, 北 %.2f", at[0], at[1]);
                crs = text;
            }
        }
    }
    if (georeferenced && crs.empty()) crs = "东 —, 北 —";
    groundText_ = ground, crsText_ = crs;
    const FrameSplit mean = frames_.RecentMean();
    char frame[96];
    std::snprintf(frame, sizeof frame, "帧: %.1f ms (插件 %.1f, 主机 %.1f, 绘制 %.1f)", mean.Total(),
                  mean.messages, mean.host, mean.drawing);
    // The position in the document's system, when it has one, moves the rest along.
    const float shift = georeferenced ? 230.0f : 0.0f;
    ImGui::TextUnformatted(ground.c_str());
    if (georeferenced) {
        ImGui::SameLine(250);
        ImGui::TextUnformatted(crs.c_str());
    }
    ImGui::SameLine(260 + shift);
    ImGui::TextUnformatted(frame);
    ImGui::SameLine(560 + shift);
    std::string tool = tool_ ? std::string("测量: ") + tool_ : std::string("测量: 关");
    ImGui::TextUnformatted(tool.c_str());
    ImGui::SameLine(680 + shift);
    ImGui::TextUnformatted(status_.c_str());
    ImGui::End();
    ImGui::PopStyleVar();
}

void Viewer::DrawPanel() {
    ImGui::SetNextWindowPos(ImVec2(float(viewWidth_), float(ViewTop())));
    ImGui::SetNextWindowSize(ImVec2(kPanelWidth, float(viewHeight_)));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoBringToFrontOnFocus;
    char title[64];
    std::snprintf(title, sizeof title, "标注 (%zu)###labels", census_.labels.size());
    ImGui::Begin(title, nullptr, flags);
    // Every state the census tells, so that the counts add up to the labels listed.
    std::string counts = census_.mode == LabelDisplayMode::ThreeD ? "三维模式:" : "屏幕模式:";
    for (LabelShowing showing : kShowings) {
        if (const uint64_t count = census_.Count(showing))
            counts += " " + std::to_string(count) + " " + ShowingText(showing);
    }
    ImGui::TextUnformatted(counts.c_str());
    if (const auto document = CurrentDocument()) {
        const std::string name =
            "文档: " + fs::path(host_->State().modelTree.Documents()[*document].source).filename().string();
        ImGui::TextUnformatted(name.c_str());
    }
    if (ImGui::BeginTable("##list", 3,
                          ImGuiTableFlags_RowBg | ImGuiTableFlags_ScrollY | ImGuiTableFlags_BordersInnerV)) {
        ImGui::TableSetupColumn("名称", ImGuiTableColumnFlags_WidthStretch);
        ImGui::TableSetupColumn("类型", ImGuiTableColumnFlags_WidthFixed, 60);
        ImGui::TableSetupColumn("状态", ImGuiTableColumnFlags_WidthFixed, 70);
        ImGui::TableSetupScrollFreeze(0, 1);
        ImGui::TableHeadersRow();
        if (scrollToSelected_) {
            // The first selected label in sight: the clipper draws only the rows in view.
            for (size_t i = 0; i < census_.labels.size(); ++i)
                if (selected_.count(census_.labels[i].nodeName)) {
                    const float row = ImGui::GetTextLineHeightWithSpacing();
                    ImGui::SetScrollY(std::max(0.0f, float(i) * row - ImGui::GetWindowHeight() / 2));
                    break;
                }
            scrollToSelected_ = false;
        }
        ImGuiListClipper clipper;
        clipper.Begin(int(census_.labels.size()));
        while (clipper.Step()) {
            for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
                const CensusEntry& entry = census_.labels[size_t(i)];
                ImGui::TableNextRow();
                ImGui::TableNextColumn();
                ImGui::PushID(i);
                const bool selected = selected_.count(entry.nodeName) != 0;
                if (ImGui::Selectable(entry.nodeName.c_str(), selected,
                                      ImGuiSelectableFlags_SpanAllColumns)) {
                    if (!ImGui::GetIO().KeyCtrl) selected_.clear();
                    if (selected && ImGui::GetIO().KeyCtrl)
                        selected_.erase(entry.nodeName);
                    else
                        selected_.insert(entry.nodeName);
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
    ImGui::End();
}

void Viewer::RefreshCensus(bool now) {
    const uint32_t ticks = SDL_GetTicks();
    if (!now && ticks - censusAt_ < kCensusEveryMs) return;
    censusAt_ = ticks;
    census_ = TakeLabelCensus(host_->State());
}

void Viewer::PointerTo(int x, int y) {
    pointer_ = POINT{x, y};
    SyncEnvironment();
}

void Viewer::MoveCamera(const ViewCamera& camera) {
    SyncEnvironment();
    host_->SetCamera(camera);
}

void Viewer::Button(const SDL_MouseButtonEvent& button, bool down) {
    PointerTo(button.x, button.y);
    const int vk = button.button == SDL_BUTTON_LEFT    ? VK_LBUTTON
                   : button.button == SDL_BUTTON_RIGHT ? VK_RBUTTON
                                                       : VK_MBUTTON;
    if (down) {
        if (!InView(button.x, button.y)) return;
        host_->Environment().keysDown.insert(vk);
        host_->Deliver(code::MouseButtonDown);
        dragButton_ = button.button;
        dragLast_ = pressAt_ = POINT{button.x, button.y};
        dragged_ = false;
        return;
    }
    if (!dragButton_) return;
    host_->Environment().keysDown.erase(vk);
    host_->Deliver(code::MouseButtonUp);
    const bool click =
        std::abs(button.x - pressAt_.x) < kClickSlop && std::abs(button.y - pressAt_.y) < kClickSlop;
    if (click && button.button == SDL_BUTTON_LEFT && !tool_ && InView(button.x, button.y))
        SelectAt(ToView(button.x, button.y), (SDL_GetModState() & KMOD_CTRL) != 0);
    dragButton_ = 0;
}

void Viewer::SelectAt(POINT pixel, bool add) {
    // The pixel's centre, as the pointer aims. A click on an overlay is the overlay's.
    const double x = pixel.x + 0.5, y = pixel.y + 0.5;
    if (OverlayAt(host_->State(), x, y)) return;
    RefreshCensus(true);
    const auto hit = LabelAt(DrawnLabels(host_->State(), census_), x, y);
    if (!add) selected_.clear();
    if (!hit) return Notice(add ? "" : "没有选中标注");
    if (add && selected_.count(*hit))
        selected_.erase(*hit);
    else
        selected_.insert(*hit);
    scrollToSelected_ = true;
    Notice("已选中 " + *hit);
}

void Viewer::Key(const SDL_KeyboardEvent& key) {
    const int vk = VirtualKeyOf(key.keysym.sym);
    const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
    if (vk) {
        host_->Environment().keysDown.insert(vk);
        host_->Deliver(code::KeyDown);
        host_->Environment().keysDown.erase(vk);
    }
    switch (key.keysym.sym) {
        case SDLK_f:
            if (!ctrl) Later([this] { FitView(); });
            break;
        case SDLK_n:
            if (!ctrl) Later([this] { MoveCamera(NorthUp(host_->State().camera)); });
            break;
        case SDLK_s:
            if (ctrl) Later([this] { Save(); });
            break;
        case SDLK_o:
            if (ctrl) Later([this] { Open(); });
            break;
        case SDLK_q:
            if (ctrl) quit_ = true;
            break;
        case SDLK_l:
            if (ctrl) Later([this] { AddFixedLabel(); });
            break;
        case SDLK_e:
            if (ctrl) Later([this] { EditSelected(); });
            break;
        case SDLK_m:
            if (ctrl) Later([this] { ManageSignboards(); });
            break;
        case SDLK_p:
            if (ctrl) Later([this] { SelectAndPlaceSignboard(); });
            break;
        case SDLK_F2:
            Later([this] { Tool(code::ViewPositionToolOn, "位置"); });
            break;
        case SDLK_F3:
            Later([this] { Tool(code::DistanceToolOn, "距离"); });
            break;
        case SDLK_F4:
            Later([this] { Tool(code::HeightToolOn, "高度"); });
            break;
        case SDLK_F5:
            Later([this] { Tool(code::HorizontalToolOn, "水平距离"); });
            break;
        case SDLK_F6:
            Later([this] { Tool(code::MeasureToolsShown, nullptr); });
            break;
        case SDLK_F7:
            Later([this] { Tool(code::MeasureToolsOff, nullptr); });
            break;
        default:
            break;
    }
}

void Viewer::HandleEvent(const SDL_Event& event) {
    ImGui_ImplSDL2_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
        case SDL_QUIT:
            quit_ = true;
            return;
        case SDL_WINDOWEVENT:
            if (event.window.windowID != SDL_GetWindowID(window_)) return;
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                const int width = std::max(64, event.window.data1 - kPanelWidth);
                const int height = std::max(64, event.window.data2 - ViewTop() - kStatusHeight);
                if (uint32_t(width) != viewWidth_ || uint32_t(height) != viewHeight_) {
                    viewWidth_ = uint32_t(width), viewHeight_ = uint32_t(height);
                    SyncEnvironment();
                    host_->ResizeView(viewWidth_, viewHeight_);
                }
            }
            return;
        case SDL_MOUSEMOTION: {
            if (event.motion.windowID != SDL_GetWindowID(window_)) return;
            const POINT last = dragLast_;
            PointerTo(event.motion.x, event.motion.y);
            if (dragButton_) {
                const double dx = event.motion.x - last.x, dy = event.motion.y - last.y;
                dragLast_ = POINT{event.motion.x, event.motion.y};
                if (std::abs(event.motion.x - pressAt_.x) >= kClickSlop ||
                    std::abs(event.motion.y - pressAt_.y) >= kClickSlop)
                    dragged_ = true;
                const bool shift = (SDL_GetModState() & KMOD_SHIFT) != 0;
                if (dragged_ && dragButton_ == SDL_BUTTON_RIGHT && !shift)
                    MoveCamera(Orbit(host_->State().camera, dx, dy));
                else if (dragged_ &&
                         (dragButton_ == SDL_BUTTON_MIDDLE || (dragButton_ == SDL_BUTTON_RIGHT && shift)))
                    MoveCamera(Pan(host_->State().camera, dx, dy, viewHeight_));
            }
            if (InView(event.motion.x, event.motion.y) || dragButton_) host_->Deliver(code::PointerMoved);
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
            // The view's own rectangle decides, not what the chrome saw on its last frame: a press
            // right after the pointer came from the tool bar belongs to the view.
            if (event.button.windowID != SDL_GetWindowID(window_) ||
                !InView(event.button.x, event.button.y) || MenuOpen() ||
                importWindow_.Covers(event.button.x, event.button.y))
                return;
            Button(event.button, true);
            return;
        case SDL_MOUSEBUTTONUP:
            if (event.button.windowID != SDL_GetWindowID(window_)) return;
            Button(event.button, false);
            return;
        case SDL_MOUSEWHEEL:
            if (event.wheel.windowID != SDL_GetWindowID(window_) || io.WantCaptureMouse) return;
            if (InView(pointer_.x, pointer_.y))
                MoveCamera(ZoomToward(host_->State().camera,
                                      WorldPointUnder(host_->State(), ToView(pointer_.x, pointer_.y)),
                                      event.wheel.y));
            return;
        case SDL_KEYDOWN:
            // Escape closes an open menu first, and goes no further.
            if (event.key.keysym.sym == SDLK_ESCAPE && MenuOpen()) {
                closeMenus_ = true;
                return;
            }
            // No window may hold the keyboard right after a dialog went away: the keys are the viewer's.
            if ((event.key.windowID && event.key.windowID != SDL_GetWindowID(window_)) || io.WantTextInput)
                return;
            Key(event.key);
            return;
        default:
            return;
    }
}

std::optional<POINT> Viewer::PickPixel() {
    const std::string before = status_;
    status_ = "在视图中单击一点拾取，Esc 取消";
    dialogs_->HideAll(true);
    picking_ = true;
    std::optional<POINT> picked;
    bool done = false;
    while (!done) {
        SDL_Event event;
        while (!done && SDL_PollEvent(&event)) {
            switch (event.type) {
                case SDL_QUIT:
                    quit_ = done = true;
                    break;
                case SDL_WINDOWEVENT:
                    if (event.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = done = true;
                    break;
                case SDL_MOUSEMOTION:
                    if (event.motion.windowID == SDL_GetWindowID(window_))
                        PointerTo(event.motion.x, event.motion.y);
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (event.button.windowID == SDL_GetWindowID(window_) &&
                        event.button.button == SDL_BUTTON_LEFT && InView(event.button.x, event.button.y)) {
                        PointerTo(event.button.x, event.button.y);
                        picked = ToView(event.button.x, event.button.y);
                        done = true;
                    }
                    break;
                case SDL_KEYDOWN:
                    if (event.key.keysym.sym == SDLK_ESCAPE) done = true;
                    break;
                default:
                    break;
            }
        }
        PaintFrame();
        SDL_Delay(10);
    }
    picking_ = false;
    dialogs_->HideAll(false);
    status_ = before;
    return picked;
}

std::optional<size_t> Viewer::CurrentDocument() const {
    const size_t count = host_->State().modelTree.Documents().size();
    if (count == 0) return std::nullopt;
    return current_ < count ? current_ : count - 1;
}

void Viewer::RunPending() {
    std::vector<std::function<void()>> commands;
    commands.swap(pending_);
    for (auto& command : commands) {
        try {
            command();
        } catch (const HostError& error) {
            Notice(error.what());
            AfxMessageBox(CString::FromUtf8(error.what()).GetString(), MB_OK | MB_ICONWARNING);
        }
        driver_->CloseEndedWindows();
        RefreshCensus(true);
        if (driver_->QuitRequested()) quit_ = true;
    }
}

void Viewer::AddFixedLabel() {
    const auto document = CurrentDocument();
    if (!document) return Notice("没有打开文档");
    FixedLabelEditing editing = FixedLabelEditing::ForNewLabel(*host_, *document, "");
    ViewerLabelProc proc(host_->State(), [this] { return PickPixel(); });
    if (!editing.RunDialog(proc)) return Notice("已取消");
    const std::vector<StoredLabel> stored = editing.Commit();
    NoticeStored("已添加 " + (stored.empty() ? std::string() : stored.front().node), NodeNames(stored));
}

void Viewer::EditSelected() {
    const auto document = CurrentDocument();
    if (!document || selected_.empty()) return Notice("请先在列表或视图中选择标注");
    const Document& doc = host_->State().modelTree.Documents()[*document].document;
    std::vector<std::string> fixed, signboards;
    for (const std::string& name : selected_) {
        NodePath path;
        std::vector<NodePath> found;
        FindLabelNodes(doc.nodes, name, RecordKind::Fixed, path, found);
        (found.empty() ? signboards : fixed).push_back(name);
    }
    std::vector<std::string> edited;
    if (!fixed.empty()) {
        FixedLabelEditing editing = FixedLabelEditing::ForNodes(*host_, *document, fixed);
        ViewerLabelProc proc(host_->State(), [this] { return PickPixel(); });
        if (editing.RunDialog(proc)) edited = NodeNames(editing.Commit());
    }
    if (!signboards.empty()) {
        SignboardEditing editing = SignboardEditing::ForNodes(*host_, *document, signboards);
        KORAXAppLabel::CLabelProc proc;
        MainWindowOwner owner(*host_);
        editing.RunDialogs(proc, owner.get());
        for (const std::string& name : NodeNames(editing.Commit())) edited.push_back(name);
    }
    // A dialog left with Escape or Cancel changed nothing.
    if (edited.empty()) return Notice("已取消，没有标注改动");
    NoticeStored("已编辑 " + std::to_string(edited.size()) + " 个标注", edited);
}

void Viewer::NoticeStored(std::string text, const std::vector<std::string>& nodes) {
    RefreshCensus(true);
    for (const CensusEntry& entry : census_.labels) {
        if (entry.showing != LabelShowing::HiddenByDistance ||
            std::find(nodes.begin(), nodes.end(), entry.nodeName) == nodes.end())
            continue;
        char depth[32];
        std::snprintf(depth, sizeof depth, "%.0f", entry.depth);
        text += "；" + entry.nodeName + " 距视点 " + depth + " m，不在其显示距离内，走近才显示";
    }
    Notice(text);
}

void Viewer::ManageSignboards() {
    SignboardDrawing drawing(*host_, CurrentDocument());
    ViewerLabelProc proc(host_->State(), [this] { return PickPixel(); });
    proc.DrawSignboardsWith([&drawing](const PicLabel& placed) { return drawing.Take(placed); });
    std::vector<std::string> drawn;
    {
        // What is drawn joins the document while the window stays open, so that it shows at once.
        struct Drawing {
            Viewer& viewer;
            Drawing(Viewer& v, SignboardDrawing& d, std::vector<std::string>& nodes) : viewer(v) {
                viewer.drawing_ = &d, viewer.drawnNodes_ = &nodes;
            }
            ~Drawing() { viewer.drawing_ = nullptr, viewer.drawnNodes_ = nullptr; }
        } during(*this, drawing, drawn);
        MainWindowOwner owner(*host_);
        CString unused;
        proc.ManagePicLabel(owner.get(), nullptr, unused);
        CommitDrawnSignboards();
    }
    NoticeStored("标识牌库已关闭，放置了 " + std::to_string(drawn.size()) + " 个标识牌", drawn);
}

void Viewer::CommitDrawnSignboards() {
    if (!drawing_) return;
    for (const std::string& name : NodeNames(drawing_->Commit())) drawnNodes_->push_back(name);
}

void Viewer::SelectAndPlaceSignboard() {
    PicLabel record;
    KORAXAppLabel::CLabelProc library;
    bool chosen = false;
    {
        MainWindowOwner owner(*host_);
        CString unused;
        chosen = library.SelectPicLabel(owner.get(), &record, unused);
    }
    if (!chosen) return Notice("已取消");
    SignboardDrawing drawing(*host_, CurrentDocument());
    ViewerLabelProc proc(host_->State(), [this] { return PickPixel(); });
    proc.DrawSignboardsWith([&drawing](const PicLabel& placed) { return drawing.Take(placed); });
    proc.DrawPicLabel(nullptr, &record);
    const auto drawn = drawing.Commit();
    if (drawn.empty()) return Notice("没有放置标识牌");
    NoticeStored("已放置 " + drawn.front().node, NodeNames(drawn));
}

void Viewer::Open() {
    CFileDialog dialog(true, u"json", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                       u"文档 (*.kxdoc.json)|*.kxdoc.json|所有文件 (*.*)|*.*||");
    dialog.m_ofn.lpstrTitle = u"打开文档";
    if (dialog.DoModal() != IDOK) return;
    const std::string file = ToNativePath(dialog.GetPathName().View());
    const std::string name = fs::path(file).filename().string();
    // A document open already is brought to the front, not loaded a second time.
    const auto& documents = host_->State().modelTree.Documents();
    for (size_t i = 0; i < documents.size(); ++i) {
        std::error_code error;
        if (!fs::equivalent(documents[i].source, file, error)) continue;
        current_ = i;
        return Notice(name + " 已经打开，已切换到它");
    }
    std::optional<Document> document;
    try {
        document = LoadDocument(file);
    } catch (const HostError& error) {
        Notice("无法打开 " + name);
        MessageBox(nullptr, CString::FromUtf8(DocumentErrorText(file, error.what())).GetString(),
                   u"无法打开文档", MB_OK | MB_ICONWARNING);
        return;
    }
    host_->OpenDocument(std::move(*document), file);
    current_ = host_->State().modelTree.Documents().size() - 1;
    Notice("已打开 " + file);
}

void Viewer::BrowseGisData() {
    CFileDialog dialog(
        true, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
        u"GIS 数据 (*.geojson;*.json;*.gpkg;*.shp;*.csv;*.kml)|*.geojson;*.json;*.gpkg;*.shp;*.csv;*.kml|"
        u"所有文件 (*.*)|*.*||");
    dialog.m_ofn.lpstrTitle = u"导入 GIS 数据";
    if (dialog.DoModal() != IDOK) return;
    importWindow_.ChooseData(ToNativePath(dialog.GetPathName().View()));
}

void Viewer::ImportGisData() {
    const auto document = CurrentDocument();
    if (!document) return Notice("没有打开文档");
    gis::ImportOptions options = importWindow_.Options();
    // The bar is redrawn a few times a second; what the user does meanwhile waits, but a close
    // of the window is kept for after.
    auto lastPaint = std::chrono::steady_clock::now();
    options.onProgress = [&](int64_t done, int64_t total) {
        const auto now = std::chrono::steady_clock::now();
        if (now - lastPaint < std::chrono::milliseconds(50)) return;
        lastPaint = now;
        importWindow_.Progressed(done, total);
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT ||
                (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE))
                quit_ = true;
        PaintFrame();
    };
    importWindow_.Started();
    PaintFrame();
    const OpenDocument& open = host_->State().modelTree.Documents()[*document];
    const std::string name = fs::path(options.data).filename().string();
    GisImportOutcome outcome;
    try {
        outcome = ::korax::host::viewer::ImportGisData(open.document, options);
        SaveDocument(outcome.document, open.source);
    } catch (const HostError& error) {
        importWindow_.Failed(error.what());
        return Notice("导入失败: " + std::string(error.what()));
    }
    host_->State().modelTree.ReplaceDocument(*document, std::move(outcome.document));
    AnnounceDocumentChange(*host_);
    const std::string result = "已导入 " + name + ": 新增 " + std::to_string(outcome.counts.imported) +
                               "，更新 " + std::to_string(outcome.counts.updated) + "，跳过 " +
                               std::to_string(outcome.counts.skipped) + "，已保存";
    importWindow_.Finished(result, outcome.skips);
    Notice(result);
}

void Viewer::Save() {
    const auto document = CurrentDocument();
    if (!document) return Notice("没有打开文档");
    const OpenDocument& open = host_->State().modelTree.Documents()[*document];
    SaveDocument(open.document, open.source);
    Notice("已保存 " + open.source);
}

void Viewer::Tool(uint32_t message, const char* name) {
    SyncEnvironment();
    host_->Deliver(message);
    if (message == code::MeasureToolsOff || message == code::MeasureToolsShown) {
        tool_ = nullptr;
        Notice(message == code::MeasureToolsOff ? "测量已关闭" : "显示测量结果");
        return;
    }
    tool_ = name;
    Notice(std::string("测量") + name + ": 在视图中单击");
}

void Viewer::FitView() {
    const HostState& state = host_->State();
    if (const auto box = SceneBounds(state))
        MoveCamera(FitShowingLabels(state.camera, *box, LabelAnchors(state), viewWidth_, viewHeight_));
}

void Viewer::SetMode(bool threeD) {
    SyncEnvironment();
    threeD_ = threeD;
    host_->SetOption("Options", "ShowOtherLabelMode", threeD ? "1" : "0", {code::DisplayModeChanged});
    Notice(threeD ? "三维标注" : "屏幕标注");
}

void Viewer::Toggle(const char16_t* key, bool& value, std::vector<uint32_t> messages) {
    SyncEnvironment();
    ReadOverlayOptions();
    value = !value;
    host_->SetOption("Options", Utf16ToUtf8(key), value ? "1" : "0", messages);
}

void Viewer::Switch(const std::string& command) {
    SyncEnvironment();
    CString payload = CString::FromUtf8(command);
    const MessageAnswer answer = host_->Deliver(code::SwitchCommand, &payload);
    Notice(command + (answer.Answer() ? "" : " (未执行)"));
}

void Viewer::DumpOnExit() {
    if (options_.dumpOnExit.empty()) return;
    nlohmann::ordered_json json = DumpHostState(*host_);
    json["statusBar"] = {{"ground", groundText_}, {"crs", crsText_}};
    std::ofstream out(options_.dumpOnExit, std::ios::binary | std::ios::trunc);
    out << PrettyJson(json) << "\n";
    if (!out) throw HostError("cannot write the dump to '" + options_.dumpOnExit + "'");
}

int Viewer::Run() {
    ui::ScopedUiDriver installed(*driver_);
    SDL_StartTextInput();
    bool first = true;
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::duration time) { return std::chrono::duration<double, std::milli>(time).count(); };
    while (!quit_) {
        SDL_Event event;
        const bool woken = SDL_WaitEventTimeout(&event, int(demand_.WaitMs(SDL_GetTicks())));
        // A command's dialogs and the wait are not part of the frame: its messages, host work and drawing
        // are.
        const auto start = Clock::now();
        const uint64_t calls = host_->Journal().CallCount();
        const ViewCamera camera = host_->State().camera;
        bool clickOrKey = false;
        if (woken) {
            do {
                clickOrKey = clickOrKey || event.type != SDL_MOUSEMOTION;
                HandleEvent(event);
            } while (SDL_PollEvent(&event));
        }
        if (quit_) break;
        const auto handled = Clock::now();
        SyncEnvironment();
        const auto synced = Clock::now();
        host_->Idle();
        const auto idled = Clock::now();
        RefreshCensus(false);
        const uint32_t now = SDL_GetTicks();
        const bool moved = !(camera == host_->State().camera);
        if (woken) demand_.Input(now, clickOrKey);
        if (moved || host_->Journal().CallCount() != calls) demand_.Changed(now, moved);
        if (demand_.Due(now)) {
            const auto painting = Clock::now();
            fastFrame_ = demand_.Fast(now);
            PaintFrame();
            demand_.Drawn(fastFrame_);
            frames_.Add(FrameSplit{double(now - ticksAtStart_), ms(handled - start) + ms(idled - synced),
                                   ms(synced - handled) + ms(painting - idled), ms(Clock::now() - painting),
                                   renderer_->DrawCalls(), fastFrame_ ? 1 : kSamples});
        }
        if (first) {
            int x = 0, y = 0;
            SDL_GetWindowPosition(window_, &x, &y);
            std::cout << "korax-host view: the view is " << viewWidth_ << "x" << viewHeight_ << " at " << x
                      << "," << y + ViewTop() << " on the screen" << std::endl;
            first = false;
        }
        const uint64_t before = host_->Journal().CallCount();
        const bool commands = !pending_.empty();
        RunPending();
        driver_->CloseEndedWindows();
        if (commands || host_->Journal().CallCount() != before) demand_.Changed(SDL_GetTicks(), false);
    }
    DumpOnExit();
    if (!options_.frameReport.empty()) frames_.Write(options_.frameReport);
    return 0;
}

}  // namespace

int RunViewer(ViewerOptions options) {
    Viewer viewer(std::move(options));
    return viewer.Run();
}

}  // namespace korax::host::viewer
