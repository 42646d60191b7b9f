#pragma once

#include "platform/Component.h"
#include "platform/ui/RectTransform.h"

namespace varo {

struct RectPadding {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;

    template <class F>
    static void Describe(F& f) {
        f.Field("left", &RectPadding::left)
            .Field("right", &RectPadding::right)
            .Field("top", &RectPadding::top)
            .Field("bottom", &RectPadding::bottom);
    }
};

// Overrides what a layout group reads of one child: its preferred size (below 0: its current
// size), its share of the spare room when the group sizes its children, or no layout at all.
class LayoutItem : public Component {
public:
    bool ignored = false;
    float preferredWidth = -1.0f;
    float preferredHeight = -1.0f;
    float flexibleWidth = 0.0f;
    float flexibleHeight = 0.0f;
};

// Places the active children (with a RectTransform, not ignoring layout) one after another,
// in child order (or reversed), inside the padding and `spacing` apart. Along the group's axis:
// with childControl the group sets each child's size (its preferred size, plus a share of the
// spare room by flexibility; childForceExpand counts every child as flexible 1); without it
// each child keeps its size and childForceExpand spreads the children over the room. Across
// the axis: childControl sets the size (the whole room with childForceExpand, else the
// preferred size). What room is left aligns the children by `alignment`.
//
// Children are anchored at the group's top-left corner. The canvases lay out before drawing
// and the event system before hit testing; `Apply` lays out at once.
class LayoutGroup : public Component {
public:
    RectPadding padding;
    float spacing = 0.0f;
    UiAlignment alignment = UiAlignment::UpperLeft;
    bool sizeChildWidth = false;
    bool sizeChildHeight = false;
    bool spreadWidth = false;
    bool spreadHeight = false;
    bool reversed = false;

    void Apply();

protected:
    virtual bool IsVertical() const = 0;
};

class HorizontalLayoutGroup : public LayoutGroup {
protected:
    bool IsVertical() const override { return false; }
};

class VerticalLayoutGroup : public LayoutGroup {
protected:
    bool IsVertical() const override { return true; }
};

} // namespace varo
