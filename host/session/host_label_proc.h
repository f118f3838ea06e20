#pragma once
// The host's own CLabelProc, as the host application derives it: the plug-in's editing dialogs
// call back into it to let the user pick a point in the view.
//
// SelectPosition picks the point of the host's scene under a pixel of the 3D view (the pixel
// set with AimAt, else the pointer): the nearest hit of that pixel's line of sight with the
// ground, the buildings and the scene's models (PickSceneAndObjects, scene_pick.h), in document
// coordinates. It answers false, leaving
// the point as it was, when the line of sight meets nothing or
// the pixel lies outside the view. Every pick is recorded.
//
// DrawPicLabel, the signboard manager's draw command, picks a point the same way and hands the
// signboard record placed there (its x, y, z the picked point) to the placer set with
// DrawSignboardsWith, whose answer it returns. Without a placer, for a null record or when the
// pick finds nothing, it draws nothing and answers false.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/services/host_state.h"
#include "sdk/label_proc.h"

namespace korax::host {

struct PickRecord {
    POINT pixel{0, 0};
    std::optional<AcGePoint3d> point;  // none: nothing under the pixel
    std::string building;              // the building picked; empty for the ground
};

class HostLabelProc : public KORAXAppLabel::CLabelProc {
  public:
    explicit HostLabelProc(const HostState& state) : state_(state) {}

    // The view pixel the next picks aim at (client coordinates); none: the pointer's position.
    void AimAt(std::optional<POINT> pixel) { aim_ = pixel; }
    const std::vector<PickRecord>& Picks() const { return picks_; }

    // Stores a signboard placed at its picked point; true when it was drawn.
    using SignboardPlacer = std::function<bool(const PicLabel& placed)>;
    void DrawSignboardsWith(SignboardPlacer placer) { placer_ = std::move(placer); }

    bool SelectPosition(CDialog* dialog, double& x, double& y, double& z) override;
    bool DrawPicLabel(CDialog* window, void* picLabel) override;

  private:
    const HostState& state_;
    std::optional<POINT> aim_;
    std::vector<PickRecord> picks_;
    SignboardPlacer placer_;
};

}  // namespace korax::host
