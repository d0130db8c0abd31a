/*
 * Turns the record and the rows of a sweep's table into text and reads them back. formatSweepRow
 * and parseSweepRow are two halves of one layout: the writer appends fields in the header's order
 * and the reader picks them out by fixed index, so a column added or moved has to change in the
 * header text, the column counts, the writer and the reader together. Quoting is done by
 * appendText and undone by splitFields. Reading a row is all or nothing: one field that fails its
 * test drops the whole row. No state is kept between calls.
 */
#include "persistence/sweep_table.hpp"

#include <array>
#include <charconv>
#include <limits>
#include <optional>
#include <vector>

#include "options/number.hpp"
#include "simulation/rule_notation.hpp"

namespace morv::persistence {

namespace {

using simulation::Fate;
using simulation::Population;

constexpr std::string_view Header =
    "run,insurrection,good_survival_min,good_survival_max,good_birth_min,good_birth_max,"
    "good_military_need,bad_survival_min,bad_survival_max,bad_birth_min,bad_birth_max,"
    "bad_military_need,start,seed,density,goods_share,generations,outcome,period,"
    "outcome_generation,last_generation,final_goods,final_bads,final_military_goods,"
    "final_military_bads,peak_goods,peak_bads,peak_military_goods,peak_military_bads,"
    "start_goods,start_bads,start_military_goods,start_military_bads,goods_last_present,"
    "bads_last_present,rules,size,edges";
// Counts the names in Header, from run at index 0 to edges at index 37. parseSweepRow holds a
// row's field count against it, so the two must change together.
constexpr std::size_t ColumnCount = 38;
// The rule set and the switch of the columns before, in their notation.
constexpr std::size_t RulesColumn = 35;
// A table written before the size and edges columns: the classic field's.
constexpr std::size_t ClassicColumnCount = 36;

// These prefixes serve both to write the record's lines and to recognise them. Each ends in its
// space, so cutting off the prefix leaves the bare value.
constexpr std::string_view VersionPrefix = "# morv sweep table, version ";
constexpr std::string_view CommandPrefix = "# command: ";
constexpr std::string_view RunsPrefix = "# runs: ";
constexpr std::string_view ShardPrefix = "# shard: ";
constexpr std::string_view MissingPrefix = "# missing: ";

// Derives the rules column from the rule values and the switch. The writer and the reader's
// cross-check both call it, which is what lets the reader compare the texts exactly.
std::string notationOf(const RunDescription& d) {
    return simulation::ruleNotation(simulation::Rules{d.rules, d.insurrectionOff});
}

// std::to_chars ignores the locale, so a density keeps its point and brings no stray comma into
// the row, and it writes a double in the shortest form that reads back to the same value. The
// buffer is wide enough for both kinds: a 64-bit integer takes at most 20 characters and a double
// at most 24.
void appendNumber(std::string& line, auto value) {
    std::array<char, 32> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    line.append(text.data(), result.ptr);
}

// Quoted when it holds a comma or a quote, the quotes doubled: the usual rule of the format.
void appendText(std::string& line, std::string_view text) {
    // A name such as a,"b" is written as "a,""b""". A line end does not lead to quoting, because a
    // row has to stay on one line; storableStartName tells which names fit.
    if (text.find_first_of(",\"") == std::string_view::npos) {
        line += text;
        return;
    }
    line += '"';
    for (const char c : text) {
        line += c;
        if (c == '"') {
            line += '"';
        }
    }
    line += '"';
}

void appendPopulation(std::string& line, const Population& p) {
    // Each count brings its comma in front, so something must already stand in the line.
    // readPopulation expects this same order of the four counts.
    for (const std::int32_t count : {p.goods, p.bads, p.militaryGoods, p.militaryBads}) {
        line += ',';
        appendNumber(line, count);
    }
}

// The fields of one line, quotes taken off; nothing when a quote is not closed
// or is followed by anything but a comma.
std::optional<std::vector<std::string>> splitFields(std::string_view line) {
    // Starts with one empty field, so an empty line gives one field and not none. A comma at the
    // very end likewise leaves an empty last field.
    std::vector<std::string> fields(1);
    std::size_t i = 0;
    while (i <= line.size()) {
        std::string& field = fields.back();
        // A quote opens a quoted field only as the field's first character.
        if (i < line.size() && line[i] == '"') {
            ++i;
            for (;;) {
                if (i >= line.size()) {
                    return std::nullopt;
                }
                if (line[i] == '"') {
                    // Two quotes in a row stand for one in the field, a single one closes it:
                    // "a""b" reads as a"b.
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
            if (i < line.size() && line[i] != ',') {
                return std::nullopt;
            }
        } else {
            while (i < line.size() && line[i] != ',') {
                // An unquoted field may hold no quote, since appendText would have quoted it; the
                // whole line is refused.
                if (line[i] == '"') {
                    return std::nullopt;
                }
                field += line[i++];
            }
        }
        if (i >= line.size()) {
            break;
        }
        ++i;  // the comma
        fields.emplace_back();
    }
    return fields;
}

template <typename Number>
bool readNumber(const std::string& text, Number& value) {
    // The number's type follows the variable that is read into. That variable keeps its old value
    // when the text does not parse.
    const std::optional<Number> number = options::parseNumber<Number>(text);
    if (number) {
        value = *number;
    }
    return number.has_value();
}

// Empty for none.
void appendOptional(std::string& line, std::optional<std::uint64_t> value) {
    line += ',';
    if (value) {
        appendNumber(line, *value);
    }
}

bool readOptional(const std::string& text, std::optional<std::uint64_t>& value) {
    // An empty field is a successful read of no value; false is left for text that is there but is
    // no number.
    if (text.empty()) {
        value.reset();
        return true;
    }
    std::uint64_t number = 0;
    if (!readNumber(text, number)) {
        return false;
    }
    value = number;
    return true;
}

bool readPopulation(const std::vector<std::string>& fields, std::size_t first, Population& p) {
    // Takes four neighbouring columns without a bounds test, so the caller must have checked the
    // field count first. When one fails, those before it are already set; parseSweepRow then gives
    // up the row.
    return readNumber(fields[first], p.goods) && readNumber(fields[first + 1], p.bads) &&
           readNumber(fields[first + 2], p.militaryGoods) &&
           readNumber(fields[first + 3], p.militaryBads);
}

}  // namespace

std::string formatSweepRecord(const SweepRecord& record) {
    std::string text;
    text.append(VersionPrefix).append(record.version).append("\n");
    text.append(CommandPrefix).append(record.command).append("\n");
    text.append(RunsPrefix).append(std::to_string(record.runs)).append("\n");
    text.append(ShardPrefix)
        .append(std::to_string(record.shard.part) + "/" + std::to_string(record.shard.count))
        .append("\n");
    // Left out at zero, and the reader refuses a zero here, so a record with no runs missing has
    // just one written form.
    if (record.missing > 0) {
        text.append(MissingPrefix).append(std::to_string(record.missing)).append(" runs\n");
    }
    return text;
}

bool readSweepRecordLine(std::string_view line, SweepRecord& record) {
    // Called once a line, the function fills a record over several calls, and the order of the
    // lines does not matter. The lambda gives the text behind a prefix, or nothing when the line
    // starts otherwise.
    const auto after = [&line](std::string_view prefix) -> std::optional<std::string> {
        if (!line.starts_with(prefix)) {
            return std::nullopt;
        }
        return std::string(line.substr(prefix.size()));
    };
    if (const auto version = after(VersionPrefix)) {
        record.version = *version;
        return !version->empty();
    }
    if (const auto command = after(CommandPrefix)) {
        record.command = *command;
        return !command->empty();
    }
    if (const auto runs = after(RunsPrefix)) {
        return readNumber(*runs, record.runs);
    }
    if (const auto shard = after(ShardPrefix)) {
        const auto slash = shard->find('/');
        // Read into a local first, so a bad line leaves the record's shard as it was. Parts count
        // from one: 1/8 and 8/8 are taken, 0/8 and 9/8 are refused.
        simulation::Shard read;
        if (slash == std::string::npos || !readNumber(shard->substr(0, slash), read.part) ||
            !readNumber(shard->substr(slash + 1), read.count) || read.part < 1 ||
            read.part > read.count) {
            return false;
        }
        record.shard = read;
        return true;
    }
    if (auto missing = after(MissingPrefix); missing && missing->ends_with(" runs")) {
        // Cuts the five characters of " runs", so "12 runs" leaves "12".
        missing->resize(missing->size() - 5);
        return readNumber(*missing, record.missing) && record.missing > 0;
    }
    return false;
}

std::string_view sweepHeader() {
    return Header;
}

std::vector<std::string_view> sweepColumns() {
    std::vector<std::string_view> names;
    std::string_view rest = Header;
    for (;;) {
        const auto comma = rest.find(',');
        // At the last name no comma is left, and substr with npos takes all that remains. The
        // names are views into the constant Header, so they stay valid after the return.
        names.push_back(rest.substr(0, comma));
        if (comma == std::string_view::npos) {
            return names;
        }
        rest.remove_prefix(comma + 1);
    }
}

std::optional<std::vector<std::string>> sweepFields(std::string_view line) {
    return splitFields(line);
}

bool storableStartName(std::string_view name) {
    // A line end would break the row in two for a reader that goes line by line, even inside
    // quotes. parseSweepRow puts the start column of a picture row to this same test.
    return !name.empty() && name.find_first_of("\r\n") == std::string_view::npos;
}

std::string formatSweepRow(const SweepRow& row) {
    const RunDescription& d = row.description;
    const Fate& f = row.fate;
    std::string line;
    line.reserve(160);
    // The run number is the one field without a comma in front; what follows brings its own.
    appendNumber(line, d.run);
    line += d.insurrectionOff ? ",off" : ",on";
    for (const std::int16_t value : d.rules) {
        line += ',';
        appendNumber(line, value);
    }
    line += ',';
    // Both branches fill four columns, so generations lands at index 16 either way:
    // random,7,0.5,0.25 for a random field, or the name and three empty columns for a picture
    // file.
    if (d.randomField) {
        line += d.exactCounts ? ExactStart : RandomStart;
        line += ',';
        appendNumber(line, d.seed);
        line += ',';
        appendNumber(line, d.density);
        line += ',';
        appendNumber(line, d.goodsShare);
    } else {
        appendText(line, d.startFile);
        line += ",,,";
    }
    line += ',';
    appendNumber(line, d.generations);
    line += ',';
    line += simulation::outcomeName(f.outcome);
    // No period when the field did not repeat: empty, not a number.
    appendOptional(line, f.period > 0 ? std::optional(f.period) : std::nullopt);
    for (const std::uint64_t value : {f.outcomeGeneration, f.lastGeneration}) {
        line += ',';
        appendNumber(line, value);
    }
    appendPopulation(line, f.final);
    appendPopulation(line, f.peak);
    appendPopulation(line, f.start);
    appendOptional(line, f.goodsLastPresent);
    appendOptional(line, f.badsLastPresent);
    line += ',';
    line += notationOf(d);
    line += ',';
    appendNumber(line, d.width);
    line += 'x';
    appendNumber(line, d.height);
    line += ',';
    line += simulation::edgesName(d.edges);
    line += '\n';
    return line;
}

std::optional<SweepRow> parseSweepRow(std::string_view line) {
    const auto fields = splitFields(line);
    // A row of 36 fields keeps the defaults of RunDescription for size and edges, which are the
    // classic field's. From here on the indices up to 35 are within bounds for both lengths.
    if (!fields || (fields->size() != ColumnCount && fields->size() != ClassicColumnCount)) {
        return std::nullopt;
    }
    const std::vector<std::string>& c = *fields;
    SweepRow row;
    RunDescription& d = row.description;
    Fate& f = row.fate;
    if (c.size() == ColumnCount) {
        const std::string& size = c[36];
        const std::size_t x = size.find('x');
        const auto edges = simulation::edgesNamed(c[37]);
        // Splits at the first x, so 120x80 gives width 120 and height 80. Both limits are
        // themselves allowed.
        if (x == std::string::npos || !readNumber(size.substr(0, x), d.width) ||
            !readNumber(size.substr(x + 1), d.height) || !edges ||
            d.width < simulation::Field::MinimumSide || d.width > simulation::Field::MaximumSide ||
            d.height < simulation::Field::MinimumSide ||
            d.height > simulation::Field::MaximumSide) {
            return std::nullopt;
        }
        d.edges = *edges;
    }
    if (!readNumber(c[0], d.run) || (c[1] != "on" && c[1] != "off")) {
        return std::nullopt;
    }
    d.insurrectionOff = c[1] == "off";
    for (std::size_t i = 0; i < d.rules.size(); ++i) {
        if (!readNumber(c[2 + i], d.rules[i])) {
            return std::nullopt;
        }
    }
    // A random field has its seed; a picture file leaves the three columns empty.
    d.randomField = !c[13].empty();
    // The seed column decides, not the name: a picture file called random still reads as a file,
    // because its seed column is empty.
    if (d.randomField) {
        if ((c[12] != RandomStart && c[12] != ExactStart) || !readNumber(c[13], d.seed) ||
            !readNumber(c[14], d.density) || !readNumber(c[15], d.goodsShare)) {
            return std::nullopt;
        }
        d.exactCounts = c[12] == ExactStart;
    } else {
        if (!storableStartName(c[12]) || !c[14].empty() || !c[15].empty()) {
            return std::nullopt;
        }
        d.startFile = c[12];
    }
    // A period written as 0 is refused, since the writer leaves the column empty for none. The
    // order of the tests matters: the period has to be read before it is compared.
    const auto outcome = simulation::outcomeNamed(c[17]);
    std::optional<std::uint64_t> period;
    if (!readNumber(c[16], d.generations) || !outcome || !readOptional(c[18], period) ||
        period == std::optional<std::uint64_t>(0) || !readNumber(c[19], f.outcomeGeneration) ||
        !readNumber(c[20], f.lastGeneration) || !readPopulation(c, 21, f.final) ||
        !readPopulation(c, 25, f.peak) || !readPopulation(c, 29, f.start) ||
        !readOptional(c[33], f.goodsLastPresent) || !readOptional(c[34], f.badsLastPresent)) {
        return std::nullopt;
    }
    f.period = period.value_or(0);
    f.outcome = *outcome;
    // Written from the rule columns, so it can only disagree with them if edited.
    if (c[RulesColumn] != notationOf(d)) {
        return std::nullopt;
    }
    return row;
}

}  // namespace morv::persistence
