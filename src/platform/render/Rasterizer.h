#pragma once

#include "platform/Math.h"
#include "platform/render/Image.h"

namespace varo {

// A rectangle of whole pixels in image coordinates (rows downwards), half open: x0 <= x < x1.
struct PixelRect {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    int Width() const { return x1 - x0; }
    int Height() const { return y1 - y0; }
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    PixelRect Intersect(const PixelRect& o) const;
    bool operator==(const PixelRect&) const = default;
};

// A vertex ready for the rasteriser: image coordinates (pixel centres at .5), 1/w for
// perspective-correct texturing, texture coordinates (v = 0 at the texture's top row) and a
// colour that tints the texture (or is the colour when there is no texture).
struct RasterVertex {
    float x = 0.0f;
    float y = 0.0f;
    float q = 1.0f;
    float u = 0.0f;
    float v = 0.0f;
    Rgba colour;
};

enum class TextureFilter { Nearest, Bilinear };

// Software drawing into an image: triangles and quads, flat or textured, blended over what is
// there with straight alpha. Shared edges follow the top-left rule, so the two triangles of a
// quad never blend a pixel twice.
class Rasterizer {
public:
    explicit Rasterizer(Image& target);

    Image& Target() { return *m_target; }
    void SetClip(const PixelRect& clip);
    const PixelRect& Clip() const { return m_clip; }
    void SetFilter(TextureFilter filter) { m_filter = filter; }
    TextureFilter Filter() const { return m_filter; }

    void Triangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, const Image* texture);
    // Corners in order around the quad; drawn as (a, b, c) and (a, c, d), with a faster path for
    // quads that land as upright rectangles.
    void Quad(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, const RasterVertex& d,
              const Image* texture);
    void FillRect(const PixelRect& rect, Rgba colour);  // blended
    void ClearRect(const PixelRect& rect, Pixel value); // overwritten

private:
    bool UprightQuad(const RasterVertex* v, const Image* texture);

    Image* m_target;
    PixelRect m_clip;
    TextureFilter m_filter = TextureFilter::Bilinear;
};

} // namespace varo
