/*
 * Checks where rectangles end up on screen, first for single transforms, then for canvas scaling
 * and last for layout groups. Most expected values are screen pixels counted from the bottom-left
 * corner of a 1280 x 720 screen, and the scaling test changes that size for each case. Layout
 * groups move their children during Canvas::UpdateLayouts, so those tests set the group up, run it
 * and then read the children's rectangles.
 */
#include "platform/render/Display.h"
#include "platform/ui/LayoutGroup.h"
#include "ui/UiFixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace varo::test {
namespace {

using UiLayoutTest = UiTest;

void ExpectRect(const ViewRect& actual, const ViewRect& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.01f) << what;
    EXPECT_NEAR(actual.width, expected.width, 0.01f) << what;
    EXPECT_NEAR(actual.height, expected.height, 0.01f) << what;
}

TEST_F(UiLayoutTest, AnchorsPivotSizeAndPositionPlaceTheRectangleInItsParent) {
    struct Case {
        const char* name;
        Vec2 anchorLow, anchorHigh, pivot, sizeOffset, position;
        ViewRect screen;
    };
    // The size is the anchors' span in the parent plus sizeOffset, and the pivot is placed at the
    // anchors plus the position. Stretched with margins gives 1280 - 40 = 1240 by 720 - 20 = 700,
    // centred at (20, 10). With the pivot at (0.25, 1) on the screen's centre (640, 360), a 100 x
    // 40 rectangle starts at x = 640 - 25 = 615 and y = 360 - 40 = 320.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {590, 335, 100, 50}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, {10, 20, 100, 50}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -20}, {1170, 650, 100, 50}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -20}, {0, 0}, {20, 10, 1240, 700}},
        {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 40}, {0, 0}, {0, 680, 1280, 40}},
        {"pivot off centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.25f, 1}, {100, 40}, {0, 0}, {615, 320, 100, 40}},
    };
    for (const Case& c : cases) {
        SceneObject& o = Make(c.name, canvasObject);
        auto& rect = o.AddComponent<RectTransform>();
        rect.anchorLow = c.anchorLow;
        rect.anchorHigh = c.anchorHigh;
        rect.pivot = c.pivot;
        rect.sizeOffset = c.sizeOffset;
        rect.SetAnchoredPosition(c.position);
        ExpectRect(rect.ScreenRect(), c.screen, c.name);
    }
}

TEST_F(UiLayoutTest, ScaleAndNestingCarryDownAndLocalPositionRoundTrips) {
    SceneObject& parent = Make("Parent", canvasObject);
    auto& parentRect = parent.AddComponent<RectTransform>();
    parentRect.Place({0, 0}, {400, 200}, {300, 200}); // pivot at its centre: (300, 200)
    // Scaling works about the pivot: 400 x 200 becomes 800 x 400 around (300, 200), so the corner
    // moves to (300 - 400, 200 - 200) = (-100, 0).
    parentRect.SetLocalScale({2, 2, 1});
    ExpectRect(parentRect.ScreenRect(), {-100, 0, 800, 400}, "scaled parent");

    SceneObject& child = Make("Child", &parent);
    auto& childRect = child.AddComponent<RectTransform>();
    // The offset of 10 is in the parent's units and doubles on screen, which puts the child's
    // centre at 300 + 20 = 320. Its 50 units become 100 pixels, so x starts at 270, while Width
    // still reports unscaled units.
    childRect.Place({0.5f, 0.5f}, {50, 50}, {10, 0});
    ExpectRect(childRect.ScreenRect(), {270, 150, 100, 100}, "child of a scaled parent");
    EXPECT_FLOAT_EQ(childRect.Width(), 50.0f);

    // A plain object fills its parent; its own children lie in it.
    SceneObject& plain = Make("Plain", &parent);
    ExpectRect(RectTransform::FrameOf(plain).ScreenRect(), {-100, 0, 800, 400}, "plain object");

    // The local position is the pivot relative to the parent's pivot, whatever the anchors.
    childRect.anchorLow = {0, 0};
    childRect.anchorHigh = {0, 0};
    // The parent's pivot is 200 units right of its left edge, so with the anchors in the corner a
    // local x of 50 is an anchored x of 250.
    childRect.SetLocalPosition({50, 25, 0});
    EXPECT_FLOAT_EQ(childRect.LocalPosition().x, 50.0f);
    EXPECT_FLOAT_EQ(childRect.LocalPosition().y, 25.0f);
    EXPECT_FLOAT_EQ(childRect.AnchoredPosition().x, 250.0f);
    const ViewRect r = childRect.ScreenRect();
    EXPECT_FLOAT_EQ(r.x + r.width * 0.5f, 300.0f + 2 * 50.0f);

    // SetSize keeps the anchors.
    childRect.anchorHigh = {1, 0};
    // The anchors now span the parent's full 400 units across, so a width of 120 needs an offset
    // of 120 - 400 = -280.
    childRect.SetSize({120, 60});
    EXPECT_FLOAT_EQ(childRect.Width(), 120.0f);
    EXPECT_FLOAT_EQ(childRect.sizeOffset.x, 120.0f - 400.0f);
}

TEST_F(UiLayoutTest, CanvasScalesWithTheScreen) {
    struct Case {
        int width, height;
        CanvasScaling mode;
        float match;
        float scale;
    };
    // For 640 x 720 the width ratio to 1280 x 720 is 0.5 and the height ratio is 1. The weight
    // blends them as powers, not as a plain average: at 0.5 the scale is 0.5^0.5 * 1^0.5 = 0.7071,
    // where an average would give 0.75. When both ratios are 2 the weight makes no difference, and
    // fixed pixels ignore the screen size.
    const Case cases[] = {
        {1280, 720, CanvasScaling::WithScreen, 0.5f, 1.0f},
        {2560, 1440, CanvasScaling::WithScreen, 0.3f, 2.0f},
        {640, 720, CanvasScaling::WithScreen, 0.0f, 0.5f},
        {640, 720, CanvasScaling::WithScreen, 1.0f, 1.0f},
        {640, 720, CanvasScaling::WithScreen, 0.5f, 0.70710678f},
        {640, 720, CanvasScaling::FixedPixels, 0.5f, 1.5f},
    };
    SceneObject& panel = Rect("Panel", *canvasObject, {10, 10, 100, 50});
    for (const Case& c : cases) {
        ASSERT_TRUE(Display::SetResolution(c.width, c.height, false));
        canvas->scaling = c.mode;
        canvas->fixedPixelsPerUnit = 1.5f;
        canvas->heightWeight = c.match;
        EXPECT_NEAR(canvas->PixelsPerUnit(), c.scale, 1e-4f)
            << c.width << "x" << c.height << " match " << c.match;
        EXPECT_NEAR(canvas->Size().x * c.scale, static_cast<float>(c.width), 0.01f);
        ExpectRect(panel.GetComponent<RectTransform>()->ScreenRect(),
                   {10 * c.scale, 10 * c.scale, 100 * c.scale, 50 * c.scale}, "panel");
    }
}

// A group of 400 x 100 at the canvas's corner, with children of the given sizes.
class UiLayoutGroupTest : public UiTest {
protected:
    template <class Group>
    Group& MakeGroup(ViewRect r, const std::vector<Vec2>& sizes) {
        SceneObject& o = Rect("Group", *canvasObject, r);
        Group& group = o.AddComponent<Group>();
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            children.push_back(&Rect("Child" + std::to_string(i), o, {0, 0, sizes[i].x, sizes[i].y}));
        }
        return group;
    }
    ViewRect ChildRect(std::size_t i) const {
        return children[i]->GetComponent<RectTransform>()->ScreenRect();
    }
    std::vector<SceneObject*> children;
};

TEST_F(UiLayoutGroupTest, HorizontalGroupLinesChildrenUpByAlignmentAndSkipsInactiveOnes) {
    auto& group =
        MakeGroup<HorizontalLayoutGroup>({0, 0, 400, 100}, {{50, 20}, {60, 30}, {80, 80}, {70, 40}});
    group.padding = {10, 10, 10, 10};
    group.spacing = 5;
    children[2]->SetActive(false);
    struct Case {
        UiAlignment alignment;
        float x[3];
        float y[3];
    };
    // The active children are 50, 60 and 70 wide, which with two gaps of 5 makes 190 of the 380
    // inside the padding. Upper left starts at 10, the middle at 10 + (380 - 190) / 2 = 105, and
    // lower right at 390 - 190 = 200. The inactive child takes neither width nor a gap. Heights
    // align one by one: at the top, 90 - 20 = 70 for the first.
    const Case cases[] = {
        {UiAlignment::UpperLeft, {10, 65, 130}, {70, 60, 50}},
        {UiAlignment::MiddleCenter, {105, 160, 225}, {40, 35, 30}},
        {UiAlignment::LowerRight, {200, 255, 320}, {10, 10, 10}},
    };
    const std::size_t active[] = {0, 1, 3};
    for (const Case& c : cases) {
        group.alignment = c.alignment;
        Canvas::UpdateLayouts();
        for (int i = 0; i < 3; ++i) {
            const ViewRect r = ChildRect(active[i]);
            EXPECT_FLOAT_EQ(r.x, c.x[i]) << "alignment " << static_cast<int>(c.alignment) << " child " << i;
            EXPECT_FLOAT_EQ(r.y, c.y[i]) << "alignment " << static_cast<int>(c.alignment) << " child " << i;
        }
        EXPECT_FLOAT_EQ(ChildRect(1).width, 60.0f); // sizes are the children's own
    }
}

TEST_F(UiLayoutGroupTest, VerticalGroupThatControlsAndExpandsSharesTheRoom) {
    auto& group = MakeGroup<VerticalLayoutGroup>({0, 0, 200, 300}, {{10, 20}, {10, 40}, {10, 60}});
    group.spacing = 10;
    group.sizeChildWidth = group.sizeChildHeight = true;
    group.spreadWidth = group.spreadHeight = true;
    Canvas::UpdateLayouts();
    // The children's own heights of 20, 40 and 60 and two gaps of 10 leave 160, so each child
    // grows by 53.33. The loop then walks down from the top edge at 300.
    const float extra = (300.0f - 120.0f - 20.0f) / 3.0f;
    float top = 300.0f;
    for (int i = 0; i < 3; ++i) {
        const ViewRect r = ChildRect(static_cast<std::size_t>(i));
        const float height = 20.0f * static_cast<float>(i + 1) + extra;
        EXPECT_NEAR(r.height, height, 0.01f) << i;
        EXPECT_NEAR(r.y + r.height, top, 0.01f) << i;
        EXPECT_FLOAT_EQ(r.width, 200.0f);
        EXPECT_FLOAT_EQ(r.x, 0.0f);
        top -= height + 10.0f;
    }
    // Laying out again changes nothing.
    const ViewRect before = ChildRect(2);
    Canvas::UpdateLayouts();
    EXPECT_EQ(ChildRect(2), before);
}

TEST_F(UiLayoutGroupTest, LayoutElementsGivePreferredSizesFlexibilityOrNoLayout) {
    auto& group = MakeGroup<HorizontalLayoutGroup>({0, 0, 500, 100}, {{100, 10}, {100, 10}, {30, 30}});
    group.sizeChildWidth = true;
    auto& a = children[0]->AddComponent<LayoutItem>();
    a.flexibleWidth = 1;
    auto& b = children[1]->AddComponent<LayoutItem>();
    b.flexibleWidth = 3;
    // The preferred width replaces the child's own 100, while the first child, which sets none,
    // keeps 100 as its base. The two bases make the 150 taken off the room below, and the ignored
    // child adds nothing to it.
    b.preferredWidth = 50;
    auto& ignored = children[2]->AddComponent<LayoutItem>();
    ignored.ignored = true;
    children[2]->GetComponent<RectTransform>()->SetAnchoredPosition({400, 60});
    Canvas::UpdateLayouts();
    // Room 500 - 150 = 350, shared 1 : 3.
    EXPECT_NEAR(ChildRect(0).width, 100 + 87.5f, 0.01f);
    EXPECT_NEAR(ChildRect(1).width, 50 + 262.5f, 0.01f);
    EXPECT_NEAR(ChildRect(1).x, 187.5f, 0.01f);
    ExpectRect(ChildRect(2), {400, 60, 30, 30}, "ignored child");
}

} // namespace
} // namespace varo::test
