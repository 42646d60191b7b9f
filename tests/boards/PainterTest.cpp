/*
 * Tests VaroPainter2 through the calls its screen makes: choose a power, then press, hold and
 * release at world positions. The fixture builds one painter with its power bar, buttons and
 * restart dialog; each test then activates a board, whose grant sets the counts and whose mode
 * decides which controls show. A stroke may paint, move or erase a zone, and the tests compare the
 * registry, the counts and the texts on the bar after a step. Later groups cover the intro scene
 * and the undo history, where tables of actions are replayed and checked after each one.
 */
#include "boards/BoardFixture.h"
#include "platform/app/Advertisements.h"
#include "platform/input/InputModule.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/UiGraphic.h"
#include "support/InputEvents.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace varo::test {
namespace {

// A level with one painter and its interface, and one board whose paint view spans about
// +-5.7 units around the origin.
class PainterTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        SceneObject& object = Make("Painter");
        // The object is kept inactive while its fields are filled, so the bar is built from the
        // complete template list when the painter becomes active.
        object.SetActive(false);
        Make("Painted", &object);
        SceneObject& bar = Make("PowerBar", &object);
        bar.AddComponent<RectTransform>();
        painter = &object.AddComponent<VaroPainter2>();
        painter->PowerUIRoot = &bar.AddComponent<HorizontalLayoutGroup>();
        barObject = &bar;
        painter->templateUiSpells = "PowerButton";
        painter->WrongPlaceModel = "WrongPlaceMarker";
        painter->m_PowerZoneModels.resize(VaroPainter2::k_PowerSlots);
        // The powers from 2 (Dash) to 10 (Heavy) get a template each, which makes nine buttons on
        // the bar.
        for (int p = 2; p <= 10; ++p) {
            painter->m_PowerZoneModels[static_cast<std::size_t>(p)] =
                "PowerZone_" + PowerName(static_cast<VaroPower>(p));
        }
        play = &Make("Play");
        restart = &Make("Restart");
        dialog = &Make("Dialog");
        painter->BtnPlay = play;
        painter->BtnRestart = restart;
        painter->m_RestartDialog = dialog;
        object.SetActive(true);
        Step();
    }

    BoardParts MakeCountedBoard(const VaroAvailablePowerSetup& powers) {
        auto parts = MakeBoard("B1", {0, 0, 0}, false, false);
        // The grant must be in place before activation, since that is when the painter takes over
        // the counts and refreshes the bar.
        parts.board->Powers = powers;
        parts.object->SetActive(true);
        parts.board->ActivateBoard(true);
        return parts;
    }

    std::string CountText(VaroPower p) const {
        // A button without a quantity text yields a marker string, so a missing text fails a
        // comparison instead of ending the test run.
        const UiText* text = painter->PowerButton(p).quantity.Get();
        return text != nullptr ? text->text : "<none>";
    }
    bool ButtonShown(VaroPower p) const { return painter->PowerButton(p).rootPower->ActiveSelf(); }

    // A press, one hold frame and a release at the same place, as the screen reports them.
    void Click(Vec3 at) {
        painter->OnSelectDown(at);
        painter->OnSelectStay(at);
        painter->OnSelectUp(at);
    }
    // The first hold stays at the starting point, so the grab is settled before the pointer moves.
    // The second hold carries the zone to its new place.
    void Drag(Vec3 from, Vec3 to) {
        painter->OnSelectDown(from);
        painter->OnSelectStay(from);
        painter->OnSelectStay(to);
        painter->OnSelectUp(to);
    }
    std::size_t Zones() {
        // The registry is read after a step, when new zones have been added and deleted ones are
        // gone.
        Step();
        return VaroPowerZone::Painted().size();
    }

    VaroPainter2* painter = nullptr;
    SceneObject* barObject = nullptr;
    SceneObject* play = nullptr;
    SceneObject* restart = nullptr;
    SceneObject* dialog = nullptr;
};

// Each zone takes one count, and the text on the button follows. With two granted, the third click
// finds no count and paints nothing.
TEST_F(PainterTest, BarShowsGrantedPowersAndCountsFollowPainting) {
    ASSERT_EQ(barObject->ChildCount(), 9u);
    EXPECT_EQ(barObject->Child(0)->Name(), "Dash");
    EXPECT_EQ(barObject->Child(8)->Name(), "Heavy");
    MakeCountedBoard({.Dash = 2});
    EXPECT_TRUE(painter->IsPaintActive());
    EXPECT_TRUE(ButtonShown(VaroPower::Dash));
    EXPECT_FALSE(ButtonShown(VaroPower::Fire));
    EXPECT_EQ(CountText(VaroPower::Dash), "2");
    EXPECT_TRUE(play->ActiveSelf());
    EXPECT_FALSE(restart->ActiveSelf());

    // The button's pointer-down callback chooses the power.
    painter->PowerButton(VaroPower::Dash).rootPower->GetComponent<VaroPowerButton>()->Press();
    Click({-3, 0, 0});
    Click({3, 0, 0});
    Click({0, -4, 0}); // no count left: nothing painted
    EXPECT_EQ(Zones(), 2u);
    EXPECT_EQ(CountText(VaroPower::Dash), "0");
    EXPECT_EQ(painter->CurrentPowers().Dash, 0);

    // Choosing a power without a count keeps the previous choice.
    painter->OnUseSpell(VaroPower::Fire);
    EXPECT_EQ(painter->CurrentPowerModel(), "PowerZone_Dash");
}

// A refused drop must remove the new zone and return its count, so the Dash count always equals 5
// minus the zones that stayed.
TEST_F(PainterTest, DropsRefusedByOverlapBoardEdgeAndBarGiveTheCountBack) {
    MakeCountedBoard({.Dash = 5});
    painter->OnUseSpell(VaroPower::Dash);
    Click({-2, 0, 0});
    ASSERT_EQ(Zones(), 1u);
    struct Case {
        Vec3 at;
        bool overBar;
        bool stays;
    };
    // Radius 2 each with an allowed overlap of 1: centres 3.0 apart conflict, 3.01 do not.
    const Case cases[] = {{{1.0f, 0, 0}, false, false},
                          {{1.01f, 0, 0}, false, true},
                          {{-2, 30, 0}, false, false},
                          {{-2, -4.5f, 0}, true, false}};
    std::size_t expected = 1;
    for (const Case& c : cases) {
        painter->SetObjectUnderPointer(c.overBar ? barObject->Child(2) : nullptr);
        // The press is made with nothing in the way except in the bar case. The pointer object is
        // then cleared for the hold and set again for the release, because the drop is judged by
        // what lies under it at that moment.
        painter->OnSelectDown(c.at);
        painter->SetObjectUnderPointer(nullptr);
        painter->OnSelectStay(c.at);
        if (c.at.x == 1.0f) {
            // The first case brings up the marker at the refused place. Later rounds rely on it
            // existing when they check that the release has hidden it.
            ASSERT_NE(painter->WrongPlaceMarker(), nullptr);
            EXPECT_TRUE(painter->WrongPlaceMarker()->ActiveSelf());
            EXPECT_EQ(painter->WrongPlaceMarker()->GetTransform().Position().x, 1.0f);
        }
        painter->SetObjectUnderPointer(c.overBar ? barObject->Child(2) : nullptr);
        painter->OnSelectUp(c.at);
        expected += c.stays ? 1 : 0;
        EXPECT_EQ(Zones(), expected) << c.at.x << "," << c.at.y;
        EXPECT_EQ(painter->CurrentPowers().Dash, 5 - static_cast<int>(expected));
        EXPECT_FALSE(painter->WrongPlaceMarker()->ActiveSelf());
    }
}

TEST_F(PainterTest, AStrokeOverPlayOrANoPaintAreaPaintsNothing) {
    MakeCountedBoard({.Dash = 3});
    SceneObject& clues = Make("Clues");
    // The button is two levels below the listed area, so the check has to look up through the
    // parents of the object under the pointer.
    SceneObject& dialogButton = Make("Yes", &Make("Dialog", &clues));
    painter->NoPaintAreas = {Ref<SceneObject>(&clues)};
    painter->OnUseSpell(VaroPower::Dash);
    for (SceneObject* over : {play, &dialogButton}) {
        SCOPED_TRACE(over->Name());
        painter->SetObjectUnderPointer(over);
        Click({-2, 0, 0});
    }
    EXPECT_EQ(Zones(), 0u);
    painter->SetObjectUnderPointer(nullptr);
    // The same stroke paints once the pointer is free, so the place and the count were not what
    // stopped it before.
    Click({-2, 0, 0});
    EXPECT_EQ(Zones(), 1u);
}

// A press on an existing zone grabs it even with a power chosen, so no second zone appears and no
// count is spent. A drop outside the board deletes it and returns the count.
TEST_F(PainterTest, PressOnZoneMovesItAndDropOutsideDeletesIt) {
    MakeCountedBoard({.Dash = 2});
    painter->OnUseSpell(VaroPower::Dash);
    Click({-3, 0, 0});
    ASSERT_EQ(Zones(), 1u);
    VaroPowerZone* zone = VaroPowerZone::Painted()[0].Get();
    Drag({-2.5f, 0, 0}, {2.5f, 1, 0}); // grabbed 0.5 right of its centre
    EXPECT_EQ(Zones(), 1u);
    // The grab offset of 0.5 is kept during the drag: a release at x = 2.5 puts the centre at 2.
    EXPECT_EQ(zone->GetTransform().Position(), (Vec3{2, 1, 0}));
    EXPECT_EQ(painter->CurrentPowers().Dash, 1);

    Drag({2, 1, 0}, {40, 0, 0});
    EXPECT_EQ(Zones(), 0u);
    EXPECT_EQ(painter->CurrentPowers().Dash, 2);
}

TEST_F(PainterTest, EraserReachAndProtectedZones) {
    MakeCountedBoard({.Dash = 1, .Jet = 1});
    painter->OnUseSpell(VaroPower::Dash);
    Click({-3, 0, 0});
    VaroPowerZone* fixed = Paint("PowerZone_Jet", {3, 0, 0}, true);
    ASSERT_EQ(Zones(), 2u);
    painter->OnEraser();
    EXPECT_TRUE(painter->isErasing());
    EXPECT_EQ(painter->CurrentPowerModel(), "");
    // The press is 2.15 from the Dash zone, inside its reach of 2.2, and 3.85 from the Jet zone,
    // so only Dash can be hit.
    Click({-3 + 2.15f, 0, 0}); // reach is radius + 0.2
    Click({3 + 1.0f, 0, 0});   // protected: stays
    EXPECT_EQ(Zones(), 1u);
    EXPECT_EQ(VaroPowerZone::Painted()[0].Get(), fixed);
    EXPECT_EQ(painter->CurrentPowers().Dash, 1);
    // The protected Jet zone was never paid for, so the full grant of 1 is still there.
    EXPECT_EQ(painter->CurrentPowers().Jet, 1);

    // A protected zone cannot be picked up either.
    painter->OnUseSpell(VaroPower::Jet);
    EXPECT_FALSE(painter->isErasing());
    painter->OnSelectDown({3, 0, 0});
    EXPECT_EQ(painter->SelectedZone(), nullptr);
}

TEST_F(PainterTest, ResetCountsSubtractZonesStillPaintedAndModesSwitchControls) {
    auto parts = MakeCountedBoard({.Dash = 3, .Teleport = 1});
    painter->OnUseSpell(VaroPower::Dash);
    Click({-3, 0, 0});
    Click({2, 0, 0});
    Paint("PowerZone_Dash", {0, 4, 0}, true);
    Step();
    // A retry activates the same board again: counts are the board's minus what is painted.
    parts.board->ActivateBoard(true);
    // Three are granted and two unprotected zones remain, which leaves 1. The protected Dash zone
    // is not subtracted.
    EXPECT_EQ(painter->CurrentPowers().Dash, 1);
    EXPECT_EQ(painter->CurrentPowers().Teleport, 1);
    EXPECT_EQ(CountText(VaroPower::Dash), "1");

    painter->OnSwitchToAction();
    EXPECT_FALSE(painter->IsPaintActive());
    EXPECT_FALSE(barObject->ActiveSelf());
    EXPECT_FALSE(play->ActiveSelf());
    EXPECT_TRUE(restart->ActiveSelf());
    // A second switch must not flip the painter back into paint mode.
    painter->OnSwitchToAction(); // already playing: nothing
    EXPECT_FALSE(painter->IsPaintActive());
    // Outside paint mode presses do nothing.
    Click({0, -3, 0});
    EXPECT_EQ(Zones(), 3u);

    // Without the zones: every unprotected one goes, the protected one stays and never counts.
    VaroPowerZone::DeleteAllPowerZone();
    parts.board->ActivateBoard(true);
    EXPECT_EQ(Zones(), 1u);
    EXPECT_EQ(painter->CurrentPowers().Dash, 3);
}

// Such a board skips paint mode even though it is activated in the same way as the others, so the
// restart button shows at once and the play button does not.
TEST_F(PainterTest, AutoScrollBoardStartsInPlay) {
    auto parts = MakeBoard("Auto", {0, 0, 0}, false, false);
    parts.board->isAutoScroll = true;
    parts.object->SetActive(true);
    parts.board->ActivateBoard(true);
    EXPECT_FALSE(painter->IsPaintActive());
    EXPECT_TRUE(restart->ActiveSelf());
    EXPECT_FALSE(play->ActiveSelf());
}

// The zone is still held when the selection is reset. It disappears, but its count stays spent, so
// 2 becomes 1 and not 2 again.
TEST_F(PainterTest, ResetSelectionDropsDraggedZoneWithoutRefund) {
    MakeCountedBoard({.Dash = 2});
    painter->OnUseSpell(VaroPower::Dash);
    painter->OnSelectDown({0, 0, 0});
    painter->OnSelectStay({0, 0, 0});
    painter->ResetSelection();
    EXPECT_EQ(Zones(), 0u);
    EXPECT_EQ(painter->CurrentPowerModel(), "");
    EXPECT_EQ(painter->CurrentPowers().Dash, 1);
}

TEST_F(PainterTest, RestartDialogAndShortcuts) {
    auto b1 = MakeCountedBoard({.Dash = 1});
    auto b2 = MakeBoard("B2", {30, 0, 0}, false);
    // The end of B1 leads to B2, which is where the board cheat takes its target from.
    MakeBoardEnd(b1, b2.board);
    painter->OnPressedRestart();
    EXPECT_TRUE(dialog->ActiveSelf());
    painter->OnPressedRestartNo();
    EXPECT_FALSE(dialog->ActiveSelf());

    const int ads = Advertisements::RequestCount();
    painter->OnCheat_Board();
    EXPECT_EQ(VaroBoard::GetCurrent(), b2.board);
    // The last board has no end of its own: nothing moves, a video is asked for all the same.
    painter->OnCheat_Board();
    EXPECT_EQ(VaroBoard::GetCurrent(), b2.board);
    EXPECT_EQ(Advertisements::RequestCount(), ads + 2);
    EXPECT_EQ(Advertisements::LastPlacement(), "BoardSkip");

    SceneObject& endObject = Make("LevelEnd");
    endObject.AddComponent<VaroEndLevel>();
    painter->OnCheat_FinishLevel();
    // Finishing twice must report the level once, so the log line is counted after both calls.
    painter->OnCheat_FinishLevel();
    EXPECT_EQ(log.Count("Level Test finished"), 1u);
}

// This board has an end that leads to no further board. The cheat then places the hero exactly on
// the level end instead of changing the board.
TEST_F(PainterTest, CheatBoardOnLastBoardMovesHeroOntoLevelEnd) {
    VaroHero* hero = MakeHero();
    ASSERT_NE(hero, nullptr);
    auto b1 = MakeCountedBoard({});
    SceneObject& endTrigger = Make("End", b1.object);
    endTrigger.AddComponent<VaroBoardEnd>();
    SceneObject& levelEnd = Make("LevelEnd");
    levelEnd.GetTransform().SetPosition({12, 3, 0});
    levelEnd.AddComponent<VaroEndLevel>();
    painter->OnCheat_Board();
    EXPECT_EQ(hero->GetTransform().Position(), (Vec3{12, 3, 0}));
}

// The request for a video does not depend on a board being current, and the call must cope with
// there being none.
TEST_F(PainterTest, CheatBoardWithoutCurrentBoardStillAsksForAVideo) {
    ASSERT_EQ(VaroBoard::GetCurrent(), nullptr);
    const int ads = Advertisements::RequestCount();
    painter->OnCheat_Board();
    EXPECT_EQ(Advertisements::RequestCount(), ads + 1);
}

// CubeConsumed goes on counting past the three slots and reaches 4. Of the two returns, one only
// takes back that surplus and the other empties the last slot, so the second slot is still full.
TEST_F(PainterTest, CubeSlotsStopAtThreeAndReturnInOrder) {
    SceneObject& cubes = Make("Cubes");
    painter->collectibleRoot = &cubes;
    painter->CollectibleSilouette = SpriteHandle("CubeEmpty");
    painter->CollectibleImage = SpriteHandle("CubeFull");
    painter->AddCubeForStart();
    for (int i = 0; i < 3; ++i) {
        painter->CollectCube();
    }
    ASSERT_EQ(cubes.ChildCount(), 3u);
    EXPECT_EQ(painter->CubeConsumed(), 4);
    const auto sprite = [&](std::size_t i) { return cubes.Child(i)->GetComponent<UiImage>()->sprite.Name(); };
    EXPECT_EQ(sprite(2), "CubeFull");
    painter->UnCollectCube();
    painter->UnCollectCube();
    EXPECT_EQ(sprite(2), "CubeEmpty");
    EXPECT_EQ(sprite(1), "CubeFull");
}

} // namespace
} // namespace varo::test

namespace varo::test {
namespace {

// Switching the painter off and on must reuse the nine buttons and not add nine more. In the intro
// scene, entering paint mode leaves the play button hidden, and leaving it does the same for the
// restart button.
TEST_F(PainterTest, IntroSceneHidesPlayAndRestartAndReEnableKeepsOneBar) {
    Scene& intro = GetEngine().Scenes().CreateScene("W00_Intro");
    (void)intro;
    SceneObject& object = painter->Object();
    object.SetActive(false);
    object.SetActive(true);
    EXPECT_EQ(barObject->ChildCount(), 9u);
    // A second painter start-up sees the intro scene.
    SceneObject& other = Make("IntroPainter");
    auto& introPainter = other.AddComponent<VaroPainter2>();
    introPainter.BtnPlay = play;
    introPainter.BtnRestart = restart;
    // The painter looks at the scene during start-up, which needs a step, so its buttons are
    // assigned before this one.
    Step();
    EXPECT_TRUE(introPainter.ForceDisablePlay());
    introPainter.EnterPaintMode(nullptr);
    EXPECT_FALSE(play->ActiveSelf());
    introPainter.ExitPaintMode();
    EXPECT_FALSE(restart->ActiveSelf());
}

} // namespace
} // namespace varo::test

namespace varo::test {
namespace {

// Undo and redo of the paint actions: after each step of a sequence, the painted zones (their
// x, in painting order of the registry, sorted) and the count left of Dash (three granted).
class PaintHistoryTest : public PainterTest {
public:
    // This is public because the alias below names it from outside the class.
    enum class Op { Paint, Move, Erase, DragOff, Undo, Redo };

protected:
    // One row holds an action and the state expected after it: the sorted x positions of the zones
    // and the Dash count left.
    struct Row {
        Op op;
        float x = 0.0f;  // where the stroke starts
        float to = 0.0f; // Move: where it ends
        std::vector<float> zones;
        int count = 0;
    };

    std::vector<float> ZoneXs() {
        Step();
        std::vector<float> xs;
        for (const auto& zone : VaroPowerZone::Painted()) {
            // Rounding to hundredths removes small float errors from moving, so the values can be
            // compared exactly with those in the tables.
            xs.push_back(std::round(zone->GetTransform().Position().x * 100.0f) / 100.0f);
        }
        // A zone brought back by undo may take another place in the registry, so the order is not
        // compared.
        std::sort(xs.begin(), xs.end());
        return xs;
    }

    void Do(const Row& s) {
        const Vec3 at{s.x, 0, 0};
        switch (s.op) {
        case Op::Paint:
            // Dash is chosen before every paint and move, because an erase before it has emptied
            // the choice.
            painter->OnUseSpell(VaroPower::Dash);
            Click(at);
            break;
        case Op::Move:
            painter->OnUseSpell(VaroPower::Dash);
            Drag(at, {s.to, 0, 0});
            break;
        case Op::Erase:
            painter->OnEraser();
            Click(at);
            painter->OnEraser();
            break;
        case Op::DragOff:
            // A height of 30 is far outside the board's view, so the release deletes the zone.
            Drag(at, {s.x, 30, 0});
            break;
        case Op::Undo:
            painter->UndoPaint();
            break;
        case Op::Redo:
            painter->RedoPaint();
            break;
        }
    }

    // After each row the zones, the count and the text on the bar must agree, so an undo that
    // restores the zone but forgets the count or the display fails at its own step.
    void Play(const std::vector<Row>& steps) {
        MakeCountedBoard({.Dash = 3});
        for (std::size_t i = 0; i < steps.size(); ++i) {
            Do(steps[i]);
            EXPECT_EQ(ZoneXs(), steps[i].zones) << "step " << i;
            EXPECT_EQ(painter->CurrentPowers().Dash, steps[i].count) << "step " << i;
            EXPECT_EQ(CountText(VaroPower::Dash), std::to_string(steps[i].count)) << "step " << i;
        }
    }
};

using Op = PaintHistoryTest::Op;

// The zones in these tables stand 4 apart, more than the 3.0 at which two of them conflict, so no
// stroke is refused. Undo and redo at either end of the history must change nothing.
TEST_F(PaintHistoryTest, UndoAndRedoWalkBackAndForthOverAddsAndStopAtTheEnds) {
    Play({{Op::Paint, -4, 0, {-4}, 2},
          {Op::Paint, 0, 0, {-4, 0}, 1},
          {Op::Undo, 0, 0, {-4}, 2},
          {Op::Undo, 0, 0, {}, 3},
          {Op::Undo, 0, 0, {}, 3}, // nothing left to undo
          {Op::Redo, 0, 0, {-4}, 2},
          {Op::Redo, 0, 0, {-4, 0}, 1},
          {Op::Redo, 0, 0, {-4, 0}, 1}}); // nothing left to redo
}

// Undoing the erase has to restore the zone at 4, where it was moved, and spend a count again, 3
// to 2. The next undo then moves the restored zone back to -4, so older entries must still find
// it.
TEST_F(PaintHistoryTest, AMovedThenErasedZoneComesBackWhereItStoodEachStep) {
    Play({{Op::Paint, -4, 0, {-4}, 2},
          {Op::Move, -4, 4, {4}, 2},
          {Op::Erase, 4, 0, {}, 3},
          {Op::Undo, 0, 0, {4}, 2}, // the erased zone is back, paid again
          {Op::Undo, 0, 0, {-4}, 2},
          {Op::Undo, 0, 0, {}, 3},
          {Op::Redo, 0, 0, {-4}, 2},
          {Op::Redo, 0, 0, {4}, 2}, // the zone brought back is still the one moved
          {Op::Redo, 0, 0, {}, 3}});
}

// Two undos bring the board back to empty with one add waiting to be redone. Painting at 4
// discards that future, so the redo leaves the zones at 4 alone.
TEST_F(PaintHistoryTest, ADropOffTheBoardIsAnEraseAndANewActionDropsTheRedo) {
    Play({{Op::Paint, 0, 0, {0}, 2},
          {Op::DragOff, 0, 0, {}, 3},
          {Op::Undo, 0, 0, {0}, 2},
          {Op::Undo, 0, 0, {}, 3},
          {Op::Paint, 4, 0, {4}, 2},
          {Op::Redo, 0, 0, {4}, 2}, // the undone add of 0 is gone
          {Op::Undo, 0, 0, {}, 3}});
}

TEST_F(PaintHistoryTest, TheArrowsAreGreyedOutWhenThereIsNothingToUndoOrRedo) {
    Button& undo = Make("Undo").AddComponent<Button>();
    Button& redo = Make("Redo").AddComponent<Button>();
    painter->BtnUndo = &undo.Object();
    painter->BtnRedo = &redo.Object();
    const auto arrows = [&] {
        // The buttons are refreshed during a frame, so their state is read after a step.
        ZoneXs(); // one frame
        return std::pair{undo.interactable, redo.interactable};
    };
    MakeCountedBoard({.Dash = 3});
    EXPECT_EQ(arrows(), std::pair(false, false));
    // Only the action and its positions matter here; Do does not read the expected zones and count
    // of a row.
    Do({Op::Paint, -4, 0, {}, 0});
    EXPECT_EQ(arrows(), std::pair(true, false));
    Do({Op::Undo, 0, 0, {}, 0});
    EXPECT_EQ(arrows(), std::pair(false, true));
    Do({Op::Redo, 0, 0, {}, 0});
    EXPECT_EQ(arrows(), std::pair(true, false));
}

TEST_F(PaintHistoryTest, KeysWorkInPaintModeOnlyAndAnotherBoardStartsAfresh) {
    // The base fixture has no input module, so this test adds one for the key events.
    InputModule& input = GetEngine().AddModule(std::make_unique<InputModule>());
    auto parts = MakeCountedBoard({.Dash = 3});
    painter->OnUseSpell(VaroPower::Dash);
    Click({-4, 0, 0});
    Click({0, 0, 0});
    // The keys of a chord go down in one frame and come up in the next. The modifiers are queued
    // before the letter, so they are already held when the letter arrives.
    const auto chord = [&](std::initializer_list<varo::Key> keys) {
        for (varo::Key k : keys) {
            input.Queue(KeyEvent(k, true));
        }
        Step();
        for (varo::Key k : keys) {
            input.Queue(KeyEvent(k, false));
        }
        Step();
    };
    // Either Control key works. Control with Z undoes, while Control with Shift and Z, or Control
    // with Y, redoes.
    chord({Key::LeftControl, Key::Z});
    EXPECT_EQ(ZoneXs(), std::vector<float>{-4});
    chord({Key::RightControl, Key::LeftShift, Key::Z});
    EXPECT_EQ(ZoneXs(), (std::vector<float>{-4, 0}));
    chord({Key::LeftControl, Key::Z});
    chord({Key::LeftControl, Key::Y});
    EXPECT_EQ(ZoneXs(), (std::vector<float>{-4, 0}));
    chord({Key::Z}); // without Control: nothing
    EXPECT_EQ(ZoneXs(), (std::vector<float>{-4, 0}));

    // Out of paint mode the history waits; back in it (a retry), it is still there.
    painter->ExitPaintMode();
    chord({Key::LeftControl, Key::Z});
    EXPECT_EQ(ZoneXs(), (std::vector<float>{-4, 0}));
    // Activating the same board again returns to paint mode and keeps the history, so the undo
    // that was ignored in play now removes the zone at 0.
    parts.board->ActivateBoard(true);
    ASSERT_TRUE(painter->IsPaintActive());
    chord({Key::LeftControl, Key::Z});
    EXPECT_EQ(ZoneXs(), std::vector<float>{-4});

    // Another board: nothing of the last one to undo or redo.
    auto next = MakeBoard("B2", {0, 0, 0}, false, false);
    next.board->Powers = {.Dash = 3};
    next.object->SetActive(true);
    // The history belongs to the board it was made on. Its entries refer to zones of B1, so
    // activating B2 must empty both directions.
    next.board->ActivateBoard(true);
    Step();
    EXPECT_FALSE(painter->History().CanUndo());
    EXPECT_FALSE(painter->History().CanRedo());
}

} // namespace
} // namespace varo::test
