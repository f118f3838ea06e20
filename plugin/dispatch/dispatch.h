#pragma once
// The message handlers of CListener that live in files of their own. Each takes the listener
// and the part of the message it reads, and answers what OnMessage answers.

#include "platform/cstring.h"
#include "sdk/interfaces.h"
#include "sdk/label_records.h"
#include "sdk/messages.h"

namespace KORAXAppLabel {

class CListener;

// The two model type captions, in registration order.
inline constexpr const char16_t* kFixedLabelModelType = u"固定名标注";
inline constexpr const char16_t* kSignboardModelType = u"标识牌标注";

// Registers the fixed label and signboard model types with the host's model tree.
void RegisterLabelModelTypes(const CListener& listener, IModelTreeService& modelTree);

// Message SwitchCommand: a switch command "first piece,key,group,…".
bool RunSwitchCommand(CListener& listener, const CString& command);

// Message GuidCommand: the command the message's GUID names.
bool RunGuidCommand(CListener& listener, const HostMessage& message);

// The name of the first signboard of the hover list under the pointer that is not hidden; empty
// when none is, or when the main window or the pointer cannot be read.
CString SignboardUnderPointer();

// Message PlaceLabelsByName: fills the positions of the request's items that name a
// three-dimensional signboard.
void PlaceLabelsByName(const CListener& listener, LabelPlacementRequest& request);

}  // namespace KORAXAppLabel
