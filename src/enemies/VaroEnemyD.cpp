/*
 * Runs an ambusher as a timed cycle of states, and a group controller that caps how many ambushers
 * are out together. StartShowing and StartHiding begin a phase and OnFrame ends it when the
 * countdown runs out, so the state follows the clock and not the animation. Without a controller
 * an ambusher measures the hero's distance itself and shows on its own; with one, the controller
 * turns its body and calls StartShowing. Hiding is decided by the ambusher in both cases.
 */
#include "enemies/VaroEnemyD.h"

#include "framework/VaroUtils.h"
#include "hero/VaroHero.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/render/SpriteRenderer.h"

namespace varo {

VARO_REGISTER_COMPONENT(VaroEnemyD) {
    type.Base<VaroEnemy>()
        .Field("m_BodyRender", &VaroEnemyD::m_BodyRender)
        .Field("m_ShowRadius", &VaroEnemyD::m_ShowRadius)
        .Field("m_HideRadius", &VaroEnemyD::m_HideRadius)
        .Field("m_ShowHideDuration", &VaroEnemyD::m_ShowHideDuration)
        .Operation("StartShowing", &VaroEnemyD::StartShowing)
        .Operation("StartHiding", &VaroEnemyD::StartHiding)
        .Operation("FlipBody", &VaroEnemyD::FlipBody);
}

VARO_REGISTER_COMPONENT(VaroEnemyDController) {
    type.Field("m_controlled", &VaroEnemyDController::m_controlled)
        .Field("m_countMax", &VaroEnemyDController::m_countMax);
}

void VaroEnemyD::Init() {
    VaroEnemy::Init();
    m_Anim.Reset(GetAnimator());
}

// Returns to Hidden whatever phase was running: the countdown is cleared, and body and colliders
// go off together.
void VaroEnemyD::Setup() {
    VaroEnemy::Setup();
    m_DState = DState::Hidden;
    m_ShowHideDurationLeft = 0.0f;
    if (SpriteRenderer* body = m_BodyRender.Get()) {
        body->color = Rgba::White();
    }
    SetBodyVisible(false);
}

void VaroEnemyD::SetBodyVisible(bool visible) {
    if (SpriteRenderer* body = m_BodyRender.Get()) {
        body->Object().SetActive(visible);
    }
    // Colliders on its own object (what touches and what is shot) are out with the body only.
    for (Collider* collider : Object().GetComponents<Collider>()) {
        collider->SetEnabled(visible);
    }
}

bool VaroEnemyD::GetVisible() const {
    const SpriteRenderer* body = m_BodyRender.Get();
    return body != nullptr && body->Object().ActiveSelf();
}

// Compares squares, which saves a square root. With a radius of 16 the limit is 256: an offset of
// (12, 10, 0) gives 244 and is inside, while a distance of exactly 16 is outside.
bool VaroEnemyD::WithinRadius(Vec3 a_pos, float a_radius) const {
    const Vec3 d = a_pos - GetTransform().Position();
    return d.x * d.x + d.y * d.y + d.z * d.z < a_radius * a_radius;
}

bool VaroEnemyD::IsInShowRadius(Vec3 a_pos) const {
    return WithinRadius(a_pos, m_ShowRadius);
}
bool VaroEnemyD::IsInHideRadius(Vec3 a_pos) const {
    return WithinRadius(a_pos, m_HideRadius);
}

void VaroEnemyD::FlipBody() {
    if (SpriteRenderer* body = m_BodyRender.Get()) {
        VaroUtils::FlipHorizontal(&body->Object(), false);
    }
}

void VaroEnemyD::FlipBodyToward(Vec3 a_pos) {
    const SpriteRenderer* body = m_BodyRender.Get();
    if (body != nullptr && VaroUtils::IsToward(&body->Object(), a_pos)) {
        FlipBody();
    }
}

// Does not look at the current state, so a call during another phase starts a full showing phase.
// The colliders come on here, at the start of the phase, so the ambusher can be touched before it
// counts as Shown.
void VaroEnemyD::StartShowing() {
    if (Animator* anim = m_Anim.Get()) {
        anim->SetTrigger("TypeD_Show_Trigger");
    }
    m_ShowHideDurationLeft = m_ShowHideDuration;
    m_DState = DState::Showing;
    SetBodyVisible(true);
}

void VaroEnemyD::StartHiding() {
    if (Animator* anim = m_Anim.Get()) {
        anim->SetTrigger("TypeD_Hide_Trigger");
    }
    // The colliders stay on as well, since SetBodyVisible(false) is called only when this
    // countdown ends.
    m_ShowHideDurationLeft = m_ShowHideDuration;
    m_DState = DState::Hiding; // the body stays visible until the phase ends
}

void VaroEnemyD::OnFrame() {
    // Tints the sprite on this component's own object, not the one m_BodyRender refers to. The
    // check is made each frame because the controller is linked from outside.
    if (m_controller.Get() == nullptr) {
        if (SpriteRenderer* own = Object().GetComponent<SpriteRenderer>()) {
            own->color = k_AloneColor;
        }
    }
    const VaroHero* hero = VaroHero::Single();
    switch (m_DState) {
    case DState::Hidden:
        // A controlled ambusher must not show from here, or it would bypass the controller's
        // limit.
        if (m_controller.Get() == nullptr && hero != nullptr) {
            const Vec3 at = hero->GetTransform().Position();
            if (IsInShowRadius(at)) {
                FlipBodyToward(at);
                StartShowing();
            }
        }
        break;
    case DState::Shown:
        if (hero != nullptr) {
            const Vec3 at = hero->GetTransform().Position();
            // The gap between the radii prevents flicker at the border. With 16 and 18, a hero at
            // distance 17 neither brings out a hidden ambusher nor sends a shown one back.
            if (!IsInHideRadius(at)) {
                StartHiding();
            } else {
                FlipBodyToward(at);
            }
        }
        break;
    case DState::Showing:
    case DState::Hiding:
        // Distance is not tested during either phase, so a hero who leaves while the ambusher is
        // showing is noticed only once it is Shown. A duration of 1 with frames of 0.25 ends on
        // the fourth frame, when exactly 0 is left.
        m_ShowHideDurationLeft -= Time::Delta();
        if (m_ShowHideDurationLeft <= 0.0f) {
            if (m_DState == DState::Showing) {
                m_DState = DState::Shown;
                if (SpriteRenderer* body = m_BodyRender.Get()) {
                    body->color = Rgba::White();
                }
                SetBodyVisible(true);
            } else {
                m_DState = DState::Hidden;
                SetBodyVisible(false);
            }
        }
        break;
    }
}

void VaroEnemyDController::OnFirstFrame() {
    for (const Ref<VaroEnemyD>& ref : m_controlled) {
        // Empty references are skipped. A member counts as alone until this link is set.
        if (VaroEnemyD* enemy = ref.Get()) {
            enemy->SetController(this);
        }
    }
}

void VaroEnemyDController::OnFrame() {
    const VaroHero* hero = VaroHero::Single();
    if (hero == nullptr) {
        return;
    }
    const Vec3 at = hero->GetTransform().Position();
    int out = 0;
    // The count has to be complete before anyone is shown, or a member further down the list that
    // is already out would be missed. One in Hiding still takes a place until its phase ends.
    for (const Ref<VaroEnemyD>& ref : m_controlled) {
        const VaroEnemyD* enemy = ref.Get();
        // A killed ambusher (its object inactive) is not out, whatever state it died in.
        if (enemy != nullptr && enemy->Object().ActiveInHierarchy() &&
            enemy->GetDState() != VaroEnemyD::DState::Hidden) {
            ++out;
        }
    }
    for (const Ref<VaroEnemyD>& ref : m_controlled) {
        // Stops at the limit, so earlier entries have priority; a limit of 0 shows nobody. With a
        // limit of 1 and the second entry already out, the first stays hidden even with the hero
        // beside it.
        if (out >= m_countMax) {
            break;
        }
        VaroEnemyD* enemy = ref.Get();
        if (enemy != nullptr && enemy->Object().ActiveInHierarchy() &&
            enemy->GetDState() == VaroEnemyD::DState::Hidden && enemy->IsInShowRadius(at)) {
            enemy->FlipBodyToward(at);
            enemy->StartShowing();
            // Keeps the count in step with the state StartShowing has just set, so one pass cannot
            // exceed the limit.
            ++out;
        }
    }
}

} // namespace varo
