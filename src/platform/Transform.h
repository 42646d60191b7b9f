#pragma once

#include "platform/Math.h"

namespace varo {

class SceneObject;

// The pose of a scene object: local position, rotation and scale relative to its parent.
// World values are derived through the parent chain.
class Transform {
public:
    explicit Transform(SceneObject& owner) : m_owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Object() const { return *m_owner; }
    Transform* Parent() const;

    Vec3 LocalPosition() const { return m_localPosition; }
    Quat LocalRotation() const { return m_localRotation; }
    Vec3 LocalScale() const { return m_localScale; }
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(Quat q);
    void SetLocalScale(Vec3 s);
    Vec3 LocalEulerAngles() const { return m_localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 deg) { SetLocalRotation(Quat::Euler(deg)); }

    Vec3 Position() const;
    void SetPosition(Vec3 world);
    Quat Rotation() const;
    void SetRotation(Quat world);
    Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 deg) { SetRotation(Quat::Euler(deg)); }
    Vec3 LossyScale() const;
    void SetPositionAndRotation(Vec3 world, Quat rotation);
    void Translate(Vec3 worldDelta) { SetPosition(Position() + worldDelta); }

    Vec3 Right() const { return Rotation().Rotate({1, 0, 0}); }
    Vec3 Up() const { return Rotation().Rotate({0, 1, 0}); }
    Vec3 Forward() const { return Rotation().Rotate({0, 0, 1}); }

    Mat4 LocalMatrix() const { return Mat4::TRS(m_localPosition, m_localRotation, m_localScale); }
    // Kept from the last call until this pose or an ancestor's changes.
    Mat4 LocalToWorld() const;
    Mat4 WorldToLocal() const { return LocalToWorld().Inverse(); }

    Vec3 TransformPoint(Vec3 local) const { return LocalToWorld().MultiplyPoint3x4(local); }
    Vec3 InverseTransformPoint(Vec3 world) const { return WorldToLocal().MultiplyPoint3x4(world); }
    // Directions are rotated only; vectors also take the scale.
    Vec3 TransformDirection(Vec3 local) const { return Rotation().Rotate(local); }
    Vec3 InverseTransformDirection(Vec3 world) const { return Rotation().Inverse().Rotate(world); }
    Vec3 TransformVector(Vec3 local) const { return LocalToWorld().MultiplyVector(local); }
    Vec3 InverseTransformVector(Vec3 world) const { return WorldToLocal().MultiplyVector(world); }

    // Set whenever this pose or an ancestor's changes; whoever mirrors poses (physics) clears it.
    bool HasChanged() const { return m_changed; }
    void ClearChanged() { m_changed = false; }

private:
    friend class SceneObject;
    void MarkChanged();

    SceneObject* m_owner;
    Vec3 m_localPosition{};
    Quat m_localRotation{};
    Vec3 m_localScale{1, 1, 1};
    bool m_changed = true;
    mutable bool m_worldStale = true;
    mutable Mat4 m_world;
};

} // namespace varo
