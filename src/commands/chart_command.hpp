#pragma once
// `morv chart STATS.csv OUT.png|OUT.svg`: the populations of a recorded run as a chart.

namespace morv::commands {

// argv[0] is "chart". Returns 0 after writing the chart; 64 with the usage line
// for wrong arguments or an unknown extension; 65 when the statistics are not
// as `--stats` writes them (the message names the line); 66 when they cannot
// be read; 1 when the chart cannot be written.
int runChartCommand(int argc, char** argv);

}  // namespace morv::commands
