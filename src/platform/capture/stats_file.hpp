#pragma once
// The statistics of a run as CSV: a comment line naming the rule set, the
// header, then one line per generation.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/capture/output_file.hpp"
#include "platform/pc/frame.hpp"

namespace morv::platform::capture {

// The units of one generation, and what the steps around it did.
struct GenerationStats {
    std::int64_t generation = 0;
    std::int64_t goods = 0;
    std::int64_t bads = 0;
    std::int64_t militaryGoods = 0;
    std::int64_t militaryBads = 0;
    std::int64_t battleSites = 0;
    std::int64_t strengthBonus = 0;
    std::int64_t cellsChanged = 0;

    bool operator==(const GenerationStats&) const = default;
};

constexpr std::string_view StatsHeader =
    "generation,goods,bads,military_goods,military_bads,battle_sites,strength_bonus,cells_changed";
constexpr std::string_view RulesCommentStart = "# rules: ";

GenerationStats statsOf(std::int64_t generation, const GenerationCounts& counts);

std::string statsLine(const GenerationStats& stats);  // with its line end
std::string statsPreamble(std::string_view rules);    // the comment and the header lines

struct StatsTable {
    std::string rules;  // empty when the file names none
    std::vector<GenerationStats> rows;
};

struct StatsProblem {
    long line = 0;  // from 1
    std::string message;
};

// Comment lines (starting with '#') may come before the header; the rule set
// is read from the one that starts with RulesCommentStart.
std::variant<StatsTable, StatsProblem> parseStats(std::string_view text);

// One statistics file over a whole run, replaced at the end like a recording;
// "-" stands for standard output, written as the run goes.
class StatsRecorder {
  public:
    explicit StatsRecorder(std::string path);
    bool open();  // creates the file (or its temporary); false with why() set
    // The comment line naming the rules and the header; added by the first
    // line otherwise, with no rules named.
    void begin(std::string_view rules);
    void add(const GenerationStats& stats);
    long lines() const { return lines_; }
    bool finish();   // false with why() set
    void abandon();  // removes the temporary; the target stays as it was
    const std::string& why() const { return out_.why(); }
    const std::string& path() const { return path_; }

  private:
    void write(const std::string& text);

    std::string path_;
    OutputFile out_;
    std::string pending_;
    bool begun_ = false;
    bool finished_ = false;
    bool readerGone_ = false;  // standard output's pipe has no reader any more
    long lines_ = 0;
};

}  // namespace morv::platform::capture
