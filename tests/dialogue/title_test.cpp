/*
 * Checks the title tune first as a table, then note by note, then as it plays behind the title
 * screen. The table tests read Tune directly; the playing tests make an EventConsole, set
 * noteIndex, call playNextNote or showTitleScreen, and compare the recorded tones, delays and
 * screen text with what is expected. noteIndex is shared with the program and keeps its value
 * between calls, so a playing test sets it before the first note. Entries are numbered from 1,
 * which makes entry n the element Tune[n - 1].
 */
#include "dialogue/title.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/pc/line_input.hpp"
#include "support/event_front_end.hpp"
#include "support/expected_title.hpp"

namespace morv::dialogue {
namespace {

using testing::tone;
using testing::wait;

TEST(Tune, HasTheFixedEntries) {
    // The keys are entry numbers, the values a frequency in Hz and a duration in milliseconds. The
    // 400 ms entries 103, 104 and 296 are among them; 104 is the rest, stored as 2 Hz.
    const std::map<int, TuneNote> fixed{
        {1, {349, 200}},   {2, {440, 200}}, {3, {349, 200}},   {4, {523, 200}},
        {5, {349, 200}},   {6, {698, 200}}, {7, {659, 100}},   {8, {587, 100}},
        {103, {523, 400}}, {104, {2, 400}}, {105, {523, 200}}, {296, {349, 400}},
    };
    for (const auto& [entry, note] : fixed) {
        EXPECT_EQ(Tune[entry - 1].frequency, note.frequency) << "entry " << entry;
        EXPECT_EQ(Tune[entry - 1].duration, note.duration) << "entry " << entry;
    }
}

TEST(Tune, DurationsAddUpToThirtyNineSecondsPointTwo) {
    std::map<int, int> countOf;
    int total = 0;
    std::vector<int> longNotes;
    for (int entry = 1; entry <= TuneLength; ++entry) {
        const TuneNote& note = Tune[entry - 1];
        ++countOf[note.duration];
        total += note.duration;
        if (note.duration == 400) {
            longNotes.push_back(entry);
        }
    }
    // Comparing the whole map also rules out a fourth duration. The counts add up to 296 entries,
    // and 206 * 100 + 87 * 200 + 3 * 400 gives the 39200 ms checked below.
    EXPECT_EQ(countOf, (std::map<int, int>{{100, 206}, {200, 87}, {400, 3}}));
    EXPECT_EQ(longNotes, (std::vector<int>{103, 104, 296}));
    EXPECT_EQ(total, 39200);
}

TEST(Tune, EveryNoteIsOfTheFMajorScaleAndOnlyEntry104IsARest) {
    // F major has B flat (233, 466, 932) and no B natural, so a note of 494 Hz would fail.
    const std::set<int> fMajor{175, 196, 220, 233, 262, 294, 330, 349, 392, 440,
                               466, 523, 587, 659, 698, 784, 880, 932, 1046};
    for (int entry = 1; entry <= TuneLength; ++entry) {
        const int hz = Tune[entry - 1].frequency;
        if (entry == 104) {
            EXPECT_EQ(hz, 2);
        } else {
            EXPECT_TRUE(fMajor.count(hz) == 1) << "entry " << entry << ": " << hz << " Hz";
        }
    }
}

TEST(Tune, IsAMelodyNotARunOfOneNote) {
    // Mostly steps and small leaps, with a range of more than an octave.
    int smallMoves = 0;
    // Higher than the scale reaches, so the first sounding note replaces it. The loop starts at
    // entry 2 and takes entry 1 just as a starting point; its 349 Hz returns in entry 3, so the
    // range loses nothing.
    int lowest = 10000;
    int highest = 0;
    for (int entry = 2; entry <= TuneLength; ++entry) {
        const int from = Tune[entry - 2].frequency;
        const int to = Tune[entry - 1].frequency;
        // Pairs that touch the rest are left out, since going to or from 2 Hz would look like a
        // huge leap.
        if (from > 2 && to > 2) {
            // The higher note is divided by the lower, so the ratio is at least 1 in both
            // directions. 349 to 466 Hz gives 1.335 and counts as small; 349 to 523 Hz gives 1.499
            // and does not.
            const double ratio = from > to ? double(from) / to : double(to) / from;
            smallMoves += ratio <= 1.34 ? 1 : 0;  // up to a fourth
        }
        if (to > 2) {
            lowest = std::min(lowest, to);
            highest = std::max(highest, to);
        }
    }
    EXPECT_GT(smallMoves, 200);
    EXPECT_GE(highest, 2 * lowest);
}

TEST(PlayNextNote, PlaysOneEntryThenSilenceAndMovesOn) {
    testing::EventConsole console;
    noteIndex = 1;
    playNextNote();
    EXPECT_EQ(console.frontEnd->events, (std::vector{tone(349), wait(200), tone(0)}));
    EXPECT_EQ(noteIndex, 2);
}

TEST(PlayNextNote, TheRestSoundsNothingFor400Milliseconds) {
    testing::EventConsole console;
    noteIndex = 104;
    playNextNote();
    // There is no tone(2) here: the rest skips the starting tone but still waits and still
    // switches the speaker off.
    EXPECT_EQ(console.frontEnd->events, (std::vector{wait(400), tone(0)}));
    EXPECT_EQ(noteIndex, 105);
}

TEST(PlayNextNote, AfterTheLastEntryPausesAndStartsAgainAtOne) {
    testing::EventConsole console;
    noteIndex = 296;
    playNextNote();
    // The extra wait(200) is the pause between two passes. It comes in the same call as entry 296,
    // not at the start of the next pass.
    EXPECT_EQ(console.frontEnd->events, (std::vector{tone(349), wait(400), tone(0), wait(200)}));
    EXPECT_EQ(noteIndex, 1);
}

TEST(PlayNextNote, AWholePassLasts39Point4SecondsWithThePause) {
    testing::EventConsole console;
    noteIndex = 1;
    for (int i = 0; i < TuneLength; ++i) {
        playNextNote();
        // Checked after every call because the next one looks up its note by this number.
        ASSERT_GE(noteIndex, 1);
        ASSERT_LE(noteIndex, TuneLength);
    }
    int waited = 0;
    int tones = 0;
    for (const auto& event : console.frontEnd->events) {
        waited += event.kind == testing::SpeakerEvent::Kind::Delay ? event.value : 0;
        // tone(0) is the silence after a note and must not be counted as a note.
        tones += event.kind == testing::SpeakerEvent::Kind::Tone && event.value != 0 ? 1 : 0;
    }
    // 39200 ms of notes plus the 200 ms pause. The 295 tones below are the 296 entries less the
    // rest.
    EXPECT_EQ(waited, 39400);
    EXPECT_EQ(tones, 295);
    EXPECT_EQ(noteIndex, 1);
}

using testing::ExpectedTitle;

// Line 7 says "Ver 1.1": the lines about the program and its author name no
// other version (--version tells the build's).
TEST(TitleScreen, TheFirstThreeLinesNameNoVersion) {
    for (std::size_t line = 0; line < 3; ++line) {
        const std::string text(TitleLines[line]);
        EXPECT_EQ(text.find("Ver"), std::string::npos) << text;
        EXPECT_EQ(text.find("ver"), std::string::npos) << text;
        EXPECT_EQ(text.find_first_of("0123456789"), std::string::npos) << text;
        // Exactly seven spaces of indent: the eighth character must not be another one.
        EXPECT_TRUE(text.starts_with("       ") && text[7] != ' ') << text;
    }
}

TEST(TitleScreen, AKeyAlreadyWaitingLetsTheFirstNotePlayAndNoOther) {
    testing::EventConsole console;
    noteIndex = 1;
    // Typed before the screen opens. The note still plays, so the key is looked for after a note
    // and not before it.
    console.type("\r");
    showTitleScreen();
    EXPECT_EQ(console.frontEnd->transcript, ExpectedTitle + "\n");
    EXPECT_EQ(console.frontEnd->events, (std::vector{tone(349), wait(200), tone(0)}));
    EXPECT_EQ(noteIndex, 2);
}

TEST(TitleScreen, AKeyDuringTheTuneStopsItAfterThatNote) {
    testing::EventConsole console;
    noteIndex = 1;
    // An entry makes one delay, so the third delay belongs to entry 3. That note still runs to its
    // tone(0), and noteIndex already points to entry 4.
    console.frontEnd->typeAfterDelays = 3;  // during entry 3
    console.frontEnd->keysToType = "\r";
    showTitleScreen();
    EXPECT_EQ(console.frontEnd->events,
              (std::vector{tone(349), wait(200), tone(0), tone(440), wait(200), tone(0), tone(349),
                           wait(200), tone(0)}));
    EXPECT_EQ(noteIndex, 4);
}

TEST(TitleScreen, AnotherKeyIsEchoedAndTheLineWaitsForEnter) {
    testing::EventConsole console;
    noteIndex = 1;
    console.type("x\r");
    showTitleScreen();
    EXPECT_EQ(console.frontEnd->transcript, ExpectedTitle + "x\n");
    EXPECT_TRUE(platform::lineInput::unread().empty()) << "the typed line is discarded";
}

TEST(TitleScreen, TheTuneRunsOverAgainUntilAKeyComes) {
    testing::EventConsole console;
    noteIndex = 1;
    // Entries 1..296 make 296 delays, the pause after them one more, then entry 1 again.
    console.frontEnd->typeAfterDelays = 298;
    console.frontEnd->keysToType = "\r";
    showTitleScreen();
    const auto& events = console.frontEnd->events;
    // Needed before end() - 4 is formed below, which would be out of range in a shorter list.
    ASSERT_GE(events.size(), 4U);
    EXPECT_EQ(std::vector(events.end() - 4, events.end()),
              (std::vector{wait(200), tone(349), wait(200), tone(0)}));
    EXPECT_EQ(noteIndex, 2);
}

}  // namespace
}  // namespace morv::dialogue
