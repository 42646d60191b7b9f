#pragma once

#include "flow/TransitionCamera.h"
#include "flow/VaroManageLevels.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/files/DataFolder.h"
#include "support/EngineFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace varo::test {

// The flow fixtures' data folder (tests/flow/data): a root scene whose transition effect has no
// animator, so the "in" part ends only when a test calls NotifyEndIntro, and small levels.
inline std::filesystem::path FlowDataDir() {
    return TestDataDir() / ".." / "flow" / "data";
}

// A fresh engine with the fixtures' root scene loaded as the only scene.
class FlowTest : public EngineTest {
protected:
    EngineConfig MakeConfig() override {
        EngineConfig config = EngineTest::MakeConfig();
        config.dataDir = FlowDataDir();
        return config;
    }
    void SetUp() override {
        EngineTest::SetUp();
        root = GetEngine().Scenes().LoadSceneNow("root", LoadMode::Single);
        ASSERT_NE(root, nullptr);
        manager = VaroManageLevels::Single();
        ASSERT_NE(manager, nullptr);
        effect = TransitionCamera::instance();
        ASSERT_NE(effect, nullptr);
    }

    std::vector<std::string> Loaded() { return GetEngine().Scenes().LoadedSceneNames(); }
    std::string Active() {
        Scene* active = GetEngine().Scenes().ActiveScene();
        return active != nullptr ? active->Name() : std::string();
    }
    // Steps until the condition holds (at most `frames` frames); true if it held.
    bool StepUntil(const std::function<bool()>& condition, int frames = 20) {
        for (int i = 0; i < frames && !condition(); ++i) {
            Step();
        }
        return condition();
    }
    // Ends the "in" part, then lets the running transition finish.
    bool CoverAndFinish() {
        effect->NotifyEndIntro();
        return StepUntil([this] { return !manager->TransitionRunning(); });
    }

    Scene* root = nullptr;
    VaroManageLevels* manager = nullptr;
    TransitionCamera* effect = nullptr;
};

} // namespace varo::test
