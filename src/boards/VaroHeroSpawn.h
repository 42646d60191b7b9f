#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace varo {

// The hero's entry point of a board: its object's position.
class VaroHeroSpawn : public Component {
public:
    bool lookRight = true;
    Rgba color{0.0f, 1.0f, 0.0f, 1.0f}; // editor colour; the game does not use it
};

} // namespace varo
