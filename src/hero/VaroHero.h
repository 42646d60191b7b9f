#pragma once

#include "framework/VaroMono.h"
#include "hero/VaroHeroState.h"
#include "hero/VaroPower.h"
#include "platform/Math.h"
#include "platform/Routine.h"
#include "platform/audio/AudioClip.h"

#include <vector>

namespace varo {

class Animator;
class AudioSource;
class Body;
class CapsuleCollider;
class SpriteRenderer;

// The player's robot: one per level scene. He has no jump of his own; he runs, crouches, falls,
// takes wind and damage, and dies. Every physics step he tests the ground under his foot
// capsule and runs by his input; every frame he looks up the power zone under him and shows or
// hides himself; after every frame he checks whether he fell below the level.
//
// Facing is a rotation (0 or 180 degrees about the vertical axis), never a negative scale, so
// his right axis points where he faces.
class VaroHero : public VaroMono {
public:
    // Settings (scene data).
    float m_LifePoints = 1.0f;
    bool IsInvincible = true;
    float WaitingTimeBeforeReLoad = 1.0f;
    Ref<SceneObject> FxCharacterDead; // a child, shown alone during the full death sequence
    float m_MaxSpeed = 10.0f;
    float m_CrouchSpeed = 0.36f;
    bool m_AirControl = false;
    int m_WhatIsGround = 0; // layers that keep a crouching hero down
    Ref<AudioSource> audioSourceMovment;
    std::vector<ClipHandle> audioWalks; // by the music number of the current world-map waypoint
    std::vector<ClipHandle> audioLands;
    Ref<AudioSource> audioPower2d;
    ClipHandle audioDeath;
    Ref<SceneObject> FxRun; // running effect group
    // A level without a board has no fall limit of its own: with this set, falling below
    // m_LowerPositionWithoutBoard kills as falling below a board does.
    bool m_FallDeathWithoutBoard = false;
    float m_LowerPositionWithoutBoard = -50.0f;

    // Settings the powers share with the movement.
    float PowerCheckRadius = 1.0f;
    int layerDemat = -1; // -1: the hero's own layer
    float m_HeavyGravityScale = 3.0f;
    float m_DashForce = 400.0f;
    float m_DashDuration = 0.5f;
    float m_JetForce = 400.0f;
    float m_JetDuration = 0.5f;
    Ref<SceneObject> JetCheckSart;
    Ref<SceneObject> JetCheckEnd;
    std::string BareerModel; // template name
    float distanceDetection = 10.2f;
    Ref<SceneObject> TeleportHandle;
    float angleStart = -90.0f;
    float TeleportRotationSpeed = 90.0f;
    float TeleportRotationRadius = 8.0f;
    std::string TeleportGateModel; // template name
    bool m_InstantStopSpeedReset = false;
    // Camera-shake presets (indices into the level camera's ShakeCam presets).
    int shakeCameraParamDash = 0;
    int shakeCameraParamBareer = 0;
    int shakeCameraParamTeleport = 0;
    float m_TeleportCurrentAngle = 0.0f;

    // Found when created.
    Ref<SceneObject> m_HitBox;
    Ref<SceneObject> m_CeilingCheck;
    Ref<SceneObject> m_HeroRoot; // the visible body
    Ref<SpriteRenderer> m_BodySprite;
    Ref<SceneObject> m_ShadowObject;
    Ref<SceneObject> m_GroundCheck;
    Ref<SceneObject> m_BarrierGroundCheckFrom;
    Ref<SceneObject> m_BarrierGroundCheckTo;
    Ref<Animator> m_Anim;
    Ref<Body> m_RigidBody;
    Ref<CapsuleCollider> m_FootCollider;

    // Run-time state.
    float m_CurLifePoints = 0.0f;
    VaroHeroState m_PowerState = VaroHeroState::None;
    bool m_Grounded = false;
    bool m_FacingRight = true;
    float m_HudMove = 0.0f;
    bool m_HudAction = false;
    bool pressedTouch = false;
    bool activated = false;
    bool activeInputs = true;
    Vec3 velocityTemp{};
    bool dying = false;
    Vec2 m_CurWindForce{};
    float m_InitGravityScale = -1.0f;
    int startedLayer = 0;
    std::vector<bool> childSaveEnableStatut;
    Vec2 floorDetectorSize{};
    float characterHeight = 0.0f;
    ClipHandle audioWalk;
    ClipHandle audioLand;

    // Power state the movement reads (the powers set it).
    VaroPower m_CurPowerAtPosition = VaroPower::None;
    bool m_CurDemat = false;
    bool m_PrevDemat = false;
    bool m_CurHeavy = false;
    bool m_CurInstantStop = false;
    bool m_wallGrounded = false;
    float m_DashDurationLeft = 0.0f;
    float m_JetDurationLeft = 0.0f;

    static constexpr float k_GroundedRadius = 0.2f; // the ground test sits this far below the foot
    static constexpr float k_CeilingRadius = 0.01f;
    // The wall-stop rays: from below and above the hero's position, along his facing.
    static constexpr float k_WallRayLow = 3.01f;
    static constexpr float k_WallRayHigh = 0.905f;
    static constexpr float k_WallRayLength = 1.6f;

    // The hero; when none is cached, the first one found in the loaded scenes.
    static VaroHero* Single();
    // Whether the painter is in paint mode (false while there is no painter).
    static bool PaintModeActive();

    bool InputsActive() const;
    void SetInputsActive(bool value) { activeInputs = value; }
    // On-screen controls.
    void MovementSet(float value);
    void UseAction(bool pressed);

    // Puts him at `position` at rest: a dash or jet started elsewhere does not carry on.
    void PlaceAt(Vec3 position);

    void InflicDamage(float damage);
    void Die(bool quickRestart);
    void Flip();
    int GetFrontSign() const;
    // Wind for the next physics step only.
    void ApplyWind(Vec2 a_force) { m_CurWindForce = a_force; }
    // Reloads the current level (available to animation events).
    void LaunchNextLevel();
    void Move(float a_move, bool a_crouch);

    bool FacingRight() const { return m_FacingRight; }
    bool Dying() const { return dying; }
    bool Crouching() const { return m_Crouch; }
    VaroPower CurrentPowerAtPosition() const { return m_CurPowerAtPosition; }
    bool CurrentDemat() const { return m_CurDemat; }
    bool CurrentHeavy() const { return m_CurHeavy; }
    bool CurrentStop() const { return m_CurInstantStop; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnPhysicsStep() override;
    void OnFrame() override;
    void OnAfterFrame() override;

protected:
    void Init() override;
    void Link() override;
    void Setup() override;
    void Pause() override;
    void UnPause() override;
    void Reset() override;

private:
    void HandlePowers();
    void EndInstantStop();
    void CarryOut(int action);
    void PowerPhysicsStep(Body& body);
    void PlaceOnSpawnPoint();
    void TestGround();
    void RunByInput();
    void SetVisible(bool visible);
    void PlayWalkSound();
    void StopWalkSound();
    void PlayLandSound();
    Routine ReloadLevelOnDeath(bool quick);

    bool m_duplicate = false; // a second hero, removing itself
    bool m_Crouch = false;    // mirrors the animator's "Crouch"
    bool m_paused = false;
    bool m_kinematicBeforePause = false;

    static Ref<VaroHero> _instance;
    static const bool s_resetHook;
};

} // namespace varo
