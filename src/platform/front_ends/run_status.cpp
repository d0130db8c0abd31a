/*
 * Turns speeds and counts into text and rations how often a title changes. Frames and speed
 * changes build a full title, leaving the run brings the plain one, and all of them pass through
 * titleDue, which remembers the text last let through. The last counted frame links them: it marks
 * a run as going on and supplies the counts when only the speed changes.
 */
#include "platform/front_ends/run_status.hpp"

#include <algorithm>

namespace morv::platform {

int speedAfterNotches(int speed, int notches) {
    for (; notches > 0; --notches) {
        // MaxSpeed is -1, so doubling it would fall back to 2.
        if (speed == MaxSpeed) {
            break;
        }
        // From 10 the notches give 20, 40 and on to 640, then MaxSpeed; 500 still goes to 1000.
        // Coming down from MaxSpeed starts at 1000, not 640.
        speed = speed > FastestCountedSpeed / 2 ? MaxSpeed : std::max(speed, SlowestSpeed) * 2;
    }
    for (; notches < 0; ++notches) {
        speed = speed == MaxSpeed ? FastestCountedSpeed : std::max(speed / 2, SlowestSpeed);
    }
    return speed == MaxSpeed ? MaxSpeed : std::clamp(speed, SlowestSpeed, FastestCountedSpeed);
}

std::string speedText(int speed) {
    return speed == MaxSpeed ? std::string("max") : groupedDigits(speed) + "/s";
}

std::string groupedDigits(std::int64_t value) {
    const bool negative = value < 0;
    // Through the unsigned type, so that the lowest value has a magnitude too.
    std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string reversed;
    int digits = 0;
    // The lowest digit comes first, so 1234 builds "432,1" and is turned round at the end. The
    // body runs once even for zero, which gives "0".
    do {
        if (digits > 0 && digits % 3 == 0) {
            reversed += ',';
        }
        reversed += static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
        ++digits;
    } while (magnitude != 0);
    if (negative) {
        reversed += '-';
    }
    return {reversed.rbegin(), reversed.rend()};
}

std::string runTitle(std::int64_t generation, const GenerationCounts& counts, int speed) {
    std::string title(PlainTitle);
    title += " - generation " + groupedDigits(generation);
    title += " - goods " + groupedDigits(counts.goods) + " (" +
             groupedDigits(counts.militaryGoods) + ")";
    title +=
        " - bads " + groupedDigits(counts.bads) + " (" + groupedDigits(counts.militaryBads) + ")";
    title += " - " + speedText(speed);
    return title;
}

bool titleDue(TitleClock& clock, const std::string& text, double nowMs, bool urgent) {
    if (text == clock.shown) {
        return false;
    }
    // A text held back is not stored, so a later call has to bring it again.
    if (!urgent && nowMs - clock.lastChangeMs < TitlePeriodMs) {
        return false;
    }
    clock.shown = text;
    clock.lastChangeMs = nowMs;
    return true;
}

std::optional<std::string> RunTitle::due(const std::string& text, double nowMs, bool urgent) {
    if (!titleDue(clock_, text, nowMs, urgent)) {
        return std::nullopt;
    }
    return clock_.shown;
}

bool RunTitle::countsWanted(double shownAtMs) const {
    return !lastCounted_ || shownAtMs - clock_.lastChangeMs >= TitlePeriodMs;
}

std::optional<std::string> RunTitle::frameShown(const FrameInfo& info, int speed, double nowMs) {
    if (!info.counted) {
        return std::nullopt;
    }
    // Kept even when the title is held back, so a speed change shows the newest counts.
    lastCounted_ = info;
    return due(runTitle(info.generation, info.counts, speed), nowMs, false);
}

std::optional<std::string> RunTitle::speedChanged(int speed, double nowMs) {
    if (!lastCounted_) {
        return std::nullopt;
    }
    return due(runTitle(lastCounted_->generation, lastCounted_->counts, speed), nowMs, true);
}

std::optional<std::string> RunTitle::runLeft(double nowMs) {
    // Makes the next run's first frame wanted again and keeps speed changes between runs out of
    // the title.
    lastCounted_.reset();
    return due(std::string(PlainTitle), nowMs, true);
}

double generationPeriodMs(int speed) {
    return speed > 0 ? 1000.0 / speed : 0;
}

}  // namespace morv::platform
