/*
 * Plays a real level from the root scene and follows its cubes from the hero's touch to the save
 * slot. SetUp loads the root scene and picks slot 0, then EnterLevel starts the level and fetches
 * the painter and hero that the other helpers rely on, so it must run before them. The long test
 * takes a cube, loses it to a death, keeps it by reaching the next board, finishes the level,
 * waits for the world map and reloads the slot from its file. The short one separates a quick
 * retry from a death in the achievement record.
 */
#include "boards/BoardFixture.h"
#include "flow/VaroManageLevels.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/ui/UiGraphic.h"
#include "progress/FinishedLevelPickups.h"
#include "progress/VaroCollectibles.h"
#include "progress/VaroSave.h"
#include "worldmap/VaroWorldMapCharacter.h"

#include <functional>
#include <string>

namespace varo::test {
namespace {

// The shipped root scene and first level, entered through the level manager with slot 0 in
// play: the level's cubes, the painter's row of cube icons, the hero's deaths and the level's
// end, and the slot the next visit starts from.
class CollectiblesLevelTest : public EngineTest {
protected:
    // The store comes with the root scene, so it can only be fetched after the load and a frame.
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_NE(GetEngine().Scenes().LoadSceneNow("root", LoadMode::Single), nullptr);
        Step();
        save = VaroSave::Single();
        ASSERT_NE(save, nullptr);
        save->SetSlotNbr(0);
    }

    // Waits up to 600 frames for the transition to end and a hero to exist. The pointers are
    // fetched anew on each call, because a test that reloads the root scene enters the level a
    // second time. A failed ASSERT only leaves this function, not the calling test.
    void EnterLevel() {
        VaroManageLevels* levels = VaroManageLevels::Single();
        ASSERT_NE(levels, nullptr);
        levels->LoadLevel("W01_Level01", 0, 0, TransitionCamera::ETransition::None);
        ASSERT_TRUE(
            StepUntil([&] { return !levels->TransitionRunning() && VaroHero::Single() != nullptr; }, 600))
            << "active scene " << GetEngine().Scenes().ActiveScene()->Name() << ", transition "
            << levels->TransitionRunning();
        Step(2);
        painter = VaroPainter2::Single();
        hero = VaroHero::Single();
        ASSERT_NE(painter, nullptr);
        ASSERT_NE(hero, nullptr);
    }

    // Tests the condition before each frame, so one that already holds costs no frame. The last
    // call also accepts a condition met by the final step.
    bool StepUntil(const std::function<bool()>& condition, int frames) {
        for (int i = 0; i < frames && !condition(); ++i) {
            Step();
        }
        return condition();
    }

    // Returns null when no live pick-up has that name; entries whose reference has gone empty are
    // skipped.
    VaroCollectibles* Cube(const std::string& name) const {
        for (const Ref<VaroCollectibles>& pickup : VaroCollectibles::All()) {
            if (pickup && pickup->Object().Name() == name) {
                return pickup.Get();
            }
        }
        return nullptr;
    }

    // One character per icon, from left to right: 'o' for the collected sprite, '-' for anything
    // else. A painter without a row gives an empty string.
    std::string Icons() const {
        std::string icons;
        const SceneObject* row = painter->collectibleRoot.Get();
        for (std::size_t i = 0; row != nullptr && i < row->ChildCount(); ++i) {
            icons += row->Child(i)->GetComponent<UiImage>()->sprite == painter->CollectibleImage ? 'o' : '-';
        }
        return icons;
    }

    // The hero carried onto `target` in play, for the physics to find him there.
    void CarryHeroTo(const SceneObject& target) {
        // Paint mode has to be left first, as the hero is to be moved while the level is in play.
        if (painter->IsPaintActive()) {
            painter->OnStartClick();
        }
        hero->GetTransform().SetPosition(target.GetTransform().Position());
        Step(3);
    }

    // Dies and waits until the level is back in paint mode.
    void DieAndRetry() {
        hero->Die(false);
        // StepUntil tests before it steps, so without this frame it could return at once if the
        // level still reads as being in paint mode.
        Step();
        ASSERT_TRUE(StepUntil(
            [&] { return painter->IsPaintActive() && !VaroManageLevels::Single()->TransitionRunning(); },
            600));
        Step(2);
    }

    VaroSave* save = nullptr;
    VaroPainter2* painter = nullptr;
    VaroHero* hero = nullptr;
};

TEST_F(CollectiblesLevelTest, CubesFillTheRowReturnOnARetryLockAtTheNextBoardAndReachTheSlot) {
    // Set before the level is entered, since a pick-up is compared with the slot as the level
    // starts. The count has to be kept in step with the list by hand.
    save->GameData().CollectiblesData.CollectiblesGathered = {
        {VaroCollectiblesType::Cube, "W01_Level01", "MemoryCube02"}};
    save->GameData().CollectiblesData.NbrCollectiblesCubes = 1;
    EnterLevel();
    ASSERT_EQ(VaroCollectibles::CountOf(VaroCollectiblesType::Cube), 3);
    VaroCollectibles* first = Cube("MemoryCube01");
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(Cube("MemoryCube02")->Object().ActiveSelf()) << "taken on an earlier visit";
    // The row fills from the left whichever cube was taken: MemoryCube02 is the one missing, yet
    // the first icon is full.
    EXPECT_EQ(Icons(), "o--");

    CarryHeroTo(first->Object());
    EXPECT_TRUE(first->Collected()) << "the hero's touch takes it";
    EXPECT_EQ(Icons(), "oo-");

    DieAndRetry();
    EXPECT_FALSE(first->Collected()) << "a death gives it back";
    EXPECT_TRUE(first->Object().ActiveSelf());
    EXPECT_EQ(Icons(), "o--");
    EXPECT_EQ(save->Achievement().AchievementDone, std::vector<std::string>{"FIRST_DEATH"});

    // The death gave the cube back, so it is taken again before the hero goes to the board's end.
    // Reaching Board02 is what makes the next death leave it collected.
    CarryHeroTo(first->Object());
    CarryHeroTo(*VaroBoard::GetCurrent()->Object().FindChild("End"));
    ASSERT_EQ(VaroBoard::GetCurrent()->Object().Name(), "Board02");
    DieAndRetry();
    EXPECT_TRUE(first->Collected()) << "kept once the next board was reached";
    EXPECT_EQ(Icons(), "oo-");

    const std::vector<VaroEndLevel*> ends = GetEngine().Scenes().FindObjectsOfType<VaroEndLevel>();
    ASSERT_EQ(ends.size(), 1u);
    ends.front()->FinishLevel();
    // The report holds the cube from the earlier visit as well as the new one, so AddTo has to
    // recognise what the slot already has.
    const std::vector<CollectiblesData> reported = {
        {VaroCollectiblesType::Cube, "W01_Level01", "MemoryCube01"},
        {VaroCollectiblesType::Cube, "W01_Level01", "MemoryCube02"}};
    ASSERT_TRUE(FinishedLevelPickups::Pickups().has_value());
    EXPECT_EQ(*FinishedLevelPickups::Pickups(), reported);

    // The level leaves for the world map, whose load adds the pick-ups to the slot and writes
    // the slot file; adding them again counts nothing twice.
    VaroManageLevels* levels = VaroManageLevels::Single();
    // Waits for an unlocked character as well as for the scene's name, so that the map has
    // finished starting before the slot is read.
    ASSERT_TRUE(StepUntil(
        [&] {
            const Scene* active = GetEngine().Scenes().ActiveScene();
            const VaroWorldMapCharacter* robot = VaroWorldMapCharacter::single();
            return !levels->TransitionRunning() && active != nullptr && active->Name() == "test_3Dmap" &&
                   robot != nullptr && !robot->IsInputLocked();
        },
        1800));
    FinishedLevelPickups::AddTo(*save);
    save->SaveSlot();
    EXPECT_EQ(save->GameData().CollectiblesData.NbrCollectiblesCubes, 2)
        << "the cube known before counts once";

    // The next run, from the file: both cubes are gone from the level and shown in the row.
    save->SetSlotNbr(-1);
    save->LoadSlot(0);
    // The slot keeps the order of recording: MemoryCube02 was there from the start and
    // MemoryCube01 was appended, the reverse of the report.
    const std::vector<CollectiblesData> gathered = {reported[1], reported[0]};
    ASSERT_EQ(save->GameData().CollectiblesData.CollectiblesGathered, gathered) << "the known cube first";
    ASSERT_NE(GetEngine().Scenes().LoadSceneNow("root", LoadMode::Single), nullptr);
    Step();
    // Loading the root scene again replaces the store, so the old pointer can't be kept.
    save = VaroSave::Single();
    save->SetSlotNbr(-1);
    save->LoadSlot(0);
    EnterLevel();
    EXPECT_FALSE(Cube("MemoryCube01")->Object().ActiveSelf());
    EXPECT_FALSE(Cube("MemoryCube02")->Object().ActiveSelf());
    EXPECT_TRUE(Cube("MemoryCube03")->Object().ActiveSelf());
    EXPECT_EQ(Icons(), "oo-");
}

TEST_F(CollectiblesLevelTest, AQuickRetryIsNotADeathForTheAchievements) {
    EnterLevel();
    // The flag marks a quick retry. It returns to paint mode like a death, but the record stays
    // empty until DieAndRetry passes false.
    hero->Die(true);
    ASSERT_TRUE(StepUntil(
        [&] { return painter->IsPaintActive() && !VaroManageLevels::Single()->TransitionRunning(); }, 600));
    EXPECT_TRUE(save->Achievement().AchievementDone.empty());
    DieAndRetry();
    EXPECT_EQ(save->Achievement().AchievementDone, std::vector<std::string>{"FIRST_DEATH"});
}

} // namespace
} // namespace varo::test
