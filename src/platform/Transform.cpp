/*
 * Keeps a local pose and works out world values by walking up the owner's parents. Setters store
 * the local part and call MarkChanged, which marks the whole subtree stale. LocalToWorld rebuilds
 * a stale matrix on the next read, and its parents' matrices first where they are stale too.
 */
#include "platform/Transform.h"

#include "platform/SceneObject.h"

namespace varo {

Transform* Transform::Parent() const {
    SceneObject* parent = m_owner->Parent();
    return parent ? &parent->GetTransform() : nullptr;
}

void Transform::MarkChanged() {
    m_changed = true;
    m_worldStale = true;
    // The walk goes on below children that are already stale, because their change flag may have
    // been cleared without the matrix being rebuilt.
    for (std::size_t i = 0; i < m_owner->ChildCount(); ++i) {
        m_owner->Child(i)->GetTransform().MarkChanged();
    }
}

void Transform::SetLocalPosition(Vec3 p) {
    m_localPosition = p;
    MarkChanged();
}

void Transform::SetLocalRotation(Quat q) {
    m_localRotation = q.Normalized();
    MarkChanged();
}

void Transform::SetLocalScale(Vec3 s) {
    m_localScale = s;
    MarkChanged();
}

Mat4 Transform::LocalToWorld() const {
    if (m_worldStale) {
        const Transform* parent = Parent();
        m_world = parent ? parent->LocalToWorld() * LocalMatrix() : LocalMatrix();
        m_worldStale = false;
    }
    return m_world;
}

Vec3 Transform::Position() const {
    const Transform* parent = Parent();
    return parent ? parent->LocalToWorld().MultiplyPoint3x4(m_localPosition) : m_localPosition;
}

void Transform::SetPosition(Vec3 world) {
    const Transform* parent = Parent();
    SetLocalPosition(parent ? parent->WorldToLocal().MultiplyPoint3x4(world) : world);
}

Quat Transform::Rotation() const {
    const Transform* parent = Parent();
    return parent ? (parent->Rotation() * m_localRotation).Normalized() : m_localRotation;
}

void Transform::SetRotation(Quat world) {
    const Transform* parent = Parent();
    // Undoes the parent's turn first: under a parent at 90 degrees about z, a world angle of 120
    // is stored as 30.
    SetLocalRotation(parent ? parent->Rotation().Inverse() * world : world);
}

void Transform::SetPositionAndRotation(Vec3 world, Quat rotation) {
    // Neither part depends on the other, so both are set before one change notice.
    const Transform* parent = Parent();
    m_localPosition = parent ? parent->WorldToLocal().MultiplyPoint3x4(world) : world;
    m_localRotation = (parent ? parent->Rotation().Inverse() * rotation : rotation).Normalized();
    MarkChanged();
}

// Multiplies scales axis by axis and ignores rotation between the levels.
Vec3 Transform::LossyScale() const {
    const Transform* parent = Parent();
    return parent ? Vec3::Scale(parent->LossyScale(), m_localScale) : m_localScale;
}

} // namespace varo
