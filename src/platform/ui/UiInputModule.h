#pragma once

#include "platform/Component.h"
#include "platform/input/Input.h"
#include "platform/ui/UiEvents.h"

#include <map>
#include <string>

namespace varo {

class EventSystem;

// The event system's input module: turns the mouse, the touches, the keys and the pads into
// interface events, once per frame (called by the event system on the same object).
//
// Pointers (the mouse while no finger touches, else each finger):
//   - every frame the topmost hit target under the pointer is found (`hit`), then the
//     per-pointer move step `ProcessPointerMove` runs; its base form updates the hovered list and
//     sends pointer enter and exit;
//   - left button (or finger) down: down to the nearest object at or above the hit that handles
//     it (or, without one, that handles clicks); the selection is cleared when the press lands
//     outside the selected object's selectable;
//   - moving while held: drags (after the event system's threshold, unless the drag handler
//     does not use it);
//   - release: up to the pressed object, then a click when the pointer is still over it.
// Keys and pads, to the selected object: submit and cancel when their buttons go down; a move
// when the axes are pushed past half way, repeated after `repeatDelay` every `repeatInterval`
// seconds (unscaled) while held.
//
// Game code derives from it to change a step (override `ProcessPointerMove`, `Process`).
class UiInputModule : public Component {
public:
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    std::string submitButton = "Submit";
    std::string cancelButton = "Cancel";
    float repeatDelay = 0.5f;
    float repeatInterval = 0.1f;

    // One frame of interface input.
    virtual void Process(EventSystem& events);

    // The pointer with this id (PointerEvent::kMouse for the mouse), if it was seen.
    const PointerEvent* FindPointer(int pointerId) const;
    // Every pointer followed now (the mouse and the fingers touching).
    std::vector<const PointerEvent*> Pointers() const;

protected:
    // The per-pointer move step. The base form sends pointer enter and exit from the hit.
    virtual void ProcessPointerMove(PointerEvent& pointer);
    // Sends exits to the hovered objects that `entered` and its parents no longer include,
    // and enters to those they newly include; `entered` null exits everything.
    void UpdateHover(PointerEvent& pointer, SceneObject* entered);
    void ProcessPress(PointerEvent& pointer, EventSystem& events);
    void ProcessDrag(PointerEvent& pointer, EventSystem& events);
    void ProcessRelease(PointerEvent& pointer);
    void ProcessNavigation(EventSystem& events);
    // Updates the pointer's position and hit.
    void Locate(PointerEvent& pointer, Vec2 position);

private:
    // Whether the pointer's hovered list is already what UpdateHover would make for `entered`.
    static bool SameHoverChain(const PointerEvent& pointer, SceneObject* entered);

    // A button or axis field resolved once, and again only when the field's name changes.
    struct ResolvedName {
        std::string name;
        InputName id;
        bool resolved = false;
        InputName Of(const std::string& field);
    };

    void ProcessMouse(EventSystem& events);
    void ProcessTouches(EventSystem& events);

    ResolvedName m_horizontal;
    ResolvedName m_vertical;
    ResolvedName m_submit;
    ResolvedName m_cancel;
    std::map<int, PointerEvent> m_pointers;
    MoveDirection m_heldDirection = MoveDirection::None;
    double m_nextRepeat = 0.0;
};

} // namespace varo
