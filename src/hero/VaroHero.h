#pragma once

#include "framework/VaroMono.h"
#include "hero/VaroHeroMotor.h"
#include "hero/VaroHeroPowerRules.h"
#include "hero/VaroHeroState.h"
#include "hero/VaroPower.h"
#include "platform/Math.h"
#include "platform/Routine.h"
#include "platform/SceneSingleton.h"
#include "platform/audio/AudioClip.h"

#include <vector>

namespace varo {

class Animator;
class AudioSource;
class Body;
class CapsuleCollider;
class SpriteRenderer;

// The player's robot: one per level scene. He has no jump of his own; he runs, crouches, falls,
// takes wind and damage, and dies. Every physics step his motor tests the ground under his foot
// capsule and runs by his input; every frame he looks up the power zone under him and shows or
// hides himself; after every frame he checks whether he fell below the level.
//
// Facing is a rotation (0 or 180 degrees about the vertical axis), never a negative scale, so
// his right axis points where he faces.
//
// At his death he does his own steps (colliders off, frozen, the death effect) and tells the
// level (VaroLevelEvents::HeroDied); the level flow waits and resets the level. With nobody
// listening he reloads the scene himself.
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
    // The barrier template's name. The hero carries an inactive copy of it as a child of that
    // name: where that child stands decides where new barriers stand.
    std::string BareerModel;
    float distanceDetection = 10.2f;
    Ref<SceneObject> TeleportHandle;
    float angleStart = -90.0f;
    float TeleportRotationSpeed = 90.0f;
    float TeleportRotationRadius = 8.0f;
    std::string TeleportGateModel; // template name
    // The fire weapon and the grenade launcher: objects with a weapon (hero/FiringRole.h).
    Ref<SceneObject> Weapon;
    Ref<SceneObject> GrenadeWeapon;
    bool m_InstantStopSpeedReset = false;
    // Camera-shake presets (indices into the level camera's ShakeCam presets).
    int shakeCameraParamDash = 0;
    int shakeCameraParamBareer = 0;
    int shakeCameraParamTeleport = 0;

    // Power effects: child objects whose particle systems play as one group.
    Ref<SceneObject> fxDash;
    Ref<SceneObject> fxJetWall;
    Ref<SceneObject> fxFire;
    Ref<SceneObject> FxTeleportOut;
    Ref<SceneObject> FxInstantStop;
    Ref<SceneObject> FxDematLoop;
    Ref<SceneObject> FxDematStart;
    Ref<SceneObject> FxDematStop;
    Ref<SceneObject> FxHeavyLoop;
    // Power sounds, all played on audioPower2d.
    ClipHandle audioDash;
    ClipHandle audioWallrun;
    ClipHandle audioTeleportIn_Out;
    ClipHandle audioInstantStopActivation;
    ClipHandle audioInstantStopDesactivation;
    ClipHandle audioDematActivation;
    ClipHandle audioDematDesactivation;
    ClipHandle audioHeavy;

    // The parts of his object tree, found when he is created.
    struct Parts {
        Ref<SceneObject> hitBox;
        Ref<SceneObject> ceilingCheck;
        Ref<SceneObject> heroRoot; // the visible body
        Ref<SpriteRenderer> bodySprite;
        Ref<SceneObject> shadowObject;
        Ref<SceneObject> groundCheck;
        Ref<SceneObject> barrierGroundCheckFrom;
        Ref<SceneObject> barrierGroundCheckTo;
        Ref<Animator> anim;
        Ref<Body> rigidBody;
        Ref<CapsuleCollider> footCollider;
        Ref<SceneObject> bareerTemplate; // the inactive child named BareerModel
    };

    // The ground test sits this far below the foot.
    static constexpr float k_GroundedRadius = 0.2f;
    static constexpr float k_CeilingRadius = 0.01f;
    // The wall-stop rays: from below and above the hero's position, along his facing.
    static constexpr float k_WallRayLow = 3.01f;
    static constexpr float k_WallRayHigh = 0.905f;
    static constexpr float k_WallRayLength = 1.6f;

    // The hero; when none is recorded, the first live one found in the loaded scenes.
    static VaroHero* Single();
    // Whether the current board's painter is in paint mode (false without a board).
    static bool PaintModeActive();
    // Plays an effect group turned to the hero's facing; nothing without a hero.
    static void PlayFxGroupFacing(SceneObject* group);

    // Inputs are active when enabled and the player is not painting.
    bool InputsActive() const;
    bool InputsEnabled() const { return activeInputs; }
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
    void ApplyWind(Vec2 a_force) { m_motor.ApplyWind(a_force); }
    // Reloads the current level (available to animation events).
    void LaunchNextLevel();

    const Parts& Found() const { return m_parts; }
    const VaroHeroMotor& Motor() const { return m_motor; }
    VaroHeroState PowerState() const { return m_PowerState; }
    bool Grounded() const { return m_motor.Grounded(); }
    bool FacingRight() const { return m_motor.FacingRight(); }
    bool Dying() const { return dying; }
    // The last Die was a retry (the Restart input), not a death.
    bool LastDeathWasQuick() const { return m_lastDeathQuick; }
    bool Crouching() const { return m_motor.Crouching(); }
    float LifePoints() const { return m_CurLifePoints; }
    float HudMove() const { return m_HudMove; }
    float InitGravityScale() const { return m_InitGravityScale; }
    Vec2 FloorDetectorSize() const { return floorDetectorSize; }
    float CharacterHeight() const { return characterHeight; }
    // Whether each direct child was active when he was created.
    const std::vector<bool>& RecordedChildStates() const { return childSaveEnableStatut; }
    const ClipHandle& WalkClip() const { return audioWalk; }
    const ClipHandle& LandClip() const { return audioLand; }
    float TeleportAngle() const { return m_TeleportCurrentAngle; }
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
    class SceneWorld;
    friend struct VaroHeroTestAccess; // tests put him in a power state without a zone

    // Powers (VaroHeroPowers.cpp).
    void HandlePowers();
    void CarryOut(PowerAction action);
    void EndInstantStop();
    void SpawnBarrier();
    void TurnTeleportHandle();
    // Puts the clip on audioPower2d and plays it, cutting the previous power sound.
    void SoundPowerActivation(const ClipHandle& clip, bool isLooping);
    // The physics step's power effects and sounds: dash and jet effects stop once they end,
    // the demat switch-over and the heavy loop.
    void PresentPowerStep(bool dashRan, bool jetRan);
    // A set-up ends every looping power effect and sound.
    void StopPowerPresentation();

    HeroMotorSettings MotorSettings() const;
    HeroRunInput ReadRunInput();
    void PresentStep(const HeroMotorReport& report);
    void ApplyFacing();
    void PlaceOnSpawnPoint();
    void SetVisible(bool visible);
    void PlayWalkSound();
    void StopWalkSound();
    void PlayLandSound();
    void DeathSteps(bool quick);
    Routine ReloadWithoutLevelFlow(bool quick);
    void ReloadActiveScene();

    Parts m_parts;
    VaroHeroMotor m_motor;

    float m_CurLifePoints = 0.0f;
    VaroHeroState m_PowerState = VaroHeroState::None;
    float m_HudMove = 0.0f;
    bool m_HudAction = false;
    bool pressedTouch = false;
    bool activated = false;
    bool activeInputs = true;
    Vec3 velocityTemp{};
    bool dying = false;
    bool m_lastDeathQuick = false;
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
    float m_TeleportCurrentAngle = 0.0f;

    bool m_duplicate = false; // a second hero, removing itself
    bool m_paused = false;
    bool m_kinematicBeforePause = false;

    using Singleton = SceneSingleton<VaroHero, SingletonRules{.scanScenes = true, .skipDying = true}>;
    static Singleton _instance;
};

} // namespace varo
