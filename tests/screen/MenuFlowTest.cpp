/*
 * Checks the texts on the save cards, then plays the splash, main menu and save page in the real
 * root scene. The text test calls static functions on a hand-filled slot and needs no engine. The
 * flow tests start with StartRoot, which fills the pointers the other helpers use; slots are
 * written to disk before the menu opens, so that the cards find them. Scene changes take many
 * frames, so tests wait on a condition with a frame limit, and a stuck transition fails instead of
 * hanging.
 */
#include "flow/SplashScreen.h"
#include "flow/VaroManageLevels.h"
#include "platform/SceneManager.h"
#include "platform/input/InputModule.h"
#include "platform/input/Key.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiGraphic.h"
#include "progress/VaroSave.h"
#include "screen/SaveSlot_Data.h"
#include "screen/UILayer_Save.h"
#include "screen/UIMainMenu.h"
#include "support/EngineFixture.h"
#include "support/InputEvents.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace varo::test {
namespace {

TEST(SaveSlotTexts, ProgressTimeAndCubes) {
    VaroSave::SlotData data;
    // Clears the list before filling it, so rows do not add up. Bonus names come from the card's
    // own table, because that is how they are told apart from ordinary levels.
    auto complete = [&](int levels, int bonus) {
        data.WorldMapData.CompletWaypoints.clear();
        for (int i = 0; i < levels; ++i) {
            data.WorldMapData.CompletWaypoints.push_back("W01_Level" + std::to_string(i));
        }
        for (int i = 0; i < bonus; ++i) {
            data.WorldMapData.CompletWaypoints.emplace_back(SaveSlot_Data::bonusLevels[i]);
        }
    };
    // Progress is out of 32 ordinary levels, with bonus levels left out. Exact halves go to the
    // even number: 4/32 is 12.5 and shows 12%, while 12/32 is 37.5 and shows 38%. With 8 bonus
    // levels added, 4 still gives 12%.
    const struct {
        int levels, bonus;
        const char* shown;
    } progress[] = {{0, 0, "0%"}, {4, 0, "12%"}, {12, 0, "38%"}, {4, 8, "12%"}, {32, 8, "100%"}};
    for (const auto& row : progress) {
        complete(row.levels, row.bonus);
        EXPECT_EQ(SaveSlot_Data::ProgressText(data), row.shown)
            << row.levels << " + " << row.bonus << " bonus";
    }
    // The map's end marker is not a level.
    complete(4, 0);
    // Counted as a fifth level it would give 5/32, shown as 16%.
    data.WorldMapData.CompletWaypoints.emplace_back("END");
    EXPECT_EQ(SaveSlot_Data::ProgressText(data), "12%");

    // 3725.9 s is 1 h, 2 min and 5.9 s, and the fraction is dropped, not rounded. Hours are padded
    // to two digits but may grow past them, as 360000 s shows.
    EXPECT_EQ(SaveSlot_Data::PlayTimeText(3725.9f), "01 : 02 : 05");
    EXPECT_EQ(SaveSlot_Data::PlayTimeText(0.0f), "00 : 00 : 00");
    EXPECT_EQ(SaveSlot_Data::PlayTimeText(360000.0f), "100 : 00 : 00");
    data.CollectiblesData.CollectiblesGathered.resize(37);
    EXPECT_EQ(SaveSlot_Data::CubesText(data), "37/105");
}

// The shipped root scene, splash and main menu, driven by keys as a player would.
class MenuFlowTest : public EngineTest {
protected:
    // Must run first in every test of this fixture. The ASSERT macros need a function returning
    // void, so results are handed over through the fields.
    void StartRoot() {
        m_input = &GetEngine().AddModule(std::make_unique<InputModule>());
        ASSERT_NE(GetEngine().Scenes().LoadSceneNow("root", LoadMode::Single), nullptr);
        levels = VaroManageLevels::Single();
        save = VaroSave::Single();
        ASSERT_NE(levels, nullptr);
        ASSERT_NE(save, nullptr);
    }
    // Press and release go into separate frames, so one call advances the game by two frames.
    void Press(Key key) {
        m_input->Queue(KeyEvent(key, true));
        Step();
        m_input->Queue(KeyEvent(key, false));
        Step();
    }
    // The condition is tested before each step, so nothing runs if it already holds, and once more
    // at the end, so a change made by the last allowed frame still counts.
    bool StepUntil(const std::function<bool()>& condition, int frames) {
        for (int i = 0; i < frames && !condition(); ++i) {
            Step();
        }
        return condition();
    }
    // The scene can be present while the transition is still running, so both are required before
    // a test goes on.
    bool Loaded(const std::string& scene) {
        return GetEngine().Scenes().GetSceneByName(scene) != nullptr && !levels->TransitionRunning();
    }
    void EnterMainMenu() {
        levels->LoadScene(VaroLevelState::MainMenu, TransitionCamera::ETransition::None);
        ASSERT_TRUE(StepUntil([&] { return Loaded("MainMenu"); }, 600));
        Step(2);
        // Looked up only once the scene is loaded; menu stays null until then.
        menu = GetEngine().Scenes().GetSceneByName("MainMenu")->FindPath("Menu")->GetComponent<UIMainMenu>();
        ASSERT_NE(menu, nullptr);
    }
    SaveSlot_Data* Card(int i) { return saves()->saveSlots[static_cast<std::size_t>(i)].Get(); }
    UILayer_Save* saves() {
        return GetEngine()
            .Scenes()
            .GetSceneByName("MainMenu")
            ->FindPath("Menu/Canvas/Saves")
            ->GetComponent<UILayer_Save>();
    }
    // A used slot on disk: `levels` completed waypoints and `cubes` pick-ups.
    void WriteSlot(int slot, int completed, int cubes, float seconds) {
        // Choosing the slot directs the save below to it. Going back to -1 at the end leaves no
        // slot chosen, which the card test later relies on.
        save->SetSlotNbr(slot);
        for (int i = 0; i < completed; ++i) {
            save->GameData().WorldMapData.CompletWaypoints.push_back("L" + std::to_string(i));
        }
        save->GameData().CollectiblesData.CollectiblesGathered.resize(static_cast<std::size_t>(cubes));
        save->GameData().TimePlayed = seconds;
        save->SaveSlot();
        save->SetSlotNbr(-1);
    }

    // Borrowed pointers: the engine owns the input module, and the others are found in loaded
    // scenes.
    InputModule* m_input = nullptr;
    VaroManageLevels* levels = nullptr;
    VaroSave* save = nullptr;
    UIMainMenu* menu = nullptr;
};

TEST_F(MenuFlowTest, SplashShowsEachLogoThenOpensTheMainMenu) {
    StartRoot();
    levels->LoadScene(VaroLevelState::SplashScreen, TransitionCamera::ETransition::None);
    ASSERT_TRUE(StepUntil([&] { return Loaded("SplashScreen"); }, 600));
    SceneObject* logos = GetEngine().Scenes().GetSceneByName("SplashScreen")->FindPath("Splash/Logos");
    ASSERT_NE(logos, nullptr);
    ASSERT_GE(logos->ChildCount(), 2u);
    // Lets the splash start, so that it has chosen its first logo before the checks.
    Step(2);
    EXPECT_TRUE(logos->Child(0)->ActiveSelf());
    EXPECT_FALSE(logos->Child(1)->ActiveSelf());
    ASSERT_TRUE(StepUntil([&] { return logos->Child(1)->ActiveSelf(); }, 300));
    EXPECT_FALSE(logos->Child(0)->ActiveSelf());
    // No key is sent in this test, so the menu has to open by itself after the last logo.
    EXPECT_TRUE(StepUntil([&] { return Loaded("MainMenu"); }, 900));
    EXPECT_EQ(levels->State(), VaroLevelState::MainMenu);
}

TEST_F(MenuFlowTest, CancelEndsTheSplashAtOnceAndLaterLogosNeverShow) {
    StartRoot();
    // A small scene of its own gives exactly three logos at a known pace, whatever the real splash
    // contains.
    Scene& fixture = LoadSceneJson(R"({"objects": [{"name": "Logos",
        "components": [{"type": "SplashScreen", "timeByImage": 1.0}],
        "children": [{"name": "A"}, {"name": "B"}, {"name": "C"}]}]})");
    SceneObject* logos = fixture.FindPath("Logos");
    bool thirdShown = false;
    ASSERT_TRUE(StepUntil([&] { return logos->Child(1)->ActiveSelf(); }, 200));
    // Sent while the second logo shows, so the third would be next. Press is not used because it
    // would run a second frame before the checks; the release queued below is consumed by the next
    // step.
    m_input->Queue(KeyEvent(Key::Escape, true));
    Step();
    m_input->Queue(KeyEvent(Key::Escape, false));
    EXPECT_TRUE(logos->GetComponent<SplashScreen>()->Ended());
    EXPECT_TRUE(levels->TransitionRunning()); // the main menu is on its way at once
    // Watches until the scene is unloaded. The loop tests for the scene first because logos
    // belongs to it and must not be read afterwards.
    for (int i = 0; i < 200 && GetEngine().Scenes().GetSceneByName("Fixture") != nullptr; ++i) {
        thirdShown = thirdShown || logos->Child(2)->ActiveSelf();
        Step();
    }
    EXPECT_FALSE(thirdShown);
    EXPECT_TRUE(StepUntil([&] { return Loaded("MainMenu"); }, 600));
}

TEST_F(MenuFlowTest, SlotCardsShowUsedAndFreeSlotsAndANewGameStartsEmpty) {
    StartRoot();
    // Four levels, 37 cubes and 3725.9 s are the same values as in the text test, so the card must
    // show the same three texts after a trip through the disk.
    WriteSlot(1, 4, 37, 3725.9f);
    EnterMainMenu();
    menu->ShowSaves();
    Step(2);
    ASSERT_EQ(saves()->saveSlots.size(), 3u);
    const struct {
        int slot;
        SaveSlot_Data::SaveSlotState state;
    } faces[] = {{0, SaveSlot_Data::SaveSlotState::NewGame},
                 {1, SaveSlot_Data::SaveSlotState::LoadGame},
                 {2, SaveSlot_Data::SaveSlotState::NewGame}};
    for (const auto& row : faces) {
        EXPECT_EQ(Card(row.slot)->SlotID(), row.slot);
        EXPECT_EQ(Card(row.slot)->State(), row.state) << "slot " << row.slot;
    }
    EXPECT_EQ(Card(1)->UI_Text_Progress.Get()->GetText(), "12%");
    EXPECT_EQ(Card(1)->UI_Text_GameTime.Get()->GetText(), "01 : 02 : 05");
    EXPECT_EQ(Card(1)->UI_MemoryCubes.Get()->GetText(), "37/105");
    // Reading the cards picks no slot.
    EXPECT_EQ(save->SaveSlotNbr(), -1);
    // Navigation: slot 0's new game goes right to slot 1's continue, which goes down to delete.
    EXPECT_EQ(Card(0)->BT_New.Get()->GetNavigation().right.Get(), Card(1)->BT_Load.Get());
    EXPECT_EQ(Card(1)->BT_Load.Get()->GetNavigation().down.Get(), Card(1)->BT_Delete.Get());
    EXPECT_EQ(Card(1)->BT_Load.Get()->GetNavigation().left.Get(), Card(0)->BT_New.Get());

    // A new game in slot 2 carries nothing of the slot last read.
    Card(2)->New();
    // Opening the page read slot 1, so its 4 waypoints and 37 cubes would show up here if the game
    // data were not reset.
    EXPECT_EQ(save->SaveSlotNbr(), 2);
    EXPECT_TRUE(save->GameData().WorldMapData.CompletWaypoints.empty());
    EXPECT_TRUE(save->GameData().CollectiblesData.CollectiblesGathered.empty());
    EXPECT_TRUE(save->TimerRunning());
    EXPECT_TRUE(StepUntil([&] { return Loaded("Introduction"); }, 900))
        << "a new game opens on the introduction";
}

TEST_F(MenuFlowTest, ContinueLoadsTheSlotAndDeletionWaitsForAConfirmedCard) {
    StartRoot();
    // Two used slots, so that deleting slot 1 can be seen to leave slot 0 alone.
    WriteSlot(0, 2, 5, 10.0f);
    WriteSlot(1, 1, 1, 1.0f);
    EnterMainMenu();
    menu->ShowSaves();
    Step(2);
    UILayer_Save* page = saves();
    // A confirmation with no card chosen deletes nothing.
    page->ConfirmDeletion();
    EXPECT_FALSE(VaroSave::IsSlotFree(0));
    EXPECT_FALSE(VaroSave::IsSlotFree(1));

    Card(1)->AskDelete();
    EXPECT_EQ(page->IndexCall(), 1);
    // Cancelling forgets the chosen card, so the confirmation right after it has nothing to
    // delete.
    page->CancelDeletion();
    page->ConfirmDeletion();
    EXPECT_FALSE(VaroSave::IsSlotFree(1));

    Card(1)->AskDelete();
    Step(2);
    page->ConfirmDeletion();
    EXPECT_TRUE(VaroSave::IsSlotFree(1));
    EXPECT_EQ(Card(1)->State(), SaveSlot_Data::SaveSlotState::NewGame);
    // Deleting swaps the card's continue button for its new game button, so the links between
    // neighbours must be rebuilt in both directions.
    EXPECT_EQ(Card(0)->BT_Load.Get()->GetNavigation().right.Get(), Card(1)->BT_New.Get());
    EXPECT_EQ(Card(1)->BT_New.Get()->GetNavigation().left.Get(), Card(0)->BT_Load.Get());

    Card(0)->Load();
    EXPECT_EQ(save->SaveSlotNbr(), 0);
    // The two waypoints written at the start are back, so the slot was read from disk and survived
    // the deletion next to it.
    EXPECT_EQ(save->GameData().WorldMapData.CompletWaypoints.size(), 2u);
    EXPECT_TRUE(StepUntil([&] { return Loaded(levels->m_WorldMapName); }, 900));
}

TEST_F(MenuFlowTest, ReturnPlaysAndCancelGoesBackThenAsksBeforeQuitting) {
    StartRoot();
    EnterMainMenu();
    EXPECT_EQ(menu->TopLayer(), GetEngine()
                                    .Scenes()
                                    .GetSceneByName("MainMenu")
                                    ->FindPath("Menu/Canvas/Main")
                                    ->GetComponent<UILayer>());
    Press(Key::Return); // Play is selected when the menu opens
    Step(2);
    EXPECT_EQ(menu->TopLayer(), saves());
    Press(Key::Escape);
    Step(2);
    // Cancel closed the save page and left the main page alone on the stack. The next Cancel must
    // add the question as a second layer and not empty the stack.
    EXPECT_EQ(menu->LayerStacked(), 1);
    Press(Key::Escape); // on the main page Cancel asks whether to quit
    Step(2);
    EXPECT_EQ(menu->LayerStacked(), 2);
    EXPECT_EQ(Errors(), 0u);
}

} // namespace
} // namespace varo::test
