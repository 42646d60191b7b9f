#pragma once

#include "hero/VaroHero.h"
#include "platform/Component.h"
#include "platform/Layers.h"
#include "platform/SceneLoader.h"
#include "platform/physics/Body.h"
#include "platform/physics/ShapeColliders.h"
#include "support/EngineFixture.h"
#include "support/GroundBox.h"
#include "weapons/BulletNotices.h"
#include "weapons/EnemyRole.h"
#include "weapons/VaroBullet.h"
#include "weapons/VaroBulletPool.h"
#include "weapons/VaroWeapon.h"

#include <string>
#include <vector>

namespace varo::test {

// An enemy as the weapons see it: records its hits, and can be knocked back.
class StandInEnemy : public Component, public EnemyRole {
public:
    struct Hit {
        float damage;
        bool fromLeft;
    };
    std::vector<Hit> hits;
    bool knockedBack = false;

    void Damage(float damage, bool hitFromLeft) override { hits.push_back({damage, hitFromLeft}); }
    bool IsInKnockBack() const override { return knockedBack; }
};

// A wind zone as the bullets see it: projectiles pass it, and it hears which bodies to forget.
class StandInWind : public Component, public BulletPassThrough {
public:
    std::vector<Body*> forgotten;
    void OnCreate() override {
        BulletNotices::BodyEnded().Subscribe(*this, [this](Body* body) { forgotten.push_back(body); });
    }
};

// The shipped templates on real colliders, one physics step of 0.02 s per frame.
class WeaponFixture : public EngineTest {
protected:
    EngineConfig MakeConfig() override {
        EngineConfig config = EngineTest::MakeConfig();
        config.fixedFrameTime = 0.02f;
        return config;
    }

    SceneObject& Wall(const std::string& name, Vec2 center, Vec2 size) {
        return GroundBox(Make(name), center, size);
    }

    // A stand-in enemy with a solid body collider, at `at`.
    StandInEnemy& Enemy(const std::string& name, Vec2 at, Vec2 size = {2.0f, 2.0f}) {
        SceneObject& o = Make(name);
        o.SetLayer(Layers::NameToLayer("Enemies"));
        o.GetTransform().SetPosition({at.x, at.y, 0.0f});
        o.AddComponent<Body>().bodyType = BodyType::Kinematic;
        o.AddComponent<BoxCollider>().size = size;
        return o.AddComponent<StandInEnemy>();
    }

    // A weapon object (no parent unless given) that fires `model` along +x.
    VaroWeapon& Weapon(const std::string& model, Vec2 at, SceneObject* parent = nullptr) {
        SceneObject& o = Make("Weapon", parent);
        o.GetTransform().SetPosition({at.x, at.y, 0.0f});
        VaroWeapon& weapon = o.AddComponent<VaroWeapon>();
        weapon.BulletModel = model;
        weapon.BulletSpread = 0.0f;
        return weapon;
    }

    std::vector<VaroBullet*> InFlight() {
        std::vector<VaroBullet*> out;
        if (VaroBulletPool* pool = VaroBulletPool::Existing()) {
            for (VaroBullet* b : pool->Object().GetComponentsInChildren<VaroBullet>(true)) {
                if (b->InFlight()) {
                    out.push_back(b);
                }
            }
        }
        return out;
    }

    VaroHero& SpawnHero(Vec2 at) {
        InstantiateOptions options;
        options.position = Vec3{at.x, at.y, 0.0f};
        SceneObject* object = SceneLoader::Instantiate("Hero", options);
        EXPECT_NE(object, nullptr);
        return *object->GetComponent<VaroHero>();
    }
};

} // namespace varo::test
