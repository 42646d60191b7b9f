/*
 * Checks which UI object a pointer hits and how the resulting events reach its handlers. The hit
 * tests lay overlapping panels on two canvases and ask either the canvas or the event system what
 * lies under a point. The delivery tests put two recorders on one panel, both appending to one
 * list, so the list shows the order of delivery across handlers. Input enters as queued device
 * events, and each PointerTo, MouseDown or MouseUp runs one frame.
 */
#include "platform/ui/Button.h"
#include "ui/UiFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace varo::test {
namespace {

// Writes every pointer event it gets into a shared list, as "tag:event".
class EventRecorder : public Component,
                      public PointerEnterHandler,
                      public PointerExitHandler,
                      public PointerDownHandler,
                      public PointerUpHandler,
                      public PointerClickHandler {
public:
    // Must be set before the first event arrives, because Note uses it without a null check. The
    // list belongs to the test, not to the recorder.
    std::vector<std::string>* out = nullptr;
    std::string tag;
    bool throwOnClick = false;

    void OnPointerEnter(PointerEvent&) override { Note("enter"); }
    void OnPointerExit(PointerEvent&) override { Note("exit"); }
    void OnPointerDown(PointerEvent&) override { Note("down"); }
    void OnPointerUp(PointerEvent&) override { Note("up"); }
    void OnPointerClick(PointerEvent&) override {
        // Throwing comes before Note, so a failed click leaves no entry in the list.
        if (throwOnClick) {
            throw std::runtime_error("broken handler");
        }
        Note("click");
    }

private:
    void Note(const char* what) { out->push_back(tag + ":" + what); }
};

// Back and Front overlap on the first canvas; Ghost (under a group that lets the pointer
// through) lies over Back; Top is on a second canvas drawn above the first.
class UiHitTest : public UiTest {
protected:
    // The base set-up goes first because it creates canvasObject. On screen Back covers 0 to 400
    // and Front 200 to 600 on both axes, so they share 200 to 400. Label sits in Front's corner,
    // from 200 to 300, and Top covers 350 to 450.
    void SetUp() override {
        UiTest::SetUp();
        Panel("Back", *canvasObject, {0, 0, 400, 400});
        front = &Panel("Front", *canvasObject, {200, 200, 400, 400});
        SceneObject& label = Panel("Label", *front, {0, 0, 100, 100});
        label.GetComponent<UiImage>()->hitTarget = false;
        SceneObject& ghostGroup = Rect("GhostGroup", *canvasObject, {0, 0, 100, 100});
        ghostGroup.AddComponent<CanvasGroup>().blocksPointer = false;
        Panel("Ghost", ghostGroup, {0, 0, 100, 100});
        SceneObject& upper = Make("Upper");
        upper.AddComponent<Canvas>().drawOrder = 1;
        Panel("Top", upper, {350, 350, 100, 100});
    }
    static std::string HitAt(float x, float y) {
        const UiHit hit = Canvas::HitTest({x, y});
        return hit ? hit.object->Name() : "none";
    }
    SceneObject* front = nullptr;
};

TEST_F(UiHitTest, TopmostTargetWinsThroughPanelsCanvasesAndGroups) {
    struct Case {
        Vec2 at;
        const char* hit;
    };
    const Case cases[] = {
        {{50, 50}, "Back"},    // the ghost lets the pointer through
        {{250, 250}, "Front"}, // the label is no raycast target
        {{150, 150}, "Back"},
        {{380, 380}, "Top"}, // the higher canvas, though it was made last in another tree
        {{500, 500}, "Front"},
        {{700, 700}, "none"},
    };
    // HitTestLaidOut works from the targets of the last layout, so a layout has to run before the
    // loop. The checks after the loop change state without a new layout and ask HitTest alone.
    Canvas::UpdateLayouts();
    for (const Case& c : cases) {
        EXPECT_EQ(HitAt(c.at.x, c.at.y), c.hit) << c.at.x << ", " << c.at.y;
        // the event system's way: from the targets the layout just found
        const UiHit laidOut = Canvas::HitTestLaidOut(c.at);
        EXPECT_EQ(laidOut ? laidOut.object->Name() : "none", c.hit) << c.at.x << ", " << c.at.y;
    }
    std::vector<std::string> all;
    for (const UiHit& h : Canvas::HitTestAll({380, 380})) {
        all.push_back(h.object->Name());
    }
    EXPECT_EQ(all, (std::vector<std::string>{"Top", "Front", "Back"}));

    front->AddComponent<CanvasGroup>().blocksPointer = false;
    EXPECT_EQ(HitAt(300, 300), "Back");
    // Blocking is switched back on before Front is deactivated, so that falling through to Back
    // can be due to the inactive object alone.
    front->GetComponent<CanvasGroup>()->blocksPointer = true;
    front->SetActive(false);
    EXPECT_EQ(HitAt(300, 300), "Back");
    canvasObject->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(HitAt(300, 300), "none");
}

TEST_F(UiHitTest, PointerEventNamesTheHitAndTheHoveredChain) {
    // Inner covers 210 to 260 on screen, so (220, 220) lies in it and in Front. The hovered chain
    // starts at the hit object and climbs through its parents to the canvas.
    SceneObject& inner = Panel("Inner", *front, {10, 10, 50, 50});
    PointerTo(220, 220);
    EXPECT_EQ(Mouse().hit.object.Get(), &inner);
    std::vector<std::string> hovered;
    for (const auto& o : Mouse().hovered) {
        hovered.push_back(o->Name());
    }
    EXPECT_EQ(hovered, (std::vector<std::string>{"Inner", "Front", "Canvas"}));
    EXPECT_TRUE(events->PointerOverInterface());
    PointerTo(900, 700);
    EXPECT_FALSE(Mouse().hit);
    EXPECT_TRUE(Mouse().hovered.empty());
    EXPECT_FALSE(events->PointerOverInterface());
}

class UiDeliveryTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Panel("Other", *canvasObject, {600, 0, 100, 100});
        target = &Panel("Target", *canvasObject, {100, 100, 200, 200}); // away from the idle mouse at (0, 0)
        Panel("Child", *target, {50, 50, 100, 100});
        first = &Record(*target, "a");
        Record(*target, "b");
    }
    EventRecorder& Record(SceneObject& o, const std::string& tag) {
        auto& r = o.AddComponent<EventRecorder>();
        r.out = &seen;
        r.tag = tag;
        return r;
    }
    std::vector<std::string> seen;
    EventRecorder* first = nullptr;
    SceneObject* target = nullptr;
};

TEST_F(UiDeliveryTest, EveryHandlerOfTheObjectGetsEachEventAndChildrenBubbleUp) {
    PointerTo(200, 200); // over the child, which handles nothing
    MouseDown();
    MouseUp();
    // Target covers 100 to 300, so (650, 50) is off it and over Other, and both recorders get
    // their exit.
    PointerTo(650, 50);
    EXPECT_EQ(seen, (std::vector<std::string>{"a:enter", "b:enter", "a:down", "b:down", "a:up", "b:up",
                                              "a:click", "b:click", "a:exit", "b:exit"}));
}

TEST_F(UiDeliveryTest, ReleasingElsewhereGivesUpButNoClick) {
    PointerTo(200, 200);
    MouseDown();
    // Leaving before the release puts the exits ahead of the ups. The pressed object still gets
    // its up although the pointer is now over Other.
    PointerTo(650, 50);
    MouseUp();
    EXPECT_EQ(seen, (std::vector<std::string>{"a:enter", "b:enter", "a:down", "b:down", "a:exit", "b:exit",
                                              "a:up", "b:up"}));
}

TEST_F(UiDeliveryTest, TouchesPressAndReleaseLikeTheMouse) {
    Frame({TouchEvent(3, TouchPhase::Began, 120, 120)});
    Frame({TouchEvent(3, TouchPhase::Ended, 120, 120)});
    // This frame carries no input. By its end the lifted touch has left the target without any
    // move event, and pointer 3 is no longer found.
    Frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"a:enter", "b:enter", "a:down", "b:down", "a:up", "b:up",
                                              "a:click", "b:click", "a:exit", "b:exit"}));
    EXPECT_EQ(module->FindPointer(3), nullptr);
}

TEST_F(UiDeliveryTest, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
    // The recorder tagged a was added first and so throws first, which means b:click can appear
    // only if delivery goes on after the exception.
    first->throwOnClick = true;
    Click(200, 200);
    EXPECT_NE(std::find(seen.begin(), seen.end(), "b:click"), seen.end());
    ASSERT_EQ(Errors(), 1u);
    EXPECT_NE(log.Texts(LogLevel::Error)[0].find("EventRecorder.OnPointerClick: broken handler"),
              std::string::npos);
}

// Game code's variant of the module: it keeps the last pointer it moved and can switch the
// hover step off.
class KeepingModule : public UiInputModule {
public:
    bool hover = true;
    PointerEvent last;

protected:
    void ProcessPointerMove(PointerEvent& pointer) override {
        // The copy is taken before the base step, so the test can read the hit from it even when
        // hovering is off. That works because the hit is already filled in when this method is
        // called.
        last = pointer;
        if (hover) {
            UiInputModule::ProcessPointerMove(pointer);
        }
    }
};

TEST_F(UiDeliveryTest, ADerivedModuleCanReplaceThePointerMoveStep) {
    module->SetEnabled(false);
    auto& custom = events->Object().AddComponent<KeepingModule>();
    EXPECT_EQ(events->ActiveModule(), &custom);
    custom.hover = false;
    Click(200, 200);
    EXPECT_EQ(custom.last.hit.object->Name(), "Child");
    EXPECT_EQ(seen, (std::vector<std::string>{"a:down", "b:down", "a:up", "b:up", "a:click", "b:click"}));
    seen.clear();
    custom.hover = true;
    // No input is queued here: the move step runs for a resting mouse too, so the enters arrive as
    // soon as hovering is back on.
    Step();
    EXPECT_EQ(seen, (std::vector<std::string>{"a:enter", "b:enter"}));
}

} // namespace
} // namespace varo::test
