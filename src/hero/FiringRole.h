#pragma once

namespace varo {

// What the hero's fire and grenade powers need of a weapon. The weapons sit above the hero, so
// he reaches them through this part of them: VaroWeapon implements it, and the hero finds it on
// his Weapon and GrenadeWeapon objects with GetComponent<FiringRole>().
class FiringRole {
public:
    virtual ~FiringRole() = default;

    // Fires when the weapon's cooldown allows; a press inside the cooldown does nothing.
    virtual void Fire() = 0;
};

} // namespace varo
