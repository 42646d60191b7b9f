#pragma once

#include "platform/Ref.h"

namespace varo {

class BoxCollider;
class SceneObject;
class VaroBalanceMagnet;

// The parts a balance and a step gate share: two pans on one beam, each with its up and down
// markers and its weight sensor, found once among the owner's direct children by name.
struct BalanceBeam {
    Ref<SceneObject> m_Pan1, m_Pan2;
    Ref<SceneObject> m_Pan1Up, m_Pan1Down, m_Pan2Up, m_Pan2Down;
    Ref<BoxCollider> m_Pan1Collider, m_Pan2Collider;
    Ref<VaroBalanceMagnet> m_Pan1Magnet, m_Pan2Magnet;

    void FindParts(const SceneObject& a_owner);
    // -1 for weight on pan 1 alone, +1 on pan 2 alone, 0 for none or both.
    int Weight() const;
    // Moves the beam position by the weight and returns it clamped to 0..1.
    static float Step(float a_lerp, int a_weight, float a_speed, float a_dt);
    // Puts the pans where the beam position says: 0 = pan 1 down and pan 2 up. Nothing moves
    // unless all six parts exist.
    void PlacePans(float a_lerp) const;
};

} // namespace varo
