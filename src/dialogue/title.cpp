/*
 * Shows the title text and plays a tune under it until a key is pressed. The tune advances one
 * note per call, with its position kept in noteIndex between calls, so the title loop can look at
 * the keyboard after each note. The position runs from 1 to TuneLength and wraps to the start
 * after a short silence. It must be in that range before the first note, which the program's
 * start-up sees to.
 */
#include "dialogue/title.hpp"

#include "platform/pc/crt.hpp"
#include "platform/pc/run_time.hpp"
#include "platform/pc/system.hpp"

namespace morv::dialogue {

// Each branch of the #ifdef supplies exactly one line, so both builds fill the 23 places of
// TitleLineCount. With fewer lines the array would end in empty views, printed as blank lines;
// with more it would not compile. A change in the number of lines therefore needs the constant in
// the header changed as well.
const std::array<std::string_view, TitleLineCount> TitleLines{
    "       MORV - a graphic simulation of two civilisations",
    "       Brought from the PC to Linux",
#ifdef __EMSCRIPTEN__
    // The page has no manual page or command line to point to.
    "       In this page: saves go to your downloads, Open a picture... loads",
#else
    "       Manual: man morv; the options: morv --help",
#endif
    "       If you like this program please send $5 to the above address : ",
    "       you'll get further version of this game.",
    "       Zok Graphic Simulation between two civilisations",
    "       Game for two people Ver 1.1",
    "       This program is derived from the famous program MORV : it represents ",
    "       the evolution extended to two civilisations with the addition of ",
    "       military units and of some rules for fightings and for rebellions.",
    "       The program asks before for the coordinates of the good monsters",
    "       and then for the bad ones, then it asks for the survival interval ",
    "       (from 1 to 9 : they are the number of near friend monsters for",
    "       the survival of the organism ) of the unit,then the one of birth of ",
    "       a new unit (hom many monsters near an empty square are needed for ",
    "       the birth of a new unit and last how many units are needed for ",
    "       the birth of a new military unit.",
    "       First the program asks it for the goods and then for the bads.",
    "       You can play in two by inserting the monsters using the <insert> ",
    "       key for the goods and the <delete> for the bads and moving the ",
    "       cursor with the direction keys.",
    "                 HAVE A GOOD FUN!",
    "       Press <ENTER> to continue : ",
};

// A tune in F major: an opening theme that closes on the dominant, a rest,
// a second theme that climbs to the upper octave, and the opening again to end
// on the tonic. The running notes are 100 ms, the steps 200 ms, the long notes 400 ms.
const std::array<TuneNote, TuneLength> Tune{{
    {349, 200}, {440, 200}, {349, 200}, {523, 200}, {349, 200}, {698, 200}, {659, 100}, {587, 100},
    {523, 100}, {466, 100}, {440, 100}, {466, 100}, {523, 100}, {440, 100}, {349, 200}, {440, 200},
    {392, 100}, {440, 100}, {466, 100}, {392, 100}, {330, 200}, {262, 200}, {349, 100}, {392, 100},
    {440, 100}, {466, 100}, {523, 200}, {440, 200}, {466, 100}, {523, 100}, {587, 100}, {466, 100},
    {392, 200}, {466, 200}, {440, 100}, {466, 100}, {523, 100}, {440, 100}, {349, 200}, {698, 200},
    {659, 100}, {587, 100}, {523, 100}, {466, 100}, {440, 100}, {392, 100}, {349, 100}, {330, 100},
    {349, 100}, {440, 100}, {523, 100}, {698, 100}, {880, 200}, {698, 200}, {466, 100}, {587, 100},
    {698, 100}, {587, 100}, {466, 100}, {392, 100}, {330, 100}, {262, 100}, {349, 100}, {440, 100},
    {523, 100}, {440, 100}, {587, 200}, {466, 200}, {392, 100}, {466, 100}, {587, 100}, {466, 100},
    {392, 100}, {330, 100}, {262, 100}, {330, 100}, {349, 100}, {392, 100}, {440, 100}, {466, 100},
    {523, 100}, {440, 100}, {698, 100}, {523, 100}, {587, 100}, {466, 100}, {392, 100}, {466, 100},
    {523, 200}, {330, 200}, {349, 100}, {440, 100}, {523, 100}, {440, 100}, {392, 100}, {466, 100},
    {659, 100}, {392, 100}, {587, 100}, {523, 100}, {466, 100}, {587, 100}, {523, 400}, {2, 400},
    {523, 200}, {440, 100}, {466, 100}, {523, 200}, {440, 100}, {349, 100}, {392, 200}, {330, 100},
    {262, 100}, {349, 200}, {440, 100}, {523, 100}, {698, 200}, {659, 100}, {587, 100}, {523, 200},
    {466, 100}, {440, 100}, {392, 200}, {523, 100}, {330, 100}, {349, 200}, {392, 100}, {440, 100},
    {466, 200}, {440, 100}, {392, 100}, {440, 200}, {523, 100}, {698, 100}, {659, 200}, {587, 100},
    {523, 100}, {466, 200}, {587, 100}, {466, 100}, {392, 200}, {466, 100}, {587, 100}, {523, 200},
    {440, 100}, {349, 100}, {392, 100}, {440, 100}, {466, 200}, {523, 200}, {330, 100}, {392, 100},
    {523, 200}, {466, 100}, {392, 100}, {440, 200}, {349, 100}, {440, 100}, {523, 200}, {698, 100},
    {523, 100}, {587, 200}, {466, 100}, {587, 100}, {698, 200}, {587, 100}, {466, 100}, {523, 200},
    {440, 100}, {523, 100}, {698, 200}, {523, 100}, {440, 100}, {392, 200}, {330, 100}, {392, 100},
    {523, 200}, {466, 100}, {392, 100}, {440, 200}, {349, 100}, {392, 100}, {440, 200}, {466, 100},
    {523, 100}, {587, 200}, {523, 100}, {466, 100}, {440, 200}, {392, 100}, {349, 100}, {330, 200},
    {392, 100}, {523, 100}, {659, 200}, {587, 100}, {523, 100}, {698, 200}, {523, 100}, {440, 100},
    {349, 200}, {440, 100}, {523, 100}, {698, 200}, {880, 100}, {698, 100}, {523, 200}, {698, 100},
    {880, 100}, {784, 200}, {932, 100}, {784, 100}, {659, 200}, {784, 100}, {932, 100}, {880, 200},
    {698, 100}, {523, 100}, {440, 200}, {523, 100}, {698, 100}, {659, 200}, {784, 100}, {659, 100},
    {523, 200}, {659, 100}, {784, 100}, {698, 200}, {587, 100}, {466, 100}, {392, 200}, {466, 100},
    {587, 100}, {523, 200}, {440, 100}, {349, 100}, {440, 200}, {523, 100}, {698, 100}, {466, 200},
    {392, 100}, {330, 100}, {262, 200}, {330, 100}, {392, 100}, {440, 200}, {523, 100}, {440, 100},
    {349, 200}, {392, 100}, {440, 100}, {349, 200}, {440, 200}, {349, 200}, {523, 200}, {349, 200},
    {698, 200}, {659, 100}, {587, 100}, {523, 100}, {466, 100}, {440, 100}, {466, 100}, {523, 100},
    {440, 100}, {349, 200}, {440, 200}, {392, 100}, {440, 100}, {466, 100}, {392, 100}, {330, 200},
    {262, 200}, {349, 100}, {440, 100}, {523, 100}, {698, 100}, {880, 200}, {698, 200}, {1046, 100},
    {932, 100}, {880, 100}, {784, 100}, {698, 200}, {659, 200}, {698, 100}, {523, 100}, {440, 100},
    {349, 100}, {392, 100}, {330, 100}, {262, 100}, {330, 100}, {523, 200}, {330, 200}, {349, 400},
}};

// Blocks for the length of the note, and after the last entry for the pause too. The first call
// plays 349 Hz for 200 ms and leaves noteIndex at 2.
void playNextNote() {
    // Checked before the table is read: noteIndex is a global that other code can set, and 0 would
    // turn into index -1, which the cast makes a huge number far outside the array.
    if (noteIndex < 1 || noteIndex > TuneLength) {
        platform::runtimeError(platform::RuntimeErrors::RangeError);
    }
    // Entries count from 1 and the array from 0, so entry 296 is Tune[295].
    const TuneNote& note = Tune[static_cast<std::size_t>(noteIndex - 1)];
    // A rest takes the same path as a note: entry 104 asks for 2 Hz, which the speaker ignores,
    // and the delay below then passes in silence. The table holds positive values only, so the
    // casts to unsigned change nothing.
    platform::Sound(static_cast<std::uint16_t>(note.frequency));
    platform::Delay(static_cast<std::uint16_t>(note.duration));
    // The sound would otherwise go on after the delay, through the pause at the end of the tune
    // and after the title loop has finished.
    platform::NoSound();
    ++noteIndex;
    // After entry 296 the index stands at 297, one past the table, and goes back to 1 before the
    // next call can meet the range check.
    if (noteIndex == TuneLength + 1) {
        noteIndex = 1;
        // Adds 200 ms to the 400 ms of the final note, so this call takes about 600 ms, the
        // longest of them all.
        platform::Delay(TuneRepeatPauseMs);
    }
}

// Leaves noteIndex wherever the tune was interrupted; a second call would carry on from that note
// and not from the beginning.
void showTitleScreen() {
    for (std::string_view line : TitleLines) {
        platform::WriteLn(line);
    }
    // The keyboard is tested after a note, not during it, so a key press takes effect when the
    // current note is over. At least one note sounds even if a key is already waiting.
    do {
        playNextNote();
    } while (!platform::KeyPressed());
    // The loop only notices the key and does not read it. Dropping the line here keeps the key
    // from being taken as the answer to the first question of the game.
    platform::ReadLn();
}

}  // namespace morv::dialogue
