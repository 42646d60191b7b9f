#pragma once

#include "platform/render/Image.h"
#include "platform/render/Renderer.h"

#include <memory>
#include <span>
#include <string>

namespace varo {

// Where text sits relative to its object.
enum class TextAnchor { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

inline std::span<const EnumEntry> DescribeEnum(TextAnchor) {
    static const EnumEntry entries[] = {{"TopLeft", 0},    {"Top", 1},    {"TopRight", 2},
                                        {"Left", 3},       {"Center", 4}, {"Right", 5},
                                        {"BottomLeft", 6}, {"Bottom", 7}, {"BottomRight", 8}};
    return entries;
}

// Text standing in the world, in the object's plane: one line is `lineHeight` world units tall;
// the glyphs are drawn at `fontSize` pixels and scaled.
class WorldText : public Renderer {
public:
    std::string text;
    int fontSize = 48;
    float lineHeight = 0.5f;
    Rgba color = Rgba::White();
    TextAnchor anchor = TextAnchor::Center;

    // The text's size in world units (before the object's scale).
    Vec2 Size();
    void Draw(DrawContext& context) override;

private:
    const Image* Glyphs();

    std::shared_ptr<const Image> m_image;
    std::string m_imageText;
    int m_imageSize = 0;
};

} // namespace varo
