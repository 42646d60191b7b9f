/*
 * Links powers to their names and counters, and walks the power bar to the next power with a
 * count. ModifyPower and GetPower both reach the fields through Counter, and StepToPowerWithCount
 * reads the counts through GetPower. A power added to the enumeration therefore needs a case in
 * Counter, or both methods report it as unknown.
 */
#include "hero/VaroPower.h"

#include "platform/Log.h"

#include <algorithm>
#include <cstddef>

namespace varo {

std::string PowerName(VaroPower a_power) {
    for (const EnumEntry& e : DescribeEnum(a_power)) {
        if (e.value == static_cast<int>(a_power)) {
            return e.name;
        }
    }
    return std::to_string(static_cast<int>(a_power));
}

VaroPower StepToPowerWithCount(const VaroAvailablePowerSetup& a_counts, VaroPower a_from, bool a_forward) {
    const std::size_t n = kBarPowers.size();
    const auto* found = std::find(kBarPowers.begin(), kBarPowers.end(), a_from);
    // Outside the bar the walk starts just before the first power (forward) or after the last.
    const std::size_t start = found != kBarPowers.end() ? static_cast<std::size_t>(found - kBarPowers.begin())
                              : a_forward               ? n - 1
                                                        : 0;
    // From None going forward, start is 8 and step 1 gives 9 % 9 = 0, Dash; going back, start is 0
    // and step 1 gives 8, Heavy. Step n lands on start again, so the current power is tried last.
    // Adding n keeps the unsigned subtraction from wrapping.
    for (std::size_t step = 1; step <= n; ++step) {
        const std::size_t at = a_forward ? (start + step) % n : (start + n - step % n) % n;
        if (a_counts.GetPower(kBarPowers[at]) > 0) {
            return kBarPowers[at];
        }
    }
    return VaroPower::None;
}

// There is no default case, so a compiler can warn about an enumerator left out; values outside
// the enumeration reach the null below.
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
