/*
 * Drives a crusher's head through a loop of timed shaking, strike, rest and climb, one step per
 * frame. OnFrame reads the phase from two countdowns and a few flags, and a phase that ends hands
 * over to the next within the same frame. Init saves the start position and the tuned times, and
 * Setup restores them, both at a level reset and when the climb is done. The damage zone is
 * switched along with the phases, and a pause holds the countdowns because they run down in
 * OnFrame alone.
 */
#include "mechanisms/VaroSmasher.h"

#include "effects/VaroFx.h"
#include "platform/MathUtils.h"
#include "platform/Random.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/ShapeColliders.h"

namespace varo {

VARO_REGISTER_COMPONENT(VaroSmasher) {
    type.Field("m_shakingTime", &VaroSmasher::m_shakingTime)
        .Field("m_rangeShake", &VaroSmasher::m_rangeShake)
        .Field("m_moveSpeed", &VaroSmasher::m_moveSpeed)
        .Field("m_PauseAfterHit", &VaroSmasher::m_PauseAfterHit)
        .Field("m_BackToInitPos", &VaroSmasher::m_BackToInitPos)
        .Field("m_smasher", &VaroSmasher::m_smasher)
        .Field("m_EndPosition", &VaroSmasher::m_EndPosition)
        .Field("m_Fx", &VaroSmasher::m_Fx)
        .Field("audioSource", &VaroSmasher::audioSource)
        .Field("audioWarning", &VaroSmasher::audioWarning)
        .Field("audioHit", &VaroSmasher::audioHit);
}

// OnFrame counts m_shakingTime and m_PauseAfterHit down in place, so their tuned values are copied
// here, before the first countdown, for Setup to put back.
void VaroSmasher::Init() {
    m_killzone.Reset(Object().FindChild("Smasher/DamageZone"));
    if (SceneObject* zone = m_killzone.Get()) {
        m_Collider.Reset(zone->GetComponent<BoxCollider>());
    }
    m_initialPos = HeadPosition();
    m_shakingTimeInit = m_shakingTime;
    m_PauseAfterHitInit = m_PauseAfterHit;
}

void VaroSmasher::Setup() {
    m_IsMovedDown = false;
    m_IsPaused = false;
    m_IsMovedUp = false;
    m_FxActive = false;
    m_shakingTime = m_shakingTimeInit;
    m_PauseAfterHit = m_PauseAfterHitInit;
    SetDamage(true);
    if (SceneObject* head = m_smasher.Get()) {
        head->GetTransform().SetPosition(m_initialPos);
    }
}

Vec3 VaroSmasher::HeadPosition() const {
    const SceneObject* head = m_smasher.Get();
    return head != nullptr ? head->GetTransform().Position() : Vec3{};
}

void VaroSmasher::SetDamage(bool a_on) {
    if (BoxCollider* collider = m_Collider.Get()) {
        collider->SetEnabled(a_on);
    }
}

void VaroSmasher::PlayClip(const ClipHandle& a_clip) {
    AudioSource* source = audioSource.Get();
    if (source == nullptr || a_clip.Empty()) {
        return;
    }
    // OnFrame asks for the same clip frame after frame; without this test the sound would restart
    // from its beginning each time.
    if (!(source->IsPlaying() && source->clip == a_clip)) {
        source->clip = a_clip;
        source->Play();
    }
}

// Moves in x and y and writes z as 0, which is why arrival is tested on x and y alone. The head
// must exist: OnFrame checks it first.
void VaroSmasher::MoveHeadTowards(Vec3 a_goal, float a_speed) {
    Transform& t = m_smasher->GetTransform();
    const Vec3 at = t.Position();
    const Vec2 next = MoveTowards(Vec2{at.x, at.y}, Vec2{a_goal.x, a_goal.y}, a_speed * Time::Delta());
    t.SetPosition({next.x, next.y, 0.0f});
}

void VaroSmasher::OnFrame() {
    SceneObject* head = m_smasher.Get();
    const SceneObject* end = m_EndPosition.Get();
    if (pause || head == nullptr || end == nullptr) {
        return;
    }
    const Vec3 endPos = end->GetTransform().Position();
    // 1. The warning.
    if (m_shakingTime > 0.0f) {
        SetDamage(false);
        const Vec3 u = (endPos - HeadPosition()).Normalized();
        // The offset is measured from the saved start, not from the current place, so the shakes
        // don't add up and the head doesn't creep towards the end point.
        head->GetTransform().SetPosition(m_initialPos + u * Random::Range(0.0f, m_rangeShake));
        m_shakingTime -= Time::Delta();
        const auto& warning = audioWarning.Get();
        // Starts the warning when its length is what remains: with 2 s of shaking and a 0.5 s
        // clip, it begins about 1.5 s in and ends near the strike.
        if (warning && m_shakingTime <= warning->Length()) {
            PlayClip(audioWarning);
        }
        if (m_shakingTime > 0.0f) {
            return;
        }
        m_shakingTime = 0.0f; // the strike starts in this same frame
    }
    // 2. The strike.
    if (!m_IsMovedDown) {
        SetDamage(true);
        MoveHeadTowards(endPos, m_moveSpeed);
    }
    // 3. The rest at the end.
    const Vec3 at = HeadPosition();
    // Exact equality is the arrival test, so the last step of the strike has to land on the end
    // point itself.
    if (at.x == endPos.x && at.y == endPos.y) {
        if (!m_FxActive) {
            m_FxActive = true;
            if (SceneObject* fx = m_Fx.Get()) {
                VaroFx::PlayFxGroupWithoutHero(fx);
            }
        }
        m_IsMovedDown = true;
        m_PauseAfterHit -= Time::Delta();
        if (m_PauseAfterHit <= 0.0f) {
            m_IsPaused = true;
        }
        PlayClip(audioHit);
    }
    // 4. The climb.
    if (m_IsMovedDown && m_IsPaused) {
        m_IsMovedUp = true;
        SetDamage(false);
        MoveHeadTowards(m_initialPos, m_BackToInitPos);
        // 5. Back at the start: the next cycle.
        const Vec3 now = HeadPosition();
        if (now.x == m_initialPos.x && now.y == m_initialPos.y) {
            // Refills both countdowns and clears the flags; without it m_IsMovedDown would keep
            // the next strike from starting.
            Setup();
        }
    }
}

} // namespace varo
