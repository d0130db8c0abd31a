#pragma once
#include <string>
#include <string_view>
#include <variant>

#include "platform/capture/population_chart.hpp"
// `morv chart STATS.csv OUT.png|OUT.svg`: the populations of a recorded run as a chart.

namespace morv::commands {

// The chart's view from its options as typed: --log, --from N, --to N (whole
// generations, FROM not above TO) and --columns LIST (column names of the
// statistics joined by ',', each once); an empty text is an option not given.
// The problem in words, naming the option, when one cannot be used.
std::variant<platform::capture::ChartView, std::string> chartViewOf(bool logarithmic,
                                                                    std::string_view from,
                                                                    std::string_view to,
                                                                    std::string_view columns);

// argv[0] is "chart". Returns 0 after writing the chart; 64 with the usage line
// for wrong arguments or an unknown extension; 65 when the statistics are not
// as `--stats` writes them (the message names the line); 66 when they cannot
// be read; 1 when the chart cannot be written.
int runChartCommand(int argc, char** argv);

}  // namespace morv::commands
