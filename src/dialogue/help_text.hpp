/*
 * Supplies the long part of the answer to `morv --help` as one compile-time text with no logic of
 * its own. runProgram joins it straight after Usage and prints both through the headless console
 * before ending with exit code 0; wrong arguments get Usage alone, without this text. The
 * defaults, ranges and exit codes named here are plain words: nothing in this header takes them
 * from the code that parses or applies them. A change to an option, a key or an exit code
 * therefore has to be repeated here by hand, in the layout described below.
 */
#pragma once
// What `morv --help` prints after the usage lines: every option, subcommand and key.
//
// The layout is read by the tests that keep the manual page and the shell completion
// in step: options of the game start with "  -" under "Options:"; a subcommand is a
// line "  NAME  ..." under "Subcommands:", its own options start with "    -".
#include <string_view>

namespace morv::dialogue {

// The literals are joined with nothing between them, so each line brings its own \n; without it
// two options would run together on one line and the second would no longer start with its two
// spaces. The leading \n belongs to the text because the caller adds no separator after Usage.
// Some numbers depend on each other: the field square of 202 pixels is 101 cells at 2 pixels each,
// so --record-scale 8 makes it 1616 pixels wide, and a DENSITY of 0.3 fills about 3060 of the
// 10201 cells. If the field size changes, they change together.
constexpr std::string_view HelpText =
    "\n"
    "Two rival civilisations, the goods and the bads, on a field of 101 x 101 cells.\n"
    "Without a subcommand the game starts: the title screen, the set-up questions,\n"
    "the editor (or a picture file), then the generations.\n"
    "\n"
    "Options:\n"
    "  --headless         no window: text on standard output, keys from standard in\n"
    "  --window           the PC screen in an SDL2 window (exit code 1 without one)\n"
    "  --screenshot FILE  write the graphics screen as a PNG whenever graphics ends\n"
    "  --audio FILE       record the speaker as a 16-bit mono WAV file\n"
    "  --mute             silence the speaker in the window\n"
    "  --speed N|max      on a screen, N generations a second (default 10) or as fast\n"
    "                     as the step allows; in a window the mouse wheel changes it\n"
    "  --pause-after N    pause each run by itself after N generations, as Enter does\n"
    "  --random DENSITY[:SEED]  the editor opens on a random field: each cell a unit\n"
    "                     with the chance DENSITY (0 to 1), goods and bads alike; a\n"
    "                     SEED repeats a field, and without one the seed is shown\n"
    "  --record FILE      record the graphics screen as an animation, .gif or .webp:\n"
    "                     the starting picture, then one frame a generation\n"
    "  --record-crop field  only the field square, 202 x 202 pixels (default screen)\n"
    "  --record-scale N   each recorded pixel enlarged N times, 1 to 8\n"
    "  --record-fps N     frames a second, 1 to 50 (default: the window's --speed at\n"
    "                     the start, else 30)\n"
    "  --stats FILE       one CSV line a generation: the units of each side, battle\n"
    "                     sites, strength bonus, cells changed\n"
    "  -h, --help         show this help and exit\n"
    "  --version          show the version and exit\n"
    "Without --headless or --window a window opens when a display can be opened.\n"
    "\n"
    "Subcommands:\n"
    "  step               load picture file IN with its rules, run N generations\n"
    "                     without a screen, write the result to OUT (same format)\n"
    "    --generations N  the number of generations (0 or more)\n"
    "    --no-insurrection  turn the insurrection rule off\n"
    "    --record FILE    record the run's screen, as the game's --record\n"
    "    --every K        record every Kth generation and the last\n"
    "    --record-crop field, --record-scale N, --record-fps N  as for the game\n"
    "    --stats FILE|-   the statistics, as the game's --stats (- standard output)\n"
    "  chart              draw the populations of a --stats file STATS.csv over the\n"
    "                     generations as OUT.png or OUT.svg\n"
    "\n"
    "Keys:\n"
    "  title screen       Enter starts the game\n"
    "  questions          y or n, then Enter; for each side the survival and birth\n"
    "                     intervals (two numbers each) and the military number\n"
    "  editor             arrows, Home, End, PgUp, PgDn move the cursor; Insert puts\n"
    "                     a good unit, Delete a bad one; Backspace clears to the\n"
    "                     left; q starts the run. In a window the left mouse button\n"
    "                     draws goods, the right bads, the middle (or Shift) clears\n"
    "  run                any key pauses: save the picture, then continue or stop\n"
    "  window             the mouse wheel doubles or halves the speed during the run;\n"
    "                     Alt+Enter toggles fullscreen; Ctrl+C, Ctrl+Break or closing\n"
    "                     the window ends the program\n"
    "\n"
    "Environment: MORV_FONT_DIR names the folder of PC console fonts\n"
    "(default /usr/share/consolefonts, from console-data).\n"
    "Exit codes: 0 normal end, 1 graphics cannot start or a recording or chart cannot\n"
    "be written, 64 wrong arguments, 65 a statistics file chart cannot use, 66 one it\n"
    "cannot read, 255 after Ctrl-Break or at the end of input, other numbers a\n"
    "run-time error (see morv(6)).\n";

}  // namespace morv::dialogue
