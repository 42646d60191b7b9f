#pragma once

#include <optional>
#include <string>
#include <vector>

namespace varo {

// What the `varo` command line asks for.
struct CommandLine {
    enum class Mode { Play, Check, Help } mode = Mode::Play;
    bool headless = false;
    std::optional<std::string> scene;
    std::optional<long> frames;
    std::optional<std::string> dataDir;
    std::optional<std::string> checkDir;
    std::vector<std::string> extra; // options for later subsystems (--screenshot, --input...)
    std::string error;              // non-empty when the arguments are wrong

    static CommandLine Parse(const std::vector<std::string>& args);
    static const char* HelpText();
};

} // namespace varo
