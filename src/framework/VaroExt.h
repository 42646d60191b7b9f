#pragma once

#include "platform/FieldCodec.h"
#include "platform/Math.h"

#include <cstddef>

namespace varo {

class Transform;

// Small helpers that edit one part of a value, a pose or a colour.
//
// An array field indexed by an enumeration is a fixed std::array sized by the enumeration's
// count; the editor marks of such fields have no counterpart here.

struct VaroExt_Vector2 {
    static Vec3 ToVector3(Vec2 a_val, float a_z) { return {a_val.x, a_val.y, a_z}; }
};

struct VaroExt_Vector3 {
    static Vec3 SetX(Vec3 a_val, float a_x) { return {a_x, a_val.y, a_val.z}; }
    static Vec3 SetY(Vec3 a_val, float a_y) { return {a_val.x, a_y, a_val.z}; }
    static Vec3 SetZ(Vec3 a_val, float a_z) { return {a_val.x, a_val.y, a_z}; }
    static Vec3 AddX(Vec3 a_val, float a_x) { return {a_val.x + a_x, a_val.y, a_val.z}; }
    static Vec3 AddY(Vec3 a_val, float a_y) { return {a_val.x, a_val.y + a_y, a_val.z}; }
    static Vec3 AddZ(Vec3 a_val, float a_z) { return {a_val.x, a_val.y, a_val.z + a_z}; }
    static Vec3 AddXY(Vec3 a_val, float a_x, float a_y) { return {a_val.x + a_x, a_val.y + a_y, a_val.z}; }
};

// World-position writes keep the components they do not name.
struct VaroExt_Transform {
    static void SetPositionX(Transform& a_src, float a_x);
    static void SetPositionY(Transform& a_src, float a_y);
    static void SetPositionZ(Transform& a_src, float a_z);
    static void SetPositionXY(Transform& a_src, float a_x, float a_y);
    static void SetPositionXY(Transform& a_src, Vec2 a_xy);
    static void SetLocalPositionY(Transform& a_src, float a_y);
    static void MulLocalScaleX(Transform& a_src, float a_mul);
};

struct VaroExt_Matrix4x4 {
    static Mat4 SetPosition(const Mat4& a_src, Vec3 a_pos);
    static Mat4 Translate(const Mat4& a_src, Vec3 a_offset);
};

struct VaroExt_Color {
    static Rgba SetAlpha(Rgba a_src, float a_alpha) { return {a_src.r, a_src.g, a_src.b, a_alpha}; }
    static Rgba MulAlpha(Rgba a_src, float a_alpha) { return {a_src.r, a_src.g, a_src.b, a_src.a * a_alpha}; }
};

// For any renderer with an Rgba `color` (the sprite renderer).
struct VaroExt_SpriteRenderer {
    template <class Renderer>
    static void SetColorAlpha(Renderer& a_src, float a_alpha) {
        a_src.color = VaroExt_Color::SetAlpha(a_src.color, a_alpha);
    }
};

// The number of names an enumeration declares (its DescribeEnum list).
struct EnumValues {
    template <DescribedEnum E>
    static int Count() {
        return static_cast<int>(DescribeEnum(E{}).size());
    }
};

} // namespace varo
