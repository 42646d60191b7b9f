#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/physics/PhysicsTypes.h"

#include <limits>
#include <vector>

namespace varo {

// Simple 3D shapes for picking objects with a ray (the world map). They take no part in the 2D
// simulation. Both follow their object's transform (position, rotation and scale).
class BoxVolume : public Component {
public:
    Vec3 center{};
    Vec3 size{1.0f, 1.0f, 1.0f};
    void OnEnable() override;
    void OnDisable() override;
};

// The radius scales by the largest of the object's scales.
class SphereVolume : public Component {
public:
    Vec3 center{};
    float radius = 0.5f;
    void OnEnable() override;
    void OnDisable() override;
};

struct RaycastHit3D {
    SceneObject* object = nullptr; // valid only during the current call
    Component* volume = nullptr;
    Vec3 point{};
    Vec3 normal{};
    float distance = 0.0f;
    explicit operator bool() const { return object != nullptr; }
};

// Ray casts against the active volumes, with a layer mask on their objects' layers. As with the
// 2D casts, a volume that contains the ray's origin is not reported.
class Physics3D {
public:
    static RaycastHit3D Raycast(Vec3 origin, Vec3 direction,
                                float maxDistance = std::numeric_limits<float>::infinity(),
                                int layerMask = kAllLayers);
    // Nearest first.
    static std::vector<RaycastHit3D> RaycastAll(Vec3 origin, Vec3 direction,
                                                float maxDistance = std::numeric_limits<float>::infinity(),
                                                int layerMask = kAllLayers);
};

} // namespace varo
