// Rows of a sweep table read back as themselves; anything else is no row.
#include "persistence/sweep_table.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_names.hpp"

namespace morv::persistence {
namespace {

// A row in which most columns hold values of their own, so that two swapped columns would show in
// the text. The rules are in typed form, with the bads' values positive, unlike the negated ones a
// picture file loads.
SweepRow sampleRow() {
    SweepRow row;
    row.description.run = 1234567890123ull;
    row.description.insurrectionOff = true;
    row.description.rules = {2, 3, 3, 3, 4, 1, 8, 0, 207, 9};
    // The largest 64-bit value, which a detour through a signed or a floating-point number would
    // not bring back.
    row.description.seed = 18446744073709551615ull;
    row.description.density = 0.1;  // no exact binary fraction: must still read back exactly
    row.description.goodsShare = 1.0 / 3.0;
    row.description.generations = 1000;
    row.fate.outcome = simulation::Outcome::BothOscillating;
    row.fate.period = 30;
    row.fate.outcomeGeneration = 117;
    row.fate.lastGeneration = 147;
    row.fate.final = {10, 20, 3, 4};
    row.fate.peak = {1000, 2000, 300, 10201};
    row.fate.start = {999, 1001, 0, 0};
    // Only the goods have a last generation; the bads' is left unset. The line therefore holds
    // both a filled and an empty column of this kind, seen as "146,,".
    row.fate.goodsLastPresent = 146;
    return row;
}

TEST(SweepTable, ARowReadsBackAsItself) {
    const SweepRow row = sampleRow();
    const std::string line = formatSweepRow(row);
    EXPECT_EQ(
        line,
        "1234567890123,off,2,3,3,3,4,1,8,0,207,9,random,18446744073709551615,0.1,"
        "0.3333333333333333,1000,both-oscillating,30,117,147,10,20,3,4,1000,2000,300,"
        "10201,999,1001,0,0,146,,goods 2-3/3-3/4 bads 1-8/0-207/9 no-insurrection,101x101,fold\n");
    // The formatted line includes its line end, but the parser takes a row without it. The view
    // points into line, which has to stay alive during the call.
    const auto back = parseSweepRow(std::string_view(line).substr(0, line.size() - 1));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, row);
}

// The size and edges of the runs' fields close the row; a row of a table from
// before those columns is the classic field's.
TEST(SweepTable, TheFieldsSizeAndEdgesCloseTheRow) {
    SweepRow row = sampleRow();
    // Width and height differ, so the text 4096x2048 also fixes which of them comes first.
    row.description.width = 4096;
    row.description.height = 2048;
    row.description.edges = simulation::Edges::Torus;
    const std::string line = formatSweepRow(row);
    EXPECT_TRUE(
        line.ends_with(",146,,goods 2-3/3-3/4 bads 1-8/0-207/9 no-insurrection,4096x2048,torus\n"))
        << line;
    const auto back = parseSweepRow(std::string_view(line).substr(0, line.size() - 1));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, row);
    EXPECT_FALSE(back->description.classicField());

    const std::string classic = formatSweepRow(sampleRow());
    // Cutting the last two columns, together with the line end, gives a row as the older tables
    // had it. It must still equal sampleRow(), which leaves size and edges at their defaults.
    const std::string older =
        classic.substr(0, classic.size() - std::string(",101x101,fold\n").size());
    const auto old = parseSweepRow(older);
    ASSERT_TRUE(old.has_value()) << older;
    EXPECT_EQ(*old, sampleRow());
    EXPECT_TRUE(old->description.classicField());

    // Each case supplies the two closing columns after an otherwise good row. Sides of 7 and 65537
    // are refused, as are a missing number, an unknown name for the edges and an empty one.
    const std::string start = older + ",";
    for (const char* wrong :
         {"7x100,torus", "100x,torus", "100x100,klein", "65537x8,fold", "100x100,", "x,fold"}) {
        EXPECT_FALSE(parseSweepRow(start + wrong).has_value()) << wrong;
    }
}

// No period and no side died out: empty columns, read back as none; an
// exact start is named as such.
TEST(SweepTable, EmptyColumnsStandForNone) {
    SweepRow row = sampleRow();
    row.description.exactCounts = true;
    row.fate.outcome = simulation::Outcome::BothAtWar;
    // A period of 0 means none and is written as an empty column, not as the digit 0. The two last
    // generations are optional values and are emptied with reset.
    row.fate.period = 0;
    row.fate.goodsLastPresent.reset();
    row.fate.badsLastPresent.reset();
    const std::string line = formatSweepRow(row);
    // The word exact takes the place of random in the start column, and the seed still follows it.
    EXPECT_NE(line.find(",exact,18446744073709551615,"), std::string::npos) << line;
    EXPECT_NE(line.find(",both-at-war,,117,147,"), std::string::npos) << line;
    EXPECT_TRUE(line.ends_with(
        ",999,1001,0,0,,,goods 2-3/3-3/4 bads 1-8/0-207/9 no-insurrection,101x101,fold\n"))
        << line;
    const auto back = parseSweepRow(std::string_view(line).substr(0, line.size() - 1));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, row);
}

TEST(SweepTable, TheRecordReadsBackLineByLine) {
    // Both a complete table and one that lacks runs: the line about missing runs is written only
    // if the number is not 0, which makes four lines or five.
    for (const std::uint64_t missing : {0u, 12u}) {
        SweepRecord record;
        record.version = "1.2.3";
        record.command = "morv sweep --seeds 8 --start 'a b.mor'";
        record.runs = 147456;
        record.shard = {3, 64};
        record.missing = missing;
        const std::string text = formatSweepRecord(record);
        EXPECT_TRUE(
            text.starts_with("# morv sweep table, version 1.2.3\n# command: morv sweep "
                             "--seeds 8 --start 'a b.mor'\n# runs: 147456\n"
                             "# shard: 3/64\n"))
            << text;
        // One record collects the fields from all the lines, each call adding what its line says,
        // so it is complete only after the loop.
        SweepRecord back;
        std::size_t lines = 0;
        for (std::size_t from = 0; from < text.size(); ++lines) {
            const std::size_t end = text.find('\n', from);
            const std::string_view line = std::string_view(text).substr(from, end - from);
            EXPECT_TRUE(commentLine(line));
            EXPECT_TRUE(readSweepRecordLine(line, back)) << line;
            // Stepping past the line end relies on the text closing with one. If it were absent,
            // find would give npos, and adding 1 would send the loop back to the start.
            from = end + 1;
        }
        EXPECT_EQ(lines, missing > 0 ? 5u : 4u);
        EXPECT_EQ(back, record);
        EXPECT_TRUE(back.sameSweep(record));
    }
    SweepRecord any;
    // Shards count from 1 up to their number, so both 0/4 and 5/4 are refused. The user's own note
    // is a comment line too, but none of the record's.
    for (const std::string_view other :
         {"# a note of the user's", "# shard: 0/4", "# shard: 5/4", "# shard: 1", "# runs: x",
          "# missing: 0 runs", "# command: "}) {
        EXPECT_FALSE(readSweepRecordLine(other, any)) << other;
    }
}

TEST(SweepTable, AStartFileNameIsQuotedWhenItHoldsACommaOrAQuote) {
    // The last two names are nothing but special characters: a single quote mark, which has to be
    // told from the quotes put around a name, and commas, which must not split the column.
    for (const std::string name : {"plain.mor", "a,b.mor", "say \"hi\".mor", "\"", ",,"}) {
        SweepRow row = sampleRow();
        row.description.randomField = false;
        // Seed, density and share belong to a random start. They are set to 0 because the row read
        // back has 0 there, and the comparison at the end covers the whole row.
        row.description.seed = 0;
        row.description.density = 0;
        row.description.goodsShare = 0;
        row.description.startFile = name;
        const std::string line = formatSweepRow(row);
        const auto back = parseSweepRow(std::string_view(line).substr(0, line.size() - 1));
        ASSERT_TRUE(back.has_value()) << line;
        EXPECT_EQ(back->description.startFile, name);
        EXPECT_FALSE(back->description.randomField);
        EXPECT_EQ(*back, row);
    }
}

TEST(SweepTable, TheHeaderNamesEveryColumn) {
    const std::string header(sweepHeader());
    // There are 37 commas between 38 columns, the last two being size and edges.
    EXPECT_EQ(std::count(header.begin(), header.end(), ','), 37);
    // Today's columns keep their names and places; the new ones follow.
    EXPECT_NE(header.find(",peak_military_bads,start_goods,start_bads,start_military_goods,"
                          "start_military_bads,goods_last_present,bads_last_present,rules,size,"
                          "edges"),
              std::string::npos);
    EXPECT_TRUE(header.starts_with("run,insurrection,good_survival_min,"));
    EXPECT_TRUE(header.ends_with(",bads_last_present,rules,size,edges"));
    // The header has the right number of columns, yet it must not pass for a row.
    EXPECT_FALSE(parseSweepRow(header).has_value());
}

// A line that is not a row, and the name of its case.
struct BadRow {
    // This becomes part of the test's name, so it may hold only letters, digits and underscores.
    std::string name;
    std::string line;
};

void PrintTo(const BadRow& c, std::ostream* out) {
    *out << '"' << c.line << '"';
}

// The cases come from the table below, and each must be refused as a whole; no partly read row is
// accepted.
class NotARow : public ::testing::TestWithParam<BadRow> {};

TEST_P(NotARow, IsRefused) {
    EXPECT_FALSE(parseSweepRow(GetParam().line).has_value());
}

// A row in the older form of 36 columns, numbered 0 to 35 and without size and edges. Column 18,
// the period, is empty because an extinct field has none here.
const std::string Good =
    "7,on,2,3,3,3,4,2,3,3,3,4,random,1,0.3,0.5,100,extinct,,5,5,0,0,0,0,9,9,0,0,9,8,0,0,4,4,"
    "goods 2-3/3-3/4 bads 2-3/3-3/4 insurrection";

// The good line with one column's value replaced.
BadRow replaced(std::size_t column, const std::string& value) {
    std::vector<std::string> fields;
    std::string field;
    // The split looks at commas alone and knows nothing of quotes, which is enough because the
    // good line has no quoted column.
    for (const char c : Good) {
        if (c == ',') {
            fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    // No comma follows the last column, so it has to be added after the loop.
    fields.push_back(field);
    // The column must be from 0 to 35; the index is not checked.
    fields[column] = value;
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        line += (i ? "," : "") + fields[i];
    }
    // Column and value together make the name, since several cases replace the same column and
    // names must not repeat.
    return {"column_" + std::to_string(column) + "_" + morv::testing::spelledName(value), line};
}

// One comma more gives 37 columns, which fits neither the older 36 nor the present 38. The period
// 0 is refused, since none is written as an empty column. Turning column 1 to "off" is a valid
// value in itself, but it contradicts the word insurrection in the rules column.
INSTANTIATE_TEST_SUITE_P(
    Lines, NotARow,
    ::testing::Values(BadRow{"empty", ""}, BadRow{"a_column_too_many", Good + ","},
                      BadRow{"the_last_column_cut_short", Good.substr(0, Good.size() - 2)},
                      replaced(0, "-7"), replaced(0, "7x"), replaced(1, "yes"), replaced(2, "two"),
                      replaced(2, "40000"), replaced(12, "file.mor"), replaced(13, "x"),
                      replaced(14, ""), replaced(16, "1e3"), replaced(17, "war"), replaced(18, "0"),
                      replaced(21, "-"), replaced(29, ""), replaced(33, "x"), replaced(34, "-1"),
                      replaced(32, "1.5"), replaced(28, "1.5"), replaced(12, "\"open"),
                      replaced(12, "\"a\"b"), replaced(12, "a\"b"),
                      // The rules column must say what the columns say.
                      replaced(35, ""), replaced(35, "classic"),
                      replaced(35, "goods 2-3/3-3/4 bads 2-3/3-3/5 insurrection"),
                      replaced(35, "goods 2-3/3-3/4 bads 2-3/3-3/4 no-insurrection"),
                      replaced(1, "off")),
    [](const auto& info) { return info.param.name; });

TEST(SweepTable, TheWellFormedLineOfTheTableIsARow) {
    // The cases above differ from it in one column only.
    const auto row = parseSweepRow(Good);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->description.run, 7u);
    EXPECT_EQ(row->fate.peak.bads, 9);
}

TEST(SweepTable, StartNamesWithALineEndCannotBeStored) {
    // Commas and quotes are fine because the column can be quoted, but a row is one line, so a
    // name with either kind of line end has no place in it.
    EXPECT_TRUE(storableStartName("a b,c\".mor"));
    EXPECT_FALSE(storableStartName(""));
    EXPECT_FALSE(storableStartName("a\nb"));
    EXPECT_FALSE(storableStartName("a\rb"));
}

}  // namespace
}  // namespace morv::persistence
