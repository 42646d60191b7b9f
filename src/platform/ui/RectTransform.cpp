/*
 * Works out where interface elements lie on the screen. FrameOf climbs through the parents to a
 * root canvas or to the screen, and ChildFrame then combines anchors, pivot, offset and scale at
 * each level on the way back down. No frame is stored, so Size, Rect, ScreenRect and LocalPosition
 * repeat the climb on each call and see changes at once. The anchored position lives in the
 * Transform's local x and y, not in a field here.
 */
#include "platform/ui/RectTransform.h"

#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/render/Display.h"
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace varo {

VARO_REGISTER_COMPONENT(RectTransform) {
    type.Field("anchorLow", &RectTransform::anchorLow)
        .Field("anchorHigh", &RectTransform::anchorHigh)
        .Field("pivot", &RectTransform::pivot)
        .Field("sizeOffset", &RectTransform::sizeOffset);
}

// Relies on the enum listing its values row by row from the top: MiddleRight is 5, so column 2 and
// row 1, which gives (1, 0.5).
Vec2 AlignmentPoint(UiAlignment alignment) {
    const int index = static_cast<int>(alignment);
    const int column = index % 3;
    const int row = index / 3; // 0 upper, 1 middle, 2 lower
    return {static_cast<float>(column) * 0.5f, 1.0f - static_cast<float>(row) * 0.5f};
}

ViewRect UiFrame::ScreenRect() const {
    const Vec2 lo = LocalMin();
    const float x0 = origin.x + scale.x * lo.x;
    const float x1 = origin.x + scale.x * (lo.x + size.x);
    const float y0 = origin.y + scale.y * lo.y;
    const float y1 = origin.y + scale.y * (lo.y + size.y);
    // A negative scale swaps the edges: origin 100, scale -2, left edge -10 and width 20 give 120
    // and 80, returned as x 80 and width 40.
    return {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
}

Vec2 UiFrame::ScreenToLocal(Vec2 screen) const {
    // A zero scale counts as 1, which keeps the result finite.
    const float sx = scale.x != 0.0f ? scale.x : 1.0f;
    const float sy = scale.y != 0.0f ? scale.y : 1.0f;
    return {(screen.x - origin.x) / sx, (screen.y - origin.y) / sy};
}

Vec2 UiFrame::ScreenToNormalized(Vec2 screen) const {
    const Vec2 local = ScreenToLocal(screen) - LocalMin();
    return {size.x != 0.0f ? local.x / size.x : 0.0f, size.y != 0.0f ? local.y / size.y : 0.0f};
}

Vec2 RectTransform::AnchoredPosition() const {
    return GetTransform().LocalPosition().XY();
}

void RectTransform::SetAnchoredPosition(Vec2 position) {
    const Vec3 p = GetTransform().LocalPosition();
    // An unchanged position is not written, so a layout that repeats its result leaves the
    // Transform alone; z is kept.
    if (p.x != position.x || p.y != position.y) {
        GetTransform().SetLocalPosition({position.x, position.y, p.z});
    }
}

Vec3 RectTransform::LocalScale() const {
    return GetTransform().LocalScale();
}

void RectTransform::SetLocalScale(Vec3 scale) {
    GetTransform().SetLocalScale(scale);
}

Vec2 RectTransform::Size() const {
    return Frame().size;
}

ViewRect RectTransform::Rect() const {
    const UiFrame f = Frame();
    const Vec2 lo = f.LocalMin();
    return {lo.x, lo.y, f.size.x, f.size.y};
}

void RectTransform::SetSize(Vec2 size) {
    const Vec2 current = Size();
    // Works with any anchors, since size is the anchor box plus sizeOffset: at 380 with an offset
    // of -20, asking for 300 makes the offset -100.
    sizeOffset += size - current;
}

void RectTransform::Place(Vec2 anchor, Vec2 size, Vec2 anchoredPosition) {
    anchorLow = anchor;
    anchorHigh = anchor;
    sizeOffset = size;
    SetAnchoredPosition(anchoredPosition);
}

// Also resets the pivot to the centre, which the position below depends on. Margins of 10 left and
// 30 right give a width offset of -40 and x -10; in a parent 200 wide the element then spans 10 to
// 170.
void RectTransform::Stretch(float left, float bottom, float right, float top) {
    anchorLow = {0.0f, 0.0f};
    anchorHigh = {1.0f, 1.0f};
    pivot = {0.5f, 0.5f};
    sizeOffset = {-(left + right), -(bottom + top)};
    SetAnchoredPosition({(left - right) * 0.5f, (bottom - top) * 0.5f});
}

// Looks at the direct parent only, and gives null if that one has no RectTransform.
RectTransform* RectTransform::ParentRect() const {
    SceneObject* parent = Object().Parent();
    return parent != nullptr ? parent->GetComponent<RectTransform>() : nullptr;
}

UiFrame RectTransform::Frame() const {
    return FrameOf(Object());
}

ViewRect RectTransform::ScreenRect() const {
    return Frame().ScreenRect();
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
    return ScreenRect().Contains(screen);
}

namespace {

// The anchor box of `child` in its parent's local units, and the point of it the pivot sits on.
struct AnchorBox {
    Vec2 lo;
    Vec2 hi;
};

// Measured from the parent's pivot: in a parent 200 wide with a centred pivot, anchor 0.25 lies at
// -50.
AnchorBox BoxIn(const UiFrame& parent, Vec2 anchorLow, Vec2 anchorHigh) {
    const Vec2 parentMin = parent.LocalMin();
    return {{parentMin.x + anchorLow.x * parent.size.x, parentMin.y + anchorLow.y * parent.size.y},
            {parentMin.x + anchorHigh.x * parent.size.x, parentMin.y + anchorHigh.y * parent.size.y}};
}

Vec2 Lerp(Vec2 a, Vec2 b, Vec2 t) {
    return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}

UiFrame ParentFrameOf(const SceneObject& object) {
    const SceneObject* parent = object.Parent();
    return parent != nullptr ? RectTransform::FrameOf(*parent) : RectTransform::ScreenFrame();
}

} // namespace

Vec3 RectTransform::LocalPosition() const {
    const UiFrame parent = ParentFrameOf(Object());
    const AnchorBox box = BoxIn(parent, anchorLow, anchorHigh);
    const Vec2 p = Lerp(box.lo, box.hi, pivot) + AnchoredPosition();
    return {p.x, p.y, GetTransform().LocalPosition().z};
}

// The inverse of LocalPosition with the same reference point. That point depends on the anchors
// and the pivot, so set those first.
void RectTransform::SetLocalPosition(Vec3 position) {
    const UiFrame parent = ParentFrameOf(Object());
    const AnchorBox box = BoxIn(parent, anchorLow, anchorHigh);
    const Vec2 reference = Lerp(box.lo, box.hi, pivot);
    GetTransform().SetLocalPosition({position.x - reference.x, position.y - reference.y, position.z});
}

UiFrame RectTransform::ScreenFrame() {
    UiFrame f;
    f.size = {static_cast<float>(Display::Width()), static_cast<float>(Display::Height())};
    return f;
}

UiFrame RectTransform::ChildFrame(const UiFrame& parent, const SceneObject& child) {
    // These defaults stand for a child without a RectTransform: it gets its parent's full size,
    // though its Transform still moves and scales it.
    Vec2 aMin{0.0f, 0.0f};
    Vec2 aMax{1.0f, 1.0f};
    Vec2 pv{0.5f, 0.5f};
    Vec2 delta{0.0f, 0.0f};
    if (const auto* rect =
            child.MayHaveComponent<RectTransform>() ? child.GetComponent<RectTransform>() : nullptr) {
        aMin = rect->anchorLow;
        aMax = rect->anchorHigh;
        pv = rect->pivot;
        delta = rect->sizeOffset;
    }
    const Transform& t = child.GetTransform();
    const AnchorBox box = BoxIn(parent, aMin, aMax);
    const Vec2 pivotAt = Lerp(box.lo, box.hi, pv) + t.LocalPosition().XY();
    const Vec3 s = t.LocalScale();
    UiFrame f;
    // The size stays in unscaled local units; scale is carried separately and multiplies down the
    // tree, so 2 above 0.5 gives 1.
    f.size = (box.hi - box.lo) + delta;
    f.pivot = pv;
    f.origin = {parent.origin.x + parent.scale.x * pivotAt.x, parent.origin.y + parent.scale.y * pivotAt.y};
    f.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
    return f;
}

UiFrame RectTransform::FrameOf(const SceneObject& object) {
    // A root canvas ends the climb. A canvas that is not a root is placed in its parent like any
    // other object.
    if (const Canvas* canvas = object.GetComponent<Canvas>(); canvas != nullptr && canvas->IsRoot()) {
        return canvas->RootFrame();
    }
    return ChildFrame(ParentFrameOf(object), object);
}

} // namespace varo
