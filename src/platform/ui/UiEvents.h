#pragma once

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/FieldCodec.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/SceneObject.h"

#include <span>
#include <vector>

namespace varo {

enum class MoveDirection { Left, Up, Right, Down, None };

inline std::span<const EnumEntry> DescribeEnum(MoveDirection) {
    static const EnumEntry entries[] = {{"Left", 0}, {"Up", 1}, {"Right", 2}, {"Down", 3}, {"None", 4}};
    return entries;
}

// What a pointer ray found: an interface object under a screen point.
struct UiHit {
    Ref<SceneObject> object;
    Vec2 point;
    int drawOrder = 0; // of the hit's canvas
    int index = 0;     // drawing index inside that canvas; larger is nearer the viewer

    explicit operator bool() const { return static_cast<bool>(object); }
};

// A keyboard, pad or selection event (select, deselect, submit, cancel).
struct UiEvent {
    bool consumed = false;
    void Consume() { consumed = true; }
};

struct MoveEvent : UiEvent {
    MoveDirection direction = MoveDirection::None;
    Vec2 axes; // the axes as read, -1..1
};

// One pointer (the mouse, or one finger) as the input module follows it. A default-made event
// is a fresh one that no pointer has touched (code may hand it to handlers directly).
struct PointerEvent : UiEvent {
    static constexpr int kMouse = -1;

    int pointerId = kMouse;                // kMouse, or the finger id of a touch
    Vec2 position;                         // screen pixels, origin bottom-left, y up
    Vec2 delta;                            // since the last frame
    Vec2 pressedAt;                        // where it went down
    UiHit hit;                             // the topmost interface object under it this frame
    UiHit hitAtPress;                      // the one under it when it went down
    std::vector<Ref<SceneObject>> hovered; // the entered object first, then its parents up to the canvas
    Ref<SceneObject> entered;              // the innermost entered object
    Ref<SceneObject> pressedObject;        // the object that took the press
    Ref<SceneObject> draggedObject;        // the object being dragged, if any
    bool held = false;                     // held down now
    bool canClick = false;
    bool dragging = false;
};

// Handlers: a component implements the events it wants. Events are delivered to every enabled
// handler component of the target object, in component order.
class PointerEnterHandler {
public:
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEvent& event) = 0;
};
class PointerExitHandler {
public:
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(PointerEvent& event) = 0;
};
class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(PointerEvent& event) = 0;
};
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(PointerEvent& event) = 0;
};
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(PointerEvent& event) = 0;
};
// Dragging: the press moved (by the event system's threshold, unless the handler does not use it).
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnDragStart(PointerEvent& /*event*/) {}
    virtual void OnDrag(PointerEvent& event) = 0;
    virtual void OnDragEnd(PointerEvent& /*event*/) {}
    virtual bool WaitsForDragDistance() const { return true; }
};
class SelectHandler {
public:
    virtual ~SelectHandler() = default;
    virtual void OnSelect(UiEvent& event) = 0;
};
class DeselectHandler {
public:
    virtual ~DeselectHandler() = default;
    virtual void OnDeselect(UiEvent& event) = 0;
};
class SubmitHandler {
public:
    virtual ~SubmitHandler() = default;
    virtual void OnSubmit(UiEvent& event) = 0;
};
class CancelHandler {
public:
    virtual ~CancelHandler() = default;
    virtual void OnCancel(UiEvent& event) = 0;
};
class MoveHandler {
public:
    virtual ~MoveHandler() = default;
    virtual void OnMove(MoveEvent& event) = 0;
};

// Delivery of events to handler components.
namespace UiDispatch {

// The enabled components of `object` that implement H, as handles (a handler may destroy others).
template <class H>
std::vector<Ref<Component>> HandlersOn(const SceneObject& object) {
    std::vector<Ref<Component>> out;
    if (!object.ActiveInHierarchy() || object.IsDestroyed() || !object.MayHaveComponent<H>()) {
        return out;
    }
    for (const auto& c : object.Components()) {
        if (c->Enabled() && !c->IsDestroyed() && dynamic_cast<H*>(c.get()) != nullptr) {
            out.emplace_back(c.get());
        }
    }
    return out;
}

template <class H>
bool Handles(const SceneObject* object) {
    return object != nullptr && !HandlersOn<H>(*object).empty();
}

// Grows whenever a handler is called: what a handler does may change the interface's tree, so
// whatever was worked out from the tree before (the canvases' hit list) is stale.
inline std::uint64_t& Deliveries() {
    static std::uint64_t count = 0;
    return count;
}

// Calls `call(H&)` on every handler of `object`; a throwing handler is logged and the others
// still run. Returns how many received it.
template <class H, class F>
int Send(SceneObject* object, const char* hook, F&& call) {
    if (object == nullptr) {
        return 0;
    }
    int count = 0;
    for (const Ref<Component>& ref : HandlersOn<H>(*object)) {
        Component* c = ref.Get();
        if (c == nullptr || !c->IsActiveAndEnabled()) {
            continue;
        }
        ++Deliveries();
        Engine::Guard(*c, hook, [&] { call(*dynamic_cast<H*>(c)); });
        ++count;
    }
    return count;
}

// `object` or the nearest of its parents with a handler of H.
template <class H>
SceneObject* FindUpward(SceneObject* object) {
    for (SceneObject* o = object; o != nullptr; o = o->Parent()) {
        if (Handles<H>(o)) {
            return o;
        }
    }
    return nullptr;
}

} // namespace UiDispatch

} // namespace varo
