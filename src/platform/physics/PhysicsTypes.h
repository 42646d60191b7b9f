#pragma once

#include "platform/FieldCodec.h"
#include "platform/Math.h"

#include <array>
#include <cstdint>
#include <span>

namespace varo {

class Body;
class Collider;
class SceneObject;

// How a body moves: dynamic bodies are simulated (gravity, forces, contacts push them), kinematic
// bodies move only by their velocity, static bodies do not move unless their transform is moved.
enum class BodyType { Dynamic, Kinematic, Static };

inline std::span<const EnumEntry> DescribeEnum(BodyType) {
    static const EnumEntry entries[] = {{"Dynamic", 0}, {"Kinematic", 1}, {"Static", 2}};
    return entries;
}

// A force is applied over the next physics step; an impulse changes the velocity at once.
enum class ForceMode { Force, Impulse };

inline std::span<const EnumEntry> DescribeEnum(ForceMode) {
    static const EnumEntry entries[] = {{"Force", 0}, {"Impulse", 1}};
    return entries;
}

// The long axis of a capsule, in the local axes of its object.
enum class CapsuleDirection { Vertical, Horizontal };

inline std::span<const EnumEntry> DescribeEnum(CapsuleDirection) {
    static const EnumEntry entries[] = {{"Vertical", 0}, {"Horizontal", 1}};
    return entries;
}

// Whether a query reports triggers (see Physics.h).
enum class TriggerQuery { Include, Ignore };

// A layer mask that selects every layer.
inline constexpr int kAllLayers = -1;

// The bit of `layer` in a mask; 0 for a layer outside 0..31.
constexpr std::uint32_t LayerBit(int layer) {
    return layer >= 0 && layer < 32 ? (1u << static_cast<unsigned>(layer)) : 0u;
}
constexpr bool MaskHasLayer(int mask, int layer) {
    return (static_cast<std::uint32_t>(mask) & LayerBit(layer)) != 0u;
}

// An axis-aligned box in world units.
struct Aabb {
    Vec2 min{};
    Vec2 max{};
    Vec2 Center() const { return (min + max) * 0.5f; }
    Vec2 Size() const { return max - min; }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

struct ContactPoint {
    Vec2 point{};            // world position, midway between the two surfaces
    Vec2 normal{};           // unit normal pointing away from the other collider
    float separation = 0.0f; // negative while the shapes overlap
    float normalImpulse = 0.0f;
};

// A contact between two solid colliders, as seen by one of them. It lives only for the hook call
// that receives it: keep what you need, not the contact.
struct Contact {
    static constexpr int kMaxPoints = 8;

    Collider* collider = nullptr; // the receiver's collider
    Collider* otherCollider = nullptr;
    Body* body = nullptr; // the receiver collider's body, if any
    Body* otherBody = nullptr;
    Vec2 normal{}; // the first point's normal (zero when there are no points)
    // The receiver's body velocity minus the other body's. On enter it is the velocity with which
    // they met, before the step resolved the impact.
    Vec2 relativeVelocity{};
    std::array<ContactPoint, kMaxPoints> points{};
    int pointCount = 0; // exit events carry no points

    std::span<const ContactPoint> Points() const {
        return {points.data(), static_cast<std::size_t>(pointCount)};
    }
    SceneObject& OtherObject() const;
};

// One hit of a ray or line cast. `collider` is null when nothing was hit; the pointer is valid
// only during the current call.
struct RaycastHit {
    Collider* collider = nullptr;
    Vec2 point{};
    Vec2 normal{}; // the surface normal at the hit point
    float distance = 0.0f;
    float fraction = 0.0f; // of the cast's length
    explicit operator bool() const { return collider != nullptr; }
};

} // namespace varo
