#pragma once
// The floors of the label benchmarks, compiled apart from the bench host (label_bench_host.h),
// the way the plug-in is: the plug-in reaches the host only through the SDK interfaces, so each of
// its host calls is an indirect call. In a file that also sees the bench host's classes the
// compiler guesses their overrides, calls or inlines them directly, and the floor then costs less
// than any pass could.

#include <cstddef>
#include <vector>

#include "plugin/scene/label_text_style.h"
#include "sdk/entry.h"
#include "sdk/scene_records.h"
#include "sdk/screen_records.h"

namespace korax::bench {

// The refresh pass's floor: for each placed label the offset, the projection and the move.
void RefreshFloor(const HostInterfaceTable& host);

// The three-dimensional update's floor: for each label model the camera, the anchor's projection,
// the distance rule's calls, the billboard matrix, the two edge projections and the transform.
void LabelUpdateFloor(const HostInterfaceTable& host);

// What the reload must hand the host, label by label, with the records those calls take, for the
// document the registry holds now. A signboard's picture record is made once per picture: the
// host copies what it keeps, so one record serves every signboard of that picture.
class ReloadFloor {
  public:
    ReloadFloor(const HostInterfaceTable& host, const std::vector<CString>& pictureNames);
    void Screen() const;
    void ThreeDimensional() const;

  private:
    void Layers() const;
    AcGePoint3d Project(const AcGePoint3d& point) const;
    void AddModel(const GUID& textureId, double width, double height) const;

    HostInterfaceTable host_;
    mutable std::vector<PictureItem> items_;      // by picture
    mutable std::vector<SceneTexture> textures_;  // by picture
    size_t fixed_ = 0;
    size_t signboards_ = 0;
    KORAXAppLabel::LabelTextStyle style_;
};

}  // namespace korax::bench
