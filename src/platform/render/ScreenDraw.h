#pragma once

#include "platform/render/Image.h"
#include "platform/render/Rasterizer.h"
#include "platform/render/RenderTypes.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace varo {

struct Sprite;

// A corner of screen geometry: screen pixels (origin bottom-left, y up), texture coordinates
// (v = 0 at the texture's top row) and colour.
struct ScreenVertex {
    Vec2 position;
    Vec2 uv;
    Rgba colour;
};

// Drawing in screen space over what the cameras drew: what canvases and the immediate-mode
// interface use. Coordinates are screen pixels with the origin at the bottom-left corner and y
// up, like the cameras' screen space. Everything is blended with straight alpha.
class ScreenDraw {
public:
    explicit ScreenDraw(Image& frame);

    int Width() const { return m_frame->Width(); }
    int Height() const { return m_frame->Height(); }

    void FillRect(const ViewRect& rect, Rgba colour);
    void FillRoundedRect(const ViewRect& rect, float radius, Rgba colour);
    void FillCircle(Vec2 centre, float radius, Rgba colour);
    // The outline of a rectangle, `thickness` pixels inside its edge.
    void FrameRect(const ViewRect& rect, float thickness, Rgba colour);
    void DrawImage(const ViewRect& rect, const Image& image, Rgba tint = Rgba::White(),
                   const ViewRect& uv = {0, 0, 1, 1});
    void DrawSprite(const ViewRect& rect, const Sprite& sprite, Rgba tint = Rgba::White());
    // One or more lines ('\n'); `origin` is the bottom-left corner of the text's box.
    void DrawText(std::string_view text, Vec2 origin, int pixelSize, Rgba colour);
    static Vec2 MeasureText(std::string_view text, int pixelSize);
    void Triangles(std::span<const ScreenVertex> vertices, std::span<const std::uint32_t> indices,
                   const Image* texture);

    // Drawing is cut to the intersection of the pushed rectangles.
    void PushClip(const ViewRect& rect);
    void PopClip();

    Rasterizer& Raster() { return m_raster; }

private:
    RasterVertex ToRaster(Vec2 p, Vec2 uv, Rgba c) const;
    PixelRect ToPixels(const ViewRect& rect) const;

    Image* m_frame;
    Rasterizer m_raster;
    std::vector<PixelRect> m_clips;
};

} // namespace varo
