#include "platform/ui/UiGraphic.h"

#include "platform/TypeRegistry.h"
#include "platform/render/Font.h"
#include "platform/render/ScreenDraw.h"

#include <algorithm>
#include <cmath>

namespace varo {

VARO_REGISTER_COMPONENT(UiGraphic) {
    type.Field("color", &UiGraphic::color).Field("hitTarget", &UiGraphic::hitTarget);
}

VARO_REGISTER_COMPONENT(UiImage) {
    type.Base<UiGraphic>()
        .Field("sprite", &UiImage::sprite)
        .Field("shape", &UiImage::shape)
        .Field("cornerRadius", &UiImage::cornerRadius)
        .Field("preserveAspect", &UiImage::preserveAspect);
}

VARO_REGISTER_COMPONENT(UiText) {
    type.Base<UiGraphic>()
        .Field("text", &UiText::text)
        .Field("fontSize", &UiText::fontSize)
        .Field("alignment", &UiText::alignment)
        .Field("wrap", &UiText::wrap)
        .Field("lineSpacing", &UiText::lineSpacing);
}

Rgba UiGraphic::DrawColor(float alpha) const {
    return {color.r * m_tint.r, color.g * m_tint.g, color.b * m_tint.b, color.a * m_tint.a * alpha};
}

ViewRect UiImage::PictureRect(const ViewRect& rect) const {
    const Sprite* picture = GetSprite();
    if (!preserveAspect || picture == nullptr || !picture->texture || picture->texture->Empty() ||
        rect.width <= 0.0f || rect.height <= 0.0f) {
        return rect;
    }
    const float aspect =
        static_cast<float>(picture->texture->Width()) / static_cast<float>(picture->texture->Height());
    if (rect.width / rect.height > aspect) {
        const float w = rect.height * aspect;
        return {rect.x + (rect.width - w) * 0.5f, rect.y, w, rect.height};
    }
    const float h = rect.width / aspect;
    return {rect.x, rect.y + (rect.height - h) * 0.5f, rect.width, h};
}

void UiImage::Draw(ScreenDraw& screen, const UiFrame& frame, float alpha) {
    const Rgba colour = DrawColor(alpha);
    if (colour.a <= 0.0f) {
        return;
    }
    const ViewRect rect = frame.ScreenRect();
    if (const Sprite* picture = GetSprite()) {
        screen.DrawSprite(PictureRect(rect), *picture, colour);
        return;
    }
    switch (shape) {
    case UiImageShape::None:
        break;
    case UiImageShape::Rectangle:
        screen.FillRect(rect, colour);
        break;
    case UiImageShape::RoundedRectangle:
        screen.FillRoundedRect(
            rect, cornerRadius * std::min(std::abs(frame.scale.x), std::abs(frame.scale.y)), colour);
        break;
    case UiImageShape::Circle:
        screen.DrawSprite(rect, *SpriteLibrary::Shape(ShapeKind::Circle, {1.0f, 1.0f}, 0.0f), colour);
        break;
    }
}

std::vector<std::string> UiText::Lines(int pixelSize, float widthPixels) const {
    if (m_cachedText == text && m_cachedSize == pixelSize && m_cachedWidth == widthPixels &&
        m_cachedWrap == wrap) {
        return m_cachedLines;
    }
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string paragraph = text.substr(start, end - start);
        if (!wrap || paragraph.empty()) {
            lines.push_back(paragraph);
        } else {
            // Greedy: add words while the line fits; a word wider than the box stands alone.
            std::string line;
            std::size_t pos = 0;
            while (pos < paragraph.size()) {
                std::size_t next = paragraph.find(' ', pos);
                if (next == std::string::npos) {
                    next = paragraph.size();
                }
                const std::string word = paragraph.substr(pos, next - pos);
                const std::string candidate = line.empty() ? word : line + " " + word;
                if (!line.empty() && Fonts::Measure(candidate, pixelSize).x > widthPixels) {
                    lines.push_back(line);
                    line = word;
                } else {
                    line = candidate;
                }
                pos = next + 1;
            }
            lines.push_back(line);
        }
        start = end + 1;
    }
    m_cachedText = text;
    m_cachedSize = pixelSize;
    m_cachedWidth = widthPixels;
    m_cachedWrap = wrap;
    m_cachedLines = lines;
    return lines;
}

void UiText::Draw(ScreenDraw& screen, const UiFrame& frame, float alpha) {
    const Rgba colour = DrawColor(alpha);
    if (text.empty() || colour.a <= 0.0f) {
        return;
    }
    const ViewRect rect = frame.ScreenRect();
    const int pixelSize =
        static_cast<int>(std::lround(static_cast<float>(fontSize) * std::abs(frame.scale.y)));
    if (pixelSize < 1) {
        return;
    }
    const std::vector<std::string> lines = Lines(pixelSize, rect.width);
    const float lineHeight = static_cast<float>(Fonts::LineHeight(pixelSize)) * lineSpacing;
    const float blockHeight = lineHeight * static_cast<float>(lines.size());
    const Vec2 at = AlignmentPoint(alignment);
    // The bottom of the first line.
    const float top = rect.y + rect.height - (rect.height - blockHeight) * (1.0f - at.y);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) {
            continue;
        }
        const float width = Fonts::Measure(lines[i], pixelSize).x;
        const float x = rect.x + (rect.width - width) * at.x;
        const float y = top - lineHeight * static_cast<float>(i + 1);
        screen.DrawText(lines[i], {std::round(x), std::round(y)}, pixelSize, colour);
    }
}

} // namespace varo
