/*
 * Each frame the game time is folded into a cycle phase, a curve turns the phase into a stretch
 * ratio, and the ratio sets the drawer's local x scale and decides whether the sound plays. The
 * pose is computed afresh from the clock, so a long frame causes no drift.
 */
#include "mechanisms/VaroBridge.h"

#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/ShapeColliders.h"

#include <algorithm>
#include <cmath>

namespace varo {

VARO_REGISTER_COMPONENT(VaroBridge) {
    type.Field("m_CycleStretchRatio", &VaroBridge::m_CycleStretchRatio)
        .Field("m_CycleDuration", &VaroBridge::m_CycleDuration)
        .Field("m_StretchMin", &VaroBridge::m_StretchMin)
        .Field("m_StretchMax", &VaroBridge::m_StretchMax)
        .Field("audioSource", &VaroBridge::audioSource)
        .Field("audioOpenClose", &VaroBridge::audioOpenClose);
}

float VaroBridge::Phase(double a_time, float a_cycleDuration) {
    if (a_cycleDuration <= 0.01f) {
        return 0.0f;
    }
    // The remainder is taken in double before narrowing, so a long game time keeps its fraction:
    // 12.5 s in a 5 s cycle leaves 2.5, phase 0.5.
    return static_cast<float>(std::fmod(a_time, static_cast<double>(a_cycleDuration)) / a_cycleDuration);
}

void VaroBridge::OnCreate() {
    for (std::size_t i = 0; i < Object().ChildCount(); ++i) {
        if (SceneObject* child = Object().Child(i); child->Name() == "BridgeDrawer") {
            m_DrawerCollider.Reset(child->GetComponent<BoxCollider>());
            break;
        }
    }
}

void VaroBridge::OnFirstFrame() {
    if (AudioSource* source = audioSource.Get()) {
        source->clip = audioOpenClose;
        source->loop = true;
    }
}

void VaroBridge::OnFrame() {
    const float phase = Phase(Time::Get().time, m_CycleDuration);
    // Clamped so a curve that overshoots cannot push the drawer past its limits.
    m_CurStretchRatio = std::clamp(m_CycleStretchRatio.Evaluate(phase), 0.0f, 1.0f);
    m_CurStretch = m_StretchMin + (m_StretchMax - m_StretchMin) * m_CurStretchRatio;
    if (BoxCollider* drawer = m_DrawerCollider.Get()) {
        Transform& t = drawer->Object().GetTransform();
        const Vec3 scale = t.LocalScale();
        t.SetLocalScale({m_CurStretch, scale.y, scale.z});
    }
    if (AudioSource* source = audioSource.Get()) {
        // The outer tenths count as standing still. Play is called just when the source is silent,
        // so the loop is not restarted each frame.
        const bool moving = m_CurStretchRatio > 0.1f && m_CurStretchRatio < 0.9f;
        if (moving && !source->IsPlaying()) {
            source->Play();
        } else if (!moving && source->IsPlaying()) {
            source->Stop();
        }
    }
}

} // namespace varo
