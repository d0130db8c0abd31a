// What the cells of a sweep map show: the majority, the share of one outcome,
// the mean of a column; one panel for each value of a facet.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "commands/sweep_table_commands.hpp"
#include "persistence/sweep_table.hpp"

namespace morv::commands {
namespace {

using simulation::Outcome;

// A run of good birth minimum x and maximum y, with its outcome.
persistence::SweepRow runOf(int x, int y, Outcome outcome, bool insurrectionOff = false,
                            std::optional<std::uint64_t> badsLastPresent = std::nullopt) {
    // The ten rule numbers stand in typed order, with x third and y fourth. The casts are needed
    // because a braced list refuses to narrow an int.
    persistence::SweepRow row;
    row.description.rules = {
        2, 3, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 4, 2, 3, 3, 3, 4};
    row.description.insurrectionOff = insurrectionOff;
    row.description.seed = 1;
    row.fate.outcome = outcome;
    // Tied to x so that the mean of final_goods is known for each cell: 200 at x = 2 and 300 at x
    // = 3.
    row.fate.final.goods = x * 100;
    row.fate.badsLastPresent = badsLastPresent;
    return row;
}

MapRequest request(std::string_view value) {
    MapRequest r;
    r.x = simulation::RuleNumber::GoodBirthMin;
    r.y = simulation::RuleNumber::GoodBirthMax;
    const auto parsed = parseMapValue(value);
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns one. After a failed parse the request keeps its default value.
    EXPECT_TRUE(std::holds_alternative<MapValue>(parsed)) << value;
    if (const auto* v = std::get_if<MapValue>(&parsed)) {
        r.value = *v;
    }
    return r;
}

platform::capture::OutcomeMap mapOf(MapRequest r, const std::vector<persistence::SweepRow>& rows) {
    MapBuilder builder(std::move(r));
    std::string problem;
    for (const auto& row : rows) {
        // The builder takes each row together with its text, less the last character that
        // formatSweepRow puts there. The string is named so that the view into it stays valid
        // through the call to add.
        const std::string line = persistence::formatSweepRow(row);
        EXPECT_TRUE(builder.add(row, std::string_view(line).substr(0, line.size() - 1), problem))
            << problem;
    }
    auto map = builder.map(problem);
    EXPECT_TRUE(map.has_value()) << problem;
    // After a failure an empty map is returned, so that the caller's own checks fail instead of an
    // empty optional being read.
    return map.value_or(platform::capture::OutcomeMap{});
}

// Three runs share the cell x = 3, y = 3 and one lies at x = 2, y = 4. The first two have
// insurrection on, the last two off. The expected shares, means and panels below follow from this,
// so a changed run changes them too.
const std::vector<persistence::SweepRow> FourRuns{
    runOf(3, 3, Outcome::GoodsOnly, false, 7), runOf(3, 3, Outcome::BothAtWar),
    runOf(3, 3, Outcome::GoodsOnly, true, 9), runOf(2, 4, Outcome::BadsOnly, true)};

TEST(SweepMap, TheShareOfAnOutcomeOnAScaleFromNoneToAll) {
    const auto map = mapOf(request("share:goods-only"), FourRuns);
    ASSERT_TRUE(map.scale.has_value());
    EXPECT_EQ(map.scale->name, "Share of goods-only");
    EXPECT_TRUE(map.scale->percent);
    // The scale spans 0 to 1 although the greatest share here is only 2/3.
    EXPECT_EQ(map.scale->low, 0);
    EXPECT_EQ(map.scale->high, 1);
    ASSERT_EQ(map.cells.size(), 2u);
    // Cells come by rising x, not in the order of the rows: the run at x = 2 is added last but its
    // cell stands first.
    EXPECT_EQ(map.cells[0].x, 2);
    // A cell with runs but none of the wanted outcome holds a share of 0, not an empty value.
    EXPECT_EQ(map.cells[0].value, 0.0);
    EXPECT_EQ(map.cells[1].x, 3);
    EXPECT_DOUBLE_EQ(*map.cells[1].value, 2.0 / 3.0);
    EXPECT_EQ(map.note, "4 runs");
}

TEST(SweepMap, TheMeanOfAColumnOverTheRunsWithAValue) {
    // bads_last_present is empty where the bads lived on: those runs do not count.
    const auto map = mapOf(request("mean:bads-last-present"), FourRuns);
    ASSERT_TRUE(map.scale.has_value());
    EXPECT_EQ(map.scale->name, "Mean bads_last_present");
    ASSERT_EQ(map.cells.size(), 2u);
    EXPECT_FALSE(map.cells[0].value.has_value()) << "no run there has a value";
    // (7 + 9) / 2 = 8. Counting the third run, which has no value, as zero would give 16 / 3.
    EXPECT_DOUBLE_EQ(*map.cells[1].value, 8.0);
    EXPECT_EQ(map.scale->low, 8.0);
    EXPECT_EQ(map.scale->high, 9.0) << "one value: a scale one wide";
    const auto goods = mapOf(request("mean:final_goods"), FourRuns);
    EXPECT_DOUBLE_EQ(*goods.cells[0].value, 200.0);
    EXPECT_DOUBLE_EQ(*goods.cells[1].value, 300.0);
    // With two different means the scale ends are the lowest and the highest of them, without
    // widening.
    EXPECT_EQ(goods.scale->low, 200.0);
    EXPECT_EQ(goods.scale->high, 300.0);
}

TEST(SweepMap, TheMajorityStaysTheDefault) {
    const auto map = mapOf(request("outcome"), FourRuns);
    EXPECT_FALSE(map.scale.has_value());
    ASSERT_EQ(map.cells.size(), 2u);
    // The counts follow the order in which the refusal of share:winning lists the outcomes: place
    // 1 holds the two goods-only runs, place 5 the one at war.
    EXPECT_EQ(map.cells[1].counts, (std::vector<std::uint64_t>{0, 2, 0, 0, 0, 1}));
}

TEST(SweepMap, AFacetGivesOnePanelForEachValueInTheOrderTheyCome) {
    MapRequest r = request("share:goods-only");
    r.facet = sweepColumnNamed("insurrection");
    const auto map = mapOf(r, FourRuns);
    ASSERT_EQ(map.panels.size(), 2u);
    // The first row has insurrection on, so this panel comes first. Its two runs share one cell
    // and one of them is goods-only, hence 1 / 2.
    EXPECT_EQ(map.panels[0].title, "insurrection = on");
    EXPECT_EQ(map.panels[1].title, "insurrection = off");
    ASSERT_EQ(map.panels[0].cells.size(), 1u);
    EXPECT_EQ(map.panels[0].cells[0].value, 0.5);
    ASSERT_EQ(map.panels[1].cells.size(), 2u);
    EXPECT_EQ(map.panels[1].cells[0].value, 0.0);
    EXPECT_EQ(map.panels[1].cells[1].value, 1.0);

    // A column of more values than panels fit is refused, naming it.
    MapRequest many = request("outcome");
    many.facet = sweepColumnNamed("good_birth_min");
    MapBuilder builder(many);
    std::string problem;
    bool added = true;
    // With a limit of 4, the fifth value, x = 4, is the first one too many. The loop stops at the
    // refusal so that no later call to add can overwrite it.
    for (int x = 0; x < 6 && added; ++x) {
        const auto row = runOf(x, 4, Outcome::Extinct);
        const std::string line = persistence::formatSweepRow(row);
        added = builder.add(row, std::string_view(line).substr(0, line.size() - 1), problem);
    }
    EXPECT_FALSE(added);
    EXPECT_EQ(problem, "--facet good_birth_min has more than 4 values among the rows mapped");
}

TEST(SweepMap, ValuesThatCannotBeMappedAreRefusedInWords) {
    const std::pair<std::string_view, std::string> cases[] = {
        {"share:winning",
         "--value share:OUTCOME needs an outcome (extinct, goods-only, bads-only, "
         "both-static, both-oscillating, both-at-war), not 'winning'"},
        {"mean:outcome",
         "--value mean:COLUMN needs a numeric column of the table, such as final_goods, not "
         "'outcome'"},
        {"mean:rules",
         "--value mean:COLUMN needs a numeric column of the table, such as final_goods, not "
         "'rules'"},
        {"mean:nothing",
         "--value mean:COLUMN needs a numeric column of the table, such as final_goods, not "
         "'nothing'"},
        {"majority", "--value takes outcome, share:OUTCOME or mean:COLUMN, not 'majority'"},
    };
    for (const auto& [text, problem] : cases) {
        const auto parsed = parseMapValue(text);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << text;
        EXPECT_EQ(std::get<std::string>(parsed), problem);
    }
    // A known name is not enough for a mean: "rules" is found here as a column, yet mean:rules is
    // refused above because it is not numeric.
    EXPECT_FALSE(sweepColumnNamed("rule_set").has_value());
    EXPECT_TRUE(sweepColumnNamed("rules").has_value());
    EXPECT_EQ(sweepColumnNamed("start-goods"), sweepColumnNamed("start_goods"));
    MapBuilder empty(request("outcome"));
    std::string problem;
    EXPECT_FALSE(empty.map(problem).has_value());
    EXPECT_EQ(problem, "no row to map");
}

}  // namespace
}  // namespace morv::commands
