#pragma once
// The title screen with its tune.
#include <array>
#include <cstdint>
#include <string_view>

namespace morv::dialogue {

struct TuneNote {
    std::int16_t frequency;  // Hz; 2 is a rest, since the speaker ignores 18 Hz or less
    std::int16_t duration;   // ms
};

constexpr int TuneLength = 296;

// Entry n of the tune (n = 1..296) is Tune[n - 1].
extern const std::array<TuneNote, TuneLength> Tune;

// The entry that playNextNote plays next, 1..296.
inline std::int16_t noteIndex = 1;

// Silence after the last entry, before the tune starts again.
constexpr std::uint16_t TuneRepeatPauseMs = 200;

constexpr int TitleLineCount = 23;
extern const std::array<std::string_view, TitleLineCount> TitleLines;

constexpr std::string_view ClosingLine = "Thank you for your collaboration.";

// Writes the title, plays the tune until a key waits, then drops one input line.
void showTitleScreen();

// Plays entry noteIndex of the tune and moves on to the next one.
void playNextNote();

}  // namespace morv::dialogue
