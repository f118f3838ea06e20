#pragma once
// A signboard in the scene: its library picture shown either as a textured upright rectangle of
// the signboard's size in metres (three-dimensional mode) or as a view-anchored picture object
// with a hover rectangle (screen mode).
//
// What a caller may rely on:
// - Pictures are read from the library's picture folder (CDBResource::GetItemPictureFolderFullPath
//   + "\" + record.picture) once and kept in the registry's pictureCache under record.picture,
//   compared case-sensitively, until the cache is cleared.
// - A missing or unreadable picture makes the signboard invisible: false, nothing registered,
//   nothing cached, no message.
// - Everything made here is recorded in the label registry (GetLabelRegistry) and lives until the
//   next document reload clears it.

#include <cstddef>
#include <memory>
#include <unordered_map>

#include "platform/cstring.h"
#include "plugin/records/shared_picture.h"
#include "sdk/label_proc.h"
#include "sdk/scene_records.h"
#include "sdk/screen_records.h"

namespace KORAXAppLabel {

class LabelTemplateBodies;

// The host records of the pictures one run of signboards shows (one reload): for each picture a
// picture object and a texture that hold its pixels, made at its first signboard. The signboards
// of that picture hand the host the same record with only their own placement (or texture id)
// set, every other field as a fresh record has it, so the pixels are copied once per picture and
// not once per signboard. A picture is known by the shared picture the registry gives for its
// name, which the run holds: a picture cache cleared during the run gives new records.
// At most kMostBytes of pixels are held; the signboards of further pictures get a record of their
// own, as without a run. Belongs to one caller at a time: a run begun inside a host call (a
// reload inside a reload) has its own.
class SignboardPictureRecords {
  public:
    static constexpr size_t kMostBytes = size_t{64} << 20;

    // The picture object of picture, its pixels in place; null when it is not kept.
    PictureItem* Item(const SharedPicture& picture);
    // The texture of picture, its pixels in place; null when it is not kept.
    SceneTexture* Texture(const SharedPicture& picture);

  private:
    struct Records {
        SharedPicture picture;  // held, so that no other picture takes its address
        std::unique_ptr<PictureItem> item;
        std::unique_ptr<SceneTexture> texture;
    };
    // The record of picture kept in that member, made with its pixels when there is room.
    template <typename Record>
    Record* Kept(const SharedPicture& picture, std::unique_ptr<Record> Records::*kept);

    std::unordered_map<const RgbaImage*, Records> records_;
    size_t bytes_ = 0;
};

// The cached picture of record.picture, loading it on the first request; null when the file does
// not load. The pointer stays valid until the cache entry is removed.
const RgbaImage* GetSignboardPicture(const CLabelProc::PicLabel& record);
// The same picture as the registry shares it (LabelRegistry::GetSharedPicture), or null.
SharedPicture GetSharedSignboardPicture(const CLabelProc::PicLabel& record);

// Registers the signboard's LabelTextRecord (absolute corners) and creates a group. Unless
// registerOnly, also adds its texture, material and model node, appends a LabelModel (kind 1)
// and puts a SignboardModelEntry under the node's name.
// - False for an empty picture name, a missing p5, a picture that does not load, or a refused
//   texture, material or group (nothing registered then).
// - A refused model node gives false with the text record left registered.
// With pictures, the texture comes from there (see SignboardPictureRecords); with bodies, the
// entry's template body (see LabelTemplateBodies).
bool BuildSignboardModel(const CLabelProc::PicLabel& record, const CString& objectName, bool registerOnly,
                         SignboardPictureRecords* pictures = nullptr, LabelTemplateBodies* bodies = nullptr);

// Adds the screen-mode picture object at the projected point of the signboard, sized at 10 pixels
// per metre of the host main window's client size, and appends its HoverEntry and PlacedLabel
// (kind 1). The picture is moved to (-2, -2) when labelsHidden, behind the camera, or beyond the
// distance limit; the hover rectangle stays at the projected point until the next refresh pass.
// - False, with nothing registered, for an empty picture name, a missing p1 or p4, a picture that
//   does not load, a zero client size or a refused picture object.
// - A point the host cannot project (one in the plane through the eye) gives false, but the
//   picture is made and registered, out of the view at (-2, -2), with its hover entry hidden: the
//   next refresh pass places both where the view shows the signboard.
// With pictures, the picture object comes from there (see SignboardPictureRecords).
bool PlaceSignboard(const CLabelProc::PicLabel& record, const CString& objectName, bool labelsHidden,
                    SignboardPictureRecords* pictures = nullptr);

}  // namespace KORAXAppLabel
