/*
 * Keeps pointer events in a first-in, first-out queue between the front end that pushes them and
 * the program that pops them, with two switches deciding what push lets in.
 */
#include "platform/pc/pointer.hpp"

#include <deque>

namespace morv::platform::pointer {

namespace {

struct Queue {
    bool wanted = false;
    bool wheelWanted = false;
    std::deque<PointerEvent> events;
};

Queue& queue() {
    static Queue q;
    return q;
}

}  // namespace

void setWanted(bool wanted) {
    queue().wanted = wanted;
    if (!wanted) {
        queue().events.clear();
    }
}

bool wanted() {
    return queue().wanted;
}

void setWheelWanted(bool wanted) {
    queue().wheelWanted = wanted;
}

// The wheel switch counts only while pointer events are wanted; setWanted(false) leaves it set, so
// it takes effect again with the next setWanted(true).
bool wheelWanted() {
    return queue().wanted && queue().wheelWanted;
}

void push(const PointerEvent& event) {
    Queue& q = queue();
    if (!q.wanted || (event.kind == PointerEvent::Kind::Wheel && !q.wheelWanted)) {
        return;
    }
    q.events.push_back(event);
}

bool hasEvent() {
    return !queue().events.empty();
}

std::optional<PointerEvent> pop() {
    Queue& q = queue();
    if (q.events.empty()) {
        return std::nullopt;
    }
    const PointerEvent event = q.events.front();
    q.events.pop_front();
    return event;
}

}  // namespace morv::platform::pointer
