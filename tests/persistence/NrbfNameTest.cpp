/*
 * Tests how a name holds its text. Interned names of equal text must share one string, while owned
 * names and texts over the table's limit hold their own, and equality must not depend on which
 * kind a name is. Moves must leave the source empty for both kinds without touching copies.
 */
#include "persistence/NrbfName.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace varo {
namespace {

TEST(NrbfName, InternedNamesShareOneTextAndCompareWithOwnedOnes) {
    const NrbfName a = NrbfName::Interned("VaroSave+SlotData");
    // Joining two pieces at run time gives text at another address than the literal above, so the
    // shared address checked below must come from interning.
    const NrbfName b = NrbfName::Interned(std::string("VaroSave+") + "SlotData");
    EXPECT_TRUE(a.IsInterned());
    EXPECT_EQ(&a.str(), &b.str());
    EXPECT_EQ(a, NrbfName("VaroSave+SlotData"));
    EXPECT_FALSE(a == NrbfName::Interned("VaroSave+SlotDatb"));
    EXPECT_EQ(NrbfName::Interned(""), NrbfName());
}

TEST(NrbfName, MovedFromNamesAreEmptyAndCopiesKeepTheirText) {
    for (NrbfName source : {NrbfName("owned name"), NrbfName::Interned("interned name")}) {
        const std::string text = source.str();
        NrbfName copy = source;
        NrbfName moved = std::move(source);
        EXPECT_TRUE(source.empty()); // NOLINT(bugprone-use-after-move): the state a move leaves
        moved = NrbfName("replaced");
        EXPECT_EQ(copy.str(), text);
        NrbfName assigned;
        assigned = std::move(copy);
        EXPECT_TRUE(copy.empty()); // NOLINT(bugprone-use-after-move)
        EXPECT_EQ(assigned.str(), text);
    }
}

TEST(NrbfName, TextsPastTheTablesBoundAreOwned) {
    const std::string huge(NrbfName::kMaxInternedBytes + 1, 'x');
    const NrbfName name = NrbfName::Interned(huge);
    EXPECT_FALSE(name.IsInterned());
    EXPECT_EQ(name.str(), huge);
}

} // namespace
} // namespace varo
