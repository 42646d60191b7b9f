/*
 * Draws a string as a single textured quad in the object's plane. Glyphs renders the text to an
 * image and keeps it until the text or font size changes, Size converts its pixels to world units,
 * and Draw uses both to place the quad by its anchor.
 */
#include "platform/render/WorldText.h"

#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/render/DrawContext.h"
#include "platform/render/Font.h"

namespace varo {

VARO_REGISTER_COMPONENT(WorldText) {
    type.Base<Renderer>()
        .Field("text", &WorldText::text)
        .Field("fontSize", &WorldText::fontSize)
        .Field("lineHeight", &WorldText::lineHeight)
        .Field("color", &WorldText::color)
        .Field("anchor", &WorldText::anchor);
}

const Image* WorldText::Glyphs() {
    // The last condition tries again on later calls when a text that is not empty has no image
    // yet.
    if (m_imageText != text || m_imageSize != fontSize || (!m_image && !text.empty())) {
        m_imageText = text;
        m_imageSize = fontSize;
        m_image = Fonts::Render(text, fontSize);
    }
    return m_image.get();
}

Vec2 WorldText::Size() {
    const Image* glyphs = Glyphs();
    if (glyphs == nullptr) {
        return {};
    }
    // If a line of the font is 50 pixels tall and `lineHeight` is 0.5, a pixel is 0.01 units and
    // an image 200 pixels wide spans 2 units.
    const float unitsPerPixel = lineHeight / static_cast<float>(std::max(1, Fonts::LineHeight(fontSize)));
    return {static_cast<float>(glyphs->Width()) * unitsPerPixel,
            static_cast<float>(glyphs->Height()) * unitsPerPixel};
}

void WorldText::Draw(DrawContext& context) {
    const Image* glyphs = Glyphs();
    if (glyphs == nullptr) {
        return;
    }
    const Vec2 size = Size();
    // Depends on the anchors being numbered row by row, three to a row. Right is 5, so column 2
    // and row 1: the text ends at the object and is centred vertically.
    const int column = static_cast<int>(anchor) % 3;
    const int row = static_cast<int>(anchor) / 3;
    const float left = -size.x * 0.5f * static_cast<float>(column);
    const float top = row == 0 ? 0.0f : (row == 1 ? size.y * 0.5f : size.y);
    const float bottom = top - size.y;
    const Rgba tint = material.Tint();
    const Rgba c{color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
    const Mat4 m = GetTransform().LocalToWorld();
    // Image rows run down, so the bottom corners take v = 1.
    const WorldVertex quad[4] = {
        {m.MultiplyPoint3x4({left, bottom, 0}), {0, 1}, c},
        {m.MultiplyPoint3x4({left, top, 0}), {0, 0}, c},
        {m.MultiplyPoint3x4({left + size.x, top, 0}), {1, 0}, c},
        {m.MultiplyPoint3x4({left + size.x, bottom, 0}), {1, 1}, c},
    };
    context.Quad(quad, glyphs);
}

} // namespace varo
