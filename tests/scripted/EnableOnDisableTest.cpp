/*
 * Checks components that switch other objects on and off in step with their own object, and a
 * trigger list addressed by index. Each test builds its objects in the fixture's empty scene, then
 * drives them through SetActive and Step, because the hiding happens both on activation and again
 * on later frames.
 */
#include "scripted/EnableOnDisable.h"

#include "platform/Log.h"
#include "platform/anim/Animator.h"
#include "scripted/AnimationTrigger.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace varo::test {
namespace {

class ScriptedComponentsTest : public EngineTest {};

TEST_F(ScriptedComponentsTest, EnableOnDisableShowsTheTargetOnlyWhileInactive) {
    SceneObject& target = Make("Target");
    SceneObject& holder = Make("Holder");
    // Keeps the component from being activated before its target is set.
    holder.SetActive(false);
    EnableOnDisable& e = holder.AddComponent<EnableOnDisable>();
    e.target.Reset(&target);
    holder.SetActive(true);
    Step();
    EXPECT_FALSE(target.ActiveSelf());
    target.SetActive(true); // switched on from elsewhere: hidden again next frame
    Step();
    EXPECT_FALSE(target.ActiveSelf());
    holder.SetActive(false);
    // No Step comes between, so the target has to return within the SetActive call itself.
    EXPECT_TRUE(target.ActiveSelf());
}

TEST_F(ScriptedComponentsTest, EnableOnDisableGroupRestoresOnlyWhatWasVisible) {
    SceneObject& shown = Make("Shown");
    SceneObject& hidden = Make("Hidden");
    hidden.SetActive(false);
    SceneObject& holder = Make("Holder");
    holder.SetActive(false);
    EnableOnDisableGroup& g = holder.AddComponent<EnableOnDisableGroup>();
    g.target.resize(3);
    g.target[0].Reset(&shown);
    g.target[2].Reset(&hidden); // entry 1 is absent and dropped
    g.OnCreate();
    ASSERT_EQ(g.target.size(), 2u);
    holder.SetActive(true);
    EXPECT_FALSE(shown.ActiveSelf());
    shown.SetActive(true);
    Step();
    EXPECT_FALSE(shown.ActiveSelf());
    holder.SetActive(false);
    EXPECT_TRUE(shown.ActiveSelf());
    // It was already inactive when the group took over, so releasing the group must not show it.
    EXPECT_FALSE(hidden.ActiveSelf());
}

TEST_F(ScriptedComponentsTest, AnimationTriggerRejectsAnIndexOutsideItsList) {
    AnimationTrigger& t = Make("Triggers").AddComponent<AnimationTrigger>();
    t.list.resize(1); // no animator: firing it does nothing
    t.SendTrigger(0);
    // With one entry only index 0 is valid; -1 and 1 are its neighbours. Clearing the log each
    // pass keeps the first message from satisfying the second check.
    for (int bad : {-1, 1}) {
        log.Clear();
        t.SendTrigger(bad);
        EXPECT_TRUE(log.Contains("Index given in animation trigger is wrong"));
    }
}

} // namespace
} // namespace varo::test
