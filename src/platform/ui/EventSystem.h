#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/ui/UiEvents.h"

#include <vector>

namespace varo {

class UiInputModule;

// The interface's event hub: the selected object, and each frame the input module on the same
// object turns the pointer, keys and pads into interface events. It runs at the start of frame
// step 4 (before every other component's OnFrame), so a click is handled in the frame the
// button was released, before the game's own per-frame steps.
//
// There may be none (interface code checks `Current()`); with several, the last enabled one is
// current.
class EventSystem : public Component {
public:
    static constexpr int kExecutionOrder = -10000;

    Ref<SceneObject> startSelection; // selected on its first frame, and by a move when nothing is
    bool keyNavigation = true;       // submit, cancel and moves from keys and pads
    float dragDistance = 10.0f;      // pixels a press moves before it is a drag

    static EventSystem* Current();

    SceneObject* SelectedObject() const { return m_selected.Get(); }
    // Deselects the old object (its deselect handlers) and selects the new one (its select
    // handlers). Selecting the selected object again tells it again, so a refreshed control shows
    // its selected look. A selection asked from inside a select or deselect handler is refused.
    void SetSelectedObject(SceneObject* object);
    void ClearSelection() { SetSelectedObject(nullptr); }
    bool IsSelecting() const { return m_selecting; }

    // The first enabled input module on this object (null without one).
    UiInputModule* ActiveModule() const;

    // Whether the mouse pointer, or any finger, is over an interface hit target.
    bool PointerOverInterface() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    Ref<SceneObject> m_selected;
    bool m_selecting = false;
};

} // namespace varo
