#pragma once
// The display options of section Options, read fresh from the general settings file on every
// call (the listener throttles how often it asks). A value counts as "0" only when it is exactly
// "0": an empty value, "00" or "false" is set. A missing option is written back with its default.

namespace KORAXAppLabel {

// ShowSweepLabel is "0": the hover text is hidden (default "1": shown).
bool ReadSweepLabelHidden();
// ShowOtherLabel is "0": the labels are hidden (default "1": shown).
bool ReadOtherLabelHidden();
// ShowOtherLabelMode is not "0": labels are three-dimensional models (default "1"); "0" puts
// them in the view as pictures.
bool ReadOtherLabelMode();
// ShowNorthLabel is "0": the north arrow is hidden (default "1": shown).
bool ReadNorthLabelHidden();
// ShowMap is not "0": the mini-map is shown (default "0": hidden).
bool ReadShowMap();

}  // namespace KORAXAppLabel
