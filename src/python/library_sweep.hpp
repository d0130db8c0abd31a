#pragma once
// A sweep as a library runs it: the options of `morv sweep` given as its
// command line, every file's contents handed in rather than read, and the rows
// of a range of runs kept as columns instead of written to a table.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "commands/sweep_options.hpp"
#include "persistence/sweep_table.hpp"

namespace morv::library {

// The rows of consecutive runs of a part, one vector a column.
struct SweepColumns {
    std::vector<std::uint64_t> run;
    std::vector<std::uint8_t> insurrectionOff;
    std::array<std::vector<std::int16_t>, simulation::RuleNumberCount> rules;
    std::vector<std::uint64_t> seed;
    std::vector<double> density;
    std::vector<double> goodsShare;
    std::vector<std::uint64_t> generations;
    std::vector<std::uint8_t> outcome;  // simulation::Outcome
    std::vector<std::uint64_t> period;
    std::vector<std::uint64_t> outcomeGeneration;
    std::vector<std::uint64_t> lastGeneration;
    std::array<std::vector<std::int32_t>, 4> final;  // goods, bads, military goods, military bads
    std::array<std::vector<std::int32_t>, 4> peak;
    std::array<std::vector<std::int32_t>, 4> start;
    std::vector<std::uint64_t> startIndex;  // which start picture
    // The last generation that held each side when it died out, -1 when it did not.
    std::vector<std::int64_t> goodsLastPresent;
    std::vector<std::int64_t> badsLastPresent;
    std::vector<std::string> notation;  // the rule set and its switch in one line
    std::vector<std::string> size;      // "WxH"
    std::vector<std::string> edges;     // "fold", "torus"

    void resize(std::size_t n);
    void set(std::size_t i, const persistence::SweepRow& row);
};

// A start picture's name, as the table names it, and the bytes of its file.
struct Start {
    std::string name;
    std::string bytes;
};

class SweepPlan {
  public:
    // `arguments` as after "sweep", without --rules-file, --start and the table;
    // `rulesText` the contents of a rules file, `starts` the start pictures (none:
    // random fields). BadValue with the parser's words when they cannot be used.
    SweepPlan(const std::vector<std::string>& arguments,
              const std::optional<std::string>& rulesText, const std::vector<Start>& starts);

    // The runs of the part (all of them without a shard).
    std::uint64_t runCount() const;
    const commands::SweepOptions& options() const { return options_; }

    // The rows of the part's runs first..first+count-1 (places in the part), on
    // `threads` threads (0: the cores the process may use). `stopRequested`
    // is asked on the calling thread about 20 times a second; true lets the
    // runs under way finish and returns false.
    bool run(std::uint64_t first, std::uint64_t count, unsigned threads, SweepColumns& into,
             const std::function<bool()>& stopRequested) const;

  private:
    commands::SweepOptions options_;
};

}  // namespace morv::library
