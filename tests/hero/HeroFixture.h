#pragma once

#include "hero/VaroHero.h"
#include "platform/Layers.h"
#include "platform/SceneLoader.h"
#include "platform/input/InputEvent.h"
#include "platform/input/InputModule.h"
#include "platform/input/Key.h"
#include "platform/physics/Body.h"
#include "platform/physics/ShapeColliders.h"
#include "support/EngineFixture.h"
#include "support/GroundBox.h"
#include "support/InputEvents.h"

#include <string>

namespace varo {

// Puts the hero in a power state without a zone under him and the action held.
struct VaroHeroTestAccess {
    static void Hold(VaroHero& hero, bool demat, bool heavy, bool instantStop = false) {
        hero.m_CurDemat = demat;
        hero.m_CurHeavy = heavy;
        hero.m_CurInstantStop = instantStop;
    }
    static void SetState(VaroHero& hero, VaroHeroState state) { hero.m_PowerState = state; }
};

} // namespace varo

namespace varo::test {

// The shipped hero template on real colliders, one physics step per frame. The template puts
// the hero's feet 3.1 below his position, so he stands on a floor whose top is at y = 0 from
// y = kStandY.
class HeroFixture : public EngineTest {
protected:
    static constexpr float kFeet = 3.1f;

    EngineConfig MakeConfig() override {
        EngineConfig config = EngineTest::MakeConfig();
        config.fixedFrameTime = 0.02f;
        return config;
    }

    // A box of ground (tag "ground", layer Ground) by its centre and size.
    SceneObject& Ground(const std::string& name, Vec2 center, Vec2 size) {
        return GroundBox(Make(name), center, size);
    }
    // A floor whose top is at y = 0.
    SceneObject& Floor() { return Ground("Floor", {0.0f, -1.0f}, {60.0f, 2.0f}); }

    VaroHero& SpawnHero(Vec2 position) {
        InstantiateOptions options;
        options.position = Vec3{position.x, position.y, 0.0f};
        SceneObject* object = SceneLoader::Instantiate("Hero", options);
        EXPECT_NE(object, nullptr);
        return *object->GetComponent<VaroHero>();
    }
    // A hero standing on a floor, settled and grounded.
    VaroHero& StandingHero(float x = 0.0f) {
        Floor();
        VaroHero& hero = SpawnHero({x, kFeet + 0.02f});
        Step(5);
        EXPECT_TRUE(hero.Grounded());
        return hero;
    }

    Body& BodyOf(VaroHero& hero) { return *hero.Found().rigidBody; }
    Vec2 Velocity(VaroHero& hero) { return BodyOf(hero).Velocity(); }

    InputModule& Devices() {
        if (m_input == nullptr) {
            m_input = &GetEngine().AddModule(std::make_unique<InputModule>());
        }
        return *m_input;
    }
    void QueueKey(Key key, bool down) { Devices().Queue(KeyEvent(key, down)); }
    void QueueAxis(const std::string& axis, float value) { Devices().Queue(VirtualAxisEvent(axis, value)); }

private:
    InputModule* m_input = nullptr;
};

} // namespace varo::test
