/*
 * Makes the spawn component's two fields, lookRight and color, available to scene data.
 */
#include "boards/VaroHeroSpawn.h"

#include "platform/TypeRegistry.h"

namespace varo {

VARO_REGISTER_COMPONENT(VaroHeroSpawn) {
    type.Field("lookRight", &VaroHeroSpawn::lookRight).Field("color", &VaroHeroSpawn::color);
}

} // namespace varo
