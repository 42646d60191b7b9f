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
    std::optional<std::string>
        solutionsDir;                      // check: where the level solutions are (default: beside the data)
    std::optional<std::string> screenshot; // PNG of the last frame
    std::optional<std::string> inputFile;  // scripted input timeline to play
    std::optional<std::string> recordFile; // where to write the played input
    std::optional<std::string> language;   // the language of this run's texts
    bool traceHash = false;                // print a hash of every frame's poses and log at the end
    std::string error;                     // non-empty when the arguments are wrong

    static CommandLine Parse(const std::vector<std::string>& args);
    static const char* HelpText();
};

} // namespace varo
