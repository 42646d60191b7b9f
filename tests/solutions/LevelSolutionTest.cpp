#include "boards/VaroBoard.h"
#include "flow/EnterLevelThroughRoot.h"
#include "hero/VaroHero.h"
#include "platform/audio/AudioDevice.h"
#include "platform/input/InputModule.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderModule.h"
#include "support/EngineFixture.h"
#include "support/HeadlessRun.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace varo::test {
namespace {

// Every recorded level solution, tests/data/solutions/<SceneName>.json: one test each, so they
// run side by side.
std::vector<std::filesystem::path> SolutionFiles() {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(TestDataDir() / "solutions", ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string TestName(const ::testing::TestParamInfo<std::filesystem::path>& info) {
    std::string name = info.param.stem().string();
    std::replace_if(
        name.begin(), name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) == 0; },
        '_');
    return name;
}

// A solution is played the way `varo --headless --scene <Level> --input <solution>` plays it:
// the modules of a headless run, the root scene first, the level entered through it.
class LevelSolution : public EngineTest, public ::testing::WithParamInterface<std::filesystem::path> {};

TEST_P(LevelSolution, FinishesTheLevel) {
    const std::string level = GetParam().stem().string();
    std::string error;
    auto timeline = InputTimeline::Load(GetParam(), error);
    ASSERT_TRUE(timeline) << error;
    ASSERT_TRUE(std::filesystem::is_regular_file(ShippedDataDir() / "scenes" / (level + ".json")))
        << GetParam() << " names no scene of data/scenes";
    const std::int64_t frames = std::max<std::int64_t>(
        timeline->end.value_or(0), timeline->events.empty() ? 0 : timeline->events.back().first + 1);

    Engine& engine = GetEngine();
    InputModule& input = AddHeadlessRunModules(engine);
    input.Play(std::move(*timeline), true);
    EnterLevelThroughRoot(engine.Scenes(), level);
    ASSERT_NE(engine.Scenes().LoadSceneNow(k_RootScene), nullptr);

    // Played until the level says it is finished (nothing after it is the solution's business),
    // or until the timeline is over.
    const std::string finished = "Level " + level + " finished";
    std::string lastBoard = "none (the level never opened a board)";
    bool done = false;
    std::size_t seen = 0;
    for (std::int64_t frame = 0; frame <= frames && !done && !engine.QuitRequested(); ++frame) {
        engine.Frame();
        if (const VaroBoard* board = VaroBoard::GetCurrent()) {
            lastBoard = board->Object().Name();
        }
        for (; seen < log.Entries().size() && !done; ++seen) {
            done = log.Entries()[seen].text == finished;
        }
    }
    std::string where;
    if (const VaroHero* hero = VaroHero::Single()) {
        const Vec3 at = hero->GetTransform().Position();
        char text[64];
        std::snprintf(text, sizeof text, "; the hero at (%.2f, %.2f)", static_cast<double>(at.x),
                      static_cast<double>(at.y));
        where = text;
    }
    EXPECT_TRUE(done) << "level " << level << " no longer finishes from " << GetParam().filename().string()
                      << ": it stopped on board " << lastBoard << where;
}

INSTANTIATE_TEST_SUITE_P(Recorded, LevelSolution, ::testing::ValuesIn(SolutionFiles()), TestName);
// An empty folder is no fault of this test: `varo check` names the levels without a solution.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(LevelSolution);

} // namespace
} // namespace varo::test
