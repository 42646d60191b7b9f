#pragma once

#include "enemies/VaroEnemy.h"
#include "framework/VaroMono.h"
#include "hero/VaroHero.h"
#include "platform/Layers.h"
#include "platform/SceneLoader.h"
#include "platform/physics/Body.h"
#include "platform/physics/ShapeColliders.h"
#include "platform/render/SpriteRenderer.h"
#include "support/EngineFixture.h"
#include "support/GroundBox.h"

#include <string>

namespace varo::test {

// Enemies from the shipped templates on real colliders, one physics step per frame (0.02 s).
// The templates put an enemy's feet 1 below its position (1.1 for the jumper), so it stands on
// a floor whose top is at y = 0 from y = 1.
class EnemyTest : public EngineTest {
protected:
    static constexpr float kFrame = 0.02f;

    EngineConfig MakeConfig() override {
        EngineConfig config = EngineTest::MakeConfig();
        config.fixedFrameTime = kFrame;
        return config;
    }

    // A box of ground (tag "ground", layer Ground) by its centre and size.
    SceneObject& Ground(const std::string& name, Vec2 center, Vec2 size) {
        return GroundBox(Make(name), center, size);
    }
    // A floor from x = a to x = b whose top is at y = 0.
    SceneObject& Floor(float a = -30.0f, float b = 30.0f) {
        return Ground("Floor", {(a + b) / 2, -1.0f}, {b - a, 2.0f});
    }
    // A wall whose face towards the origin stands at x.
    SceneObject& Wall(float x) { return Ground("Wall", {x + (x > 0 ? 1.0f : -1.0f), 4.0f}, {2.0f, 8.0f}); }

    template <class T = VaroEnemy>
    T& Spawn(const std::string& templateName, Vec2 at, bool facingLeft = false) {
        InstantiateOptions options;
        options.position = Vec3{at.x, at.y, 0.0f};
        SceneObject* object = SceneLoader::Instantiate(templateName, options);
        EXPECT_NE(object, nullptr) << templateName;
        if (facingLeft) {
            const Vec3 s = object->GetTransform().LocalScale();
            object->GetTransform().SetLocalScale({-s.x, s.y, s.z});
        }
        T* enemy = object->GetComponent<T>();
        EXPECT_NE(enemy, nullptr) << templateName;
        return *enemy;
    }

    VaroHero& SpawnHero(Vec2 at) {
        InstantiateOptions options;
        options.position = Vec3{at.x, at.y, 0.0f};
        SceneObject* object = SceneLoader::Instantiate("Hero", options);
        EXPECT_NE(object, nullptr);
        VaroHero& hero = *object->GetComponent<VaroHero>();
        hero.IsInvincible = false;
        return hero;
    }

    // Puts a dematerialise zone under the hero and holds the action (false: lets go).
    void HoldDemat(VaroHero& hero, bool hold) {
        if (hold) {
            InstantiateOptions options;
            options.position = hero.GetTransform().Position() + Vec3{0.0f, -1.0f, 0.0f};
            SceneLoader::Instantiate("PowerZone_Demat", options);
        }
        hero.UseAction(hold);
        Step(2);
    }

    static float X(const Component& c) { return c.GetTransform().Position().x; }
    static float Y(const Component& c) { return c.GetTransform().Position().y; }
    static bool FacingRight(const Component& c) { return c.GetTransform().LocalScale().x > 0.0f; }
    static Vec2 Velocity(const Component& c) { return c.GetComponent<Body>()->Velocity(); }
    static Rgba BodyColor(const Component& c) {
        return c.Object().FindChild("Body")->GetComponent<SpriteRenderer>()->color;
    }
    static bool Alive(const Component& c) { return c.Object().ActiveSelf(); }

    // Steps until the condition holds or `seconds` have passed; returns whether it held.
    template <class F>
    bool StepUntil(F&& condition, float seconds) {
        const int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) {
            if (condition()) {
                return true;
            }
            Step();
        }
        return condition();
    }
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds / kFrame + 0.5f)); }
};

} // namespace varo::test
