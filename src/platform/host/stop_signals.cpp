/*
 * Keeps the first stop signal in one atomic number, set by the handler and polled through
 * stopSignal, so that work ends at a point the command chooses.
 */
#include "platform/host/stop_signals.hpp"

#include <unistd.h>

#include <atomic>
#include <csignal>

namespace morv::platform {

namespace {

std::atomic<int> received{0};
static_assert(std::atomic<int>::is_always_lock_free);

constexpr int SignalExitBase = 128;

void onStopSignal(int signal) {
    int none = 0;
    // Only the change from 0 succeeds, so a second signal, say SIGINT (2), exits with 128 + 2 =
    // 130.
    if (!received.compare_exchange_strong(none, signal)) {
        ::_exit(SignalExitBase + signal);
    }
}

}  // namespace

void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

int stopSignal() {
    return received.load();
}

void clearStopSignal() {
    received.store(0);
}

}  // namespace morv::platform
