#pragma once

#include "platform/Math.h"

#include <limits>

namespace varo {

// Maths shared by the game: clamping, interpolation, stepping towards a value, a critically damped
// smoothing step, angles in degrees and spherical interpolation. Floats are 32-bit throughout.

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

float Clamp(float value, float lo, float hi);
float Clamp01(float value);

// Interpolation with the factor clamped to 0..1; the Unclamped forms extrapolate.
float Lerp(float a, float b, float t);
Vec2 Lerp(Vec2 a, Vec2 b, float t);
Vec3 Lerp(Vec3 a, Vec3 b, float t);
float LerpUnclamped(float a, float b, float t);
Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t);
// Where `value` lies between a and b, clamped to 0..1 (0 when a == b).
float InverseLerp(float a, float b, float value);

// Steps from `current` towards `target` by at most `maxDelta`, never past it.
float MoveTowards(float current, float target, float maxDelta);
Vec2 MoveTowards(Vec2 current, Vec2 target, float maxDistance);
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance);

// The game's sign: +1 for 0 and above, -1 below.
float SignOf(float value);
bool Approximately(float a, float b, float tolerance = 1e-5f);
// `t` wrapped into 0..length.
float Repeat(float t, float length);

// Angles in degrees.
// The shortest turn from `from` to `to`, in -180..180.
float DeltaAngle(float from, float to);
float LerpAngle(float from, float to, float t);
float MoveTowardsAngle(float current, float target, float maxDelta);
// The unsigned angle between two directions, 0..180 (0 when either is zero).
float AngleBetween(Vec2 from, Vec2 to);
float AngleBetween(Vec3 from, Vec3 to);
// The counter-clockwise angle from `from` to `to`, -180..180.
float SignedAngle(Vec2 from, Vec2 to);

// One step of critically damped smoothing from `current` towards `target`: it closes in fast
// at first and slows as it arrives, without overshooting. `velocity` carries the motion from
// step to step (keep it between calls); `smoothTime` is roughly the time to arrive.
// With w = 2 / smoothTime, x = w * dt and e = 1 / (1 + x + 0.48 x^2 + 0.235 x^3) (an
// approximation of exp(-x)):
//   change   = current - target, limited to maxSpeed * smoothTime
//   temp     = (velocity + w * change) * dt
//   velocity = (velocity - w * temp) * e
//   result   = target + (change + temp) * e
// and when the result passes the target it stops on it with zero velocity. A step with
// deltaTime <= 0 changes nothing.
float CriticallyDampedStep(float current, float target, float& velocity, float smoothTime, float deltaTime,
                           float maxSpeed = kInfinity);
// The same for vectors (the speed limit applies to the whole vector).
Vec2 CriticallyDampedStep(Vec2 current, Vec2 target, Vec2& velocity, float smoothTime, float deltaTime,
                          float maxSpeed = kInfinity);
Vec3 CriticallyDampedStep(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                          float maxSpeed = kInfinity);

// Spherical interpolation of rotations (the shorter way), t clamped to 0..1.
Quat Slerp(Quat a, Quat b, float t);
// Spherical interpolation of two vectors from the origin: the direction turns by t of the angle
// between them and the length changes linearly; t clamped to 0..1.
Vec3 Slerp(Vec3 a, Vec3 b, float t);

} // namespace varo
