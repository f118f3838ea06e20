#include "host/model/message_bus.h"

#include <algorithm>

#include "host/model/describe.h"

namespace korax::host {

bool MessageBus::Add(ListenerRegistration* registration) {
    if (!registration) return false;
    if (std::find(registrations_.begin(), registrations_.end(), registration) == registrations_.end()) {
        registrations_.push_back(registration);
    }
    return true;
}

bool MessageBus::Remove(ListenerRegistration* registration) {
    auto found = std::find(registrations_.begin(), registrations_.end(), registration);
    if (found == registrations_.end()) return false;
    registrations_.erase(found);
    return true;
}

size_t MessageBus::Clear() {
    const size_t count = registrations_.size();
    registrations_.clear();
    return count;
}

DeliveryResult MessageBus::Deliver(const HostMessage& message) {
    DeliveryResult result;
    std::string arguments = Hex(message.code);
    if (!IsNullGuid(message.commandId)) arguments += " command " + Text(message.commandId);
    if (!message.parameter.IsEmpty()) arguments += " parameter " + Text(message.parameter);
    if (message.payload) arguments += " with payload";
    if (depth_ >= maxDepth) {
        ++dropped_;
        const size_t index = journal_.BeginEvent(JournalKind::Message, "message", arguments + " dropped");
        journal_.EndEvent(index, false, "nested deeper than " + std::to_string(maxDepth));
        return result;
    }
    const size_t index = journal_.BeginEvent(JournalKind::Message, "message", std::move(arguments));
    ++delivered_;
    result.delivered = true;

    struct DepthScope {
        MessageBus& bus;
        explicit DepthScope(MessageBus& b) : bus(b) { bus.journal_.SetDepth(++bus.depth_); }
        ~DepthScope() { bus.journal_.SetDepth(--bus.depth_); }
    };
    {
        DepthScope scope(*this);
        const std::vector<ListenerRegistration*> snapshot = registrations_;
        for (ListenerRegistration* registration : snapshot) {
            if (std::find(registrations_.begin(), registrations_.end(), registration) == registrations_.end())
                continue;
            if (!registration->listener) continue;
            result.answers.push_back(registration->listener->OnMessage(&message));
        }
    }
    std::string answers;
    bool all = true;
    for (bool answer : result.answers) {
        answers += answers.empty() ? "" : " ";
        answers += Text(answer);
        all = all && answer;
    }
    journal_.EndEvent(index, all, answers.empty() ? "no listener" : answers);
    return result;
}

}  // namespace korax::host
