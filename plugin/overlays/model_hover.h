#pragma once
// The hover list in three-dimensional mode: every signboard model's projected rectangle, so that
// the hover text and the "signboard under the pointer" answer work as in screen mode, with the
// same timing rule. Nearest first.
//
// The three-dimensional update only notes where each label model landed (a ModelSpot by model
// id); the list is made from the last finished update when it is next read, so a frame that
// nobody hovers over costs no list work. Every reader of the hover list calls
// UpdateModelHoverList first; clearing or appending to the list drops a frame still waiting.

#include <cstdint>
#include <vector>

#include "plugin/overlays/label_readability.h"

namespace KORAXAppLabel {

class LabelRegistry;

// Where the last three-dimensional update found a label model.
struct ModelSpot {
    AcGePoint3d screen;  // the anchor's screen point
    double depth = 0.0;
    bool noted = false;  // the update reached the model (it read a camera for it)
    bool shown = false;  // LabelOnScreen::shown
};

// The sizes a frame measured its rectangles with (see ModelLabelOnScreen).
struct ModelFrameSizes {
    double viewWidth = 1.0;   // pixels
    double viewHeight = 1.0;  // pixels
    double clientHeight = 1.0;
};

// The spots of the update in progress, one per label model as the last update left them: the
// update writes every one it goes through. Kept until the next.
std::vector<ModelSpot>& BeginModelSpots(size_t models, const ModelFrameSizes& sizes);
// The update is done: the hover list is made from its spots when next read.
void FinishModelSpots(LabelRegistry& registry);

// Makes the hover list from the last finished update when one is waiting; nothing otherwise.
// The frame's noted signboards become the entries, with the readability verdicts of that frame
// when it had them (see LastModelFrame).
void UpdateModelHoverList(LabelRegistry& registry);

// Replaces the hover list with one entry per noted signboard (kind 1) of the frame: its
// rectangle, depth and anchor z, the hover text of its signboard model entry, and hidden when its
// pass did not show it or hidden[i] is set. Sorted by depth.
void RebuildModelHoverList(LabelRegistry& registry, const std::vector<LabelOnScreen>& frame,
                           const std::vector<uint8_t>& hidden);

}  // namespace KORAXAppLabel
