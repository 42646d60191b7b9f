#pragma once

#include "platform/Component.h"
#include "platform/Curve.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/SceneSingleton.h"

#include <cstdint>
#include <vector>

namespace varo {

// Camera shake, on the camera's object or one that moves with it. A shake runs a preset: Q
// segments over D seconds, each moving between two random directions scaled by the preset's
// amount and by a strength that falls off with the distance to the shake's origin. The offset
// is added to the object's local position after every frame, after the camera has moved.
class ShakeCam : public Component {
public:
    struct ShakeData {
        float shakeAmount = 0.7f;   // world units
        float shakeDuration = 1.0f; // seconds for the whole shake
        std::int32_t shakeQt = 10;  // segments

        template <class F>
        static void Describe(F& f) {
            f.Field("shakeAmount", &ShakeData::shakeAmount)
                .Field("shakeDuration", &ShakeData::shakeDuration)
                .Field("shakeQt", &ShakeData::shakeQt);
        }
    };

    Curve shakeAttenuation;    // attenuation against the normalised distance
    float minDistance = 10.0f; // distance of normalised distance 0
    float maxDistance = 50.0f; // distance of normalised distance 1
    std::vector<ShakeData> datas;
    std::int32_t currentShake = 0;

    // The instance registered last, on its first frame.
    static ShakeCam* Single() { return _single.Get(); }
    // Shakes with preset `idData` from `pos`; nothing without an instance.
    static void Shake(int idData, Vec3 pos);
    // A new shake replaces a running one. A preset that does not exist is refused (logged).
    void ShakeIt(int idData, Vec3 pos);

    bool IsShaking() const { return _isShaking; }
    float Attenuation() const { return attenuation; }
    int ShakeDone() const { return _shakeDone; }

    void OnFirstFrame() override;
    void OnAfterFrame() override;

private:
    static Vec2 RandomDirection();

    Vec2 _shakePositionsOrigin{};
    Vec2 _shakePositionsDest{};
    bool _isShaking = false;
    std::int32_t _shakeDone = 0;
    float i = 0.0f;
    float attenuation = 0.0f;

    static SceneSingleton<ShakeCam> _single;
};

} // namespace varo
