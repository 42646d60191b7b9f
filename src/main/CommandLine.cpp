/*
 * Turns the argument list into a CommandLine in one pass from left to right, without acting on it.
 * The first mistake fills error and ends the pass, so the other fields then hold only what came
 * before it, and a caller has to look at error first. When an option is repeated, the later value
 * replaces the earlier one.
 */
#include "main/CommandLine.h"

#include <charconv>

namespace varo {

const char* CommandLine::HelpText() {
    return "Usage: varo [options]\n"
           "       varo check [DATA_DIR] [--solutions DIR]\n"
           "       varo save dump FILE | varo save write FILE < JSON\n"
           "\n"
           "Options:\n"
           "  --headless        run without a window (fixed 1/60 s frames, deterministic); without a\n"
           "                    display a run is headless anyway, for 600 frames unless --frames or\n"
           "                    --input says otherwise\n"
           "  --scene NAME      start with data/scenes/NAME.json (default: the splash screen,\n"
           "                    else the first scene of data/build.json)\n"
           "  --frames N        run N frames, print a one-line summary and exit\n"
           "  --data DIR        use DIR as the game's data folder\n"
           "  --screenshot FILE write the last frame to FILE (PNG)\n"
           "  --input FILE      drive the game from a scripted input timeline (JSON)\n"
           "  --record FILE     write the input of this session as a timeline (JSON) with each frame's\n"
           "                    time, so --input replays it exactly at any frame rate\n"
           "  --lang NAME       show the game in NAME for this run (English, French, Chinese, German,\n"
           "                    Japanese, Spanish, Portuguese, Russian, Italian, or a code such as fr)\n"
           "  --trace-hash      print one hash of every frame's object poses and log lines at the end\n"
           "  --help            show this text\n"
           "\n"
           "Commands:\n"
           "  check [DATA_DIR]  validate every scene and template; exits non-zero listing each problem;\n"
           "                    every level of the build list needs a recorded solution in\n"
           "                    DATA_DIR/../tests/data/solutions (--solutions DIR: elsewhere)\n"
           "  save dump FILE    print an object file (save slot, config, paint file) as JSON\n"
           "  save write FILE   write an object file from JSON read on standard input\n";
}

CommandLine CommandLine::Parse(const std::vector<std::string>& args) {
    CommandLine out;
    // Takes the argument after a flag and moves i onto it, so the loop's own ++i then goes past
    // the value. When the flag is the last argument it sets error and returns nullopt, which
    // leaves the field untouched.
    auto needValue = [&](std::size_t& i, const std::string& flag) -> std::optional<std::string> {
        if (i + 1 >= args.size()) {
            out.error = flag + " needs a value";
            return std::nullopt;
        }
        return args[++i];
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // The word counts as a command only in first place; anywhere else it falls through to the
        // unexpected argument error.
        if (i == 0 && a == "check") {
            out.mode = Mode::Check;
            // The folder is optional, so the next argument is taken only if it does not begin with
            // "--". "check mydata --solutions sol" sets both folders, while "check --solutions
            // sol" leaves checkDir unset.
            if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
                out.checkDir = args[++i];
            }
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad argument later in the line still sets error.
            out.mode = Mode::Help;
        } else if (a == "--headless") {
            out.headless = true;
        } else if (a == "--trace-hash") {
            out.traceHash = true;
        } else if (a == "--scene") {
            if (auto v = needValue(i, a)) {
                out.scene = *v;
            }
        } else if (a == "--solutions") {
            if (auto v = needValue(i, a)) {
                out.solutionsDir = *v;
            }
        } else if (a == "--lang") {
            if (auto v = needValue(i, a)) {
                out.language = *v;
            }
        } else if (a == "--data") {
            if (auto v = needValue(i, a)) {
                out.dataDir = *v;
            }
        } else if (a == "--screenshot" || a == "--input" || a == "--record") {
            if (auto v = needValue(i, a)) {
                (a == "--screenshot" ? out.screenshot : a == "--input" ? out.inputFile : out.recordFile) = *v;
            }
        } else if (a == "--frames") {
            if (auto v = needValue(i, a)) {
                long n = 0;
                auto [ptr, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
                // from_chars stops at the first character that does not fit, so the end pointer
                // has to be compared too: "12x" parses as 12 but leaves ptr at the x and is
                // refused. An empty value, "-5" and a number too large for long are refused as
                // well, and 0 is accepted.
                if (ec != std::errc() || ptr != v->data() + v->size() || n < 0) {
                    out.error = "--frames needs a non-negative whole number, got \"" + *v + "\"";
                } else {
                    out.frames = n;
                }
            }
        } else if (a.rfind("--", 0) == 0) {
            // This has to follow the known options, since it catches whatever else begins with
            // "--".
            out.error = "unknown option " + a + " (see varo --help)";
        } else {
            out.error = "unexpected argument \"" + a + "\" (see varo --help)";
        }
        if (!out.error.empty()) {
            break;
        }
    }
    return out;
}

} // namespace varo
