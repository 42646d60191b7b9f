#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/UiAction.h"

#include <span>

namespace varo {

class RectTransform;

enum class SliderDirection { Rightward, Leftward, Upward, Downward };

inline std::span<const EnumEntry> DescribeEnum(SliderDirection) {
    static const EnumEntry entries[] = {{"Rightward", 0}, {"Leftward", 1}, {"Upward", 2}, {"Downward", 3}};
    return entries;
}

// A value between `minimum` and `maximum` (whole numbers only with `integersOnly`), set by
// pressing or dragging along the slider, or by moves along its direction while it is selected
// (a tenth of the range, or 1 for whole numbers); moves across it navigate as usual, and so do
// moves along it when its navigation is Explicit. `fill` is stretched from the start to the
// value and `handle` sits at the value (their anchors along the direction are set); the
// pointer is measured over the handle's parent (else the fill's, else the slider's own
// rectangle). `valueChanged` runs with the new value whenever SetValue changes it.
class Slider : public Selectable, public DragHandler {
public:
    float minimum = 0.0f;
    float maximum = 1.0f;
    float value = 0.0f;
    bool integersOnly = false;
    SliderDirection direction = SliderDirection::Rightward;
    Ref<RectTransform> fill;
    Ref<RectTransform> handle;
    UiValueAction<float> valueChanged;

    float Value() const;
    void SetValue(float newValue);
    void SetValueQuietly(float newValue);
    // 0..1 over the range.
    float NormalizedValue() const;
    void SetNormalizedValue(float normalized);

    void RefreshLook() override;
    void OnPointerDown(PointerEvent& event) override;
    void OnDrag(PointerEvent& event) override;
    bool WaitsForDragDistance() const override { return false; }
    void OnMove(MoveEvent& event) override;

private:
    float Clamped(float v) const;
    bool IsHorizontal() const;
    bool IsReversed() const;
    void SetFromPointer(Vec2 screen);
};

} // namespace varo
