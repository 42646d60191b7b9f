#pragma once

#include "platform/Math.h"

namespace varo {

class BoxCollider;
class SceneObject;
class Transform;

// Small geometry and lookup helpers the enemy behaviours share.
namespace EnemyParts {

// +1 when the object faces right (its local x scale is positive), -1 otherwise.
float FacingSign(const Transform& a_transform);
// The first solid (not trigger) box collider on the object: the enemy's body box.
BoxCollider* SolidBox(const SceneObject& a_object);
// A world point mirrored to the other side of the enemy: its local x negated, in the enemy's axes.
Vec2 MirroredPoint(const Transform& a_enemy, Vec3 a_world);

} // namespace EnemyParts

} // namespace varo
