#include "ui/UiFixture.h"

#include <array>
#include <gtest/gtest.h>

namespace varo::test {
namespace {

using UiCanvasGroupTest = UiTest;

// The controls' quick interactability answer against the full combination, over every setting
// of three groups: one on an outer panel, two on the control itself (one disabled or ignoring
// the outer ones in some of the cases).
TEST_F(UiCanvasGroupTest, InteractableAloneMatchesTheCombinedStateOfNestedGroups) {
    SceneObject& outer = Rect("Outer", *canvasObject, {0, 0, 400, 300});
    SceneObject& middle = Rect("Middle", outer, {0, 0, 200, 100});
    SceneObject& leaf = Panel("Leaf", middle, {0, 0, 50, 20});
    const std::array<CanvasGroup*, 3> groups = {&outer.AddComponent<CanvasGroup>(),
                                                &leaf.AddComponent<CanvasGroup>(),
                                                &leaf.AddComponent<CanvasGroup>()};
    for (unsigned bits = 0; bits < (1u << (3 * groups.size())); ++bits) {
        for (std::size_t g = 0; g < groups.size(); ++g) {
            const unsigned b = bits >> (3 * g);
            groups[g]->interactable = (b & 1u) != 0;
            groups[g]->ignoreOuterGroups = (b & 2u) != 0;
            groups[g]->SetEnabled((b & 4u) != 0);
        }
        EXPECT_EQ(CanvasGroup::CombinedInteractable(leaf), CanvasGroup::Combined(leaf).interactable)
            << "settings " << bits;
        EXPECT_EQ(CanvasGroup::CombinedInteractable(middle), CanvasGroup::Combined(middle).interactable)
            << "settings " << bits;
    }
    // A group being destroyed counts no more, in both answers.
    groups[0]->SetEnabled(true);
    groups[0]->interactable = false;
    for (CanvasGroup* g : {groups[1], groups[2]}) {
        g->interactable = true;
        g->ignoreOuterGroups = false;
    }
    ASSERT_FALSE(CanvasGroup::CombinedInteractable(leaf));
    SceneObject::Destroy(groups[0]);
    EXPECT_TRUE(CanvasGroup::CombinedInteractable(leaf));
    EXPECT_TRUE(CanvasGroup::Combined(leaf).interactable);
}

} // namespace
} // namespace varo::test
