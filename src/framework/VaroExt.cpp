/*
 * Edits single components by reading the whole value, replacing the named part and writing the
 * whole back. The Transform helpers change the object they are given, while the matrix helpers
 * return a changed copy.
 */
#include "framework/VaroExt.h"

#include "platform/Transform.h"

namespace varo {

void VaroExt_Transform::SetPositionX(Transform& a_src, float a_x) {
    const Vec3 p = a_src.Position();
    a_src.SetPosition({a_x, p.y, p.z});
}

void VaroExt_Transform::SetPositionY(Transform& a_src, float a_y) {
    const Vec3 p = a_src.Position();
    a_src.SetPosition({p.x, a_y, p.z});
}

void VaroExt_Transform::SetPositionZ(Transform& a_src, float a_z) {
    const Vec3 p = a_src.Position();
    a_src.SetPosition({p.x, p.y, a_z});
}

void VaroExt_Transform::SetPositionXY(Transform& a_src, float a_x, float a_y) {
    a_src.SetPosition({a_x, a_y, a_src.Position().z});
}

void VaroExt_Transform::SetPositionXY(Transform& a_src, Vec2 a_xy) {
    SetPositionXY(a_src, a_xy.x, a_xy.y);
}

void VaroExt_Transform::SetLocalPositionY(Transform& a_src, float a_y) {
    const Vec3 p = a_src.LocalPosition();
    a_src.SetLocalPosition({p.x, a_y, p.z});
}

// Factors accumulate: a scale of 2 multiplied by -1 gives -2, and a second -1 restores 2.
void VaroExt_Transform::MulLocalScaleX(Transform& a_src, float a_mul) {
    const Vec3 s = a_src.LocalScale();
    a_src.SetLocalScale({s.x * a_mul, s.y, s.z});
}

// Column 3 holds the translation, so rotation and scale in the other columns stay as they are.
Mat4 VaroExt_Matrix4x4::SetPosition(const Mat4& a_src, Vec3 a_pos) {
    Mat4 m = a_src;
    m.At(0, 3) = a_pos.x;
    m.At(1, 3) = a_pos.y;
    m.At(2, 3) = a_pos.z;
    return m;
}

// The offset is added unrotated: (1, 2, 3) plus (0, 5, 0) gives (1, 7, 3).
Mat4 VaroExt_Matrix4x4::Translate(const Mat4& a_src, Vec3 a_offset) {
    Mat4 m = a_src;
    m.At(0, 3) += a_offset.x;
    m.At(1, 3) += a_offset.y;
    m.At(2, 3) += a_offset.z;
    return m;
}

} // namespace varo
