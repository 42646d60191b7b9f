#include "hero/VaroHero.h"

#include "boards/VaroBoard.h"
#include "boards/VaroHeroSpawn.h"
#include "boards/VaroPainter2.h"
#include "camera/ShakeCam.h"
#include "camera/VaroManageCamera.h"
#include "effects/VaroFx.h"
#include "flow/TransitionCamera.h"
#include "flow/VaroManageLevels.h"
#include "framework/VaroUtils.h"
#include "hero/VaroBareer.h"
#include "hero/VaroBarrierPlacement.h"
#include "hero/VaroHeroPowerRules.h"
#include "hero/VaroPowerZone.h"
#include "hero/VaroShadow.h"
#include "hero/VaroTeleportGate.h"
#include "hero/VaroTeleportOutputTester.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneLoader.h"
#include "platform/SceneObject.h"
#include "platform/StaticState.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/physics/Body.h"
#include "platform/physics/Physics.h"
#include "platform/physics/ShapeColliders.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace varo {

Ref<VaroHero> VaroHero::_instance;
const bool VaroHero::s_resetHook = StaticState::OnReset([] { _instance.Reset(); });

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
        .Field("m_InstantStopSpeedReset", &VaroHero::m_InstantStopSpeedReset)
        .Field("shakeCameraParamDash", &VaroHero::shakeCameraParamDash)
        .Field("shakeCameraParamBareer", &VaroHero::shakeCameraParamBareer)
        .Field("shakeCameraParamTeleport", &VaroHero::shakeCameraParamTeleport)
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
    return std::string(text, printed.ptr);
}

} // namespace

// --- Singleton and inputs --------------------------------------------------------------------

VaroHero* VaroHero::Single() {
    if (VaroHero* cached = _instance.Get(); cached != nullptr && !cached->IsDestroyed()) {
        return cached;
    }
    Engine* engine = Engine::CurrentOrNull();
    if (engine == nullptr) {
        return nullptr;
    }
    for (VaroHero* hero : engine->Scenes().FindObjectsOfType<VaroHero>()) {
        if (!hero->m_duplicate && !hero->IsDestroyed()) {
            _instance.Reset(hero);
            return hero;
        }
    }
    return nullptr;
}

bool VaroHero::PaintModeActive() {
    const VaroPainter2* painter = VaroPainter2::Single();
    return painter != nullptr && painter->IsPaintActive();
}

bool VaroHero::InputsActive() const {
    return activeInputs && !PaintModeActive();
}

void VaroHero::MovementSet(float value) {
    m_HudMove = std::clamp(value, -1.0f, 1.0f);
}

void VaroHero::UseAction(bool pressed) {
    pressedTouch = pressed;
    m_HudAction = pressed;
}

// --- Lifecycle -------------------------------------------------------------------------------

void VaroHero::Init() {
    if (VaroHero* current = _instance.Get();
        current != nullptr && current != this && !current->IsDestroyed()) {
        m_duplicate = true;
        SceneObject::Destroy(&Object());
        return;
    }
    _instance.Reset(this);
    SceneObject& self = Object();
    if (layerDemat == -1) {
        layerDemat = self.Layer();
    }
    startedLayer = self.Layer();

    m_HitBox.Reset(self.FindChild("HeroHitBox"));
    m_CeilingCheck.Reset(self.FindChild("CeilingCheck"));
    m_HeroRoot.Reset(self.FindChild("Hero"));
    if (SceneObject* body = self.FindChild("Hero/Hero_Body")) {
        m_BodySprite.Reset(body->GetComponent<SpriteRenderer>());
    }
    m_ShadowObject.Reset(self.FindChild("Shadow"));
    m_GroundCheck.Reset(self.FindChild("GroundCheck"));
    m_BarrierGroundCheckFrom.Reset(self.FindChild("BarrierGroundCheckFrom"));
    m_BarrierGroundCheckTo.Reset(self.FindChild("BarrierGroundCheckTo"));
    m_Anim.Reset(self.GetComponent<Animator>());
    m_RigidBody.Reset(self.GetComponent<Body>());
    m_FootCollider.Reset(self.GetComponent<CapsuleCollider>());
    if (const Body* body = m_RigidBody.Get()) {
        m_InitGravityScale = body->gravityScale;
    }
    if (const CapsuleCollider* foot = m_FootCollider.Get()) {
        const Aabb bounds = foot->GetBounds();
        floorDetectorSize = {bounds.Size().x - 0.1f, bounds.Size().y};
        characterHeight = GetTransform().Position().y - bounds.Center().y;
    }
    childSaveEnableStatut.clear();
    for (std::size_t i = 0; i < self.ChildCount(); ++i) {
        childSaveEnableStatut.push_back(self.Child(i)->ActiveSelf());
    }
    // Indexed by the current world-map waypoint's music number; index 0 without a map character.
    constexpr std::size_t musicIndex = 0;
    audioWalk = musicIndex < audioWalks.size() ? audioWalks[musicIndex] : ClipHandle();
    audioLand = musicIndex < audioLands.size() ? audioLands[musicIndex] : ClipHandle();
}

void VaroHero::Setup() {
    if (m_duplicate) {
        return;
    }
    dying = false;
    m_HudMove = 0.0f;
    m_HudAction = false;
    pressedTouch = false;
    m_JetDurationLeft = 0.0f;
    m_DashDurationLeft = 0.0f;
    m_CurPowerAtPosition = VaroPower::None;
    m_PowerState = VaroHeroState::None;
    m_FacingRight = true;
    m_CurLifePoints = m_LifePoints;
    m_CurDemat = false;
    m_CurHeavy = false;
    m_CurInstantStop = false;
    m_wallGrounded = false;
    m_paused = false; // a reset gives back the starting state, not what a pause found
    if (Body* body = m_RigidBody.Get()) {
        body->SetKinematic(false);
        body->SetVelocity({0.0f, 0.0f});
        body->SetGravityScale(m_InitGravityScale);
    }
    GetTransform().SetLocalRotation(Quat());
    SceneObject& self = Object();
    for (Collider* collider : self.GetComponents<Collider>()) {
        collider->SetEnabled(true);
    }
    const std::size_t recorded = std::min(self.ChildCount(), childSaveEnableStatut.size());
    for (std::size_t i = 0; i < recorded; ++i) {
        self.Child(i)->SetActive(childSaveEnableStatut[i]);
    }
    VaroBareer::KillThemAll();
    VaroTeleportGate::KillThemAll();
    // A death or reset in the middle of a dematerialisation must not leave the pass-through on.
    m_PrevDemat = false;
    SetDematPassThrough(false);
    PlaceOnSpawnPoint();
}

void VaroHero::PlaceOnSpawnPoint() {
    const VaroBoard* board = VaroBoard::GetCurrent();
    const VaroHeroSpawn* spawn = board != nullptr ? board->SpawnPoint.Get() : nullptr;
    if (spawn != nullptr) {
        GetTransform().SetPosition(spawn->GetTransform().Position());
    }
}

void VaroHero::PlaceAt(Vec3 position) {
    GetTransform().SetPosition(position);
    m_DashDurationLeft = 0.0f;
    m_JetDurationLeft = 0.0f;
    if (Body* body = m_RigidBody.Get()) {
        body->SetVelocity({0.0f, 0.0f});
    }
}

void VaroHero::Link() {
    if (!m_duplicate) {
        _instance.Reset(this);
        PlaceOnSpawnPoint();
    }
}

void VaroHero::Reset() {
    velocityTemp = {};
    Setup();
}

void VaroHero::Pause() {
    activeInputs = false;
    Body* body = m_RigidBody.Get();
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
    Body* body = m_RigidBody.Get();
    if (body == nullptr) {
        return;
    }
    // Gives back the state Pause found; a hero frozen by an instant stop or by his death (also
    // one that died during the pause) stays kinematic.
    const bool frozen = m_PowerState == VaroHeroState::InstantStop || m_PowerState == VaroHeroState::Dead;
    body->SetKinematic((m_paused && m_kinematicBeforePause) || frozen);
    m_paused = false;
    body->SetVelocity({velocityTemp.x, velocityTemp.y});
}

void VaroHero::OnEnable() {
    if (!m_duplicate) {
        _instance.Reset(this);
    }
}

void VaroHero::OnDisable() {
    if (_instance.Get() == this) {
        _instance.Reset();
    }
}

void VaroHero::OnDestroy() {
    VaroMono::OnDestroy();
    if (_instance.Get() == this) {
        _instance.Reset();
    }
}

// --- Frame -----------------------------------------------------------------------------------

void VaroHero::HandlePowers() {
    m_CurPowerAtPosition = VaroPowerZone::GetPowerAt(GetTransform().Position(), PowerCheckRadius);
    const VaroPower p = m_CurPowerAtPosition;
    const ActionInput button{Input::GetButtonDown("Jump"), Input::GetButton("Jump"),
                             Input::GetButtonUp("Jump")};
    HudActionState hud{m_HudAction, activated, pressedTouch};
    const ActionInput input = FoldActionInput(InputsActive(), button, hud);
    m_HudAction = hud.m_HudAction;
    activated = hud.activated;

    m_CurDemat = input.held && p == VaroPower::Demat;
    const bool wasHeavy = m_CurHeavy;
    m_CurHeavy = input.held && p == VaroPower::Heavy;
    m_CurInstantStop = input.held && p == VaroPower::InstantStop;
    Animator* anim = m_Anim.Get();
    if (anim != nullptr && wasHeavy != m_CurHeavy) {
        anim->SetTrigger(m_CurHeavy ? "HeavyTriggerBegin" : "HeavyTriggerEnd");
    }

    PowerFacts facts;
    facts.state = m_PowerState;
    facts.zone = p;
    facts.input = input;
    facts.inputsActive = InputsActive();
    facts.inGate = VaroTeleportGate::HeroOverlappedGate() != nullptr;
    facts.dashOrJetRuns = m_DashDurationLeft > 0.0f || m_JetDurationLeft > 0.0f;
    if (input.press && p == VaroPower::Jet && JetCheckSart.Get() != nullptr && JetCheckEnd.Get() != nullptr) {
        const Vec3 a = JetCheckSart->GetTransform().Position();
        const Vec3 b = JetCheckEnd->GetTransform().Position();
        const RaycastHit hit =
            Physics::Linecast({a.x, a.y}, {b.x, b.y}, VaroUtils::GetGroundLayerMask(), TriggerQuery::Ignore);
        const Vec3 right = GetTransform().Right();
        facts.jetSurface = hit && std::fabs(hit.normal.x * right.x + hit.normal.y * right.y) < 0.1f;
    }
    const PowerDecision decision = DecidePower(facts);
    CarryOut(static_cast<int>(decision.action));
    if (decision.action != PowerAction::EndInstantStop) {
        m_PowerState = decision.next;
    }

    if (m_PowerState == VaroHeroState::SetupTeleport) {
        m_TeleportCurrentAngle += Time::Delta() * TeleportRotationSpeed;
        if (SceneObject* handle = TeleportHandle.Get()) {
            const HandlePose pose = TeleportHandlePose(GetTransform().Position(), m_TeleportCurrentAngle,
                                                       m_FacingRight, TeleportRotationRadius);
            handle->GetTransform().SetPositionAndRotation(pose.position, pose.rotation);
        }
    }
}

void VaroHero::EndInstantStop() {
    m_PowerState = VaroHeroState::None;
    m_CurInstantStop = false;
    if (Animator* anim = m_Anim.Get()) {
        anim->SetTrigger("instantStopTriggerEnd");
    }
    if (Body* body = m_RigidBody.Get()) {
        if (m_InstantStopSpeedReset) {
            body->SetVelocity({0.0f, 0.0f});
        }
        body->SetKinematic(false);
    }
}

void VaroHero::CarryOut(int actionValue) {
    const auto action = static_cast<PowerAction>(actionValue);
    Animator* anim = m_Anim.Get();
    Body* body = m_RigidBody.Get();
    const auto endAim = [&] {
        if (anim != nullptr) {
            anim->SetTrigger("instantStopTriggerEnd");
        }
        if (body != nullptr) {
            body->SetKinematic(false);
        }
        if (SceneObject* handle = TeleportHandle.Get()) {
            handle->SetActive(false);
        }
    };
    switch (action) {
    case PowerAction::Nothing:
    case PowerAction::Fire:
    case PowerAction::FireGrenade:
        // The weapons wire their own calls.
        break;
    case PowerAction::CancelTeleport:
        endAim();
        break;
    case PowerAction::EndInstantStop:
        EndInstantStop();
        break;
    case PowerAction::PassGate:
        if (const VaroTeleportGate* gate = VaroTeleportGate::HeroOverlappedGate()) {
            if (const VaroTeleportGate* output = gate->OutputGate()) {
                GetTransform().SetPosition(output->GetTransform().Position());
                ShakeCam::Shake(shakeCameraParamTeleport, GetTransform().Position());
            }
        }
        break;
    case PowerAction::StartDash:
        m_DashDurationLeft = m_DashDuration;
        if (anim != nullptr) {
            anim->SetTrigger("DashTrigger");
        }
        ShakeCam::Shake(shakeCameraParamDash, GetTransform().Position());
        break;
    case PowerAction::SpawnBarrier:
        if (!BareerModel.empty() && m_Grounded) {
            const Vec3 at = GetTransform().Position();
            const float footHeight = m_FootCollider.Get() != nullptr ? m_FootCollider->size.y : 0.0f;
            if (const auto spot = FindBarrierSpot({at.x, at.y}, GetFrontSign(), distanceDetection,
                                                  characterHeight, footHeight)) {
                ShakeCam::Shake(shakeCameraParamBareer, at);
                InstantiateOptions options;
                options.position = Vec3{
                    at.x + static_cast<float>(GetFrontSign()) * (distanceDetection - 0.2f) - spot->offset,
                    spot->point.y, at.z};
                if (SceneObject* copy = SceneLoader::Instantiate(BareerModel, options)) {
                    copy->GetTransform().SetLocalScale({static_cast<float>(GetFrontSign()), 1.0f, 1.0f});
                    // Pulled far back against a near wall, the barrier would crowd him: he
                    // steps back by half the pull.
                    if (const auto* barrier = copy->GetComponent<VaroBareer>();
                        barrier != nullptr && std::fabs(spot->offset) > barrier->Length * 0.5f) {
                        Vec3 back = GetTransform().Position();
                        back.x -= spot->offset * 0.5f;
                        GetTransform().SetPosition(back);
                    }
                }
            }
        }
        if (anim != nullptr) {
            anim->SetTrigger("BareerTrigger");
        }
        break;
    case PowerAction::StartJet:
        m_JetDurationLeft = m_JetDuration;
        break;
    case PowerAction::StartAim:
        m_TeleportCurrentAngle = angleStart;
        if (body != nullptr) {
            body->SetKinematic(false);
        }
        if (anim != nullptr) {
            anim->SetTrigger("instantStopTriggerBegin");
        }
        if (SceneObject* handle = TeleportHandle.Get()) {
            handle->SetActive(true);
            if (auto* tester = handle->GetComponent<VaroTeleportOutputTester>()) {
                tester->ResetTester();
            }
        }
        break;
    case PowerAction::ConfirmTeleport: {
        SceneObject* handle = TeleportHandle.Get();
        const auto* tester = handle != nullptr ? handle->GetComponent<VaroTeleportOutputTester>() : nullptr;
        if (tester != nullptr && tester->IsValid()) {
            VaroTeleportGate::CreateTeleportTunnel(TeleportGateModel, GetTransform().Position(),
                                                   handle->GetTransform().Position());
        }
        endAim();
        break;
    }
    case PowerAction::StartInstantStop:
        Log::Info("None");
        m_CurInstantStop = true;
        if (body != nullptr) {
            body->SetVelocity({0.0f, 0.0f});
            body->SetKinematic(true);
        }
        if (anim != nullptr) {
            anim->SetTrigger("instantStopTriggerBegin");
        }
        break;
    }
}

void VaroHero::PowerPhysicsStep(Body& body) {
    const float step = Time::Get().fixedDeltaTime;
    if (m_DashDurationLeft > 0.0f) {
        const float left = m_DashDurationLeft;
        m_DashDurationLeft -= step;
        body.SetVelocity({DashSpeed(left, m_DashDuration, m_DashForce, m_FacingRight), body.Velocity().y});
    }
    m_wallGrounded = false;
    if (m_JetDurationLeft > 0.0f) {
        m_wallGrounded = true;
        m_JetDurationLeft -= step;
        body.SetVelocity({0.0f, m_JetForce});
    }
    if (m_CurDemat != m_PrevDemat) {
        SetDematPassThrough(m_CurDemat);
        m_PrevDemat = m_CurDemat;
    }
}

void VaroHero::SetVisible(bool visible) {
    if (SceneObject* root = m_HeroRoot.Get()) {
        root->SetActive(visible);
    }
    // The shadow stays on the ground under a hidden hero unless it is told to fade out.
    if (SceneObject* shadow = m_ShadowObject.Get()) {
        if (auto* drop = shadow->GetComponent<VaroShadow>()) {
            drop->SetAlphaMultiplier(visible ? 1.0f : 0.0f);
        }
    }
}

void VaroHero::OnFrame() {
    if (m_PowerState != VaroHeroState::Dead) {
        HandlePowers();
    }
    if (Input::GetKeyDown(Key::F12)) {
        VaroUtils::TakeScreenshot();
    }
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
    if (const VaroBoard* board = VaroBoard::GetCurrent()) {
        if (!dying && y < board->VaroeHeroLowerPosition) {
            Die(false);
        }
    } else if (m_FallDeathWithoutBoard && y < m_LowerPositionWithoutBoard) {
        Die(false);
    }
}

// --- Physics step ----------------------------------------------------------------------------

void VaroHero::TestGround() {
    const bool wasGrounded = m_Grounded;
    m_Grounded = false;
    m_wallGrounded = false;
    if (const CapsuleCollider* foot = m_FootCollider.Get()) {
        const Aabb bounds = foot->GetBounds();
        const Vec2 center = bounds.Center() - Vec2{0.0f, k_GroundedRadius};
        for (const Collider* c : Physics::OverlapCapsuleAll(center, floorDetectorSize, foot->direction, 0.0f,
                                                            VaroUtils::GetGroundLayerMask())) {
            if (&c->Object() != &Object()) {
                m_Grounded = true;
                break;
            }
        }
    }
    const float vy = m_RigidBody->Velocity().y;
    if (Animator* anim = m_Anim.Get()) {
        anim->SetBool("Ground", m_Grounded);
        anim->SetFloat("vSpeed", vy);
    }
    if (vy < 0.01f && !wasGrounded && m_Grounded) {
        PlayLandSound();
    }
}

void VaroHero::RunByInput() {
    float h = 0.0f;
    bool crouch = false;
    if (!m_CurDemat) {
        h = m_HudMove;
        if (h == 0.0f) {
            if (!InputsActive() || m_CurHeavy) {
                VaroFx::StopClearFxGroup(FxRun.Get());
            } else {
                crouch = Input::GetKeyDown(Key::LeftControl);
                h = Input::GetAxis("Horizontal");
            }
        }
    }
    Move(m_PowerState == VaroHeroState::SetupTeleport ? 0.0f : h, crouch);
}

void VaroHero::OnPhysicsStep() {
    if (!InputsActive()) {
        m_HudAction = false;
        m_HudMove = 0.0f;
    }
    Body* body = m_RigidBody.Get();
    if (body == nullptr || m_PowerState == VaroHeroState::InstantStop ||
        m_PowerState == VaroHeroState::Dead) {
        return;
    }
    TestGround();
    // While a dash or a jet runs the hero does not steer.
    PowerPhysicsStep(*body);
    if (Animator* anim = m_Anim.Get()) {
        anim->SetBool("WallrunBool", m_wallGrounded);
    }
    if (m_DashDurationLeft <= 0.0f && m_JetDurationLeft <= 0.0f) {
        RunByInput();
    }
    if (m_CurWindForce.x != 0.0f || m_CurWindForce.y != 0.0f) {
        if (!m_CurDemat && !m_CurHeavy && !m_CurInstantStop) {
            // The horizontal force is a speed, the vertical one an acceleration.
            const Vec2 v = body->Velocity();
            body->SetVelocity({v.x + m_CurWindForce.x, v.y + m_CurWindForce.y * Time::Delta()});
        }
        m_CurWindForce = {};
    }
    const float gravity = m_InitGravityScale * (m_CurHeavy ? m_HeavyGravityScale : 1.0f);
    if (body->gravityScale != gravity) {
        body->SetGravityScale(gravity);
    }
}

void VaroHero::Move(float a_move, bool a_crouch) {
    bool crouch = a_crouch;
    if (!a_crouch && m_Crouch) {
        // Stays down while something is just over his head.
        const SceneObject* ceiling = m_CeilingCheck.Get();
        const Vec3 at = ceiling != nullptr ? ceiling->GetTransform().Position() : GetTransform().Position();
        crouch = ceiling != nullptr &&
                 Physics::OverlapCircle({at.x, at.y}, k_CeilingRadius, m_WhatIsGround) != nullptr;
    }
    m_Crouch = crouch;
    if (Animator* anim = m_Anim.Get()) {
        anim->SetBool("Crouch", crouch);
    }
    if (!m_Grounded && !m_AirControl) {
        return;
    }
    if ((m_FacingRight && a_move < 0.0f) || (!m_FacingRight && a_move > 0.0f)) {
        Flip();
    }
    if (crouch) {
        a_move *= m_CrouchSpeed;
    }
    if (Animator* anim = m_Anim.Get()) {
        anim->SetFloat("Speed", std::fabs(a_move));
    }
    if (std::fabs(a_move) > 0.1f && m_Grounded) {
        PlayWalkSound();
    } else {
        StopWalkSound();
    }
    const Vec3 pos = GetTransform().Position();
    const Vec3 right = GetTransform().Right();
    const Vec2 facing{right.x, right.y};
    const int ground = VaroUtils::GetGroundLayerMask();
    if (Physics::Raycast({pos.x, pos.y - k_WallRayLow}, facing, k_WallRayLength, ground) ||
        Physics::Raycast({pos.x, pos.y + k_WallRayHigh}, facing, k_WallRayLength, ground)) {
        return; // against a wall: he does not push into it
    }
    Body* body = m_RigidBody.Get();
    body->SetVelocity({a_move * m_MaxSpeed, body->Velocity().y});
}

void VaroHero::Flip() {
    m_FacingRight = !m_FacingRight;
    GetTransform().SetLocalRotation(m_FacingRight ? Quat() : Quat::Euler(0.0f, 180.0f, 0.0f));
}

int VaroHero::GetFrontSign() const {
    return GetTransform().Right().x > 0.0f ? 1 : -1;
}

// --- Sounds ----------------------------------------------------------------------------------

void VaroHero::PlayWalkSound() {
    AudioSource* source = audioSourceMovment.Get();
    if (source == nullptr || source->IsPlaying()) {
        return;
    }
    source->clip = audioWalk;
    source->loop = true;
    source->Play();
}

void VaroHero::StopWalkSound() {
    AudioSource* source = audioSourceMovment.Get();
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
    m_CurLifePoints -= damage;
    Log::Info("Hero is taking " + FormatNumber(damage) + " damage. " + FormatNumber(m_CurLifePoints) +
              " HP left.");
    if (m_CurLifePoints <= 0.0f) {
        Die(false);
    }
}

void VaroHero::Die(bool quickRestart) {
    dying = true;
    if (m_PowerState == VaroHeroState::SetupTeleport || m_PowerState == VaroHeroState::InstantStop) {
        if (Animator* anim = m_Anim.Get()) {
            anim->SetTrigger("instantStopTriggerEnd");
        }
    }
    m_CurLifePoints = 0.0f;
    // The respawn record (board and camera) and the death notice to the achievements join
    // here with their owners; a quick restart does not count as a death.
    StartRoutine(ReloadLevelOnDeath(quickRestart));
}

Routine VaroHero::ReloadLevelOnDeath(bool quick) {
    SceneObject& self = Object();
    for (Collider* collider : self.GetComponents<Collider>()) {
        collider->SetEnabled(false);
    }
    Body* body = m_RigidBody.Get();
    if (body != nullptr) {
        body->SetKinematic(true);
    }
    m_PowerState = VaroHeroState::Dead;
    if (VaroBoard::GetCurrent() != nullptr) {
        const Camera* camera = VaroManageCamera::Single().GetMainCamera();
        VaroBoard::SetCurrentAsRespawn(camera != nullptr ? camera->GetTransform().Position() : Vec3{});
    } else {
        Log::Warning("No current VaroBoard on death");
    }
    if (body != nullptr) {
        body->SetVelocity({0.0f, 0.0f});
    }
    if (!quick) {
        SceneObject* deathFx = FxCharacterDead.Get();
        for (std::size_t i = 0; i < self.ChildCount(); ++i) {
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
        co_await WaitSeconds{WaitingTimeBeforeReLoad};
    } else if (TransitionCamera* transition = TransitionCamera::instance()) {
        if (Animator* animator = transition->animator()) {
            animator->SetTrigger("quick");
        }
    }
    if (VaroManageLevels* levels = VaroManageLevels::Single()) {
        levels->ReloadCurrentLevelBehind(TransitionCamera::ETransition::dead);
    } else {
        LaunchNextLevel();
    }
}

void VaroHero::LaunchNextLevel() {
    if (VaroManageLevels* levels = VaroManageLevels::Single()) {
        levels->ReloadCurrentLevel();
        return;
    }
    SceneManager& scenes = Engine::Current().Scenes();
    const Scene* active = scenes.ActiveScene();
    if (active == nullptr) {
        return;
    }
    const int buildIndex = scenes.BuildIndexOf(active->Name());
    if (buildIndex < 0) {
        Log::Warning("Cannot reload scene " + active->Name() + ": it is not in the build list");
        return;
    }
    scenes.LoadScene(buildIndex, LoadMode::Single);
}

} // namespace varo
