#pragma once

#include "framework/VaroMono.h"

namespace varo {

class Collider;

// The weight sensor in a balance pan or a step gate part: it has weight while the hero stands
// in its trigger with his heavy power on. The heavy flag is read live, so the power starting
// while he already stands there counts at once.
class VaroBalanceMagnet : public VaroMono {
public:
    Ref<Collider> m_WeightingCollider;

    bool HasWeight() const;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

protected:
    void Reset() override { m_WeightingCollider.Reset(); }
    void Pause() override {}
    void UnPause() override {}
};

} // namespace varo
