#pragma once
// The host's message bus: the registrations listeners subscribed with, and delivery of a message
// to every subscribed listener.
//
// What a caller may rely on:
// - A registration's address is kept, not a copy; the same address subscribes once.
// - Every message goes to every subscribed listener in subscription order, whatever codes the
//   registration lists. A listener removed during a delivery gets no further part of it.
// - Delivery may nest: a host call made inside a handler may deliver further messages. Nesting
//   deeper than the limit is refused, journaled, and counted as dropped.

#include <cstdint>
#include <vector>

#include "host/model/journal.h"
#include "sdk/messages.h"

namespace korax::host {

struct DeliveryResult {
    bool delivered = false;     // false: dropped by the depth limit
    std::vector<bool> answers;  // one per listener reached, in order
};

class MessageBus {
  public:
    explicit MessageBus(HostJournal& journal) : journal_(journal) {}

    bool Add(ListenerRegistration* registration);
    bool Remove(ListenerRegistration* registration);
    const std::vector<ListenerRegistration*>& Registrations() const { return registrations_; }
    // Forgets every registration (a module going away takes its records with it).
    size_t Clear();

    DeliveryResult Deliver(const HostMessage& message);

    int Depth() const { return depth_; }
    int maxDepth = 8;
    uint64_t Dropped() const { return dropped_; }
    uint64_t Delivered() const { return delivered_; }

  private:
    HostJournal& journal_;
    std::vector<ListenerRegistration*> registrations_;
    int depth_ = 0;
    uint64_t dropped_ = 0;
    uint64_t delivered_ = 0;
};

}  // namespace korax::host
