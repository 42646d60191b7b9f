/*
 * Checks how a recorded singleton component is claimed, looked up by scanning, released and reset,
 * and how a notice reaches its subscribers. The test components claim their static accessor in
 * OnCreate and release it in OnDestroy, so adding or destroying an object is what drives the
 * accessor. The rule set is a template argument, which lets one component template cover
 * recording, scanning and duplicate removal.
 */
#include "platform/SceneSingleton.h"

#include "platform/Notice.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace varo::test {
namespace {

using Rules = SingletonRules;

// One component type per rule set, each with its own accessor, as the game's singletons are.
template <Rules R>
struct Single : Component {
    // Being a static of a template, this exists once per rule set: what Recorded claims is not
    // visible through Scanned. It also outlives a single engine, which the restart test depends
    // on.
    static inline SceneSingleton<Single, R> instance;
    bool claimed = false;
    void OnCreate() override { claimed = instance.Claim(*this); }
    void OnDestroy() override { instance.Release(*this); }
};

using Recorded = Single<Rules{}>;
using Scanned = Single<Rules{.scanScenes = true}>;
using ScannedSkipDying = Single<Rules{.scanScenes = true, .skipDying = true}>;
using Removing = Single<Rules{.duplicate = Rules::Duplicate::RemoveObject}>;

// A component that never claims: only a scan finds it.
struct Unclaimed : Component {
    static inline SceneSingleton<Unclaimed, Rules{.scanScenes = true}> instance;
};

class SceneSingletonTest : public EngineTest {};

TEST_F(SceneSingletonTest, DuplicatesFollowTheirRule) {
    auto& first = Make("A").AddComponent<Recorded>();
    auto& second = Make("B").AddComponent<Recorded>();
    EXPECT_TRUE(first.claimed);
    EXPECT_FALSE(second.claimed);
    EXPECT_EQ(Recorded::instance.Get(), &first);
    // Runs a frame so that a delayed destruction of the duplicate would have shown by the next
    // check.
    Step();
    EXPECT_FALSE(second.IsDestroyed()); // stays alive, unrecorded

    SceneObject& keeper = Make("C");
    keeper.AddComponent<Removing>();
    SceneObject& extra = Make("D");
    extra.AddComponent<Removing>();
    // Holds without a Step: the refused claim marks the whole object as destroyed while the
    // component is still being added.
    EXPECT_TRUE(extra.IsDestroyed());
    EXPECT_FALSE(keeper.IsDestroyed());
}

TEST_F(SceneSingletonTest, ScansSkipRefusedAndDyingInstancesAndFindLaterOnes) {
    auto& first = Make("A").AddComponent<Scanned>();
    auto& refused = Make("B").AddComponent<Scanned>();
    ASSERT_FALSE(refused.claimed);
    SceneObject::Destroy(&first.Object());
    Step();
    // The refused duplicate stays unrecorded: a scan does not promote it.
    EXPECT_EQ(Scanned::instance.Get(), nullptr);

    auto& dying = Make("C").AddComponent<ScannedSkipDying>();
    ASSERT_EQ(ScannedSkipDying::instance.Get(), &dying);
    // Destroy is not followed by a Step here, so the component is still around but dying, the case
    // that skipDying covers.
    SceneObject::Destroy(&dying.Object());
    EXPECT_EQ(ScannedSkipDying::instance.Get(), nullptr) << "a dying instance counts as gone";

    EXPECT_EQ(Unclaimed::instance.Get(), nullptr); // the miss is remembered for this frame
    auto& late = Make("E").AddComponent<Unclaimed>();
    EXPECT_EQ(Unclaimed::instance.Get(), nullptr);
    Step();
    EXPECT_EQ(Unclaimed::instance.Get(), &late) << "the next frame scans again";
}

TEST_F(SceneSingletonTest, ANewEngineStartsWithNothingRecorded) {
    Make("A").AddComponent<Recorded>();
    ASSERT_NE(Recorded::instance.Get(), nullptr);
    // Restarts the engine inside one test. The calls must stay paired, because the test framework
    // runs TearDown once more at the end and needs an engine that is set up.
    TearDown();
    SetUp();
    EXPECT_EQ(Recorded::instance.Get(), nullptr);
}

TEST_F(SceneSingletonTest, NoticesReachLiveSubscribersOnly) {
    Notice<int> notice;
    std::vector<std::string> heard;
    SceneObject& a = Make("A");
    SceneObject& b = Make("B");
    notice.Subscribe(a, [&](int v) { heard.push_back("a" + std::to_string(v)); });
    notice.Subscribe(b, [&](int v) {
        heard.push_back("b" + std::to_string(v));
        notice.Unsubscribe(b); // leaving while being told is safe
    });
    EXPECT_TRUE(notice.Publish(1));
    EXPECT_TRUE(notice.Publish(2));
    SceneObject::DestroyImmediate(&a);
    // Publish tells whether a subscriber was reached. By now b has left during the first notice
    // and a is destroyed, so 3 reaches nobody and is not in the heard list.
    EXPECT_FALSE(notice.Publish(3));
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1", "a2"}));
}

} // namespace
} // namespace varo::test
