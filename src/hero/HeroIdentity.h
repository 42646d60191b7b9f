#pragma once

namespace varo {

class Collider;
class SceneObject;

// Identity tests against the hero singleton; each is false when there is no hero (or nothing to
// test).
bool IsHero(const SceneObject* a_go);                // the hero's own scene object
bool IsHeroHitBox(const SceneObject* a_go);          // his hit box
bool IsHeroFootCollider(const Collider* a_collider); // his foot capsule

} // namespace varo
