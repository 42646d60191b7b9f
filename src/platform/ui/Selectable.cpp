/*
 * Gives controls their shared behaviour: hover, press and selection state, the tint that shows it,
 * and the search for the next control on a directional move. Controls join a common registry when
 * enabled and leave it when disabled; the look refresh and the automatic search both run over it.
 * Event handlers record state in flags without touching the colour, which follows at the next
 * RefreshLook. Selection makes a round trip: Select asks the EventSystem, and OnSelect sets the
 * flag.
 */
#include "platform/ui/Selectable.h"

#include "platform/ServiceState.h"
#include "platform/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiGraphic.h"

#include <algorithm>

namespace varo {

VARO_REGISTER_COMPONENT(Selectable) {
    type.Field("interactable", &Selectable::interactable)
        .Field("tint", &Selectable::tint)
        .Field("tintTarget", &Selectable::tintTarget)
        .Field("stateColors", &Selectable::stateColors)
        .Field("navigation", &Selectable::navigation);
}

namespace {

struct Selectables {
    std::vector<Ref<Selectable>> items;
};

std::vector<Ref<Selectable>>& Registry() {
    return ServiceState<Selectables>().items;
}

// Up is positive y, matching the screen rectangles the search compares.
Vec2 DirectionVector(MoveDirection direction) {
    switch (direction) {
    case MoveDirection::Left:
        return {-1.0f, 0.0f};
    case MoveDirection::Right:
        return {1.0f, 0.0f};
    case MoveDirection::Up:
        return {0.0f, 1.0f};
    case MoveDirection::Down:
        return {0.0f, -1.0f};
    case MoveDirection::None:
        break;
    }
    return {};
}

bool Horizontal(MoveDirection direction) {
    return direction == MoveDirection::Left || direction == MoveDirection::Right;
}

} // namespace

Rgba StateColors::ColorOf(VisualState state) const {
    switch (state) {
    case VisualState::Normal:
        // Normal leaves the switch and shares the return below with values outside the enum.
        break;
    case VisualState::Highlighted:
        return highlighted;
    case VisualState::Pressed:
        return pressed;
    case VisualState::Selected:
        return selected;
    case VisualState::Disabled:
        return disabled;
    }
    return normal;
}

// Stricter than the test in CurrentVisualState, which doesn't ask whether the component is active
// and enabled.
bool Selectable::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && CanvasGroup::CombinedInteractable(Object());
}

// The order of the tests is the priority: a selected control under the pointer shows Selected, not
// Highlighted. Pressed needs the pointer still over the control, so dragging off drops that look
// and coming back restores it until the release.
VisualState Selectable::CurrentVisualState() const {
    if (!interactable || !CanvasGroup::CombinedInteractable(Object())) {
        return VisualState::Disabled;
    }
    if (m_pressed && m_hovered) {
        return VisualState::Pressed;
    }
    if (m_showsSelection) {
        return VisualState::Selected;
    }
    if (m_hovered) {
        return VisualState::Highlighted;
    }
    return VisualState::Normal;
}

void Selectable::Select() {
    if (EventSystem* events = EventSystem::Current()) {
        events->SetSelectedObject(&Object());
    }
}

// Returns raw pointers as a snapshot in the order of enabling; use them at once rather than
// keeping them.
std::vector<Selectable*> Selectable::All() {
    std::vector<Selectable*> out;
    auto& registry = Registry();
    // Entries whose control is gone are dropped first, since the loop below dereferences each one.
    std::erase_if(registry, [](const Ref<Selectable>& s) { return !s; });
    for (const Ref<Selectable>& s : registry) {
        if (s->IsActiveAndEnabled()) {
            out.push_back(s.Get());
        }
    }
    return out;
}

void Selectable::RefreshAllLooks() {
    // Straight over the registry (by index: a look never adds a control, but stays safe if one
    // did), in the order All() gives, without building the list each frame.
    auto& registry = Registry();
    std::erase_if(registry, [](const Ref<Selectable>& s) { return !s; });
    for (std::size_t i = 0; i < registry.size(); ++i) {
        Selectable* s = registry[i].Get();
        if (s != nullptr && s->IsActiveAndEnabled()) {
            s->RefreshLook();
        }
    }
}

UiGraphic* Selectable::TintTarget() const {
    if (tintTarget) {
        return tintTarget.Get();
    }
    // Asked for every control each frame. The object's first graphic that is not being
    // destroyed stays its first one until it is destroyed (components are only appended, and
    // none comes back), so the last answer holds while it stands.
    if (UiGraphic* known = m_ownGraphic.Get(); known != nullptr && !known->IsDestroyed()) {
        return known;
    }
    const SceneObject& object = Object();
    UiGraphic* found = object.MayHaveComponent<UiGraphic>() ? object.GetComponent<UiGraphic>() : nullptr;
    // A null result is looked up again on the next call, so a graphic added later is still found.
    m_ownGraphic.Reset(found);
    return found;
}

void Selectable::RefreshLook() {
    // With tinting off the graphic keeps whatever tint it has.
    if (!tint) {
        return;
    }
    UiGraphic* target = TintTarget();
    if (target != nullptr) {
        target->SetTint(stateColors.ColorOf(CurrentVisualState()));
    }
}

void Selectable::OnEnable() {
    // Appends, so a control that is disabled and enabled again moves to the end of the registry,
    // which matters for ties in FindAutomatic.
    Registry().emplace_back(this);
    RefreshLook();
}

void Selectable::OnDisable() {
    std::erase_if(Registry(), [this](const Ref<Selectable>& s) { return !s || s.Get() == this; });
    // Without this, a control hidden while held down would look pressed when it returns.
    m_hovered = false;
    m_pressed = false;
    m_showsSelection = false;
    if (tint) {
        UiGraphic* target = TintTarget();
        if (target != nullptr) {
            // Sets the normal colour directly, because RefreshLook would pick the disabled one if
            // `interactable` is off.
            target->SetTint(stateColors.ColorOf(VisualState::Normal));
        }
    }
}

void Selectable::OnPointerEnter(PointerEvent& /*event*/) {
    m_hovered = true;
}

void Selectable::OnPointerExit(PointerEvent& /*event*/) {
    m_hovered = false;
}

void Selectable::OnPointerDown(PointerEvent& /*event*/) {
    // A control with navigation None can be pressed without taking the selection.
    if (IsInteractable() && navigation.mode != NavigationMode::None) {
        Select();
    }
    // Set even when the control is not interactable; CurrentVisualState tests for Disabled first,
    // so the press doesn't show.
    m_pressed = true;
}

void Selectable::OnPointerUp(PointerEvent& /*event*/) {
    m_pressed = false;
}

void Selectable::OnSelect(UiEvent& /*event*/) {
    m_showsSelection = true;
}

void Selectable::OnDeselect(UiEvent& /*event*/) {
    m_showsSelection = false;
}

void Selectable::OnMove(MoveEvent& event) {
    Selectable* target = NavigationTarget(event.direction);
    if (target != nullptr) {
        Navigate(target);
        // The move counts as handled once there is a target, even if Navigate then declines it as
        // not interactable. With no target the event stays unconsumed.
        event.Consume();
    }
}

// Explicit neighbours arrive here unfiltered, so they are tested now; FindAutomatic has already
// tested its own.
void Selectable::Navigate(Selectable* target) {
    if (target != nullptr && target->IsInteractable()) {
        target->Select();
    }
}

Vec2 Selectable::ScreenCenter() const {
    const ViewRect r = RectTransform::FrameOf(Object()).ScreenRect();
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

Selectable* Selectable::NavigationTarget(MoveDirection direction) const {
    switch (navigation.mode) {
    case NavigationMode::None:
        return nullptr;
    // An unset neighbour yields null; there is no fallback to the automatic search.
    case NavigationMode::Explicit:
        switch (direction) {
        case MoveDirection::Left:
            return navigation.left.Get();
        case MoveDirection::Right:
            return navigation.right.Get();
        case MoveDirection::Up:
            return navigation.up.Get();
        case MoveDirection::Down:
            return navigation.down.Get();
        case MoveDirection::None:
            return nullptr;
        }
        return nullptr;
    // Moves across the mode's axis find no target, so up and down do nothing here.
    case NavigationMode::Horizontal:
        return Horizontal(direction) ? FindAutomatic(DirectionVector(direction)) : nullptr;
    case NavigationMode::Vertical:
        return !Horizontal(direction) && direction != MoveDirection::None
                   ? FindAutomatic(DirectionVector(direction))
                   : nullptr;
    case NavigationMode::Automatic:
        return direction != MoveDirection::None ? FindAutomatic(DirectionVector(direction)) : nullptr;
    }
    return nullptr;
}

Selectable* Selectable::FindAutomatic(Vec2 direction) const {
    // From the middle of the edge facing the move, the candidate whose centre lies ahead with
    // the best mix of being in line and being near: dot(direction, offset) / |offset|^2.
    const ViewRect mine = RectTransform::FrameOf(Object()).ScreenRect();
    const Vec2 centre{mine.x + mine.width * 0.5f, mine.y + mine.height * 0.5f};
    // Direction is a unit step along one axis, so only that coordinate shifts: centre (100, 50),
    // width 40 and a move right give (120, 50).
    const Vec2 edge{centre.x + direction.x * mine.width * 0.5f, centre.y + direction.y * mine.height * 0.5f};
    Selectable* best = nullptr;
    float bestScore = 0.0f;
    for (Selectable* other : All()) {
        // A control with navigation None is never reached by the search, just as it starts none.
        if (other == this || other->navigation.mode == NavigationMode::None || !other->IsInteractable()) {
            continue;
        }
        const Vec2 offset = other->ScreenCenter() - edge;
        const float along = Vec2::Dot(direction, offset);
        // Drops what lies behind or exactly beside the edge point. It also rules out a zero
        // offset, so the division below is by a positive number.
        if (along <= 0.0f) {
            continue;
        }
        // Moving right, an offset of (10, 0) scores 0.1 and (10, 10) scores 0.05, the same as (20,
        // 0): being off line costs as much here as being twice as far.
        const float score = along / offset.LengthSquared();
        // Strictly greater, so on a tie the control enabled earlier wins.
        if (score > bestScore) {
            bestScore = score;
            best = other;
        }
    }
    return best;
}

} // namespace varo
