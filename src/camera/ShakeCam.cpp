/*
 * Shakes a camera by adding a small planar offset to its transform after each frame. A static call
 * reaches the recorded instance, which picks a preset by index and fixes a strength from the
 * distance to the event. The after-frame step then glides between random directions until the
 * preset's number of moves is done.
 */
#include "camera/ShakeCam.h"

#include "platform/Log.h"
#include "platform/MathUtils.h"
#include "platform/Random.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"

#include <string>

namespace varo {

SceneSingleton<ShakeCam> ShakeCam::_single;

VARO_REGISTER_COMPONENT(ShakeCam) {
    type.Field("shakeAttenuation", &ShakeCam::shakeAttenuation)
        .Field("minDistance", &ShakeCam::minDistance)
        .Field("maxDistance", &ShakeCam::maxDistance)
        .Field("datas", &ShakeCam::datas)
        .Field("currentShake", &ShakeCam::currentShake);
}

void ShakeCam::Shake(int idData, Vec3 pos) {
    if (ShakeCam* shaker = Single()) {
        shaker->ShakeIt(idData, pos);
    }
}

void ShakeCam::OnFirstFrame() {
    _isShaking = false;
    _single.Record(this);
    const bool known = currentShake >= 0 && static_cast<std::size_t>(currentShake) < datas.size();
    _shakeDone = known ? datas[static_cast<std::size_t>(currentShake)].shakeQt : 0;
}

// Points outside the sphere are redrawn so that cube corners don't favour diagonals, and near-zero
// ones because they can't be normalised reliably.
Vec2 ShakeCam::RandomDirection() {
    // A point inside the unit sphere, made of length 1; its planar part is what moves the camera.
    Vec3 p;
    do {
        p = Vec3(Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f));
    } while (p.LengthSquared() > 1.0f || p.LengthSquared() < 1e-6f);
    return p.Normalized().XY();
}

void ShakeCam::ShakeIt(int idData, Vec3 pos) {
    // A bad index leaves a shake already under way untouched.
    if (idData < 0 || static_cast<std::size_t>(idData) >= datas.size()) {
        Log::Warning("ShakeCam on \"" + Object().Path() + "\" has no shake preset " + std::to_string(idData));
        return;
    }
    currentShake = idData;
    const Vec3 here = GetTransform().Position();
    const float d = (Vec2(here.x, here.y) - Vec2(pos.x, pos.y)).Length();
    const float range = maxDistance - minDistance;
    // Equal distances make a step at minDistance: nearer is 0, the rest 1.
    const float normalised = range != 0.0f ? (d - minDistance) / range : (d < minDistance ? 0.0f : 1.0f);
    // The curve gives the loss, not the strength: with distances 5 and 15, d = 10 evaluates it at
    // 0.5, and a result of 0.25 leaves 0.75 of the shake.
    attenuation = 1.0f - Clamp01(shakeAttenuation.Evaluate(normalised));
    // Starting from zero lets the first move grow smoothly instead of jumping.
    _shakePositionsOrigin = Vec2{};
    _shakePositionsDest = RandomDirection();
    _shakeDone = 0;
    i = 0.0f;
    _isShaking = true;
}

void ShakeCam::OnAfterFrame() {
    if (!_isShaking || currentShake < 0 || static_cast<std::size_t>(currentShake) >= datas.size()) {
        return;
    }
    const ShakeData& preset = datas[static_cast<std::size_t>(currentShake)];
    const float amount = preset.shakeAmount;
    const float c = Clamp01(i);
    const Vec2 from = _shakePositionsOrigin * amount;
    const Vec2 offset = (from + (_shakePositionsDest * amount - from) * c) * attenuation;
    Transform& transform = GetTransform();
    transform.SetLocalPosition(transform.LocalPosition() + Vec3(offset.x, offset.y, 0.0f));
    // Progress runs per move: duration 0.5 and shakeQt 4 add 8 per second, so each move takes
    // 0.125 seconds.
    i += Time::Delta() * (1.0f / preset.shakeDuration) * static_cast<float>(preset.shakeQt);
    if (i > 1.0f) {
        // The surplus carries into the next move, keeping the pace steady across uneven frames.
        i -= 1.0f;
        ++_shakeDone;
        _shakePositionsOrigin = _shakePositionsDest;
        _shakePositionsDest = RandomDirection();
        _isShaking = _shakeDone < preset.shakeQt;
    }
}

} // namespace varo
