/*
 * Checks that pointer events are stored only while a WantedScope is alive. The queue is shared
 * through free functions, and the end of the scope both stops the storing and empties it.
 */
#include "platform/pc/pointer.hpp"

#include <gtest/gtest.h>

namespace morv::platform::pointer {
namespace {

PointerEvent event(PointerEvent::Kind kind, int x) {
    return PointerEvent{kind, Button::Left, false, x, 7};
}

TEST(PointerQueue, KeepsEveryEventInOrderOnlyWhileWanted) {
    push(event(PointerEvent::Kind::Press, 1));
    EXPECT_FALSE(hasEvent()) << "no one wants them yet";
    {
        const WantedScope scope;
        EXPECT_TRUE(wanted());
        push(event(PointerEvent::Kind::Press, 1));
        // Two motions in a row both stay in the queue; they are not merged into the latest.
        push(event(PointerEvent::Kind::Motion, 2));
        push(event(PointerEvent::Kind::Motion, 3));
        push(event(PointerEvent::Kind::Release, 3));
        EXPECT_EQ(pop(), event(PointerEvent::Kind::Press, 1));
        EXPECT_EQ(pop(), event(PointerEvent::Kind::Motion, 2));
        EXPECT_EQ(pop(), event(PointerEvent::Kind::Motion, 3));
        EXPECT_EQ(pop(), event(PointerEvent::Kind::Release, 3));
        EXPECT_FALSE(pop().has_value());
        // Left unread so that the end of the scope has an event to drop.
        push(event(PointerEvent::Kind::Press, 9));
    }
    EXPECT_FALSE(wanted());
    EXPECT_FALSE(hasEvent()) << "what was left is dropped";
    push(event(PointerEvent::Kind::Press, 10));
    EXPECT_FALSE(hasEvent());
}

}  // namespace
}  // namespace morv::platform::pointer
