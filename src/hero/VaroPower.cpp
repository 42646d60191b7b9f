#include "hero/VaroPower.h"

#include "platform/Log.h"

namespace varo {

std::string PowerName(VaroPower a_power) {
    for (const EnumEntry& e : DescribeEnum(a_power)) {
        if (e.value == static_cast<int>(a_power)) {
            return e.name;
        }
    }
    return std::to_string(static_cast<int>(a_power));
}

std::int32_t* VaroAvailablePowerSetup::Counter(VaroPower a_power) {
    switch (a_power) {
    case VaroPower::Dash:
        return &Dash;
    case VaroPower::Fire:
        return &Fire;
    case VaroPower::Bareer:
        return &Bareer;
    case VaroPower::Jet:
        return &Jet;
    case VaroPower::Grenade:
        return &Grenade;
    case VaroPower::Teleport:
        return &Teleport;
    case VaroPower::InstantStop:
        return &InstantStop;
    case VaroPower::Demat:
        return &Demat;
    case VaroPower::Heavy:
        return &Heavy;
    case VaroPower::None:
    case VaroPower::Jump_DEPRACATED:
        break;
    }
    return nullptr;
}

void VaroAvailablePowerSetup::ModifyPower(VaroPower a_power, int a_amount) {
    if (a_power == VaroPower::None) {
        return;
    }
    if (std::int32_t* counter = Counter(a_power)) {
        *counter += a_amount;
        return;
    }
    Log::Error("Unknown power " + PowerName(a_power));
}

int VaroAvailablePowerSetup::GetPower(VaroPower a_power) const {
    if (a_power == VaroPower::None) {
        return 0;
    }
    if (const std::int32_t* counter = const_cast<VaroAvailablePowerSetup*>(this)->Counter(a_power)) {
        return *counter;
    }
    Log::Error("Unknown power " + PowerName(a_power));
    return 0;
}

} // namespace varo
