#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/render/Sprite.h"
#include "platform/ui/RectTransform.h"

#include <span>
#include <string>
#include <vector>

namespace varo {

class ScreenDraw;

// Something a canvas draws in its object's rectangle: an image or a text. `color` (with alpha)
// is multiplied by the tint a selectable gives it and by the canvas groups' alpha.
// With `hitTarget` the pointer hits it.
class UiGraphic : public Component {
public:
    Rgba color = Rgba::White();
    bool hitTarget = true;

    Rgba Tint() const { return m_tint; }
    void SetTint(Rgba tint) { m_tint = tint; }
    // The colour it draws with under `alpha` (the canvas groups' opacity).
    Rgba DrawColor(float alpha) const;

    virtual void Draw(ScreenDraw& screen, const UiFrame& frame, float alpha) = 0;

    void OnDisable() override { m_tint = Rgba::White(); }

private:
    Rgba m_tint = Rgba::White();
};

enum class UiImageShape { None, Rectangle, RoundedRectangle, Circle };

inline std::span<const EnumEntry> DescribeEnum(UiImageShape) {
    static const EnumEntry entries[] = {
        {"none", 0}, {"rectangle", 1}, {"roundedRectangle", 2}, {"circle", 3}};
    return entries;
}

// A picture or a plain shape filling the rectangle. With a sprite, `preserveAspect` fits the
// picture inside the rectangle keeping its proportions; without one the shape is filled with
// the colour (a circle fills the ellipse inside the rectangle; "none" draws nothing but still
// takes the pointer, which makes invisible click areas).
class UiImage : public UiGraphic {
public:
    SpriteHandle sprite;
    UiImageShape shape = UiImageShape::Rectangle;
    float cornerRadius = 8.0f; // canvas units, for roundedRectangle
    bool preserveAspect = false;

    const Sprite* GetSprite() const { return sprite.Get(); }
    void SetSprite(SpriteHandle picture) { sprite = std::move(picture); }
    // Where the picture lands inside `rect` (screen pixels).
    ViewRect PictureRect(const ViewRect& rect) const;

    void Draw(ScreenDraw& screen, const UiFrame& frame, float alpha) override;
};

// Text in the rectangle: `fontSize` in canvas units, aligned in the rectangle, broken into
// lines at '\n' and, with `wrap`, at spaces so each line fits the rectangle's width. Lines that
// do not fit the height still draw (below or above it).
class UiText : public UiGraphic {
public:
    std::string text;
    int fontSize = 24;
    UiAlignment alignment = UiAlignment::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1.0f;

    const std::string& GetText() const { return text; }
    void SetText(std::string value) { text = std::move(value); }
    // The lines drawn at `pixelSize` in a rectangle `widthPixels` wide.
    std::vector<std::string> Lines(int pixelSize, float widthPixels) const;

    void Draw(ScreenDraw& screen, const UiFrame& frame, float alpha) override;

private:
    mutable std::string m_cachedText;
    mutable int m_cachedSize = 0;
    mutable float m_cachedWidth = -1.0f;
    mutable bool m_cachedWrap = false;
    mutable std::vector<std::string> m_cachedLines;
};

} // namespace varo
