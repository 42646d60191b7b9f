#pragma once

namespace varo {

class Collider;
class SceneObject;

// The shared contact rule of projectiles (bullets, grenades' explosions): what happens when the
// projectile `a_thisCollider` touches `a_otherCollider`. Returns true when the projectile is
// stopped by what it touched. The first rule that applies decides:
//  1. another bullet: stopped when it comes from the other side, passes a bullet of its own side;
//  2. a pass-through (damage zone, wind): passes;
//  3. a barrier (on the object or a parent): damages it, stopped;
//  4. a teleport gate: passes;
//  5. the enemy that fired it (found on the other object, else on the projectile's own object and
//     parents): passes, unharmed;
//  6.-8. an enemy projectile damages the hero and stops, passes other enemies, stops on anything
//     else; a hero projectile damages an enemy (telling from which side) and stops, passes the
//     hero, stops on anything else.
bool HandleBulletCollision(SceneObject& a_thisCollider, Collider& a_otherCollider, bool a_fromEnemy,
                           const SceneObject* a_firerer, float a_damage);

} // namespace varo
