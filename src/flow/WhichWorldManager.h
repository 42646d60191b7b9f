#pragma once

#include "platform/Component.h"

#include <cstdint>

namespace varo {

// Scene data of a level played on its own: the camera-effect number the root scene's level
// manager takes when the root scene arrives. The component removes itself once active.
class WhichWorldManager : public Component {
public:
    std::int32_t cameraNumber = 0;

    void OnEnable() override;
};

} // namespace varo
