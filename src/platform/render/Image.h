#pragma once

#include "platform/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace varo {

// One pixel: red in the lowest byte, then green, blue and alpha (the byte order of PNG files).
using Pixel = std::uint32_t;

constexpr Pixel PackPixel(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
    return static_cast<Pixel>(r) | (static_cast<Pixel>(g) << 8) | (static_cast<Pixel>(b) << 16) |
           (static_cast<Pixel>(a) << 24);
}
constexpr std::uint8_t PixelR(Pixel p) {
    return static_cast<std::uint8_t>(p & 0xffu);
}
constexpr std::uint8_t PixelG(Pixel p) {
    return static_cast<std::uint8_t>((p >> 8) & 0xffu);
}
constexpr std::uint8_t PixelB(Pixel p) {
    return static_cast<std::uint8_t>((p >> 16) & 0xffu);
}
constexpr std::uint8_t PixelA(Pixel p) {
    return static_cast<std::uint8_t>(p >> 24);
}
Pixel ToPixel(Rgba colour);
Rgba FromPixel(Pixel p);

// An RGBA image with straight (not premultiplied) alpha. Rows run from the top of the picture
// down, as in image files; drawing code converts from screen coordinates, whose y points up.
// What one row of an image holds in alpha, for drawing that copies opaque texels and skips
// transparent ones without reading them: the columns from the first to the last texel with any
// alpha (first > last for a row with none), and the longest run of fully opaque texels
// [opaqueBegin, opaqueEnd) (empty when there is none).
struct AlphaRow {
    int first = 0;
    int last = -1;
    int opaqueBegin = 0;
    int opaqueEnd = 0;
};

class Image {
public:
    Image() = default;
    Image(int width, int height, Pixel fill = 0);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Empty() const { return m_width <= 0 || m_height <= 0; }
    void Resize(int width, int height, Pixel fill = 0);
    void Fill(Pixel p);

    Pixel* Row(int y) {
        return m_pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width);
    }
    const Pixel* Row(int y) const {
        return m_pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width);
    }
    Pixel At(int x, int y) const { return Row(y)[x]; }
    void Set(int x, int y, Pixel p) { Row(y)[x] = p; }
    Pixel* Data() { return m_pixels.data(); }
    const Pixel* Data() const { return m_pixels.data(); }
    std::size_t PixelCount() const { return m_pixels.size(); }

    // For drawing a texture smaller than it is: level 1 is half the size, level 2 a quarter, and
    // so on down to one pixel (level 0 is the image itself). Made once, at first use, from the
    // pixels as they are then: an image that is drawn into is not used this way.
    const Image& Level(int level) const;
    int LevelCount() const;
    // True for white shapes whose alpha is all that counts (masks, glyphs): drawing reads the
    // alpha only and takes the colour from the tint.
    bool IsMask() const { return m_mask; }
    // One entry per row, made once at first use like the levels (and with the same caveat).
    const std::vector<AlphaRow>& AlphaRows() const;
    // The alpha of every pixel, a byte each, row after row: a quarter of the memory for drawing
    // that reads alpha alone (masks). Made once at first use like the levels.
    const std::vector<std::uint8_t>& Alphas() const;
    void SetMask(bool mask) {
        m_mask = mask;
        m_preparedLevel = -1;
    }
    // Makes at once what drawing `Level(level)` would otherwise make at first use (the smaller
    // levels, when one is drawn, and the alpha rows and, for a mask, the alphas of every level
    // down to it), so that threads drawing together only read the image. Cheap once done.
    void PrepareForDrawing(int level) const {
        if (level > m_preparedLevel) {
            BuildDrawingData(level);
        }
    }

private:
    void BuildLevels() const;
    void BuildDrawingData(int level) const;
    void Changed();

    int m_width = 0;
    int m_height = 0;
    bool m_mask = false;
    mutable int m_preparedLevel = -1; // levels 0 to this are ready for drawing
    std::vector<Pixel> m_pixels;
    mutable std::shared_ptr<std::vector<Image>> m_levels;
    mutable std::shared_ptr<const std::vector<AlphaRow>> m_alphaRows;
    mutable std::shared_ptr<const std::vector<std::uint8_t>> m_alphas;
};

} // namespace varo
