#pragma once
// Every key the plug-in reads from its settings files, with its section and its default text.
// Defaults are text because every read passes its default as text and converts afterwards.

#include "sdk/label_rules.h"

namespace KORAXAppLabel {

struct SettingKey {
    const char16_t* section;
    const char16_t* key;
    const char16_t* defaultValue;
};

// The general settings file, shared with the host application, and the file of the hidden
// layer list. Both sit in the folder of the general resolver; on a case-insensitive file
// system they are one file.
inline constexpr const char16_t* kSettingsFileName = u"Config.ini";
inline constexpr const char16_t* kHiddenLayerFileName = u"config.ini";

// Display options, read fresh on every call.
inline constexpr SettingKey kShowSweepLabel{u"Options", u"ShowSweepLabel", u"1"};
inline constexpr SettingKey kShowOtherLabel{u"Options", u"ShowOtherLabel", u"1"};
inline constexpr SettingKey kShowOtherLabelMode{u"Options", u"ShowOtherLabelMode", u"1"};
inline constexpr SettingKey kShowNorthLabel{u"Options", u"ShowNorthLabel", u"1"};
inline constexpr SettingKey kShowMap{u"Options", u"ShowMap", u"0"};

// North arrow group.
inline constexpr SettingKey kNorthLabelPictureName{u"NorthLabel", u"PictureName", u"NorthLabel.png"};
inline constexpr SettingKey kNorthLabelViewHeightPixels{u"NorthLabel", u"ViewHeightPixels", u"80"};

// Sweep text height group.
inline constexpr SettingKey kSweepLabelHeightPixel{u"SweepLabelConfig", u"HeightPixel", u"24"};

// Text colours group, in reading order: text colour, then background colour.
inline constexpr SettingKey kTextColorRed{u"TextColorConfig", u"Red", u"255"};
inline constexpr SettingKey kTextColorGreen{u"TextColorConfig", u"Green", u"255"};
inline constexpr SettingKey kTextColorBlue{u"TextColorConfig", u"Blue", u"255"};
inline constexpr SettingKey kTextColorAlpha{u"TextColorConfig", u"Alpha", u"255"};
inline constexpr SettingKey kTextBackColorRed{u"TextBackColorConfig", u"Red", u"55"};
inline constexpr SettingKey kTextBackColorGreen{u"TextBackColorConfig", u"Green", u"171"};
inline constexpr SettingKey kTextBackColorBlue{u"TextBackColorConfig", u"Blue", u"240"};
inline constexpr SettingKey kTextBackColorAlpha{u"TextBackColorConfig", u"Alpha", u"0"};

// Mini-map group, in reading order.
inline constexpr SettingKey kViewportWidthPixels{u"ViewportConfig", u"ViewportWidthPixels", u"390"};
inline constexpr SettingKey kViewportHeightPixels{u"ViewportConfig", u"ViewportHeightPixels", u"260"};
inline constexpr SettingKey kViewportRangeScale{u"ViewportConfig", u"ViewportRangeScale", u"1.2"};
inline constexpr SettingKey kViewportInnerNorthLabelWidthPixels{u"ViewportConfig",
                                                                u"InnerNorthLabelWidthPixels", u"32"};
inline constexpr SettingKey kViewportCameraPicture{u"ViewportConfig", u"CameraPicture", u"Camera.png"};
inline constexpr SettingKey kViewportCameraWidthPixels{u"ViewportConfig", u"CameraWidthPixels", u"32"};
inline constexpr SettingKey kViewportAlpha{u"ViewportConfig", u"Alpha", u"200"};

// Readability group, in reading order: decluttering ("0": every label shown as placed), the
// outline of label and hover texts (width 0: none), and the distance window of every label (near
// distance 0: none; fading band 0: labels end at their maximum distance without fading).
inline constexpr SettingKey kDeclutterLabels{u"Options", u"DeclutterLabels", u"0"};
inline constexpr SettingKey kHaloWidthPixels{u"LabelHalo", u"WidthPixels", u"0"};
inline constexpr SettingKey kHaloRed{u"LabelHalo", u"Red", u"0"};
inline constexpr SettingKey kHaloGreen{u"LabelHalo", u"Green", u"0"};
inline constexpr SettingKey kHaloBlue{u"LabelHalo", u"Blue", u"0"};
inline constexpr SettingKey kHaloAlpha{u"LabelHalo", u"Alpha", u"220"};
inline constexpr SettingKey kNearDistance{LabelRules::kDistanceSection, LabelRules::kNearDistanceKey,
                                          LabelRules::kDistanceDefault};
inline constexpr SettingKey kFadeDistance{LabelRules::kDistanceSection, LabelRules::kFadeDistanceKey,
                                          LabelRules::kDistanceDefault};

// Label text style: same file name, found by its own resolver, read without writing defaults
// back. Listed in reading order.
inline constexpr const char16_t* kLabelParameterSection = u"LabelParameter";
inline constexpr SettingKey kLfHeight{kLabelParameterSection, u"lfHeight", u"-25"};
inline constexpr SettingKey kLfWidth{kLabelParameterSection, u"lfWidth", u"10"};
inline constexpr SettingKey kLfEscapement{kLabelParameterSection, u"lfEscapement", u"0"};
inline constexpr SettingKey kLfOrientation{kLabelParameterSection, u"lfOrientation", u"0"};
inline constexpr SettingKey kLfWeight{kLabelParameterSection, u"lfWeight", u"500"};
inline constexpr SettingKey kLfItalic{kLabelParameterSection, u"lfItalic", u"0"};
inline constexpr SettingKey kLfOutPrecision{kLabelParameterSection, u"lfOutPrecision", u"3"};
inline constexpr SettingKey kLfCharSet{kLabelParameterSection, u"lfCharSet", u"134"};
inline constexpr SettingKey kLfUnderline{kLabelParameterSection, u"lfUnderline", u"0"};
inline constexpr SettingKey kLfStrikeOut{kLabelParameterSection, u"lfStrikeOut", u"0"};
inline constexpr SettingKey kLfClipPrecision{kLabelParameterSection, u"lfClipPrecision", u"2"};
inline constexpr SettingKey kLfQuality{kLabelParameterSection, u"lfQuality", u"2"};
inline constexpr SettingKey kLfPitchAndFamily{kLabelParameterSection, u"lfPitchAndFamily", u"2"};
inline constexpr SettingKey kLabelColorR{kLabelParameterSection, u"ColorR", u"255"};
inline constexpr SettingKey kLabelColorB{kLabelParameterSection, u"ColorB", u"255"};
inline constexpr SettingKey kLabelColorG{kLabelParameterSection, u"ColorG", u"255"};

inline constexpr SettingKey kLabelParameterKeys[] = {
    kLfHeight,         kLfWidth,     kLfEscapement, kLfOrientation, kLfWeight,        kLfItalic,
    kLfOutPrecision,   kLfCharSet,   kLfUnderline,  kLfStrikeOut,   kLfClipPrecision, kLfQuality,
    kLfPitchAndFamily, kLabelColorR, kLabelColorB,  kLabelColorG,
};

// Hidden layers: a ";"-separated list of name parts, read on every document reload from
// kHiddenLayerFileName, no default written back.
inline constexpr SettingKey kHideLayerName{u"HideLayer", u"LayerName", u""};

}  // namespace KORAXAppLabel
