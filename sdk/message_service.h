#pragma once
// IMessageService (interface table p6): the host's message bus.

#include "sdk/messages.h"

class IMessageService {
  public:
    virtual void Reserved0() = 0;  // slot 0
    virtual void Reserved1() = 0;  // slot 1
    virtual void Reserved2() = 0;  // slot 2

    // Slot 3. Subscribes the registration's listener. The host keeps the address (not a copy): the
    // record must stay alive and unchanged until RemoveListener. Adding the same address twice
    // keeps one subscription. True when the listener is subscribed.
    virtual bool AddListener(ListenerRegistration* registration) = 0;
    // Slot 4. Unsubscribes the registration with that address; no message reaches its listener
    // afterwards. True when it was subscribed.
    virtual bool RemoveListener(ListenerRegistration* registration) = 0;

  protected:
    ~IMessageService() = default;
};
