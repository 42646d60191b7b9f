#pragma once

#include "enemies/VaroEnemy.h"

namespace varo {

class VaroMoveWalk;
class VaroWeapon;

// The shooter: walks and fires its weapon at the hero in the weapon's detection box. While it
// sees him its walk stands still where it meets a wall or a ledge (in open ground it keeps
// walking and firing).
class VaroEnemyShooter : public VaroEnemy {
public:
    Ref<VaroWeapon> m_weapon; // else the first weapon in its hierarchy
    Ref<VaroMoveWalk> m_walk;

    void OnFrame() override;

protected:
    void Init() override;
    void Setup() override;
    void Pause() override;
    void UnPause() override;

private:
    // Switching the weapon off and on restarts its cooldowns.
    void RestartWeapon();
};

} // namespace varo
