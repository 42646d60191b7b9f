#pragma once

#include "framework/VaroMono.h"
#include "platform/Math.h"

#include <vector>

namespace varo {

class Body;

// A group of rolling rocks, physical bodies that the level puts back at their start, at rest,
// on every retry. Dust rises while the rock touches something; in a zone tagged
// "RollingRockBreakZone" the rock breaks and is gone until the next retry. A level pause holds
// every rock and the resume gives it back its speed (not its spin).
class VaroRollingRock : public VaroMono {
public:
    struct RockData {
        Vec3 position{};
        Vec3 rotation{}; // Euler angles, degrees
        Ref<Body> rigidbody;
        Vec2 velocity{};
        float angularVelocity = 0.0f;
    };

    static constexpr std::string_view TagBreakZone = "RollingRockBreakZone";

    Ref<SceneObject> Fx__rollingRockDust;
    Ref<SceneObject> Fx__rockBreak;
    std::vector<Ref<SceneObject>> rocks;
    std::vector<RockData> positionRocks;
    std::vector<Vec2> velocityPause;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;

protected:
    void Init() override;
    void Setup() override;
    void Pause() override;
    void UnPause() override;
    void Reset() override;
};

} // namespace varo
