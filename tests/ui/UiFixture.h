/*
 * Gives UI tests a ready scene and short helpers for building rectangles and feeding device input.
 * The helpers queue events in the input module and step the engine, and the UI input module then
 * turns them into pointer events that tests read through Mouse, Selected or their own handlers.
 * The stored pointers do not own what they point to and are valid only after SetUp.
 */
#pragma once

#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiGraphic.h"
#include "platform/ui/UiInputModule.h"
#include "support/EngineFixture.h"
#include "support/InputEvents.h"

#include <initializer_list>
#include <memory>
#include <string>

namespace varo::test {

// A headless engine with device input, an event system and one canvas whose units are screen
// pixels (the screen is 1280 x 720 without a render module).
class UiTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        input = &GetEngine().AddModule(std::make_unique<InputModule>());
        SceneObject& hub = Make("EventSystem");
        events = &hub.AddComponent<EventSystem>();
        module = &hub.AddComponent<UiInputModule>();
        canvasObject = &Make("Canvas");
        canvas = &canvasObject->AddComponent<Canvas>();
    }

    // An object whose rectangle is `r` (x, y of its bottom-left corner, in the parent's units,
    // from the parent's bottom-left corner).
    static SceneObject& Rect(const std::string& name, SceneObject& parent, ViewRect r) {
        SceneObject& o = SceneObject::Create(name, &parent);
        auto& rect = o.AddComponent<RectTransform>();
        rect.pivot = {0.0f, 0.0f};
        // Both anchors and the pivot sit at the bottom-left corner, so the position is the corner
        // itself: {10, 20, 100, 50} on the canvas covers x 10 to 110 and y 20 to 70.
        rect.Place({0.0f, 0.0f}, {r.width, r.height}, {r.x, r.y});
        return o;
    }
    static SceneObject& Panel(const std::string& name, SceneObject& parent, ViewRect r,
                              Rgba colour = Rgba::White()) {
        SceneObject& o = Rect(name, parent, r);
        o.AddComponent<UiImage>().color = colour;
        return o;
    }
    template <class T>
    static T& Widget(const std::string& name, SceneObject& parent, ViewRect r) {
        return Panel(name, parent, r).AddComponent<T>();
    }

    void Frame(std::initializer_list<InputEvent> list = {}) {
        // The whole list is queued before the single step, so events passed together fall in the
        // same frame. An empty list just runs a frame.
        for (const InputEvent& e : list) {
            input->Queue(e);
        }
        Step();
    }
    void PointerTo(float x, float y) { Frame({PointerMoveEvent(x, y)}); }
    void MouseDown() { Frame({MouseButtonEvent(0, true)}); }
    void MouseUp() { Frame({MouseButtonEvent(0, false)}); }
    void Click(float x, float y) {
        PointerTo(x, y);
        MouseDown();
        MouseUp();
    }
    void Tap(Key key) {
        Frame({KeyEvent(key, true)});
        Frame({KeyEvent(key, false)});
    }

    // Needs the fixture's module to know the mouse already, since FindPointer gives null for a
    // pointer it does not have.
    const PointerEvent& Mouse() const { return *module->FindPointer(PointerEvent::kMouse); }
    std::string Selected() const {
        const SceneObject* s = events->SelectedObject();
        return s != nullptr ? s->Name() : "";
    }

    InputModule* input = nullptr;
    EventSystem* events = nullptr;
    UiInputModule* module = nullptr;
    SceneObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

} // namespace varo::test
