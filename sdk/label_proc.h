#pragma once
// KORAXAppLabel::CLabelProc: the class the host links against. It has no data of its own; the
// host derives from it and overrides the two virtual operations (slot 0 SelectPosition, slot 1
// DrawPicLabel). There is deliberately no virtual destructor: the host's layout has none.
//
// The nested records are what the host stores in its documents as byte buffers.
//
// No exception leaves a member: one raised inside (memory running out, or the host's own
// SelectPosition or DrawPicLabel throwing) ends the call with the answer it gives when it cannot
// do its work (false; ManagePicLabel's is always true).

#include <cstdint>
#include <vector>

#include "platform/cstring.h"
#include "sdk/label_export.h"

class CDialog;
class CWnd;

namespace KORAXAppLabel {

// The version a fresh label record carries and writes first into its buffer.
inline constexpr int32_t kLabelRecordVersion = 20140905;

class KORAX_LABEL_API CLabelProc {
  public:
    // A line of text at a 3D point. Buffer: version, x, y, z, text, limitDistance,
    // maxDistance, heightPixels, factor (56 + 2n bytes for n code units of text).
    struct FixedLabel {
        double x = 0.0;
        double y = 0.0;
        double z = 0.0;
        CString text;                // a label with empty text is never shown
        bool limitDistance = true;   // shown only up to maxDistance
        double maxDistance = 300.0;  // metres
        bool positionFixed = false;  // the editing dialog offers no pick button; not stored
        int32_t heightPixels = 32;   // the scene makes the label heightPixels / 10 metres high
        double factor = 1.0;         // stored and restored, read by nothing here
        int32_t version = kLabelRecordVersion;

        // Replaces out with exactly the encoded bytes. False only when memory ran out, with out
        // left as it was.
        bool GetDataIntoBuffer(std::vector<unsigned char>& out) const;
        // False for an empty buffer (record untouched) or at the first field whose bytes are
        // missing: earlier fields are decoded, that one may be partly overwritten, later ones
        // keep their values. Bytes after the last field are ignored; the version is not checked.
        bool SetDataFromBuffer(const std::vector<unsigned char>& in);
    };

    // A signboard: a library picture at a 3D point. Buffer: version, name, hintText, picture,
    // height, width, x, y, z, limitDistance, maxDistance (74 + 2 x the code units of the three
    // texts). text0, itemId and lockRatio are not stored.
    struct PicLabel {
        CString text0;       // carried along with the record only
        int32_t itemId = 0;  // the library item the record was read from
        CString name = CString(u"标识牌");
        CString picture;  // relative to the library's picture folder when stored
        double x = 0.0;
        double y = 0.0;
        double z = 0.0;
        double height = 0.0;    // metres
        double width = 0.0;     // metres
        bool lockRatio = true;  // the configuration dialog keeps the picture's ratio
        bool limitDistance = true;
        double maxDistance = 300.0;
        CString hintText;  // hover text
        int32_t version = kLabelRecordVersion;

        // As FixedLabel's.
        bool GetDataIntoBuffer(std::vector<unsigned char>& out) const;
        bool SetDataFromBuffer(const std::vector<unsigned char>& in);
    };

    // Set up the virtual table only; copy assignment copies nothing.
    CLabelProc();
    CLabelProc(const CLabelProc& other);
    CLabelProc& operator=(const CLabelProc& other);

    // The plug-in's own version, 20140814 (not the records' version).
    static uint32_t GetVersion();
    // Pixels per metre of signboard sizes: 10.
    static int32_t GetMeterToPix();

    // Lets the user edit the FixedLabel that record points to, in the fixed label dialog with
    // parent as owner. True when the user confirmed with OK: the record then holds the edited
    // values. False when the user cancelled or record is null: the record is unchanged. The
    // third argument is not used.
    bool EditFixedLabel(CWnd* parent, void* record, CString& text);
    // The text that stands for a value differing between labels edited together: "*多种*".
    static CString GetMutiStrValue();
    // The value carried for it: 1e300.
    static double GetMutiDoubleValue();

    // Opens the signboard library's manager window with parent as owner, where the user adds,
    // draws, edits, deletes, exports and imports signboards. Always true, also when an error
    // stopped the window; the other two arguments are not used.
    bool ManagePicLabel(CWnd* parent, void* unused, CString& text);
    // Lets the user pick a signboard from the library; picLabel points to a PicLabel that is then
    // overwritten with the item (picture relative to the picture folder) and a fresh record's
    // position and version. False, with the record untouched, for a null argument or when nothing
    // was chosen. The string is not used.
    bool SelectPicLabel(CWnd* parent, void* picLabel, CString& text);
    // Edits the placed signboard picLabel points to in the configuration dialog (name hidden, the
    // picture only reselectable from the library). True when the user confirmed: the record then
    // holds the edited values, its position, itemId and version unchanged. False, with the record
    // untouched, for a null argument or on Cancel. The string is not used.
    bool EditPicLable(CWnd* parent, void* picLabel, CString& text);

    // The host's class picks a point for the given dialog. Ours does nothing: false, the three
    // values unchanged.
    virtual bool SelectPosition(CDialog* dialog, double& x, double& y, double& z);
    // The host's class draws a signboard into its drawing. Ours does nothing: false.
    virtual bool DrawPicLabel(CDialog* dialog, void* data);
};

}  // namespace KORAXAppLabel
