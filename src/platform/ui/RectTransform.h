#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/render/RenderTypes.h"

#include <span>

namespace varo {

// Nine-way alignment of texts and of a layout group's children.
enum class UiAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

inline std::span<const EnumEntry> DescribeEnum(UiAlignment) {
    static const EnumEntry entries[] = {{"UpperLeft", 0},  {"UpperCenter", 1},  {"UpperRight", 2},
                                        {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5},
                                        {"LowerLeft", 6},  {"LowerCenter", 7},  {"LowerRight", 8}};
    return entries;
}

// Where the alignment sits in a box: x 0 (left) .. 1 (right), y 0 (bottom) .. 1 (top).
Vec2 AlignmentPoint(UiAlignment alignment);

class SceneObject;

// Where an interface element lies on the screen: the screen position of its pivot, the screen
// pixels per local unit, and its rectangle (in local units) around the pivot.
struct UiFrame {
    Vec2 origin;            // screen pixels (origin bottom-left, y up) of the pivot
    Vec2 scale{1.0f, 1.0f}; // screen pixels per local unit, per axis
    Vec2 size;              // local units
    Vec2 pivot;             // 0..1 of the rectangle

    Vec2 LocalMin() const { return {-pivot.x * size.x, -pivot.y * size.y}; }
    ViewRect ScreenRect() const;
    // A screen point in local units, relative to the pivot.
    Vec2 ScreenToLocal(Vec2 screen) const;
    // A screen point as 0..1 of the rectangle (outside the rectangle: below 0 or above 1).
    Vec2 ScreenToNormalized(Vec2 screen) const;
};

// The rectangle of an interface element inside its parent's rectangle (the canvas at the top).
// Units are canvas units (Canvas::PixelsPerUnit screen pixels each).
//
// The anchors (0..1 of the parent's rectangle) give a box in the parent; `sizeOffset` is the
// element's size minus that box's size (so with equal anchors it is the size), and the
// anchored position, the offset of the pivot from its place in the box, is the x and y of the
// object's Transform local position: a node's "position" in scene data. The Transform's local
// scale scales the element about its pivot; rotation is not used by the interface.
//
// An object inside a canvas without a RectTransform fills its parent's rectangle.
class RectTransform : public Component {
public:
    Vec2 anchorLow{0.5f, 0.5f};
    Vec2 anchorHigh{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeOffset{100.0f, 100.0f};

    Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(Vec2 position);
    Vec3 LocalScale() const;
    void SetLocalScale(Vec3 scale);

    // The rectangle in local units: x, y = its bottom-left corner relative to the pivot.
    ViewRect Rect() const;
    Vec2 Size() const;
    float Width() const { return Size().x; }
    float Height() const { return Size().y; }
    // Keeps the anchors and changes sizeOffset so the rectangle gets this size.
    void SetSize(Vec2 size);
    // Anchors at one point (0..1 of the parent) with the given size and anchored position.
    void Place(Vec2 anchor, Vec2 size, Vec2 anchoredPosition = {});
    // Anchors at the parent's corners, with the given margins (left, bottom, right, top).
    void Stretch(float left = 0.0f, float bottom = 0.0f, float right = 0.0f, float top = 0.0f);

    // The pivot relative to the parent's pivot, in the parent's local units (z is the
    // Transform's). Setting it moves the anchored position.
    Vec3 LocalPosition() const;
    void SetLocalPosition(Vec3 position);

    RectTransform* ParentRect() const;
    UiFrame Frame() const;
    ViewRect ScreenRect() const;
    bool ContainsScreenPoint(Vec2 screen) const;

    // The frame of any object: a root canvas covers the screen; an object under it lies in its
    // parent by its RectTransform (or fills it); an object outside every canvas lies in the screen.
    static UiFrame FrameOf(const SceneObject& object);
    static UiFrame ChildFrame(const UiFrame& parent, const SceneObject& child);
    static UiFrame ScreenFrame();
};

} // namespace varo
