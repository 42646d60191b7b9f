#include "platform/render/ScreenDraw.h"

#include "platform/render/Font.h"
#include "platform/render/Sprite.h"

#include <cmath>

namespace varo {

ScreenDraw::ScreenDraw(Image& frame) : m_frame(&frame), m_raster(frame) {}

RasterVertex ScreenDraw::ToRaster(Vec2 p, Vec2 uv, Rgba c) const {
    RasterVertex v;
    v.x = p.x;
    v.y = static_cast<float>(m_frame->Height()) - p.y;
    v.u = uv.x;
    v.v = uv.y;
    v.colour = c;
    return v;
}

PixelRect ScreenDraw::ToPixels(const ViewRect& rect) const {
    const float h = static_cast<float>(m_frame->Height());
    auto round = [](float v) { return static_cast<int>(std::lround(std::clamp(v, -1.0e7f, 1.0e7f))); };
    return {round(rect.x), round(h - (rect.y + rect.height)), round(rect.x + rect.width), round(h - rect.y)};
}

void ScreenDraw::FillRect(const ViewRect& rect, Rgba colour) {
    const RasterVertex a = ToRaster({rect.x, rect.y}, {0, 1}, colour);
    const RasterVertex b = ToRaster({rect.x, rect.y + rect.height}, {0, 0}, colour);
    const RasterVertex c = ToRaster({rect.x + rect.width, rect.y + rect.height}, {1, 0}, colour);
    const RasterVertex d = ToRaster({rect.x + rect.width, rect.y}, {1, 1}, colour);
    m_raster.Quad(a, b, c, d, nullptr);
}

void ScreenDraw::FillRoundedRect(const ViewRect& rect, float radius, Rgba colour) {
    if (radius <= 0.5f) {
        FillRect(rect, colour);
        return;
    }
    // A mask in pixel units, so its corners keep their radius whatever the rectangle's size.
    auto mask = SpriteLibrary::Shape(ShapeKind::RoundedRectangle, {rect.width, rect.height}, radius);
    DrawSprite(rect, *mask, colour);
}

void ScreenDraw::FillCircle(Vec2 centre, float radius, Rgba colour) {
    auto mask = SpriteLibrary::Shape(ShapeKind::Circle, {1.0f, 1.0f}, 0.0f);
    DrawSprite({centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f}, *mask, colour);
}

void ScreenDraw::FrameRect(const ViewRect& r, float t, Rgba colour) {
    FillRect({r.x, r.y, r.width, t}, colour);
    FillRect({r.x, r.y + r.height - t, r.width, t}, colour);
    FillRect({r.x, r.y + t, t, r.height - 2 * t}, colour);
    FillRect({r.x + r.width - t, r.y + t, t, r.height - 2 * t}, colour);
}

void ScreenDraw::DrawImage(const ViewRect& rect, const Image& image, Rgba tint, const ViewRect& uv) {
    // uv: x, y is the top-left texture coordinate, width and height the span
    const float u0 = uv.x;
    const float u1 = uv.x + uv.width;
    const float v0 = uv.y;
    const float v1 = uv.y + uv.height;
    const RasterVertex a = ToRaster({rect.x, rect.y}, {u0, v1}, tint);
    const RasterVertex b = ToRaster({rect.x, rect.y + rect.height}, {u0, v0}, tint);
    const RasterVertex c = ToRaster({rect.x + rect.width, rect.y + rect.height}, {u1, v0}, tint);
    const RasterVertex d = ToRaster({rect.x + rect.width, rect.y}, {u1, v1}, tint);
    m_raster.Quad(a, b, c, d, &image);
}

void ScreenDraw::DrawSprite(const ViewRect& rect, const Sprite& sprite, Rgba tint) {
    if (sprite.texture) {
        DrawImage(rect, *sprite.texture, tint);
    }
}

void ScreenDraw::DrawText(std::string_view text, Vec2 origin, int pixelSize, Rgba colour) {
    auto image = Fonts::Render(text, pixelSize);
    if (!image) {
        return;
    }
    DrawImage({origin.x, origin.y, static_cast<float>(image->Width()), static_cast<float>(image->Height())},
              *image, colour);
}

Vec2 ScreenDraw::MeasureText(std::string_view text, int pixelSize) {
    return Fonts::Measure(text, pixelSize);
}

void ScreenDraw::Triangles(std::span<const ScreenVertex> vertices, std::span<const std::uint32_t> indices,
                           const Image* texture) {
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        if (indices[i] >= vertices.size() || indices[i + 1] >= vertices.size() ||
            indices[i + 2] >= vertices.size()) {
            continue;
        }
        const ScreenVertex& a = vertices[indices[i]];
        const ScreenVertex& b = vertices[indices[i + 1]];
        const ScreenVertex& c = vertices[indices[i + 2]];
        m_raster.Triangle(ToRaster(a.position, a.uv, a.colour), ToRaster(b.position, b.uv, b.colour),
                          ToRaster(c.position, c.uv, c.colour), texture);
    }
}

void ScreenDraw::PushClip(const ViewRect& rect) {
    m_clips.push_back(m_raster.Clip());
    m_raster.SetClip(ToPixels(rect).Intersect(m_raster.Clip()));
}

void ScreenDraw::PopClip() {
    if (m_clips.empty()) {
        return;
    }
    m_raster.SetClip(m_clips.back());
    m_clips.pop_back();
}

} // namespace varo
