/*
 * Follows level components through creation, reset, pause and destruction, and the game state
 * through level loads. Creation registers a component, runs Init and Setup and then records its
 * pose; Link waits for the first frame. LevelReset and LevelPause are static and walk the shared
 * registry, so the tests watch how that list changes as components are leaked, spawned or carried
 * into a new engine. CountingMono counts the hooks and the tests compare the counts.
 */
#include "framework/VaroMono.h"

#include "framework/VaroGameState.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace varo::test {
namespace {

// Counts every lifecycle step; moves itself in Setup to show which pose a reset restores.
class CountingMono : public VaroMono {
public:
    int inits = 0, setups = 0, links = 0, pauses = 0, unpauses = 0;
    Vec3 setupOffset{};

protected:
    void Init() override { ++inits; }
    void Setup() override {
        ++setups;
        // The offset is added to the current position, so every further Setup moves the object
        // again.
        GetTransform().SetPosition(GetTransform().Position() + setupOffset);
    }
    void Link() override { ++links; }
    void Pause() override { ++pauses; }
    void UnPause() override { ++unpauses; }
};

// Keeps its pose on reset, as the hero does.
class OwnResetMono : public CountingMono {
protected:
    // Replaces the base step that restores the recorded pose. Setup still runs, so the count rises
    // as it does for the other components.
    void Reset() override { Setup(); }
};

// Overrides nothing, so a pause walk reaches the base hooks, which log an error with the type
// name.
class SilentMono : public VaroMono {};

class LevelComponents : public EngineTest {};

TEST_F(LevelComponents, CreationRegistersInitialisesSetsUpThenRecordsThePose) {
    SceneObject& o = Make("Crate");
    o.GetTransform().SetLocalPosition({1, 0, 0});
    o.GetTransform().SetLocalScale({2, 2, 1});
    auto& mono = o.AddComponent<CountingMono>();
    EXPECT_EQ(mono.inits, 1);
    EXPECT_EQ(mono.setups, 1);
    EXPECT_EQ(mono.initialPosition, (Vec3{1, 0, 0}));
    EXPECT_EQ(mono.initialScale, (Vec3{2, 2, 1}));
    ASSERT_EQ(VaroMono::Registers().size(), 1u);
    EXPECT_EQ(mono.links, 0);
    Step();
    EXPECT_EQ(mono.links, 1);
}

TEST_F(LevelComponents, ResetRestoresThePoseUnlessTheClassOverridesIt) {
    SceneObject& a = Make("Moved");
    auto& moved = a.AddComponent<CountingMono>();
    SceneObject& b = Make("Hero");
    auto& own = b.AddComponent<OwnResetMono>();
    a.GetTransform().SetPosition({5, 5, 0});
    a.GetTransform().SetLocalScale({3, 3, 3});
    b.GetTransform().SetPosition({7, 0, 0});
    VaroMono::LevelReset();
    EXPECT_EQ(a.GetTransform().Position(), (Vec3{0, 0, 0}));
    EXPECT_EQ(a.GetTransform().LocalScale(), (Vec3{1, 1, 1}));
    // One Setup from creation and one from the reset.
    EXPECT_EQ(moved.setups, 2);
    EXPECT_EQ(b.GetTransform().Position(), (Vec3{7, 0, 0}));
    EXPECT_EQ(own.setups, 2);
    EXPECT_TRUE(log.Contains("Reset Level", LogLevel::Info));
}

TEST_F(LevelComponents, ASetupThatMovesTheObjectDefinesTheResetPose) {
    struct Shifting : CountingMono {
        Shifting() { setupOffset = {0, 1, 0}; }
    };
    SceneObject& o = Make("Shifted");
    auto& mono = o.AddComponent<Shifting>();
    // Setup moved the object from y = 0 to y = 1 before the pose was recorded.
    EXPECT_EQ(mono.initialPosition, (Vec3{0, 1, 0}));
    o.GetTransform().SetPosition({9, 9, 0});
    VaroMono::LevelReset();
    // The reset goes from (9, 9, 0) back to the recorded (0, 1, 0), and Setup then adds 1 to y.
    EXPECT_EQ(o.GetTransform().Position(), (Vec3{0, 2, 0})) << "reset restores, then Setup moves again";
}

TEST_F(LevelComponents, PauseWalkPurgesStaleEntriesAndVisitsEachLiveOneOnce) {
    // A destruction step that does not deregister leaves a stale entry behind.
    struct Leaky : CountingMono {
        // The empty override keeps the base OnDestroy from running, and with it the
        // deregistration.
        void OnDestroy() override {}
    };
    auto& first = Make("First").AddComponent<CountingMono>();
    SceneObject& gone1 = Make("Gone1");
    gone1.AddComponent<Leaky>();
    SceneObject& gone2 = Make("Gone2");
    gone2.AddComponent<Leaky>();
    auto& last = Make("Last").AddComponent<CountingMono>();
    SceneObject::DestroyImmediate(&gone1);
    SceneObject::DestroyImmediate(&gone2);
    // Two live and two stale entries. The stale ones are neighbours, so a walk that moved on after
    // removing one would skip the other.
    EXPECT_EQ(VaroMono::Registers().size(), 4u);
    VaroMono::LevelPause(true);
    EXPECT_EQ(first.pauses, 1);
    EXPECT_EQ(last.pauses, 1);
    EXPECT_EQ(VaroMono::Registers().size(), 2u) << "both stale entries in a row are removed";
    VaroMono::LevelPause(false);
    EXPECT_EQ(first.unpauses, 1);
    EXPECT_EQ(log.Count("Pause Level"), 2u) << "resuming logs the same message";
}

TEST_F(LevelComponents, MissingPauseOverridesAreReportedByTypeName) {
    Make("S").AddComponent<SilentMono>();
    VaroMono::LevelPause(true);
    VaroMono::LevelPause(false);
    EXPECT_TRUE(log.Contains("NotOverriden for pause SilentMono", LogLevel::Error));
    EXPECT_TRUE(log.Contains("NotOverriden for unpause SilentMono", LogLevel::Error));
}

TEST_F(LevelComponents, ComponentsCreatedDuringAWalkAreVisitedByIt) {
    struct Spawning : CountingMono {
        bool spawned = false;
        void Pause() override {
            CountingMono::Pause();
            // Spawns once, so that a second pause would not add another child.
            if (!spawned) {
                spawned = true;
                // The registry grows while LevelPause is walking it. The walk therefore cannot
                // rely on a size or iterators taken at its start.
                child = &SceneObject::Create("Late").AddComponent<CountingMono>();
            }
        }
        CountingMono* child = nullptr;
    };
    auto& s = Make("Spawner").AddComponent<Spawning>();
    VaroMono::LevelPause(true);
    ASSERT_NE(s.child, nullptr);
    EXPECT_EQ(s.child->pauses, 1);
}

TEST_F(LevelComponents, RegistryIsEmptyInEveryNewEngine) {
    Make("A").AddComponent<CountingMono>();
    EXPECT_EQ(VaroMono::Registers().size(), 1u);
    // Replaces the engine in the middle of a test. The framework's own TearDown at the end then
    // belongs to the second engine.
    TearDown();
    SetUp();
    EXPECT_TRUE(VaroMono::Registers().empty());
}

class GameState : public EngineTest {};

TEST_F(GameState, FirstInstanceIsTheSingleOneUntilDestroyed) {
    EXPECT_EQ(VaroGameState::Single(), nullptr);
    SceneObject& a = Make("A");
    auto& first = a.AddComponent<VaroGameState>();
    Make("B").AddComponent<VaroGameState>();
    EXPECT_EQ(VaroGameState::Single(), &first);
    EXPECT_EQ(first.State(), VaroGlobalState::Init);
    // The index is -1 as long as no level has been entered.
    EXPECT_EQ(first.m_CurrentLevelSceneBuildIndex, -1);
    Step(); // no board: the first frame leaves the state as it is
    EXPECT_EQ(first.State(), VaroGlobalState::Init);
    // The object is gone after the next frame, so the check follows a Step.
    SceneObject::Destroy(&a);
    Step();
    EXPECT_EQ(VaroGameState::Single(), nullptr) << "the second instance is not promoted";
}

using GameStateScenes = TestDataEngineTest;

TEST_F(GameStateScenes, EnterAndRetryLoadTheLevelByBuildIndex) {
    auto& state = Make("State").AddComponent<VaroGameState>();
    state.State_EnterLevel(1);
    EXPECT_EQ(state.m_CurrentLevelSceneBuildIndex, 1);
    // The load is carried out during the frame. Afterwards Second is the sole loaded scene, so it
    // replaced what was there.
    Step();
    EXPECT_EQ(GetEngine().Scenes().LoadedSceneNames(), (std::vector<std::string>{"Second"}));
    SceneObject& keeper = SceneObject::Create("Keeper");
    auto& again = keeper.AddComponent<VaroGameState>();
    // Set by hand, without State_EnterLevel, to show that a retry goes by this field alone. Index
    // 0 is First and index 1 is Second.
    again.m_CurrentLevelSceneBuildIndex = 0;
    again.State_RetryCurrentLevel();
    Step();
    EXPECT_EQ(GetEngine().Scenes().LoadedSceneNames(), (std::vector<std::string>{"First"}));
}

} // namespace
} // namespace varo::test
