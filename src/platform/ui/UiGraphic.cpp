/*
 * Draws images and text inside a screen rectangle. Both Draw methods combine colour, tint and the
 * given alpha through DrawColor, stop when the result is fully transparent, then take the
 * rectangle from the UiFrame and hand the work to ScreenDraw. Text goes through more steps first:
 * CharAt classifies characters, WrapTokens groups them into words, and Lines packs the words into
 * lines. Lines remembers its last result with the inputs it came from, so text that stays the same
 * is not wrapped again.
 */
#include "platform/ui/UiGraphic.h"

#include "platform/TypeRegistry.h"
#include "platform/render/Font.h"
#include "platform/render/ScreenDraw.h"

#include <algorithm>
#include <cmath>

namespace varo {

// The tint is not registered as a field: it is runtime state, changed by SetTint and put back to
// white by OnDisable.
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

// Compares the proportions of rectangle and texture, shortens the side that is too long and
// centres the result. A 200x100 texture has aspect 2; in a 300x100 rectangle 3 > 2, so the width
// becomes 200 and x moves by 50. The early return also keeps a zero height out of the division.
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
    // A sprite takes precedence: `shape` and `cornerRadius` matter only without one.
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
        // The radius follows the smaller axis scale, and the absolute values keep a mirrored
        // (negative) scale from making it negative.
        screen.FillRoundedRect(
            rect, cornerRadius * std::min(std::abs(frame.scale.x), std::abs(frame.scale.y)), colour);
        break;
    case UiImageShape::Circle:
        screen.DrawSprite(rect, *SpriteLibrary::Shape(ShapeKind::Circle, {1.0f, 1.0f}, 0.0f), colour);
        break;
    }
}

namespace {

struct WrapToken {
    std::string text;
    bool spaceBefore = false;
};

// The length of the UTF-8 character at `at`, and whether it is one of the scripts written
// without spaces (CJK ideographs, kana, full-width forms).
std::size_t CharAt(const std::string& text, std::size_t at, bool& unspaced) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // Clamping to the remaining bytes keeps the reads at `at + 1` and `at + 2` inside a string
    // that ends in mid-character.
    length = std::min(length, text.size() - at);
    char32_t cp = 0;
    if (length == 3) {
        // The bytes E3 81 82 give 0x3000 + 0x40 + 0x02 = 0x3042, which falls in the first range
        // below.
        cp = (static_cast<char32_t>(lead & 0x0Fu) << 12) |
             (static_cast<char32_t>(static_cast<unsigned char>(text[at + 1]) & 0x3Fu) << 6) |
             (static_cast<unsigned char>(text[at + 2]) & 0x3Fu);
    }
    unspaced = length == 4 || (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
               (cp >= 0xFF00 && cp <= 0xFFEF);
    return length;
}

// Splits at spaces and around each unspaced character: "ab  c" gives "ab" and "c", the second with
// `spaceBefore`. A run of spaces counts as one, and trailing spaces leave no token.
std::vector<WrapToken> WrapTokens(const std::string& paragraph) {
    std::vector<WrapToken> tokens;
    bool space = false;
    bool open = false; // the last token is a word still being read
    for (std::size_t at = 0; at < paragraph.size();) {
        if (paragraph[at] == ' ') {
            space = true;
            open = false;
            ++at;
            continue;
        }
        bool unspaced = false;
        const std::size_t length = CharAt(paragraph, at, unspaced);
        if (unspaced || !open) {
            tokens.push_back({paragraph.substr(at, length), space});
            open = !unspaced;
        } else {
            tokens.back().text.append(paragraph, at, length);
        }
        space = false;
        at += length;
    }
    return tokens;
}

} // namespace

std::vector<std::string> UiText::Lines(int pixelSize, float widthPixels) const {
    if (m_cachedText == text && m_cachedSize == pixelSize && m_cachedWidth == widthPixels &&
        m_cachedWrap == wrap) {
        return m_cachedLines;
    }
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The `<=` lets a final '\n' produce a last empty line: "a\n" gives "a" and "".
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string paragraph = text.substr(start, end - start);
        if (!wrap || paragraph.empty()) {
            lines.push_back(paragraph);
        } else {
            // Greedy: add words while the line fits; a word wider than the box stands alone.
            // Chinese and Japanese write no spaces: each of their characters is a word.
            std::string line;
            for (const WrapToken& token : WrapTokens(paragraph)) {
                const std::string candidate =
                    line.empty() ? token.text : line + (token.spaceBefore ? " " : "") + token.text;
                // The whole candidate is measured, joining space included. When it is too wide the
                // token opens the next line without its space.
                if (!line.empty() && Fonts::Measure(candidate, pixelSize).x > widthPixels) {
                    lines.push_back(line);
                    line = token.text;
                } else {
                    line = candidate;
                }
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
        // Blank lines draw nothing but still use up an index, so their gap remains.
        if (lines[i].empty()) {
            continue;
        }
        const float width = Fonts::Measure(lines[i], pixelSize).x;
        const float x = rect.x + (rect.width - width) * at.x;
        // Screen y grows upwards here, so later lines get smaller values. In a rectangle at y 0
        // and 100 high, two lines of 20 with `at.y` 0.5 give a `top` of 70 and put the lines at 50
        // and 30.
        const float y = top - lineHeight * static_cast<float>(i + 1);
        screen.DrawText(lines[i], {std::round(x), std::round(y)}, pixelSize, colour);
    }
}

} // namespace varo
