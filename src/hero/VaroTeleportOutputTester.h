#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

#include <cstdint>
#include <vector>

namespace varo {

class CircleCollider;
class ParticleSystem;

// On the teleport aiming handle: tells whether the aimed spot is free of colliders, power zones
// and teleport gates, and shows the matching marker.
class VaroTeleportOutputTester : public Component {
public:
    Ref<SceneObject> VisualValid;
    Ref<SceneObject> VisualInvalid;
    std::int32_t mHasCollision = 0;
    bool mHasPaint = false;
    bool mHasTpGate = false;

    bool IsValid() const { return mHasCollision == 0 && !mHasPaint && !mHasTpGate; }
    void ResetTester();

    void OnFirstFrame() override;
    void OnPhysicsStep() override;
    void OnTriggerStay(Collider& other) override;
    void OnFrame() override;

private:
    float Radius() const;

    Ref<CircleCollider> mCircleCollider;
    std::vector<Ref<ParticleSystem>> particle;
};

} // namespace varo
