#include "plugin/overlays/label_readability.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/environment.h"
#include "plugin/base/plugin_context.h"
#include "plugin/overlays/declutter_grid.h"
#include "plugin/overlays/model_hover.h"
#include "plugin/overlays/north_arrow.h"
#include "plugin/overlays/optional_services.h"
#include "plugin/overlays/viewport_map.h"
#include "plugin/overlays/viewport_map_geometry.h"
#include "plugin/settings/cached_settings.h"
#include "plugin/state/host_metrics.h"
#include "plugin/state/host_table.h"
#include "plugin/state/label_registry.h"
#include "plugin/state/singletons.h"
#include "sdk/label_rules.h"
#include "sdk/screen_records.h"

namespace KORAXAppLabel {

namespace {

// Opacities closer than this are the same to a host drawing 8-bit alpha.
constexpr double kOpacityStep = 0.5 / 255.0;
// Fades do not jump when the clock stood still for long (a paused session): at most one fade.
constexpr uint32_t kLongestStepMs = kLabelFadeMs;
constexpr double kOutsideView = LabelRules::kOutOfView;

// What the readability pass keeps of a label between frames. Matched by position in the pass
// and checked by object id, so a reload (new ids) starts afresh.
struct LabelFade {
    GUID objectId{};
    bool known = false;      // seen by an earlier frame
    double declutter = 1.0;  // animated towards its target
    double target = 1.0;
    double applied = 1.0;  // what the host was last told (a new object starts at 1)
    bool wasShown = true;  // kept its place in the last declutter run
    bool fallbackHidden = false;
};

struct ModeFrames {
    std::vector<LabelOnScreen> labels;
    std::vector<LabelFade> fades;
    std::vector<uint8_t> hoverHidden;
    uint32_t lastTick = 0;
    bool ticked = false;
    // Some label is drawn weaker or hidden: when the settings are switched off, the next frame
    // shows it fully again.
    bool weakened = false;
    // The last frame of this mode collected its labels (labels and hoverHidden are its own).
    bool collected = false;
};

struct ReadabilityState {
    ModeFrames screen;
    ModeFrames model;
    bool collecting = false;
    LabelFrameMode mode = LabelFrameMode::Screen;
    bool fading = false;
    LabelFrameMode fadingMode = LabelFrameMode::Screen;
    ReadabilitySettings settings;
    double viewWidth = 1.0;
    double viewHeight = 1.0;
    // Reused between frames.
    std::vector<DeclutterCandidate> candidates;
    std::vector<size_t> candidateLabel;
    std::vector<uint8_t> keep;
    std::vector<ScreenRect> taken;
    DeclutterGrid grid;
};

ReadabilityState& State() {
    return CurrentPluginContext().Get<ReadabilityState>();
}

ModeFrames& Frames(ReadabilityState& state, LabelFrameMode mode) {
    return mode == LabelFrameMode::Screen ? state.screen : state.model;
}

bool HasWork(const ReadabilitySettings& settings) {
    return settings.declutter || settings.nearDistance > 0.0 || settings.fadeDistance > 0.0;
}

void ViewPixels(const HostInterfaceTable& host, double& width, double& height) {
    uint32_t w = 0;
    uint32_t h = 0;
    if (host.viewport && host.viewport->GetViewportSize(w, h) && w > 0 && h > 0) {
        width = w;
        height = h;
        return;
    }
    width = std::max(1, GetHostWindowMetrics().clientWidth);
    height = std::max(1, GetHostWindowMetrics().clientHeight);
}

ScreenRect PixelRect(const PictureItem& centred, double width, double height) {
    return {(centred.position.x - centred.width / 2.0) * width,
            (centred.position.y - centred.height / 2.0) * height,
            (centred.position.x + centred.width / 2.0) * width,
            (centred.position.y + centred.height / 2.0) * height};
}

// The overlay pictures on screen: the north arrow in the top-right corner, the mini-map in the
// bottom-left one.
void OverlaySpace(double width, double height, std::vector<ScreenRect>& taken) {
    taken.clear();
    const HostWindowMetrics& metrics = GetHostWindowMetrics();
    // A north arrow switched off has no object.
    if (!IsNullGuid(GetNorthArrowId()) && metrics.clientWidth > 0) {
        PictureItem arrow;
        PlaceNorthArrow(arrow, metrics.clientWidth, metrics.clientHeight);
        taken.push_back(PixelRect(arrow, width, height));
    }
    const ViewportMapState& map = GetViewportMapState();
    if (map.shown && !IsNullGuid(map.mapId) && map.viewWidth > 0 && map.viewHeight > 0) {
        PictureItem picture;
        PlaceMapPicture(picture, ReadViewportMapLimits(), map.viewWidth, map.viewHeight);
        taken.push_back(PixelRect(picture, width, height));
    }
}

ScreenRect LabelPixels(const LabelOnScreen& label, double width, double height) {
    return {(label.anchor.x - label.width / 2.0) * width, (label.anchor.y - label.height) * height,
            (label.anchor.x + label.width / 2.0) * width, label.anchor.y * height};
}

bool InView(const ScreenRect& rect, double width, double height) {
    return rect.maxX > 0.0 && rect.maxY > 0.0 && rect.minX < width && rect.minY < height;
}

double DistanceOpacity(const ReadabilitySettings& settings, const LabelOnScreen& label) {
    if (settings.nearDistance > 0.0 && label.depth < settings.nearDistance) return 0.0;
    if (settings.fadeDistance > 0.0 && label.limitDistance) {
        const double left = label.maxDistance - label.depth;
        if (left < settings.fadeDistance) return std::clamp(left / settings.fadeDistance, 0.0, 1.0);
    }
    return 1.0;
}

void Decide(ReadabilityState& state, ModeFrames& frames, double width, double height) {
    const size_t count = frames.labels.size();
    for (LabelFade& fade : frames.fades) fade.target = 1.0;
    if (!state.settings.declutter) return;
    state.candidates.clear();
    state.candidateLabel.clear();
    for (size_t i = 0; i < count; ++i) {
        const LabelOnScreen& label = frames.labels[i];
        LabelFade& fade = frames.fades[i];
        const ScreenRect rect = LabelPixels(label, width, height);
        if (!label.shown || DistanceOpacity(state.settings, label) <= 0.0 || !InView(rect, width, height)) {
            // Not on screen: it competes as a newcomer when it comes back.
            fade.target = 0.0;
            fade.wasShown = false;
            continue;
        }
        using Before = DeclutterCandidate::Before;
        const Before before = !fade.known ? Before::New : fade.wasShown ? Before::Shown : Before::Hidden;
        const int32_t kind = label.kind == LabelKind::Signboard ? 1 : 0;
        state.candidates.push_back({rect, kind, label.depth, before});
        state.candidateLabel.push_back(i);
    }
    OverlaySpace(width, height, state.taken);
    state.grid.Run(state.candidates, state.taken, width, height, state.keep);
    for (size_t c = 0; c < state.candidateLabel.size(); ++c) {
        LabelFade& fade = frames.fades[state.candidateLabel[c]];
        fade.wasShown = state.keep[c] != 0;
        fade.target = fade.wasShown ? 1.0 : 0.0;
    }
}

void HideOutOfView(const HostInterfaceTable& host, LabelFrameMode mode, const LabelOnScreen& label) {
    if (mode == LabelFrameMode::Screen) {
        if (!host.screenObjects) return;
        PictureItem item;
        item.position = AcGePoint3d(kOutsideView, kOutsideView, label.anchor.z);
        item.width = label.width;
        item.height = label.height;
        item.mode = label.mode;
        host.screenObjects->MovePicture(label.objectId, item);
    } else if (host.sceneObjects) {
        host.sceneObjects->SetObjectHidden(label.objectId, true);
    }
}

// Moves every fade one step towards its target and tells the host what changed. True while a
// fade is still under way.
bool Apply(ReadabilityState& state, LabelFrameMode mode, ModeFrames& frames) {
    const uint32_t now = GetTickCount();
    const uint32_t elapsed = frames.ticked ? std::min(now - frames.lastTick, kLongestStepMs) : kLongestStepMs;
    frames.lastTick = now;
    frames.ticked = true;
    const double step = static_cast<double>(elapsed) / kLabelFadeMs;
    const HostInterfaceTable host = GetHostInterfaceTable();
    ILabelAppearanceService* appearance = GetLabelAppearanceService();

    bool underWay = false;
    frames.hoverHidden.assign(frames.labels.size(), 0);
    for (size_t i = 0; i < frames.labels.size(); ++i) {
        const LabelOnScreen& label = frames.labels[i];
        LabelFade& fade = frames.fades[i];
        if (!fade.known) {
            fade.known = true;
            fade.declutter = fade.target;  // a label seen for the first time shows as decided
        } else if (fade.declutter < fade.target) {
            fade.declutter = std::min(fade.target, fade.declutter + step);
        } else if (fade.declutter > fade.target) {
            fade.declutter = std::max(fade.target, fade.declutter - step);
        }
        underWay = underWay || fade.declutter != fade.target;
        if (!label.shown) continue;  // its pass keeps it out of sight

        const double opacity = fade.declutter * DistanceOpacity(state.settings, label);
        frames.hoverHidden[i] = opacity < 0.5;
        if (appearance) {
            if (std::fabs(opacity - fade.applied) > kOpacityStep) {
                appearance->SetObjectOpacity(label.objectId, opacity);
                fade.applied = opacity;
            }
            if (fade.applied != 1.0) frames.weakened = true;
            continue;
        }
        const bool hide = opacity < 0.5;
        if (hide) frames.weakened = true;
        if (hide) {
            HideOutOfView(host, mode, label);
        } else if (fade.fallbackHidden && mode == LabelFrameMode::Model && host.sceneObjects) {
            host.sceneObjects->SetObjectHidden(label.objectId, false);
        }
        fade.fallbackHidden = hide;
    }
    return underWay;
}

// The settings were switched off: every label its pass shows is drawn fully again.
void Restore(LabelFrameMode mode, ModeFrames& frames) {
    const HostInterfaceTable host = GetHostInterfaceTable();
    ILabelAppearanceService* appearance = GetLabelAppearanceService();
    for (size_t i = 0; i < frames.labels.size(); ++i) {
        LabelFade& fade = frames.fades[i];
        if (appearance && fade.applied != 1.0) appearance->SetObjectOpacity(frames.labels[i].objectId, 1.0);
        if (fade.fallbackHidden && mode == LabelFrameMode::Model && host.sceneObjects &&
            frames.labels[i].shown)
            host.sceneObjects->SetObjectHidden(frames.labels[i].objectId, false);
        fade = LabelFade{frames.labels[i].objectId};
    }
}

void Run(ReadabilityState& state, LabelFrameMode mode, bool decide) {
    ModeFrames& frames = Frames(state, mode);
    const bool work = HasWork(state.settings);
    if (work) {
        if (decide) Decide(state, frames, state.viewWidth, state.viewHeight);
        state.fading = Apply(state, mode, frames);
        state.fadingMode = mode;
    } else {
        frames.hoverHidden.assign(frames.labels.size(), 0);
        state.fading = false;
        if (frames.weakened) Restore(mode, frames);
        frames.weakened = false;
    }
    // The hover verdicts changed: the 3D hover list is made again when it is next read.
    if (mode == LabelFrameMode::Model) FinishModelSpots(GetLabelRegistry());
}

}  // namespace

bool BeginLabelFrame(LabelFrameMode mode) {
    ReadabilityState& state = State();
    state.settings = ReadReadabilitySettings();
    state.collecting = HasWork(state.settings) || Frames(state, mode).weakened;
    state.mode = mode;
    Frames(state, mode).collected = state.collecting;
    if (state.collecting) Frames(state, mode).labels.clear();
    // The 3D update measures its hover rectangles in the view also when nothing is collected.
    if (state.collecting || mode == LabelFrameMode::Model)
        ViewPixels(GetHostInterfaceTable(), state.viewWidth, state.viewHeight);
    return state.collecting;
}

void LabelFrameViewPixels(double& width, double& height) {
    width = State().viewWidth;
    height = State().viewHeight;
}

bool LabelFrameCollecting() {
    return State().collecting;
}

void NoteLabelOnScreen(const LabelOnScreen& label) {
    ReadabilityState& state = State();
    if (state.collecting) Frames(state, state.mode).labels.push_back(label);
}

void FinishLabelFrame() {
    ReadabilityState& state = State();
    if (!state.collecting) return;
    state.collecting = false;
    ModeFrames& frames = Frames(state, state.mode);
    frames.fades.resize(frames.labels.size());
    for (size_t i = 0; i < frames.labels.size(); ++i) {
        LabelFade& fade = frames.fades[i];
        if (fade.objectId != frames.labels[i].objectId) fade = LabelFade{frames.labels[i].objectId};
    }
    Run(state, state.mode, true);
}

void AdvanceLabelFades() {
    ReadabilityState& state = State();
    if (!state.fading || state.collecting) return;
    state.settings = ReadReadabilitySettings();
    Run(state, state.fadingMode, false);
}

bool IsSignboardDrawnFaint(const GUID& objectId) {
    const ModeFrames& frames = State().screen;
    for (size_t i = 0; i < frames.labels.size() && i < frames.hoverHidden.size(); ++i) {
        if (frames.labels[i].objectId == objectId) return frames.hoverHidden[i] != 0;
    }
    return false;
}

bool LastModelFrame(const std::vector<LabelOnScreen>*& labels, const std::vector<uint8_t>*& hoverHidden) {
    const ModeFrames& frames = State().model;
    if (!frames.collected) return false;
    labels = &frames.labels;
    hoverHidden = &frames.hoverHidden;
    return true;
}

void ForgetLabelFades() {
    ReadabilityState& state = State();
    state.screen = ModeFrames{};
    state.model = ModeFrames{};
    state.fading = false;
}

}  // namespace KORAXAppLabel
