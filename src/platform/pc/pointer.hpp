#pragma once
// The queue of pointer events between a front end and the one part of the
// program that takes them, the picture editor. Positions are pixels of the
// graphics screen and may lie off it (a window's black border). Nothing is
// queued while no one wants pointer events, so they never pile up.
#include <cstdint>
#include <optional>

namespace morv::platform::pointer {

enum class Button : std::uint8_t { Left, Middle, Right };

struct PointerEvent {
    enum class Kind : std::uint8_t { Press, Motion, Release, Wheel };
    Kind kind = Kind::Press;
    Button button = Button::Left;  // pressed or released; for Motion, the one held
    bool shift = false;            // Shift held at a press
    int x = 0;                     // Wheel: -1 when the front end knows no position
    int y = 0;
    int notches = 0;  // Wheel: away from the user positive, towards the user negative

    friend bool operator==(const PointerEvent&, const PointerEvent&) = default;
};

// The wheel goes to the program only while it asks for it as well (the lab's
// zoom); otherwise a front end keeps it for the speed of the run.
void setWheelWanted(bool wanted);
bool wheelWanted();

// Turning it off drops what is queued.
void setWanted(bool wanted);
bool wanted();

// Queues the event when pointer events are wanted. Every motion is kept, so
// that a drawn curve keeps its shape.
void push(const PointerEvent& event);
bool hasEvent();
std::optional<PointerEvent> pop();

// Wanted for as long as it lives.
class WantedScope {
  public:
    WantedScope() { setWanted(true); }
    ~WantedScope() { setWanted(false); }
    WantedScope(const WantedScope&) = delete;
    WantedScope& operator=(const WantedScope&) = delete;
};

}  // namespace morv::platform::pointer
