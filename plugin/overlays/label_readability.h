#pragma once
// Keeping labels readable after they are placed, in both display modes: decluttering (a label
// whose rectangle overlaps one of higher priority, or an overlay picture, fades out), the near
// distance (a label nearer than it is hidden) and the fading band before each label's maximum
// distance (its opacity falls to 0 across the band). Nothing here changes a label's record or
// where the Parts place it: it only sets how strongly each placed label is drawn.
//
// The passes that place labels (the screen refresh, the three-dimensional update) open a frame,
// note every label with where it landed and whether their own rules show it, and finish the frame;
// finishing decides and applies. Fades run on the platform's millisecond clock (the hover text's
// clock) over kLabelFadeMs, advanced by each frame and by AdvanceLabelFades on idle messages.
//
// How a label is drawn weaker: through the host's appearance service
// (sdk/label_appearance_service.h) when it offers one; without it a label whose opacity falls
// below one half is hidden the way its mode hides labels (screen mode: moved out of the view;
// 3D mode: its scene object hidden) and shown again when it rises above.
//
// What a caller may rely on: with DeclutterLabels "0", no near distance and no fading band, the
// screen frame costs one check per label and calls the host for nothing; the 3D frame collects
// nothing either and only measures the view once, for the hover rectangles of model_hover.h.

#include <cstdint>
#include <vector>

#include "platform/geometry.h"
#include "platform/guid.h"
#include "plugin/state/label_registry.h"

namespace KORAXAppLabel {

inline constexpr uint32_t kLabelFadeMs = 200;

enum class LabelFrameMode { Screen, Model };

// A placed label as its pass left it.
struct LabelOnScreen {
    GUID objectId{};
    LabelKind kind = LabelKind::FixedLabel;
    double depth = 0.0;
    AcGePoint3d anchor;  // screen point of the anchor, the rectangle's bottom centre (view fractions)
    double width = 0.0;  // view fractions
    double height = 0.0;
    uint32_t mode = 7;  // screen mode: the placement mode the picture was moved with
    bool limitDistance = false;
    double maxDistance = 0.0;
    bool shown = false;     // the pass's own rules show it
    size_t modelIndex = 0;  // 3D mode: index in the registry's label models
};

// Starts collecting for the pass of that mode. False (nothing collected) when the frame has
// nothing to do.
bool BeginLabelFrame(LabelFrameMode mode);
bool LabelFrameCollecting();
// The view's size in pixels as the open frame measured it (the view window, else the main
// window's client area).
void LabelFrameViewPixels(double& width, double& height);
void NoteLabelOnScreen(const LabelOnScreen& label);
// Decides and applies; closes the frame.
void FinishLabelFrame();

// One more step of the fades in progress, from the last frame (no projection). Cheap when none.
void AdvanceLabelFades();

// Screen mode: true when the signboard with that object id is drawn too faint to be seen
// (decluttered, or outside its distance window), so it is no hover target. Walks the last frame:
// it is asked only when the pointer has come to rest.
bool IsSignboardDrawnFaint(const GUID& objectId);

// 3D mode: the labels the last three-dimensional frame noted and, by the same index, whether each
// is drawn too faint to be a hover target; false when that frame collected nothing (no
// readability work), so that no label is drawn weaker.
bool LastModelFrame(const std::vector<LabelOnScreen>*& labels, const std::vector<uint8_t>*& hoverHidden);

// Forgets every label's fade state (the labels were rebuilt).
void ForgetLabelFades();

}  // namespace KORAXAppLabel
