#include "platform/ui/LayoutGroup.h"
#include "ui/UiFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace varo::test {
namespace {

// A horizontal group of three 50 x 20 children, laid out once before each change.
class UiRelayoutTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        children.clear();
        groupObject = &Rect("Group", *canvasObject, {0, 0, 400, 100});
        group = &groupObject->AddComponent<HorizontalLayoutGroup>();
        for (int i = 0; i < 3; ++i) {
            children.push_back(&Panel("Child" + std::to_string(i), *groupObject, {0, 0, 50, 20}));
        }
        Canvas::UpdateLayouts();
    }
    float ChildX(std::size_t i) const { return children[i]->GetComponent<RectTransform>()->ScreenRect().x; }

public: // the cases below change these
    SceneObject* groupObject = nullptr;
    HorizontalLayoutGroup* group = nullptr;
    std::vector<SceneObject*> children;
};

TEST_F(UiRelayoutTest, OnlyAChangeTheLayoutReadsLaysTheCanvasOutAgain) {
    struct Case {
        const char* what;
        std::function<void(UiRelayoutTest&)> change;
        bool laysOut;
        float secondChildX; // after the change
    };
    const Case cases[] = {
        {"nothing", [](UiRelayoutTest&) {}, false, 50},
        {"a colour", [](UiRelayoutTest& t) { t.children[1]->GetComponent<UiImage>()->color = Rgba::Black(); },
         false, 50},
        {"a spacing", [](UiRelayoutTest& t) { t.group->spacing = 10; }, true, 60},
        {"a child's size",
         [](UiRelayoutTest& t) { t.children[0]->GetComponent<RectTransform>()->sizeOffset.x = 70; }, true,
         70},
        {"an active flag", [](UiRelayoutTest& t) { t.children[0]->SetActive(false); }, true, 0},
        {"the group's place",
         [](UiRelayoutTest& t) {
             t.groupObject->GetComponent<RectTransform>()->SetAnchoredPosition({100, 0});
         },
         true, 150},
        {"a disabled group", [](UiRelayoutTest& t) { t.group->SetEnabled(false); }, true, 50},
        {"a new child",
         [](UiRelayoutTest& t) {
             Panel("Extra", *t.groupObject, {0, 0, 30, 20});
         },
         true, 50},
        {"a destroyed child", [](UiRelayoutTest& t) { SceneObject::Destroy(t.children[0]); }, true, 0},
        // Moved between two active parents: no activity changes, the tree's shape does.
        {"a child moved out of the group",
         [](UiRelayoutTest& t) { t.children[0]->SetParent(t.groupObject->Parent()); }, true, 0},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        const std::uint64_t before = Canvas::LayoutRuns();
        c.change(*this);
        Canvas::UpdateLayouts();
        EXPECT_EQ(Canvas::LayoutRuns() - before, c.laysOut ? 1u : 0u) << c.what;
        EXPECT_FLOAT_EQ(ChildX(1), c.secondChildX) << c.what;
        // Laid out, the canvas stays as it is until the next change.
        Canvas::UpdateLayouts();
        EXPECT_EQ(Canvas::LayoutRuns() - before, c.laysOut ? 1u : 0u) << c.what << ", again";
    }
}

TEST_F(UiRelayoutTest, HitTargetsFollowChangesBetweenFramesWithThePointerStill) {
    PointerTo(60, 90); // over the second child (the group lines them up along its top)
    EXPECT_EQ(Mouse().hit.object.Get(), children[1]);
    children[1]->GetComponent<UiImage>()->hitTarget = false;
    Frame();
    EXPECT_EQ(Mouse().hit.object.Get(), nullptr);
    children[1]->GetComponent<UiImage>()->hitTarget = true;
    children[0]->GetComponent<RectTransform>()->sizeOffset.x = 100; // pushes the second one right
    Frame();
    EXPECT_EQ(Mouse().hit.object.Get(), children[0]);
    SceneObject::Destroy(children[0]);
    Frame();
    Frame();
    EXPECT_EQ(Mouse().hit.object.Get(), children[2]); // the others slid left under the pointer
}

TEST_F(UiRelayoutTest, AGraphicReplacedInItsPlaceIsSeenWithThePointerStill) {
    // The last component of an object freed and a new one of the same kind added in its place
    // (where the old one was in memory, as often as not): the hit targets follow.
    SceneObject* target = children[1];
    PointerTo(60, 90);
    ASSERT_EQ(Mouse().hit.object.Get(), target);
    for (int round = 0; round < 3; ++round) {
        const bool hits = round % 2 == 1;
        SceneObject::Destroy(target->GetComponent<UiImage>());
        Frame(); // the old graphic is freed at the end of this frame
        target->AddComponent<UiImage>().hitTarget = hits;
        Frame();
        EXPECT_EQ(Mouse().hit.object.Get(), hits ? target : nullptr) << "round " << round;
    }
}

} // namespace
} // namespace varo::test
