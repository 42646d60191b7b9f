#pragma once

#include "enemies/VaroEnemy.h"

#include <string>

namespace varo {

class VaroBareer;
class VaroMoveRush;
class VaroMoveWalk;

// The charger: walks until the hero stands in the box in front of it, winds up, then charges
// until a wall stuns it or a cliff turns it, and walks again. Its front spikes wear down the
// barriers they touch.
class VaroEnemyB : public VaroEnemy {
public:
    // Settings (scene data).
    float m_rushDetectRadius = 5.0f; // depth of the detection box in front
    float m_rushDetectHeightMin = -2.0f;
    float m_rushDetectHeightMax = 2.0f;
    float m_rushDamage = 2.0f; // what the spikes take from a barrier
    float m_rushDelay = 1.0f;  // wind-up before the charge
    std::string m_rushAnimationName = "rush";
    Ref<VaroMoveWalk> m_walk;
    Ref<VaroMoveRush> m_rush;

    // The point lies in the detection box, in the enemy's own (mirrored) axes.
    bool DetectForRush(Vec3 a_worldPos) const;
    void OnHitBarrier(VaroBareer* a_barrier);
    bool WindingUp() const { return m_windingUp; }

    void OnFrame() override;

protected:
    void Init() override;
    void Setup() override;

private:
    void FindBehaviours();
    void RushOrStunFinished(VaroMoveRush& rush);
    Routine DelayRush();

    bool m_subscribed = false;
    bool m_windingUp = false;
};

// On a child of the charger with a trigger collider: a barrier entering it takes the charger's
// m_rushDamage.
class VaroEnemyBSpikesFront : public Component {
public:
    Ref<VaroEnemyB> m_enemy;

    void OnFirstFrame() override;
    void OnTriggerEnter(Collider& other) override;
};

} // namespace varo
