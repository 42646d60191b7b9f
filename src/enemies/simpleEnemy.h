#pragma once

#include "platform/Component.h"

namespace varo {

// A minimal patroller, apart from the enemy base: walks at `velocity` and turns round whenever
// its sight line (sightStart to sightEnd) touches anything.
class simpleEnemy : public Component {
public:
    float velocity = 1.0f;
    Ref<SceneObject> sightStart;
    Ref<SceneObject> sightEnd;
    bool colliding = false;

    void OnFrame() override;
};

} // namespace varo
