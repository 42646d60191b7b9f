/*
 * Follows each pointer from frame to frame and turns its changes into handler calls, then does the
 * same for the navigation axes and buttons. The PointerEvent entries in m_pointers carry the state
 * between frames: position, hovered chain, pressed object and dragged object. Within a frame a
 * pointer is located first, then its hover is updated, and only then are press, drag and release
 * handled, since those steps read the fresh hit and delta. UiDispatch finds the objects that take
 * an event and delivers it.
 */
#include "platform/ui/UiInputModule.h"

#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace varo {

VARO_REGISTER_COMPONENT(UiInputModule) {
    type.Field("horizontalAxis", &UiInputModule::horizontalAxis)
        .Field("verticalAxis", &UiInputModule::verticalAxis)
        .Field("submitButton", &UiInputModule::submitButton)
        .Field("cancelButton", &UiInputModule::cancelButton)
        .Field("repeatDelay", &UiInputModule::repeatDelay)
        .Field("repeatInterval", &UiInputModule::repeatInterval);
}

namespace {

// Compared with the larger of the two axes; a push of exactly this much already counts.
constexpr float kMoveThreshold = 0.5f;

bool Contains(const std::vector<Ref<SceneObject>>& list, const SceneObject* object) {
    return std::any_of(list.begin(), list.end(),
                       [object](const Ref<SceneObject>& r) { return r.Get() == object; });
}

// One handler that waits for the distance is enough to make the whole object wait.
bool UsesThreshold(SceneObject& object) {
    for (const Ref<Component>& c : UiDispatch::HandlersOn<DragHandler>(object)) {
        if (c && dynamic_cast<DragHandler*>(c.Get())->WaitsForDragDistance()) {
            return true;
        }
    }
    return false;
}

} // namespace

// The `resolved` flag forces the lookup on the first call, when `name` does not yet hold a name
// that was looked up.
InputName UiInputModule::ResolvedName::Of(const std::string& field) {
    if (!resolved || field != name) {
        name = field;
        id = Input::Resolve(field);
        resolved = true;
    }
    return id;
}

// The result points into the map: it stays valid while other pointers come and go, but not after
// this pointer's own entry is erased, so don't keep it across frames.
const PointerEvent* UiInputModule::FindPointer(int pointerId) const {
    const auto it = m_pointers.find(pointerId);
    return it != m_pointers.end() ? &it->second : nullptr;
}

std::vector<const PointerEvent*> UiInputModule::Pointers() const {
    std::vector<const PointerEvent*> out;
    for (const auto& [id, pointer] : m_pointers) {
        out.push_back(&pointer);
    }
    return out;
}

// Touches run even when no finger is down, because that pass also releases fingers that vanished.
// The mouse is handled after it, once the touch count is zero.
void UiInputModule::Process(EventSystem& events) {
    ProcessTouches(events);
    if (Input::TouchCount() == 0) {
        ProcessMouse(events);
    }
    if (events.keyNavigation) {
        ProcessNavigation(events);
    }
}

void UiInputModule::Locate(PointerEvent& pointer, Vec2 position) {
    // Must come before the position is overwritten. Callers seed a new pointer with its current
    // position, so its first delta is zero instead of a jump.
    pointer.delta = position - pointer.position;
    pointer.position = position;
    pointer.hit = Canvas::HitTestLaidOut(position);
}

void UiInputModule::ProcessMouse(EventSystem& events) {
    const auto [it, fresh] = m_pointers.try_emplace(PointerEvent::kMouse);
    PointerEvent& mouse = it->second;
    const Vec2 position = Input::PointerPosition().XY();
    if (fresh) {
        mouse.pointerId = PointerEvent::kMouse;
        mouse.position = position;
    }
    Locate(mouse, position);
    ProcessPointerMove(mouse);
    if (Input::GetMouseButtonDown(0)) {
        ProcessPress(mouse, events);
    }
    if (mouse.held) {
        ProcessDrag(mouse, events);
    }
    // The button state is checked as well as the up event: while fingers touch, the mouse is not
    // processed, so its up event can pass unseen and the press would stay held.
    if (mouse.held && (Input::GetMouseButtonUp(0) || !Input::GetMouseButton(0))) {
        ProcessRelease(mouse);
    }
}

void UiInputModule::ProcessTouches(EventSystem& events) {
    std::set<int> seen;
    for (int i = 0; i < Input::TouchCount(); ++i) {
        const Touch touch = Input::GetTouch(i);
        seen.insert(touch.fingerId);
        const auto [it, fresh] = m_pointers.try_emplace(touch.fingerId);
        PointerEvent& finger = it->second;
        if (fresh) {
            finger.pointerId = touch.fingerId;
            finger.position = touch.position;
        }
        Locate(finger, touch.position);
        ProcessPointerMove(finger);
        // A finger first seen after it began still presses (it may begin and end in one frame).
        if (touch.phase == TouchPhase::Began || fresh) {
            ProcessPress(finger, events);
        } else {
            ProcessDrag(finger, events);
        }
        if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
            if (touch.phase == TouchPhase::Canceled) {
                // Cleared before the release, so a cancelled touch still sends its up and drag end
                // but no click.
                finger.canClick = false;
            }
            ProcessRelease(finger);
            // A lifted finger hovers over nothing, so its exits are sent while the entry still
            // exists; `finger` must not be used after the erase.
            UpdateHover(finger, nullptr);
            m_pointers.erase(touch.fingerId);
        }
    }
    // Fingers that vanished without ending (multi-touch switched off): let go of them.
    for (auto it = m_pointers.begin(); it != m_pointers.end();) {
        if (it->first != PointerEvent::kMouse && !seen.contains(it->first)) {
            it->second.canClick = false;
            ProcessRelease(it->second);
            UpdateHover(it->second, nullptr);
            it = m_pointers.erase(it);
        } else {
            ++it;
        }
    }
}

void UiInputModule::ProcessPointerMove(PointerEvent& pointer) {
    UpdateHover(pointer, pointer.hit.object.Get());
}

// Compares the old chain of hovered objects with the new one, which runs from `entered` up to and
// including its root canvas. Moving from a button to the panel around it changes [button, panel,
// canvas] to [panel, canvas], so only the button gets an exit and nothing gets an enter.
void UiInputModule::UpdateHover(PointerEvent& pointer, SceneObject* entered) {
    // Asked every frame: the same object under a pointer with the same parents, all alive,
    // changes nothing and sends nothing.
    if (pointer.entered.Get() == entered && !pointer.entered.IsStale() && SameHoverChain(pointer, entered)) {
        return;
    }
    std::vector<Ref<SceneObject>> chain;
    if (entered != nullptr) {
        const Canvas* root = Canvas::RootOf(*entered);
        for (SceneObject* o = entered; o != nullptr; o = o->Parent()) {
            chain.emplace_back(o);
            if (root != nullptr && o == &root->Object()) {
                break;
            }
        }
    }
    std::vector<Ref<SceneObject>> old = std::move(pointer.hovered);
    // Objects destroyed since the last update are dropped, as there is nothing left to send an
    // exit to.
    std::erase_if(old, [](const Ref<SceneObject>& r) { return !r; });
    for (const Ref<SceneObject>& o : old) {
        if (!Contains(chain, o.Get())) {
            UiDispatch::Send<PointerExitHandler>(o.Get(), "OnPointerExit",
                                                 [&](PointerExitHandler& h) { h.OnPointerExit(pointer); });
        }
    }
    // Exits go out before this point and enters after it, so enter handlers already see the new
    // `hovered` and `entered`.
    pointer.hovered = chain;
    pointer.entered.Reset(entered);
    for (const Ref<SceneObject>& o : chain) {
        // An earlier handler may have destroyed an object of the chain, hence the check before
        // each enter.
        if (o && !Contains(old, o.Get())) {
            UiDispatch::Send<PointerEnterHandler>(o.Get(), "OnPointerEnter",
                                                  [&](PointerEnterHandler& h) { h.OnPointerEnter(pointer); });
        }
    }
}

// Walks the parents without building a list, as it runs for every pointer in every frame. The walk
// must stop at the same object as the one in UpdateHover, or the early return there would be taken
// wrongly or not at all.
bool UiInputModule::SameHoverChain(const PointerEvent& pointer, SceneObject* entered) {
    // The chain UpdateHover would build: `entered`, then its parents up to its root canvas.
    std::size_t i = 0;
    if (entered != nullptr) {
        const Canvas* root = Canvas::RootOf(*entered);
        for (SceneObject* o = entered; o != nullptr; o = o->Parent()) {
            if (i >= pointer.hovered.size() || pointer.hovered[i].Get() != o) {
                return false;
            }
            ++i;
            if (root != nullptr && o == &root->Object()) {
                break;
            }
        }
    }
    // Catches a chain that became shorter: two matching objects against a list of three is still a
    // change.
    return i == pointer.hovered.size();
}

void UiInputModule::ProcessPress(PointerEvent& pointer, EventSystem& events) {
    pointer.held = true;
    pointer.canClick = true;
    pointer.dragging = false;
    pointer.consumed = false;
    pointer.pressedAt = pointer.position;
    pointer.hitAtPress = pointer.hit;
    SceneObject* hit = pointer.hit.object.Get();

    // A press outside the selected control's selectable drops the selection.
    if (SceneObject* selected = events.SelectedObject()) {
        if (UiDispatch::FindUpward<SelectHandler>(hit) != selected) {
            events.ClearSelection();
        }
    }
    SceneObject* press = UiDispatch::FindUpward<PointerDownHandler>(hit);
    if (press != nullptr) {
        UiDispatch::Send<PointerDownHandler>(press, "OnPointerDown",
                                             [&](PointerDownHandler& h) { h.OnPointerDown(pointer); });
    } else {
        // An object found this way gets no down event but is still the pressed object, so it can
        // receive the up and the click.
        press = UiDispatch::FindUpward<PointerClickHandler>(hit);
    }
    pointer.pressedObject.Reset(press);
    // Looked up separately from the pressed object, so a press can belong to a button and the drag
    // to a parent of it.
    pointer.draggedObject.Reset(UiDispatch::FindUpward<DragHandler>(hit));
}

// Starts a drag when it is due and then sends the first OnDrag in the same frame. Later frames
// send OnDrag only if the pointer moved.
void UiInputModule::ProcessDrag(PointerEvent& pointer, EventSystem& events) {
    SceneObject* drag = pointer.draggedObject.Get();
    if (drag == nullptr) {
        return;
    }
    const bool moved = pointer.delta.x != 0.0f || pointer.delta.y != 0.0f;
    if (!pointer.dragging) {
        const float distance = Vec2::Distance(pointer.position, pointer.pressedAt);
        // The distance is measured from the press point, not per frame, so slow movement adds up:
        // with a `dragDistance` of 10, steps of 4 pixels along a line reach 4, 8 and 12, and the
        // drag starts on the third.
        if (UsesThreshold(*drag) ? distance < events.dragDistance : !moved) {
            return;
        }
        pointer.dragging = true;
        UiDispatch::Send<DragHandler>(drag, "OnDragStart", [&](DragHandler& h) { h.OnDragStart(pointer); });
        // Dragging something else than what took the press ends that press without a click.
        if (SceneObject* press = pointer.pressedObject.Get(); press != nullptr && press != drag) {
            UiDispatch::Send<PointerUpHandler>(press, "OnPointerUp",
                                               [&](PointerUpHandler& h) { h.OnPointerUp(pointer); });
            pointer.canClick = false;
            // Forgetting the object keeps ProcessRelease from sending it a second up. If the same
            // object takes both press and drag, the press is kept and may still end in a click.
            pointer.pressedObject.Reset();
        }
    } else if (!moved) {
        return;
    }
    UiDispatch::Send<DragHandler>(drag, "OnDrag", [&](DragHandler& h) { h.OnDrag(pointer); });
}

// Sends up, then click, then drag end; the flags are cleared last, so handlers still see the state
// of the press.
void UiInputModule::ProcessRelease(PointerEvent& pointer) {
    SceneObject* press = pointer.pressedObject.Get();
    if (press != nullptr) {
        UiDispatch::Send<PointerUpHandler>(press, "OnPointerUp",
                                           [&](PointerUpHandler& h) { h.OnPointerUp(pointer); });
        SceneObject* clickTarget = UiDispatch::FindUpward<PointerClickHandler>(pointer.hit.object.Get());
        // The nearest click handler at the hit must be the pressed object itself. If a child took
        // the down event and only its parent handles clicks, the two differ and no click is sent.
        if (pointer.canClick && clickTarget == press) {
            UiDispatch::Send<PointerClickHandler>(press, "OnPointerClick",
                                                  [&](PointerClickHandler& h) { h.OnPointerClick(pointer); });
        }
    }
    if (SceneObject* drag = pointer.draggedObject.Get(); drag != nullptr && pointer.dragging) {
        UiDispatch::Send<DragHandler>(drag, "OnDragEnd", [&](DragHandler& h) { h.OnDragEnd(pointer); });
    }
    pointer.held = false;
    pointer.canClick = false;
    pointer.dragging = false;
    pointer.pressedObject.Reset();
    pointer.draggedObject.Reset();
}

void UiInputModule::ProcessNavigation(EventSystem& events) {
    if (SceneObject* selected = events.SelectedObject();
        selected != nullptr && Input::GetButtonDown(m_submit.Of(submitButton))) {
        UiEvent e;
        UiDispatch::Send<SubmitHandler>(selected, "OnSubmit", [&](SubmitHandler& h) { h.OnSubmit(e); });
    }
    // The selection is read again before each event, because the handler of the previous one may
    // have changed or cleared it.
    if (SceneObject* selected = events.SelectedObject();
        selected != nullptr && Input::GetButtonDown(m_cancel.Of(cancelButton))) {
        UiEvent e;
        UiDispatch::Send<CancelHandler>(selected, "OnCancel", [&](CancelHandler& h) { h.OnCancel(e); });
    }

    const float h = Input::GetAxisRaw(m_horizontal.Of(horizontalAxis));
    const float v = Input::GetAxisRaw(m_vertical.Of(verticalAxis));
    MoveDirection direction = MoveDirection::None;
    if (std::max(std::abs(h), std::abs(v)) >= kMoveThreshold) {
        // The stronger axis wins and a tie goes to the horizontal one: h 0.6 with v -0.7 gives
        // Down, 0.7 with 0.7 gives Right.
        if (std::abs(h) >= std::abs(v)) {
            direction = h > 0.0f ? MoveDirection::Right : MoveDirection::Left;
        } else {
            direction = v > 0.0f ? MoveDirection::Up : MoveDirection::Down;
        }
    }
    if (direction == MoveDirection::None) {
        // Letting go forgets the direction, so the next push acts at once instead of waiting for
        // the repeat time.
        m_heldDirection = MoveDirection::None;
        return;
    }
    const double now = Time::Get().unscaledTime;
    if (direction == m_heldDirection) {
        // The small tolerance lets a frame that lands on the due time count despite rounding. With
        // the default delays a push at 10.0 acts at once, then at 10.5 and 10.6 if frames fall
        // there.
        if (now + 1e-6 < m_nextRepeat) {
            return;
        }
        m_nextRepeat = now + repeatInterval;
    } else {
        // A new direction acts in this frame and restarts the longer first delay, even without a
        // return to the centre.
        m_heldDirection = direction;
        m_nextRepeat = now + repeatDelay;
    }
    SceneObject* selected = events.SelectedObject();
    // An inactive selection counts as none. The repeat timer is already set, so the push that
    // selects the start object does not move on until the delay has passed.
    if (selected == nullptr || !selected->ActiveInHierarchy()) {
        // Nothing to move from: the first move selects the starting object.
        if (SceneObject* first = events.startSelection.Get();
            first != nullptr && first->ActiveInHierarchy()) {
            events.SetSelectedObject(first);
        }
        return;
    }
    MoveEvent e;
    e.direction = direction;
    e.axes = {h, v};
    UiDispatch::Send<MoveHandler>(selected, "OnMove", [&](MoveHandler& handler) { handler.OnMove(e); });
}

} // namespace varo
