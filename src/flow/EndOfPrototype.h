#pragma once

#include "platform/Component.h"

#include <string>

namespace varo {

// The trigger at the end of a prototype level: whatever enters it forgets the level's saved
// paint and moves on to `NextSceneName`.
class EndOfPrototype : public Component {
public:
    std::string NextSceneName;

    void OnTriggerEnter(Collider& other) override;
};

// Loads a scene as the only content scene. Through the level manager when it runs (no
// transition), so the root scene and its save store stay; on its own the scene replaces all.
void LoadSceneAlone(const std::string& sceneName);

} // namespace varo
