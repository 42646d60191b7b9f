/*
 * Turns pointer positions and navigation moves into the number in `value`, and that number into
 * anchors on the fill and handle rectangles. Input passes through SetFromPointer or OnMove to
 * SetValue, which clamps, redraws and fires `valueChanged` if the stored number differs. `value`
 * is a public field that can be written directly, so the code here reads it back through Value(),
 * which clamps again. Between screen and value the position travels as a 0..1 fraction, mirrored
 * for Leftward and Downward.
 */
#include "platform/ui/Slider.h"

#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace varo {

VARO_REGISTER_COMPONENT(Slider) {
    type.Base<Selectable>()
        .Field("minimum", &Slider::minimum)
        .Field("maximum", &Slider::maximum)
        .Field("value", &Slider::value)
        .Field("integersOnly", &Slider::integersOnly)
        .Field("direction", &Slider::direction)
        .Field("fill", &Slider::fill)
        .Field("handle", &Slider::handle)
        .Field("valueChanged", &Slider::valueChanged)
        .Operation("SetValue", &Slider::SetValue);
}

float Slider::Clamped(float v) const {
    // Sorted because std::clamp needs low <= high; a range given backwards (10 to 0) still works.
    const float lo = std::min(minimum, maximum);
    const float hi = std::max(minimum, maximum);
    v = std::clamp(v, lo, hi);
    return integersOnly ? std::round(v) : v;
}

float Slider::Value() const {
    return Clamped(value);
}

void Slider::SetValue(float newValue) {
    const float old = value;
    SetValueQuietly(newValue);
    // Compared after clamping and rounding: with integersOnly, asking for 3.2 while at 3 stores 3
    // again and fires nothing.
    if (value != old) {
        valueChanged.Fire(value);
    }
}

void Slider::SetValueQuietly(float newValue) {
    value = Clamped(newValue);
    RefreshLook();
}

float Slider::NormalizedValue() const {
    // An empty range would divide by zero below.
    if (minimum == maximum) {
        return 0.0f;
    }
    // Also holds for a backwards range: from 10 to 0, a value of 8 gives -2 / -10 = 0.2.
    return std::clamp((Value() - minimum) / (maximum - minimum), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float normalized) {
    SetValue(minimum + (maximum - minimum) * std::clamp(normalized, 0.0f, 1.0f));
}

bool Slider::IsHorizontal() const {
    return direction == SliderDirection::Rightward || direction == SliderDirection::Leftward;
}

bool Slider::IsReversed() const {
    return direction == SliderDirection::Leftward || direction == SliderDirection::Downward;
}

void Slider::RefreshLook() {
    Selectable::RefreshLook();
    const int axis = IsHorizontal() ? 0 : 1;
    // `n` is measured from the left or bottom edge. Leftward at 0.25 gives 0.75: the fill spans
    // 0.75 to 1 and the handle sits at 0.75.
    const float n = IsReversed() ? 1.0f - NormalizedValue() : NormalizedValue();
    auto set = [axis](Vec2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
    if (RectTransform* bar = fill.Get()) {
        set(bar->anchorLow, IsReversed() ? n : 0.0f);
        set(bar->anchorHigh, IsReversed() ? 1.0f : n);
    }
    if (RectTransform* knob = handle.Get()) {
        set(knob->anchorLow, n);
        set(knob->anchorHigh, n);
    }
}

void Slider::SetFromPointer(Vec2 screen) {
    const SceneObject* area = &Object();
    // The parent is measured because the handle's own rectangle moves with the value.
    if (handle && handle->Object().Parent() != nullptr) {
        area = handle->Object().Parent();
    } else if (fill && fill->Object().Parent() != nullptr) {
        area = fill->Object().Parent();
    }
    const Vec2 at = RectTransform::FrameOf(*area).ScreenToNormalized(screen);
    const float n = std::clamp(IsHorizontal() ? at.x : at.y, 0.0f, 1.0f);
    // Undoes the mirroring of RefreshLook, so the handle lands under the pointer.
    SetNormalizedValue(IsReversed() ? 1.0f - n : n);
}

void Slider::OnPointerDown(PointerEvent& event) {
    Selectable::OnPointerDown(event);
    if (IsInteractable()) {
        SetFromPointer(event.position);
    }
}

void Slider::OnDrag(PointerEvent& event) {
    // Tested on every drag event, so a slider that stops being interactable in mid-drag stops
    // following the pointer.
    if (IsInteractable()) {
        SetFromPointer(event.position);
    }
}

void Slider::OnMove(MoveEvent& event) {
    const bool along =
        IsHorizontal() ? (event.direction == MoveDirection::Left || event.direction == MoveDirection::Right)
                       : (event.direction == MoveDirection::Up || event.direction == MoveDirection::Down);
    if (!along || navigation.mode == NavigationMode::Explicit || !IsInteractable()) {
        Selectable::OnMove(event);
        return;
    }
    const bool towardsEnd = event.direction == MoveDirection::Right || event.direction == MoveDirection::Up;
    const float step = integersOnly ? 1.0f : (maximum - minimum) * 0.1f;
    // On a Leftward slider a Right move has both flags true, so the step is subtracted.
    SetValue(Value() + ((towardsEnd != IsReversed()) ? step : -step));
    // Consumed even at the end of the range, where the value stays the same.
    event.Consume();
}

} // namespace varo
