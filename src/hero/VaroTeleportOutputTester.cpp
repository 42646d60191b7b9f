/*
 * Checks the spot where its object stands and switches between two markers to match. Collider
 * contacts are counted by trigger events during physics steps, while the frame update asks the
 * zone and gate lists for overlaps within the collider's radius. The spot is valid only when all
 * three checks find nothing.
 */
#include "hero/VaroTeleportOutputTester.h"

#include "hero/VaroPowerZone.h"
#include "hero/VaroTeleportGate.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/ShapeColliders.h"

namespace varo {

VARO_REGISTER_COMPONENT(VaroTeleportOutputTester) {
    type.Field("VisualValid", &VaroTeleportOutputTester::VisualValid)
        .Field("VisualInvalid", &VaroTeleportOutputTester::VisualInvalid);
}

void VaroTeleportOutputTester::OnFirstFrame() {
    particle.clear();
    for (ParticleSystem* system : Object().GetComponentsInChildren<ParticleSystem>(true)) {
        particle.emplace_back(system);
    }
    ResetTester();
    mCircleCollider.Reset(Object().GetComponent<CircleCollider>());
}

void VaroTeleportOutputTester::ResetTester() {
    for (const Ref<ParticleSystem>& ref : particle) {
        if (ParticleSystem* system = ref.Get()) {
            system->Clear();
        }
    }
    mHasCollision = 0;
    mHasPaint = false;
    mHasTpGate = false;
}

// Cleared before each solver step; the step's trigger events then count what stays inside.
void VaroTeleportOutputTester::OnPhysicsStep() {
    mHasCollision = 0;
}

void VaroTeleportOutputTester::OnTriggerStay(Collider& /*other*/) {
    ++mHasCollision;
}

float VaroTeleportOutputTester::Radius() const {
    const CircleCollider* circle = mCircleCollider.Get();
    // Without a circle collider the radius is 0, and the gate query then tests the bare position
    // against each gate's own circle.
    return circle != nullptr ? circle->radius : 0.0f;
}

void VaroTeleportOutputTester::OnFrame() {
    const Vec3 at = GetTransform().Position();
    // Passing null as the zone to ignore means that no zone is skipped.
    mHasPaint = VaroPowerZone::GetPaintedPowerZoneAt(at, Radius(), nullptr) != nullptr;
    mHasTpGate = VaroTeleportGate::GetTeleportGateAt(at, Radius()) != nullptr;
    // The contact count comes from the latest physics step, so frames drawn between two steps
    // reuse it.
    const bool valid = IsValid();
    if (SceneObject* shown = VisualValid.Get()) {
        shown->SetActive(valid);
    }
    if (SceneObject* shown = VisualInvalid.Get()) {
        shown->SetActive(!valid);
    }
}

} // namespace varo
