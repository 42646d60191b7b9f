#pragma once

#include "platform/FieldCodec.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace varo {

// The powers a zone can give. The values are stored in board paint files: never renumber them.
enum class VaroPower : std::int32_t {
    None = 0,
    Jump_DEPRACATED = 1, // retired; no counter exists for it
    Dash = 2,
    Fire = 3,
    Bareer = 4,
    Jet = 5,
    Grenade = 6,
    Teleport = 7,
    InstantStop = 8,
    Demat = 9,
    Heavy = 10,
};

inline std::span<const EnumEntry> DescribeEnum(VaroPower) {
    static const EnumEntry entries[] = {
        {"None", 0},    {"Jump_DEPRACATED", 1}, {"Dash", 2},        {"Fire", 3},  {"Bareer", 4}, {"Jet", 5},
        {"Grenade", 6}, {"Teleport", 7},        {"InstantStop", 8}, {"Demat", 9}, {"Heavy", 10}};
    return entries;
}

// The enumeration's class in board paint files.
inline constexpr std::string_view NrbfClassName(VaroPower) {
    return "VaroPower";
}

// The power's name, or its number for a value outside the enumeration.
std::string PowerName(VaroPower a_power);

// The powers a board can grant, in the order of the power bar (and of their values).
inline constexpr std::array<VaroPower, 9> kBarPowers{
    VaroPower::Dash,     VaroPower::Fire,        VaroPower::Bareer, VaroPower::Jet,  VaroPower::Grenade,
    VaroPower::Teleport, VaroPower::InstantStop, VaroPower::Demat,  VaroPower::Heavy};

struct VaroAvailablePowerSetup;

// The first power after `a_from` in bar order (before it when `a_forward` is false), wrapping
// round, whose count is above 0: `a_from` itself when it is the only one, None when no power has
// a count. From None (or any value outside the bar) the walk starts at the bar's first power
// going forward and at its last going back.
VaroPower StepToPowerWithCount(const VaroAvailablePowerSetup& a_counts, VaroPower a_from, bool a_forward);

// The first power in bar order for which `a_matches` holds, or None.
template <class Predicate>
VaroPower FirstBarPower(Predicate&& a_matches) {
    for (VaroPower p : kBarPowers) {
        if (a_matches(p)) {
            return p;
        }
    }
    return VaroPower::None;
}

// How many zones of each power a board grants. Part of the board paint file, so the field
// names and their order are fixed. Counters may go negative; nothing clamps them.
struct VaroAvailablePowerSetup {
    static constexpr std::string_view kNrbfClass = "VaroAvailablePowerSetup";

    std::int32_t Dash = 0;
    std::int32_t Fire = 0;
    std::int32_t Bareer = 0;
    std::int32_t Jet = 0;
    std::int32_t Grenade = 0;
    std::int32_t Teleport = 0;
    std::int32_t InstantStop = 0;
    std::int32_t Demat = 0;
    std::int32_t Heavy = 0;

    // Adds to the power's counter. None does nothing; a power without a counter logs
    // "Unknown power <name>" and changes nothing.
    void ModifyPower(VaroPower a_power, int a_amount);
    // The power's counter; 0 for None and (with the same error) for a power without a counter.
    int GetPower(VaroPower a_power) const;

    bool operator==(const VaroAvailablePowerSetup&) const = default;

    template <class F>
    static void Describe(F& f) {
        f.Field("Dash", &VaroAvailablePowerSetup::Dash)
            .Field("Fire", &VaroAvailablePowerSetup::Fire)
            .Field("Bareer", &VaroAvailablePowerSetup::Bareer)
            .Field("Jet", &VaroAvailablePowerSetup::Jet)
            .Field("Grenade", &VaroAvailablePowerSetup::Grenade)
            .Field("Teleport", &VaroAvailablePowerSetup::Teleport)
            .Field("InstantStop", &VaroAvailablePowerSetup::InstantStop)
            .Field("Demat", &VaroAvailablePowerSetup::Demat)
            .Field("Heavy", &VaroAvailablePowerSetup::Heavy);
    }

private:
    // The counter of a power, or null for None and powers without one.
    std::int32_t* Counter(VaroPower a_power);
};

} // namespace varo
