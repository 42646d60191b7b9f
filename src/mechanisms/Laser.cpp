/*
 * Runs a beam through its phases on a single timer. Setup lays the beam out and enters the off
 * phase; OnFrame adds time and calls the Enter method of the next phase, which sets the phase and
 * zeroes the timer. SetWidth keeps the lines, the damage box and the particle shapes in step. It
 * reads m_phase, so the phase must be set before it is called.
 */
#include "mechanisms/Laser.h"

#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/audio/AudioSource.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/ShapeColliders.h"
#include "platform/render/LineRenderer.h"

#include <cmath>
#include <numbers>

namespace varo {

VARO_REGISTER_COMPONENT(Laser) {
    type.Field("startPoint", &Laser::startPoint)
        .Field("endPoint", &Laser::endPoint)
        .Field("laserLines", &Laser::laserLines)
        .Field("particlesWarning", &Laser::particlesWarning)
        .Field("deadzone", &Laser::deadzone)
        .Field("particlesOnBeam", &Laser::particlesOnBeam)
        .Field("WaitingDuration", &Laser::WaitingDuration)
        .Field("activationDuration", &Laser::activationDuration)
        .Field("warningDuration", &Laser::warningDuration)
        .Field("soundWarning", &Laser::soundWarning)
        .Field("soundEnable", &Laser::soundEnable)
        .Field("laserAudio", &Laser::laserAudio)
        .Field("lasergrowing", &Laser::lasergrowing)
        .Field("updateLaserPosition", &Laser::updateLaserPosition);
}

namespace {

void Show(const Ref<SceneObject>& a_go, bool a_shown) {
    if (SceneObject* go = a_go.Get()) {
        go->SetActive(a_shown);
    }
}

} // namespace

void Laser::Setup() {
    // EnterOff does not hide the warning, so a Setup in the middle of the warning phase has to do
    // it here.
    Show(particlesWarning, false);
    for (const Ref<LineRenderer>& line : laserLines) {
        if (LineRenderer* l = line.Get()) {
            // The width curve alone decides the beam's width.
            l->startWidth = 1.0f;
            l->endWidth = 1.0f;
        }
    }
    if (AudioSource* audio = laserAudio.Get()) {
        // Both sounds share this source and repeat until EnterOff stops it.
        audio->loop = true;
    }
    UpdateLaserAlign();
    EnterOff();
}

void Laser::EnterOff() {
    m_phase = Phase::Off;
    m_timer = 0.0f;
    Show(startPoint, false);
    Show(endPoint, false);
    if (BoxCollider* box = deadzone.Get()) {
        box->Object().SetActive(false);
    }
    // The phase is already Off, so this thins only the lines; the box and the particle shapes keep
    // their size.
    SetWidth(0.0f);
    for (const Ref<ParticleSystem>& fx : particlesOnBeam) {
        if (ParticleSystem* s = fx.Get()) {
            s->SetEmitting(false);
        }
    }
    if (AudioSource* audio = laserAudio.Get()) {
        audio->Stop();
    }
}

void Laser::EnterWarning() {
    m_phase = Phase::Warning;
    m_timer = 0.0f;
    if (SceneObject* warning = particlesWarning.Get()) {
        // Placed anew on each warning, since the start point may have moved since the last one.
        if (startPoint) {
            warning->GetTransform().SetPosition(startPoint->GetTransform().Position());
        }
        warning->SetActive(true);
    }
    PlaySound(soundWarning);
}

void Laser::EnterActive() {
    m_phase = Phase::Active;
    m_timer = 0.0f;
    Show(particlesWarning, false);
    // Without both ends there is no beam: nothing is drawn and nothing hurts.
    if (!HasEnds()) {
        return;
    }
    Show(startPoint, true);
    Show(endPoint, true);
    if (BoxCollider* box = deadzone.Get()) {
        box->Object().SetActive(true);
    }
    // This class switches the line objects on but not off again: in the other phases their zero
    // width hides them.
    for (const Ref<LineRenderer>& line : laserLines) {
        if (LineRenderer* l = line.Get()) {
            l->Object().SetActive(true);
        }
    }
    for (const Ref<ParticleSystem>& fx : particlesOnBeam) {
        if (ParticleSystem* s = fx.Get()) {
            s->SetEmitting(true);
            // EnterOff only halts emission, so a system may still be playing when the next active
            // phase begins.
            if (!s->IsPlaying()) {
                s->Play();
            }
        }
    }
    PlaySound(soundEnable);
    // Sizes the damage box in the same call that switched it on, so it does not start with the
    // height left from an earlier cycle.
    SetWidth(lasergrowing.Evaluate(0.0f));
}

void Laser::PlaySound(const ClipHandle& a_clip) {
    // An unset clip leaves the source alone, so whatever it was playing goes on.
    if (AudioSource* audio = laserAudio.Get(); audio != nullptr && a_clip) {
        audio->clip = a_clip;
        audio->Play();
    }
}

void Laser::SetWidth(float a_width) {
    m_width = a_width;
    for (const Ref<LineRenderer>& line : laserLines) {
        if (LineRenderer* l = line.Get()) {
            l->widthCurve = Curve::Constant(a_width);
        }
    }
    if (m_phase != Phase::Active || !HasEnds()) {
        return;
    }
    // A width of 0.5 gives a height of 0.6; the margin keeps the box from being flat when the
    // curve is at 0.
    const float height = a_width + 0.1f;
    if (BoxCollider* box = deadzone.Get()) {
        box->SetSize({box->size.x, height});
    }
    // UpdateLaserAlign stores the beam's length as the box's x size, and it is read back here.
    // Without a box the particle shape gets length 0.
    const float length = deadzone ? deadzone->size.x : 0.0f;
    for (const Ref<ParticleSystem>& fx : particlesOnBeam) {
        if (ParticleSystem* s = fx.Get()) {
            s->shapeScale = {length, height, 0.0f};
        }
    }
}

void Laser::OnFrame() {
    // Aligning resets the box height to 1, so it must come before the switch, where SetWidth
    // restores the current height during the active phase.
    if (updateLaserPosition) {
        UpdateLaserAlign();
    }
    // Only the timer stops in a pause; alignment and the current width are still applied.
    if (!pause) {
        m_timer += Time::Delta();
    }
    // At most one phase change happens per frame. Time beyond a phase's end is dropped, because
    // the next phase starts its timer at 0.
    switch (m_phase) {
    case Phase::Off:
        if (m_timer > WaitingDuration) {
            EnterWarning();
        }
        break;
    case Phase::Warning:
        if (m_timer > warningDuration) {
            EnterActive();
        }
        break;
    case Phase::Active:
        if (m_timer >= activationDuration) {
            EnterOff();
        } else if (HasEnds()) {
            // The curve runs over the fraction of the active time: 0.5 s into 2 s reads it at
            // 0.25.
            SetWidth(lasergrowing.Evaluate(activationDuration > 0.0f ? m_timer / activationDuration : 1.0f));
        }
        break;
    }
}

void Laser::UpdateLaserAlign() {
    if (!HasEnds()) {
        Log::Error("StartPoint or EndPoint isn't defined.");
        return;
    }
    const Vec3 from = startPoint->GetTransform().Position();
    const Vec3 to = endPoint->GetTransform().Position();
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    // Angle and length use x and y only. From (0, 0) to (3, 4) the length is 5, the angle about 53
    // degrees and the middle (1.5, 2).
    const float angle = std::atan2(dy, dx) * 180.0f / std::numbers::pi_v<float>;
    const float distance = std::hypot(dx, dy);
    const Vec3 middle = (from + to) * 0.5f;
    startPoint->GetTransform().SetRotation(Quat::Euler(0.0f, 0.0f, angle));
    for (const Ref<LineRenderer>& line : laserLines) {
        if (LineRenderer* l = line.Get()) {
            l->worldSpace = true;
            l->SetPoints({from, to});
        }
    }
    if (BoxCollider* box = deadzone.Get()) {
        Transform& t = box->Object().GetTransform();
        // The box is centred on its position, so the middle point and the full distance make it
        // span both ends.
        t.SetPosition(middle);
        t.SetRotation(Quat::Euler(0.0f, 0.0f, angle));
        box->SetSize({distance, 1.0f});
    } else {
        Log::Error("deadzone isn't defined.");
    }
    if (particlesOnBeam.empty()) {
        Log::Error("particlesOnBeam isn't defined.");
        return;
    }
    for (const Ref<ParticleSystem>& fx : particlesOnBeam) {
        if (ParticleSystem* s = fx.Get()) {
            Transform& t = s->Object().GetTransform();
            t.SetPosition(middle);
            t.SetRotation(Quat::Euler(0.0f, 0.0f, angle));
            s->shapeScale = {distance, 1.0f, 0.0f};
        }
    }
}

} // namespace varo
