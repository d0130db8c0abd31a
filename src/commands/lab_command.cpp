#include "commands/lab_command.hpp"

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "commands/step_command.hpp"
#include "lab/lab.hpp"
#if !defined(__EMSCRIPTEN__)
#include "platform/host/status_line.hpp"
#endif
#include "platform/pc/system.hpp"

namespace morv::commands {

namespace {

constexpr std::string_view LabUsage =
    "usage: morv lab [--window | --terminal | --headless] [--palette pc|contrast]\n"
    "                [--speed N|max] [PICTURE]\n";

int usageError(const std::string& problem) {
    platform::writeStandardError("morv lab: " + problem);
    platform::writeStandardError(LabUsage);
    return UsageExitCode;
}

}  // namespace

int runLabCommand(int argc, char** argv) {
    lab::LabOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= argc) {
                return std::nullopt;
            }
            return std::string_view(argv[++i]);
        };
        if (argument == "-h" || argument == "--help") {
#if defined(__EMSCRIPTEN__)
            platform::writeStandardError(LabUsage);  // a page has no standard output of its own
#else
            platform::writeToStandardOutput(LabUsage);
#endif
            return 0;
        } else if (argument == "--window") {
            options.platform.frontEnd = platform::FrontEndChoice::Window;
        } else if (argument == "--terminal") {
            options.platform.frontEnd = platform::FrontEndChoice::Terminal;
        } else if (argument == "--headless") {
            options.platform.frontEnd = platform::FrontEndChoice::Headless;
        } else if (argument == "--palette") {
            const auto palette = value();
            if (palette == "pc") {
                options.palette = lab::Palette::Pc;
            } else if (palette == "contrast") {
                options.palette = lab::Palette::Contrast;
            } else {
                return usageError("--palette takes pc or contrast");
            }
        } else if (argument == "--speed") {
            const auto speed = value();
            int n = 0;
            if (speed == "max") {
                options.platform.speed = platform::MaxSpeed;
            } else if (speed &&
                       std::from_chars(speed->data(), speed->data() + speed->size(), n).ptr ==
                           speed->data() + speed->size() &&
                       n >= 1 && n <= 1000) {
                options.platform.speed = n;
            } else {
                return usageError("--speed takes a number from 1 to 1000 or max");
            }
        } else if (argument.starts_with("-")) {
            return usageError("unknown option " + std::string(argument));
        } else if (options.picture.empty()) {
            options.picture = argument;
        } else {
            return usageError("one picture at most");
        }
    }
    return lab::runLab(options);
}

}  // namespace morv::commands
