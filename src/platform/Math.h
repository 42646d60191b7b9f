/*
 * Small value types for positions, colours, rotations and transforms, built from plain floats.
 * Defaults are usable as they stand: zero vectors, opaque white, no rotation and the identity
 * matrix. Angles are given and returned in degrees and turned into radians only inside the
 * functions. An orientation is usually built as a Quat, combined with position and scale by
 * Mat4::TRS, then applied to points or directions through the matrix.
 */
#pragma once

#include <array>
#include <cmath>

namespace varo {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float ax, float ay) : x(ax), y(ay) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // s must not be 0; Normalized tests the length before it divides.
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    // The compound operators go through the plain ones, so a change to the arithmetic is made in
    // one place.
    constexpr Vec2& operator+=(Vec2 o) { return *this = *this + o; }
    constexpr Vec2& operator-=(Vec2 o) { return *this = *this - o; }
    constexpr Vec2& operator*=(float s) { return *this = *this * s; }
    // Exact comparison, field by field. Values that went through different arithmetic rarely
    // match; compare those with a tolerance.
    constexpr bool operator==(const Vec2&) const = default;

    float Length() const { return std::sqrt(x * x + y * y); }
    // Saves the square root when only comparing: test against the squared limit, for example 25
    // for a radius of 5.
    constexpr float LengthSquared() const { return x * x + y * y; }
    Vec2 Normalized() const;
    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
};

// Lets the number stand on the left as well.
constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float ax, float ay, float az = 0.0f) : x(ax), y(ay), z(az) {}
    // Implicit, so a Vec2 can be passed where a Vec3 is expected, with z = 0. Going back takes an
    // explicit XY(), because that drops z.
    constexpr Vec3(Vec2 v, float az = 0.0f) : x(v.x), y(v.y), z(az) {} // NOLINT: Vec2 widens freely

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    constexpr Vec3& operator-=(Vec3 o) { return *this = *this - o; }
    constexpr Vec3& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vec3&) const = default;

    constexpr Vec2 XY() const { return {x, y}; }
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float LengthSquared() const { return x * x + y * y + z * z; }
    Vec3 Normalized() const;
    // Multiplies axis by axis; the operators only scale by a single number.
    static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // x cross y gives z, and swapping the arguments flips the sign. Parallel vectors give zero, so
    // the result needs a check before it serves as an axis.
    static constexpr Vec3 Cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
};

constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

// A colour of four float channels in 0..1.
struct Rgba {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Rgba() = default;
    // Three numbers make an opaque colour. The channels are stored as given, with no clamping to
    // 0..1.
    constexpr Rgba(float ar, float ag, float ab, float aa = 1.0f) : r(ar), g(ag), b(ab), a(aa) {}
    constexpr bool operator==(const Rgba&) const = default;

    static constexpr Rgba White() { return {1, 1, 1, 1}; }
    static constexpr Rgba Black() { return {0, 0, 0, 1}; }
    // Transparent black, not transparent white: halfway from Clear to White, Lerp gives 0.5 in all
    // four channels.
    static constexpr Rgba Clear() { return {0, 0, 0, 0}; }
    static Rgba Lerp(Rgba a, Rgba b, float t);
};

// Unit quaternion (x, y, z, w) for a full 3D orientation.
struct Quat {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    // w = 1 makes the default the identity. Four zeros would not be a rotation.
    float w = 1.0f;

    constexpr Quat() = default;
    constexpr Quat(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}
    // Compares the stored numbers, so q and -q are unequal although they turn vectors alike; Angle
    // reports 0 for such a pair.
    constexpr bool operator==(const Quat&) const = default;

    static constexpr Quat Identity() { return {}; }
    static Quat AngleAxis(float degrees, Vec3 axis);
    // Rotation about z, then x, then y (degrees); a 2D rotation is Euler(0, 0, angle).
    static Quat Euler(float xDeg, float yDeg, float zDeg);
    static Quat Euler(Vec3 deg) { return Euler(deg.x, deg.y, deg.z); }
    Vec3 EulerAngles() const; // degrees in 0..360, inverse of Euler
    // Only flips the sign of the vector part, which is the inverse for unit length alone.
    // Normalise first if the quaternion may have drifted.
    Quat Inverse() const { return {-x, -y, -z, w}; }
    Quat Normalized() const;
    Quat operator*(const Quat& o) const;
    Vec3 Rotate(Vec3 v) const;
    static float Dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float Angle(const Quat& a, const Quat& b); // degrees between two orientations
};

// Column-major 4x4 matrix: m[col * 4 + row].
struct Mat4 {
    // Written column by column, so the translation sits in elements 12, 13 and 14.
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 Identity() { return {}; }
    static Mat4 TRS(Vec3 t, Quat r, Vec3 s);
    static Mat4 Translation(Vec3 t);
    static Mat4 Perspective(float fovYDeg, float aspect, float nearZ, float farZ);
    static Mat4 Orthographic(float left, float right, float bottom, float top, float nearZ, float farZ);

    // Takes row first although storage runs by column: At(0, 3) is m[12], the x translation. Both
    // indices must be in 0..3.
    float& At(int row, int col) { return m[static_cast<std::size_t>(col * 4 + row)]; }
    float At(int row, int col) const { return m[static_cast<std::size_t>(col * 4 + row)]; }
    Mat4 operator*(const Mat4& o) const;
    Vec3 MultiplyPoint(Vec3 p) const;       // with perspective divide
    Vec3 MultiplyPoint3x4(Vec3 p) const;    // affine only
    Vec3 MultiplyVector(Vec3 v) const;      // no translation
    Mat4 Inverse() const;                   // general inverse; identity if singular
};

} // namespace varo
