// Every command's options. Each entry is read by the parser and shown by the help, the
// manual page and the bash completion; the command gives it its effect.
#include "options/command_tables.hpp"

#include <algorithm>
#include <limits>

namespace morv::options {

namespace {

// Describes the program's command line as constant data, built in layers: word lists are named by
// options, option arrays by commands, and the commands' addresses are gathered in one list of
// subcommands. Declarations run in that order because each layer can name only what stands above
// it. Everything is constexpr with static storage, so the tables are complete before any code runs
// and nothing changes them afterwards. Callers reach a command either through its own accessor or
// by name through the list, and both ways lead to the same object. A new subcommand therefore
// needs its options, its command, its accessor and its place in the list.
constexpr std::string_view TerminalKinds[] = {"sixel", "kitty", "iterm", "symbols"};
// The one word that stands beside a numeric range: both entries for --speed are Value::Number with
// least and most, and list this word as well. The game's range ends at 1000000 and the lab's at
// 1000, but the word is shared.
constexpr std::string_view SpeedWords[] = {"max"};
// The placeholder of --record-crop shows only "field", since "screen" is its default text. Both
// words must stay here, because this is the full choice for a Value::Choice option.
constexpr std::string_view Crops[] = {"field", "screen"};
constexpr std::string_view InsurrectionChoices[] = {"on", "off", "both"};
// Used through WorldEdges, which the step, sweep, lab, new and convert tables all hold, so a
// change here reaches five commands. WorldEdges sets no defaultText because its default is not one
// word: without an edge rule from an image, 101x101 takes fold and 4096x4096 takes torus.
constexpr std::string_view EdgeRules[] = {"fold", "torus"};
// The order is the one in which the ten values are typed: survival interval, birth interval and
// military number of the goods, then of the bads. With 2,3,3,3,9,2,3,3,3,9 the third name,
// good_birth_min, goes with 3 and the fifth, good_military_need, with 9. ruleNames() hands this
// order out, so a reordering is visible outside.
constexpr std::string_view RuleNames[] = {
    "good_survival_min",  "good_survival_max", "good_birth_min",   "good_birth_max",
    "good_military_need", "bad_survival_min",  "bad_survival_max", "bad_birth_min",
    "bad_birth_max",      "bad_military_need"};
// RuleNames again with an equals sign added, and then the insurrection switch. The first ten are
// only beginnings, since a number must follow, as in bad_military_need=4; the last two are whole
// values, as the switch has just two states. This is why --fix is Value::Text and not
// Value::Choice. Nothing derives this list from RuleNames, so a rule renamed there has to be
// renamed here by hand.
constexpr std::string_view FixWords[] = {
    "good_survival_min=",  "good_survival_max=", "good_birth_min=",   "good_birth_max=",
    "good_military_need=", "bad_survival_min=",  "bad_survival_max=", "bad_birth_min=",
    "bad_birth_max=",      "bad_military_need=", "insurrection=on",   "insurrection=off"};

// The edge rule of a world of any size, for step, new and convert.
constexpr Option WorldEdges{
    .name = "--edges",
    .value = Value::Choice,
    .placeholder = "fold|torus",
    .help = "the edge rule of a world (default: fold for 101 x 101, else torus)",
    .words = EdgeRules,
    .manual =
        "The edge rule of the world: *fold*, the classic field's (every cell beyond an "
        "edge is the edge cell across the field), or *torus*, where every block wraps "
        "round (default: the world image's own, else *fold* for 101 x 101 and *torus* "
        "for every other size)."};
// Shared by new and convert. The entry for --rules in StepOptions has the same name but is a
// separate one with other wording: it asks for the rule notation or the name of a rule set, not
// for ten bare numbers. Changing this entry leaves step as it is.
constexpr Option WorldRules{
    .name = "--rules",
    .value = Value::Text,
    .placeholder = "RULES",
    .help = "the ten rule values as typed, with blanks or commas",
    .manual =
        "The rule set: the ten values as typed at the set-up questions (the goods' "
        "existence interval, birth interval and military number, then the bads'), "
        "separated by blanks or commas, such as *2,3,3,3,9,2,3,3,3,9*."};

// The recording options of the game and of step.
constexpr Option RecordCrop{
    .name = "--record-crop",
    .value = Value::Choice,
    .placeholder = "field",
    .help = "only the field square, 202 x 202 pixels",
    .defaultText = "screen",
    .words = Crops,
    .goesWith = "--record",
    .manual =
        "Records only the field square, 202 x 202 pixels (*screen*, the default: all "
        "640 x 480)."};
// The factor applies to each side, so the recorded area grows with its square: at 8 the field
// square of 202 x 202 becomes 1616 x 1616 pixels, and the whole screen of 640 x 480 becomes 5120 x
// 3840. The limits stand in least and most and again in three texts, which have to be changed
// together.
constexpr Option RecordScale{.name = "--record-scale",
                             .value = Value::Number,
                             .placeholder = "N",
                             .help = "each recorded pixel enlarged N times, 1 to 8",
                             .least = 1,
                             .most = 8,
                             .wrongValue = "needs a whole factor from 1 to 8",
                             .goesWith = "--record",
                             .manual = "Enlarges each recorded pixel to _N_ x _N_ (1 to 8)."};
// No defaultText is set because the default depends on how the program runs: with a window or
// terminal it follows the starting speed, otherwise it is 30. The step table has no --speed, so
// there only the 30 can apply.
constexpr Option RecordFps{
    .name = "--record-fps",
    .value = Value::Number,
    .placeholder = "N",
    .help =
        "frames a second, 1 to 50 (default: in the window or the terminal the --speed at "
        "the start, else 30)",
    .least = 1,
    .most = 50,
    .wrongValue = "needs a number of frames a second from 1 to 50",
    .goesWith = "--record",
    .manual =
        "Frames a second of the recording, 1 to 50 (default: in the window or the "
        "terminal the *--speed* _N_ the run starts with, else 30)."};

// Fields are named in the order Option declares them, as C++20 requires of designated
// initializers, and a field left out keeps its default. Names must stay unique, since gameOption()
// takes the first match. The three front ends share one group name. The upper limit of
// --pause-after is the largest long, which differs between platforms (2^63 - 1 where long has 64
// bits, 2^31 - 1 where it has 32), so its error text gives only the lower limit.
constexpr Option GameOptions[] = {
    {.name = "--headless",
     .help = "no window: text on standard output, keys from standard input",
     .group = "front end",
     .manual = "No window: text on standard output, keys from standard input, one byte a key "
               "(for terminals, scripts and pipes; see *HEADLESS KEYS*)."},
    {.name = "--window",
     .help = "the PC screen in an SDL2 window (exit code 1 without one)",
     .group = "front end",
     .manual = "The PC screen in an SDL2 window. Without a display the program exits with "
               "code 1."},
    {.name = "--terminal",
     .help = "the PC screen in the terminal, graphics included (exit code 1 when standard "
             "input or output is not a terminal)",
     .group = "front end",
     .manual = "The PC screen in the terminal, graphics included (see *THE TERMINAL*). When "
               "standard input or output is not a terminal the program exits with code 1."},
    {.name = "--terminal-graphics",
     .value = Value::Choice,
     .placeholder = "KIND",
     .help = "the terminal's graphics: sixel, kitty, iterm (images) or symbols (half blocks); "
             "default: found out from the environment and the terminal",
     .words = TerminalKinds,
     .manual = "How the terminal shows the graphics screen: *sixel*, *kitty*, *iterm* (pixel "
               "images) or *symbols* (half blocks). The default is found out from the "
               "environment and the terminal."},
    {.name = "--screenshot",
     .value = Value::File,
     .placeholder = "FILE",
     .help = "write the graphics screen as a PNG whenever graphics ends",
     .extensions = "png",
     .manual = "Writes the graphics screen as a PNG file each time the program leaves graphics "
               "mode."},
    {.name = "--audio",
     .value = Value::File,
     .placeholder = "FILE",
     .help = "record the speaker as a 16-bit mono WAV file",
     .extensions = "wav",
     .manual = "Records the speaker as a 16-bit mono WAV file."},
    {.name = "--mute",
     .help = "silence the speaker in the window",
     .manual = "Silences the speaker in the window."},
    {.name = "--speed",
     .value = Value::Number,
     .placeholder = "N|max",
     .help = "on a screen, N generations a second or as fast as the step allows; the mouse "
             "wheel changes it during the run",
     .defaultText = "10",
     .least = 1,
     .most = 1'000'000,
     .words = SpeedWords,
     .wrongValue = "needs a number of generations a second (1 to 1000000) or max",
     .manual = "On a screen (window or terminal), _N_ generations a second (held over the run, "
               "as far as the step allows), or as fast as the step allows. The mouse wheel "
               "changes it during the run (see *THE WINDOW*)."},
    {.name = "--pause-after",
     .value = Value::Number,
     .placeholder = "N",
     .help = "pause each run by itself after N generations, as Enter does",
     .least = 1,
     .most = static_cast<std::uint64_t>(std::numeric_limits<long>::max()),
     .wrongValue = "needs a number of generations (1 or more)",
     .manual = "Each run of generations pauses by itself after _N_ generations, as if Enter had "
               "been pressed, so that a script can watch exactly _N_ generations. Headless, "
               "keys typed meanwhile wait for the pause; in the window or the terminal a key "
               "pauses the run at once."},
    {.name = "--random",
     .value = Value::Text,
     .placeholder = "DENSITY[:SEED]",
     .help = "the editor opens on a random field: each cell a unit with the chance DENSITY "
             "(0 to 1), goods and bads alike; a SEED repeats a field, and without one the "
             "seed is shown",
     .wrongValue = "needs a density from 0 to 1, optionally followed by :SEED (a whole number)",
     .manual = "The editor opens on a random field instead of an empty one: each cell holds a "
               "unit with the chance _DENSITY_ (0 to 1), half of them goods, half bads (plain "
               "units only). The same _SEED_ (a whole number up to 2^64 - 1) gives the same "
               "field on every machine. Without a seed one is chosen and named on standard "
               "error (\"morv: random start --random 0.3:SEED\"), so a good start can be had "
               "again. A loaded picture is not changed."},
    {.name = "--record",
     .value = Value::File,
     .placeholder = "FILE.gif|FILE.webp",
     .help = "record the graphics screen as an animation: the starting picture, then one "
             "frame a generation",
     .extensions = "gif webp",
     .wrongValue = "needs a file name ending in .gif or .webp",
     .manual = "Records the graphics screen as an animation, *.gif* or *.webp* by the name: "
               "the picture the run starts from, then one frame per generation shown (see "
               "*RECORDING AND MEASURING A RUN*)."},
    RecordCrop,
    RecordScale,
    RecordFps,
    {.name = "--stats",
     .value = Value::File,
     .placeholder = "FILE.csv",
     .help = "one CSV line a generation: the units of each side, battle sites, strength "
             "bonus, cells changed",
     .extensions = "csv",
     .manual = "Writes one CSV line per generation (see *RECORDING AND MEASURING A RUN*)."},
    {.name = "--version",
     .help = "show the version and exit",
     .alone = true,
     .manual = "Shows the version and exits."},
};

// Both options that override the rules of IN carry the group "rules". Only --generations is
// required, and 0 is a valid count, so it sets no least; --every does set one, because a spacing
// of 0 has no meaning. With --generations 10 and --every 4 the generations recorded are 4, 8 and,
// as the last, 10. The three recording options are the game's own entries, so a change to them
// shows in both commands.
constexpr Option StepOptions[] = {
    {.name = "--no-insurrection",
     .help = "turn the insurrection rule off",
     .group = "rules",
     .manual = "Turns the insurrection rule off."},
    {.name = "--rules",
     .value = Value::Text,
     .placeholder = "RULES|NAME",
     .help = "run with these rules and insurrection switch instead of IN's, given as "
             "\"goods 2-3/3-3/4 bads 2-3/3-3/4 insurrection\" or by a name of morv rules",
     .wrongValue = "needs a rule set such as \"goods 2-3/3-3/4 bads 2-3/3-3/4 insurrection\" "
                   "or a name that morv rules lists",
     .group = "rules",
     .manual = "Runs with this rule set and insurrection switch instead of the rules of _IN_, "
               "which _OUT_ then holds: a rule set in its notation, quoted as one argument, "
               "or the name of one that *morv rules* lists (see *RULES*)."},
    {.name = "--generations",
     .value = Value::Number,
     .placeholder = "N",
     .help = "the number of generations (0 or more)",
     .required = true,
     .wrongValue = "needs a whole number of 0 or more",
     .showsWrongValue = true,
     .missingValue = "needs a number of generations",
     .manual = "The number of generations, 0 or more."},
    {.name = "--record",
     .value = Value::File,
     .placeholder = "FILE.gif|FILE.webp",
     .help = "record the run's screen, as the game's --record",
     .extensions = "gif webp",
     .wrongValue = "needs a file name ending in .gif or .webp",
     .manual = "Records the run's screen as the game would show it: the starting picture and "
               "every generation."},
    {.name = "--every",
     .value = Value::Number,
     .placeholder = "K",
     .help = "record every Kth generation and the last",
     .least = 1,
     .wrongValue = "needs a whole number of generations, 1 or more",
     .goesWith = "--record",
     .manual = "Records only every _K_-th generation and the last."},
    RecordCrop,
    RecordScale,
    RecordFps,
    {.name = "--stats",
     .value = Value::File,
     .placeholder = "FILE.csv|-",
     .help = "the statistics, as the game's --stats (- standard output)",
     .extensions = "csv",
     .manual = "The statistics, as for the game; *-* writes them to standard output as they "
               "come (a reader that stops reading, such as *head*, ends the run as a signal "
               "does, the recording kept)."},
    WorldEdges,
    {.name = "--threads",
     .value = Value::Number,
     .placeholder = "N",
     .help = "threads for one world image (default: one up to 256 x 256 cells, else every core)",
     .least = 1,
     .most = 1024,
     .wrongValue = "needs a whole number of threads from 1 to 1024",
     .manual = "The threads that step one world image together, 1 to 1024 (default: one for "
               "a world of up to 256 x 256 cells, else as many as the process may use). The "
               "result is the same for every number."},
};

// The default texts together describe a large sweep. The survival lists 1-3:2-4 give 8 intervals
// (three maxima each for the minima 1 and 2, but only 3 and 4 for the minimum 3), the birth lists
// 2-3:3-4 give 4, and 3-5 gives 3 military numbers: 8 x 4 x 3 = 96 rule halves a side, 96 x 96 =
// 9216 rule sets, and 18432 runs with insurrection both and one seed. Widening one default
// multiplies the whole.
constexpr Option SweepOptions[] = {
    {.name = "--good-survival",
     .value = Value::List,
     .placeholder = "MINS:MAXES",
     .help = "the goods' existence intervals tried",
     .defaultText = "1-3:2-4",
     .manual = "The existence intervals tried for the goods: every minimum in _MINS_ with "
               "every maximum in _MAXES_ not below it. A list is a number, a range _N_-_M_ or "
               "several of them with commas (0 to 207); a single list stands for itself on "
               "both sides."},
    {.name = "--good-birth",
     .value = Value::List,
     .placeholder = "MINS:MAXES",
     .help = "the goods' birth intervals tried",
     .defaultText = "2-3:3-4",
     .manual = "The birth intervals tried for the goods, as *--good-survival*."},
    {.name = "--good-military",
     .value = Value::List,
     .placeholder = "LIST",
     .help = "the goods' military numbers tried",
     .defaultText = "3-5",
     .manual = "The military numbers tried for the goods, a list as for *--good-survival*."},
    {.name = "--bad-survival",
     .value = Value::List,
     .placeholder = "MINS:MAXES",
     .help = "the bads' existence intervals tried",
     .defaultText = "1-3:2-4",
     .manual = "The existence intervals tried for the bads, as *--good-survival*."},
    {.name = "--bad-birth",
     .value = Value::List,
     .placeholder = "MINS:MAXES",
     .help = "the bads' birth intervals tried",
     .defaultText = "2-3:3-4",
     .manual = "The birth intervals tried for the bads, as *--good-survival*."},
    {.name = "--bad-military",
     .value = Value::List,
     .placeholder = "LIST",
     .help = "the bads' military numbers tried",
     .defaultText = "3-5",
     .manual = "The military numbers tried for the bads, a list as for *--good-survival*."},
    {.name = "--rules-file",
     .value = Value::File,
     .placeholder = "FILE",
     .help = "instead of the ranges: one rule set a line, ten numbers, or a rule set in its "
             "notation or by its name (with its own insurrection switch)",
     .manual = "Instead of the ranges: one rule set per line, the ten numbers as typed at the "
               "set-up questions, separated by blanks or commas, or a rule set in its notation "
               "or the name of one (see *RULES*), which is run with its own insurrection switch "
               "only; *#* starts a comment."},
    {.name = "--insurrection",
     .value = Value::Choice,
     .placeholder = "on|off|both",
     .help = "the insurrection rule on, off or both",
     .defaultText = "both",
     .words = InsurrectionChoices,
     .manual = "Each rule set with the insurrection rule on, off, or both."},
    {.name = "--seeds",
     .value = Value::Number,
     .placeholder = "N",
     .help = "random fields per rule set, seeds S to S+N-1",
     .defaultText = "1",
     .least = 1,
     .wrongValue = "needs a number of random fields (1 or more)",
     .manual = "_N_ random fields per rule set, with the seeds _S_ to _S_ + _N_ - 1 (see "
               "*--first-seed*). One seed gives the same field on every machine."},
    {.name = "--first-seed",
     .value = Value::Number,
     .placeholder = "S",
     .help = "the first seed",
     .defaultText = "1",
     .wrongValue = "needs a whole number from 0 to 2^64 - 1",
     .manual = "The seed of the first random field of each rule set."},
    {.name = "--density",
     .value = Value::Number,
     .placeholder = "D",
     .help = "the share of cells with a unit",
     .defaultText = "0.3",
     .least = 0,
     .most = 1,
     .decimal = true,
     .wrongValue = "needs a fraction from 0 to 1, like 0.3",
     .manual = "The expected share of occupied cells of a random field."},
    {.name = "--goods-share",
     .value = Value::Number,
     .placeholder = "S",
     .help = "the share of goods among the units",
     .defaultText = "0.5",
     .least = 0,
     .most = 1,
     .decimal = true,
     .wrongValue = "needs a fraction from 0 to 1, like 0.3",
     .manual = "The expected share of goods among the units of a random field."},
    {.name = "--exact",
     .help = "random fields with exactly the units the density and the share ask for",
     .manual = "Each random field holds exactly round(_D_ x 10201) units, round(that x _S_) of "
               "them goods and the rest bads, placed at random (with the defaults 1530 goods "
               "and 1530 bads), rather than each cell by chance."},
    {.name = "--start",
     .value = Value::File,
     .placeholder = "FILE",
     .help = "every run from the field of a picture file instead; repeatable",
     .repeats = true,
     .extensions = "mor",
     .wrongValue = "needs a picture file name without a line end",
     .manual = "Every run starts from the field of this picture file (its rules are not "
               "used). Given several times, every rule set runs from each picture, the "
               "picture changing fastest in the numbering of the runs; the row names it."},
    {.name = "--generations",
     .value = Value::Number,
     .placeholder = "N",
     .help = "at most N generations a run; a run ends early when the field is empty or "
             "repeats",
     .defaultText = "1000",
     .most = 1'000'000,
     .wrongValue = "needs a whole number of generations from 0 to 1000000",
     .manual = "At most _N_ generations a run (at most 1000000)."},
    {.name = "--jobs",
     .value = Value::Number,
     .placeholder = "N",
     .help = "worker threads (default: the cores the process may use)",
     .least = 1,
     .most = 4096,
     .wrongValue = "needs a number of workers from 1 to 4096",
     .manual = "The number of worker threads, each with its own world (default: one per core "
               "the process may use); no more than the machine's memory holds at 16 MB a "
               "worker."},
    {.name = "--shard",
     .value = Value::Text,
     .placeholder = "K/N",
     .help = "only part K of N, for many machines",
     .wrongValue = "needs K/N with K from 1 to N, like 3/8",
     .manual = "Runs only part _K_ of _N_ of the same sweep (the runs whose number leaves the "
               "remainder _K_ - 1 divided by _N_), for a job array of a cluster scheduler or GNU "
               "parallel over SSH; *sweep-merge* joins the parts."},
    {.name = "--resume",
     .help = "keep the rows already in OUT.csv, run the others",
     .manual = "Keeps the rows already in _OUT_.csv (they must belong to this sweep) and runs "
               "the others. Without it an existing non-empty table is never touched."},
    {.name = "--size",
     .value = Value::Text,
     .placeholder = "WxH",
     .help = "random fields of W x H cells, each side 8 to 65536 (default 101x101)",
     .manual = "Random fields of _W_ x _H_ cells, each side from 8 to 65,536 (default "
               "*101x101*, the classic field); the table's *size* and *edges* columns record it."},
    WorldEdges,
    {.name = "--threads",
     .value = Value::Number,
     .placeholder = "N",
     .help = "threads for each run's field (default 1)",
     .least = 1,
     .most = 1024,
     .wrongValue = "needs a whole number of threads from 1 to 1024",
     .manual = "The threads that step each run's field together, 1 to 1024 (default 1): for a "
               "few large fields, fewer *--jobs* with more threads each. The rows are the same "
               "for every number."},
};

// The column "generation" is left out on purpose of --columns, which draws any column but that
// one. The option is a Value::List like the number lists of sweep, but its items are these words
// joined by commas, as in goods,bads,cells_changed.
constexpr std::string_view ChartColumnWords[] = {"goods",         "bads",         "military_goods",
                                                 "military_bads", "battle_sites", "strength_bonus",
                                                 "cells_changed"};
// Only "outcome" is a whole value. The two words ending in a colon are beginnings that need an
// outcome or a column after them: share:extinct shows 0.3 in a cell where 3 of 10 runs died out.
constexpr std::string_view MapValueWords[] = {"outcome", "share:", "mean:"};
// Suggestions rather than the full choice: --facet is Value::Text, and its manual also allows a
// rule number as the column. Do not turn it into a Value::Choice with only these two words.
constexpr std::string_view FacetWords[] = {"insurrection", "start"};

// Both ends are included, so --from 100 with --to 200 shows 101 generations. Each entry describes
// its option alone; nothing here ties the two ends to each other, so how they combine is settled
// by the command.
constexpr Option ChartOptions[] = {
    {.name = "--log",
     .help = "a logarithmic count axis",
     .manual = "A logarithmic count axis, from 1 to the power of ten above the largest value; "
               "a value below 1 lies on the axis' floor."},
    {.name = "--from",
     .value = Value::Number,
     .placeholder = "N",
     .help = "the first generation shown",
     .wrongValue = "needs a generation, a whole number of 0 or more",
     .showsWrongValue = true,
     .manual = "Shows the generations from _N_ on."},
    {.name = "--to",
     .value = Value::Number,
     .placeholder = "N",
     .help = "the last generation shown",
     .wrongValue = "needs a generation, a whole number of 0 or more",
     .showsWrongValue = true,
     .manual = "Shows the generations up to _N_."},
    {.name = "--columns",
     .value = Value::List,
     .placeholder = "LIST",
     .help = "the columns drawn, joined by commas (default the four populations)",
     .words = ChartColumnWords,
     .manual = "The columns drawn, by their names in the header joined by commas, such as "
               "*goods,bads,cells_changed* (any but *generation*; default the four "
               "populations)."},
};

// By its texts --partial lifts only the refusal of missing runs. A run held twice, which the
// command's summary also refuses, is not covered by it.
constexpr Option SweepMergeOptions[] = {
    {.name = "--partial",
     .help = "join the runs there are and say how many are missing",
     .manual = "Joins the runs the parts hold even when some are missing, records how many "
               "are and says so; without it a set of parts that misses a run is refused."},
};

// Only --x and --y are required, and both take rule names, so insurrection can be fixed or used as
// a facet but is not offered as an axis. Rule numbers neither on an axis nor fixed are counted
// together: for the default sweep of 18432 rows, good_military_need against bad_military_need
// gives 3 x 3 cells of 2048 runs each, and --fix insurrection=off halves that to 1024. Of these
// options only --fix is marked as repeatable.
constexpr Option SweepMapOptions[] = {
    {.name = "--x",
     .value = Value::Text,
     .placeholder = "RULE",
     .help = "the rule number across, by its column name (good_birth_max and the like)",
     .required = true,
     .words = RuleNames,
     .manual = "The rule number across, by its column name such as *good_birth_max*."},
    {.name = "--y",
     .value = Value::Text,
     .placeholder = "RULE",
     .help = "the rule number up, as --x",
     .required = true,
     .words = RuleNames,
     .manual = "The rule number up, as *--x*."},
    {.name = "--fix",
     .value = Value::Text,
     .placeholder = "RULE=VALUE",
     .help = "only the rows with that value (insurrection=on or off too)",
     .repeats = true,
     .words = FixWords,
     .wrongValue = "needs RULE=VALUE, like bad_military_need=4 or insurrection=off",
     .manual = "Keeps only the rows with that value (*insurrection=on* or *off* too); "
               "repeatable. The runs of the other rule numbers are counted together."},
    {.name = "--value",
     .value = Value::Text,
     .placeholder = "WHAT",
     .help = "what a cell shows: outcome (the majority), share:OUTCOME or mean:COLUMN",
     .defaultText = "outcome",
     .words = MapValueWords,
     .manual = "What a cell shows (_WHAT_): *outcome*, the outcome most of its runs reached; "
               "*share:*_OUTCOME_, the share of its runs that reached _OUTCOME_ (0 to 1); "
               "*mean:*_COLUMN_, the mean of a numeric column over its runs with a value there. "
               "The last two on a colour scale with its bar."},
    {.name = "--facet",
     .value = Value::Text,
     .placeholder = "COLUMN",
     .help = "one panel for each value of a column, side by side (at most four)",
     .words = FacetWords,
     .manual = "One panel for each value of a column of the table (such as *insurrection*, a "
               "rule number or *start*; at most four), side by side on one grid."},
};

// Kept out of Subcommands, so neither subcommands() nor subcommandNamed() yields it; callers get
// it from gameCommand(). It is the one command here that sets helpManual.
constexpr Command Game{
    .name = "",
    .summary =
        "Two rival civilisations, the goods and the bads, on a field of 101 x 101 "
        "cells. Without a subcommand the game starts: the title screen, the set-up "
        "questions, the editor (or a picture file), then the generations.",
    .options = GameOptions,
    .helpManual = "Shows every option, subcommand and key, and exits."};

// The lab takes the game's screen options as they are.
constexpr Option gameOption(std::string_view name) {
    // A plain scan in table order. It runs while the program is being compiled, when LabOptions is
    // initialized, so its length costs nothing at run time.
    for (const Option& option : GameOptions) {
        // The whole name is compared, dashes included: "--mute" is found, "mute" is not.
        if (option.name == name) {
            // Returned by value, so the lab's table holds its own Option with the same group,
            // limits and texts. A change in GameOptions reaches the lab with the next build,
            // without a second edit.
            return option;
        }
    }
    // LabOptions is constexpr, so its initializer has to be a constant expression, and an
    // evaluation that reaches a throw is not one. That holds only for such calls: one made at run
    // time with an unknown name would compile and throw a const char*, which a handler for
    // std::exception does not catch.
    throw "no such game option";  // a name mistyped here fails the build
}

// The first word is the default of --palette. The option's placeholder, help and manual repeat
// both words, so a third palette needs all of these changed.
constexpr std::string_view Palettes[] = {"pc", "contrast"};

// The first five entries come from the game. The option --speed is written out afresh because the
// lab's differs: it ends at 1000 instead of 1000000, and its texts speak of the - and + keys
// instead of the mouse wheel. Taking the game's entry as well would put the same name into the
// table twice.
constexpr Option LabOptions[] = {
    gameOption("--headless"),
    gameOption("--window"),
    gameOption("--terminal"),
    gameOption("--terminal-graphics"),
    gameOption("--mute"),
    {.name = "--speed",
     .value = Value::Number,
     .placeholder = "N|max",
     .help = "the run's speed at the start, N generations a second or as fast as the step "
             "allows; - and + halve and double it",
     .defaultText = "10",
     .least = 1,
     .most = 1000,
     .words = SpeedWords,
     .wrongValue = "needs a number of generations a second (1 to 1000) or max",
     .manual = "The run's speed at the start: _N_ generations a second, or as fast as the step "
               "allows. In the lab *-* and *+* halve and double it."},
    {.name = "--size",
     .value = Value::Text,
     .placeholder = "WxH",
     .help = "a new world of W x H cells, each side 8 to 65536 (default 101x101)",
     .manual = "A new world of _W_ x _H_ cells, each side from 8 to 65,536 (default *101x101*, "
               "the classic field); a picture opened takes its own size."},
    WorldEdges,
    {.name = "--palette",
     .value = Value::Choice,
     .placeholder = "pc|contrast",
     .help = "the PC's colours, or high contrast (P changes it in the lab)",
     .defaultText = "pc",
     .words = Palettes,
     .manual = "The PC's colours (*pc*), or a high-contrast palette (*contrast*): a black "
               "field, yellow goods and light blue bads, military units with a dark centre. "
               "*P* changes it in the lab."},
};

// The brackets mark the operand as optional, unlike the bare operands of step or convert. Without
// a picture the lab makes a new world, for which --size counts; a picture brings its own size.
constexpr Command Lab{
    .name = "lab",
    .operands = "[PICTURE]",
    .summary =
        "explore on one screen: draw, fill, run, step and step back, undo, edit the "
        "rules, save and open pictures (? lists the keys)",
    .options = LabOptions};

// A complete call needs both operands and --generations, the one option the table marks as
// required. The file format is chosen by name and not by an option: an operand ending in .png is a
// world image, otherwise it is a picture file.
constexpr Command Step{
    .name = "step",
    .operands = "IN|- OUT|-",
    .summary =
        "load picture file IN with its rules, run N generations without a screen, "
        "write the result to OUT (same format); - is standard input or output; IN or "
        "OUT named .png is a world image of any size",
    .options = StepOptions};

// Two options differ here from their namesakes. The option --size is required, while lab and sweep
// fall back to 101x101. And --random without a seed uses seed 1, so the same command line gives
// the same world again, while the game chooses a seed and reports it. For 4096x4096 at 0.3, about
// 5.03 million of the 16.8 million cells hold a unit.
constexpr Option NewOptions[] = {
    {.name = "--size",
     .value = Value::Text,
     .placeholder = "WxH",
     .help = "the world's width and height in cells, each 8 to 65536",
     .required = true,
     .manual = "The world's width and height in cells, each from 8 to 65,536, such as "
               "*4096x4096*."},
    WorldEdges,
    {.name = "--random",
     .value = Value::Text,
     .placeholder = "DENSITY[:SEED]",
     .help = "units on that share of the cells, half of them goods (seed 1 unless given)",
     .manual = "Units on the share _DENSITY_ (0 to 1) of the cells, half of them goods, drawn "
               "from _SEED_ (1 unless given) as the sweep draws its fields; without it the "
               "world is empty."},
    WorldRules,
    {.name = "--no-insurrection",
     .help = "the world's insurrection rule off",
     .manual = "Stores the insurrection rule as off."},
};

// There is no input operand: the world comes from the options alone. With --size 101x101 it gets
// the fold rule unless --edges says otherwise, and with any other size the torus rule.
constexpr Command New{.name = "new",
                      .operands = "OUT.png",
                      .summary =
                          "make a world image of any size to start from: empty or random, with or "
                          "without its rules",
                      .options = NewOptions};

// Made up of shared entries only, so their wording is also that of the other commands that use
// them. Text that fits convert alone would need an entry of its own here.
constexpr Option ConvertOptions[] = {
    WorldRules,
    WorldEdges,
};

// No option names the direction of the conversion, so it can come only from the two operands.
// Neither option is required.
constexpr Command Convert{
    .name = "convert",
    .operands = "IN OUT",
    .summary =
        "turn a picture file into a world image and back, or import any PNG image by "
        "the nearest of the five cell colours (blue, green, red, white, black)",
    .options = ConvertOptions};

// Its input is the table that --stats writes in the game or in step, so the words offered for
// --columns have to match the column names of that table.
constexpr Command Chart{.name = "chart",
                        .operands = "STATS.csv OUT.png|OUT.svg",
                        .summary =
                            "draw the populations of a --stats file STATS.csv over the "
                            "generations as OUT.png or OUT.svg",
                        .options = ChartOptions};

// One sweep can be split with --shard and joined again by sweep-merge. Part 3/8 takes the runs
// whose number leaves the remainder 2 when divided by 8, such as 2, 10 and 18; of the 18432
// default runs each of the 8 parts gets 2304. The split rests on the run numbers, so every part
// must be started with the same ranges, seeds and starting pictures.
constexpr Command Sweep{
    .name = "sweep",
    .operands = "OUT.csv",
    .summary =
        "run many rule sets, each from random fields or a picture, on every core; one "
        "CSV row a run in OUT.csv: its outcome (extinct, goods-only, bads-only, "
        "both-static, both-oscillating, both-at-war), period and populations. The "
        "intervals tried are each minimum with each maximum not below it; a list is N, "
        "N-M or both with commas",
    .options = SweepOptions};

// The output comes first and the inputs after it, since the number of inputs is open. Swapping
// them on a command line would name a part as the file to write.
constexpr Command SweepMerge{
    .name = "sweep-merge",
    .operands = "OUT.csv IN.csv...",
    .summary =
        "join the tables of a sweep's parts IN.csv... into OUT.csv, refusing a set that "
        "misses a run or holds one twice",
    .options = SweepMergeOptions};

// Sets no options, so that field keeps its default. The row number and the table say everything
// that is needed, as the row itself describes its run.
constexpr Command SweepStart{
    .name = "sweep-start",
    .operands = "TABLE.csv RUN PICTURE",
    .summary =
        "write row RUN's starting field with its rules as a picture file and print the "
        "step command that reproduces the row"};

// The operand names both the file and its format, by the ending. The rule names are spelled out in
// the summary as well, so a change to RuleNames has to be carried into this text by hand.
constexpr Command SweepMap{
    .name = "sweep-map",
    .operands = "TABLE.csv MAP.png|MAP.svg",
    .summary =
        "draw the outcomes of a sweep table over two rule numbers as MAP.png or "
        "MAP.svg. RULE: good_survival_min, good_survival_max, good_birth_min, "
        "good_birth_max, good_military_need, the same five with bad_, or insurrection "
        "(on, off) for --fix",
    .options = SweepMapOptions};

// One operand serves two uses: left out, the sets are listed; given, one is explained. A rule set
// in the notation contains blanks, so the shell passes it as a single argument only when it is
// quoted, as the example in the summary is.
constexpr Command Rules{.name = "rules",
                        .operands = "[NAME|RULES]",
                        .summary =
                            "list the named rule sets, or explain one: a NAME or RULES such as "
                            "\"goods 2-3/3-3/4 bads 2-3/3-3/4 insurrection\""};

// The only list of subcommands, so a command missing here cannot be found by name even if it has
// an accessor. It holds addresses rather than copies, so an entry found here is the very object
// its accessor returns. The order is the one in which subcommands() is walked.
constexpr const Command* Subcommands[] = {&Step,     &Chart, &Sweep, &SweepMerge, &SweepStart,
                                          &SweepMap, &Lab,   &Rules, &New,        &Convert};

}  // namespace

// This and the accessors below are needed because the tables have internal linkage and cannot be
// named from elsewhere. Each returns a reference to a constant that lives as long as the program,
// so callers may keep its address and must not free it. Addresses can also be compared:
// subcommandNamed("step") equals &stepCommand().
const Command& gameCommand() {
    return Game;
}
const Command& labCommand() {
    return Lab;
}

const Command& stepCommand() {
    return Step;
}
const Command& newCommand() {
    return New;
}
const Command& convertCommand() {
    return Convert;
}
const Command& chartCommand() {
    return Chart;
}
const Command& sweepCommand() {
    return Sweep;
}
const Command& sweepMergeCommand() {
    return SweepMerge;
}
const Command& sweepStartCommand() {
    return SweepStart;
}
const Command& sweepMapCommand() {
    return SweepMap;
}
const Command& rulesCommand() {
    return Rules;
}

// The span takes its length from the array, so a command added there is included without a change
// here. No pointer in it is null, as each is the address of a table above.
std::span<const Command* const> subcommands() {
    return Subcommands;
}

// Looks for an exact name and answers nullptr when there is none, so the result has to be checked
// before use. Neither the beginning of a name nor another case matches: "swe" and "Sweep" both
// give nullptr.
const Command* subcommandNamed(std::string_view name) {
    // Compares whole names in list order and stops at the first match. "sweep" is thus not
    // confused with "sweep-merge", whichever stands first, but two commands with one name would
    // leave the later one out of reach.
    const auto found = std::find_if(std::begin(Subcommands), std::end(Subcommands),
                                    [&](const Command* c) { return c->name == name; });
    // The iterator points at a stored pointer, so a single dereference gives the command's
    // address. The test for the end must come first, because the end iterator may not be
    // dereferenced.
    return found == std::end(Subcommands) ? nullptr : *found;
}

// Gives other code the ten column names in the order the values are typed, so that it need not
// keep a list of its own. The insurrection switch is not a rule number and is not among them.
std::span<const std::string_view> ruleNames() {
    return RuleNames;
}

}  // namespace morv::options
