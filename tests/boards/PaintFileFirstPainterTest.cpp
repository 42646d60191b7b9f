/*
 * Drives a VaroPainter with queued pointer and key events while its buttons run on an off-screen
 * surface. SetUp registers the render and input modules, then builds a main camera and a painter
 * with a single template, Dash, and three Dash counts. Each queued event gets its own engine step,
 * so a click travels the same way as device input: move, press, release. One test stays in play
 * mode and checks the dialog, the number keys and the captions. The other adds a board with its
 * own camera, paints and erases in the view, then starts play and expects the paint to be saved.
 */
#include "boards/BoardPaintFile.h"
#include "boards/VaroBoard.h"
#include "boards/VaroPainter.h"
#include "hero/VaroPowerZone.h"
#include "platform/input/InputModule.h"
#include "platform/input/Key.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/Canvas.h"
#include "support/EngineFixture.h"
#include "support/InputEvents.h"

#include <memory>

namespace varo::test {
namespace {

// The first painter on a 400 x 200 off-screen surface, so its buttons run in the interface pass:
// squares of 20 pixels, 10 from the top (screen rows 170..190, y up).
class FirstPainterTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GetEngine().AddModule(std::make_unique<RenderModule>(std::make_unique<OffscreenBackend>(400, 200)));
        input = &GetEngine().AddModule(std::make_unique<InputModule>());
        SceneObject& cameraObject = Make("MainCamera");
        cameraObject.SetTag("MainCamera");
        cameraObject.GetTransform().SetPosition({0, 0, -10});
        Camera& camera = cameraObject.AddComponent<Camera>();
        camera.orthographic = true;
        camera.orthographicSize = 5.0f; // 10 units high, 20 wide: 20 pixels a unit

        // The object stays inactive until the template folder, the dialog and the painter
        // component are in place, so the painter first becomes active with its children complete.
        SceneObject& object = Make("Painter");
        object.SetActive(false);
        Make("Painted", &object);
        SceneObject& models = Make(std::string(VaroPainter::m_ModelsFolderName), &object);
        models.SetActive(false);
        Make("Dash", &models).AddComponent<VaroPowerZone>().Power = VaroPower::Dash;
        SceneObject& ui = Make("UI", &object);
        dialog = &Make("UI__RestartDialog", &ui).AddComponent<Canvas>();
        painter = &object.AddComponent<VaroPainter>();
        object.SetActive(true);
        dialog->SetEnabled(false);
        painter->ResetPaintLevel({.Dash = 3});
        Step();
    }

    // A press and a release of the left button at a screen point (y up).
    void ClickAt(float x, float y) {
        // One step per event keeps the pointer's arrival, the press and the release in separate
        // frames; a stroke needs to see them in that order.
        for (const InputEvent& e :
             {PointerMoveEvent(x, y), MouseButtonEvent(0, true), MouseButtonEvent(0, false)}) {
            input->Queue(e);
            Step();
        }
    }
    void Tap(Key key) {
        for (bool down : {true, false}) {
            input->Queue(KeyEvent(key, down));
            Step();
        }
    }

    InputModule* input = nullptr;
    VaroPainter* painter = nullptr;
    Canvas* dialog = nullptr;
};

// Only Dash has a template under the models folder, so Fire answers with an empty name. Digit1
// empties the choice again. P makes the powers unlimited, and the caption then shows 999 in place
// of the 3 granted in SetUp.
TEST_F(FirstPainterTest, PlayModeButtonsOpenTheRestartDialogAndKeysChoosePowers) {
    EXPECT_EQ(VaroPainter::Single(), painter);
    EXPECT_EQ(painter->GetPowerModel(VaroPower::Dash), "PowerZone_Dash");
    EXPECT_EQ(painter->GetPowerModel(VaroPower::Fire), "");
    ClickAt(370, 180); // RESTART
    EXPECT_TRUE(dialog->Enabled());
    painter->OnPressedRestartNo();
    EXPECT_FALSE(dialog->Enabled());

    Tap(Key::Digit2);
    EXPECT_EQ(painter->CurrentPowerModel(), "PowerZone_Dash");
    Tap(Key::Digit1);
    EXPECT_EQ(painter->CurrentPowerModel(), "");
    EXPECT_EQ(painter->PowerCaption(VaroPower::Dash), "3x Dash");
    Tap(Key::P);
    EXPECT_EQ(painter->PowerCaption(VaroPower::Dash), "999x Dash");
}

TEST_F(FirstPainterTest, PaintModeButtonsChoosePaintAndStartSavesThePaint) {
    SceneObject& boardObject = Make("B1");
    boardObject.SetActive(false);
    SceneObject& paintCamera = Make("PaintCamera", &boardObject);
    paintCamera.GetTransform().SetPosition({0, 0, -10});
    auto& board = boardObject.AddComponent<VaroBoard>();
    board.PaintCamera = &paintCamera.AddComponent<Camera>();
    boardObject.SetActive(true);
    board.ActivateBoard(false);
    painter->EnterPaintMode(nullptr);
    ASSERT_TRUE(painter->IsPaintActive());

    ClickAt(130, 180); // the Dash button at (2 x 0.05 + 0.2) x 400
    EXPECT_EQ(painter->CurrentPowerModel(), "PowerZone_Dash");
    // Painting spends one of the three Dash counts, so 2 remain until the eraser gives it back.
    // The tolerance of 0.06 allows for the conversion from whole pixels to world units.
    ClickAt(200, 100); // the middle of the view: world (0, 0)
    ASSERT_EQ(VaroPowerZone::Painted().size(), 1u);
    EXPECT_NEAR(VaroPowerZone::Painted()[0]->GetTransform().Position().x, 0.0f, 0.06f);
    EXPECT_EQ(painter->CurrentPowers().Dash, 2);

    ClickAt(10, 180); // ERASER, then a press on the zone erases it
    ClickAt(200, 100);
    Step();
    EXPECT_TRUE(VaroPowerZone::Painted().empty());
    EXPECT_EQ(painter->CurrentPowers().Dash, 3);

    // The eraser was chosen last, so Dash has to be chosen again before a zone can be painted for
    // the save.
    Tap(Key::Digit2);
    ClickAt(260, 100);
    // The same screen place holds RESTART in play mode and START in paint mode.
    ClickAt(370, 180); // START
    EXPECT_FALSE(painter->IsPaintActive());
    const std::string path = BoardPaintFile::GetGameSavePath(&TestScene());
    EXPECT_EQ(log.Count("Game saved to " + path + "."), 1u);
    EXPECT_EQ(Errors(), 0u);
}

} // namespace
} // namespace varo::test
