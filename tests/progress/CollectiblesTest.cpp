/*
 * Checks pick-ups, the slot that records them, the counter label, books and clues on small
 * hand-built scenes. CollectiblesTest puts a save store, a painter with an icon row and a distant
 * hero collider in place; Touch then calls a pick-up's trigger handler directly, so a test
 * controls the exact order of touches, locks and resets. What is collected flows from the pick-up
 * to the painter's icons, to FinishedLevelPickups at the level's end, and from there into the
 * slot. CluesTest adds a board with three hidden clues and a manager that spends the slot's clue
 * count to reveal them.
 */
#include "progress/Collectibles.h"

#include "boards/BoardFixture.h"
#include "boards/VaroClue.h"
#include "boards/VaroCluesManager.h"
#include "platform/Time.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiGraphic.h"
#include "progress/DisplayCollectibles.h"
#include "progress/FinishedLevelPickups.h"
#include "progress/VaroBook.h"
#include "progress/VaroCollectibles.h"
#include "progress/VaroSave.h"

#include <string>
#include <vector>

namespace varo::test {
namespace {

// Pick-ups of the test scene ("Test") beside a painter with a row of cube icons and a save store.
// The hero's touch is a trigger from a collider of an object tagged "Player".
class CollectiblesTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        m_save = &Make("Save").AddComponent<VaroSave>();
        SceneObject& painterObject = Make("Painter");
        // Kept inactive until the row and both sprites are assigned, so that the painter starts
        // with them in place.
        painterObject.SetActive(false);
        m_row = &Make("CubeSlots", &painterObject);
        m_row->AddComponent<RectTransform>().sizeOffset = {200, 60};
        m_painter = &painterObject.AddComponent<VaroPainter2>();
        m_painter->collectibleRoot = m_row;
        m_painter->CollectibleSilouette = SpriteHandle("MemoryCubeSlot");
        m_painter->CollectibleImage = SpriteHandle("MemoryCube");
        painterObject.SetActive(true);
        // Far from the pick-ups: it touches them only when a test says so.
        SceneObject& hero = Make("Hero");
        hero.SetTag("Player");
        hero.GetTransform().SetPosition({100, 100, 0});
        m_heroCollider = &hero.AddComponent<BoxCollider>();
    }

    // The type is set while the object is inactive, because activation is when the pick-up
    // compares itself with the slot. A test that wants a recorded pick-up must therefore fill the
    // slot before calling this. The scene owns the object behind the returned pointer.
    VaroCollectibles* MakePickup(const std::string& name,
                                 VaroCollectiblesType type = VaroCollectiblesType::Cube) {
        SceneObject& object = Make(name);
        object.SetActive(false);
        object.AddComponent<CircleCollider>().isTrigger = true;
        auto& pickup = object.AddComponent<VaroCollectibles>();
        pickup.m_Type = type;
        object.SetActive(true);
        return &pickup;
    }

    // Calls the handler without physics or a frame, so several touches can fall within one frame.
    void Touch(VaroCollectibles* pickup) { pickup->OnTriggerEnter(*m_heroCollider); }

    // Skips roots already marked destroyed, which may still be in the scene's list.
    std::size_t RootsNamed(const std::string& name) {
        std::size_t n = 0;
        for (const auto& root : TestScene().Roots()) {
            n += root->Name() == name && !root->IsDestroyed() ? 1 : 0;
        }
        return n;
    }

    // The icons of the row: 'o' for a collected cube, '-' for a silhouette.
    std::string Icons() const {
        std::string icons;
        for (std::size_t i = 0; i < m_row->ChildCount(); ++i) {
            const UiImage* image = m_row->Child(i)->GetComponent<UiImage>();
            icons += image->sprite.Name() == "MemoryCube" ? 'o' : '-';
        }
        return icons;
    }

    VaroSave* m_save = nullptr;
    VaroPainter2* m_painter = nullptr;
    SceneObject* m_row = nullptr;
    Collider* m_heroCollider = nullptr;
};

TEST_F(CollectiblesTest, ACubeCountsForTheAttemptUntilTheNextBoardLocksIt) {
    VaroCollectibles* first = MakePickup("Cube1");
    VaroCollectibles* second = MakePickup("Cube2");
    Step(2);
    ASSERT_EQ(Icons(), "--") << "one silhouette per cube of the level";

    Touch(first);
    EXPECT_TRUE(first->Collected());
    EXPECT_FALSE(first->Object().ActiveSelf());
    EXPECT_EQ(Icons(), "o-");
    Touch(first); // a second touch in the same frame counts nothing
    EXPECT_EQ(m_painter->CubeConsumed(), 1);

    // Stands for a retry of the level. Nothing has been locked yet, so the cube taken above
    // returns.
    VaroMono::LevelReset();
    EXPECT_FALSE(first->Collected()) << "a retry gives the cube back";
    EXPECT_TRUE(first->Object().ActiveSelf());
    EXPECT_EQ(Icons(), "--");

    // The order of these four calls is the case under test: the lock covers only what is collected
    // when it is called. The first cube is taken before it and survives the reset; the second is
    // taken after it and comes back.
    Touch(first);
    VaroCollectibles::LockCollectibles(); // the hero reached the next board
    Touch(second);
    VaroMono::LevelReset();
    EXPECT_TRUE(first->Collected()) << "locked on the board behind";
    EXPECT_FALSE(first->Object().ActiveSelf());
    EXPECT_FALSE(second->Collected()) << "taken after the lock, so given back";
    EXPECT_TRUE(second->Object().ActiveSelf());
    EXPECT_EQ(Icons(), "o-");
}

TEST_F(CollectiblesTest, APickupRecordedInTheSlotLeavesTheLevelAsItStarts) {
    struct Case {
        const char* what;
        int slot;
        CollectiblesData record;
        bool removed;
    };
    // The first record matches fully. The others each change one thing, the slot, the level or the
    // type, and that alone must keep the cube in the level.
    const Case cases[] = {
        {"the same cube", 0, {VaroCollectiblesType::Cube, "Test", "Cube1"}, true},
        {"no slot in play", -1, {VaroCollectiblesType::Cube, "Test", "Cube1"}, false},
        {"another level", 0, {VaroCollectiblesType::Cube, "W01_Level02", "Cube1"}, false},
        {"a clue of that name", 0, {VaroCollectiblesType::Clue, "Test", "Cube1"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_save->SetSlotNbr(c.slot);
        m_save->GameData().CollectiblesData.CollectiblesGathered = {c.record};
        // The painter serves all four cases, so the change in its count is checked rather than the
        // count itself.
        const int iconsBefore = m_painter->CubeConsumed();
        VaroCollectibles* cube = MakePickup("Cube1");
        // No frame is stepped between creation and this check: the recorded cube has to be gone as
        // soon as it is activated.
        EXPECT_EQ(cube->Collected(), c.removed);
        EXPECT_EQ(cube->Locked(), c.removed);
        EXPECT_EQ(cube->Object().ActiveSelf(), !c.removed);
        EXPECT_EQ(m_painter->CubeConsumed() - iconsBefore, c.removed ? 1 : 0) << "shown full from the start";
        VaroMono::LevelReset();
        EXPECT_EQ(cube->Object().ActiveSelf(), !c.removed) << "a reset does not bring it back";
        // Removed at once, because the next case makes another pick-up with the same name.
        SceneObject::DestroyImmediate(&cube->Object());
    }
}

TEST_F(CollectiblesTest, TheLevelsEndReportsTheCollectedPickupsAndTheSlotCountsEachOnce) {
    m_save->SetSlotNbr(0);
    VaroCollectibles* cube = MakePickup("Cube1");
    // Never touched, so it must be missing from the report below.
    MakePickup("Cube2");
    VaroCollectibles* clue = MakePickup("Clue1", VaroCollectiblesType::Clue);
    SceneObject& end = Make("LevelEnd");
    auto& levelEnd = end.AddComponent<VaroEndLevel>();
    Step(2);
    Touch(cube);
    Touch(clue);
    EXPECT_EQ(Icons(), "o-") << "a clue takes no cube icon";

    levelEnd.FinishLevel();
    EXPECT_EQ(FinishedLevelPickups::LevelName(), "Test");
    ASSERT_TRUE(FinishedLevelPickups::Pickups().has_value());
    // In order of touch. The level's name is that of the scene, since no resolver is set here.
    const std::vector<CollectiblesData> expected = {{VaroCollectiblesType::Cube, "Test", "Cube1"},
                                                    {VaroCollectiblesType::Clue, "Test", "Clue1"}};
    EXPECT_EQ(*FinishedLevelPickups::Pickups(), expected);

    // The world map adds them on each of its loads; the slot keeps each once.
    FinishedLevelPickups::AddTo(*m_save);
    FinishedLevelPickups::AddTo(*m_save);
    const VaroSave::CollectiblesSaveData& slot = m_save->GameData().CollectiblesData;
    EXPECT_EQ(slot.NbrCollectiblesCubes, 1);
    EXPECT_EQ(slot.NbrCollectiblesClues, 1);
    EXPECT_EQ(slot.CollectiblesGathered, expected);
}

TEST_F(CollectiblesTest, AChainedSceneRecordsItsPickupsUnderTheLaunchingLevel) {
    // Maps a scene's name to the level that launched it. The pick-up stores the resolved name
    // while it is being created, so the resolver can be cleared before the check; clearing it
    // matters because it is shared by the pick-ups of later tests.
    VaroCollectibles::SetLevelNameResolver(
        [](const std::string& scene) { return scene == "Test" ? std::string("W01_Level01") : scene; });
    VaroCollectibles* cube = MakePickup("Cube1");
    VaroCollectibles::SetLevelNameResolver(nullptr);
    EXPECT_EQ(cube->Datas().LevelName, "W01_Level01");
}

TEST_F(CollectiblesTest, TheCounterLabelFollowsTheSlotWithinAFifthOfASecond) {
    SceneObject& object = Make("Counter");
    object.SetActive(false);
    // Two placeholders, to show that both are replaced by the same number.
    object.AddComponent<UiText>().text = "{0} cubes, {0} to spend";
    auto& counter = object.AddComponent<DisplayCollectibles>();
    object.SetActive(true);
    const UiText& label = *object.GetComponent<UiText>();
    EXPECT_EQ(label.text, "0 cubes, 0 to spend") << "written at once";

    m_save->GameData().CollectiblesData.NbrCollectiblesCubes = 7;
    const double changedAt = Time::Get().time;
    // Ends when the label changes or after one second of game time, so a label that never follows
    // fails the checks below instead of hanging the test.
    while (label.text != "7 cubes, 7 to spend" && Time::Get().time - changedAt < 1.0) {
        Step();
    }
    EXPECT_EQ(label.text, "7 cubes, 7 to spend");
    // The small margin absorbs floating-point error in the summed frame times.
    EXPECT_LE(Time::Get().time - changedAt, 0.2 + 1e-6);
    // The template has to be kept apart from the label: once "7" is written, the text no longer
    // has a place for the next number.
    EXPECT_EQ(counter.Original(), "{0} cubes, {0} to spend");
}

// Compares two pick-ups: the book switches its zone on and stays in the scene as an inactive
// object that a reset doesn't revive, while the plain one is destroyed.
TEST_F(CollectiblesTest, ABookFreesItsZoneForGoodAndAPlainPickupOnlyGoes) {
    SceneObject& zone = Make("FreedZone");
    zone.SetActive(false);
    SceneObject& bookObject = Make("Book");
    bookObject.SetActive(false);
    auto& book = bookObject.AddComponent<VaroBook>();
    book.PowerZone = &zone;
    book.m_CubeExplosion = "FxCubePickup";
    bookObject.SetActive(true);
    SceneObject& plainObject = Make("Plain");
    auto& plain = plainObject.AddComponent<Collectibles>();
    plain.memoryCubeExplosion = "FxCubePickup";
    Step();
    // Taken before either touch, so that the later count measures only the effects these two
    // pick-ups add.
    const std::size_t effectsBefore = RootsNamed("FxCubePickup");

    book.OnTriggerEnter(*m_heroCollider);
    EXPECT_TRUE(zone.ActiveSelf());
    EXPECT_FALSE(bookObject.ActiveSelf());
    VaroMono::LevelReset();
    EXPECT_FALSE(bookObject.ActiveSelf()) << "a reset leaves the book taken";
    EXPECT_TRUE(zone.ActiveSelf());

    plain.OnTriggerEnter(*m_heroCollider);
    plain.OnTriggerEnter(*m_heroCollider); // twice before the end of the frame
    // Three touches but two effects: one for the book and one for the plain pick-up, whose second
    // touch does nothing.
    EXPECT_EQ(RootsNamed("FxCubePickup"), effectsBefore + 2) << "one effect each";
    EXPECT_EQ(log.Count("collect"), 1u);
    // The plain object leaves the scene by the end of this frame.
    Step();
    EXPECT_EQ(RootsNamed("Plain"), 0u);
}

// Clues: three on the current board, hidden until a clue is spent.
class CluesTest : public CollectiblesTest {
protected:
    void SetUp() override {
        CollectiblesTest::SetUp();
        m_board = MakeBoard("Board1", {0, 0, 0}, true);
        for (const char* name : {"ClueA", "ClueB", "ClueC"}) {
            SceneObject& clue = Make(name, m_board.object);
            clue.SetActive(false);
            // A clue is hidden by its disabled renderer while its object stays active; Shown()
            // reads the same flag.
            clue.AddComponent<SpriteRenderer>().SetEnabled(false);
            clue.AddComponent<VaroClue>();
            clue.SetActive(true);
            // The order of this list is the order in which clues are revealed.
            m_board.board->Clues.emplace_back(&clue);
        }
        m_dialog = &Make("Dialog");
        m_dialog->SetActive(false);
        m_manager = &Make("ClueManager").AddComponent<VaroCluesManager>();
        m_manager->m_MenuUseClue = m_dialog;
        m_save->SetSlotNbr(0);
        Step(2);
        ASSERT_EQ(VaroBoard::GetCurrent(), m_board.board);
    }

    // One character per clue in the board's order: 'x' when it is visible, '.' when it is hidden.
    std::string Shown() const {
        std::string shown;
        for (const Ref<SceneObject>& clue : m_board.board->Clues) {
            shown += clue->GetComponent<SpriteRenderer>()->Enabled() ? 'x' : '.';
        }
        return shown;
    }
    // A reference into the slot, so a test can set the count as well as read it. It is valid only
    // while the store exists.
    int& Available() { return m_save->GameData().CollectiblesData.NbrCollectiblesClues; }

    BoardParts m_board;
    SceneObject* m_dialog = nullptr;
    VaroCluesManager* m_manager = nullptr;
};

TEST_F(CluesTest, SpendingAClueRevealsTheNextHiddenOneInTheBoardsOrder) {
    // Shown by hand and not through the manager, so it must be passed over when a clue is spent
    // and must not appear in ClueDiscovered.
    m_board.board->Clues[0]->GetComponent<SpriteRenderer>()->SetEnabled(true);
    Available() = 2;
    m_manager->UseClue();
    EXPECT_TRUE(m_dialog->ActiveSelf());
    EXPECT_EQ(Time::Get().timeScale, 0.0f) << "the game waits for the answer";

    // The clue is paid for here and not when the dialog opens. ClueA is already visible, so ClueB
    // is revealed and the count goes from 2 to 1.
    m_manager->Btn_YesPressed();
    EXPECT_FALSE(m_dialog->ActiveSelf());
    EXPECT_EQ(Time::Get().timeScale, 1.0f);
    EXPECT_EQ(Shown(), "xx.");
    EXPECT_EQ(Available(), 1);
    const std::vector<ClueData> discovered = {{"Test", "Board1", "ClueB"}};
    EXPECT_EQ(m_save->GameData().CollectiblesData.ClueDiscovered, discovered);

    m_manager->Btn_YesPressed();
    EXPECT_EQ(Shown(), "xxx");
    // Now the count is 0 and the board has nothing left to reveal; the message about the empty
    // count is the one expected, and the count must not go below zero.
    m_manager->Btn_YesPressed();
    EXPECT_EQ(Available(), 0);
    EXPECT_TRUE(log.Contains("You have no clue available"));
}

TEST_F(CluesTest, NothingIsSpentWhenNothingCanBeRevealed) {
    struct Case {
        const char* what;
        bool allShown;
        bool withBoard;
        int available;
        const char* message;
    };
    // The case without a board has to stay last, because the loop doesn't switch the board back
    // on.
    const Case cases[] = {
        {"every clue shown", true, true, 2, "There is no clue in this board"},
        {"no clue to spend", false, true, 0, "You have no clue available"},
        {"no current board", false, false, 2, "There is no clue in this board"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two cases expect the same message, so an entry left from an earlier round could satisfy
        // the check.
        log.Clear();
        for (const Ref<SceneObject>& clue : m_board.board->Clues) {
            clue->GetComponent<SpriteRenderer>()->SetEnabled(c.allShown);
        }
        if (!c.withBoard) {
            m_board.board->DisableBoard();
            m_board.object->SetActive(false);
            ASSERT_EQ(VaroBoard::GetCurrent(), nullptr);
        }
        Available() = c.available;
        // Puts the game in the paused state that the dialog leaves it in. A refused clue must
        // still set time running again.
        Time::Get().timeScale = 0.0f;
        m_manager->Btn_YesPressed();
        EXPECT_EQ(Available(), c.available);
        EXPECT_EQ(Shown(), c.allShown ? "xxx" : "...");
        EXPECT_TRUE(log.Contains(c.message));
        EXPECT_EQ(Time::Get().timeScale, 1.0f);
        EXPECT_TRUE(m_save->GameData().CollectiblesData.ClueDiscovered.empty());
    }
}

// The count in play moves from the slot to the manager's own field, which drops from 1 to 0.
// Available() can't be used here, as it reads through the destroyed store.
TEST_F(CluesTest, WithoutASaveStoreTheManagerSpendsItsOwnCount) {
    SceneObject::DestroyImmediate(&m_save->Object());
    ASSERT_EQ(VaroSave::Single(), nullptr);
    m_manager->m_NumberOfCluesAtStartFromEditor = 1;
    m_manager->Btn_YesPressed();
    EXPECT_EQ(Shown(), "x..");
    EXPECT_EQ(m_manager->m_NumberOfCluesAtStartFromEditor, 0);
}

TEST_F(CluesTest, ARevealedClueShowsAgainOnTheNextVisitAndAMissingDialogIsNamed) {
    // A discovered clue is identified by scene, board and object name. The new object under the
    // same board matches all three and is shown, although its renderer was disabled when it was
    // made.
    m_save->GameData().CollectiblesData.ClueDiscovered = {{"Test", "Board1", "ClueC"}};
    SceneObject& again = Make("ClueC", m_board.object);
    again.SetActive(false);
    again.AddComponent<SpriteRenderer>().SetEnabled(false);
    again.AddComponent<VaroClue>();
    again.SetActive(true);
    Step(2);
    EXPECT_TRUE(again.GetComponent<SpriteRenderer>()->Enabled());

    SceneObject& loose = Make("ClueC");
    // The board's name is part of a clue's identity, so a clue without a board has no data, even
    // with a name that is in the record.
    EXPECT_FALSE(loose.AddComponent<VaroClue>().Data().has_value()) << "no board above it";

    m_manager->m_MenuUseClue = nullptr;
    m_manager->UseClue();
    EXPECT_TRUE(log.Contains("There is no \"Menu Use Clue\" in \"Clue Manager\""));
    // With no dialog there would be no answer to end the pause, so the game must not be stopped.
    EXPECT_EQ(Time::Get().timeScale, 1.0f);
}

} // namespace
} // namespace varo::test
