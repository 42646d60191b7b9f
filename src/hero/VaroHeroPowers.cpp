// The hero's power handling: every frame he gathers the facts, asks the power rules and carries
// out their answer.

#include "camera/ShakeCam.h"
#include "effects/VaroFx.h"
#include "framework/VaroUtils.h"
#include "hero/FiringRole.h"
#include "hero/VaroBareer.h"
#include "hero/VaroBarrierPlacement.h"
#include "hero/VaroHero.h"
#include "hero/VaroPowerZone.h"
#include "hero/VaroTeleportGate.h"
#include "hero/VaroTeleportOutputTester.h"
#include "platform/Log.h"
#include "platform/SceneLoader.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/physics/Body.h"
#include "platform/physics/Physics.h"
#include "platform/physics/ShapeColliders.h"

#include <cmath>

namespace varo {

namespace {

FiringRole* WeaponOn(SceneObject* object) {
    return object != nullptr ? object->GetComponent<FiringRole>() : nullptr;
}

} // namespace

// The order matters: zone and input first, then the held flags, the facts, the decision, its
// action and last the new state. The zone is looked up once, so the held powers and the decision
// work from the same one.
void VaroHero::HandlePowers() {
    m_CurPowerAtPosition = VaroPowerZone::GetPowerAt(GetTransform().Position(), PowerCheckRadius);
    const VaroPower p = m_CurPowerAtPosition;
    const ActionInput button{Input::GetButtonDown("Jump"), Input::GetButton("Jump"),
                             Input::GetButtonUp("Jump")};
    // The fold works on a copy of the on-screen flags. Two are written back below; pressedTouch is
    // only read by the fold, so it needs no copy back.
    HudActionState hud{m_HudAction, activated, pressedTouch};
    const ActionInput input = FoldActionInput(InputsActive(), button, hud);
    m_HudAction = hud.m_HudAction;
    activated = hud.activated;

    // The held powers are worked out afresh every frame from the button and the zone. Letting go
    // or leaving the zone therefore ends them with no decision needed.
    m_CurDemat = input.held && p == VaroPower::Demat;
    // The old value is kept so that the animator gets its trigger only on the frame where heavy
    // begins or ends.
    const bool wasHeavy = m_CurHeavy;
    m_CurHeavy = input.held && p == VaroPower::Heavy;
    m_CurInstantStop = input.held && p == VaroPower::InstantStop;
    Animator* anim = m_parts.anim.Get();
    if (anim != nullptr && wasHeavy != m_CurHeavy) {
        anim->SetTrigger(m_CurHeavy ? "HeavyTriggerBegin" : "HeavyTriggerEnd");
    }

    PowerFacts facts;
    facts.state = m_PowerState;
    facts.zone = p;
    facts.input = input;
    facts.inputsActive = InputsActive();
    facts.inGate = VaroTeleportGate::HeroOverlappedGate() != nullptr;
    facts.dashOrJetRuns = m_motor.DashOrJetRuns();
    // The line test costs a physics query, so it is made only on a press in a jet zone; otherwise
    // jetSurface stays false.
    if (input.press && p == VaroPower::Jet && JetCheckSart.Get() != nullptr && JetCheckEnd.Get() != nullptr) {
        const Vec3 a = JetCheckSart->GetTransform().Position();
        const Vec3 b = JetCheckEnd->GetTransform().Position();
        const RaycastHit hit =
            Physics::Linecast({a.x, a.y}, {b.x, b.y}, VaroUtils::GetGroundLayerMask(), TriggerQuery::Ignore);
        const Vec3 right = GetTransform().Right();
        // The dot product is near 0 when the surface runs along his facing axis. Facing (1, 0), a
        // floor normal (0, 1) gives 0 and passes, while a wall normal (-1, 0) gives 1 and fails.
        // The limit 0.1 allows a tilt of a little under 6 degrees.
        facts.jetSurface = hit && std::fabs(hit.normal.x * right.x + hit.normal.y * right.y) < 0.1f;
    }
    const PowerDecision decision = DecidePower(facts);
    // Carried out before the state changes, so the log lines in CarryOut print the state he was in
    // when the press came.
    CarryOut(decision.action);
    // EndInstantStop writes the state itself; for the other actions this is where the new state
    // takes effect.
    if (decision.action != PowerAction::EndInstantStop) {
        m_PowerState = decision.next;
    }
    // Tested after the update, so the handle is already placed in the frame where the aim starts,
    // and no longer moves in the frame where it is confirmed or cancelled.
    if (m_PowerState == VaroHeroState::SetupTeleport) {
        TurnTeleportHandle();
    }
}

// The angle grows with frame time for as long as he aims, at TeleportRotationSpeed degrees a
// second, even when there is no handle to move. StartAim sets it back to angleStart.
void VaroHero::TurnTeleportHandle() {
    m_TeleportCurrentAngle += Time::Delta() * TeleportRotationSpeed;
    if (SceneObject* handle = TeleportHandle.Get()) {
        const HandlePose pose = TeleportHandlePose(GetTransform().Position(), m_TeleportCurrentAngle,
                                                   FacingRight(), TeleportRotationRadius);
        handle->GetTransform().SetPositionAndRotation(pose.position, pose.rotation);
    }
}

// Undoes what StartInstantStop set up: state, flag, looping sound, effect and kinematic body. The
// activation sound needs no stop of its own, because the new clip takes over the same audio
// source.
void VaroHero::EndInstantStop() {
    m_PowerState = VaroHeroState::None;
    m_CurInstantStop = false;
    if (Animator* anim = m_parts.anim.Get()) {
        anim->SetTrigger("instantStopTriggerEnd");
    }
    SoundPowerActivation(audioInstantStopDesactivation, false);
    if (VaroFx::FxEnabled()) {
        VaroFx::StopClearFxGroup(FxInstantStop.Get());
    }
    if (Body* body = m_parts.rigidBody.Get()) {
        // With the reset on he comes out of the stop at rest. It is done before the body is handed
        // back to the physics.
        if (m_InstantStopSpeedReset) {
            body->SetVelocity({0.0f, 0.0f});
        }
        body->SetKinematic(false);
    }
}

// Puts a barrier in front of him, on the ground that FindBarrierSpot reports. In the air, without
// a template or without a spot nothing is made, though CarryOut still sets the animation trigger.
void VaroHero::SpawnBarrier() {
    const SceneObject* model = m_parts.bareerTemplate.Get();
    if (model == nullptr || !Grounded()) {
        return;
    }
    const Vec3 at = GetTransform().Position();
    const float footHeight = m_parts.footCollider.Get() != nullptr ? m_parts.footCollider->size.y : 0.0f;
    const auto spot =
        FindBarrierSpot({at.x, at.y}, GetFrontSign(), distanceDetection, characterHeight, footHeight);
    if (!spot) {
        return;
    }
    ShakeCam::Shake(shakeCameraParamBareer, at);
    // The copy stands where the template stands (it moves with him), pulled back by the offset,
    // at the height of the ground found; it goes to the scene root, so his turn does not turn it.
    const Vec3 place = model->GetTransform().Position();
    InstantiateOptions options;
    // With the template at x 5 and an offset of 0.4, the copy stands at x 4.6.
    options.position = Vec3{place.x - spot->offset, spot->point.y, place.z};
    SceneObject* copy = SceneLoader::Instantiate(BareerModel, options);
    if (copy == nullptr) {
        return;
    }
    // The copy has no parent to take his facing from, so the sign on the x scale gives it.
    copy->GetTransform().SetLocalScale({static_cast<float>(GetFrontSign()), 1.0f, 1.0f});
    // Pulled far back against a near wall, the barrier would crowd him: he steps back by half the
    // pull.
    if (const auto* barrier = model->GetComponent<VaroBareer>();
        barrier != nullptr && std::fabs(spot->offset) > barrier->Length * 0.5f) {
        // With Length 2 the limit is 1: an offset of 1.4 moves him 0.7 towards negative x, -1.4
        // moves him 0.7 towards positive x, and 0.8 leaves him where he is.
        Vec3 back = GetTransform().Position();
        back.x -= spot->offset * 0.5f;
        GetTransform().SetPosition(back);
    }
}

// The powers share one audio source, so a new sound replaces the one before. The loop flag is
// written each time; otherwise a one-shot after a looping clip would repeat.
void VaroHero::SoundPowerActivation(const ClipHandle& clip, bool isLooping) {
    if (AudioSource* source = audioPower2d.Get()) {
        source->clip = clip;
        source->loop = isLooping;
        source->Play();
    }
}

// Brings effects and sounds in line with the powers of the step. m_PrevDemat is compared but not
// updated here, so it must be moved on outside this method, or the demat start would play again on
// every call.
void VaroHero::PresentPowerStep(bool dashRan, bool jetRan) {
    if (!dashRan) {
        VaroFx::StopClearFxGroup(fxDash.Get());
    }
    if (!jetRan) {
        VaroFx::StopClearFxGroup(fxJetWall.Get());
    }
    if (m_CurDemat != m_PrevDemat) {
        if (m_CurDemat) {
            SoundPowerActivation(audioDematActivation, true);
            PlayFxGroupFacing(FxDematLoop.Get());
            PlayFxGroupFacing(FxDematStart.Get());
        } else {
            SoundPowerActivation(audioDematDesactivation, false);
            VaroFx::StopClearFxGroup(FxDematLoop.Get());
            PlayFxGroupFacing(FxDematStop.Get());
        }
    }
    AudioSource* source = audioPower2d.Get();
    if (m_CurHeavy) {
        // The heavy clip does not loop; it is started again whenever it has ended or another clip
        // has taken the source.
        if (source != nullptr && (!(source->clip == audioHeavy) || !source->IsPlaying())) {
            SoundPowerActivation(audioHeavy, false);
        }
        if (VaroFx::FxEnabled()) {
            PlayFxGroupFacing(FxHeavyLoop.Get());
        }
    } else {
        // The clip is compared first, so that ending heavy does not cut off the sound of another
        // power.
        if (source != nullptr && source->clip == audioHeavy) {
            source->Stop();
        }
        VaroFx::StopClearFxGroup(FxHeavyLoop.Get());
    }
}

void VaroHero::StopPowerPresentation() {
    for (SceneObject* group : {fxDash.Get(), fxJetWall.Get(), fxFire.Get(), FxInstantStop.Get(),
                               FxDematLoop.Get(), FxHeavyLoop.Get()}) {
        VaroFx::StopClearFxGroup(group);
    }
    // A death or reset while a power held its looping sound (demat) must not leave it playing.
    if (AudioSource* source = audioPower2d.Get(); source != nullptr && source->loop) {
        // Only looping sounds are cut; a one-shot has loop false and plays to its end.
        source->Stop();
        source->loop = false;
    }
}

// Performs the action that DecidePower chose. Apart from EndInstantStop it leaves m_PowerState to
// HandlePowers. Animator, body, handle and weapons may each be missing, and then just their part
// is skipped.
void VaroHero::CarryOut(PowerAction action) {
    Animator* anim = m_parts.anim.Get();
    Body* body = m_parts.rigidBody.Get();
    // Shared by cancelling and confirming, so both leave the aim in the same way. Aiming borrows
    // the animator triggers of the instant stop.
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
        break;
    case PowerAction::Fire:
        if (FiringRole* weapon = WeaponOn(Weapon.Get())) {
            weapon->Fire();
            if (anim != nullptr) {
                anim->SetTrigger("FireTrigger");
            }
            PlayFxGroupFacing(fxFire.Get());
        } else {
            // Without a weapon there is nothing to fire, so its effect stops.
            VaroFx::StopClearFxGroup(fxFire.Get());
        }
        break;
    case PowerAction::FireGrenade:
        if (FiringRole* launcher = WeaponOn(GrenadeWeapon.Get())) {
            launcher->Fire();
            if (anim != nullptr) {
                anim->SetTrigger("GrenadeTrigger");
            }
        }
        break;
    case PowerAction::CancelTeleport:
        endAim();
        break;
    case PowerAction::EndInstantStop:
        EndInstantStop();
        break;
    case PowerAction::PassGate:
        if (const VaroTeleportGate* gate = VaroTeleportGate::HeroOverlappedGate()) {
            // A gate without an output leaves him where he is, with no sound, shake or effect.
            if (const VaroTeleportGate* output = gate->OutputGate()) {
                GetTransform().SetPosition(output->GetTransform().Position());
                SoundPowerActivation(audioTeleportIn_Out, false);
                // The position is read again after the move, so the shake is centred on the gate
                // he arrives at.
                ShakeCam::Shake(shakeCameraParamTeleport, GetTransform().Position());
                PlayFxGroupFacing(FxTeleportOut.Get());
            }
        }
        break;
    case PowerAction::StartDash:
        // This only sets the timer; the movement itself comes from the motor's steps.
        m_motor.StartDash(m_DashDuration);
        if (anim != nullptr) {
            anim->SetTrigger("DashTrigger");
        }
        SoundPowerActivation(audioDash, false);
        ShakeCam::Shake(shakeCameraParamDash, GetTransform().Position());
        PlayFxGroupFacing(fxDash.Get());
        break;
    case PowerAction::SpawnBarrier:
        SpawnBarrier();
        if (anim != nullptr) {
            anim->SetTrigger("BareerTrigger");
        }
        break;
    case PowerAction::StartJet:
        m_motor.StartJet(m_JetDuration);
        PlayFxGroupFacing(fxJetWall.Get());
        SoundPowerActivation(audioWallrun, false);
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
            // Reset at the start of each aim, because ConfirmTeleport relies on this tester's
            // IsValid.
            if (auto* tester = handle->GetComponent<VaroTeleportOutputTester>()) {
                tester->ResetTester();
            }
        }
        break;
    case PowerAction::ConfirmTeleport: {
        SceneObject* handle = TeleportHandle.Get();
        const auto* tester = handle != nullptr ? handle->GetComponent<VaroTeleportOutputTester>() : nullptr;
        // On an invalid target no tunnel is made, but the aim still ends below, so another try
        // needs a new StartAim.
        if (tester != nullptr && tester->IsValid()) {
            VaroTeleportGate::CreateTeleportTunnel(TeleportGateModel, GetTransform().Position(),
                                                   handle->GetTransform().Position());
        }
        endAim();
        break;
    }
    case PowerAction::InstantStopBusy:
        Log::Info(VaroHeroStateName(m_PowerState));
        break;
    case PowerAction::StartInstantStop:
        // Prints "None", since the decision starts an instant stop only from that state.
        Log::Info(VaroHeroStateName(m_PowerState));
        // Set by hand because an on-screen press gives press without held in its first frame,
        // which left the flag false in HandlePowers.
        m_CurInstantStop = true;
        if (body != nullptr) {
            body->SetVelocity({0.0f, 0.0f});
        }
        if (anim != nullptr) {
            anim->SetTrigger("instantStopTriggerBegin");
        }
        // Loops until another clip replaces it, normally the one EndInstantStop plays, or until
        // StopPowerPresentation stops it.
        SoundPowerActivation(audioInstantStopActivation, true);
        if (VaroFx::FxEnabled()) {
            PlayFxGroupFacing(FxInstantStop.Get());
        }
        if (body != nullptr) {
            body->SetKinematic(true);
        }
        break;
    }
}

} // namespace varo
