#pragma once

#include "platform/Component.h"
#include "platform/FieldCodec.h"
#include "platform/Ref.h"
#include "platform/ui/UiEvents.h"

#include <span>
#include <vector>

namespace varo {

class UiGraphic;
class Selectable;

enum class NavigationMode { None, Horizontal, Vertical, Automatic, Explicit };

inline std::span<const EnumEntry> DescribeEnum(NavigationMode) {
    static const EnumEntry entries[] = {
        {"None", 0}, {"Horizontal", 1}, {"Vertical", 2}, {"Automatic", 3}, {"Explicit", 4}};
    return entries;
}

// How keyboard and pad moves leave a selectable. Automatic (and Horizontal / Vertical, on their
// axis only) picks the nearest selectable in the direction of the move on the screen; Explicit
// goes to the given targets (none: the move goes nowhere); None never leaves, and automatic
// moves from other selectables never land on it.
struct Navigation {
    NavigationMode mode = NavigationMode::Automatic;
    Ref<Selectable> up;
    Ref<Selectable> down;
    Ref<Selectable> left;
    Ref<Selectable> right;

    template <class F>
    static void Describe(F& f) {
        f.Field("mode", &Navigation::mode)
            .Field("up", &Navigation::up)
            .Field("down", &Navigation::down)
            .Field("left", &Navigation::left)
            .Field("right", &Navigation::right);
    }
};

enum class VisualState { Normal, Highlighted, Pressed, Selected, Disabled };

inline std::span<const EnumEntry> DescribeEnum(VisualState) {
    static const EnumEntry entries[] = {
        {"Normal", 0}, {"Highlighted", 1}, {"Pressed", 2}, {"Selected", 3}, {"Disabled", 4}};
    return entries;
}

// The tint of a selectable's graphic in each visual state.
struct StateColors {
    Rgba normal{1.0f, 1.0f, 1.0f, 1.0f};
    Rgba highlighted{0.9f, 0.9f, 0.9f, 1.0f};
    Rgba pressed{0.7f, 0.7f, 0.7f, 1.0f};
    Rgba selected{0.9f, 0.9f, 0.9f, 1.0f};
    Rgba disabled{0.78f, 0.78f, 0.78f, 0.5f};

    Rgba ColorOf(VisualState state) const;

    template <class F>
    static void Describe(F& f) {
        f.Field("normal", &StateColors::normal)
            .Field("highlighted", &StateColors::highlighted)
            .Field("pressed", &StateColors::pressed)
            .Field("selected", &StateColors::selected)
            .Field("disabled", &StateColors::disabled);
    }
};

// An interface control the event system can select and navigate between: the base of buttons,
// toggles, sliders and drop-downs.
//
// Visual state, first that holds: Disabled (not `interactable`, or under a canvas group that is
// not), Pressed (the pointer went down on it and is held), Selected (the event system's selected
// object), Highlighted (the pointer is over it), Normal. With `tint` the graphic `tintTarget`
// (else the object's own graphic) is tinted by `stateColors`.
//
// Disabling the component drops its pointer and selection look (the event system's selection
// is left as it is); so disabling and re-enabling a control refreshes it to Normal. A disabled
// component receives no events.
class Selectable : public Component,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public SelectHandler,
                   public DeselectHandler,
                   public MoveHandler {
public:
    bool interactable = true;
    bool tint = true;
    Ref<UiGraphic> tintTarget;
    StateColors stateColors;
    Navigation navigation;

    const Navigation& GetNavigation() const { return navigation; }
    void SetNavigation(const Navigation& value) { navigation = value; }

    // Interactable, enabled, on an active object, and not under a non-interactable group.
    bool IsInteractable() const;
    VisualState CurrentVisualState() const;
    bool IsHovered() const { return m_hovered; }
    bool IsPressed() const { return m_pressed; }
    bool ShowsSelection() const { return m_showsSelection; }

    // Makes this the event system's selected object (if there is an event system).
    void Select();

    // The selectable a move in `direction` goes to, by the navigation rules (null: none).
    Selectable* NavigationTarget(MoveDirection direction) const;

    // Enabled selectables on active objects, in the order they were enabled.
    static std::vector<Selectable*> All();
    // Applies every selectable's visual state (the event system and the canvases do it each frame).
    static void RefreshAllLooks();
    // Applies this one's visual state to its graphics now.
    virtual void RefreshLook();

    void OnEnable() override;
    void OnDisable() override;

    void OnPointerEnter(PointerEvent& event) override;
    void OnPointerExit(PointerEvent& event) override;
    void OnPointerDown(PointerEvent& event) override;
    void OnPointerUp(PointerEvent& event) override;
    void OnSelect(UiEvent& event) override;
    void OnDeselect(UiEvent& event) override;
    void OnMove(MoveEvent& event) override;

protected:
    // Selects `target` when it can take the selection.
    void Navigate(Selectable* target);
    // The screen position moves are measured from.
    Vec2 ScreenCenter() const;

private:
    Selectable* FindAutomatic(Vec2 direction) const;
    // The graphic the state colours go to: `tintTarget`, else this object's own graphic.
    UiGraphic* TintTarget() const;

    bool m_hovered = false;
    bool m_pressed = false;
    bool m_showsSelection = false;
    mutable Ref<UiGraphic> m_ownGraphic; // the last own graphic TintTarget found
};

} // namespace varo
