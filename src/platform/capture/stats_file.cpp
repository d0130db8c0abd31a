/*
 * Turns the counts of each generation into CSV lines, reads such a file back into rows, and
 * gathers a run's lines into one output. Writing and parsing share the header text and one table
 * of columns, so both follow the same order. A recorder is opened, then given the rules and the
 * generations, then finished or abandoned. Its text goes through one buffer, which is emptied at
 * once for standard output and in large pieces for a file.
 */
#include "platform/capture/stats_file.hpp"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <vector>

#include "platform/host/descriptor_output.hpp"
#include "platform/pc/keyboard.hpp"

namespace morv::platform::capture {

namespace {

constexpr std::size_t Columns = 8;
// Lines gathered before they go out, so that a long run writes in large pieces.
constexpr std::size_t WriteChunk = 64 * 1024;

// Entry i is both the i-th cell written and the i-th cell read, so the order must match
// StatsHeader; a swap would put numbers under the wrong names without an error.
std::int64_t GenerationStats::*const ColumnFields[Columns] = {
    &GenerationStats::generation,    &GenerationStats::goods,        &GenerationStats::bads,
    &GenerationStats::militaryGoods, &GenerationStats::militaryBads, &GenerationStats::battleSites,
    &GenerationStats::strengthBonus, &GenerationStats::cellsChanged,
};

std::string_view withoutLineEnd(std::string_view line) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

// Drops index names with their commas, then cuts at the next comma: for 2, "generation," and
// "goods," go and "bads" is left. The index must be below Columns.
std::string columnName(std::size_t index) {
    std::string_view header = StatsHeader;
    for (std::size_t i = 0; i < index; ++i) {
        header.remove_prefix(header.find(',') + 1);
    }
    return std::string(header.substr(0, header.find(',')));
}

}  // namespace

// The values are placed by position, so they must follow the order in which GenerationStats
// declares its members.
GenerationStats statsOf(std::int64_t generation, const GenerationCounts& counts) {
    return GenerationStats{generation,           counts.goods,        counts.bads,
                           counts.militaryGoods, counts.militaryBads, counts.battleSites,
                           counts.strengthBonus, counts.cellsChanged};
}

std::string statsLine(const GenerationStats& stats) {
    std::string line;
    for (std::size_t i = 0; i < Columns; ++i) {
        if (i > 0) {
            line += ',';
        }
        line += std::to_string(stats.*ColumnFields[i]);
    }
    line += '\n';
    return line;
}

std::string statsPreamble(std::string_view rules) {
    return std::string(RulesCommentStart) + std::string(rules) + "\n" + std::string(StatsHeader) +
           "\n";
}

// Stops at the first problem and gives its line, counted from 1 with the comment lines included.
std::variant<StatsTable, StatsProblem> parseStats(std::string_view text) {
    StatsTable table;
    bool headerSeen = false;
    long number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line =
            withoutLineEnd(text.substr(0, end == std::string_view::npos ? text.size() : end));
        // The text moves past the line before the line is looked at, so an empty text further down
        // means that this was the last one.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++number;
        if (!headerSeen) {
            if (line.starts_with('#')) {
                if (line.starts_with(RulesCommentStart)) {
                    table.rules = std::string(line.substr(RulesCommentStart.size()));
                }
                continue;
            }
            if (line != StatsHeader) {
                return StatsProblem{number, "the header must be " + std::string(StatsHeader)};
            }
            headerSeen = true;
            continue;
        }
        // Only an empty last line is let through. One between rows becomes a single empty cell and
        // is reported as a missing goods column.
        if (line.empty() && text.empty()) {
            break;
        }
        std::vector<std::string_view> cells;
        // Empty cells are kept, so a comma after the eighth value makes a ninth cell and the line
        // is refused.
        for (std::string_view rest = line;;) {
            const std::size_t comma = rest.find(',');
            cells.push_back(rest.substr(0, comma));
            if (comma == std::string_view::npos) {
                break;
            }
            rest.remove_prefix(comma + 1);
        }
        if (cells.size() < Columns) {
            // The number of cells is also the index of the first absent column: three cells name
            // military_goods.
            return StatsProblem{number, "the column " + columnName(cells.size()) + " is missing"};
        }
        if (cells.size() > Columns) {
            return StatsProblem{number, "more than " + std::to_string(Columns) + " columns"};
        }
        GenerationStats row;
        for (std::size_t i = 0; i < Columns; ++i) {
            const std::string_view cell = cells[i];
            std::int64_t value = 0;
            const auto [stop, error] =
                std::from_chars(cell.data(), cell.data() + cell.size(), value);
            // A number must fill its cell: "12x" stops early, " 5" and "+5" do not parse, and a
            // value beyond 64 bits gives an error; "-5" is accepted.
            if (cell.empty() || error != std::errc{} || stop != cell.data() + cell.size()) {
                return StatsProblem{number, "the " + columnName(i) + " column holds \"" +
                                                std::string(cell) + "\", not a whole number"};
            }
            row.*ColumnFields[i] = value;
        }
        table.rows.push_back(row);
    }
    if (!headerSeen) {
        return StatsProblem{number + 1, "the header is missing"};
    }
    if (table.rows.empty()) {
        return StatsProblem{number + 1, "no generation follows the header"};
    }
    return table;
}

StatsRecorder::StatsRecorder(std::string path) : path_(std::move(path)) {}

bool StatsRecorder::open() {
    return path_ == "-" || out_.open(path_);
}

void StatsRecorder::begin(std::string_view rules) {
    // The preamble goes out once, so the call from add does nothing when the rules were already
    // given.
    if (!begun_ && !finished_) {
        begun_ = true;
        write(statsPreamble(rules));
    }
}

void StatsRecorder::write(const std::string& text) {
    pending_ += text;
    if (path_ == "-") {
        // A reader on a pipe sees each generation as it is made. One that went
        // away ends the run by its signal and is told nothing; another failure
        // (a full disk behind a redirection) is told at the end, like a file's.
        if (!out_.failed() && !readerGone_ && !writeAll(STDOUT_FILENO, pending_)) {
            if (errno == EPIPE) {
                readerGone_ = true;
                keyboard::requestTermination(SIGPIPE);
            } else {
                out_.fail(std::strerror(errno));
            }
        }
        // Cleared after a failure too, so that a run whose output is gone does not keep gathering
        // text.
        pending_.clear();
    } else if (pending_.size() >= WriteChunk) {
        out_.write(pending_);
        pending_.clear();
    }
}

void StatsRecorder::add(const GenerationStats& stats) {
    if (!finished_) {
        begin("");
        write(statsLine(stats));
        ++lines_;
    }
}

bool StatsRecorder::finish() {
    // Standard output has nothing pending here, and a second call only repeats the result. A
    // reader that went away does not count as a failure.
    if (finished_ || path_ == "-") {
        finished_ = true;
        return !out_.failed();
    }
    finished_ = true;
    out_.write(pending_);
    pending_.clear();
    return out_.commit();
}

void StatsRecorder::abandon() {
    // With this set, later generations are ignored and a later finish does not commit.
    finished_ = true;
    pending_.clear();
    out_.abandon();
}

}  // namespace morv::platform::capture
