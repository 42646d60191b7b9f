/*
 * Helpers that blend, step and compare numbers, angles, vectors and rotations, mostly for values
 * that change from frame to frame. Nothing is remembered between calls: the damped steps keep
 * their speed in the caller's velocity variable, which must be handed back unchanged on the next
 * step. The angle functions rely on DeltaAngle, and through it on Repeat, to take the shorter way
 * round. Blends limit t to 0..1 except the Unclamped ones.
 */
#include "platform/MathUtils.h"

#include <algorithm>
#include <cmath>

namespace varo {

// Expects lo <= hi. A NaN value fails both comparisons and is returned as it is.
float Clamp(float value, float lo, float hi) {
    return value < lo ? lo : (value > hi ? hi : value);
}

float Clamp01(float value) {
    return Clamp(value, 0.0f, 1.0f);
}

float Lerp(float a, float b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}

Vec2 Lerp(Vec2 a, Vec2 b, float t) {
    t = Clamp01(t);
    return a + (b - a) * t;
}

Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}

// t outside 0..1 carries on past the ends: 10 to 20 at t = 1.5 gives 25.
float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}

Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}

// Equal ends would divide by zero, so they give 0. The ends may run downwards: from 10 to 0, the
// value 2.5 gives 0.75.
float InverseLerp(float a, float b, float value) {
    return a == b ? 0.0f : Clamp01((value - a) / (b - a));
}

// Returns the target itself once within reach, so it never overshoots and a later equality test
// succeeds. From 2 to 10 in steps of 3 it goes 5, 8, 10. A negative maxDelta moves away from the
// target.
float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) {
        return target;
    }
    return current + SignOf(target - current) * maxDelta;
}

Vec2 MoveTowards(Vec2 current, Vec2 target, float maxDistance) {
    const Vec2 delta = target - current;
    const float distance = delta.Length();
    // The zero test matters when maxDistance is negative: the first test then fails even at the
    // target, and the division below would be 0 / 0.
    if (distance <= maxDistance || distance == 0.0f) {
        return target;
    }
    return current + delta / distance * maxDistance;
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance) {
    const Vec3 delta = target - current;
    const float distance = delta.Length();
    if (distance <= maxDistance || distance == 0.0f) {
        return target;
    }
    return current + delta / distance * maxDistance;
}

// Zero counts as positive, so the result is never 0.
float SignOf(float value) {
    return value >= 0.0f ? 1.0f : -1.0f;
}

// The tolerance is absolute for values up to 1 and grows with larger ones. With 0.001, 1000 and
// 1000.5 match because about 1 is allowed, but 0 and 0.5 do not.
bool Approximately(float a, float b, float tolerance) {
    return std::fabs(a - b) <= tolerance * std::max({1.0f, std::fabs(a), std::fabs(b)});
}

float Repeat(float t, float length) {
    if (length == 0.0f) {
        return 0.0f;
    }
    // Rounding down, not towards zero, brings negatives into range: -30 with length 360 gives 330.
    // The clamp catches rounding errors, so a result equal to length is possible.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// The result lies above -180 and up to 180. From 350 to 10 gives 20, from 10 to 350 gives -20, and
// a half turn is always +180.
float DeltaAngle(float from, float to) {
    float d = Repeat(to - from, 360.0f);
    if (d > 180.0f) {
        d -= 360.0f;
    }
    return d;
}

// The result is not wrapped: halfway from 350 to 10 is 360, which keeps successive values
// continuous.
float LerpAngle(float from, float to, float t) {
    return from + DeltaAngle(from, to) * Clamp01(t);
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    if (std::fabs(delta) <= maxDelta) {
        // Gives the target's angle counted on from current, not target itself: 350 towards 10 ends
        // at 370.
        return current + delta;
    }
    return current + SignOf(delta) * maxDelta;
}

float AngleBetween(Vec2 from, Vec2 to) {
    return AngleBetween(Vec3(from), Vec3(to));
}

float AngleBetween(Vec3 from, Vec3 to) {
    const float lengths = std::sqrt(from.LengthSquared() * to.LengthSquared());
    // A vector of nearly no length has no direction, so the angle is reported as 0.
    if (lengths < 1e-15f) {
        return 0.0f;
    }
    return std::acos(Clamp(Vec3::Dot(from, to) / lengths, -1.0f, 1.0f)) * kRadToDeg;
}

// Positive when turning from the x axis towards the y axis: (1, 0) to (0, 1) gives 90. Exactly
// opposite vectors give +180.
float SignedAngle(Vec2 from, Vec2 to) {
    const float cross = from.x * to.y - from.y * to.x;
    const float angle = AngleBetween(from, to);
    return cross < 0.0f ? -angle : angle;
}

namespace {

struct Damping {
    float omega;
    float decay;
};

Damping DampingOf(float smoothTime, float deltaTime) {
    const float omega = 2.0f / std::max(0.0001f, smoothTime);
    const float x = omega * deltaTime;
    // The polynomial stands in for e^x, so decay is close to e^-x: at x = 0.1 it is 1.10504
    // against 1.10517.
    return {omega, 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x)};
}

} // namespace

float CriticallyDampedStep(float current, float target, float& velocity, float smoothTime, float deltaTime,
                           float maxSpeed) {
    // Written as a negation so that NaN also returns here, before velocity is touched.
    if (!(deltaTime > 0.0f)) {
        return current;
    }
    smoothTime = std::max(0.0001f, smoothTime);
    const Damping d = DampingOf(smoothTime, deltaTime);
    const float maxChange = maxSpeed * smoothTime;
    // Limits speed by limiting the distance the spring sees: maxSpeed 10 with smoothTime 0.5
    // allows at most 5 units.
    const float change = Clamp(current - target, -maxChange, maxChange);
    const float goal = current - change; // the target, moved within reach
    const float temp = (velocity + d.omega * change) * deltaTime;
    velocity = (velocity - d.omega * temp) * d.decay;
    float result = goal + (change + temp) * d.decay;
    // True when the result has reached or passed the target, from either side. Stopping there and
    // clearing velocity prevents swinging back and forth.
    if ((target - current > 0.0f) == (result > target)) {
        result = target;
        velocity = 0.0f;
    }
    return result;
}

Vec3 CriticallyDampedStep(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                          float maxSpeed) {
    if (!(deltaTime > 0.0f)) {
        return current;
    }
    smoothTime = std::max(0.0001f, smoothTime);
    const Damping d = DampingOf(smoothTime, deltaTime);
    Vec3 change = current - target;
    const float maxChange = maxSpeed * smoothTime;
    // Shortens the whole vector rather than each axis, so the limit does not bend the direction of
    // travel.
    if (change.LengthSquared() > maxChange * maxChange) {
        change = change.Normalized() * maxChange;
    }
    const Vec3 goal = current - change;
    const Vec3 temp = (velocity + change * d.omega) * deltaTime;
    velocity = (velocity - temp * d.omega) * d.decay;
    Vec3 result = goal + (change + temp) * d.decay;
    // A positive dot product means the result lies beyond the target as seen from current.
    if (Vec3::Dot(target - current, result - target) > 0.0f) {
        result = target;
        velocity = {};
    }
    return result;
}

Vec2 CriticallyDampedStep(Vec2 current, Vec2 target, Vec2& velocity, float smoothTime, float deltaTime,
                          float maxSpeed) {
    // Works on a widened copy, as the Vec3 version updates its argument; z stays 0 throughout.
    Vec3 v(velocity);
    const Vec3 result = CriticallyDampedStep(Vec3(current), Vec3(target), v, smoothTime, deltaTime, maxSpeed);
    velocity = v.XY();
    return result.XY();
}

Quat Slerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    a = a.Normalized();
    b = b.Normalized();
    float dot = Quat::Dot(a, b);
    // b and -b are the same orientation; picking the one nearer to a makes the turn take the short
    // way.
    if (dot < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        dot = -dot;
    }
    // For almost equal rotations sin(theta) nears 0 and the weights below lose precision, so a
    // straight blend is renormalised instead.
    if (dot > 0.9995f) {
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}
            .Normalized();
    }
    const float theta = std::acos(dot);
    const float s = std::sin(theta);
    const float wa = std::sin((1.0f - t) * theta) / s;
    const float wb = std::sin(t * theta) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .Normalized();
}

// Turns the direction and blends the length separately: (2, 0, 0) to (0, 4, 0) at t = 0.5 gives
// length 3 at 45 degrees, about (2.12, 2.12, 0).
Vec3 Slerp(Vec3 a, Vec3 b, float t) {
    t = Clamp01(t);
    const float la = a.Length();
    const float lb = b.Length();
    if (la < 1e-6f || lb < 1e-6f) {
        return LerpUnclamped(a, b, t);
    }
    const Vec3 da = a / la;
    const Vec3 db = b / lb;
    const float dot = Clamp(Vec3::Dot(da, db), -1.0f, 1.0f);
    const float length = la + (lb - la) * t;
    if (dot > 0.9995f) {
        return LerpUnclamped(da, db, t).Normalized() * length;
    }
    const float theta = std::acos(dot);
    Vec3 ortho = db - da * dot; // the direction of the turn, in the plane of a and b
    // Here b adds no direction of its own to turn towards. The helper axis is x unless da lies
    // close to it, then y, so the cross product cannot vanish.
    if (ortho.LengthSquared() < 1e-12f) {
        // Opposite directions: any axis perpendicular to a will do.
        ortho = Vec3::Cross(da, std::fabs(da.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0});
    }
    ortho = ortho.Normalized();
    const float angle = theta * t;
    return (da * std::cos(angle) + ortho * std::sin(angle)) * length;
}

} // namespace varo
