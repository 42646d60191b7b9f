/*
 * Plays the levels of the second world from start to finish with queued key events, on top of the
 * entry, painting and running helpers of LevelPlayTest. A typical board goes through PaintAndPlay,
 * then a helper that fires or dashes from a painted zone, then a wait for the next board's name or
 * the level's log line. Some helpers return with the right arrow still held, so the order of calls
 * matters. Zone positions and x thresholds are world coordinates of the shipped scenes and must
 * move with them.
 */
#include "boards/BoardFixture.h"
#include "boards/LevelPlayFixture.h"
#include "enemies/VaroEnemy.h"
#include "flow/VaroManageLevels.h"
#include "framework/VaroLevelState.h"
#include "hero/VaroPowerZone.h"
#include "mechanisms/VaroPlatform.h"
#include "mechanisms/VaroSmasher.h"
#include "platform/SceneManager.h"
#include "progress/VaroCollectibles.h"
#include "weapons/StandingBarrier.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

namespace varo::test {
namespace {

// The second world's levels played as a player would: each board is painted through its power
// bar and the painter's select operations, then crossed with the keyboard (arrows to run, space
// for the action) until the level reports its end.
class MossWorldLevelsTest : public LevelPlayTest {
protected:
    // Down and up are queued in separate frames so that the game sees both a press and a release;
    // without the release a second call would not count as a new press.
    void Press() {
        Key(Key::Space, true);
        Step();
        Key(Key::Space, false);
        Step();
    }
    bool In(VaroPower power) const { return hero->CurrentPowerAtPosition() == power; }

    // Runs right into a zone of `power` and presses the action there.
    void FireIn(VaroPower power, float pastX) {
        // The arrow is still down when this returns, so the hero keeps running out of the dash.
        // Callers either release it themselves or go on to RunToTheEnd. pastX delays the press
        // until he is far enough into the zone.
        Key(Key::RightArrow, true);
        ASSERT_TRUE(StepUntil([&] { return In(power) && X() > pastX; }, 400, PowerName(power).c_str()));
        Press();
    }
    // Runs into the zone, then fires from it until `alive` is false.
    void ShootFromZone(const std::function<bool()>& alive) {
        Key(Key::RightArrow, true);
        ASSERT_TRUE(StepUntil([&] { return In(VaroPower::Fire) && hero->Grounded(); }, 400, "the fire zone"));
        Key(Key::RightArrow, false);
        // He is given ten frames to come to rest, so that the shots leave from inside the zone.
        Step(10);
        // A shot takes 22 frames, two for the press and 20 for its flight, so the target has at
        // most 440 frames to fall. alive is asked again before each shot, which avoids firing at
        // something already gone.
        for (int shot = 0; shot < 20 && alive(); ++shot) {
            Press();
            Step(20);
        }
        EXPECT_FALSE(alive());
        EXPECT_FALSE(hero->Dying());
    }
    void RunToTheEnd(const std::string& level) {
        // Sent whether or not the arrow is already held, so this works both after FireIn, which
        // leaves it down, and from a standstill.
        Key(Key::RightArrow, true);
        ASSERT_TRUE(
            StepUntil([&] { return log.Contains("Level " + level + " finished"); }, 600, "the level's end"));
        Key(Key::RightArrow, false);
    }
    bool Taken(const std::string& cube) const {
        for (const Ref<VaroCollectibles>& pickup : VaroCollectibles::All()) {
            if (pickup && pickup->Object().Name() == cube) {
                // A collected pickup stays in the list with its object switched off. A name that
                // matches no pickup also gives false, so spell the cube's name as the scene does.
                return !pickup->Object().ActiveSelf();
            }
        }
        return false;
    }
    SceneObject* Object(const std::string& path) {
        // Paths are looked up in the active scene, so this can only be used once the level has
        // been entered.
        return GetEngine().Scenes().ActiveScene()->FindPath(path);
    }
};

TEST_F(MossWorldLevelsTest, MossGateDashesOverTheChasmThenBurnsTheBarrierFirst) {
    EnterLevel("W02_Level01");
    PaintAndPlay("Board01", {{VaroPower::Dash, {-1, -1, 0}}});
    FireIn(VaroPower::Dash, -2.0f);
    // No key is sent here: the arrow held since FireIn carries him from the landing to the next
    // board.
    ASSERT_TRUE(StepUntil([&] { return Current() == "Board02"; }, 300, "Board02"));
    Key(Key::RightArrow, false);
    Step(2);

    auto* post = Object("Level/Barrier Post")->GetComponent<StandingBarrier>();
    ASSERT_NE(post->Current(), nullptr);
    PaintAndPlay("Board02", {{VaroPower::Fire, {42, -1, 0}}, {VaroPower::Dash, {52, -1, 0}}});
    // The post is asked for its barrier on every shot, and a null answer means the barrier has
    // burnt. The way to the dash zone at x 52 is then open from the fire zone at 42.
    ShootFromZone([&] { return post->Current() != nullptr; });
    FireIn(VaroPower::Dash, 51.0f);
    RunToTheEnd("W02_Level01");
    EXPECT_TRUE(Taken("MemoryCube02")) << "the cube over the second chasm is on the dash's line";
    EXPECT_FALSE(Taken("MemoryCube01")) << "the first cube waits behind the start";
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(MossWorldLevelsTest, HollowGuardsFallToShotsFromTheFireZonesAndTheLastChasmToADash) {
    EnterLevel("W02_Level02");
    auto* walker = Object("Enemies/ENM__TypeA_Walker");
    ASSERT_NE(walker, nullptr);
    PaintAndPlay("Board01", {{VaroPower::Fire, {-17, -1, 0}}});
    // A beaten guard is switched off rather than destroyed, so the plain pointer can still be
    // asked for ActiveSelf after the last shot.
    ShootFromZone([&] { return walker->ActiveSelf(); });
    Key(Key::RightArrow, true);
    ASSERT_TRUE(StepUntil([&] { return Current() == "Board02"; }, 400, "Board02"));
    Key(Key::RightArrow, false);
    Step(2);

    auto* shooter = Object("Enemies/ENM__TypeE_Shooter");
    ASSERT_NE(shooter, nullptr);
    PaintAndPlay("Board02", {{VaroPower::Fire, {32, -1, 0}}});
    ShootFromZone([&] { return shooter->ActiveSelf(); });
    Key(Key::RightArrow, true);
    ASSERT_TRUE(StepUntil([&] { return Current() == "Board03"; }, 400, "Board03"));
    Key(Key::RightArrow, false);
    Step(2);

    // Board03: the walker first, then a dash over the wide chasm behind its arena.
    auto* last = Object("Enemies/ENM__TypeA_WalkerB");
    ASSERT_NE(last, nullptr);
    PaintAndPlay("Board03", {{VaroPower::Fire, {83, -1, 0}}, {VaroPower::Dash, {118.5f, -1, 0}}});
    ShootFromZone([&] { return last->ActiveSelf(); });
    // The dash zone is centred on 118.5, so pressing just past 118 starts the dash close to the
    // middle of it.
    FireIn(VaroPower::Dash, 118.0f);
    RunToTheEnd("W02_Level02");
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(MossWorldLevelsTest, FerryAndHammersAreCrossedOnTheirBeatAndTheLastFerryEndsInADash) {
    EnterLevel("W02_Level03");
    // The dash is painted though this crossing never fires it, because PaintAndPlay demands that
    // the board's counts are used up.
    PaintAndPlay("Board01", {{VaroPower::Dash, {-12.0f, -1.0f, 0}}});
    auto* ferry = Object("Board01/Ferry")->GetComponent<VaroPlatform>();
    Step(100);
    // RunRightUntil lets go of the arrow once he is past -5, so from here he stands still and the
    // ferry carries him.
    ASSERT_TRUE(RunRightUntil([&] { return X() > -5.0f; }, 200, "on the ferry"));
    ASSERT_TRUE(
        StepUntil([&] { return !ferry->m_wait && ferry->m_WaitTimeLeft > 0.5f; }, 400, "across the pit"));
    ASSERT_TRUE(RunRightUntil([&] { return X() > 16.0f; }, 300, "on the lift"));
    auto* lift = Object("Board01/Lift")->GetComponent<VaroPlatform>();
    ASSERT_TRUE(StepUntil([&] { return !lift->m_wait && !lift->m_Forward; }, 400, "the lift at the top"));
    ASSERT_TRUE(RunRightUntil([&] { return Current() == "Board02"; }, 200, "Board02"));

    PaintAndPlay("Board02", {{VaroPower::Dash, {34.0f, 7.0f, 0}}});
    // The smashers are listed in the order he meets them. Each pass leaves him standing beyond the
    // one just crossed, and he then waits for a fresh warning from the next.
    for (const char* name : {"Board02/SmasherA", "Board02/SmasherB"}) {
        auto* s = Object(name)->GetComponent<VaroSmasher>();
        ASSERT_NE(s, nullptr) << name;
        PassUnderSmasher(*s);
    }
    ASSERT_TRUE(RunRightUntil([&] { return Current() == "Board03"; }, 300, "Board03"));

    // Board03: the ferry runs only part of the way over the wide chasm; a dash off its end does the rest.
    PaintAndPlay("Board03", {{VaroPower::Dash, {106.5f, -1.0f, 0}}});
    ASSERT_NE(Object("Board03/Ferry"), nullptr);
    ASSERT_TRUE(RunRightUntil([&] { return X() > 91.5f; }, 300, "on the last ferry"));
    // No key is held, so the ferry alone brings him from about 91.5 to 105.5, one unit short of
    // the centre of the dash zone at 106.5.
    ASSERT_TRUE(StepUntil([&] { return X() > 105.5f; }, 400, "the end of its run"));
    // Checked before the press, so that a ferry stopping short of the zone is not mistaken for a
    // dash that failed.
    ASSERT_TRUE(In(VaroPower::Dash));
    Press();
    RunToTheEnd("W02_Level03");
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(MossWorldLevelsTest, TheRockslideStartsAtOnceAndIsOutrunWithThePlacedDashes) {
    EnterLevel("W02_Level04");
    EXPECT_FALSE(painter->IsPaintActive()) << "an auto-scroll board has no paint phase";
    EXPECT_EQ(VaroPowerZone::GetPowerQt(VaroPower::Dash), 0) << "its zones are placed, not painted";
    // The arrow stays down from this call through the second dash to the end; stopping in between
    // would let the rocks gain on him.
    FireIn(VaroPower::Dash, 5.0f);
    FireIn(VaroPower::Dash, 65.0f);
    RunToTheEnd("W02_Level04");
    EXPECT_TRUE(Taken("MemoryCube02"));
    EXPECT_FALSE(hero->Dying());
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(MossWorldLevelsTest, TheRockslideCatchesAHeroWhoWaits) {
    EnterLevel("W02_Level04");
    // No key is ever sent in this test, so the moving rocks are what reaches him.
    ASSERT_TRUE(StepUntil([&] { return hero->Dying(); }, 600, "the rocks"));
    // The board comes back with the rocks at their start, and play starts again at once.
    ASSERT_TRUE(StepUntil([&] { return !hero->Dying(); }, 600, "the retry"));
    Step(5);
    EXPECT_LT(Object("Board01/Rockslide/Rocks")->GetTransform().Position().x, X() - 10.0f);
    EXPECT_FALSE(painter->IsPaintActive());
}

TEST_F(MossWorldLevelsTest, LaunchedAsAnAutoScrollLevelTheRockslidePlaysUnderTheFollowingCamera) {
    // EnterLevel always goes through LoadLevel, so its steps are repeated here by hand around
    // LoadAutoScroll, including the input module that Key depends on.
    m_input = &GetEngine().AddModule(std::make_unique<InputModule>());
    ASSERT_NE(GetEngine().Scenes().LoadSceneNow("root", LoadMode::Single), nullptr);
    VaroManageLevels* levels = VaroManageLevels::Single();
    ASSERT_NE(levels, nullptr);
    // As the map's auto-scroll waypoint launches it: world 2's music and camera numbers.
    levels->LoadAutoScroll("W02_Level04", 1, 1, TransitionCamera::ETransition::None);
    // The hero is awaited together with the transition, since the helpers below use him at once.
    ASSERT_TRUE(StepUntil([&] { return !levels->TransitionRunning() && VaroHero::Single() != nullptr; }, 600,
                          "the level"));
    Step(2);
    hero = VaroHero::Single();
    painter = VaroPainter2::Single();
    EXPECT_EQ(levels->State(), VaroLevelState::AutoScroll);
    EXPECT_FALSE(painter->IsPaintActive());
    SceneObject* camera = GetEngine().Scenes().FindObject("Main Camera");
    ASSERT_NE(camera, nullptr);
    FireIn(VaroPower::Dash, 5.0f);
    FireIn(VaroPower::Dash, 65.0f);
    Step(30);
    // He fired the second dash beyond x 65 and ran on for 30 frames, so a camera past 60 must have
    // travelled with him from the start of the board.
    EXPECT_GT(camera->GetTransform().Position().x, 60.0f) << "the camera follows him along the board";
    RunToTheEnd("W02_Level04");
}

} // namespace
} // namespace varo::test
