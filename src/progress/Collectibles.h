#pragma once

#include "platform/Component.h"

#include <string>

namespace varo {

// A pick-up that only disappears: the hero touching it spawns the effect and removes it.
class Collectibles : public Component {
public:
    std::string memoryCubeExplosion; // template

    void OnTriggerEnter(Collider& other) override;
};

} // namespace varo
