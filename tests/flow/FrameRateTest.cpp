#include "platform/Component.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/input/Key.h"
#include "support/EngineFixture.h"
#include "support/InputEvents.h"

#include <memory>

namespace varo::test {
namespace {

// Counts presses of a named button and the physics steps it is given.
class PressCounter : public Component {
public:
    int presses = 0;
    int steps = 0;
    void OnFrame() override { presses += Input::GetButtonDown("Submit") ? 1 : 0; }
    void OnPhysicsStep() override { ++steps; }
};

VARO_REGISTER_COMPONENT(PressCounter) {}

// The game holds to 30 frames a second once the configuration is read.
class ThirtyFramesTest : public EngineTest {
protected:
    EngineConfig MakeConfig() override {
        EngineConfig config = EngineTest::MakeConfig();
        config.fixedFrameTime = 1.0f / 30.0f;
        return config;
    }
};

TEST_F(ThirtyFramesTest, EveryPressIsReadAndPhysicsKeepsItsFixedStep) {
    auto& input = GetEngine().AddModule(std::make_unique<InputModule>());
    auto& counter = Make("Counter").AddComponent<PressCounter>();
    Step();
    const int stepsBefore = counter.steps;
    // A press and its release inside one frame, then presses on consecutive frames.
    input.Queue(KeyEvent(Key::Return, true));
    input.Queue(KeyEvent(Key::Return, false));
    Step();
    for (int i = 0; i < 4; ++i) {
        input.Queue(KeyEvent(Key::Return, (i % 2) == 0));
        Step();
    }
    EXPECT_EQ(counter.presses, 3);
    // 30 frames of 1/30 s: 50 steps of 0.02 s, never a longer one.
    Step(25);
    EXPECT_NEAR(counter.steps - stepsBefore, 50, 1);
    EXPECT_FLOAT_EQ(Time::Get().fixedDeltaTime, 0.02f);
}

} // namespace
} // namespace varo::test
