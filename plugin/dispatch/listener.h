#pragma once
// CListener: the plug-in's one listener on the host's message bus. It keeps the little state
// the messages need between them and routes each message code to the code that does the work.
//
// What a caller may rely on:
// - registration is built once, in the constructor, and keeps its address for the listener's
//   life; it is what the host subscribes.
// - OnMessage answers false only for a message that needs a payload or a host interface that is
//   missing (and for a null message); every other code, known or not, answers true. No exception
//   leaves it: a message whose handling is stopped by one answers false.
// - Nothing here locks: messages arrive on the host's user-interface thread, though a host call
//   made while handling one may deliver another before it returns.

#include <cstdint>
#include <map>
#include <vector>

#include "platform/cstring.h"
#include "platform/environment.h"
#include "platform/guid.h"
#include "plugin/state/listener_state.h"
#include "plugin/state/text_parsing.h"
#include "sdk/label_rules.h"
#include "sdk/messages.h"

namespace KORAXAppLabel {

// The listener's id in its registration, also the owner of the model types it registers.
inline constexpr const char16_t* kListenerIdText = u"{6256A30C-B63F-431b-9017-8797B0CCA595}";
// The one code the registration lists, and its filter value.
inline constexpr uint32_t kRegisteredMessageCode = HostMessageCode::LabelUpdateTick;
inline constexpr uint32_t kRegistrationFilter = 0xafffffff;
// Display options are re-read at most once per this many milliseconds.
inline constexpr uint32_t kDisplayOptionsPollMs = 1500;
// A button-up closer than this to its button-down, in x and in y, is a click.
inline constexpr int32_t kClickTolerancePixels = LabelRules::kClickTolerancePixels;

class CListener : public KORAX::APP::System::IMessage::IListenerEvent, public ListenerState {
  public:
    CListener();
    ~CListener() override;
    CListener(const CListener&) = delete;
    CListener& operator=(const CListener&) = delete;

    bool OnMessage(const HostMessage* message) override;
    bool OnNotify(void* argument) override;

    // Re-reads ShowOtherLabel, ShowSweepLabel and ShowNorthLabel unless the last poll of the
    // process was less than kDisplayOptionsPollMs ago (clock differences in unsigned 32-bit
    // arithmetic). True when one of the three flags changed.
    bool PollDisplayOptions();

    ListenerRegistration registration;

  private:
    // The handling of one message, inside the boundary OnMessage keeps.
    bool Route(const HostMessage* message);
    void OnMouseButtonUp();
    void OnSceneStartup();
};

// The process-wide listener (an object of the plug-in's context).
CListener& GetListener();

// A button-up at `up` after a button-down at `down` is a click: less than
// kClickTolerancePixels apart in both x and y.
bool IsClick(const POINT& down, const POINT& up) noexcept;

}  // namespace KORAXAppLabel
