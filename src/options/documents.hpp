#pragma once
// The manual page's synopsis and option lists (scdoc) and the bash completion, made from
// the option tables at build time (tools/option_documents.cpp writes them).
#include <string>
#include <string_view>

#include "options/option_table.hpp"

namespace morv::options {

// The SYNOPSIS of every command, in scdoc.
std::string manualSynopsis();

// A command's options as scdoc paragraphs: the option in bold with its value underlined,
// then its manual paragraph (its help line when it has none), "The default is X." added
// when the paragraph does not speak of its default. The game's at the left margin with its
// -h and --help last, a subcommand's indented one step, as the page lists them under it.
std::string manualOptions(const Command& command);

// The page with each marker line filled in: "%%SYNOPSIS%%", "%%OPTIONS%%" (the game's) and
// "%%OPTIONS NAME%%" (a subcommand's). Every command with options must have its marker;
// problem names a marker missing or unknown, and the page is then empty.
std::string filledManual(std::string_view page, std::string& problem);

// The bash completion of every command: its options after it, a value's choices, words or
// file names after an option that takes one.
std::string bashCompletion();

}  // namespace morv::options
