/*
 * Moves the platform towards one target point at a time and picks the next when it arrives.
 * OnFrame first serves any waiting time, then works out the speed, moves, and on arrival calls
 * ChooseNextTarget, which sets both the new target and the wait before leaving for it. Setup makes
 * point 0 the first target and puts the platform there, so the first arrival comes at once and is
 * where waiting for the hero takes place.
 */
#include "mechanisms/VaroPlatform.h"

#include "hero/VaroHero.h"
#include "mechanisms/VaroMagnet.h"
#include "platform/MathUtils.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/audio/AudioSource.h"

namespace varo {

VARO_REGISTER_COMPONENT(VaroPlatform) {
    type.Field("m_Speed", &VaroPlatform::m_Speed)
        .Field("m_SpeedEasingMinRatio", &VaroPlatform::m_SpeedEasingMinRatio)
        .Field("m_SpeedEasingDistance", &VaroPlatform::m_SpeedEasingDistance)
        .Field("m_StartWaitTime", &VaroPlatform::m_StartWaitTime)
        .Field("m_MidWaitTime", &VaroPlatform::m_MidWaitTime)
        .Field("m_EndWaitTime", &VaroPlatform::m_EndWaitTime)
        .Field("m_Loop", &VaroPlatform::m_Loop)
        .Field("m_waitForPlayer", &VaroPlatform::m_waitForPlayer)
        .Field("m_Platform", &VaroPlatform::m_Platform)
        .Field("m_Points", &VaroPlatform::m_Points)
        .Field("audioMoving", &VaroPlatform::audioMoving);
}

void VaroPlatform::Init() {
    m_wait = m_waitForPlayer;
    if (SceneObject* platform = m_Platform.Get()) {
        m_magnet.Reset(platform->GetComponentInChildren<VaroMagnet>(true));
    }
    audioSource.Reset(Object().GetComponent<AudioSource>());
    if (const AudioSource* source = audioSource.Get()) {
        initVolume = source->volume;
    }
}

void VaroPlatform::Setup() {
    m_Forward = true;
    m_wait = m_waitForPlayer;
    // This wait is followed by m_MidWaitTime, set on the immediate arrival at point 0: with the
    // defaults the platform leaves after about 1 + 0.25 s.
    m_WaitTimeLeft = m_StartWaitTime;
    m_CurTargetPointIndex = 0;
    if (!m_Points.empty() && m_Points[0]) {
        m_CurTargetPointPos = m_Points[0];
        if (SceneObject* platform = m_Platform.Get()) {
            platform->GetTransform().SetPosition(m_Points[0]->GetTransform().Position());
        }
    }
    if (AudioSource* source = audioSource.Get()) {
        source->clip = audioMoving;
        source->loop = true;
    }
}

float VaroPlatform::EasedSpeed(float a_distance) const {
    if (a_distance >= m_SpeedEasingDistance || m_SpeedEasingDistance <= 0.0f) {
        return m_Speed;
    }
    // Rises in a line from the minimum ratio at the end point to full speed at the easing
    // distance: with ratio 0.2, distance 1 and speed 1, half way gives 0.2 + 0.5 * 0.8 = 0.6. The
    // ratio must stay above 0, or a platform standing on the end point could not leave it.
    return (m_SpeedEasingMinRatio + a_distance * (1.0f - m_SpeedEasingMinRatio) / m_SpeedEasingDistance) *
           m_Speed;
}

int VaroPlatform::EasingPointIndex() const {
    const int last = static_cast<int>(m_Points.size()) - 1;
    const int target = m_CurTargetPointIndex;
    // With four points, heading forward to 1 or back to 0 gives point 0, heading forward to 3 or
    // back to 2 gives point 3, and the middle legs give -1.
    if ((m_Forward && target == 1) || (!m_Forward && target == 0)) {
        return 0;
    }
    if ((m_Forward && target == last) || (!m_Forward && target == last - 1)) {
        return last;
    }
    return -1;
}

bool VaroPlatform::HeroRides() const {
    const VaroMagnet* magnet = m_magnet.Get();
    const VaroHero* hero = VaroHero::Single();
    // False without a magnet or a hero, so a platform waiting for him then stays put.
    return magnet != nullptr && hero != nullptr && magnet->HasObject(&hero->Object());
}

void VaroPlatform::PlaySound() {
    // A source that is already playing is left alone, so calling this each frame does not restart
    // the clip.
    if (AudioSource* source = audioSource.Get(); source != nullptr && !source->IsPlaying()) {
        source->clip = audioMoving;
        source->Play();
    }
}

void VaroPlatform::SetTarget(int a_index) {
    m_CurTargetPointIndex = a_index;
    // The index is not checked here. ChooseNextTarget stays in range because OnFrame turns away
    // routes of fewer than two points.
    m_CurTargetPointPos = m_Points[static_cast<std::size_t>(a_index)];
}

void VaroPlatform::ChooseNextTarget() {
    const int last = static_cast<int>(m_Points.size()) - 1;
    if (m_Forward) {
        if (m_CurTargetPointIndex < last) {
            SetTarget(m_CurTargetPointIndex + 1);
            m_WaitTimeLeft = m_MidWaitTime;
        } else if (m_Loop) {
            SetTarget(0);
            m_WaitTimeLeft = m_MidWaitTime;
        } else {
            // Turning back aims at the neighbour, since the last point has just been reached. The
            // wait chosen is spent here, before the new leg starts.
            m_Forward = false;
            SetTarget(last - 1);
            m_WaitTimeLeft = m_EndWaitTime;
        }
    } else if (m_CurTargetPointIndex > 0) {
        SetTarget(m_CurTargetPointIndex - 1);
        m_WaitTimeLeft = m_MidWaitTime;
    } else {
        m_Forward = true;
        SetTarget(1);
        m_WaitTimeLeft = m_StartWaitTime;
    }
}

void VaroPlatform::OnFrame() {
    if (pause || m_Points.size() < 2) {
        return;
    }
    SceneObject* platform = m_Platform.Get();
    AudioSource* source = audioSource.Get();
    if (m_WaitTimeLeft > 0.0f) {
        if (source != nullptr && source->IsPlaying()) {
            source->Stop();
        }
        // The frame that uses up the wait does not move the platform; time left over is not
        // carried into the leg.
        m_WaitTimeLeft -= Time::Delta();
        return;
    }
    const SceneObject* target = m_CurTargetPointPos.Get();
    if (platform == nullptr || target == nullptr) {
        return;
    }
    Transform& t = platform->GetTransform();
    float v = m_Speed;
    // A looping route skips the easing and keeps m_Speed throughout.
    if (!m_Loop) {
        PlaySound();
        if (const int end = EasingPointIndex(); end >= 0 && m_Points[static_cast<std::size_t>(end)]) {
            const float r = Vec3::Distance(
                t.Position(), m_Points[static_cast<std::size_t>(end)]->GetTransform().Position());
            if (r < m_SpeedEasingDistance) {
                if (source != nullptr) {
                    source->volume = 1.0f;
                }
                v = EasedSpeed(r);
            }
        }
    }
    const Vec3 goal = target->GetTransform().Position();
    t.SetPosition(MoveTowards(t.Position(), goal, v * Time::Delta()));
    // Exact equality relies on MoveTowards landing on the goal itself when it is within one step.
    if (!(t.Position() == goal)) {
        return;
    }
    // While the hero is missing the target stays the same, so this test repeats each frame until
    // he rides.
    if (m_wait && !HeroRides()) {
        return;
    }
    PlaySound();
    m_wait = false;
    ChooseNextTarget();
}

} // namespace varo
