#pragma once

#include "framework/VaroMono.h"
#include "hero/VaroPower.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

#include <string>
#include <vector>

namespace varo {

class Animator;
class Camera;
class SceneObject;
class VaroHeroSpawn;

// One screen-sized puzzle area of a level. Exactly one board is current at a time; the current
// board places the hero, grants the paint counts, frames the paint view and bounds the level
// camera and the hero's fall. The static state (current board, respawn record, registry)
// outlives scene loads so a reloaded level resumes on the board the hero died on.
class VaroBoard : public VaroMono {
public:
    Ref<Camera> PaintCamera;
    Ref<VaroHeroSpawn> SpawnPoint;
    bool DefaultBoard = false;
    bool TeleportHeroOnActivation = true;
    bool TeleportHeroOnDeath = true; // kept in the data; nothing reads it
    VaroAvailablePowerSetup Powers;
    Ref<SceneObject> noGoBackWall;
    Ref<SceneObject> exit;
    float CameraRepositionOffset = 0.03f;
    float _CameraLowerPosition = -10.0f;
    float CameraLowerPosition = 0.0f;
    float _VaroeHeroLowerPosition = -10.0f;
    float VaroeHeroLowerPosition = 0.0f;
    std::vector<Ref<SceneObject>> Clues;
    bool isAutoScroll = false;
    bool lockCameraRight = false;
    float _CameraRightPosition = 10.0f;
    float CameraRightPosition = 0.0f;
    bool cameraPlayAnimationBeforeActivateBoard = false;
    bool playAnimationOnlyOnce = false;

    // The framing step moves the paint camera back at most this many times.
    static constexpr int k_MaxFramingSteps = 1000;

    // The current board; with none current, first starts up every loaded board so the default
    // or respawn board can come up.
    static VaroBoard* GetCurrent();
    static const std::vector<Ref<VaroBoard>>& GetAllBoards() { return All; }
    static void SetCurrentAsRespawn(Vec3 a_curCamPos);
    // Without a level manager, the way back to the current board: the respawn is recorded at
    // the main camera and the active scene loads again, which brings the same board up.
    static void ReloadSceneAtRespawn();
    static void WipeBoards();
    static const std::string& RespawnName() { return s_RespawnName; }
    static Vec3 RespawnCamPos() { return s_RespawnCamPos; }

    void ActivateBoard(bool a_enableTp);
    void DisableBoard();
    bool IsInBoard(Vec3 pos) const;
    void AttachInitAnimation();
    const std::string& BoardName() const;

    void OnDisable() override;

protected:
    void Init() override;
    void Pause() override {}
    void UnPause() override {}

private:
    bool InViewport(Vec3 viewport) const;
    // What the hero needs from the current board, stated when it activates.
    void TellTheHero();
    void FramePaintCamera();
    Routine DelayBoardActivation(float waiting, Ref<Animator> animatorCamera);

    RoutineHandle m_introRoutine;

    static Ref<VaroBoard> Current;
    static std::string s_RespawnName;
    static Vec3 s_RespawnCamPos;
    static std::vector<Ref<VaroBoard>> All;
    static const bool s_resetHook;
};

} // namespace varo
