#pragma once
// Where each label the view shows is drawn, in view pixels, and which one a click meets: the
// rectangle of the picture (screen mode) or of the model standing in the scene (3D mode, the
// projected corners' bounds). What the person sees is what a click selects.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/render/screen_placement.h"
#include "host/reports/label_census.h"
#include "host/services/host_state.h"

namespace korax::host::viewer {

struct DrawnLabel {
    std::string node;  // the label node's name
    PixelRect rect;
    double order = 0.0;  // larger: drawn later, over the others
};

// The census's placed labels as the view draws them now; only those named in `only` when given.
// A label whose object is gone (the census is older than a rebuild) is left out.
std::vector<DrawnLabel> DrawnLabels(const HostState& state, const LabelCensus& census,
                                    const std::set<std::string>* only = nullptr);

// The topmost label whose rectangle holds the pixel (x, y); none when the click meets no label.
std::optional<std::string> LabelAt(const std::vector<DrawnLabel>& labels, double x, double y);

// True when one of the view's overlay pictures (the mini-map, the north arrow: a picture of any
// layer but the labels' own) is drawn at the pixel (x, y), over whatever label lies under it.
bool OverlayAt(const HostState& state, double x, double y);

}  // namespace korax::host::viewer
