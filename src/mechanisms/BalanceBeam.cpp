/*
 * Moves two pans in opposite directions along their markers. FindParts gathers the references,
 * Weight reads the two magnets, Step turns that weight into a new beam position, and PlacePans
 * applies it. The position is not stored here: the caller keeps it between calls.
 */
#include "mechanisms/BalanceBeam.h"

#include "mechanisms/VaroBalanceMagnet.h"
#include "platform/MathUtils.h"
#include "platform/SceneObject.h"
#include "platform/physics/ShapeColliders.h"

#include <algorithm>

namespace varo {

namespace {

// The first child with the name wins, and deeper descendants are not searched.
SceneObject* DirectChild(const SceneObject& owner, std::string_view name) {
    for (std::size_t i = 0; i < owner.ChildCount(); ++i) {
        if (SceneObject* child = owner.Child(i); child->Name() == name) {
            return child;
        }
    }
    return nullptr;
}

void FindPan(SceneObject* pan, Ref<BoxCollider>& collider, Ref<VaroBalanceMagnet>& magnet) {
    // A missing pan leaves both references as they were.
    if (pan != nullptr) {
        collider.Reset(pan->GetComponent<BoxCollider>());
        magnet.Reset(pan->GetComponentInChildren<VaroBalanceMagnet>(true));
    }
}

Vec3 PositionOf(const Ref<SceneObject>& o) {
    return o->GetTransform().Position();
}

} // namespace

void BalanceBeam::FindParts(const SceneObject& a_owner) {
    m_Pan1.Reset(DirectChild(a_owner, "BalancePan1"));
    m_Pan2.Reset(DirectChild(a_owner, "BalancePan2"));
    m_Pan1Up.Reset(DirectChild(a_owner, "BalancePan1Up"));
    m_Pan1Down.Reset(DirectChild(a_owner, "BalancePan1Down"));
    m_Pan2Up.Reset(DirectChild(a_owner, "BalancePan2Up"));
    m_Pan2Down.Reset(DirectChild(a_owner, "BalancePan2Down"));
    FindPan(m_Pan1.Get(), m_Pan1Collider, m_Pan1Magnet);
    FindPan(m_Pan2.Get(), m_Pan2Collider, m_Pan2Magnet);
}

int BalanceBeam::Weight() const {
    int w = 0;
    if (const VaroBalanceMagnet* m = m_Pan1Magnet.Get(); m != nullptr && m->HasWeight()) {
        w = -1;
    }
    if (const VaroBalanceMagnet* m = m_Pan2Magnet.Get(); m != nullptr && m->HasWeight()) {
        w += 1;
    }
    return w;
}

float BalanceBeam::Step(float a_lerp, int a_weight, float a_speed, float a_dt) {
    if (a_weight == 0) {
        return a_lerp;
    }
    // From 0.5 with weight 1, speed 2 and 0.1 s the result is 0.7; from 0.9 it would be 1.1 and
    // stops at 1.
    return std::clamp(a_lerp + static_cast<float>(a_weight) * a_speed * a_dt, 0.0f, 1.0f);
}

void BalanceBeam::PlacePans(float a_lerp) const {
    if (!m_Pan1 || !m_Pan2 || !m_Pan1Up || !m_Pan1Down || !m_Pan2Up || !m_Pan2Down) {
        return;
    }
    const float t = std::clamp(a_lerp, 0.0f, 1.0f);
    // The markers are swapped between the two lines: at 0.25 pan 1 is a quarter of the way up and
    // pan 2 a quarter of the way down.
    m_Pan1->GetTransform().SetPosition(Lerp(PositionOf(m_Pan1Down), PositionOf(m_Pan1Up), t));
    m_Pan2->GetTransform().SetPosition(Lerp(PositionOf(m_Pan2Up), PositionOf(m_Pan2Down), t));
}

} // namespace varo
