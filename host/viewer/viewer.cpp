/*
 * Runs the interactive window: one `Viewer` owns the SDL window, the GL context, the plug-in's
 * host and the driver of its dialogs. `Run` loops until `quit_` is set: it waits for input, passes
 * events to `HandleEvent`, lets the host idle and paints when `demand_` says a frame is due.
 * Menus, tool bar and keys queue closures in `pending_`, and `RunPending` calls them after the
 * frame, where they may open modal dialogs that paint frames of their own. The plug-in reads
 * clock, pointer and keys from the host, so `SyncEnvironment` runs ahead of the messages.
 */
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
#include <stdexcept>
#include <string>
#include <vector>

#include "host/document/document_nodes.h"
#include "host/document/json_text.h"
#include "host/gis/georef.h"
#include "host/host_error.h"
#include "host/picking/view_projection.h"
#include "host/records/label_records.h"
#include "host/render/view_renderer.h"
#include "host/render/view_target.h"
#include "host/reports/label_census.h"
#include "host/reports/state_dump.h"
#include "host/services/main_window_owner.h"
#include "host/services/reference_host.h"
#include "host/session/fixed_label_editing.h"
#include "host/session/host_label_proc.h"
#include "host/session/signboard_editing.h"
#include "host/viewer/camera_navigation.h"
#include "host/viewer/document_error_text.h"
#include "host/viewer/draw_demand.h"
#include "host/viewer/drawn_labels.h"
#include "host/viewer/editing_commands.h"
#include "host/viewer/frame_report.h"
#include "host/viewer/gis_import_window.h"
#include "host/viewer/label_panel.h"
#include "host/viewer/progress_window.h"
#include "host/viewer/remembered_state.h"
#include "host/viewer/sdl_dialog_windows.h"
#include "host/viewer/shortcuts.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_driver.h"
#include "platform/ui/wnd.h"
#include "platform/utf.h"
#include "resource-manager/library_folder.h"
#include "sdk/label_rules.h"
#include "sdk/messages.h"

namespace korax::host::viewer {

namespace {

namespace fs = std::filesystem;
namespace code = HostMessageCode;

// The chrome around the view, in pixels.
constexpr int kMenuHeight = 22;
constexpr int kToolbarHeight = 34;
constexpr int kStatusHeight = 24;
constexpr int kDefaultPanelWidth = 340;
// The smallest view and panel that stay usable; the window is never made smaller than both.
constexpr int kMinViewWidth = 320;
constexpr int kMinViewHeight = 200;
constexpr int kMinPanelWidth = 220;
// How near the panel's left edge the pointer grabs it.
constexpr int kSplitterSlop = 4;
// What one press of a navigation key moves: pixels of a drag, steps of the wheel.
constexpr double kOrbitKeyPixels = 40.0;
constexpr double kPanKeyPixels = 60.0;
constexpr double kZoomKeySteps = 1.0;
constexpr float kFontPixels = 15.0f;
// The clock starts where `render` lets it settle, so every throttled setting is read at once.
constexpr uint32_t kClockStart = 100000 + 3100;
// A press and release this close together is a click, not a drag (the plug-in's own rule).
constexpr int kClickSlop = LabelRules::kClickTolerancePixels;
// How selected labels are outlined in the view.
constexpr ImU32 kSelectionColor = IM_COL32(255, 140, 0, 255);
constexpr float kSelectionLine = 2.0f;
// `RefreshCensus` is called on every pass of the loop; unless forced, it takes a new census no
// sooner than this after the last.
constexpr uint32_t kCensusEveryMs = 250;
// `Fly` divides the elapsed time by this: 300 ms after the start gives 0.5, and 600 ms or more
// ends the flight.
constexpr double kFlightMs = 600.0;
// The samples per pixel of an ordinary frame. Frames painted as fast ones use the single-sampled
// target instead.
constexpr int kSamples = 4;
// The characters of the chrome's texts that are not in the command table (notices, the panel, the
// status bar), for the font's glyph ranges; the table's own texts are added from the table.
constexpr const char* kNoticeCharacters =
    "改动其内走近才经它无法避让生成距视"
    "—一三上个中了件位保停先全关出击分切列到加北单取合名向固图在地场型复外字存定小层屏已帧幕平并库度开式态恢"
    "悬成或所打执"
    "择拾指换放文显景有朝未果标档模水没注测消添点牌状理生示离称管类组结维编置藏行表视识请超距辑退适选部野量针"
    "闭隐面高，"
    "导入浏览读取图层要素字段源坐标系数据未注明如完成更新跳过失败自带东查找飞"
    "撤销重做删除复制粘贴移动可操作松放下"
    "另存为最近的改动吗？是否取消拖能只键鼠滚轮单击右中缘宽窗口菜命令";

// Asks fontconfig for the face that best fits simplified Chinese and returns its file. The result
// is empty when the configuration cannot be loaded or the match names no file; the constructor
// then takes ImGui's built-in font.
std::string FindCjkFont() {
    std::string file;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return file;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(":lang=zh-cn"));
    // Fontconfig needs both substitutions done before `FcFontMatch`, or the match is not reliable.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
        FcChar8* path = nullptr;
        // The path belongs to `match`, so it is copied into `file` before the pattern is
        // destroyed.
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
    // The handle is not kept: with RTLD_NODELETE the library stays mapped whatever is closed
    // later.
    dlopen("libGL.so.1", RTLD_NOW | RTLD_NODELETE);
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            // The main program is listed with an empty name, which contains none of the parts
            // below.
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            for (const char* part :
                 {"/dri/", "libGL", "libEGL", "libgallium", "libglapi", "libLLVM", "libdrm"})
                if (name.find(part) != std::string::npos) {
                    // RTLD_NOLOAD makes this act on a library that is loaded already: it adds the
                    // no-delete flag and brings in nothing new.
                    dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                    break;
                }
            // Zero tells `dl_iterate_phdr` to go on to the next library.
            return 0;
        },
        nullptr);
}

// The names of the document's nodes, for the font's glyph ranges: the panel lists them.
void AddNodeNames(const std::vector<DocumentNode>& nodes, ImFontGlyphRangesBuilder& glyphs) {
    // Goes down through the children, so names at any depth of the tree get their glyphs.
    for (const DocumentNode& node : nodes) {
        glyphs.AddText(node.name.c_str());
        AddNodeNames(node.children, glyphs);
    }
}

// A layer that is missing and one that is empty both give false. `ReadOverlayOptions` uses this to
// tell a mini-map that is on the screen from one that is merely switched on in the settings.
bool LayerHoldsObjects(const ScreenObjects& screen, const char16_t* name) {
    for (const ScreenLayer* layer : screen.LayersInOrder())
        if (layer->name == CString(name) && !layer->objects.empty()) return true;
    return false;
}

// Works for any stored record with a `node` field, so labels and signboards share it. The order is
// kept.
template <typename Stored>
std::vector<std::string> NodeNames(const std::vector<Stored>& stored) {
    std::vector<std::string> names;
    for (const Stored& each : stored) names.push_back(each.node);
    return names;
}

// The measuring tool that is on, and what turns it on.
enum class MeasureTool { None, Position, Distance, Height, Horizontal };

struct MeasureToolInfo {
    MeasureTool tool;
    uint32_t message;
    const char* name;
};
constexpr MeasureToolInfo kMeasureTools[] = {
    {MeasureTool::Position, code::ViewPositionToolOn, "位置"},
    {MeasureTool::Distance, code::DistanceToolOn, "距离"},
    {MeasureTool::Height, code::HeightToolOn, "高度"},
    {MeasureTool::Horizontal, code::HorizontalToolOn, "水平距离"},
};

// Null for `MeasureTool::None`: the status bar shows that as off, and `Tool` takes it as a request
// to turn measuring off.
const MeasureToolInfo* InfoOf(MeasureTool tool) {
    for (const MeasureToolInfo& info : kMeasureTools)
        if (info.tool == tool) return &info;
    return nullptr;
}

// The menus of the menu bar, in order.
enum class Menu { None, File, Edit, View, Readability, Labels, Measure, Help };
// Readability is not listed, because a row of the View menu draws it as a submenu; here it would
// show a second time in the bar.
constexpr Menu kMenus[] = {Menu::File, Menu::Edit, Menu::View, Menu::Labels, Menu::Measure, Menu::Help};
// Every menu with its items, submenus after the menu that holds them, for the help page.
constexpr Menu kAllMenus[] = {Menu::File,   Menu::Edit,    Menu::View, Menu::Readability,
                              Menu::Labels, Menu::Measure, Menu::Help};

// There is no default case, so a compiler can warn when a new menu has no name here. `None` falls
// through to the empty string.
const char* MenuName(Menu menu) {
    switch (menu) {
        case Menu::File:
            return "文件";
        case Menu::Edit:
            return "编辑";
        case Menu::View:
            return "视图";
        case Menu::Readability:
            return "可读性";
        case Menu::Labels:
            return "标注";
        case Menu::Measure:
            return "测量";
        case Menu::Help:
            return "帮助";
        case Menu::None:
            break;
    }
    return "";
}

// What the mouse does, for the help page.
struct MouseUse {
    const char* input;
    const char* what;
};
constexpr MouseUse kMouseUses[] = {
    {"左键单击", "选择视图中的标注（Ctrl+单击：加选或取消）"},
    {"右键拖动", "环绕目标点"},
    {"中键拖动、Shift+右键拖动", "平移"},
    {"滚轮", "朝指针处缩放"},
    {"拖动面板左缘", "改变面板宽度"},
    {"左键拖动所选标注", "移到指针下的场景点（Esc 取消）"},
    {"双击面板中的标注", "飞到该标注并选中它"},
    {"把 *.kxdoc.json 拖到窗口上", "打开该文档"},
};

// Declared ahead because the command rows hold pointers to functions that take a `Viewer`.
class Viewer;

// One command of the viewer: the menu, the tool bar and the keys are drawn from these rows, and
// the help page lists them. A new command is one row and the code it runs.
struct ViewerCommand {
    const char* id;                            // a short name of its own, for tests and the docs
    Menu menu = Menu::None;                    // None: not in a menu (keys, the tool bar)
    const char* label = "";                    // in the menu and on the help page
    const char* shortcut = "";                 // its keys (shortcuts.h), "" for none
    const char* toolbar = nullptr;             // the tool bar button's text, null for none
    const char* toolbarChecked = nullptr;      // the button's text while checked, when it differs
    bool (*enabled)(const Viewer&) = nullptr;  // null: always
    bool (*checked)(const Viewer&) = nullptr;  // null: not a check item
    void (*action)(Viewer&) = nullptr;         // run after the frame, as the menus' are
    void (*widget)(Viewer&) = nullptr;         // instead of an item: a row the menu draws (fields, lists)
    bool separatorBefore = false;
    std::vector<Shortcut> keys = {};  // the shortcut's, parsed once
};

// The host's CLabelProc in the viewer: a pick lets the user click the point in the view.
class ViewerLabelProc final : public HostLabelProc {
  public:
    // `pickPixel` lets the user point in the view and gives nothing when the pick is cancelled.
    ViewerLabelProc(const HostState& state, std::function<std::optional<POINT>()> pickPixel)
        : HostLabelProc(state), pickPixel_(std::move(pickPixel)) {}
    // Gets a pixel from the user first, aims the base class at it, and leaves working out the
    // coordinates to the base. After a cancelled pick it returns false with x, y and z untouched.
    bool SelectPosition(CDialog* dialog, double& x, double& y, double& z) override {
        const std::optional<POINT> pixel = pickPixel_();
        if (!pixel) return false;
        AimAt(*pixel);
        return HostLabelProc::SelectPosition(dialog, x, y, z);
    }

  private:
    std::function<std::optional<POINT>()> pickPixel_;
};

// Keeps SDL's video running for as long as it lives. `Viewer` holds it ahead of its window and
// host, so SDL starts before these are made and quits after they are gone.
struct SdlSession {
    SdlSession() {
        // The window's GL is OpenGL ES 3 through EGL, as the headless renderer's is.
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
        // The click that brings the window to the front also arrives as a mouse event, so it can
        // act at once.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        // An empty variable counts as unset. When SDL_VIDEODRIVER is set, both the display check
        // and the choice of driver below are skipped, so the caller's driver stands.
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        // Without a display SDL would fall back to a window nobody sees.
        if ((!display || !*display) && (!wayland || !*wayland) && !std::getenv("SDL_VIDEODRIVER"))
            throw HostError(
                "cannot open a window: no display (set DISPLAY to an X server, or run under Xvfb)");
        // Only a window system will do: not SDL's offscreen or framebuffer drivers.
        if (!std::getenv("SDL_VIDEODRIVER"))
            SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland && *wayland ? "wayland,x11" : "x11");
        // The hints above are read while the video driver starts, so they have to be set before
        // this call.
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
            throw HostError(std::string("cannot open a window on the display '") + (display ? display : "") +
                            "': " + SDL_GetError() + " (set DISPLAY to an X server, or run under Xvfb)");
    }
    ~SdlSession() { SDL_Quit(); }
};

// The window and all it works with. The constructor does the whole start-up and throws `HostError`
// when a needed part cannot be had, `Run` is the event loop, and the destructor takes the parts
// down in the order that the plug-in and the GL context need.
class Viewer {
  public:
    explicit Viewer(ViewerOptions options);
    ~Viewer();
    int Run();
    // The command table, its keys parsed; throws std::logic_error when two rows share a key.
    static const std::vector<ViewerCommand>& Commands();

  private:
    // The tool is a template argument, not a captured value, so that each instance is a plain
    // function the command table can point to.
    template <MeasureTool kTool>
    static bool IsOn(const Viewer& viewer) {
        return viewer.tool_ == kTool;
    }
    template <MeasureTool kTool>
    static void TurnOn(Viewer& viewer) {
        viewer.Tool(kTool);
    }
    // The navigation keys: one press moves as a short drag or one step of the wheel would.
    template <int kRight, int kUp>
    static void OrbitKey(Viewer& viewer) {
        // The template arguments are signs: Left is `OrbitKey<-1, 0>`, a drag of -40 pixels across
        // and none down.
        viewer.MoveCamera(
            Orbit(viewer.host_->State().camera, kRight * kOrbitKeyPixels, kUp * kOrbitKeyPixels));
    }
    template <int kLeft, int kForward>
    static void PanKey(Viewer& viewer) {
        // Shift+Left is `PanKey<1, 0>`, a drag of +60 pixels across. The sign is the reverse of
        // the orbit keys', where Left is -1.
        viewer.MoveCamera(Pan(viewer.host_->State().camera, kLeft * kPanKeyPixels, kForward * kPanKeyPixels,
                              viewer.viewHeight_));
    }
    template <int kSteps>
    static void ZoomKey(Viewer& viewer) {
        // No point is given to zoom toward; the wheel passes the scene point under the pointer.
        viewer.MoveCamera(ZoomToward(viewer.host_->State().camera, std::nullopt, kSteps * kZoomKeySteps));
    }
    // ---- the window ----
    int ViewTop() const { return kMenuHeight + kToolbarHeight; }
    // `LayOut` divides the window between view and panel, so their sum is its width as long as the
    // window keeps its least size.
    int WindowWidth() const { return int(viewWidth_) + panelWidth_; }
    // Counts any popup at any level. While one is open, a mouse press is kept from the view and
    // the splitter, and Escape closes the menu first.
    static bool MenuOpen() {
        return ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
    }
    // Takes window coordinates. The right and bottom edges are outside: a view 1280 wide holds x
    // from 0 to 1279.
    bool InView(int x, int y) const {
        return x >= 0 && y >= ViewTop() && x < int(viewWidth_) && y < ViewTop() + int(viewHeight_);
    }
    // With a view 1280 wide this is x from 1276 to 1284. The band reaches into the view, so a
    // press has to be tested here before it is tested with `InView`.
    bool OnSplitter(int x, int y) const {
        return std::abs(x - int(viewWidth_)) <= kSplitterSlop && y >= ViewTop() &&
               y < ViewTop() + int(viewHeight_);
    }
    // The menu and tool bar take 22 + 34 = 56 pixels, so window y 100 is view y 44.
    POINT ToView(int x, int y) const { return POINT{x, y - ViewTop()}; }
    void SyncEnvironment();
    void PaintFrame();
    void DrawChrome();
    void DrawMenu();
    void DrawMenuRows(Menu menu);
    void DrawToolbar();
    void DrawStatus();
    void DrawPanel();
    void DrawSelection();
    void DrawHelp();
    void ReadOverlayOptions();
    // Lays the view and the panel out in a window of this size, the panel as wide as asked where
    // the view keeps its least width.
    void LayOut(int windowWidth, int windowHeight, int panelWidth);

    // ---- input ----
    void HandleEvent(const SDL_Event& event);
    void PointerTo(int x, int y);
    void Button(const SDL_MouseButtonEvent& button, bool down);
    void Key(const SDL_KeyboardEvent& key);
    void MoveCamera(const ViewCamera& camera);
    std::optional<POINT> PickPixel();
    void SelectAt(POINT pixel, bool add);
    std::optional<std::string> LabelUnder(POINT pixel);
    void DroppedFile(const std::string& file);

    // ---- commands ----
    void RunCommand(const ViewerCommand& command) {
        // Queued, not called: the caller is inside an ImGui frame or an event, and the action may
        // open a dialog that paints whole frames. The function pointer is copied, so the closure
        // does not hold on to the row.
        Later([this, action = command.action] { action(*this); });
    }
    void FitView();
    // The closure runs in `RunPending`, after the pass has painted, so what it captures must still
    // be valid then.
    void Later(std::function<void()> command) { pending_.push_back(std::move(command)); }
    void RunPending();
    void AddFixedLabel();
    void EditSelected();
    void ManageSignboards();
    void SelectAndPlaceSignboard();
    void CommitDrawnSignboards();
    void Open();
    void OpenFile(const std::string& file);
    // Opens the document, a progress bar shown while the plug-in builds its labels (and, when
    // begun, since the reading began).
    void OpenWithProgress(Document document, const std::string& file, bool begun);
    void BrowseGisData();
    void ImportGisData();
    void Save();
    // ---- editing (editing_commands.h) ----
    void Undo(bool redo);
    void DeleteSelected();
    void CopySelected();
    void Paste();
    void DropLabel(const std::string& label, POINT pixel);
    void ShowTitle();
    void SaveAs();
    void SaveDocument(size_t document);
    void Tool(MeasureTool tool);
    void ToolsOff(uint32_t message);
    void SetMode(bool threeD);
    void Toggle(const char16_t* key, bool& value, std::vector<uint32_t> messages);
    // Writes the readability settings the View menu shows (halo width, distance window).
    void WriteReadability();
    void Switch(const std::string& command);
    // The status bar's notice, also told on stdout for whoever started the viewer.
    void Notice(const std::string& text) {
        // An empty text clears the status bar and prints nothing.
        status_ = text;
        if (!text.empty()) std::cout << "korax-host view: " << text << std::endl;
    }
    // The notice after labels were stored, with a hint for each that its distance hides.
    void NoticeStored(std::string text, const std::vector<std::string>& nodes);
    std::optional<size_t> CurrentDocument() const;
    void RefreshCensus(bool now);
    // Flies the camera to the label, a short animation, and selects it when there.
    void FlyTo(const std::string& name);
    void Fly();
    void DumpOnExit();

    // ---- unsaved edits, closing, what is remembered ----
    // Whether the open document changed since it was opened or last saved.
    bool HasUnsavedEdits(size_t document) const;
    // Asks, for each document with unsaved edits, whether to save it; false when the user cancels
    // (or a save failed), and the window stays.
    bool MayCloseDocuments();
    // A close of the window, Ctrl+Q or 退出: asked once, after the frame.
    void AskToQuit();
    void RestoreCamera(const std::string& file);
    void RememberOnExit();
    void SaveRemembered();

    // Members are built in the order they stand in: `options_` must come before `frames_`, which
    // is set up from it, and `sdl_` before the constructor's body makes the window.
    ViewerOptions options_;
    SdlSession sdl_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
    std::unique_ptr<ReferenceHost> host_;
    std::unique_ptr<ViewRenderer> renderer_;
    std::unique_ptr<ViewTarget> target_;
    std::unique_ptr<SdlDialogWindows> dialogs_;
    std::unique_ptr<ui::WindowDriver> driver_;
    // The size of the view alone, without the chrome. `LayOut` sets it; the host has to be told
    // with `ResizeView` when it changes while running.
    uint32_t viewWidth_ = 0;
    uint32_t viewHeight_ = 0;
    int panelWidth_ = kDefaultPanelWidth;
    // Subtracted from SDL's ticks, so that the plug-in's clock starts at `kClockStart` and the
    // frame report at zero.
    uint32_t ticksAtStart_ = 0;
    // Ends the loop in `Run`. It is set once `MayCloseDocuments` has agreed, not when closing is
    // asked for.
    bool quit_ = false;
    bool quitAsked_ = false;   // a question about closing is on its way or open
    bool driverQuit_ = false;  // the dialogs' driver was asked to quit, and it was passed on
    // Tells the destructor that ImGui and both back ends were started and have to be shut down.
    bool imguiReady_ = false;

    // Navigation.
    int dragButton_ = 0;
    // The last pointer position of a drag, in the window. It follows every motion, while
    // `pressAt_` stays where the button went down.
    POINT dragLast_{0, 0};
    POINT pressAt_{0, 0};
    // Set once the pointer is `kClickSlop` pixels from the press and kept until the next press, so
    // the camera goes on following a drag that comes back near its start.
    bool dragged_ = false;
    // While set, motion changes the panel's width and reaches neither the camera nor the plug-in.
    bool draggingPanel_ = false;
    POINT pointer_{0, 0};  // in the window
    SDL_Cursor* resizeCursor_ = nullptr;
    SDL_Cursor* arrowCursor_ = nullptr;

    // What the chrome shows.
    std::string status_;
    // The status bar's pointer positions as last drawn, in the scene and in the document's system.
    std::string groundText_;
    std::string crsText_;
    GisImportWindow importWindow_;
    std::optional<ProgressWindow> progress_;  // while a document opens or changes
    FrameReport frames_;
    DrawDemand demand_{false};
    std::unique_ptr<ViewTarget> fastTarget_;  // single-sampled, for a moving view
    // Picks the target `PaintFrame` draws into. `Run` sets it for each frame it paints; frames
    // painted during dialogs and picks use the value it left.
    bool fastFrame_ = false;
    LabelCensus census_;
    LabelRecordCache censusRecords_;
    LabelPanel panel_;
    // Both cameras are fixed at the start and `Fly` interpolates between them by time. `label` is
    // the node to select on landing.
    struct Flight {
        ViewCamera from;
        ViewCamera to;
        uint32_t startedAt = 0;
        std::string label;
    };
    std::optional<Flight> flight_;
    uint32_t censusAt_ = 0;
    // The journal's number at the last census. It starts at the largest value, so that the first
    // comparison does not take an empty census for a current one.
    uint64_t censusSequence_ = UINT64_MAX;
    ViewCamera censusCamera_{};
    // Names, not positions in the census, because each new census replaces the list.
    std::set<std::string> selected_;  // node names
    bool threeD_ = true;
    // This and the switches below mirror the settings file. `ReadOverlayOptions` reads them again
    // when the View menu opens and before `Toggle` flips one.
    bool labelsShown_ = true;
    bool mapShown_ = false;
    bool arrowShown_ = true;
    bool hoverShown_ = true;
    bool declutter_ = false;
    bool haloShown_ = false;
    int haloWidth_ = 2;  // what the halo is when it is on
    bool distanceWindow_ = false;
    int nearDistance_ = 10;  // metres, what the distance window is when it is on
    int fadeDistance_ = 30;
    bool helpShown_ = false;
    MeasureTool tool_ = MeasureTool::None;
    // A fixed buffer, because ImGui edits the text in place: 127 bytes of UTF-8 and the
    // terminator.
    char group_[128] = "";
    // Set during `PickPixel`; the outlines of selected labels are not drawn meanwhile.
    bool picking_ = false;
    bool scrollToSelected_ = false;  // the panel brings the label selected in the view into sight
    bool closeMenus_ = false;        // Escape was pressed while a menu was open
    size_t current_ = 0;             // the document the commands work on
    RememberedState remembered_;
    std::filesystem::path rememberedFile_;
    // A member, not a local of the constructor: ImGui's font atlas keeps a pointer to the ranges
    // until it is built.
    ImVector<ImWchar> glyphRanges_;
    // The commands waiting for the end of the pass, run in the order they were queued.
    std::vector<std::function<void()>> pending_;
    // While the library's manager window is open: what is drawn from it, and the nodes stored.
    SignboardDrawing* drawing_ = nullptr;
    std::vector<std::string>* drawnNodes_ = nullptr;
    LabelDrag labelDrag_;
    std::vector<DocumentNode> copied_;  // the labels Ctrl+C took
    std::string title_;                 // the window's title as last set
};

// Any text but exactly "0" counts as on. The fallback is what a missing key gives.
bool OptionOn(const CString& file, const char16_t* key, bool fallback) {
    char16_t buffer[16];
    GetPrivateProfileString(u"Options", key, fallback ? u"1" : u"0", buffer, 16, file.GetString());
    return std::u16string_view(buffer) != u"0";
}

// Built on the first call and kept. The rows use designated initializers, so their fields must
// follow the order of `ViewerCommand`; their lambdas capture nothing, since the fields are plain
// function pointers. A row with a key another row has taken throws on that first call.
const std::vector<ViewerCommand>& Viewer::Commands() {
    using V = Viewer;
    static const std::vector<ViewerCommand> commands = [] {
        // Shared by the rows that need an open document. It captures nothing and so converts to
        // the function pointer.
        auto hasDocument = [](const V& v) { return v.CurrentDocument().has_value(); };
        std::vector<ViewerCommand> rows = {
            // In the tool bar's order: its buttons are these rows' in turn. The menus take their
            // rows in this order too.
            // 标注
            {.id = "add-label",
             .menu = Menu::Labels,
             .label = "添加固定标注...",
             .shortcut = "Ctrl+L",
             .toolbar = "添加标注",
             .enabled = hasDocument,
             .action = [](V& v) { v.AddFixedLabel(); }},
            {.id = "edit-selected",
             .menu = Menu::Labels,
             .label = "编辑所选标注...",
             .shortcut = "Ctrl+E",
             .toolbar = "编辑",
             .enabled = [](const V& v) { return !v.selected_.empty(); },
             .action = [](V& v) { v.EditSelected(); }},
            {.id = "manage-signboards",
             .menu = Menu::Labels,
             .label = "管理标识牌...",
             .shortcut = "Ctrl+M",
             .toolbar = "标识牌库",
             .action = [](V& v) { v.ManageSignboards(); },
             .separatorBefore = true},
            {.id = "place-signboard",
             .menu = Menu::Labels,
             .label = "选择并放置标识牌...",
             .shortcut = "Ctrl+P",
             .toolbar = "放置标识牌",
             .enabled = hasDocument,
             .action = [](V& v) { v.SelectAndPlaceSignboard(); }},
            {.id = "fixed-labels-switch",
             .menu = Menu::Labels,
             .label = "固定标注开关",
             .action = [](V& v) { v.Switch("FixLabelSwitch"); },
             .separatorBefore = true},
            {.id = "signboards-switch",
             .menu = Menu::Labels,
             .label = "全部标识牌开关",
             .action = [](V& v) { v.Switch("PicLabelSwitch,全部"); }},
            {.id = "group-switch",
             .menu = Menu::Labels,
             .label = "分组开关",
             .widget =
                 [](V& v) {
                     ImGui::SetNextItemWidth(140);
                     ImGui::InputText("##group", v.group_, sizeof v.group_);
                     ImGui::SameLine();
                     // An empty field sends nothing. For a group "A" the command is
                     // "PicLabelSwitch,A,A"; the text is put together when the queued closure
                     // runs.
                     if (ImGui::Button("分组开关") && v.group_[0])
                         v.Later(
                             [&v] { v.Switch(std::string("PicLabelSwitch,") + v.group_ + "," + v.group_); });
                 }},
            {.id = "restore-layers",
             .menu = Menu::Labels,
             .label = "恢复图层",
             .action = [](V& v) { v.Switch("恢复图层"); }},
            // 测量
            {.id = "measure-position",
             .menu = Menu::Measure,
             .label = "位置",
             .shortcut = "F2",
             .toolbar = "位置",
             .checked = IsOn<MeasureTool::Position>,
             .action = TurnOn<MeasureTool::Position>},
            {.id = "measure-distance",
             .menu = Menu::Measure,
             .label = "距离",
             .shortcut = "F3",
             .toolbar = "距离",
             .checked = IsOn<MeasureTool::Distance>,
             .action = TurnOn<MeasureTool::Distance>},
            {.id = "measure-height",
             .menu = Menu::Measure,
             .label = "高度",
             .shortcut = "F4",
             .toolbar = "高度",
             .checked = IsOn<MeasureTool::Height>,
             .action = TurnOn<MeasureTool::Height>},
            {.id = "measure-horizontal",
             .menu = Menu::Measure,
             .label = "水平距离",
             .shortcut = "F5",
             .toolbar = "水平",
             .checked = IsOn<MeasureTool::Horizontal>,
             .action = TurnOn<MeasureTool::Horizontal>},
            {.id = "measures-shown",
             .menu = Menu::Measure,
             .label = "显示测量结果",
             .shortcut = "F6",
             .action = [](V& v) { v.ToolsOff(code::MeasureToolsShown); },
             .separatorBefore = true},
            {.id = "measure-off",
             .menu = Menu::Measure,
             .label = "关闭测量",
             .shortcut = "F7",
             .toolbar = "关闭测量",
             .action = [](V& v) { v.ToolsOff(code::MeasureToolsOff); }},
            // The tool bar's switch between the two ways of showing labels.
            {.id = "mode-switch",
             .label = "切换标注方式",
             .toolbar = "切换到三维标注",
             .toolbarChecked = "切换到屏幕标注",
             .checked = [](const V& v) { return v.threeD_; },
             .action = [](V& v) { v.SetMode(!v.threeD_); }},
            // 视图
            {.id = "fit",
             .menu = Menu::View,
             .label = "适合场景",
             .shortcut = "F, Home",
             .toolbar = "适合",
             .action = [](V& v) { v.FitView(); }},
            {.id = "north-up",
             .menu = Menu::View,
             .label = "北向朝上",
             .shortcut = "N",
             .toolbar = "北向",
             .action = [](V& v) { v.MoveCamera(NorthUp(v.host_->State().camera)); }},
            {.id = "mode-3d",
             .menu = Menu::View,
             .label = "三维标注",
             .checked = [](const V& v) { return v.threeD_; },
             .action = [](V& v) { v.SetMode(true); },
             .separatorBefore = true},
            {.id = "mode-screen",
             .menu = Menu::View,
             .label = "屏幕标注",
             .checked = [](const V& v) { return !v.threeD_; },
             .action = [](V& v) { v.SetMode(false); }},
            {.id = "labels-shown",
             .menu = Menu::View,
             .label = "显示标注",
             .checked = [](const V& v) { return v.labelsShown_; },
             .action = [](V& v) { v.Toggle(u"ShowOtherLabel", v.labelsShown_, {code::OtherLabelsChanged}); },
             .separatorBefore = true},
            {.id = "map-shown",
             .menu = Menu::View,
             .label = "小地图",
             .checked = [](const V& v) { return v.mapShown_; },
             .action = [](V& v) { v.Toggle(u"ShowMap", v.mapShown_, {code::DisplayModeChanged}); }},
            {.id = "arrow-shown",
             .menu = Menu::View,
             .label = "指北针",
             .checked = [](const V& v) { return v.arrowShown_; },
             .action = [](V& v) { v.Toggle(u"ShowNorthLabel", v.arrowShown_, {}); }},
            {.id = "hover-shown",
             .menu = Menu::View,
             .label = "悬停文字",
             .checked = [](const V& v) { return v.hoverShown_; },
             .action = [](V& v) { v.Toggle(u"ShowSweepLabel", v.hoverShown_, {}); }},
            {.id = "readability",
             .menu = Menu::View,
             .label = "可读性",
             .widget =
                 [](V& v) {
                     // `EndMenu` may be called only when `BeginMenu` returned true, so a closed
                     // submenu returns at once. An open one is filled from the rows of its own
                     // menu.
                     if (!ImGui::BeginMenu("可读性")) return;
                     v.DrawMenuRows(Menu::Readability);
                     ImGui::EndMenu();
                 },
             .separatorBefore = true},
            {.id = "declutter",
             .menu = Menu::Readability,
             .label = "避让重叠标注",
             .checked = [](const V& v) { return v.declutter_; },
             .action = [](V& v) { v.Toggle(u"DeclutterLabels", v.declutter_, {}); }},
            {.id = "halo",
             .menu = Menu::Readability,
             .label = "文字描边",
             .checked = [](const V& v) { return v.haloShown_; },
             .action =
                 [](V& v) {
                     // The halo has no switch of its own in the settings: `WriteReadability`
                     // stores width 0 for off and `haloWidth_` for on.
                     v.haloShown_ = !v.haloShown_;
                     v.WriteReadability();
                 }},
            {.id = "halo-width",
             .menu = Menu::Readability,
             .label = "描边宽度 (像素)",
             .widget =
                 [](V& v) {
                     ImGui::SetNextItemWidth(100);
                     ImGui::InputInt("描边宽度 (像素)", &v.haloWidth_);
                     // Held to the range on every frame, so a value typed as 40 is 16 before it
                     // can be written.
                     v.haloWidth_ = std::clamp(v.haloWidth_, 1, 16);
                     // ImGui answers this for the item drawn last, so it has to follow the field.
                     // It is true once, when the editing ends, so the settings are not written at
                     // each key. With the halo off the width is just kept for later.
                     if (ImGui::IsItemDeactivatedAfterEdit() && v.haloShown_)
                         v.Later([&v] { v.WriteReadability(); });
                 }},
            {.id = "distance-window",
             .menu = Menu::Readability,
             .label = "距离窗口",
             .checked = [](const V& v) { return v.distanceWindow_; },
             .action =
                 [](V& v) {
                     // As with the halo, off is stored as zeros, while the two distances stay in
                     // their fields.
                     v.distanceWindow_ = !v.distanceWindow_;
                     v.WriteReadability();
                 }},
            {.id = "distance-values",
             .menu = Menu::Readability,
             .label = "近处隐藏、淡出距离 (米)",
             .widget =
                 [](V& v) {
                     // Gathers whether the editing of either field ended in this frame. Each query
                     // stands right after its own field, because ImGui answers for the last item.
                     bool edited = false;
                     ImGui::SetNextItemWidth(100);
                     ImGui::InputInt("近处隐藏 (米)", &v.nearDistance_, 5);
                     edited |= ImGui::IsItemDeactivatedAfterEdit();
                     ImGui::SetNextItemWidth(100);
                     ImGui::InputInt("淡出距离 (米)", &v.fadeDistance_, 5);
                     edited |= ImGui::IsItemDeactivatedAfterEdit();
                     v.nearDistance_ = std::clamp(v.nearDistance_, 0, 100000);
                     v.fadeDistance_ = std::clamp(v.fadeDistance_, 0, 100000);
                     // Runs after both values are held to their range. While the distance window
                     // is off the new values are kept here and reach the settings when it is
                     // turned on.
                     if (edited && v.distanceWindow_) v.Later([&v] { v.WriteReadability(); });
                 }},
            // 文件
            {.id = "open",
             .menu = Menu::File,
             .label = "打开...",
             .shortcut = "Ctrl+O",
             .action = [](V& v) { v.Open(); }},
            {.id = "import",
             .menu = Menu::File,
             .label = "导入...",
             .enabled = hasDocument,
             .action = [](V& v) { v.importWindow_.Show(); }},
            {.id = "save",
             .menu = Menu::File,
             .label = "保存",
             .shortcut = "Ctrl+S",
             .toolbar = "保存",
             .enabled = hasDocument,
             .action = [](V& v) { v.Save(); }},
            {.id = "save-as",
             .menu = Menu::File,
             .label = "另存为...",
             .shortcut = "Ctrl+Shift+S",
             .enabled = hasDocument,
             .action = [](V& v) { v.SaveAs(); }},
            {.id = "recent",
             .menu = Menu::File,
             .label = "最近的文档",
             .widget =
                 [](V& v) {
                     // With no recent documents the submenu is greyed and cannot open.
                     if (!ImGui::BeginMenu("最近的文档", !v.remembered_.recent.empty())) return;
                     for (const std::string& file : v.remembered_.recent) {
                         // The closure takes a copy of the path, because `OpenFile` changes the
                         // list that `file` refers to. The item shows the file's name alone and
                         // the tool tip the whole path.
                         if (ImGui::MenuItem(fs::path(file).filename().string().c_str()))
                             v.Later([&v, file] { v.OpenFile(file); });
                         if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", file.c_str());
                     }
                     ImGui::EndMenu();
                 }},
            {.id = "quit",
             .menu = Menu::File,
             .label = "退出",
             .shortcut = "Ctrl+Q",
             .action = [](V& v) { v.AskToQuit(); },
             .separatorBefore = true},
            // 编辑
            {.id = "undo",
             .menu = Menu::Edit,
             .label = "撤销",
             .shortcut = "Ctrl+Z",
             .enabled = [](const V& v) { return v.host_->State().commands.CanUndo(); },
             .action = [](V& v) { v.Undo(false); }},
            {.id = "redo",
             .menu = Menu::Edit,
             .label = "重做",
             .shortcut = "Ctrl+Y, Ctrl+Shift+Z",
             .enabled = [](const V& v) { return v.host_->State().commands.CanRedo(); },
             .action = [](V& v) { v.Undo(true); }},
            {.id = "copy",
             .menu = Menu::Edit,
             .label = "复制",
             .shortcut = "Ctrl+C",
             .enabled = [](const V& v) { return !v.selected_.empty(); },
             .action = [](V& v) { v.CopySelected(); },
             .separatorBefore = true},
            {.id = "paste",
             .menu = Menu::Edit,
             .label = "粘贴",
             .shortcut = "Ctrl+V",
             .enabled = [](const V& v) { return !v.copied_.empty(); },
             .action = [](V& v) { v.Paste(); }},
            {.id = "delete",
             .menu = Menu::Edit,
             .label = "删除",
             .shortcut = "Delete",
             .enabled = [](const V& v) { return !v.selected_.empty(); },
             .action = [](V& v) { v.DeleteSelected(); }},
            {.id = "find",
             .menu = Menu::Edit,
             .label = "查找标注...",
             .shortcut = "Ctrl+F",
             .action = [](V& v) { v.panel_.FocusFind(); },
             .separatorBefore = true},
            // 帮助
            {.id = "help",
             .menu = Menu::Help,
             .label = "键盘与鼠标...",
             .shortcut = "F1",
             .action = [](V& v) { v.helpShown_ = !v.helpShown_; }},
            // Navigation keys.
            {.id = "orbit-left", .label = "向左环绕", .shortcut = "Left", .action = OrbitKey<-1, 0>},
            {.id = "orbit-right", .label = "向右环绕", .shortcut = "Right", .action = OrbitKey<1, 0>},
            {.id = "orbit-up", .label = "向上环绕（俯视）", .shortcut = "Up", .action = OrbitKey<0, 1>},
            {.id = "orbit-down", .label = "向下环绕（平视）", .shortcut = "Down", .action = OrbitKey<0, -1>},
            {.id = "pan-left", .label = "向左平移", .shortcut = "Shift+Left", .action = PanKey<1, 0>},
            {.id = "pan-right", .label = "向右平移", .shortcut = "Shift+Right", .action = PanKey<-1, 0>},
            {.id = "pan-up", .label = "向前平移", .shortcut = "Shift+Up", .action = PanKey<0, 1>},
            {.id = "pan-down", .label = "向后平移", .shortcut = "Shift+Down", .action = PanKey<0, -1>},
            {.id = "zoom-in", .label = "放大", .shortcut = "+", .action = ZoomKey<1>},
            {.id = "zoom-out", .label = "缩小", .shortcut = "-", .action = ZoomKey<-1>},
        };
        // Key, Ctrl and Shift together make a shortcut, so Ctrl+S and Ctrl+Shift+S can both be
        // taken.
        std::set<std::tuple<SDL_Keycode, bool, bool>> taken;
        for (ViewerCommand& row : rows) {
            // An empty shortcut gives an empty list, and such a row matches no press. "F, Home"
            // gives two keys, each checked for itself.
            row.keys = ParseShortcuts(row.shortcut);
            for (const Shortcut& key : row.keys)
                if (!taken.insert({key.key, key.ctrl, key.shift}).second)
                    throw std::logic_error(std::string("two viewer commands have the key ") + row.shortcut);
        }
        return rows;
    }();
    return commands;
}

// The help page: the keys, the mouse and the menus, each a table of two columns.
struct HelpTable {
    std::string title;
    std::string firstColumn, secondColumn;
    std::vector<std::pair<std::string, std::string>> rows;
};

// Builds the keys, the mouse and one table for each menu from the command rows. The help window
// and the Markdown output both use it, so they cannot differ. It is built anew at every call, also
// for each frame of the open help window.
std::vector<HelpTable> HelpTables() {
    std::vector<HelpTable> tables;
    HelpTable keys{"键盘", "键", "命令", {}};
    // In the menus' order, then the keys that are in no menu (navigation).
    std::vector<Menu> order(std::begin(kAllMenus), std::end(kAllMenus));
    // `None` comes last and brings in the navigation keys.
    order.push_back(Menu::None);
    // Going through all commands once per menu groups the keys by menu and keeps the table's order
    // within each. Commands without keys are left out.
    for (Menu menu : order)
        for (const ViewerCommand& command : Viewer::Commands())
            if (command.menu == menu && command.shortcut[0])
                keys.rows.emplace_back(command.shortcut, command.label);
    tables.push_back(std::move(keys));
    HelpTable mouse{"鼠标", "操作", "作用", {}};
    for (const MouseUse& use : kMouseUses) mouse.rows.emplace_back(use.input, use.what);
    tables.push_back(std::move(mouse));
    for (Menu menu : kAllMenus) {
        // The submenu is titled with the menu that holds it, "视图 › 可读性".
        const std::string path = menu == Menu::Readability
                                     ? std::string(MenuName(Menu::View)) + " › " + MenuName(menu)
                                     : MenuName(menu);
        HelpTable items{"菜单: " + path, "菜单项", "键", {}};
        // Unlike the table of keys, this one keeps commands that have no shortcut, with an empty
        // second column.
        for (const ViewerCommand& command : Viewer::Commands())
            if (command.menu == menu) items.rows.emplace_back(command.label, command.shortcut);
        tables.push_back(std::move(items));
    }
    return tables;
}

// Starts the parts in the order they depend on each other: the window, its GL context, ImGui, the
// renderer and the dialogs, then the host with the plug-in, and the document last. Throws
// `HostError` when the window or the context cannot be made, the plug-in refuses to load or the
// mode cannot be written.
Viewer::Viewer(ViewerOptions options) : options_(std::move(options)), frames_(!options_.frameReport.empty()) {
    // Sets the character type alone. The category for numbers is left as it is, so by this call no
    // decimal comma gets into texts made with `snprintf`.
    std::setlocale(LC_CTYPE, "");
    rememberedFile_ = RememberedStateFile();
    remembered_ = LoadRememberedState(rememberedFile_);
    // A remembered width below the least one is raised to it; with nothing remembered the default
    // is used.
    panelWidth_ = std::max(kMinPanelWidth, remembered_.panelWidth.value_or(kDefaultPanelWidth));
    // The command line gives the view's size and the chrome is added: 1280x720 with a panel of 340
    // makes a window of 1620 by 56 + 720 + 24 = 800.
    int width = int(options_.viewWidth) + panelWidth_,
        height = ViewTop() + int(options_.viewHeight) + kStatusHeight;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    // The window stands where it stood last, as large as it was unless the command line says.
    if (const auto& place = remembered_.window) {
        // An explicit size wins over the remembered one, while the remembered position is used in
        // both cases.
        if (!options_.sizeGiven) width = place->width, height = place->height;
        SDL_Rect screen{0, 0, 0, 0};
        // The old position counts only while enough of the window would be on the first display.
        // On a screen 1920 wide at 0, an x of 1900 fails because 1940 is past the edge. When the
        // test or the query fails, the window is centred.
        if (SDL_GetDisplayBounds(0, &screen) == 0 && place->x + 40 < screen.x + screen.w &&
            place->y + 40 < screen.y + screen.h && place->x + width > screen.x + 40 && place->y >= screen.y)
            x = place->x, y = place->y;
    }
    const int minWidth = kMinViewWidth + kMinPanelWidth,
              minHeight = ViewTop() + kMinViewHeight + kStatusHeight;
    width = std::max(width, minWidth), height = std::max(height, minHeight);
    // Sets the view's size from the final window size, which a remembered window or the minimum
    // may have changed from what was asked.
    LayOut(width, height, panelWidth_);

    // SDL reads these attributes when it creates the window and the context, so they are set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window_ = SDL_CreateWindow("korax-host", x, y, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (!window_) throw HostError(std::string("cannot open a window: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(window_, minWidth, minHeight);
    resizeCursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_SIZEWE);
    arrowCursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    gl_ = SDL_GL_CreateContext(window_);
    if (!gl_) throw HostError(std::string("cannot make an OpenGL ES 3 context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(window_, gl_);
    // Swapping does not wait for the display's refresh; the waiting is done in `Run`, with the
    // time `demand_` gives.
    SDL_GL_SetSwapInterval(0);

    // Must follow the creation of the context: the driver libraries are found among those loaded
    // by then.
    KeepGraphicsLibrariesLoaded();
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // ImGui writes no settings file of its own; the window's place and the panel's width are kept
    // in the remembered state.
    io.IniFilename = nullptr;
    // The built-in font has no Chinese glyphs: the face fontconfig finds for Chinese, with them.
    // The common simplified characters miss some of the chrome's own and of the labels' names.
    ImFontGlyphRangesBuilder glyphs;
    glyphs.AddRanges(io.Fonts->GetGlyphRangesChineseSimplifiedCommon());
    glyphs.AddText(kNoticeCharacters);
    for (Menu menu : kMenus) glyphs.AddText(MenuName(menu));
    for (const ViewerCommand& command : Commands())
        for (const char* text : {command.label, command.shortcut, command.toolbar, command.toolbarChecked})
            if (text) glyphs.AddText(text);
    for (const MouseUse& use : kMouseUses) glyphs.AddText(use.input), glyphs.AddText(use.what);
    for (LabelShowing showing : kShowings) glyphs.AddText(ShowingText(showing));
    if (options_.opened) AddNodeNames(options_.opened->nodes, glyphs);
    glyphs.BuildRanges(&glyphRanges_);
    const std::string font = FindCjkFont();
    // The built-in font stands in when fontconfig names no file or ImGui returns no font for it.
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
    // Needs the current context to ask for the renderer's name, so the member starts with a
    // placeholder value and is replaced here.
    demand_ = DrawDemand(IsSoftwareRenderer(reinterpret_cast<const char*>(glGetString(GL_RENDERER))));
    // Runs while a dialog waits. Signboards drawn since the last frame are stored first, so that
    // the frame painted next already shows them.
    dialogs_ = std::make_unique<SdlDialogWindows>(window_, [this] {
        CommitDrawnSignboards();
        PaintFrame();
    });
    driver_ = std::make_unique<ui::WindowDriver>(*dialogs_);
    // Taken before the first `SyncEnvironment`, which counts the plug-in's clock from here.
    ticksAtStart_ = SDL_GetTicks();

    host_ = std::make_unique<ReferenceHost>(options_.host);
    const fs::path plugin = options_.plugin.empty() ? DefaultPluginFile() : fs::path(options_.plugin);
    // Fills in clock, window origin, pointer and keys before the plug-in's code first runs.
    SyncEnvironment();
    if (!host_->LoadPlugin(plugin)) throw HostError("the plug-in '" + plugin.string() + "' refused to load");
    host_->StartScene();
    host_->ResizeView(viewWidth_, viewHeight_);
    // The settings are the user's: only a mode the command line asks for, and that they do not
    // hold already, is written.
    threeD_ = OptionOn(host_->Environment().ConfigFile(), u"ShowOtherLabelMode", true);
    if (options_.threeD && *options_.threeD != threeD_) {
        threeD_ = *options_.threeD;
        if (!host_->SetOption("Options", "ShowOtherLabelMode", threeD_ ? "1" : "0",
                              {code::DisplayModeChanged}))
            throw HostError("cannot write " + host_->Environment().ConfigFile().ToUtf8());
    } else {
        // Nothing needs writing, but the plug-in still gets the message that `SetOption` sends on
        // the other path.
        host_->Deliver(code::DisplayModeChanged);
    }
    progress_.emplace(window_);
    if (options_.opened) {
        // The document was read before the window opened, so the progress bar has not begun and
        // `OpenWithProgress` has to begin it.
        OpenWithProgress(std::move(*options_.opened), options_.document, false);
        // The optional still holds the document that was moved from; this empties it.
        options_.opened.reset();
        AddRecentDocument(remembered_.recent, options_.document);
        RestoreCamera(options_.document);
    }
    // Sets the camera to what it is, so the host gets the call also when no remembered view was
    // restored.
    host_->SetCamera(host_->State().camera);
    ReadOverlayOptions();
    status_ = options_.document.empty() ? "没有打开文档" : "已打开 " + options_.document;
}

// The order matters: the plug-in is unloaded while its host exists, the driver goes before the
// dialog windows it draws on, and the GL parts and ImGui go before the context and the window.
// Each step checks its part, because some may not exist.
Viewer::~Viewer() {
    if (host_) host_->UnloadPlugin();
    host_.reset();
    driver_.reset();
    dialogs_.reset();
    // The targets and the renderer hold GL objects, so they have to go while this context is
    // current.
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
    if (resizeCursor_) SDL_FreeCursor(resizeCursor_);
    if (arrowCursor_) SDL_FreeCursor(arrowCursor_);
    if (window_) SDL_DestroyWindow(window_);
}

// A window 1000 wide with a panel of 800 asked gives the panel 1000 - 320 = 680 and the view 320.
// The inner `max` keeps the upper bound from falling below the lower one in a narrow window, which
// `std::clamp` does not allow. A height of 800 leaves 800 - 56 - 24 = 720 for the view. It sets
// the sizes here; the host is told by the caller.
void Viewer::LayOut(int windowWidth, int windowHeight, int panelWidth) {
    panelWidth_ =
        std::clamp(panelWidth, kMinPanelWidth, std::max(kMinPanelWidth, windowWidth - kMinViewWidth));
    viewWidth_ = uint32_t(std::max(kMinViewWidth, windowWidth - panelWidth_));
    viewHeight_ = uint32_t(std::max(kMinViewHeight, windowHeight - ViewTop() - kStatusHeight));
}

// Copies the clock, the window's place, the pointer and the held keys into the host, where the
// plug-in's code finds them. It is called before messages go out. The set of keys is replaced as a
// whole, so what `Button` and `Key` put into it lasts until the next call.
void Viewer::SyncEnvironment() {
    if (!host_) return;
    HostEnvironment& environment = host_->Environment();
    // Five seconds after the start this is 103100 + 5000 = 108100.
    environment.clock = kClockStart + (SDL_GetTicks() - ticksAtStart_);
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    // The view fills the main window's client area, as it does for `render`; the chrome is the frame.
    environment.viewClientOrigin = POINT{x, y + ViewTop()};
    environment.mainClientOrigin = environment.viewClientOrigin;
    environment.pointerOnScreen = POINT{x + pointer_.x, y + pointer_.y};
    // SDL's state as of the events taken from the system so far, which can be ahead of the event
    // being handled.
    const uint32_t buttons = SDL_GetMouseState(nullptr, nullptr);
    const uint8_t* keys = SDL_GetKeyboardState(nullptr);
    std::set<int> down;
    if (buttons & SDL_BUTTON_LMASK) down.insert(VK_LBUTTON);
    if (buttons & SDL_BUTTON_RMASK) down.insert(VK_RBUTTON);
    if (buttons & SDL_BUTTON_MMASK) down.insert(VK_MBUTTON);
    // Either Shift key counts as the one VK_SHIFT, and either Ctrl key as VK_CONTROL.
    if (keys[SDL_SCANCODE_LSHIFT] || keys[SDL_SCANCODE_RSHIFT]) down.insert(VK_SHIFT);
    if (keys[SDL_SCANCODE_LCTRL] || keys[SDL_SCANCODE_RCTRL]) down.insert(VK_CONTROL);
    if (keys[SDL_SCANCODE_ESCAPE]) down.insert(VK_ESCAPE);
    environment.keysDown = std::move(down);
}

// Draws the scene into an off-screen target, copies it into the window, lays the chrome over it
// and swaps. `Run`, waiting dialogs, picks and the GIS import call it. It starts an ImGui frame,
// so it must not be called while another is being built; this is why the chrome queues its
// commands.
void Viewer::PaintFrame() {
    // Another window may have been drawn since the last frame, so the context is made current
    // before the first GL call.
    SDL_GL_MakeCurrent(window_, gl_);
    SyncEnvironment();
    int width = 0, height = 0;
    ClearWindowFrame(window_, width, height);
    // The fast target has one sample per pixel where the other has `kSamples`.
    ViewTarget& target = fastFrame_ ? *fastTarget_ : *target_;
    target.Prepare(viewWidth_, viewHeight_);
    renderer_->Draw(host_->State(), target.Drawn(), viewWidth_, viewHeight_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.Resolve());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // GL counts rows from the bottom of the window. With a window 800 high and a view of 720 this
    // is 800 - 56 - 720 = 24, right above the status bar.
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

// Builds all of the chrome in one ImGui frame. What the user chooses in it is queued with `Later`
// and runs when the frame is finished.
void Viewer::DrawChrome() {
    if (closeMenus_) {
        // Popups can be closed only inside a frame, while Escape arrives between frames; the flag
        // carries the request over.
        ImGui::ClosePopupToLevel(0, true);
        closeMenus_ = false;
    }
    DrawSelection();
    DrawMenu();
    DrawToolbar();
    DrawStatus();
    DrawPanel();
    DrawHelp();
    // The import window starts centred for a width of 480: in a view 1280 wide at x 400. In a view
    // narrower than that it starts at 0.
    const float x = std::max(0.0f, (float(viewWidth_) - 480.0f) / 2), y = float(ViewTop()) + 40.0f;
    // Browsing opens a file dialog and importing paints its own progress, and neither can be done
    // inside this frame.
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

// Outlines the selected labels and marks the target of a label being dragged. Nothing is drawn
// during a pick, so the outlines do not cover the place the user wants to click.
void Viewer::DrawSelection() {
    if (selected_.empty() || picking_) return;
    // The background list is drawn over the copied view but under the ImGui windows, so panel and
    // help stay in front.
    ImDrawList* draw = ImGui::GetBackgroundDrawList();
    const float top = float(ViewTop());
    draw->PushClipRect(ImVec2(0, top), ImVec2(float(viewWidth_), top + float(viewHeight_)));
    if (labelDrag_.Dragging()) {
        // Where the dragged label will stand.
        const ImVec2 at(float(pointer_.x), float(pointer_.y));
        draw->AddCircle(at, 8.0f, kSelectionColor, 0, kSelectionLine);
        draw->AddLine(ImVec2(at.x - 12, at.y), ImVec2(at.x + 12, at.y), kSelectionColor, kSelectionLine);
        draw->AddLine(ImVec2(at.x, at.y - 12), ImVec2(at.x, at.y + 12), kSelectionColor, kSelectionLine);
    }
    for (const DrawnLabel& label : DrawnLabels(host_->State(), census_, &selected_)) {
        // The rectangle is in view pixels and the chrome above the view is added. A label at top
        // 100 gets its outline from 56 + 100 - 2 = 154 in the window.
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
    declutter_ = OptionOn(file, u"DeclutterLabels", false);
    // The readability values as the plug-in reads them; a value turned off keeps the one shown.
    auto number = [&](const char16_t* section, const char16_t* key) {
        // A missing key reads as "0", and `atof` gives 0 for text that is no number, so both mean
        // off.
        char16_t buffer[32];
        GetPrivateProfileString(section, key, u"0", buffer, 32, file.GetString());
        return std::atof(Utf16ToUtf8(buffer).c_str());
    };
    const double halo = number(u"LabelHalo", u"WidthPixels");
    // A width below one pixel counts as off. Otherwise the fraction is cut and the range held: 2.7
    // shows as 2, and 40 as 16.
    haloShown_ = halo >= 1.0;
    if (haloShown_) haloWidth_ = std::clamp(int(halo), 1, 16);
    const double nearDistance = number(u"LabelDistance", u"NearDistance");
    const double fadeDistance = number(u"LabelDistance", u"FadeDistance");
    // One distance above zero is enough for the window to count as on.
    distanceWindow_ = nearDistance > 0.0 || fadeDistance > 0.0;
    if (distanceWindow_)
        nearDistance_ = int(std::max(0.0, nearDistance)), fadeDistance_ = int(std::max(0.0, fadeDistance));
}

// Writes halo and distances together, whichever was changed. Off is stored as 0, the form in which
// `ReadOverlayOptions` recognises it, while the chosen numbers stay in the members. No message
// goes with these settings.
void Viewer::WriteReadability() {
    SyncEnvironment();
    host_->SetOption("LabelHalo", "WidthPixels", haloShown_ ? std::to_string(haloWidth_) : "0", {});
    host_->SetOption("LabelDistance", "NearDistance", distanceWindow_ ? std::to_string(nearDistance_) : "0",
                     {});
    host_->SetOption("LabelDistance", "FadeDistance", distanceWindow_ ? std::to_string(fadeDistance_) : "0",
                     {});
}

void Viewer::DrawMenu() {
    if (!ImGui::BeginMainMenuBar()) return;
    for (Menu menu : kMenus) {
        if (!ImGui::BeginMenu(MenuName(menu))) continue;
        // True in the first frame of the open menu only, so the settings are read once per
        // opening, not for every frame.
        if (menu == Menu::View && ImGui::IsWindowAppearing()) ReadOverlayOptions();
        DrawMenuRows(menu);
        ImGui::EndMenu();
    }
    ImGui::EndMainMenuBar();
}

// Draws the rows of one menu in the table's order. The View menu's readability row calls it again
// for its submenu.
void Viewer::DrawMenuRows(Menu menu) {
    for (const ViewerCommand& command : Commands()) {
        if (command.menu != menu) continue;
        if (command.separatorBefore) ImGui::Separator();
        // A row with a widget draws itself and queues its own work, so neither `checked`,
        // `enabled` nor `action` is looked at.
        if (command.widget) {
            command.widget(*this);
            continue;
        }
        // A row without `checked` has no tick, and one without `enabled` can be chosen at any
        // time.
        if (ImGui::MenuItem(command.label, command.shortcut[0] ? command.shortcut : nullptr,
                            command.checked && command.checked(*this),
                            !command.enabled || command.enabled(*this)))
            RunCommand(command);
    }
}

// Makes a button of each row that has a tool bar text. Buttons are not greyed by `enabled`: the
// command runs and tells in a notice what is missing.
void Viewer::DrawToolbar() {
    ImGui::SetNextWindowPos(ImVec2(0, kMenuHeight));
    ImGui::SetNextWindowSize(ImVec2(float(WindowWidth()), kToolbarHeight));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus;
    ImGui::Begin("##toolbar", nullptr, flags);
    bool first = true;
    for (const ViewerCommand& command : Commands()) {
        if (!command.toolbar) continue;
        if (!first) ImGui::SameLine();
        first = false;
        const bool checked = command.checked && command.checked(*this);
        // The switch of the label mode says what a click will do: while three-dimensional labels
        // are on, it offers the screen ones.
        const char* text = checked && command.toolbarChecked ? command.toolbarChecked : command.toolbar;
        // The command's id goes into the button's ImGui id, so two buttons with the same text
        // would not be confused.
        ImGui::PushID(command.id);
        if (ImGui::Button(text)) RunCommand(command);
        ImGui::PopID();
        if (ImGui::IsItemHovered()) {
            // For a button with two texts the tip repeats the current one, since the label does
            // not say which way it switches.
            const char* label = command.toolbarChecked ? text : command.label;
            if (command.shortcut[0])
                ImGui::SetTooltip("%s (%s)", label, command.shortcut);
            else
                ImGui::SetTooltip("%s", label);
        }
    }
    ImGui::End();
}

// Shows the tables of `HelpTables`. ImGui's close button clears `helpShown_` through the pointer
// given to `Begin`; F1 and Escape change it too.
void Viewer::DrawHelp() {
    if (!helpShown_) return;
    // In a view 720 high the page is 520 high, in one of 300 it is 280. Place and size are applied
    // when the page appears, so the user can change them while it is open.
    const float width = 560, height = std::min(520.0f, float(viewHeight_) - 20);
    ImGui::SetNextWindowPos(ImVec2(std::max(0.0f, (float(viewWidth_) - width) / 2), float(ViewTop()) + 10),
                            ImGuiCond_Appearing);
    ImGui::SetNextWindowSize(ImVec2(width, height), ImGuiCond_Appearing);
    // ImGui takes the window's identity from "###help" and not from the title before it. `End` is
    // due even when `Begin` returns false.
    if (!ImGui::Begin("键盘与鼠标###help", &helpShown_,
                      ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoCollapse)) {
        ImGui::End();
        return;
    }
    for (const HelpTable& table : HelpTables()) {
        ImGui::Separator();
        ImGui::TextUnformatted(table.title.c_str());
        // `EndTable` must not be called when `BeginTable` returned false, so the loop goes on to
        // the next table.
        if (!ImGui::BeginTable(table.title.c_str(), 2, ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV))
            continue;
        ImGui::TableSetupColumn(table.firstColumn.c_str(), ImGuiTableColumnFlags_WidthFixed, 200);
        ImGui::TableSetupColumn(table.secondColumn.c_str(), ImGuiTableColumnFlags_WidthStretch);
        ImGui::TableHeadersRow();
        for (const auto& [first, second] : table.rows) {
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(first.c_str());
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(second.c_str());
        }
        ImGui::EndTable();
    }
    ImGui::End();
}

// Shows the scene point under the pointer, the mean frame time, the tool and the last notice. The
// point is worked out for each frame; a dash stands for it when the pointer is outside the view or
// over no scene.
void Viewer::DrawStatus() {
    ImGui::SetNextWindowPos(ImVec2(0, float(ViewTop() + int(viewHeight_))));
    ImGui::SetNextWindowSize(ImVec2(float(WindowWidth()), kStatusHeight));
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
            // The scene stands in the host moved by an origin offset; taking it off gives the
            // document's own coordinates, which `SceneToCrs` also expects.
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
    // Keeps the field for a georeferenced document in its place while there is no point to show.
    if (georeferenced && crs.empty()) crs = "东 —, 北 —";
    // Kept for `DumpOnExit`, which writes the texts as they were last drawn.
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
    // The frame time starts at 260, or at 490 when the document has a coordinate system, whose
    // text takes the place at 250.
    ImGui::SameLine(260 + shift);
    ImGui::TextUnformatted(frame);
    ImGui::SameLine(560 + shift);
    const MeasureToolInfo* on = InfoOf(tool_);
    const std::string tool = std::string("测量: ") + (on ? on->name : "关");
    ImGui::TextUnformatted(tool.c_str());
    ImGui::SameLine(680 + shift);
    ImGui::TextUnformatted(status_.c_str());
    ImGui::End();
    ImGui::PopStyleVar();
}

// Hands the census, the selection and the document's name to the panel. Its answer is a position
// in the census, set when the user asks to fly to a label.
void Viewer::DrawPanel() {
    std::string document;
    if (const auto open = CurrentDocument())
        document = fs::path(host_->State().modelTree.Documents()[*open].source).filename().string();
    const auto flyTo = panel_.Draw(ImVec2(float(viewWidth_), float(ViewTop())),
                                   ImVec2(float(panelWidth_), float(viewHeight_)),
                                   {census_, selected_, document, scrollToSelected_});
    // The request to scroll holds for one frame; left set, it would pull the list back whenever
    // the user scrolls.
    scrollToSelected_ = false;
    if (flyTo) {
        // The name is copied, because the census may be taken again before the queued flight
        // starts and the position would then mean another label.
        const CensusEntry& entry = census_.labels[*flyTo];
        Later([this, name = entry.nodeName] { FlyTo(name); });
    }
}

// Takes a new census of the labels unless that can be skipped. Callers that need the labels as
// they are at this moment pass true; the loop passes false and leaves it to the tests here.
void Viewer::RefreshCensus(bool now) {
    const uint32_t ticks = SDL_GetTicks();
    // The ticks are unsigned, so the difference stays right when the counter wraps round.
    if (!now && ticks - censusAt_ < kCensusEveryMs) return;
    // Every change the census can show comes through a host call or a message: with none since
    // the last census, it would count the same.
    const uint64_t sequence = host_->State().journal.Sequence();
    const ViewCamera& camera = host_->State().camera;
    // `censusAt_` is left alone here, so a change on the next pass is counted at once instead of
    // 250 ms later.
    if (!now && sequence == censusSequence_ && camera == censusCamera_) return;
    censusAt_ = ticks;
    censusSequence_ = sequence;
    censusCamera_ = camera;
    census_ = TakeLabelCensus(host_->State(), censusRecords_);
    panel_.CensusChanged();
}

// Starts a flight from the current camera; `Fly` does the moving, and a flight under way is
// replaced. A label that is gone or has not been built has no place to look at, so it ends with a
// notice.
void Viewer::FlyTo(const std::string& name) {
    RefreshCensus(true);
    const auto entry = std::find_if(census_.labels.begin(), census_.labels.end(),
                                    [&](const CensusEntry& each) { return each.nodeName == name; });
    if (entry == census_.labels.end() || entry->showing == LabelShowing::NotBuilt)
        return Notice(name + " 未生成，无法飞到");
    const ViewCamera& from = host_->State().camera;
    flight_ =
        Flight{from, LookAtLabel(from, LabelAnchor{entry->anchor, entry->maxDistance}), SDL_GetTicks(), name};
}

// Called on every pass. Each step changes the camera, which `Run` notes as movement and so keeps
// frames coming. After the last step the label is selected and the panel brought to it.
void Viewer::Fly() {
    if (!flight_) return;
    const double t = double(SDL_GetTicks() - flight_->startedAt) / kFlightMs;
    MoveCamera(Between(flight_->from, flight_->to, t));
    if (t < 1.0) return;
    // Copied before `reset` destroys the flight that holds it.
    const std::string name = flight_->label;
    flight_.reset();
    selected_ = {name};
    scrollToSelected_ = true;
    // Where it landed, the label shows; anything else the census tells is said.
    RefreshCensus(true);
    for (const CensusEntry& entry : census_.labels)
        if (entry.nodeName == name && entry.showing != LabelShowing::Placed)
            return Notice("已选中 " + name + " (" + ShowingText(entry.showing) + ")");
    Notice("已选中 " + name);
}

// Records the position in window coordinates and passes it to the host, so a message sent right
// after finds the pointer where the event was.
void Viewer::PointerTo(int x, int y) {
    pointer_ = POINT{x, y};
    SyncEnvironment();
}

// Brings the clock, pointer and keys up to date first, because the plug-in may answer the camera
// change at once.
void Viewer::MoveCamera(const ViewCamera& camera) {
    SyncEnvironment();
    host_->SetCamera(camera);
}

// Passes a press or release on to the plug-in and works out what it means to the viewer: the start
// of a drag, a click that selects or the drop of a label. Buttons other than left and right count
// as the middle one.
void Viewer::Button(const SDL_MouseButtonEvent& button, bool down) {
    PointerTo(button.x, button.y);
    const int vk = button.button == SDL_BUTTON_LEFT    ? VK_LBUTTON
                   : button.button == SDL_BUTTON_RIGHT ? VK_RBUTTON
                                                       : VK_MBUTTON;
    if (down) {
        // A press outside the view leaves `dragButton_` alone, and with no button held its release
        // is then ignored too.
        if (!InView(button.x, button.y)) return;
        flight_.reset();  // the person takes the camera over
        // The state polled from SDL may already be that of a later event. The plug-in has to find
        // the button down while it handles this message.
        host_->Environment().keysDown.insert(vk);
        host_->Deliver(code::MouseButtonDown);
        dragButton_ = button.button;
        dragLast_ = pressAt_ = POINT{button.x, button.y};
        dragged_ = false;
        // A selected label pressed with the left button may be dragged elsewhere.
        if (button.button == SDL_BUTTON_LEFT && tool_ == MeasureTool::None)
            if (const auto hit = LabelUnder(ToView(button.x, button.y)); hit && selected_.count(*hit))
                labelDrag_.Press(*hit, pressAt_);
        return;
    }
    // The press did not begin in the view, so the plug-in was not told of it and must not get a
    // release alone.
    if (!dragButton_) return;
    // Taken out before the message, so that the plug-in finds the button up while it handles the
    // release.
    host_->Environment().keysDown.erase(vk);
    host_->Deliver(code::MouseButtonUp);
    // Compares the place of the press with that of the release on each axis; a way out and back in
    // between still counts as a click.
    const bool click =
        std::abs(button.x - pressAt_.x) < kClickSlop && std::abs(button.y - pressAt_.y) < kClickSlop;
    // With a measuring tool on, a click sets a point for the plug-in and must not change the
    // selection.
    if (click && button.button == SDL_BUTTON_LEFT && tool_ == MeasureTool::None && InView(button.x, button.y))
        SelectAt(ToView(button.x, button.y), (SDL_GetModState() & KMOD_CTRL) != 0);
    // The drop is queued with the place of this event, since the pointer may have moved on by the
    // time it runs.
    if (button.button == SDL_BUTTON_LEFT)
        if (const auto dropped = labelDrag_.Release())
            Later([this, label = *dropped, at = ToView(button.x, button.y)] { DropLabel(label, at); });
    dragButton_ = 0;
}

std::optional<std::string> Viewer::LabelUnder(POINT pixel) {
    // The pixel's centre, as the pointer aims. A click on an overlay is the overlay's.
    const double x = pixel.x + 0.5, y = pixel.y + 0.5;
    if (OverlayAt(host_->State(), x, y)) return std::nullopt;
    // Forced, so that the hit is tested against the labels where they stand now; the loop's own
    // census may be 250 ms old.
    RefreshCensus(true);
    return LabelAt(DrawnLabels(host_->State(), census_), x, y);
}

// A plain click replaces the selection, while Ctrl+click adds the label or takes it out again.
void Viewer::SelectAt(POINT pixel, bool add) {
    // Tested before the selection is cleared, so a click on an overlay leaves it alone.
    // `LabelUnder` gives nothing for an overlay and for empty scene alike, so its answer would not
    // do.
    if (OverlayAt(host_->State(), pixel.x + 0.5, pixel.y + 0.5)) return;
    const auto hit = LabelUnder(pixel);
    if (!add) selected_.clear();
    // A plain click on no label has cleared the selection and says so. With Ctrl the selection
    // stays and just the notice is emptied.
    if (!hit) return Notice(add ? "" : "没有选中标注");
    if (add && selected_.count(*hit))
        selected_.erase(*hit);
    else
        selected_.insert(*hit);
    scrollToSelected_ = true;
    Notice("已选中 " + *hit);
}

// The plug-in gets the key first, then Escape closes the help page or ends a label's drag, and
// last the command table is searched. No two rows share a key, so the first match is the one
// match.
void Viewer::Key(const SDL_KeyboardEvent& key) {
    const int vk = VirtualKeyOf(key.keysym.sym);
    // Keys unknown to `VirtualKeyOf` give 0 and are not sent. The others count as down just while
    // the message is handled.
    if (vk) {
        host_->Environment().keysDown.insert(vk);
        host_->Deliver(code::KeyDown);
        host_->Environment().keysDown.erase(vk);
    }
    if (key.keysym.sym == SDLK_ESCAPE && helpShown_) {
        helpShown_ = false;
        return;
    }
    // Escape lets go of a label being dragged, where it was.
    if (key.keysym.sym == SDLK_ESCAPE && labelDrag_.Cancel()) return Notice("已取消移动");
    // A key runs its command even where the menu shows it greyed: the command says why it cannot.
    for (const ViewerCommand& command : Commands())
        if (ShortcutMatches(command.keys, key.keysym)) return RunCommand(command);
}

// Accepts a file by the end of its name; the contents are checked when it is loaded.
void Viewer::DroppedFile(const std::string& file) {
    const std::string name = fs::path(file).filename().string();
    static constexpr std::string_view kSuffix = ".kxdoc.json";
    // The name must be longer than the suffix, so a file called just ".kxdoc.json" is refused. The
    // comparison minds upper and lower case.
    if (name.size() <= kSuffix.size() ||
        name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
        return Notice("只能打开 *.kxdoc.json 文档: " + name);
    // Opening paints a progress bar and may show a message box, so it waits until the events are
    // handled.
    Later([this, file] { OpenFile(file); });
}

// ImGui gets every event first, then the viewer decides from its own geometry and ImGui's wishes
// whether it takes it too. Mouse and window events of the dialogs' windows are told apart by their
// window id and dropped.
void Viewer::HandleEvent(const SDL_Event& event) {
    ImGui_ImplSDL2_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
        case SDL_QUIT:
            AskToQuit();
            return;
        case SDL_DROPFILE:
            if (event.drop.file) {
                // With SDL 2 the receiver owns the path of a drop event, so it is copied and then
                // freed with `SDL_free`.
                const std::string file = event.drop.file;
                SDL_free(event.drop.file);
                DroppedFile(file);
            }
            return;
        case SDL_WINDOWEVENT:
            if (event.window.windowID != SDL_GetWindowID(window_)) return;
            // SDL may report one close both here and as SDL_QUIT; `AskToQuit` takes the second as
            // already asked.
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) AskToQuit();
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                // The old size is kept to see whether the view changed at all; the host is told
                // only when it did.
                const uint32_t width = viewWidth_, height = viewHeight_;
                LayOut(event.window.data1, event.window.data2, panelWidth_);
                if (width != viewWidth_ || height != viewHeight_) {
                    SyncEnvironment();
                    host_->ResizeView(viewWidth_, viewHeight_);
                }
            }
            return;
        case SDL_MOUSEMOTION: {
            if (event.motion.windowID != SDL_GetWindowID(window_)) return;
            const POINT last = dragLast_;
            PointerTo(event.motion.x, event.motion.y);
            if (draggingPanel_) {
                int windowWidth = 0, windowHeight = 0;
                SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
                const uint32_t width = viewWidth_;
                // The panel reaches from the pointer to the right edge: in a window 1620 wide, a
                // pointer at 1200 asks for a panel of 420. `LayOut` holds it to the limits.
                LayOut(windowWidth, windowHeight, windowWidth - event.motion.x);
                if (width != viewWidth_) {
                    SyncEnvironment();
                    host_->ResizeView(viewWidth_, viewHeight_);
                }
                return;
            }
            // Over the chrome ImGui sets the cursor, and during a drag it stays as it was.
            if (!dragButton_ && !io.WantCaptureMouse)
                SDL_SetCursor(OnSplitter(event.motion.x, event.motion.y) ? resizeCursor_ : arrowCursor_);
            if (dragButton_) {
                const double dx = event.motion.x - last.x, dy = event.motion.y - last.y;
                dragLast_ = POINT{event.motion.x, event.motion.y};
                if (std::abs(event.motion.x - pressAt_.x) >= kClickSlop ||
                    std::abs(event.motion.y - pressAt_.y) >= kClickSlop)
                    dragged_ = true;
                // The notice is given once, when the pointer has gone far enough for the label's
                // drag to begin.
                if (!labelDrag_.Dragging() && labelDrag_.Motion(pointer_, kClickSlop))
                    Notice("移动 " + labelDrag_.Label() + ": 松开放下，Esc 取消");
                const bool shift = (SDL_GetModState() & KMOD_SHIFT) != 0;
                // The camera waits for `dragged_`, so a small tremble during a right click does
                // not turn the view. `dragLast_` has followed meanwhile, so the view starts
                // without a jump by the distance already gone.
                if (dragged_ && dragButton_ == SDL_BUTTON_RIGHT && !shift)
                    MoveCamera(Orbit(host_->State().camera, dx, dy));
                else if (dragged_ &&
                         (dragButton_ == SDL_BUTTON_MIDDLE || (dragButton_ == SDL_BUTTON_RIGHT && shift)))
                    MoveCamera(Pan(host_->State().camera, dx, dy, viewHeight_));
            }
            // While a button is held the plug-in also hears of motion outside the view, so a drag
            // can go past its edge.
            if (InView(event.motion.x, event.motion.y) || dragButton_) host_->Deliver(code::PointerMoved);
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
            // Tested ahead of the view, because the band that grabs the panel covers the view's
            // last few columns.
            if (event.button.windowID == SDL_GetWindowID(window_) && event.button.button == SDL_BUTTON_LEFT &&
                OnSplitter(event.button.x, event.button.y) && !MenuOpen()) {
                draggingPanel_ = true;
                return;
            }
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
            if (draggingPanel_ && event.button.button == SDL_BUTTON_LEFT) {
                draggingPanel_ = false;
                return;
            }
            // Passed on wherever the pointer is, so that a drag which began in the view ends when
            // the button is let go outside it.
            Button(event.button, false);
            return;
        case SDL_MOUSEWHEEL:
            // Over the panel or another ImGui window the wheel scrolls that window and does not
            // zoom.
            if (event.wheel.windowID != SDL_GetWindowID(window_) || io.WantCaptureMouse) return;
            if (InView(pointer_.x, pointer_.y))
                MoveCamera(ZoomToward(host_->State().camera,
                                      WorldPointUnder(host_->State(), ToView(pointer_.x, pointer_.y)),
                                      event.wheel.y));
            return;
        case SDL_KEYDOWN:
            // Escape closes an open menu first, and goes no further.
            if (event.key.keysym.sym == SDLK_ESCAPE && MenuOpen()) {
                // `DrawChrome` closes the menus in the next frame; outside a frame it cannot be
                // done.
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

// Waits in an event loop of its own until the user clicks in the view, and returns the view pixel,
// or nothing after Escape or a close. It runs inside a command, with the dialogs hidden. Events do
// not go through `HandleEvent`, so neither camera, selection nor commands react meanwhile.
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
            IgnoreDrop(event);
            switch (event.type) {
                case SDL_QUIT:
                    // This just queues the question. The pick ends as cancelled, and the question
                    // comes once the command that asked for the pick has finished.
                    AskToQuit();
                    done = true;
                    break;
                case SDL_WINDOWEVENT:
                    if (event.window.event == SDL_WINDOWEVENT_CLOSE) AskToQuit(), done = true;
                    break;
                case SDL_MOUSEMOTION:
                    // The pointer is followed during the pick, so the status bar goes on showing
                    // the point under it.
                    if (event.motion.windowID == SDL_GetWindowID(window_))
                        PointerTo(event.motion.x, event.motion.y);
                    break;
                // The release picks, not the press, so it is used up here and does not reach the
                // main loop afterwards.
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
        // Leaves the processor some time between frames, as nothing else in this loop waits.
        SDL_Delay(10);
    }
    picking_ = false;
    dialogs_->HideAll(false);
    status_ = before;
    return picked;
}

// An index into the open documents, or nothing when there are none. An index past the end means
// the last one: with two documents, 5 gives 1.
std::optional<size_t> Viewer::CurrentDocument() const {
    const size_t count = host_->State().modelTree.Documents().size();
    if (count == 0) return std::nullopt;
    return current_ < count ? current_ : count - 1;
}

// Runs the queued commands, with the window painted and no ImGui frame open. The list is swapped
// out first, so a command may queue others; they run on the next pass. A `HostError` is shown to
// the user and the next command still runs.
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
        // Done after each command, also after one that failed, so that windows of dialogs that
        // have ended do not stay on the screen.
        driver_->CloseEndedWindows();
        // Forced, so the next command and the next frame work with the labels as this command left
        // them.
        RefreshCensus(true);
        // The driver's request is passed on once. Without the flag the question would come back
        // after every command, even when the user has cancelled it.
        if (driver_->QuitRequested() && !driverQuit_) {
            driverQuit_ = true;
            AskToQuit();
        }
    }
}

// Runs the dialog for a new label and stores the result only when it is accepted. The dialog asks
// for positions through `proc`, which calls back into `PickPixel`.
void Viewer::AddFixedLabel() {
    const auto document = CurrentDocument();
    if (!document) return Notice("没有打开文档");
    FixedLabelEditing editing = FixedLabelEditing::ForNewLabel(*host_, *document, "");
    ViewerLabelProc proc(host_->State(), [this] { return PickPixel(); });
    if (!editing.RunDialog(proc)) return Notice("已取消");
    // The list may be empty, so its first entry is not taken unchecked for the notice.
    const std::vector<StoredLabel> stored = editing.Commit();
    NoticeStored("已添加 " + (stored.empty() ? std::string() : stored.front().node), NodeNames(stored));
}

// Sorts the selected names by kind: those found as fixed labels go into one dialog, the rest are
// taken as signboards and edited after it. Cancelling the first dialog does not stop the second,
// and the notice counts what was stored from both.
void Viewer::EditSelected() {
    const auto document = CurrentDocument();
    if (!document || selected_.empty()) return Notice("请先在列表或视图中选择标注");
    // This reference is used for the sorting alone, before either editor changes the document.
    const Document& doc = host_->State().modelTree.Documents()[*document].document;
    std::vector<std::string> fixed, signboards;
    for (const std::string& name : selected_) {
        // New for every name, since the search starts from an empty path and `found` decides the
        // kind of this name alone.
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

// A label stored with a limited display distance may not be visible from where the camera is,
// which would look as if nothing had been stored. The census is taken anew to include it, and each
// hidden one is named with its distance in whole metres.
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

// Opens the library's manager window. Signboards the user places from it are taken by `drawing`
// and committed from the paint callback while the window is open. Without an open document an
// empty index is passed on.
void Viewer::ManageSignboards() {
    SignboardDrawing drawing(*host_, CurrentDocument());
    ViewerLabelProc proc(host_->State(), [this] { return PickPixel(); });
    // The callback refers to `drawing`, so it must outlive the call of `ManagePicLabel` below.
    proc.DrawSignboardsWith([&drawing](const PicLabel& placed) { return drawing.Take(placed); });
    std::vector<std::string> drawn;
    {
        // What is drawn joins the document while the window stays open, so that it shows at once.
        struct Drawing {
            Viewer& viewer;
            Drawing(Viewer& v, SignboardDrawing& d, std::vector<std::string>& nodes) : viewer(v) {
                viewer.drawing_ = &d, viewer.drawnNodes_ = &nodes;
            }
            // Clears the pointers also when an exception leaves the scope; a later paint would
            // otherwise use locals that are gone.
            ~Drawing() { viewer.drawing_ = nullptr, viewer.drawnNodes_ = nullptr; }
        } during(*this, drawing, drawn);
        MainWindowOwner owner(*host_);
        CString unused;
        proc.ManagePicLabel(owner.get(), nullptr, unused);
        // Takes what was placed after the last paint. It has to come while `drawing_` is still
        // set.
        CommitDrawnSignboards();
    }
    NoticeStored("标识牌库已关闭，放置了 " + std::to_string(drawn.size()) + " 个标识牌", drawn);
}

// Called before each frame painted while a dialog waits, and does nothing unless the library's
// manager is open. The names go to the list that `ManageSignboards` reports at the end.
void Viewer::CommitDrawnSignboards() {
    if (!drawing_) return;
    for (const std::string& name : NodeNames(drawing_->Commit())) drawnNodes_->push_back(name);
}

// Works in two steps: the library's dialog gives a record, then `DrawPicLabel` places it with a
// pick in the view. The dialog and its owner are gone before the picking starts.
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
    // Empty when nothing was placed, for example after a cancelled pick.
    const auto drawn = drawing.Commit();
    if (drawn.empty()) return Notice("没有放置标识牌");
    NoticeStored("已放置 " + drawn.front().node, NodeNames(drawn));
}

// Asks for a file and opens it. Leaving the dialog changes nothing and gives no notice.
void Viewer::Open() {
    CFileDialog dialog(true, u"json", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                       u"文档 (*.kxdoc.json)|*.kxdoc.json|所有文件 (*.*)|*.*||");
    dialog.m_ofn.lpstrTitle = u"打开文档";
    if (dialog.DoModal() != IDOK) return;
    OpenFile(ToNativePath(dialog.GetPathName().View()));
}

// Loads a file while a progress bar is shown, and makes it the current document. When it cannot be
// read, the open documents and the current one stay as they are.
void Viewer::OpenFile(const std::string& file) {
    const std::string name = fs::path(file).filename().string();
    // A document open already is brought to the front, not loaded a second time: its unsaved
    // edits stay.
    const auto& documents = host_->State().modelTree.Documents();
    for (size_t i = 0; i < documents.size(); ++i) {
        std::error_code error;
        // Compares the files themselves, so another spelling of the path or a link is recognised.
        // With the error code a missing file does not throw but counts as different.
        if (!fs::equivalent(documents[i].source, file, error)) continue;
        current_ = i;
        return Notice(name + " 已经打开，已切换到它");
    }
    std::optional<Document> document;
    progress_->Begin("正在打开 " + name);
    try {
        document = LoadDocument(file, [this](uint64_t done, uint64_t total) {
            progress_->Progressed("正在读取文档", done, total);
        });
    } catch (const HostError& error) {
        // The bar is taken down before the message box, which waits for the user.
        progress_->End();
        Notice("无法打开 " + name);
        MessageBox(nullptr, CString::FromUtf8(DocumentErrorText(file, error.what())).GetString(),
                   u"无法打开文档", MB_OK | MB_ICONWARNING);
        return;
    }
    OpenWithProgress(std::move(*document), file, true);
    // The host puts a newly opened document at the end, so its index is the last one.
    current_ = host_->State().modelTree.Documents().size() - 1;
    RestoreCamera(file);
    AddRecentDocument(remembered_.recent, file);
    SaveRemembered();
    Notice("已打开 " + file);
}

void Viewer::OpenWithProgress(Document document, const std::string& file, bool begun) {
    if (!begun) progress_->Begin("正在打开 " + fs::path(file).filename().string());
    // The number of text renders expected for these labels in the current mode gives the bar its
    // full length, so it is counted before the document is moved away.
    WithLabelProgress(*progress_, host_->State(), TextRendersOfLabels(document.nodes, threeD_),
                      [&] { host_->OpenDocument(std::move(document), file); });
    progress_->End();
    // A close asked for during the opening is kept by the bar and acted on here, when the document
    // is complete.
    if (progress_->CloseAsked()) AskToQuit();
}

// Only chooses the file. The import starts when the user asks for it in the import window.
void Viewer::BrowseGisData() {
    CFileDialog dialog(
        true, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
        u"GIS 数据 (*.geojson;*.json;*.gpkg;*.shp;*.csv;*.kml)|*.geojson;*.json;*.gpkg;*.shp;*.csv;*.kml|"
        u"所有文件 (*.*)|*.*||");
    dialog.m_ofn.lpstrTitle = u"导入 GIS 数据";
    if (dialog.DoModal() != IDOK) return;
    importWindow_.ChooseData(ToNativePath(dialog.GetPathName().View()));
}

// Merges the data into a new version of the document, writes that to disk, and only then puts it
// in the place of the open one and has the plug-in rebuild its labels. A failure while reading or
// writing leaves the open document as it was.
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
        while (SDL_PollEvent(&event)) {
            IgnoreDrop(event);
            if (event.type == SDL_QUIT ||
                (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE))
                AskToQuit();
        }
        PaintFrame();
    };
    importWindow_.Started();
    // Painted at once, so that the window shows the started import before the first report of
    // progress arrives.
    PaintFrame();
    const OpenDocument& open = host_->State().modelTree.Documents()[*document];
    const std::string name = fs::path(options.data).filename().string();
    GisImportOutcome outcome;
    try {
        // Qualified, because inside the class the plain name means the member function.
        outcome = ::korax::host::viewer::ImportGisData(open.document, options);
        ::korax::host::SaveDocument(outcome.document, open.source);
    } catch (const HostError& error) {
        importWindow_.Failed(error.what());
        return Notice("导入失败: " + std::string(error.what()));
    }
    // Counted before the document is moved out of `outcome`. Its counts and skips are not moved
    // and can be used at the end.
    const size_t textRenders = TextRendersOfLabels(outcome.document.nodes, threeD_);
    progress_->Begin("正在导入 " + name);
    WithLabelProgress(*progress_, host_->State(), textRenders, [&] {
        host_->State().modelTree.ReplaceDocument(*document, std::move(outcome.document));
        AnnounceDocumentChange(*host_);
    });
    progress_->End();
    host_->State().commands.MarkSaved(*document);  // the import wrote it
    if (progress_->CloseAsked()) AskToQuit();
    const std::string result = "已导入 " + name + ": 新增 " + std::to_string(outcome.counts.imported) +
                               "，更新 " + std::to_string(outcome.counts.updated) + "，跳过 " +
                               std::to_string(outcome.counts.skipped) + "，已保存";
    importWindow_.Finished(result, outcome.skips);
    Notice(result);
}

void Viewer::Save() {
    const auto document = CurrentDocument();
    if (!document) return Notice("没有打开文档");
    SaveDocument(*document);
}

// A failed write throws, so `MarkSaved` is not reached and the document goes on counting as
// edited.
void Viewer::SaveDocument(size_t document) {
    const OpenDocument& open = host_->State().modelTree.Documents()[document];
    ::korax::host::SaveDocument(open.document, open.source);
    host_->State().commands.MarkSaved(document);
    Notice("已保存 " + open.source);
}

// Steps back or forward once. The text of the notice comes from the step itself, also when there
// is nothing to undo or redo.
void Viewer::Undo(bool redo) {
    SyncEnvironment();
    Notice(redo ? RedoNextStep(*host_) : UndoLastStep(*host_));
}

// Deletes the selected labels from the current document. The selection is emptied afterwards,
// because its names no longer stand for labels.
void Viewer::DeleteSelected() {
    const auto document = CurrentDocument();
    if (!document || selected_.empty()) return Notice("请先在列表或视图中选择标注");
    SyncEnvironment();
    const size_t removed = DeleteLabels(*host_, *document, selected_);
    selected_.clear();
    Notice("已删除 " + std::to_string(removed) + " 个标注");
}

// Keeps copies of the nodes, not their names, so they can still be pasted after the originals are
// changed or deleted, and into another document.
void Viewer::CopySelected() {
    const auto document = CurrentDocument();
    if (!document || selected_.empty()) return Notice("请先在列表或视图中选择标注");
    copied_ = CopyLabels(host_->State().modelTree.Documents()[*document].document, selected_);
    Notice("已复制 " + std::to_string(copied_.size()) + " 个标注");
}

// Pastes the copied labels into the current document; `at` is empty when the pointer is outside
// the view or over no scene.
void Viewer::Paste() {
    const auto document = CurrentDocument();
    if (!document || copied_.empty()) return Notice(document ? "没有复制的标注" : "没有打开文档");
    SyncEnvironment();
    // Onto the scene under the pointer when it is over the view, else where the copies were.
    const auto at = InView(pointer_.x, pointer_.y)
                        ? ScenePointAt(host_->State(), ToView(pointer_.x, pointer_.y))
                        : std::nullopt;
    const std::vector<std::string> pasted = PasteLabels(*host_, *document, copied_, at);
    // The new labels become the selection, so that they can be dragged, edited or deleted right
    // away.
    selected_ = std::set<std::string>(pasted.begin(), pasted.end());
    NoticeStored("已粘贴 " + std::to_string(pasted.size()) + " 个标注", pasted);
}

// Runs after a drag has ended, with the view pixel of the release. When no scene lies under it the
// labels stay. `MoveLabels` gets the whole selection along with the label that was held.
void Viewer::DropLabel(const std::string& label, POINT pixel) {
    const auto document = CurrentDocument();
    if (!document) return;
    SyncEnvironment();
    const auto point = ScenePointAt(host_->State(), pixel);
    if (!point) return Notice("那里没有场景，标注没有移动");
    if (!MoveLabels(*host_, *document, selected_, label, *point)) return Notice("没有移动 " + label);
    char text[96];
    std::snprintf(text, sizeof text, " 到 %.2f, %.2f, %.2f", point->x, point->y, point->z);
    NoticeStored("已移动 " + label + text, {label});
}

void Viewer::ShowTitle() {
    // The document's name, marked while it has edits that are not saved.
    std::string title = "korax-host";
    if (const auto document = CurrentDocument()) {
        const std::string name =
            fs::path(host_->State().modelTree.Documents()[*document].source).filename().string();
        title = (host_->State().commands.HasUnsavedEdits(*document) ? "*" : "") + name + " - korax-host";
    }
    // Called on every pass, so the window system is bothered only when the text has changed.
    if (title == title_) return;
    title_ = title;
    SDL_SetWindowTitle(window_, title.c_str());
}

// Writes the document to a file the user chooses and ties it to that file from then on. Later
// saves go there.
void Viewer::SaveAs() {
    const auto document = CurrentDocument();
    if (!document) return Notice("没有打开文档");
    const std::string source = host_->State().modelTree.Documents()[*document].source;
    const CString name = CString::FromUtf8(fs::path(source).filename().string());
    // A name typed without an extension gets the documents' own; the dialog starts in the
    // document's folder.
    CFileDialog dialog(false, u"kxdoc.json", name.GetString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       u"文档 (*.kxdoc.json)|*.kxdoc.json|所有文件 (*.*)|*.*||");
    dialog.m_ofn.lpstrTitle = u"另存为";
    const CString folder = FromNativePath(fs::absolute(source).parent_path().string());
    // The dialog gets a bare pointer, so `folder` and `name` must live until `DoModal` has
    // returned.
    dialog.m_ofn.lpstrInitialDir = folder.GetString();
    if (dialog.DoModal() != IDOK) return Notice("已取消");
    const std::string file = ToNativePath(dialog.GetPathName().View());
    ::korax::host::SaveDocument(host_->State().modelTree.Documents()[*document].document, file);
    // The edits are in the new file; the old one stays as it was last saved.
    host_->State().modelTree.SetSource(*document, file);
    // Reached when the write succeeded. After a failed one the document keeps its old file and its
    // edits still count as unsaved.
    host_->State().commands.MarkSaved(*document);
    AddRecentDocument(remembered_.recent, file);
    SaveRemembered();
    Notice("已另存为 " + file);
}

// Sends the tool's message to the plug-in, which does the measuring. `tool_` is the viewer's own
// note of it: while it is set, clicks in the view do not select labels.
void Viewer::Tool(MeasureTool tool) {
    const MeasureToolInfo* info = InfoOf(tool);
    if (!info) return ToolsOff(code::MeasureToolsOff);
    SyncEnvironment();
    host_->Deliver(info->message);
    tool_ = tool;
    Notice(std::string("测量") + info->name + ": 在视图中单击");
}

// Serves both messages that end a tool, the one that turns measuring off and the one that shows
// the results. Either way clicks select labels again.
void Viewer::ToolsOff(uint32_t message) {
    SyncEnvironment();
    host_->Deliver(message);
    tool_ = MeasureTool::None;
    Notice(message == code::MeasureToolsOff ? "测量已关闭" : "显示测量结果");
}

bool Viewer::HasUnsavedEdits(size_t document) const {
    return host_->State().commands.HasUnsavedEdits(document);
}

// Goes through the documents in order. No passes on to the next one and Cancel stops at once,
// while documents already saved stay saved.
bool Viewer::MayCloseDocuments() {
    for (size_t i = 0; i < host_->State().modelTree.Documents().size(); ++i) {
        if (!HasUnsavedEdits(i)) continue;
        const std::string name = fs::path(host_->State().modelTree.Documents()[i].source).filename().string();
        const int answer =
            MessageBox(nullptr, CString::FromUtf8(name + " 有未保存的改动。\n关闭前保存吗？").GetString(),
                       u"保存改动", MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL) {
            Notice("已取消关闭");
            return false;
        }
        if (answer == IDYES) SaveDocument(i);  // a failed save throws: the window stays
    }
    return true;
}

// May be called from an event, a pick or a progress bar, so it just queues the question. Further
// requests are dropped while one is waiting.
void Viewer::AskToQuit() {
    if (quitAsked_ || quit_) return;
    quitAsked_ = true;
    Later([this] {
        // Cleared before asking: when the user cancels, or a save throws, the next close can ask
        // again.
        quitAsked_ = false;
        if (MayCloseDocuments()) quit_ = true;
    });
}

// A document with no remembered camera leaves the view where it is.
void Viewer::RestoreCamera(const std::string& file) {
    const auto camera = remembered_.cameras.find(DocumentKey(file));
    if (camera != remembered_.cameras.end()) MoveCamera(camera->second);
}

// The viewer has a single camera, so all open documents are remembered with the view as it was at
// the end.
void Viewer::RememberOnExit() {
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &width, &height);
    remembered_.window = WindowPlace{x, y, width, height};
    remembered_.panelWidth = panelWidth_;
    for (const OpenDocument& open : host_->State().modelTree.Documents())
        remembered_.cameras[DocumentKey(open.source)] = host_->State().camera;
    SaveRemembered();
}

void Viewer::SaveRemembered() {
    // What another viewer remembered meanwhile is kept: its cameras and its recent documents.
    RememberedState merged = LoadRememberedState(rememberedFile_);
    for (const auto& [document, camera] : remembered_.cameras) merged.cameras[document] = camera;
    if (remembered_.window) merged.window = remembered_.window;
    if (remembered_.panelWidth) merged.panelWidth = remembered_.panelWidth;
    // Goes through the list backwards, so that its first entry is the last one added.
    for (auto file = remembered_.recent.rbegin(); file != remembered_.recent.rend(); ++file)
        AddRecentDocument(merged.recent, *file);
    remembered_.recent = merged.recent;
    // Without a file name there is nowhere to write. A failed write is told on stderr and not
    // thrown, since the viewer can work without it.
    if (!rememberedFile_.empty() && !SaveRememberedState(merged, rememberedFile_))
        std::cerr << "korax-host view: cannot write " << rememberedFile_.string() << std::endl;
}

// A scene without bounds leaves the camera alone. The labels' anchors are passed along with the
// box, so the fit takes them into account as well as the geometry.
void Viewer::FitView() {
    const HostState& state = host_->State();
    if (const auto box = SceneBounds(state))
        MoveCamera(FitShowingLabels(state.camera, *box, LabelAnchors(state), viewWidth_, viewHeight_));
}

// Sets the mode instead of flipping it, so both menu items and the tool bar's switch can use it.
// Choosing the mode that is on already writes it again.
void Viewer::SetMode(bool threeD) {
    SyncEnvironment();
    threeD_ = threeD;
    host_->SetOption("Options", "ShowOtherLabelMode", threeD ? "1" : "0", {code::DisplayModeChanged});
    Notice(threeD ? "三维标注" : "屏幕标注");
}

// Reads the settings again before flipping, because the plug-in may have changed them. `value`
// refers to one of the members just read: after the mini-map's own button hid it, `mapShown_`
// turns false here and then true, so one click shows the map.
void Viewer::Toggle(const char16_t* key, bool& value, std::vector<uint32_t> messages) {
    SyncEnvironment();
    ReadOverlayOptions();
    value = !value;
    host_->SetOption("Options", Utf16ToUtf8(key), value ? "1" : "0", messages);
}

// Sends the text to the plug-in as a command. A negative answer is shown in the notice as not
// carried out.
void Viewer::Switch(const std::string& command) {
    SyncEnvironment();
    CString payload = CString::FromUtf8(command);
    const MessageAnswer answer = host_->Deliver(code::SwitchCommand, &payload);
    Notice(command + (answer.Answer() ? "" : " (未执行)"));
}

// Writes the host's state together with the two position texts of the status bar. Does nothing
// unless a file was asked for.
void Viewer::DumpOnExit() {
    if (options_.dumpOnExit.empty()) return;
    nlohmann::ordered_json json = DumpHostState(*host_);
    json["statusBar"] = {{"ground", groundText_}, {"crs", crsText_}};
    std::ofstream out(options_.dumpOnExit, std::ios::binary | std::ios::trunc);
    out << PrettyJson(json) << "\n";
    // Tested once, after writing: a stream that could not be opened fails here too.
    if (!out) throw HostError("cannot write the dump to '" + options_.dumpOnExit + "'");
}

// The event loop. A pass waits, handles all waiting events, lets the host idle, moves a flight on,
// paints if a frame is due, and then runs the queued commands. It returns 0; errors outside the
// commands leave as exceptions.
int Viewer::Run() {
    // The plug-in's dialogs and message boxes go through this driver for as long as the loop runs.
    ui::ScopedUiDriver installed(*driver_);
    SDL_StartTextInput();
    bool first = true;
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::duration time) { return std::chrono::duration<double, std::milli>(time).count(); };
    while (!quit_) {
        SDL_Event event;
        // Sleeps until an event comes or the time given by `demand_` is over, so an idle viewer
        // does not keep painting.
        const bool woken = SDL_WaitEventTimeout(&event, int(demand_.WaitMs(SDL_GetTicks())));
        // A command's dialogs and the wait are not part of the frame: its messages, host work and drawing
        // are.
        const auto start = Clock::now();
        // This count and the camera are noted before the events, to see below what the pass has
        // changed.
        const uint64_t calls = host_->Journal().CallCount();
        const ViewCamera camera = host_->State().camera;
        bool clickOrKey = false;
        if (woken) {
            // Takes all waiting events in one pass, so a burst of pointer motion costs one frame
            // and not one for each event.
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
        // After the idle call and before the census, so that the census and the frame both see the
        // camera of this step.
        Fly();
        const auto idled = Clock::now();
        RefreshCensus(false);
        ShowTitle();
        const uint32_t now = SDL_GetTicks();
        // Compared with the camera at the start of the pass, so it notices a drag, a flight and a
        // change made by the plug-in alike.
        const bool moved = !(camera == host_->State().camera);
        if (woken) demand_.Input(now, clickOrKey);
        if (moved || host_->Journal().CallCount() != calls) demand_.Changed(now, moved);
        if (demand_.Due(now)) {
            const auto painting = Clock::now();
            fastFrame_ = demand_.Fast(now);
            PaintFrame();
            demand_.Drawn(fastFrame_);
            // Events and idling are added up as one part, syncing and the census with the title as
            // another, and painting is the third. With 2 ms of events, 1 of syncing, 3 of idling,
            // 1 of census and 8 of painting, the parts are 5, 2 and 8.
            frames_.Add(FrameSplit{double(now - ticksAtStart_), ms(handled - start) + ms(idled - synced),
                                   ms(synced - handled) + ms(painting - idled), ms(Clock::now() - painting),
                                   renderer_->DrawCalls(), fastFrame_ ? 1 : kSamples});
        }
        // Told once, after the first pass. The chrome above the view is added, so the position is
        // that of the view and not of the window.
        if (first) {
            int x = 0, y = 0;
            SDL_GetWindowPosition(window_, &x, &y);
            std::cout << "korax-host view: the view is " << viewWidth_ << "x" << viewHeight_ << " at " << x
                      << "," << y + ViewTop() << " on the screen" << std::endl;
            first = false;
        }
        const uint64_t before = host_->Journal().CallCount();
        // Noted beforehand, because `RunPending` empties the list.
        const bool commands = !pending_.empty();
        RunPending();
        // `RunPending` does this after a command; here it is also done on passes that had none.
        driver_->CloseEndedWindows();
        // A command can change the chrome without any host call, so having run one is enough to
        // ask for a frame.
        if (commands || host_->Journal().CallCount() != before) demand_.Changed(SDL_GetTicks(), false);
    }
    // Comes first, while the window still exists and before the dump, which throws when its file
    // cannot be written.
    RememberOnExit();
    DumpOnExit();
    if (!options_.frameReport.empty()) frames_.Write(options_.frameReport);
    return 0;
}

}  // namespace

// Writes each help table as a heading and a Markdown table, with a blank line between them. It
// uses the command rows alone, so no window or display is needed.
std::string KeysAndMenusMarkdown() {
    std::string text;
    for (const HelpTable& table : HelpTables()) {
        if (!text.empty()) text += "\n";
        text += "### " + table.title + "\n\n| " + table.firstColumn + " | " + table.secondColumn +
                " |\n|---|---|\n";
        for (const auto& [first, second] : table.rows) text += "| " + first + " | " + second + " |\n";
    }
    return text;
}

// The viewer is a local, so its destructor unloads the plug-in and closes the window also when
// `Run` throws.
int RunViewer(ViewerOptions options) {
    Viewer viewer(std::move(options));
    return viewer.Run();
}

}  // namespace korax::host::viewer
