#pragma once

namespace varo {

// What the weapons and the bullet contact rule need of an enemy. The weapons sit below the
// enemies (the hero fires them too), so they reach an enemy through this part of it; VaroEnemy
// implements it and is found with GetComponent<EnemyRole>().
class EnemyRole {
public:
    virtual ~EnemyRole() = default;

    // A hit of `damage`; `hitFromLeft` is true when the projectile's local x scale was negative,
    // which tells the enemy from which side it was struck.
    virtual void Damage(float damage, bool hitFromLeft) = 0;

    // While knocked back an enemy's weapon holds its fire.
    virtual bool IsInKnockBack() const = 0;
};

} // namespace varo
