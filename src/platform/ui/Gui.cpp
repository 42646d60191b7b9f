/*
 * Draws labels, panels and buttons on the spot and answers pointer questions in the same call,
 * keeping no object per control. Callers work in pixels from the top left with y down; ToScreen
 * and Pointer flip between that and the screen's upward y. The theme and pointer state are shared
 * by all calls, and the pointer is read once per frame so every control sees the same press or
 * release. Drawing needs a current screen pass, while the pointer answers do not.
 */
#include "platform/ui/Gui.h"

#include "platform/ServiceState.h"
#include "platform/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Display.h"
#include "platform/render/Font.h"
#include "platform/render/RenderModule.h"
#include "platform/render/ScreenDraw.h"
#include "platform/render/Sprite.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace varo {

namespace {

// This frame's pointer, read once per frame on first use.
struct PointerState {
    std::int64_t frame = -1;
    Vec2 position;
    // Kept from the press until the next one, so a release frames later can still be matched to
    // where it began. The start value lies off the screen.
    Vec2 pressedAt{-1.0f, -1.0f};
    bool down = false;
    bool held = false;
    bool up = false;
};

struct GuiState {
    GuiTheme theme;
    PointerState pointer;
};

GuiState& S() {
    return ServiceState<GuiState>();
}

// The first call in a frame reads the input and later calls return the same snapshot.
const PointerState& Pointer() {
    PointerState& p = S().pointer;
    const std::int64_t frame = Time::Get().frameCount;
    if (p.frame == frame) {
        return p;
    }
    p.frame = frame;
    const float height = static_cast<float>(Display::Height());
    Vec2 screen = Input::PointerPosition().XY();
    p.down = Input::GetMouseButtonDown(0);
    p.held = Input::GetMouseButton(0);
    p.up = Input::GetMouseButtonUp(0);
    // The first finger, when there is one, replaces the mouse altogether. It counts as held from
    // the frame it lands until the frame it lifts, when only up is set.
    if (Input::TouchCount() > 0) {
        const Touch touch = Input::GetTouch(0);
        screen = touch.position;
        p.down = touch.phase == TouchPhase::Began;
        p.up = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        p.held = !p.up;
    }
    // On a screen 720 high, a pointer at y 700 from the bottom becomes 20 from the top.
    p.position = {screen.x, height - screen.y};
    if (p.down) {
        p.pressedAt = p.position;
    }
    return p;
}

ScreenDraw* Screen() {
    RenderModule* module = RenderModule::Current();
    return module != nullptr ? module->Screen() : nullptr;
}

// The result's y is the rectangle's lower edge: y 10 and height 30 on a screen 720 high give 720 -
// 10 - 30 = 680.
ViewRect ToScreen(const GuiRect& r) {
    return {r.x, static_cast<float>(Display::Height()) - r.y - r.height, r.width, r.height};
}

void DrawTextIn(ScreenDraw& screen, const ViewRect& rect, std::string_view text, UiAlignment alignment,
                const GuiTheme& theme) {
    if (text.empty()) {
        return;
    }
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The <= keeps an empty last line, so text ending in a line break yields one more line and
    // moves the block accordingly.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    const float lineHeight = static_cast<float>(Fonts::LineHeight(theme.fontSize));
    const float block = lineHeight * static_cast<float>(lines.size());
    const Vec2 at = AlignmentPoint(alignment);
    // Places the upper edge of the whole block, with at.y 1 meaning the top. For a rectangle at y
    // 0 of height 100, two lines of 20 and at.y 0.5, it is 100 - 60 * 0.5 = 70, and the lines are
    // drawn at y 50 and 30.
    const float top = rect.y + rect.height - (rect.height - block) * (1.0f - at.y);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const float width = Fonts::Measure(lines[i], theme.fontSize).x;
        const float x = rect.x + (rect.width - width) * at.x;
        const float y = top - lineHeight * static_cast<float>(i + 1);
        screen.DrawText(lines[i], {std::round(x), std::round(y)}, theme.fontSize, theme.textColor);
    }
}

// True only in the release frame, and only when press and release were both inside, so sliding off
// a button cancels the click and sliding onto one does not start it.
bool Clicked(const GuiRect& rect) {
    const PointerState& p = Pointer();
    return p.up && rect.Contains(p.position) && rect.Contains(p.pressedAt);
}

// Returns early when there is nothing to draw on; Button still asks Clicked afterwards, so its
// answer does not depend on drawing.
void DrawButton(const GuiRect& rect, const Sprite* picture, std::string_view text, bool highlighted) {
    ScreenDraw* screen = Screen();
    if (screen == nullptr) {
        return;
    }
    const GuiTheme& theme = S().theme;
    const PointerState& p = Pointer();
    const bool hovered = rect.Contains(p.position);
    const bool pressing = hovered && p.held && rect.Contains(p.pressedAt);
    const ViewRect r = ToScreen(rect);
    screen->FillRoundedRect(r, theme.cornerRadius,
                            pressing  ? theme.pressedColor
                            : hovered ? theme.hoverColor
                                      : theme.buttonColor);
    if (highlighted) {
        screen->FrameRect(r, 2.0f, theme.highlightColor);
    }
    ViewRect textArea = r;
    if (picture != nullptr && picture->texture && !picture->texture->Empty()) {
        const float textHeight = text.empty() ? 0.0f : static_cast<float>(Fonts::LineHeight(theme.fontSize));
        // The picture is the largest square that leaves 4 pixels around it and room for one text
        // line. In a 100 by 80 button with a line height of 20 the side is min(92, 52) = 52. A
        // button too small for that gets side 0, not a negative one.
        const float side = std::max(0.0f, std::min(r.width - 8.0f, r.height - 8.0f - textHeight));
        screen->DrawSprite({r.x + (r.width - side) * 0.5f, r.y + r.height - 4.0f - side, side, side},
                           *picture);
        // The text moves to a strip at the bottom under the picture; without a usable picture it
        // is centred in the whole button.
        textArea = {r.x, r.y + 2.0f, r.width, textHeight};
    }
    DrawTextIn(*screen, textArea, text, UiAlignment::MiddleCenter, theme);
}

} // namespace

// Hands out the shared theme itself, so an edit shows in every control drawn after it.
GuiTheme& Gui::Theme() {
    return S().theme;
}

int Gui::ScreenWidth() {
    return Display::Width();
}

int Gui::ScreenHeight() {
    return Display::Height();
}

Vec2 Gui::PointerPosition() {
    return Pointer().position;
}

void Gui::Label(const GuiRect& rect, std::string_view text, UiAlignment alignment) {
    if (ScreenDraw* screen = Screen()) {
        DrawTextIn(*screen, ToScreen(rect), text, alignment, S().theme);
    }
}

void Gui::Panel(const GuiRect& rect, std::string_view text) {
    if (ScreenDraw* screen = Screen()) {
        screen->FillRoundedRect(ToScreen(rect), S().theme.cornerRadius, S().theme.boxColor);
        DrawTextIn(*screen, ToScreen(rect), text, UiAlignment::UpperCenter, S().theme);
    }
}

bool Gui::Button(const GuiRect& rect, std::string_view text, bool highlighted) {
    DrawButton(rect, nullptr, text, highlighted);
    return Clicked(rect);
}

bool Gui::Button(const GuiRect& rect, const Sprite* picture, std::string_view text, bool highlighted) {
    DrawButton(rect, picture, text, highlighted);
    return Clicked(rect);
}

// Answers in the frame the press starts, unlike Button, which waits for the release.
bool Gui::PressedInside(const GuiRect& rect) {
    const PointerState& p = Pointer();
    return p.down && rect.Contains(p.position);
}

bool Gui::Hovered(const GuiRect& rect) {
    return rect.Contains(Pointer().position);
}

} // namespace varo
