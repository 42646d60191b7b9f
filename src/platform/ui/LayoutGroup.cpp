/*
 * Lays out a group's children in a single pass. Apply resolves the group's own frame once, gathers
 * the children that take part together with their sizes, and then works in a main and a cross
 * axis, so that the same arithmetic serves rows and columns; IsVertical decides which is which.
 * All sizes are read before the first child is written. The result goes into each child's
 * RectTransform as anchors, sizeOffset and anchored position.
 */
#include "platform/ui/LayoutGroup.h"

#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <vector>

namespace varo {

VARO_REGISTER_COMPONENT(LayoutItem) {
    type.Field("ignored", &LayoutItem::ignored)
        .Field("preferredWidth", &LayoutItem::preferredWidth)
        .Field("preferredHeight", &LayoutItem::preferredHeight)
        .Field("flexibleWidth", &LayoutItem::flexibleWidth)
        .Field("flexibleHeight", &LayoutItem::flexibleHeight);
}

VARO_REGISTER_COMPONENT(LayoutGroup) {
    type.Field("padding", &LayoutGroup::padding)
        .Field("spacing", &LayoutGroup::spacing)
        .Field("alignment", &LayoutGroup::alignment)
        .Field("sizeChildWidth", &LayoutGroup::sizeChildWidth)
        .Field("sizeChildHeight", &LayoutGroup::sizeChildHeight)
        .Field("spreadWidth", &LayoutGroup::spreadWidth)
        .Field("spreadHeight", &LayoutGroup::spreadHeight)
        .Field("reversed", &LayoutGroup::reversed);
}

VARO_REGISTER_COMPONENT(HorizontalLayoutGroup) {
    type.Base<LayoutGroup>();
}

VARO_REGISTER_COMPONENT(VerticalLayoutGroup) {
    type.Base<LayoutGroup>();
}

namespace {

struct Item {
    RectTransform* rect;
    // Null also when the child's LayoutItem is disabled, so later code needs only a null test.
    const LayoutItem* element;
    Vec2 current; // its size before the layout
};

float Along(Vec2 v, bool vertical) {
    return vertical ? v.y : v.x;
}

} // namespace

void LayoutGroup::Apply() {
    const UiFrame frame = RectTransform::FrameOf(Object());
    const Vec2 size = frame.size;
    std::vector<Item> items;
    for (std::size_t i = 0; i < Object().ChildCount(); ++i) {
        SceneObject* child = Object().Child(i);
        // A skipped child takes neither a slot nor the spacing next to it.
        if (child == nullptr || !child->ActiveInHierarchy() || child->IsDestroyed()) {
            continue;
        }
        auto* rect = child->GetComponent<RectTransform>();
        const auto* element =
            child->MayHaveComponent<LayoutItem>() ? child->GetComponent<LayoutItem>() : nullptr;
        // The `ignored` flag counts only while its LayoutItem is enabled; with a disabled one the
        // child is laid out as if it had none.
        if (rect == nullptr || (element != nullptr && element->Enabled() && element->ignored)) {
            continue;
        }
        // The child's size within this group's frame, worked out once here rather than from
        // the canvas down for every child (a child that is a root canvas has its own).
        const bool ownCanvas = child->MayHaveComponent<Canvas>() &&
                               child->GetComponent<Canvas>() != nullptr &&
                               child->GetComponent<Canvas>()->IsRoot();
        const Vec2 current = ownCanvas ? rect->Size() : RectTransform::ChildFrame(frame, *child).size;
        items.push_back({rect, element != nullptr && element->Enabled() ? element : nullptr, current});
    }
    // Must come before the spacing sums: size() - 1 is unsigned and would wrap round on an empty
    // list.
    if (items.empty()) {
        return;
    }
    // Only the order is turned round. Placement still runs from the left or top, now starting with
    // the last child.
    if (reversed) {
        std::reverse(items.begin(), items.end());
    }

    const bool vertical = IsVertical();
    const float innerMain =
        vertical ? size.y - padding.top - padding.bottom : size.x - padding.left - padding.right;
    const float innerCross =
        vertical ? size.x - padding.left - padding.right : size.y - padding.top - padding.bottom;
    const bool controlMain = vertical ? sizeChildHeight : sizeChildWidth;
    const bool controlCross = vertical ? sizeChildWidth : sizeChildHeight;
    const bool expandMain = vertical ? spreadHeight : spreadWidth;
    const bool expandCross = vertical ? spreadWidth : spreadHeight;
    const Vec2 align = AlignmentPoint(alignment);
    // Fractions of spare room before a child: main axis from the start (left or top), cross axis
    // from the top (horizontal groups) or the left (vertical ones).
    const float alignMain = vertical ? 1.0f - align.y : align.x;
    const float alignCross = vertical ? align.x : 1.0f - align.y;

    // A LayoutItem's preferred size counts only on an axis the group controls and only from 0 up;
    // otherwise the size measured before the layout is used.
    auto preferred = [&](const Item& item, bool mainAxis) {
        const bool axisVertical = mainAxis ? vertical : !vertical;
        const bool controlled = mainAxis ? controlMain : controlCross;
        if (controlled && item.element != nullptr) {
            const float p = axisVertical ? item.element->preferredHeight : item.element->preferredWidth;
            if (p >= 0.0f) {
                return p;
            }
        }
        return Along(item.current, axisVertical);
    };
    // With spreading on, a child weighs at least 1 but keeps a larger flexibility: 0 becomes 1,
    // while 3 stays 3.
    auto flexible = [&](const Item& item) {
        if (!controlMain && !expandMain) {
            return 0.0f;
        }
        float f = item.element != nullptr
                      ? (vertical ? item.element->flexibleHeight : item.element->flexibleWidth)
                      : 0.0f;
        return expandMain ? std::max(f, 1.0f) : f;
    };

    float total = spacing * static_cast<float>(items.size() - 1);
    float totalFlex = 0.0f;
    for (const Item& item : items) {
        total += preferred(item, true);
        totalFlex += flexible(item);
    }
    // Negative when the children don't fit. They are not shrunk then, but run past the end of the
    // group.
    const float spare = innerMain - total;
    float used = spacing * static_cast<float>(items.size() - 1);
    std::vector<float> slots;
    for (const Item& item : items) {
        float slot = preferred(item, true);
        // With 300 of room, spacing 10 and children of 50 and 100, 140 is spare; flexibilities 1
        // and 3 add 35 and 105, giving slots of 85 and 205. Testing totalFlex avoids a division by
        // zero.
        if (spare > 0.0f && totalFlex > 0.0f) {
            slot += spare * flexible(item) / totalFlex;
        }
        slots.push_back(slot);
        used += slot;
    }

    // Room is left over here only if no child was flexible. The clamp makes children that overflow
    // start at the padding, whatever the alignment.
    float cursor = std::max(0.0f, innerMain - used) * alignMain;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        // Without size control a spread slot can be larger than its child, which keeps its size
        // and is aligned inside the slot: 100 in a slot of 160, centred, starts 30 in.
        const float mainSize = controlMain ? slots[i] : preferred(item, true);
        const float mainStart = cursor + (slots[i] - mainSize) * alignMain;
        cursor += slots[i] + spacing;
        const float crossSize = controlCross ? (expandCross ? innerCross : preferred(item, false))
                                             : Along(item.current, !vertical);
        // Not clamped, unlike the main axis: a centred child larger than the room sticks out
        // equally on both sides.
        const float crossStart = (innerCross - crossSize) * alignCross;

        // The child's box, from the group's top-left corner (y measured downwards).
        const float x = padding.left + (vertical ? crossStart : mainStart);
        const float down = padding.top + (vertical ? mainStart : crossStart);
        const float w = vertical ? crossSize : mainSize;
        const float h = vertical ? mainSize : crossSize;
        RectTransform& r = *item.rect;
        // Both anchors share one point, which makes sizeOffset the child's full size.
        r.anchorLow = {0.0f, 1.0f};
        r.anchorHigh = {0.0f, 1.0f};
        r.sizeOffset = {w, h};
        // Turns the top-left corner into the pivot's offset with y up: x 10, down 20, size 100 by
        // 40 and a centred pivot give (60, -40).
        r.SetAnchoredPosition({x + r.pivot.x * w, -(down + (1.0f - r.pivot.y) * h)});
    }
}

} // namespace varo
