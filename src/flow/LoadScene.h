#pragma once

#include "platform/Component.h"

#include <string>

namespace varo {

// Loads NextSceneName as the only scene (the root scene is not kept, no transition) on its first
// frame, or when LoadMenu is called.
class LoadScene : public Component {
public:
    std::string NextSceneName;

    void LoadMenu();
    void OnFirstFrame() override;
};

} // namespace varo
