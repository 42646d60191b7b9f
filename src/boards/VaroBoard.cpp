/*
 * Runs the boards of a level, of which one at a time is current. While none is, GetCurrent runs
 * Init on the boards it finds, and Init activates the default board or the one named for a
 * respawn. ActivateBoard disables the previous board, places hero and camera as the settings ask,
 * gives the painter its powers and starts the optional camera animation. The respawn name and
 * camera position are static, so they carry over a scene load: ReloadSceneAtRespawn records them
 * and a later Init uses the name up.
 */
#include "boards/VaroBoard.h"

#include "boards/VaroHeroSpawn.h"
#include "boards/VaroPainter2.h"
#include "camera/VaroCamera.h"
#include "camera/VaroManageCamera.h"
#include "framework/VaroGameState.h"
#include "hero/HeroBoardLink.h"
#include "hero/VaroHero.h"
#include "hero/VaroPowerZone.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/SceneObject.h"
#include "platform/StaticState.h"
#include "platform/TypeRegistry.h"
#include "platform/anim/Animator.h"
#include "platform/render/Camera.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace varo {

Ref<VaroBoard> VaroBoard::Current;
std::string VaroBoard::s_RespawnName;
Vec3 VaroBoard::s_RespawnCamPos{};
std::vector<Ref<VaroBoard>> VaroBoard::All;
// The constant exists for its initialiser, which registers the reset at start-up. A new static of
// this class has to be cleared here too, or it keeps its value across a reset.
const bool VaroBoard::s_resetHook = StaticState::OnReset([] {
    Current.Reset(nullptr);
    s_RespawnName.clear();
    s_RespawnCamPos = Vec3{};
    All.clear();
});

namespace {

// The game state reads the current board's scene on its first frame.
[[maybe_unused]] const bool kGameStateLocatesBoards = [] {
    // Asking through GetCurrent can itself initialise and activate boards, so this is more than a
    // lookup.
    VaroGameState::LocateCurrentBoardWith([]() -> const Scene* {
        const VaroBoard* board = VaroBoard::GetCurrent();
        return board != nullptr ? board->Object().GetScene() : nullptr;
    });
    return true;
}();

} // namespace

VARO_REGISTER_COMPONENT(VaroBoard) {
    type.Field("PaintCamera", &VaroBoard::PaintCamera)
        .Field("SpawnPoint", &VaroBoard::SpawnPoint)
        .Field("DefaultBoard", &VaroBoard::DefaultBoard)
        .Field("TeleportHeroOnActivation", &VaroBoard::TeleportHeroOnActivation)
        .Field("TeleportHeroOnDeath", &VaroBoard::TeleportHeroOnDeath)
        .Field("Powers", &VaroBoard::Powers)
        .Field("noGoBackWall", &VaroBoard::noGoBackWall)
        .Field("exit", &VaroBoard::exit)
        .Field("CameraRepositionOffset", &VaroBoard::CameraRepositionOffset)
        .Field("_CameraLowerPosition", &VaroBoard::_CameraLowerPosition)
        .Field("_VaroeHeroLowerPosition", &VaroBoard::_VaroeHeroLowerPosition)
        .Field("Clues", &VaroBoard::Clues)
        .Field("isAutoScroll", &VaroBoard::isAutoScroll)
        .Field("lockCameraRight", &VaroBoard::lockCameraRight)
        .Field("_CameraRightPosition", &VaroBoard::_CameraRightPosition)
        .Field("cameraPlayAnimationBeforeActivateBoard", &VaroBoard::cameraPlayAnimationBeforeActivateBoard)
        .Field("playAnimationOnlyOnce", &VaroBoard::playAnimationOnlyOnce)
        .Operation("ActivateBoard", &VaroBoard::ActivateBoard)
        .Operation("AttachInitAnimation", &VaroBoard::AttachInitAnimation);
}

VaroBoard* VaroBoard::GetCurrent() {
    if (!Current) {
        if (Engine* engine = Engine::CurrentOrNull()) {
            for (VaroBoard* board : engine->Scenes().FindObjectsOfType<VaroBoard>()) {
                // The loop goes on after one board has become current, so that the others are
                // framed and listed too. As long as none becomes current, the next call runs them
                // all again.
                Engine::Guard(*board, "Init", [board] { board->Init(); });
            }
        }
    }
    return Current.Get();
}

// Without a current board the name becomes empty, which lets Init choose the default board.
void VaroBoard::SetCurrentAsRespawn(Vec3 a_curCamPos) {
    VaroBoard* current = Current.Get();
    s_RespawnName = current != nullptr ? current->BoardName() : std::string();
    s_RespawnCamPos = a_curCamPos;
}

void VaroBoard::ReloadSceneAtRespawn() {
    const Camera* mainCamera = Camera::Main();
    SetCurrentAsRespawn(mainCamera != nullptr ? mainCamera->GetTransform().Position() : Vec3{});
    SceneManager& scenes = Engine::Current().Scenes();
    if (const Scene* active = scenes.ActiveScene()) {
        const int index = scenes.BuildIndexOf(active->Name());
        if (index >= 0) {
            scenes.LoadScene(index);
        } else {
            scenes.LoadScene(active->Name());
        }
    }
}

void VaroBoard::WipeBoards() {
    All.clear();
    s_RespawnName.clear();
}

const std::string& VaroBoard::BoardName() const {
    return Object().Name();
}

// The margin applies on each side in viewport units, with strict bounds. At 0.1 a point must lie
// between 0.1 and 0.9 on x and y; at 0.5 or more no point passes.
bool VaroBoard::InViewport(Vec3 viewport) const {
    const float m = CameraRepositionOffset;
    return viewport.x - m > 0.0f && viewport.x + m < 1.0f && viewport.y - m > 0.0f && viewport.y + m < 1.0f;
}

bool VaroBoard::IsInBoard(Vec3 pos) const {
    const Camera* camera = PaintCamera.Get();
    return camera != nullptr && InViewport(camera->WorldToViewport(pos));
}

void VaroBoard::FramePaintCamera() {
    Camera* camera = PaintCamera.Get();
    const SceneObject* exitObject = exit.Get();
    if (camera == nullptr || exitObject == nullptr) {
        return;
    }
    const VaroHeroSpawn* spawn = SpawnPoint.Get();
    Transform& pose = camera->GetTransform();
    // A camera that cannot widen its view by stepping back (orthographic, or not looking along
    // z) would loop for ever: the step count is bounded.
    for (int step = 0; step < k_MaxFramingSteps; ++step) {
        const bool exitInside = InViewport(camera->WorldToViewport(exitObject->GetTransform().Position()));
        const bool spawnInside =
            spawn == nullptr || InViewport(camera->WorldToViewport(spawn->GetTransform().Position()));
        if (exitInside && spawnInside) {
            return;
        }
        Vec3 position = pose.Position();
        // Only z moves, by the z of the forward vector. A camera at z -10 looking along +z goes to
        // -11, so more of the board fits in view with each step.
        position.z -= pose.Forward().z;
        pose.SetPosition(position);
    }
}

void VaroBoard::Init() {
    // The paint camera is a pose and a projection for the main camera to glide to, never a view
    // of its own: left on, every board's would draw over the main camera's picture.
    if (Camera* paint = PaintCamera.Get()) {
        paint->SetEnabled(false);
    }
    FramePaintCamera();
    const Transform& pose = GetTransform();
    // Local offsets become world values here, so a board moved later keeps the old limits until
    // the next Init. With the board at y 10, unrotated and unscaled, an offset of -3 gives 7.
    CameraLowerPosition = pose.TransformPoint({0.0f, _CameraLowerPosition, 0.0f}).y;
    CameraRightPosition = pose.TransformPoint({_CameraRightPosition, 0.0f, 0.0f}).x;
    VaroeHeroLowerPosition = pose.TransformPoint({0.0f, _VaroeHeroLowerPosition, 0.0f}).y;

    // Init can run more than once for a board, and All must hold it once.
    const bool listed =
        std::any_of(All.begin(), All.end(), [this](const Ref<VaroBoard>& b) { return b.Get() == this; });
    if (!listed) {
        All.emplace_back(this);
    }
    if (Current) {
        return;
    }
    // A pending respawn name overrides DefaultBoard: with board B recorded, default board A is
    // passed over and B starts.
    if ((s_RespawnName.empty() && DefaultBoard) || s_RespawnName == BoardName()) {
        ActivateBoard(true);
        // Cleared after the activation, because ActivateBoard still compares it to put the camera
        // back where it was.
        s_RespawnName.clear();
    }
}

void VaroBoard::OnDisable() {
    std::erase_if(All, [this](const Ref<VaroBoard>& b) { return !b || b.Get() == this; });
}

void VaroBoard::ActivateBoard(bool a_enableTp) {
    Log::Info("Switching to board " + BoardName());
    // Taken before DisableBoard empties Current. Null marks a start without a previous board,
    // where the hero goes to the spawn point whatever the teleport settings say.
    VaroBoard* previous = Current.Get();
    if (previous != nullptr && previous != this) {
        previous->DisableBoard();
    }
    // Set before the steps below, since a GetCurrent call with Current empty would run Init on the
    // boards in the middle of this activation.
    Current.Reset(this);
    TellTheHero();

    VaroHero* hero = VaroHero::Single();
    const VaroHeroSpawn* spawn = SpawnPoint.Get();
    if (hero != nullptr && spawn != nullptr &&
        (previous == nullptr || (a_enableTp && TeleportHeroOnActivation))) {
        hero->PlaceAt(spawn->GetTransform().Position());
        if (!spawn->lookRight) {
            hero->Flip();
        }
    }

    VaroPainter2* painter = VaroPainter2::Single();
    if (Camera* mainCamera = VaroManageCamera::Single().GetMainCamera()) {
        Transform& cameraPose = mainCamera->GetTransform();
        VaroCamera* follow = mainCamera->Object().GetComponent<VaroCamera>();
        if (!s_RespawnName.empty() && s_RespawnName == BoardName()) {
            cameraPose.SetPosition(s_RespawnCamPos);
        }
        if (Camera* paint = PaintCamera.Get()) {
            // The main camera jumps to the paint pose on a first start, or when it has no
            // VaroCamera to glide it there. On a respawn the recorded position is the starting
            // point. With a painter, the paint camera is handed to EnterPaintMode below instead.
            if (follow == nullptr || (previous == nullptr && s_RespawnName.empty())) {
                cameraPose.SetPosition(paint->GetTransform().Position());
            } else if (painter == nullptr) {
                follow->BlendTo(paint);
            }
        }
        if (follow != nullptr) {
            // Read each frame: the limits are the current board's as they stand then.
            follow->SetBoardLimits([]() -> std::optional<CameraBoardLimits> {
                const VaroBoard* board = GetCurrent();
                if (board == nullptr) {
                    return std::nullopt;
                }
                return CameraBoardLimits{board->CameraLowerPosition, board->CameraRightPosition,
                                         board->lockCameraRight};
            });
        }
    }

    if (painter != nullptr) {
        painter->ResetPaintLevel(Powers);
        painter->EnterPaintMode(PaintCamera.Get());
    }
    if (SceneObject* wall = noGoBackWall.Get()) {
        wall->SetActive(true);
    }
    // Auto-scroll boards leave the paint mode just entered, so this has to follow EnterPaintMode.
    if (isAutoScroll && painter != nullptr) {
        painter->ExitPaintMode();
    }
    AttachInitAnimation();
}

// The link holds functions, so the hero gets the values as they stand when it asks. Two of them
// capture this board and must not be called once it is destroyed.
void VaroBoard::TellTheHero() {
    HeroBoardLink::Board link;
    link.spawnPosition = [this]() -> std::optional<Vec3> {
        const VaroHeroSpawn* spawn = SpawnPoint.Get();
        return spawn != nullptr ? std::optional<Vec3>(spawn->GetTransform().Position()) : std::nullopt;
    };
    link.heroLowerPosition = [this] { return VaroeHeroLowerPosition; };
    link.paintModeActive = [] {
        const VaroPainter2* painter = VaroPainter2::Single();
        return painter != nullptr && painter->IsPaintActive();
    };
    // The board the hero died on comes back, with the camera where it was.
    link.recordRespawn = [] {
        const Camera* camera = VaroManageCamera::Single().GetMainCamera();
        SetCurrentAsRespawn(camera != nullptr ? camera->GetTransform().Position() : Vec3{});
    };
    HeroBoardLink::Set(*this, std::move(link));
}

void VaroBoard::DisableBoard() {
    VaroPowerZone::DeleteAllPowerZone();
    if (Current.Get() != this) {
        Log::Error("Disabling board " + BoardName() + " that is not current");
    }
    Current.Reset(nullptr);
    if (SceneObject* wall = noGoBackWall.Get()) {
        wall->SetActive(false);
    }
}

void VaroBoard::AttachInitAnimation() {
    if (!cameraPlayAnimationBeforeActivateBoard) {
        return;
    }
    Camera* mainCamera = VaroManageCamera::Single().GetMainCamera();
    Animator* animator = mainCamera != nullptr ? mainCamera->Object().GetComponent<Animator>() : nullptr;
    if (animator == nullptr) {
        return;
    }
    // A routine left from an earlier activation would hand the inputs back during the new
    // animation: with a 3 s clip restarted after 2 s, it would do so 1 s in.
    StopRoutine(m_introRoutine);
    m_introRoutine =
        StartRoutine(DelayBoardActivation(animator->CurrentClipLength(), Ref<Animator>(animator)));
}

// The board is already active here; what waits is the hero's input and the painter's UI. Hero,
// painter and animator are looked up again after the wait, because they may be gone by then.
Routine VaroBoard::DelayBoardActivation(float waiting, Ref<Animator> animatorCamera) {
    if (Animator* animator = animatorCamera.Get()) {
        animator->SetEnabled(true);
    }
    if (VaroHero* hero = VaroHero::Single()) {
        hero->SetInputsActive(false);
    }
    if (VaroPainter2* painter = VaroPainter2::Single()) {
        painter->DisableUI();
    }
    co_await WaitSeconds{waiting};
    if (VaroPainter2* painter = VaroPainter2::Single()) {
        painter->EnableUI();
    }
    if (VaroHero* hero = VaroHero::Single()) {
        hero->SetInputsActive(true);
    }
    if (Animator* animator = animatorCamera.Get()) {
        animator->SetEnabled(false);
    }
    // Cleared only at the end, so a routine stopped midway leaves the animation to play at the
    // next activation.
    if (playAnimationOnlyOnce) {
        cameraPlayAnimationBeforeActivateBoard = false;
    }
}

} // namespace varo
