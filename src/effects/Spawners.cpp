/*
 * Two spawners that run as routines started on their first frame. The prop spawner waits, draws a
 * side, height and speed, makes a copy and starts a second routine that follows that copy until it
 * is past the far edge or gone. The enemy spawner just repeats Spawn on a timer and doesn't follow
 * what it makes.
 */
#include "effects/Spawners.h"

#include "platform/Random.h"
#include "platform/SceneLoader.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Body.h"

#include <algorithm>

namespace varo {

VARO_REGISTER_COMPONENT(BackgroundPropSpawner) {
    type.Field("backgroundProp", &BackgroundPropSpawner::backgroundProp)
        .Field("leftSpawnPosX", &BackgroundPropSpawner::leftSpawnPosX)
        .Field("rightSpawnPosX", &BackgroundPropSpawner::rightSpawnPosX)
        .Field("minSpawnPosY", &BackgroundPropSpawner::minSpawnPosY)
        .Field("maxSpawnPosY", &BackgroundPropSpawner::maxSpawnPosY)
        .Field("minTimeBetweenSpawns", &BackgroundPropSpawner::minTimeBetweenSpawns)
        .Field("maxTimeBetweenSpawns", &BackgroundPropSpawner::maxTimeBetweenSpawns)
        .Field("minSpeed", &BackgroundPropSpawner::minSpeed)
        .Field("maxSpeed", &BackgroundPropSpawner::maxSpeed);
}

VARO_REGISTER_COMPONENT(Spawner) {
    type.Field("spawnTime", &Spawner::spawnTime)
        .Field("spawnDelay", &Spawner::spawnDelay)
        .Field("enemies", &Spawner::enemies)
        .Operation("Spawn", &Spawner::Spawn);
}

// Equal or reversed bounds give `min` without drawing a number, since the distribution needs min
// <= max. Such a call leaves the generator where it was, so the draws after it shift.
float BackgroundPropSpawner::Draw(float min, float max) {
    if (!(max > min)) {
        return min;
    }
    return std::uniform_real_distribution<float>(min, max)(m_random);
}

void BackgroundPropSpawner::OnFirstFrame() {
    m_random.seed(k_Seed);
    StartRoutine(SpawnRoutine());
}

int BackgroundPropSpawner::LiveProps() const {
    return static_cast<int>(std::count_if(m_props.begin(), m_props.end(), [](const Ref<SceneObject>& p) {
        return p.Get() != nullptr && !p.Get()->IsDestroyed();
    }));
}

Routine BackgroundPropSpawner::SpawnRoutine() {
    while (true) {
        // A wait lasts at least one frame, so delays of 0 give one prop a frame, never a loop
        // that holds the frame. The next delay runs from this spawn.
        co_await WaitSeconds{Draw(minTimeBetweenSpawns, maxTimeBetweenSpawns)};
        // The order of the draws (delay, side, height, speed) is part of the repeatable sequence;
        // swapping two of them changes which props appear in a run.
        const bool movingLeft = Draw(0.0f, 1.0f) < 0.5f;
        const float y = Draw(minSpawnPosY, maxSpawnPosY);
        const float speed = Draw(minSpeed, maxSpeed) * (movingLeft ? -1.0f : 1.0f);
        InstantiateOptions options;
        options.position =
            Vec3{movingLeft ? rightSpawnPosX : leftSpawnPosX, y, Object().GetTransform().Position().z};
        SceneObject* prop = SceneLoader::Instantiate(backgroundProp, options);
        // A failed copy costs this turn; the loop goes back to wait for the next delay.
        if (prop == nullptr) {
            continue;
        }
        // Drops references whose object is gone, so the list doesn't grow for as long as the scene
        // runs.
        m_props.erase(
            std::remove_if(m_props.begin(), m_props.end(), [](const Ref<SceneObject>& p) { return !p; }),
            m_props.end());
        m_props.emplace_back(prop);
        // The template is used as it stands when moving left and mirrored when moving right.
        if (!movingLeft) {
            Vec3 scale = prop->GetTransform().LocalScale();
            scale.x = -scale.x;
            prop->GetTransform().SetLocalScale(scale);
        }
        StartRoutine(CrossRoutine(prop, movingLeft, speed));
    }
}

Routine BackgroundPropSpawner::CrossRoutine(Ref<SceneObject> prop, bool movingLeft, float speed) {
    Body* body = prop ? prop->GetComponent<Body>() : nullptr;
    // A body gets its velocity once and is left to move the prop; without one the loop below
    // shifts it by speed times frame time, so 3 units a second over 0.02 s is 0.06. Both cases
    // share the edge test.
    if (body != nullptr) {
        body->SetVelocity({speed, 0.0f});
    }
    // Looked up again after each wait, because something else may have destroyed the prop in
    // between.
    while (SceneObject* p = prop.Get()) {
        if (p->IsDestroyed()) {
            co_return;
        }
        if (body == nullptr) {
            p->GetTransform().Translate({speed * Time::Delta(), 0.0f, 0.0f});
        }
        const float x = p->GetTransform().Position().x;
        // The 0.5 margin lies beyond the far edge: with rightSpawnPosX at 10, a prop moving right
        // is removed once x exceeds 10.5.
        if ((movingLeft && x < leftSpawnPosX - 0.5f) || (!movingLeft && x > rightSpawnPosX + 0.5f)) {
            SceneObject::Destroy(p);
            co_return;
        }
        co_await NextFrame{};
    }
}

void Spawner::OnFirstFrame() {
    StartRoutine(SpawnLoop());
}

Routine Spawner::SpawnLoop() {
    co_await WaitSeconds{spawnDelay};
    while (true) {
        // Spawning comes before the wait, so the default delay of 3 and interval of 5 give copies
        // at about 3, 8 and 13 seconds.
        Spawn();
        co_await WaitSeconds{spawnTime};
    }
}

void Spawner::Spawn() {
    // An empty list also skips the particles; a copy that fails to load further down doesn't.
    if (enemies.empty()) {
        return;
    }
    const std::string& chosen =
        enemies[static_cast<std::size_t>(Random::Range(0, static_cast<int>(enemies.size())))];
    InstantiateOptions options;
    options.position = Object().GetTransform().Position();
    options.rotation = Object().GetTransform().Rotation();
    SceneLoader::Instantiate(chosen, options);
    for (ParticleSystem* particles : Object().GetComponentsInChildren<ParticleSystem>()) {
        particles->Play();
    }
}

} // namespace varo
