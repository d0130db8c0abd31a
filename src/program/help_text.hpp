#pragma once
// The hand-written parts of what `morv --help` prints; the usage and the options of every
// command come from their tables (options/command_tables.cpp), between these parts.
//
// The layout is read by the tests that keep the manual page and the shell completion
// in step: options of the game start with "  -" under "Options:"; a subcommand is a
// line "  NAME  ..." under "Subcommands:", its own options start with "    -".
#include <string_view>

namespace morv::program {

// After the game's options.
constexpr std::string_view HelpAfterOptions =
    "Without --headless, --window or --terminal: a window when a display can be\n"
    "opened, else the terminal when standard input and output are one, else headless.\n";

// After the subcommands and their options.
constexpr std::string_view HelpAfterSubcommands =
    "Every subcommand also takes -h or --help: its own usage and options.\n"
    "\n"
    "Keys:\n"
    "  title screen       Enter starts the game\n"
    "  questions          y or n, then Enter; for each side the survival and birth\n"
    "                     intervals (two numbers each) and the military number\n"
    "  editor             arrows, Home, End, PgUp, PgDn move the cursor; Insert puts\n"
    "                     a good unit, Delete a bad one; Backspace clears to the\n"
    "                     left; q starts the run. In a window or a terminal the left\n"
    "                     mouse button draws goods, the right bads, the middle (or\n"
    "                     Shift) clears\n"
    "  run                any key pauses: save the picture, then continue or stop\n"
    "  window, terminal   the mouse wheel doubles or halves the speed during the run;\n"
    "                     Ctrl+C or Ctrl+Break (or closing the window) ends the\n"
    "                     program; Alt+Enter toggles the window's fullscreen\n"
    "\n"
    "Environment: MORV_FONT_DIR names the folder of PC console fonts\n"
    "(default /usr/share/consolefonts, from console-data).\n"
    "Exit codes: 0 normal end, 1 graphics cannot start or a recording, chart, table\n"
    "or map cannot be written, 64 wrong arguments, 65 a statistics file chart cannot\n"
    "use or a file a sweep command cannot use, 66 one chart cannot read, 130 and 143\n"
    "a sweep stopped by Ctrl-C or SIGTERM, 255 after Ctrl-Break or at the end of\n"
    "input, other numbers a run-time error (see morv(6)).\n";

}  // namespace morv::program
