/*
 * Records where the rocks stand, puts them back at rest on a set-up, and holds their motion
 * through a pause. The lists rocks, positionRocks and velocityPause share one index, which Init
 * establishes, so it must run before the other hooks and the lists must not be resized separately.
 * Trigger calls play the dust and break the rock.
 */
#include "mechanisms/VaroRollingRock.h"

#include "effects/VaroFx.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/physics/Body.h"
#include "platform/physics/Collider.h"

#include <algorithm>

namespace varo {

VARO_REGISTER_COMPONENT(VaroRollingRock) {
    type.Field("Fx__rollingRockDust", &VaroRollingRock::Fx__rollingRockDust)
        .Field("Fx__rockBreak", &VaroRollingRock::Fx__rockBreak)
        .Field("rocks", &VaroRollingRock::rocks);
}

void VaroRollingRock::Init() {
    // The component's own object joins the listed rocks, so it is restored and paused like them.
    rocks.emplace_back(&Object());
    // Empty references go before recording, because the loop below uses the rocks without a null
    // test.
    std::erase_if(rocks, [](const Ref<SceneObject>& r) { return !r; });
    positionRocks.clear();
    for (const Ref<SceneObject>& rock : rocks) {
        const Transform& t = rock->GetTransform();
        positionRocks.push_back(
            {t.Position(), t.EulerAngles(), Ref<Body>(rock->GetComponent<Body>()), {}, 0.0f});
    }
    velocityPause.assign(rocks.size(), Vec2{});
}

void VaroRollingRock::Setup() {
    for (std::size_t i = 0; i < rocks.size() && i < positionRocks.size(); ++i) {
        SceneObject* rock = rocks[i].Get();
        if (rock == nullptr) {
            continue;
        }
        const RockData& data = positionRocks[i];
        rock->GetTransform().SetPosition(data.position);
        rock->GetTransform().SetEulerAngles(data.rotation);
        if (Body* body = data.rigidbody.Get()) {
            body->SetVelocity(data.velocity);
            body->SetAngularVelocity(data.angularVelocity);
        }
    }
    // Breaking switches this object off, so a new try has to switch it on again.
    Object().SetActive(true);
    VaroFx::StopClearFxGroup(Fx__rockBreak.Get());
    VaroFx::StopClearFxGroup(Fx__rollingRockDust.Get());
}

void VaroRollingRock::Reset() {
    // Velocities saved by a pause belong to the try being dropped.
    std::fill(velocityPause.begin(), velocityPause.end(), Vec2{});
    Setup();
}

void VaroRollingRock::Pause() {
    for (std::size_t i = 0; i < positionRocks.size(); ++i) {
        if (Body* body = positionRocks[i].rigidbody.Get()) {
            // Read before the body is stopped; afterwards there would be just zero to save.
            velocityPause[i] = body->Velocity();
            body->SetKinematic(true);
            body->SetVelocity({});
            body->SetAngularVelocity(0.0f);
        }
    }
}

void VaroRollingRock::UnPause() {
    for (std::size_t i = 0; i < positionRocks.size(); ++i) {
        if (Body* body = positionRocks[i].rigidbody.Get()) {
            // The body leaves its kinematic state first and then gets back the velocity it had
            // before the pause.
            body->SetKinematic(false);
            body->SetVelocity(velocityPause[i]);
        }
    }
}

void VaroRollingRock::OnTriggerStay(Collider& /*other*/) {
    VaroFx::PlayFxGroupWithoutHero(Fx__rollingRockDust.Get());
}

void VaroRollingRock::OnTriggerEnter(Collider& other) {
    if (!other.Object().CompareTag(TagBreakZone)) {
        return;
    }
    if (SceneObject* fx = Fx__rockBreak.Get()) {
        // The effect is brought to the place where the rock broke before it plays.
        fx->GetTransform().SetPosition(GetTransform().Position());
        VaroFx::PlayFxGroupWithoutHero(fx);
    }
    // Switches off this object alone; the other rocks in the list are not touched here.
    Object().SetActive(false);
}

} // namespace varo
