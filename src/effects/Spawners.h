#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace varo {

class SceneObject;

// Sends background props (a template, moved by its 2D body when it has one) across between two
// edges, one after another at random delays, speeds and heights. It draws from a generator of
// its own, seeded with 0, so the same props cross in every run and the game's shared random
// numbers are left alone.
class BackgroundPropSpawner : public Component {
public:
    std::string backgroundProp;
    float leftSpawnPosX = 0.0f;
    float rightSpawnPosX = 0.0f;
    float minSpawnPosY = 0.0f;
    float maxSpawnPosY = 0.0f;
    float minTimeBetweenSpawns = 0.0f;
    float maxTimeBetweenSpawns = 0.0f;
    float minSpeed = 0.0f;
    float maxSpeed = 0.0f;

    static constexpr std::uint32_t k_Seed = 0;

    void OnFirstFrame() override;

    // The props in flight (tests, tools).
    int LiveProps() const;

private:
    Routine SpawnRoutine();
    // Moves one prop across (unless its body does) and removes it past the far edge.
    Routine CrossRoutine(Ref<SceneObject> prop, bool movingLeft, float speed);
    float Draw(float min, float max);

    std::mt19937 m_random{k_Seed};
    std::vector<Ref<SceneObject>> m_props;
};

// Copies a random one of `enemies` (templates) at its place `spawnDelay` seconds after its
// first frame, then every `spawnTime` seconds (at most once a frame), and starts the particle
// systems on and under it.
class Spawner : public Component {
public:
    float spawnTime = 5.0f;
    float spawnDelay = 3.0f;
    std::vector<std::string> enemies;

    void OnFirstFrame() override;
    void Spawn();

private:
    Routine SpawnLoop();
};

} // namespace varo
