#pragma once

#include "framework/VaroMono.h"

namespace varo {

// A trigger that breaks another object (a wall, a floor) when the hero enters it, with an
// effect. Every retry brings the object back.
class BreakCollider : public VaroMono {
public:
    Ref<SceneObject> other;
    Ref<SceneObject> FxExplosion;

    void OnTriggerEnter(Collider& a_other) override;

protected:
    void Setup() override;
    // Nothing runs over time: a level pause has nothing to freeze.
    void Pause() override {}
    void UnPause() override {}
};

} // namespace varo
