#pragma once
// What ends a watching front end's wait, and the clock its waits are measured on.
#include <chrono>

#include "platform/pc/keyboard.hpp"
#include "platform/pc/pointer.hpp"

namespace morv::platform {

inline double steadyNowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// A key, a break, or the end of input: what every question and pause waits for.
inline bool keyboardWaiting() {
    return keyboard::hasKey() || keyboard::breakPending() || keyboard::inputEnded();
}

// The editor also takes the pointer's drawing.
inline bool inputWaiting() {
    return keyboardWaiting() || pointer::hasEvent();
}

}  // namespace morv::platform
