/*
 * Checks that the same scripted input gives the same trace of the first level every time: twice in
 * this process and once in a separate run of the executable. The child is started first and works
 * in the background while the test plays the level itself. Each run in this process yields one
 * hash per frame and a summary. The frame hashes are compared between the two local runs, and the
 * summary is then looked for in the child's output.
 */
#include "flow/EnterLevelThroughRoot.h"
#include "platform/RunTrace.h"
#include "platform/audio/AudioDevice.h"
#include "platform/input/InputModule.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderModule.h"
#include "support/EngineFixture.h"
#include "support/HeadlessRun.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace varo::test {
namespace {

// Read both by the child process and by PlayLevel, so all the runs play the same input.
const std::filesystem::path kTimeline = TestDataDir() / "screen" / "W01_Level01.json";

// Quotes text for the shell. Within single quotes nothing can be escaped, so a quote in the text
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (char ch : text) {
        out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    }
    return out + "'";
}

// `varo --headless --scene W01_Level01 --input <timeline> --trace-hash`, started at once and
// read when asked, so it runs while the test plays the level itself.
class ExecutableRun {
public:
    explicit ExecutableRun(const std::filesystem::path& folder)
        : m_folder(folder), m_output(folder / "out.txt") {
        std::filesystem::create_directories(m_folder / "user-data");
        // The child gets a data folder of its own, so its files do not mix with this test's. Its
        // output goes to a file and not into the pipe, so it cannot stall on a full pipe while
        // nobody reads.
        const std::string command = "VARO_DATA_DIR=" + Quoted((m_folder / "user-data").string()) + " " +
                                    Quoted(VARO_EXECUTABLE) + " --headless --scene W01_Level01 --input " +
                                    Quoted(kTimeline.string()) + " --trace-hash > " +
                                    Quoted(m_output.string()) + " 2>&1";
        m_pipe = ::popen(command.c_str(), "r");
    }
    ~ExecutableRun() {
        // The child must have ended before its folder is removed, as it may still be writing
        // there.
        Finish();
        // The overload with an error code reports failure without throwing, which matters in a
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
    ExecutableRun(const ExecutableRun&) = delete;
    ExecutableRun& operator=(const ExecutableRun&) = delete;

    // Waits for the run; its whole output.
    std::string Output() {
        Finish();
        std::ifstream in(m_output);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    // pclose blocks until the child exits. Clearing the pointer lets Output and the destructor
    // both call this, with the second call doing nothing.
    void Finish() {
        if (m_pipe != nullptr) {
            ::pclose(m_pipe);
            m_pipe = nullptr;
        }
    }

    std::filesystem::path m_folder;
    std::filesystem::path m_output;
    FILE* m_pipe = nullptr;
};

// The first level's scripted run, played in this process with the modules the executable's
// start steps add for a headless run, in their order; then the trace, then the root scene.
class LevelRunDeterminism : public EngineTest {
protected:
    struct Run {
        std::vector<std::uint64_t> frames;
        std::string summary;
    };

    Run PlayLevel() {
        Engine& engine = GetEngine();
        InputModule& input = AddHeadlessRunModules(engine);
        std::string error;
        auto timeline = InputTimeline::Load(kTimeline, error);
        EXPECT_TRUE(timeline) << error;
        // A fatal ASSERT cannot be used in a function that returns a value, so the failure is
        // recorded and an empty run returned, which the test's check for empty frames then
        // catches.
        if (!timeline) {
            return {};
        }
        input.Play(*timeline, true);
        EnterLevelThroughRoot(engine.Scenes(), "W01_Level01");
        const RunTrace& trace = engine.AddModule(std::make_unique<RunTrace>());
        EXPECT_NE(engine.Scenes().LoadSceneNow(k_RootScene), nullptr);
        // The limit stops a timeline that never asks to quit from hanging the test.
        for (int i = 0; i < 5000 && !engine.QuitRequested(); ++i) {
            engine.Frame();
        }
        EXPECT_TRUE(engine.QuitRequested()) << "the timeline ends the run";
        EXPECT_EQ(CheckExpectations(*timeline, engine.Scenes()), std::vector<std::string>{});
        return {trace.FrameHashes(), trace.Summary()};
    }
};

// Index of the first frame that differs, or -1 if the lists are equal. A shorter list counts as
// differing where it ends: {1, 2, 3} against {1, 2} gives 2.
std::ptrdiff_t FirstDifference(const std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b) {
    const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return ia == a.end() && ib == b.end() ? -1 : ia - a.begin();
}

TEST_F(LevelRunDeterminism, TwiceHereAndOnceInANewProcessGiveTheSameTrace) {
    ExecutableRun executable(DataFolderPath().string() + "-exe");
    const Run first = PlayLevel();
    // Ends and restarts the fixture by hand so the second run gets a fresh engine. The first run's
    // results are held by value and outlive the old one. The framework's own final TearDown then
    // pairs with this SetUp.
    TearDown();
    SetUp();
    const Run second = PlayLevel();
    ASSERT_FALSE(first.frames.empty());
    EXPECT_EQ(FirstDifference(first.frames, second.frames), -1) << "the frame where the runs part (from 0)";
    EXPECT_EQ(first.summary, second.summary);

    const std::string output = executable.Output();
    // The newline makes the summary match to the end of its line. On failure only the last 4000
    // characters are shown: output of 10000 is printed from position 6000.
    EXPECT_NE(output.find("varo: trace " + first.summary + "\n"), std::string::npos)
        << "this process: " << first.summary << "\nthe executable said:\n"
        << output.substr(output.size() > 4000 ? output.size() - 4000 : 0);
}

} // namespace
} // namespace varo::test
