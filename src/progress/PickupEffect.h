#pragma once

#include <string>

namespace varo {

class SceneObject;

// Spawns the template `model` (nothing when empty) where `at` stands, turned as it is.
void SpawnPickupEffect(const std::string& model, const SceneObject& at);

} // namespace varo
