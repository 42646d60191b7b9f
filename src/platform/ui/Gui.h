#pragma once

#include "platform/Math.h"
#include "platform/ui/RectTransform.h"

#include <string_view>

namespace varo {

struct Sprite;

// A rectangle of the immediate-mode interface, in screen pixels from the top-left corner of the
// screen with y pointing down (panels are placed from the top of the screen).
struct GuiRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    bool Contains(Vec2 point) const {
        return point.x >= x && point.y >= y && point.x < x + width && point.y < y + height;
    }
};

struct GuiTheme {
    int fontSize = 16;
    Rgba textColor = Rgba::White();
    Rgba boxColor{0.08f, 0.09f, 0.12f, 0.85f};
    Rgba buttonColor{0.24f, 0.26f, 0.32f, 0.95f};
    Rgba hoverColor{0.32f, 0.35f, 0.43f, 0.95f};
    Rgba pressedColor{0.16f, 0.18f, 0.22f, 1.0f};
    Rgba highlightColor{0.95f, 0.65f, 0.2f, 1.0f};
    float cornerRadius = 4.0f;
};

// Immediate-mode drawing for OnGui hooks (debug panels, simple tools): each call draws at once,
// over the canvases, and a button tells whether it was clicked this frame. The pointer is the
// mouse, or the first finger while one touches. Outside the OnGui pass (or without a render
// module) nothing is drawn but buttons still answer, so their logic can be tested.
class Gui {
public:
    static GuiTheme& Theme();
    static int ScreenWidth();
    static int ScreenHeight();
    // The pointer in GUI coordinates.
    static Vec2 PointerPosition();

    static void Label(const GuiRect& rect, std::string_view text,
                      UiAlignment alignment = UiAlignment::UpperLeft);
    static void Panel(const GuiRect& rect, std::string_view text = {});
    // True in the frame the pointer is released over the button after going down over it.
    // `highlighted` draws it as the chosen one of a group.
    static bool Button(const GuiRect& rect, std::string_view text, bool highlighted = false);
    // The same with a picture above the text.
    static bool Button(const GuiRect& rect, const Sprite* picture, std::string_view text,
                       bool highlighted = false);
    // True in the frame the pointer went down over the rectangle.
    static bool PressedInside(const GuiRect& rect);
    static bool Hovered(const GuiRect& rect);
};

} // namespace varo
