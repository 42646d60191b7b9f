/*
 * Exercises boards on small hand-built scenes: which board becomes current, and what a change does
 * to the hero, the camera, the painted zones and the respawn record. The current board, the board
 * list and the respawn name are static state of VaroBoard, so the order in which a test builds,
 * activates and destroys boards decides its result. Where a field must be set before start-up, the
 * board is built inactive, filled in and then switched on. Trigger handlers are called directly,
 * so those tests need no physics contact.
 */
#include "boards/BoardFixture.h"
#include "framework/VaroMono.h"
#include "hero/VaroHeroPowerRules.h"
#include "platform/Layers.h"
#include "platform/Log.h"
#include "platform/anim/Animator.h"
#include "platform/physics/CollisionMatrix.h"

#include <cmath>

namespace varo::test {
namespace {

TEST_F(BoardTest, DefaultBoardActivatesOnStartUpAndSecondDefaultOnlyRegisters) {
    VaroHero* hero = MakeHero();
    ASSERT_NE(hero, nullptr);
    VaroCamera* main = MakeMainCamera({50, 50, -10});
    auto first = MakeBoard("B1", {0, 0, 0}, true);
    auto second = MakeBoard("B2", {30, 0, 0}, true);

    EXPECT_EQ(VaroBoard::GetCurrent(), first.board);
    EXPECT_EQ(VaroBoard::GetAllBoards().size(), 2u);
    EXPECT_TRUE(log.Contains("Switching to board B1"));
    EXPECT_FALSE(log.Contains("Switching to board B2"));
    // The fixture puts the spawn point 3 units left of its board, so B1 at x 0 sends the hero to
    // -3. Had B2 taken over, he would stand at 27.
    EXPECT_EQ(hero->GetTransform().Position().x, -3.0f);
    // First activation without respawn: the main camera starts on the paint view.
    EXPECT_EQ(main->GetTransform().Position().x, 0.0f);
    EXPECT_TRUE(main->BoardLimits().has_value());
    (void)second;
}

// The camera reads the limits of the board current at each frame, not those it was handed.
TEST_F(BoardTest, TheCameraReadsTheCurrentBoardsLimitsEachFrame) {
    VaroCamera* main = MakeMainCamera({0, 0, -10});
    auto b1 = MakeBoard("B1", {0, 0, 0}, true);
    auto b2 = MakeBoard("B2", {30, 0, 0}, false);
    ASSERT_EQ(VaroBoard::GetCurrent(), b1.board);
    // The limit is changed after activation on purpose: a camera that had copied the limits when
    // the board was handed over would still report the old value.
    b1.board->CameraLowerPosition = -42.0f;
    ASSERT_TRUE(main->BoardLimits().has_value());
    EXPECT_FLOAT_EQ(main->BoardLimits()->CameraLowerPosition, -42.0f);
    b1.board->lockCameraRight = true;
    EXPECT_TRUE(main->BoardLimits()->lockCameraRight);
    b2.board->ActivateBoard(true);
    EXPECT_FLOAT_EQ(main->BoardLimits()->CameraLowerPosition, b2.board->CameraLowerPosition);
    SceneObject::DestroyImmediate(b1.object);
    SceneObject::DestroyImmediate(b2.object);
    EXPECT_FALSE(main->BoardLimits().has_value()) << "no current board: the camera stays";
}

TEST_F(BoardTest, LimitsFollowTheBoardPlacement) {
    // The last argument keeps the board inactive, because the underscored offsets must be in place
    // before SetActive runs the start-up that turns them into world limits.
    auto parts = MakeBoard("B1", {4, 5, 0}, false, false);
    parts.board->_CameraLowerPosition = -8;
    parts.board->_VaroeHeroLowerPosition = -12;
    parts.board->_CameraRightPosition = 6;
    parts.object->SetActive(true);
    // Each limit is the board's position plus its offset: 5 - 8 = -3 and 5 - 12 = -7 on the y
    // axis, 4 + 6 = 10 on the x axis.
    EXPECT_FLOAT_EQ(parts.board->CameraLowerPosition, -3.0f);
    EXPECT_FLOAT_EQ(parts.board->VaroeHeroLowerPosition, -7.0f);
    EXPECT_FLOAT_EQ(parts.board->CameraRightPosition, 10.0f);
    EXPECT_EQ(VaroBoard::GetCurrent(), nullptr); // not the default, no respawn
}

TEST_F(BoardTest, RespawnNameWinsOverDefaultAndRestoresCamera) {
    auto b1 = MakeBoard("B1", {0, 0, 0}, true);
    auto b2 = MakeBoard("B2", {30, 0, 0}, false);
    // B2 is not the default, so making it current by hand lets the later reload tell the respawn
    // name apart from the default flag.
    b2.board->ActivateBoard(true);
    VaroBoard::SetCurrentAsRespawn({33, 1, -12});
    EXPECT_EQ(VaroBoard::RespawnName(), "B2");

    // The level is loaded again: its boards go and come back.
    SceneObject::DestroyImmediate(b1.object);
    // The respawn name and camera position have to outlive the boards, since the boards built
    // below are new objects matched by name only.
    SceneObject::DestroyImmediate(b2.object);
    EXPECT_EQ(VaroBoard::GetCurrent(), nullptr);
    VaroCamera* main = MakeMainCamera({0, 0, -10});
    auto again1 = MakeBoard("B1", {0, 0, 0}, true);
    auto again2 = MakeBoard("B2", {30, 0, 0}, false);
    EXPECT_EQ(VaroBoard::GetCurrent(), again2.board);
    // The matching board uses the name up. If it stayed set, a later load would resume on B2 again
    // instead of starting from the default board.
    EXPECT_EQ(VaroBoard::RespawnName(), "");
    // It resumes where the camera stood and glides (no painter: the camera's own blend).
    EXPECT_EQ(main->GetTransform().Position(), (Vec3{33, 1, -12}));
    // No frame has run since the activation, so the camera still stands at the stored position and
    // only the target of its blend is set.
    EXPECT_EQ(main->m_BlendCamera.Get(), again2.paint);
    (void)again1;

    VaroBoard::WipeBoards();
    EXPECT_TRUE(VaroBoard::GetAllBoards().empty());
}

TEST_F(BoardTest, BoardChangeDeletesUnprotectedZonesAndTogglesBackWall) {
    auto b1 = MakeBoard("B1", {0, 0, 0}, false, false);
    SceneObject& wall = Make("Wall");
    wall.SetActive(false);
    b1.board->noGoBackWall = &wall;
    b1.object->SetActive(true);
    auto b2 = MakeBoard("B2", {30, 0, 0}, false);
    b1.board->ActivateBoard(true);
    EXPECT_TRUE(wall.ActiveSelf());

    // The two zones differ in the third argument, which protects the second one. The change of
    // board below must tell them apart by that alone.
    VaroPowerZone* painted = Paint("PowerZone_Dash", {1, 0, 0});
    VaroPowerZone* fixed = Paint("PowerZone_Jet", {-1, 0, 0}, true);
    // Activating the current board again (a retry) keeps everything.
    b1.board->ActivateBoard(true);
    EXPECT_EQ(VaroPowerZone::Painted().size(), 2u);

    b2.board->ActivateBoard(true);
    Step();
    EXPECT_FALSE(wall.ActiveSelf());
    ASSERT_EQ(VaroPowerZone::Painted().size(), 1u);
    EXPECT_EQ(VaroPowerZone::Painted()[0].Get(), fixed);
    (void)painted;

    // B2 is current here, so B1 is the wrong board to disable. The call logs the mismatch and
    // still leaves no current board.
    b1.board->DisableBoard();
    EXPECT_TRUE(log.Contains("Disabling board B1 that is not current"));
    EXPECT_EQ(VaroBoard::GetCurrent(), nullptr);
}

TEST_F(BoardTest, IsInBoardMarginsAreStrict) {
    auto parts = MakeBoard("B1", {0, 0, 0}, false);
    const Camera& cam = *parts.paint;
    struct Case {
        Vec3 viewport;
        bool inside;
    };
    // The horizontal cases sit just either side of a margin of about 0.03: 0.029 is out and 0.031
    // is in, while 0.971 is out on the far side. The last case lies 90 units deep and is inside,
    // so distance from the camera does not count.
    const Case cases[] = {
        {{0.5f, 0.5f, 10}, true},    {{0.029f, 0.5f, 10}, false}, {{0.031f, 0.5f, 10}, true},
        {{0.971f, 0.5f, 10}, false}, {{0.5f, 0.969f, 10}, true},  {{0.5f, 0.02f, 10}, false},
        {{0.5f, 0.5f, 90}, true},
    };
    for (const Case& c : cases) {
        // Each case is given in viewport terms and turned into a world point by the paint camera
        // itself, so the table holds wherever the fixture places that camera.
        EXPECT_EQ(parts.board->IsInBoard(cam.ViewportToWorld(c.viewport)), c.inside)
            << c.viewport.x << "," << c.viewport.y;
    }
    parts.board->PaintCamera = nullptr;
    EXPECT_FALSE(parts.board->IsInBoard({0, 0, 0}));
}

TEST_F(BoardTest, FramingMovesPaintCameraBackUntilExitFitsAndIsBounded) {
    auto parts = MakeBoard("B1", {0, 0, 0}, false, false);
    SceneObject& exitObject = Make("Exit");
    exitObject.GetTransform().SetPosition({25, 2, 0});
    parts.board->exit = &exitObject;
    parts.object->SetActive(true);
    // An exit at x 25 is outside the view from z -10, so start-up has to pull the camera back. The
    // spawn side at x -3 must stay in view as well, which the second IsInBoard check covers.
    EXPECT_LT(parts.paint->GetTransform().Position().z, -10.0f);
    EXPECT_TRUE(parts.board->IsInBoard({25, 2, 0}));
    EXPECT_TRUE(parts.board->IsInBoard({-3, 0, 0}));

    // An orthographic camera never frames a far exit by stepping back: the loop is bounded.
    auto ortho = MakeBoard("B2", {100, 0, 0}, false, false);
    ortho.paint->orthographic = true;
    ortho.board->exit = &exitObject;
    ortho.object->SetActive(true);
    // Stepping back does not widen an orthographic view, so the loop uses up its whole allowance
    // at one unit a step and ends k_MaxFramingSteps behind the starting z of -10.
    EXPECT_NEAR(ortho.paint->GetTransform().Position().z, -10.0f - VaroBoard::k_MaxFramingSteps, 0.01f);
}

TEST_F(BoardTest, BoardEndTakesOnlyTheHeroAndOnlyOnce) {
    VaroHero* hero = MakeHero();
    ASSERT_NE(hero, nullptr);
    auto b1 = MakeBoard("B1", {0, 0, 0}, true);
    auto b2 = MakeBoard("B2", {30, 0, 0}, false);
    // The spawn point also decides which way the hero faces, so he must arrive on B2 turned left.
    b2.spawn->lookRight = false;
    VaroBoardEnd* end = MakeBoardEnd(b1, b2.board);
    int raised = 0;
    VaroPainter2::NewBoardActivated.Subscribe(Make("Listener"), [&] { ++raised; });

    SceneObject& other = Make("Crate");
    Collider& crate = other.AddComponent<BoxCollider>();
    end->OnTriggerEnter(crate);
    EXPECT_EQ(VaroBoard::GetCurrent(), b1.board);

    Collider& heroCollider = *hero->Object().GetComponent<Collider>();
    end->OnTriggerEnter(heroCollider);
    EXPECT_EQ(VaroBoard::GetCurrent(), b2.board);
    EXPECT_EQ(raised, 1);
    // B2 stands at x 30 and its spawn point 3 units to the left, hence 27.
    EXPECT_EQ(hero->GetTransform().Position().x, 27.0f);
    EXPECT_FALSE(hero->FacingRight());

    // Running back into the old trigger: its board is no longer current.
    end->OnTriggerEnter(heroCollider);
    EXPECT_EQ(VaroBoard::GetCurrent(), b2.board);
    EXPECT_EQ(raised, 1);
}

TEST_F(BoardTest, EndLevelFinishesOnceForPlayerTag) {
    SceneObject& object = Make("End");
    object.AddComponent<BoxCollider>().isTrigger = true;
    auto& end = object.AddComponent<VaroEndLevel>();
    EXPECT_EQ(end.LevelName(), "Test");
    SceneObject& crate = Make("Crate");
    end.OnTriggerEnter(crate.AddComponent<BoxCollider>());
    EXPECT_FALSE(end.AlreadyFinished());
    // This object has a tag and a collider but no VaroHero, which shows that the end of the level
    // goes by the tag.
    SceneObject& player = Make("Player");
    player.SetTag("Player");
    Collider& playerCollider = player.AddComponent<BoxCollider>();
    end.OnTriggerEnter(playerCollider);
    // The second contact must change nothing: the finish is logged once however often the player
    // touches the trigger.
    end.OnTriggerEnter(playerCollider);
    EXPECT_TRUE(end.AlreadyFinished());
    EXPECT_EQ(log.Count("Level Test finished"), 1u);
}

} // namespace
} // namespace varo::test

namespace varo::test {
namespace {

TEST_F(BoardTest, IntroLocksInputsForTheClipAndPlaysOnceWhenAsked) {
    VaroHero* hero = MakeHero();
    ASSERT_NE(hero, nullptr);
    VaroCamera* main = MakeMainCamera({0, 0, -10});
    Animator& animator = main->Object().AddComponent<Animator>();
    animator.controller = "EnemyBob"; // one 2 s clip
    Step();
    auto parts = MakeBoard("B1", {0, 0, 0}, false, false);
    // The board is not a default one, so SetActive only registers it and the intro waits for the
    // explicit ActivateBoard call.
    parts.board->cameraPlayAnimationBeforeActivateBoard = true;
    parts.board->playAnimationOnlyOnce = true;
    parts.object->SetActive(true);
    parts.board->ActivateBoard(true);
    EXPECT_FALSE(hero->InputsEnabled());
    EXPECT_TRUE(animator.Enabled());
    Step(60); // 1 s
    EXPECT_FALSE(hero->InputsEnabled());
    // With the first 60 frames this makes 130, about 2.17 s, which is just past the 2 s clip. The
    // earlier check at 1 s falls in the middle of it.
    Step(70);
    EXPECT_TRUE(hero->InputsEnabled());
    EXPECT_FALSE(animator.Enabled());
    // Playing the intro clears the board's own flag, and that is how the retry below knows to
    // leave the inputs alone.
    EXPECT_FALSE(parts.board->cameraPlayAnimationBeforeActivateBoard);
    parts.board->ActivateBoard(true); // a retry: no intro again
    EXPECT_TRUE(hero->InputsEnabled());
}

} // namespace
} // namespace varo::test

namespace varo::test {
namespace {

TEST_F(BoardTest, HeroFallsBelowBoardLimitRecordsRespawnAndResetsOnSpawn) {
    VaroHero* hero = MakeHero();
    ASSERT_NE(hero, nullptr);
    MakeMainCamera({4, 4, -10});
    auto parts = MakeBoard("B1", {0, 0, 0}, true);
    Step();
    EXPECT_EQ(hero->GetTransform().Position().x, -3.0f);

    // Dematerialised when the level resets: the pass-through must not survive the set-up.
    SetDematPassThrough(true);
    hero->GetTransform().SetPosition({5, -30, 0});
    // Height alone kills him here: y -30 is under the board's lower limit for the hero. Dying also
    // records the current board as the respawn, before any reset is asked for.
    Step(2);
    EXPECT_TRUE(hero->Dying());
    EXPECT_EQ(VaroBoard::RespawnName(), "B1");
    // The reset has three things to undo: the layer pass-through, his position and the dying
    // state. The pass-through lives in the global collision matrix, so moving the hero back would
    // not restore it.
    VaroMono::LevelReset();
    EXPECT_TRUE(CollisionMatrix::LayersCollide(Layers::NameToLayer("Player"), Layers::NameToLayer("Demat")));
    EXPECT_EQ(hero->GetTransform().Position().x, -3.0f);
    EXPECT_FALSE(hero->Dying());
    (void)parts;
}

} // namespace
} // namespace varo::test
