#pragma once

#include "hero/HeroFixture.h"
#include "mechanisms/VaroMagnet.h"
#include "mechanisms/VaroMagnetizable.h"
#include "platform/SceneLoader.h"
#include "platform/physics/Body.h"
#include "platform/physics/ShapeColliders.h"

#include <string>

namespace varo::test {

// Moves its object by `delta` in every frame hook, as a platform or an animation does.
class Mover : public Component {
public:
    Vec3 delta{};
    void OnFrame() override { GetTransform().Translate(delta); }
};

// The hero's world with mechanism parts built in code, one physics step per frame (0.02 s).
class MechanismFixture : public HeroFixture {
protected:
    static constexpr float kDt = 0.02f;

    // A magnet deck whose top is at y = top: a kinematic solid box on the ground layer and a
    // trigger strip over it, the way the moving-platform template builds one.
    VaroMagnet& MagnetDeck(const std::string& name, Vec2 center, float width, float top = 0.0f) {
        SceneObject& deck = Ground(name, {center.x, top - 0.5f}, {width, 1.0f});
        deck.AddComponent<Body>().bodyType = BodyType::Kinematic;
        SceneObject& trigger = Make(name + "Trigger", &deck);
        trigger.GetTransform().SetLocalPosition({0.0f, 0.75f, 0.0f});
        auto& box = trigger.AddComponent<BoxCollider>();
        box.size = {width, 0.5f};
        box.isTrigger = true;
        return deck.AddComponent<VaroMagnet>();
    }

    // A template copy at a world position.
    SceneObject& Place(const std::string& templateName, Vec2 at) {
        InstantiateOptions options;
        options.position = Vec3{at.x, at.y, 0.0f};
        SceneObject* o = SceneLoader::Instantiate(templateName, options);
        EXPECT_NE(o, nullptr) << templateName;
        return *o;
    }
    // The hero holds the action in a heavy zone painted where he stands.
    void HoldHeavy(VaroHero& hero) {
        const Vec3 at = hero.GetTransform().Position();
        Place("PowerZone_Heavy", {at.x, at.y});
        QueueKey(Key::Space, true);
    }
    void ReleaseAction() { QueueKey(Key::Space, false); }

    // Steps until the condition holds, at most `frames` frames.
    template <class F>
    bool StepUntil(F&& condition, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (condition()) {
                return true;
            }
            Step();
        }
        return condition();
    }
};

} // namespace varo::test
