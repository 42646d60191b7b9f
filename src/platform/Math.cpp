/*
 * Holds the vector, quaternion and matrix operations that are too long to sit inline in the
 * header. Euler angles become a product of axis rotations, and TRS turns a quaternion into the
 * columns of a matrix. Vectors are columns, so in a product of rotations or matrices the
 * right-hand factor acts first. Normalising and inverting fall back to a zero vector or an
 * identity when the input is too small to divide by.
 */
#include "platform/Math.h"

namespace varo {

// {3, 4} has length 5 and gives {0.6, 0.8}. A length of 1e-6 or less gives the zero vector, so
// callers need not test for zero first but must expect a result without a direction.
Vec2 Vec2::Normalized() const {
    const float len = Length();
    return len > 1e-6f ? *this / len : Vec2{};
}

Vec3 Vec3::Normalized() const {
    const float len = Length();
    return len > 1e-6f ? *this / len : Vec3{};
}

Rgba Rgba::Lerp(Rgba a, Rgba b, float t) {
    // Limits t to 0..1 so the blend cannot leave the range between the two colours. Channels 0.2
    // and 0.6 at t = 0.25 give 0.3.
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Uses half the angle because rotating a vector applies the quaternion twice, once on each side.
// 90 degrees about z gives about (0, 0, 0.707, 0.707). The axis may have any length; a zero axis
// leaves only w, with which Rotate returns its input unchanged.
Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    const Vec3 n = axis.Normalized();
    const float half = degrees * kDegToRad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
    // Applied to a vector: z first, then x, then y.
    return AngleAxis(yDeg, {0, 1, 0}) * AngleAxis(xDeg, {1, 0, 0}) * AngleAxis(zDeg, {0, 0, 1});
}

// Reads the angles back from entries of the equivalent rotation matrix. The x angle comes from an
// arcsine and covers only -90..90 before wrapping, so the numbers can differ from those given to
// Euler while the orientation is the same: Euler(120, 0, 0) comes back as about (60, 180, 180).
Vec3 Quat::EulerAngles() const {
    // Inverse of q = Ry * Rx * Rz.
    const Quat q = Normalized();
    const float sinX = 2.0f * (q.w * q.x - q.y * q.z);
    float ex = 0.0f;
    float ey = 0.0f;
    float ez = 0.0f;
    // With x near 90 or -90 degrees (within about 0.8) the y and z turns share one axis and only
    // their combination can be recovered. The whole turn is given to y and z is set to 0.
    if (std::fabs(sinX) >= 0.9999f) {
        ex = std::copysign(kPi / 2.0f, sinX);
        ey = 2.0f * std::atan2(q.y, q.w);
        ez = 0.0f;
    } else {
        ex = std::asin(sinX);
        // Both arguments of each atan2 carry the same factor cos(x), which is positive in this
        // branch and so cancels out.
        ey = std::atan2(2.0f * (q.w * q.y + q.x * q.z), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
        ez = std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
    }
    // Brings an angle into 0..360, so -90 becomes 270. The last step turns rounding noise such as
    // -0.0001, which would read 359.9999, into 0.
    auto wrap = [](float rad) {
        float d = rad * kRadToDeg;
        d = std::fmod(d, 360.0f);
        if (d < 0.0f) {
            d += 360.0f;
        }
        return d >= 359.9995f ? 0.0f : d;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

// A quaternion of nearly zero length describes no orientation, so it becomes the identity.
Quat Quat::Normalized() const {
    const float len = std::sqrt(x * x + y * y + z * z + w * w);
    return len > 1e-9f ? Quat{x / len, y / len, z / len, w / len} : Identity();
}

// (a * b).Rotate(v) equals a.Rotate(b.Rotate(v)) for unit quaternions. The product is not
// renormalised, so long chains slowly drift from unit length.
Quat Quat::operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Expanded form of q * v * inverse(q) with two cross products; it holds only for unit length,
// which is why TRS normalises first. For 90 degrees about z and v = (1, 0, 0), t is (0, 1.414, 0)
// and the sum is (0, 1, 0).
Vec3 Quat::Rotate(Vec3 v) const {
    const Vec3 u{x, y, z};
    const Vec3 t = Vec3::Cross(u, v) * 2.0f;
    return v + t * w + Vec3::Cross(u, t);
}

float Quat::Angle(const Quat& a, const Quat& b) {
    // q and -q are the same orientation, so the sign of the dot product is dropped; the result
    // lies in 0..180.
    const float d = std::fabs(Dot(a.Normalized(), b.Normalized()));
    // Rounding can push d just above 1, where acos would return NaN.
    return d >= 1.0f ? 0.0f : 2.0f * std::acos(d) * kRadToDeg;
}

// The columns are the rotated axes, each stretched by its scale, so a point is scaled first, then
// rotated, then moved.
Mat4 Mat4::TRS(Vec3 t, Quat r, Vec3 s) {
    const Quat q = r.Normalized();
    const Vec3 cx = q.Rotate({1, 0, 0}) * s.x;
    const Vec3 cy = q.Rotate({0, 1, 0}) * s.y;
    const Vec3 cz = q.Rotate({0, 0, 1}) * s.z;
    Mat4 out;
    out.m = {cx.x, cx.y, cx.z, 0, cy.x, cy.y, cy.z, 0, cz.x, cz.y, cz.z, 0, t.x, t.y, t.z, 1};
    return out;
}

Mat4 Mat4::Translation(Vec3 t) { return TRS(t, Quat::Identity(), {1, 1, 1}); }

// The camera looks down -z and depth maps to -1..1. With near 1 and far 3, z = -1 gives (2 - 3) /
// 1 = -1 and z = -3 gives (6 - 3) / 3 = 1. The field of view must lie between 0 and 180 degrees,
// aspect must not be 0, and the planes must differ.
Mat4 Mat4::Perspective(float fovYDeg, float aspect, float nearZ, float farZ) {
    const float f = 1.0f / std::tan(fovYDeg * kDegToRad * 0.5f);
    Mat4 out;
    // A new Mat4 is the identity; its 1 at (3, 3) would otherwise be added to w, which must be
    // exactly -z here.
    out.m.fill(0.0f);
    out.At(0, 0) = f / aspect;
    out.At(1, 1) = f;
    out.At(2, 2) = (farZ + nearZ) / (nearZ - farZ);
    out.At(2, 3) = 2.0f * farZ * nearZ / (nearZ - farZ);
    out.At(3, 2) = -1.0f;
    return out;
}

// Keeps the identity's bottom row, so w stays 1. For left 0 and right 800, x = 0 maps to -1 and x
// = 800 to 1. Opposite bounds must differ.
Mat4 Mat4::Orthographic(float left, float right, float bottom, float top, float nearZ, float farZ) {
    Mat4 out;
    out.At(0, 0) = 2.0f / (right - left);
    out.At(1, 1) = 2.0f / (top - bottom);
    out.At(2, 2) = -2.0f / (farZ - nearZ);
    out.At(0, 3) = -(right + left) / (right - left);
    out.At(1, 3) = -(top + bottom) / (top - bottom);
    out.At(2, 3) = -(farZ + nearZ) / (farZ - nearZ);
    return out;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 out;
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += At(r, k) * o.At(k, c);
            }
            out.At(r, c) = sum;
        }
    }
    return out;
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
    const float x = At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3);
    const float y = At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3);
    const float z = At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3);
    const float w = At(3, 0) * p.x + At(3, 1) * p.y + At(3, 2) * p.z + At(3, 3);
    // A point with w near 0 has no finite projection; its coordinates are returned undivided.
    const float inv = std::fabs(w) > 1e-12f ? 1.0f / w : 1.0f;
    return {x * inv, y * inv, z * inv};
}

// Agrees with MultiplyPoint only when the bottom row is 0, 0, 0, 1, as in the matrices TRS builds.
Vec3 Mat4::MultiplyPoint3x4(Vec3 p) const {
    return {At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3),
            At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3),
            At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3)};
}

// Leaves out column 3, so directions ignore translation; they still take on the scale.
Vec3 Mat4::MultiplyVector(Vec3 v) const {
    return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z, At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z,
            At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z};
}

Mat4 Mat4::Inverse() const {
    // Cofactor expansion; fine for the handful of inversions a frame needs.
    const auto& a = m;
    // Collects the transposed cofactors, which become the inverse once divided by the determinant.
    std::array<float, 16> inv{};
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands along the first stored column, reusing four cofactors already computed.
    const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // The determinant shrinks with the cube of a uniform scale: 0.001 gives 1e-9 and is inverted,
    // while 1e-7 gives 1e-21 and yields the identity. The caller gets no other sign of the
    // fallback.
    if (std::fabs(det) < 1e-20f) {
        return Identity();
    }
    Mat4 out;
    for (std::size_t i = 0; i < 16; ++i) {
        out.m[i] = inv[i] / det;
    }
    return out;
}

} // namespace varo
