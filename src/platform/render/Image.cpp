#include "platform/render/Image.h"

#include <algorithm>

namespace varo {

namespace {
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
} // namespace

Pixel ToPixel(Rgba c) { return PackPixel(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)); }

Rgba FromPixel(Pixel p) {
    constexpr float k = 1.0f / 255.0f;
    return {PixelR(p) * k, PixelG(p) * k, PixelB(p) * k, PixelA(p) * k};
}

Image::Image(int width, int height, Pixel fill) { Resize(width, height, fill); }

void Image::Resize(int width, int height, Pixel fill) {
    m_width = std::max(0, width);
    m_height = std::max(0, height);
    m_pixels.assign(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), fill);
}

void Image::Fill(Pixel p) { std::fill(m_pixels.begin(), m_pixels.end(), p); }

} // namespace varo
