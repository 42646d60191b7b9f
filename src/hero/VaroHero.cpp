/*
 * Connects the hero's movement motor, powers, life and death to the scene. Init finds his parts
 * and records what a reset must give back; Setup restores it and runs both at creation and at each
 * reset. Each frame handles the powers and then his layer and visibility; each physics step feeds
 * the motor through SceneWorld and turns its report into animation and sound. m_PowerState links
 * these paths: Dead stops the powers, the motor and the fall check until Setup clears it. Death is
 * published to the level flow, with a scene reload as the fallback.
 */
#include "hero/VaroHero.h"

#include "effects/VaroFx.h"
#include "framework/VaroLevelEvents.h"
#include "framework/VaroUtils.h"
#include "hero/HeroBoardLink.h"
#include "hero/VaroBareer.h"
#include "hero/VaroShadow.h"
#include "hero/VaroTeleportGate.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/physics/Body.h"
#include "platform/physics/Physics.h"
#include "platform/physics/ShapeColliders.h"
#include "platform/render/SpriteRenderer.h"
#include "progress/Observer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace varo {

VaroHero::Singleton VaroHero::_instance;

VARO_REGISTER_COMPONENT(VaroHero) {
    type.Base<VaroMono>()
        .Field("m_LifePoints", &VaroHero::m_LifePoints)
        .Field("IsInvincible", &VaroHero::IsInvincible)
        .Field("WaitingTimeBeforeReLoad", &VaroHero::WaitingTimeBeforeReLoad)
        .Field("FxCharacterDead", &VaroHero::FxCharacterDead)
        .Field("m_MaxSpeed", &VaroHero::m_MaxSpeed)
        .Field("m_CrouchSpeed", &VaroHero::m_CrouchSpeed)
        .Field("m_AirControl", &VaroHero::m_AirControl)
        .Field("m_WhatIsGround", &VaroHero::m_WhatIsGround)
        .Field("audioSourceMovment", &VaroHero::audioSourceMovment)
        .Field("audioWalks", &VaroHero::audioWalks)
        .Field("audioLands", &VaroHero::audioLands)
        .Field("audioPower2d", &VaroHero::audioPower2d)
        .Field("audioDeath", &VaroHero::audioDeath)
        .Field("FxRun", &VaroHero::FxRun)
        .Field("m_FallDeathWithoutBoard", &VaroHero::m_FallDeathWithoutBoard)
        .Field("m_LowerPositionWithoutBoard", &VaroHero::m_LowerPositionWithoutBoard)
        .Field("PowerCheckRadius", &VaroHero::PowerCheckRadius)
        .Field("layerDemat", &VaroHero::layerDemat)
        .Field("m_HeavyGravityScale", &VaroHero::m_HeavyGravityScale)
        .Field("m_DashForce", &VaroHero::m_DashForce)
        .Field("m_DashDuration", &VaroHero::m_DashDuration)
        .Field("m_JetForce", &VaroHero::m_JetForce)
        .Field("m_JetDuration", &VaroHero::m_JetDuration)
        .Field("JetCheckSart", &VaroHero::JetCheckSart)
        .Field("JetCheckEnd", &VaroHero::JetCheckEnd)
        .Field("BareerModel", &VaroHero::BareerModel)
        .Field("distanceDetection", &VaroHero::distanceDetection)
        .Field("TeleportHandle", &VaroHero::TeleportHandle)
        .Field("angleStart", &VaroHero::angleStart)
        .Field("TeleportRotationSpeed", &VaroHero::TeleportRotationSpeed)
        .Field("TeleportRotationRadius", &VaroHero::TeleportRotationRadius)
        .Field("TeleportGateModel", &VaroHero::TeleportGateModel)
        .Field("Weapon", &VaroHero::Weapon)
        .Field("GrenadeWeapon", &VaroHero::GrenadeWeapon)
        .Field("m_InstantStopSpeedReset", &VaroHero::m_InstantStopSpeedReset)
        .Field("shakeCameraParamDash", &VaroHero::shakeCameraParamDash)
        .Field("shakeCameraParamBareer", &VaroHero::shakeCameraParamBareer)
        .Field("shakeCameraParamTeleport", &VaroHero::shakeCameraParamTeleport)
        .Field("fxDash", &VaroHero::fxDash)
        .Field("fxJetWall", &VaroHero::fxJetWall)
        .Field("fxFire", &VaroHero::fxFire)
        .Field("FxTeleportOut", &VaroHero::FxTeleportOut)
        .Field("FxInstantStop", &VaroHero::FxInstantStop)
        .Field("FxDematLoop", &VaroHero::FxDematLoop)
        .Field("FxDematStart", &VaroHero::FxDematStart)
        .Field("FxDematStop", &VaroHero::FxDematStop)
        .Field("FxHeavyLoop", &VaroHero::FxHeavyLoop)
        .Field("audioDash", &VaroHero::audioDash)
        .Field("audioWallrun", &VaroHero::audioWallrun)
        .Field("audioTeleportIn_Out", &VaroHero::audioTeleportIn_Out)
        .Field("audioInstantStopActivation", &VaroHero::audioInstantStopActivation)
        .Field("audioInstantStopDesactivation", &VaroHero::audioInstantStopDesactivation)
        .Field("audioDematActivation", &VaroHero::audioDematActivation)
        .Field("audioDematDesactivation", &VaroHero::audioDematDesactivation)
        .Field("audioHeavy", &VaroHero::audioHeavy)
        .Operation("MovementSet", &VaroHero::MovementSet)
        .Operation("UseAction", &VaroHero::UseAction)
        .Operation("InflicDamage", &VaroHero::InflicDamage)
        .Operation("Die", &VaroHero::Die)
        .Operation("Flip", &VaroHero::Flip)
        .Operation("LaunchNextLevel", &VaroHero::LaunchNextLevel);
}

namespace {

// Shortest form that reads back the same value ("0.5", "1", "-0.25").
std::string FormatNumber(float value) {
    char text[32];
    const std::to_chars_result printed = std::to_chars(text, text + sizeof text, value);
    // std::to_chars writes no terminating zero, so the end of the text is taken from the pointer
    // it returns.
    return std::string(text, printed.ptr);
}

} // namespace

// The world the motor moves in: the hero's body, the physics queries around him and the
// player's input.
class VaroHero::SceneWorld final : public HeroMotorWorld {
public:
    // Holds plain references, so it is built on the stack for a single physics step and must not
    // outlive the hero or his body.
    SceneWorld(VaroHero& hero, Body& body) : m_hero(hero), m_body(body) {}

    Vec2 Velocity() const override { return m_body.Velocity(); }
    void SetVelocity(Vec2 velocity) override { m_body.SetVelocity(velocity); }
    float GravityScale() const override { return m_body.gravityScale; }
    void SetGravityScale(float scale) override { m_body.SetGravityScale(scale); }

    bool GroundUnderFoot() override {
        const CapsuleCollider* foot = m_hero.m_parts.footCollider.Get();
        if (foot == nullptr) {
            return false;
        }
        const Aabb bounds = foot->GetBounds();
        // The probe is about the size of the foot capsule but sits lower by k_GroundedRadius, so
        // it reaches just under the sole. Init made it 0.1 narrower than the foot, which gives a
        // margin against walls touched at the side.
        const Vec2 center = bounds.Center() - Vec2{0.0f, k_GroundedRadius};
        for (const Collider* c : Physics::OverlapCapsuleAll(center, m_hero.floorDetectorSize, foot->direction,
                                                            0.0f, VaroUtils::GetGroundLayerMask())) {
            // The hero's own colliders may lie in the probe; counting them would let him stand on
            // himself in mid-air.
            if (&c->Object() != &m_hero.Object()) {
                return true;
            }
        }
        return false;
    }

    bool CeilingOverHead() override {
        const SceneObject* ceiling = m_hero.m_parts.ceilingCheck.Get();
        if (ceiling == nullptr) {
            return false;
        }
        const Vec3 at = ceiling->GetTransform().Position();
        return Physics::OverlapCircle({at.x, at.y}, k_CeilingRadius, m_hero.m_WhatIsGround) != nullptr;
    }

    bool WallAhead() override {
        const Vec3 pos = m_hero.GetTransform().Position();
        // Facing is a rotation, so the transform's right vector points where he looks and both
        // rays turn with him. A hit on either the low or the high ray is enough.
        const Vec3 right = m_hero.GetTransform().Right();
        const Vec2 facing{right.x, right.y};
        const int ground = VaroUtils::GetGroundLayerMask();
        return static_cast<bool>(
                   Physics::Raycast({pos.x, pos.y - k_WallRayLow}, facing, k_WallRayLength, ground)) ||
               static_cast<bool>(
                   Physics::Raycast({pos.x, pos.y + k_WallRayHigh}, facing, k_WallRayLength, ground));
    }

    HeroRunInput ReadRunInput() override { return m_hero.ReadRunInput(); }
    // The rotation is applied as soon as the motor reports the turn, so a wall query made after it
    // already looks the new way.
    void Turned(bool /*facingRight*/) override { m_hero.ApplyFacing(); }

private:
    VaroHero& m_hero;
    Body& m_body;
};

// --- Singleton and inputs --------------------------------------------------------------------

VaroHero* VaroHero::Single() {
    return _instance.Get();
}

bool VaroHero::PaintModeActive() {
    const HeroBoardLink::Board* board = HeroBoardLink::Current();
    // Calling an empty std::function throws, so a board that states no paintModeActive must be
    // caught here; it counts as not painting.
    return board != nullptr && board->paintModeActive && board->paintModeActive();
}

void VaroHero::PlayFxGroupFacing(SceneObject* group) {
    if (const VaroHero* hero = Single()) {
        VaroFx::PlayFxGroup(group, hero->FacingRight());
    }
}

bool VaroHero::InputsActive() const {
    return activeInputs && !PaintModeActive();
}

void VaroHero::MovementSet(float value) {
    // Stored and not applied here: ReadRunInput passes it to the motor during a physics step. The
    // value holds until the next call, a Setup, or a step that finds the inputs inactive.
    m_HudMove = std::clamp(value, -1.0f, 1.0f);
}

void VaroHero::UseAction(bool pressed) {
    pressedTouch = pressed;
    m_HudAction = pressed;
}

// --- Lifecycle -------------------------------------------------------------------------------

void VaroHero::Init() {
    if (!_instance.Claim(*this)) {
        // OnCreate goes on to Setup after this return, so the flag must be set. Without it the
        // surplus hero would remove the real hero's barriers and gates through its own Setup.
        m_duplicate = true;
        SceneObject::Destroy(&Object());
        return;
    }
    SceneObject& self = Object();
    // -1 means no separate layer was set, and a dematerialised hero then stays on his own layer.
    if (layerDemat == -1) {
        layerDemat = self.Layer();
    }
    startedLayer = self.Layer();

    m_parts.hitBox.Reset(self.FindChild("HeroHitBox"));
    m_parts.ceilingCheck.Reset(self.FindChild("CeilingCheck"));
    m_parts.heroRoot.Reset(self.FindChild("Hero"));
    if (SceneObject* body = self.FindChild("Hero/Hero_Body")) {
        m_parts.bodySprite.Reset(body->GetComponent<SpriteRenderer>());
    }
    m_parts.shadowObject.Reset(self.FindChild("Shadow"));
    m_parts.groundCheck.Reset(self.FindChild("GroundCheck"));
    m_parts.barrierGroundCheckFrom.Reset(self.FindChild("BarrierGroundCheckFrom"));
    m_parts.barrierGroundCheckTo.Reset(self.FindChild("BarrierGroundCheckTo"));
    m_parts.anim.Reset(self.GetComponent<Animator>());
    m_parts.rigidBody.Reset(self.GetComponent<Body>());
    m_parts.footCollider.Reset(self.GetComponent<CapsuleCollider>());
    if (const Body* body = m_parts.rigidBody.Get()) {
        // Recorded before Setup or the motor can change it, because Setup and the motor settings
        // both treat it as the normal gravity.
        m_InitGravityScale = body->gravityScale;
    }
    if (!BareerModel.empty()) {
        if (SceneObject* model = self.FindChild(BareerModel)) {
            // The template is switched off before the children's states are recorded below. Done
            // after, a reset would bring it back active, as a wall attached to the hero.
            model->SetActive(false);
            m_parts.bareerTemplate.Reset(model);
        } else {
            Log::Warning("Hero " + self.Name() + " carries no barrier template \"" + BareerModel +
                         "\": he makes no barrier");
        }
    }
    if (const CapsuleCollider* foot = m_parts.footCollider.Get()) {
        const Aabb bounds = foot->GetBounds();
        // A foot box 0.6 wide and 1.0 high gives a detector of 0.5 by 1.0. characterHeight is the
        // drop from the hero's origin to the foot's centre: origin at y = 2.0 and centre at 1.2
        // give 0.8.
        floorDetectorSize = {bounds.Size().x - 0.1f, bounds.Size().y};
        characterHeight = GetTransform().Position().y - bounds.Center().y;
    }
    childSaveEnableStatut.clear();
    for (std::size_t i = 0; i < self.ChildCount(); ++i) {
        // Stored by child index, so Setup gives the right states back only while the children keep
        // their order.
        childSaveEnableStatut.push_back(self.Child(i)->ActiveSelf());
    }
    // Indexed by the current world-map waypoint's music number; index 0 without a map character.
    constexpr std::size_t musicIndex = 0;
    audioWalk = musicIndex < audioWalks.size() ? audioWalks[musicIndex] : ClipHandle();
    audioLand = musicIndex < audioLands.size() ? audioLands[musicIndex] : ClipHandle();
}

void VaroHero::Setup() {
    // A duplicate is already on its way out and must not touch the shared barriers, gates or spawn
    // placement.
    if (m_duplicate) {
        return;
    }
    dying = false;
    m_HudMove = 0.0f;
    m_HudAction = false;
    pressedTouch = false;
    m_motor.SetUp();
    m_CurPowerAtPosition = VaroPower::None;
    m_PowerState = VaroHeroState::None;
    m_CurLifePoints = m_LifePoints;
    m_CurDemat = false;
    m_CurHeavy = false;
    m_CurInstantStop = false;
    m_paused = false; // a reset gives back the starting state, not what a pause found
    StopPowerPresentation();
    if (Body* body = m_parts.rigidBody.Get()) {
        // Undoes the freeze that a death, a pause or an instant stop puts on the body, and drops
        // any speed left from before.
        body->SetKinematic(false);
        body->SetVelocity({0.0f, 0.0f});
        body->SetGravityScale(m_InitGravityScale);
    }
    ApplyFacing();
    SceneObject& self = Object();
    for (Collider* collider : self.GetComponents<Collider>()) {
        // DeathSteps switches off each collider on the object, so they are switched on again here
        // or a revived hero would fall through the ground.
        collider->SetEnabled(true);
    }
    // Children may have been added or removed since Init. With 8 recorded and 6 present, 6 are
    // restored; with 10 present, the last two are left as they are.
    const std::size_t recorded = std::min(self.ChildCount(), childSaveEnableStatut.size());
    for (std::size_t i = 0; i < recorded; ++i) {
        self.Child(i)->SetActive(childSaveEnableStatut[i]);
    }
    VaroBareer::KillThemAll();
    VaroTeleportGate::KillThemAll();
    // A death or reset in the middle of a dematerialisation must not leave the pass-through on.
    m_PrevDemat = false;
    // Called directly because the physics step acts only when m_CurDemat and m_PrevDemat differ.
    // Both are false by now, so the step would see no change and leave the pass-through on.
    SetDematPassThrough(false);
    PlaceOnSpawnPoint();
}

void VaroHero::PlaceOnSpawnPoint() {
    const HeroBoardLink::Board* board = HeroBoardLink::Current();
    if (board == nullptr || !board->spawnPosition) {
        return;
    }
    // An empty answer from the board is a valid one and leaves the hero where he stands.
    if (const std::optional<Vec3> spawn = board->spawnPosition()) {
        GetTransform().SetPosition(*spawn);
    }
}

void VaroHero::PlaceAt(Vec3 position) {
    GetTransform().SetPosition(position);
    // Time left on a dash or a jet would go on driving him from the new place, so both end here
    // along with his velocity.
    m_motor.StopDashAndJet();
    if (Body* body = m_parts.rigidBody.Get()) {
        body->SetVelocity({0.0f, 0.0f});
    }
}

void VaroHero::Link() {
    if (!m_duplicate) {
        _instance.Record(this);
        // Setup already tried this at creation, but a board that activated after the hero was not
        // known then. The first frame gives it a second chance.
        PlaceOnSpawnPoint();
    }
}

void VaroHero::Reset() {
    // Replaces the base Reset without calling it, so the recorded pose is not put back: the
    // board's spawn point decides, and without one he stays where he is. The saved pause velocity
    // is cleared so that a later UnPause does not give him speed from before the reset.
    velocityTemp = {};
    Setup();
}

void VaroHero::Pause() {
    // Inputs go off before the body test, so a hero without a body stops listening too.
    activeInputs = false;
    Body* body = m_parts.rigidBody.Get();
    if (body == nullptr) {
        return;
    }
    // A second pause must not record the frozen state as the one to give back.
    if (!m_paused) {
        m_kinematicBeforePause = body->IsKinematic();
        m_paused = true;
    }
    body->SetKinematic(true);
    const Vec2 v = body->Velocity();
    velocityTemp = {v.x, v.y, 0.0f};
    body->SetVelocity({0.0f, 0.0f});
}

void VaroHero::UnPause() {
    activeInputs = true;
    Body* body = m_parts.rigidBody.Get();
    if (body == nullptr) {
        return;
    }
    // Gives back the state Pause found; a hero frozen by an instant stop or by his death (also
    // one that died during the pause) stays kinematic.
    const bool frozen = m_PowerState == VaroHeroState::InstantStop || m_PowerState == VaroHeroState::Dead;
    // A hero paused in free fall was not kinematic and becomes dynamic again. One paused while
    // alive that died before the resume has a false m_kinematicBeforePause, and only the frozen
    // test keeps him still.
    body->SetKinematic((m_paused && m_kinematicBeforePause) || frozen);
    m_paused = false;
    body->SetVelocity({velocityTemp.x, velocityTemp.y});
}

void VaroHero::OnEnable() {
    if (!m_duplicate) {
        _instance.Record(this);
    }
}

void VaroHero::OnDisable() {
    _instance.Release(*this);
}

void VaroHero::OnDestroy() {
    // The base step takes the hero out of the registry that the level-wide pause and reset walk
    // through.
    VaroMono::OnDestroy();
    _instance.Release(*this);
}

// --- Frame -----------------------------------------------------------------------------------

void VaroHero::SetVisible(bool visible) {
    // Only the picture's root is toggled. Deactivating the whole object would also stop this
    // component, which has to show him again later.
    if (SceneObject* root = m_parts.heroRoot.Get()) {
        root->SetActive(visible);
    }
    // The shadow stays on the ground under a hidden hero unless it is told to fade out.
    if (SceneObject* shadow = m_parts.shadowObject.Get()) {
        if (auto* drop = shadow->GetComponent<VaroShadow>()) {
            drop->SetAlphaMultiplier(visible ? 1.0f : 0.0f);
        }
    }
}

void VaroHero::OnFrame() {
    if (m_PowerState != VaroHeroState::Dead) {
        // Powers run before the layer and visibility are chosen below, so a dematerialisation they
        // start or end shows in the same frame.
        HandlePowers();
    }
    if (Input::GetKeyDown(Key::F12)) {
        VaroUtils::TakeScreenshot();
    }
    // Dematerialised is tested before life, and a dead hero gets the same layer and hiding. The
    // layer is written again each frame, so a change made elsewhere lasts no longer than the next
    // frame.
    if (m_CurDemat) {
        Object().SetLayer(layerDemat);
        SetVisible(false);
    } else if (m_CurLifePoints > 0.0f) {
        Object().SetLayer(startedLayer);
        SetVisible(true);
    } else {
        Object().SetLayer(layerDemat);
        SetVisible(false);
    }
}

void VaroHero::OnAfterFrame() {
    if (m_PowerState == VaroHeroState::Dead) {
        return;
    }
    // With a board, its lower limit applies; without one, the optional limit of this hero.
    const float y = GetTransform().Position().y;
    // A current board takes over the fall check completely: if it states no lower position there
    // is no fall death, even with m_FallDeathWithoutBoard set.
    if (const HeroBoardLink::Board* board = HeroBoardLink::Current()) {
        if (!dying && board->heroLowerPosition && y < board->heroLowerPosition()) {
            Die(false);
        }
    } else if (m_FallDeathWithoutBoard && y < m_LowerPositionWithoutBoard) {
        Die(false);
    }
}

// --- Physics step ----------------------------------------------------------------------------

HeroMotorSettings VaroHero::MotorSettings() const {
    // Copied afresh for each step, so a change to a field reaches the motor with the next one.
    HeroMotorSettings s;
    s.maxSpeed = m_MaxSpeed;
    s.crouchSpeed = m_CrouchSpeed;
    s.airControl = m_AirControl;
    s.dashForce = m_DashForce;
    s.dashDuration = m_DashDuration;
    s.jetForce = m_JetForce;
    s.jetDuration = m_JetDuration;
    s.heavyGravityScale = m_HeavyGravityScale;
    s.initGravityScale = m_InitGravityScale;
    return s;
}

HeroRunInput VaroHero::ReadRunInput() {
    // The on-screen input comes first and the heavy power does not block it.
    HeroRunInput input{m_HudMove, false};
    if (input.move == 0.0f) {
        if (!InputsActive() || m_CurHeavy) {
            // Move stays 0 and crouch false on this path, so the motor sees a hero who is not
            // being steered; the run effect is ended here to match.
            VaroFx::StopClearFxGroup(FxRun.Get());
        } else {
            input.crouch = Input::GetKeyDown(Key::LeftControl);
            input.move = Input::GetAxis("Horizontal");
        }
    }
    return input;
}

void VaroHero::OnPhysicsStep() {
    if (!InputsActive()) {
        // Done before the early return below, so on-screen input held when painting starts is
        // dropped even from a frozen or dead hero and does not come back to life later.
        m_HudAction = false;
        m_HudMove = 0.0f;
    }
    Body* body = m_parts.rigidBody.Get();
    // While he is stopped or dead the motor does not step at all, so nothing it would set can
    // disturb the frozen body.
    if (body == nullptr || m_PowerState == VaroHeroState::InstantStop ||
        m_PowerState == VaroHeroState::Dead) {
        return;
    }
    SceneWorld world(*this, *body);
    const HeroMotorPowers powers{m_CurDemat, m_CurHeavy, m_CurInstantStop,
                                 m_PowerState == VaroHeroState::SetupTeleport};
    // Read before Step, which can start or use up a dash or a jet. Together with the motor's
    // values afterwards, these two flags show what began or ended in this step.
    const bool dashRan = m_motor.DashLeft() > 0.0f;
    const bool jetRan = m_motor.JetLeft() > 0.0f;
    const HeroMotorReport report =
        m_motor.Step(world, MotorSettings(), powers, Time::Get().fixedDeltaTime, Time::Delta());
    PresentPowerStep(dashRan, jetRan);
    // Acts on the change alone, so the pass-through is switched once when a dematerialisation
    // starts and once when it ends.
    if (m_CurDemat != m_PrevDemat) {
        SetDematPassThrough(m_CurDemat);
        m_PrevDemat = m_CurDemat;
    }
    PresentStep(report);
}

void VaroHero::PresentStep(const HeroMotorReport& report) {
    Animator* anim = m_parts.anim.Get();
    if (anim != nullptr) {
        anim->SetBool("Ground", report.grounded);
        anim->SetFloat("vSpeed", report.verticalSpeed);
        anim->SetBool("WallrunBool", report.wallRunning);
        // An optional field without a value means this step decided nothing about it, so the
        // animator keeps its last value instead of being given false or 0.
        if (report.crouching) {
            anim->SetBool("Crouch", *report.crouching);
        }
        if (report.runSpeed) {
            anim->SetFloat("Speed", *report.runSpeed);
        }
    }
    // Landing comes before walking on purpose: both use one audio source, and PlayWalkSound gives
    // way to a source that is playing. A hero who lands running is heard to land first, and the
    // walk loop starts in a later step.
    if (report.landed) {
        PlayLandSound();
    }
    // Without a run speed the step says nothing about walking, and a walk loop that is playing
    // goes on.
    if (report.runSpeed) {
        if (report.walking) {
            PlayWalkSound();
        } else {
            StopWalkSound();
        }
    }
}

void VaroHero::Flip() {
    // The motor keeps the facing and the transform follows it; turning the transform alone would
    // be undone by the next ApplyFacing.
    m_motor.Turn();
    ApplyFacing();
}

void VaroHero::ApplyFacing() {
    // A half turn about y, not a negative scale: it takes local right from (1, 0, 0) to (-1, 0,
    // 0), which is what WallAhead and GetFrontSign read.
    GetTransform().SetLocalRotation(FacingRight() ? Quat() : Quat::Euler(0.0f, 180.0f, 0.0f));
}

int VaroHero::GetFrontSign() const {
    return GetTransform().Right().x > 0.0f ? 1 : -1;
}

// --- Sounds ----------------------------------------------------------------------------------

void VaroHero::PlayWalkSound() {
    AudioSource* source = audioSourceMovment.Get();
    // Leaves alone whatever is playing, be it the walk loop itself, which would otherwise restart
    // at each step, or a landing still to be heard out.
    if (source == nullptr || source->IsPlaying()) {
        return;
    }
    source->clip = audioWalk;
    source->loop = true;
    source->Play();
}

void VaroHero::StopWalkSound() {
    AudioSource* source = audioSourceMovment.Get();
    // Comparing the clip keeps a landing sound from being cut off when the hero stands still after
    // it.
    if (source != nullptr && source->IsPlaying() && source->clip == audioWalk) {
        source->Stop();
    }
}

void VaroHero::PlayLandSound() {
    AudioSource* source = audioSourceMovment.Get();
    if (source == nullptr || source->clip == audioLand) {
        return; // a second landing with no walking between them stays silent
    }
    source->clip = audioLand;
    source->loop = false;
    source->Play();
}

// --- Damage and death ------------------------------------------------------------------------

void VaroHero::InflicDamage(float damage) {
    if (IsInvincible) {
        Log::Info("Invincible hero is avoiding " + FormatNumber(damage) + " damage.");
        return;
    }
    if (m_CurDemat) {
        Log::Info("Dematerialized hero is avoiding " + FormatNumber(damage) + " damage.");
        return;
    }
    // With 3 points, a hit of 1 leaves 2 and he lives; a further hit of 2 leaves 0, and zero
    // already counts as dead.
    m_CurLifePoints -= damage;
    Log::Info("Hero is taking " + FormatNumber(damage) + " damage. " + FormatNumber(m_CurLifePoints) +
              " HP left.");
    if (m_CurLifePoints <= 0.0f) {
        Die(false);
    }
}

void VaroHero::Die(bool quickRestart) {
    dying = true;
    m_lastDeathQuick = quickRestart;
    // The power state must be read here, before DeathSteps overwrites it with Dead; after that
    // nothing would tell that a stop or a teleport was being prepared.
    if (m_PowerState == VaroHeroState::SetupTeleport || m_PowerState == VaroHeroState::InstantStop) {
        if (Animator* anim = m_parts.anim.Get()) {
            anim->SetTrigger("instantStopTriggerEnd");
        }
    }
    // The stop's looping sound ends as a release would end it.
    if (m_PowerState == VaroHeroState::InstantStop) {
        SoundPowerActivation(audioInstantStopDesactivation, false);
    }
    m_CurLifePoints = 0.0f;
    // Runs before the death is published. A listener that resets the level at once ends in Setup,
    // and steps taken after that would disable the colliders of a hero who had just been revived.
    DeathSteps(quickRestart);
    // The level flow waits and resets the level; a quick restart does not count as a death.
    if (!quickRestart) {
        Observer::Notify(Observer::AchievementTrigger::PlayerDeath);
    }
    const VaroLevelEvents::HeroDeath death{quickRestart, WaitingTimeBeforeReLoad};
    // A false result means no level flow took the death over, so the hero arranges the reload
    // himself.
    if (!VaroLevelEvents::HeroDied().Publish(death)) {
        StartRoutine(ReloadWithoutLevelFlow(quickRestart));
    }
}

void VaroHero::DeathSteps(bool quick) {
    SceneObject& self = Object();
    for (Collider* collider : self.GetComponents<Collider>()) {
        collider->SetEnabled(false);
    }
    Body* body = m_parts.rigidBody.Get();
    if (body != nullptr) {
        // Kinematic with no colliders, he stays at the place of his death instead of dropping out
        // of the level.
        body->SetKinematic(true);
    }
    m_PowerState = VaroHeroState::Dead;
    // The board keeps itself as the respawn before the level hears of the death: a reset that
    // follows at once already brings that board back.
    if (const HeroBoardLink::Board* board = HeroBoardLink::Current()) {
        if (board->recordRespawn) {
            board->recordRespawn();
        }
    } else {
        Log::Warning("No current VaroBoard on death");
    }
    if (body != nullptr) {
        body->SetVelocity({0.0f, 0.0f});
    }
    // A quick restart ends here: children stay as they are, and no death effect or sound plays.
    if (quick) {
        return;
    }
    SceneObject* deathFx = FxCharacterDead.Get();
    for (std::size_t i = 0; i < self.ChildCount(); ++i) {
        // The death effect can be one of the children, so it is spared while the rest go dark.
        // Setup later gives each child its recorded state, which also puts the effect back as it
        // was at the start.
        if (SceneObject* child = self.Child(i); child != deathFx) {
            child->SetActive(false);
        }
    }
    if (deathFx != nullptr) {
        deathFx->SetActive(true);
        // Its systems play from the start on every death, not only on their first frame.
        VaroFx::PlayFxGroupWithoutHero(deathFx);
    }
    if (AudioSource* source = audioPower2d.Get()) {
        source->clip = audioDeath;
        source->loop = false;
        source->Play();
    }
}

Routine VaroHero::ReloadWithoutLevelFlow(bool quick) {
    if (!quick) {
        // The wait leaves time for the death effect and sound, which a quick restart does not
        // have.
        co_await WaitSeconds{WaitingTimeBeforeReLoad};
    }
    ReloadActiveScene();
}

void VaroHero::LaunchNextLevel() {
    // The level flow resets the level in place; without one the scene loads again.
    const VaroLevelEvents::ResetRequest reset{VaroLevelEvents::Cover::None, {}};
    if (!VaroLevelEvents::ResetRequested().Publish(reset)) {
        ReloadActiveScene();
    }
}

void VaroHero::ReloadActiveScene() {
    SceneManager& scenes = Engine::Current().Scenes();
    const Scene* active = scenes.ActiveScene();
    if (active == nullptr) {
        return;
    }
    // Scenes are loaded by build index, so one outside the build list has none to load by. It then
    // stays as it is, with a warning instead of a load with a negative index.
    const int buildIndex = scenes.BuildIndexOf(active->Name());
    if (buildIndex < 0) {
        Log::Warning("Cannot reload scene " + active->Name() + ": it is not in the build list");
        return;
    }
    scenes.LoadScene(buildIndex, LoadMode::Single);
}

} // namespace varo
