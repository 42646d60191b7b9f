/*
 * Runs one call of the power walk for each row of a table and compares where it lands. A row gives
 * the counts, the starting power, the direction and the power expected; its text is printed when
 * the two differ. With the first setup the walk goes Fire, Teleport, Heavy and round again, so
 * three powers are enough to show skipping and wrapping both ways.
 */
#include "hero/VaroPower.h"

#include <gtest/gtest.h>

namespace varo::test {
namespace {

TEST(PowerWalk, StepsToTheNextPowerWithACountInBarOrderWrappingRound) {
    const VaroAvailablePowerSetup someLeft{.Fire = 1, .Teleport = 2, .Heavy = 1};
    const VaroAvailablePowerSetup onlyJet{.Jet = 1};
    const VaroAvailablePowerSetup spent{.Dash = 0, .Fire = -1}; // negative counts count as none
    struct Case {
        const char* what;
        // The rows refer to the setups declared above instead of copying them, so those must live
        // as long as the table.
        const VaroAvailablePowerSetup& counts;
        VaroPower from;
        bool forward;
        VaroPower expected;
    };
    const Case cases[] = {
        {"forward skips powers without a count", someLeft, VaroPower::Fire, true, VaroPower::Teleport},
        {"back skips them too", someLeft, VaroPower::Heavy, false, VaroPower::Teleport},
        {"past the last power wraps to the first", someLeft, VaroPower::Heavy, true, VaroPower::Fire},
        {"before the first power wraps to the last", someLeft, VaroPower::Fire, false, VaroPower::Heavy},
        {"from a power without a count", someLeft, VaroPower::Jet, true, VaroPower::Teleport},
        {"from None forward: the first with a count", someLeft, VaroPower::None, true, VaroPower::Fire},
        {"from None back: the last with a count", someLeft, VaroPower::None, false, VaroPower::Heavy},
        {"a retired power is outside the bar", someLeft, VaroPower::Jump_DEPRACATED, true, VaroPower::Fire},
        {"the only power with a count is itself", onlyJet, VaroPower::Jet, true, VaroPower::Jet},
        {"the only power, walking back", onlyJet, VaroPower::Jet, false, VaroPower::Jet},
        {"no power with a count", spent, VaroPower::Dash, true, VaroPower::None},
        {"no power with a count, from None", spent, VaroPower::None, false, VaroPower::None},
    };
    for (const Case& c : cases) {
        // The row's text goes into the failure message, as the line number is the same for all
        // rows.
        EXPECT_EQ(StepToPowerWithCount(c.counts, c.from, c.forward), c.expected) << c.what;
    }
}

} // namespace
} // namespace varo::test
