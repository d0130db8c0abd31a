// The manual page's fragments and the completion made from the tables.
#include "options/documents.hpp"

#include <gtest/gtest.h>

#include <string>

#include "options/command_tables.hpp"

namespace morv::options {
namespace {

constexpr std::string_view Kinds[] = {"field", "screen"};
// Each row tries another way of writing an entry: a placeholder with an ending and an alternative,
// a choice with a default, a default told in the manual text, and a switch with a short name.
constexpr Option Options[] = {
    {.name = "--stats",
     .value = Value::File,
     .placeholder = "FILE.csv|-",
     .help = "the statistics"},
    {.name = "--crop",
     .value = Value::Choice,
     .placeholder = "field",
     .help = "crop it",
     .defaultText = "screen",
     .words = Kinds,
     .manual = "Crops the picture to _field_."},
    {.name = "--random",
     .value = Value::Text,
     .placeholder = "DENSITY[:SEED]",
     .help = "a random start",
     .defaultText = "0",
     .manual = "A random start (the default: none)."},
    {.name = "--verbose", .shortName = 'v', .help = "say more"},
};
// Not one of the program's commands, so the expected text below stays put when the real tables
// change.
constexpr Command Sample{.name = "sample", .options = Options};

// In a placeholder, words in capitals are marked as values and literal text is bold: FILE.csv|-
// becomes _FILE_.csv|*-*. Without manual text the help is used, with a capital and a full stop.
// The default of --crop is added as a sentence, while --random already names its own and gets no
// second one.
TEST(Manual, OptionsInBoldTheirValuesMarkedAndTheirDefaults) {
    EXPECT_EQ(manualOptions(Sample),
              "\t*--stats* _FILE_.csv|*-*\n"
              "\t\tThe statistics.\n"
              "\n"
              "\t*--crop* *field*\n"
              "\t\tCrops the picture to _field_. The default is *screen*.\n"
              "\n"
              "\t*--random* _DENSITY_[:_SEED_]\n"
              "\t\tA random start (the default: none).\n"
              "\n"
              "\t*-v*, *--verbose*\n"
              "\t\tSay more.\n");
}

// Success is an empty problem and a page without a marker left; a failure returns an empty page
// and puts the reason in problem.
TEST(Manual, TheMarkersAreFilledAndEveryCommandWithOptionsHasOne) {
    const std::string page =
        "# SYNOPSIS\n\n%%SYNOPSIS%%\n\n# OPTIONS\n\n%%OPTIONS%%\n\n# SUBCOMMANDS\n\n"
        "%%OPTIONS step%%\n%%OPTIONS chart%%\n%%OPTIONS sweep%%\n%%OPTIONS sweep-merge%%\n"
        "%%OPTIONS sweep-map%%\n%%OPTIONS lab%%\n%%OPTIONS new%%\n%%OPTIONS convert%%\n";
    std::string problem;
    const std::string filled = filledManual(page, problem);
    ASSERT_EQ(problem, "");
    EXPECT_EQ(filled.find("%%"), std::string::npos);
    // Options that exclude each other share one pair of brackets.
    EXPECT_NE(filled.find("\n*morv step* [*--no-insurrection* | *--rules* _RULES_|_NAME_] "
                          "*--generations* _N_"),
              std::string::npos)
        << filled;
    // The program's own options start at the margin, those of a subcommand one tab further in.
    EXPECT_NE(filled.find("\n*--headless*\n\tNo window"), std::string::npos);
    EXPECT_NE(filled.find("\n*-h*, *--help*\n"), std::string::npos);
    EXPECT_NE(filled.find("\n\t*--jobs* _N_\n"), std::string::npos);
    EXPECT_NE(filled.find("\n\t*--fix* _RULE_=_VALUE_\n"), std::string::npos);

    // This page has no marker for new or convert either; the problem names sweep, the first one
    // absent in the order of the commands.
    const std::string withoutSweep =
        "%%SYNOPSIS%%\n%%OPTIONS%%\n%%OPTIONS step%%\n%%OPTIONS chart%%\n"
        "%%OPTIONS sweep-merge%%\n%%OPTIONS sweep-map%%\n%%OPTIONS lab%%\n";
    EXPECT_EQ(filledManual(withoutSweep, problem), "");
    EXPECT_EQ(problem, "the page has no %%OPTIONS sweep%%");
    // sweep-start has nothing but its help option, as the completion below shows, so a marker for
    // it is refused.
    EXPECT_EQ(filledManual(page + "%%OPTIONS sweep-start%%\n", problem), "");
    EXPECT_EQ(problem, "the marker %%OPTIONS sweep-start%% names no command with options");
}

TEST(Completion, EveryCommandsOptionsAndValues) {
    const std::string completion = bashCompletion();
    EXPECT_NE(completion.find("\n_morv_subcommands=\"step chart sweep sweep-merge sweep-start "
                              "sweep-map lab rules new convert\"\n"),
              std::string::npos);
    // Hyphens in a command's name become underscores, since a shell variable's name cannot contain
    // them.
    EXPECT_NE(completion.find("\n_morv_sweep_start_options=\"-h --help\"\n"), std::string::npos);
    EXPECT_NE(completion.find("\n_morv_sweep_merge_options=\"--partial -h --help\"\n"),
              std::string::npos);
    // Each case is keyed by the command and the option, because the same option may take other
    // values elsewhere.
    EXPECT_NE(completion.find("\n        \"step --stats\") _morv_files \"$cur\" csv ;;\n"),
              std::string::npos);
    EXPECT_NE(completion.find("\n        \"sweep --insurrection\") COMPREPLY=($(compgen -W \"on "
                              "off both\" -- \"$cur\")) ;;\n"),
              std::string::npos);
    // The program's own options have no command before them, so their key begins with the space.
    EXPECT_NE(completion.find("\n        \" --speed\") COMPREPLY=($(compgen -W \"max\""),
              std::string::npos);
    EXPECT_EQ(completion.find("\" --mute\")"), std::string::npos) << "a switch takes no value";
}

}  // namespace
}  // namespace morv::options
