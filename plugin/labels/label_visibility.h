#pragma once
// Hiding and showing labels on the host's requests: switch commands, scene-tree paths, the
// other-labels option and the configured hidden layers.
//
// Placed labels are hidden through their picture objects, label models through their scene
// objects, and the model nodes some fixed labels own through the model tree. An operation whose
// host interface is missing does nothing; where it has a result that case is named.

#include <vector>

#include "platform/cstring.h"
#include "sdk/label_rules.h"

namespace KORAXAppLabel {

struct ListenerState;

// Scene-tree paths the plug-in recognises.
inline constexpr const char16_t* kScenePath = u"场景";
inline constexpr const char16_t* kExtensionModelsPath = u"场景.扩展模型";
inline constexpr const char16_t* kLabelsPath = u"场景.扩展模型.标注";
inline constexpr const char16_t* kSignboardGroupPath = u"场景.扩展模型.标注.标识牌标注组";
inline constexpr const char16_t* kFixedLabelGroupPath = u"场景.扩展模型.标注.三维块标注组";
inline constexpr const char16_t* kFixedLabelMarker = LabelRules::kFixedLabelMarker;
inline constexpr const char16_t* kSignboardMarker = u"标识牌标注";

// Shows or hides the placed labels whose group name equals one of names (case-sensitive), or all
// of them when names is empty. Their own hidden fields stay. False when p4 is missing.
bool SetPlacedLabelsShownByGroup(const std::vector<CString>& names, bool shown);
// Every placed label, and every switch state of the listener, to shown. False when p4 is missing.
bool SetAllSwitches(ListenerState& listener, bool shown);
// The fixed-labels switch: placed fixed labels and their model nodes. False when p4 or p1 is
// missing, with nothing changed.
bool SetFixedLabelsShown(bool shown);
// Hides or shows the placed labels each path names. False at the first path that is not
// recognised (the paths before it have been applied).
bool SetPlacedLabelsHiddenByPath(std::vector<CString> paths, bool hidden);
// Hides or shows the label models whose name contains one of names (case-sensitive). True.
bool SetLabelModelsHiddenByName(std::vector<CString> names, bool hidden);
// Flips the hidden state of every label model whose name contains part.
// otherLabelsHidden: the listener's flag; while the option hides the labels they stay hidden.
void ToggleLabelModels(const CString& part, bool otherLabelsHidden = false);
// Hides the label models named by the configured hidden layer list.
void HideConfiguredLabelModels();
// The other-labels option applied to the label models' scene objects and model nodes. True.
bool ApplyOtherLabelsHidden(bool hidden);

}  // namespace KORAXAppLabel
