/*
 * Keeps an image's pixels and makes, on demand, what drawing reads besides them: half-size levels,
 * the alpha extent of each row and a packed copy of the alphas. The const getters fill mutable
 * pointers at first use, so first use is a write; calling PrepareForDrawing before threads share
 * an image turns their later calls into plain reads. Resize and Fill drop the derived data, but
 * writing through Set, Row or Data does not. Copying an image shares the derived data already
 * made, until one of the two drops its own reference.
 */
#include "platform/render/Image.h"

#include <algorithm>

namespace varo {

namespace {
std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
} // namespace

Pixel ToPixel(Rgba c) {
    return PackPixel(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
}

Rgba FromPixel(Pixel p) {
    constexpr float k = 1.0f / 255.0f;
    return {PixelR(p) * k, PixelG(p) * k, PixelB(p) * k, PixelA(p) * k};
}

Image::Image(int width, int height, Pixel fill) {
    Resize(width, height, fill);
}

// The old picture is not kept: every pixel becomes `fill`, even when the size stays the same. A
// negative side counts as 0.
void Image::Resize(int width, int height, Pixel fill) {
    m_width = std::max(0, width);
    m_height = std::max(0, height);
    m_pixels.assign(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), fill);
    Changed();
}

void Image::Fill(Pixel p) {
    std::fill(m_pixels.begin(), m_pixels.end(), p);
    Changed();
}

// References returned earlier by Level, AlphaRows or Alphas must not be used after this, since the
// data behind them may be freed here.
void Image::Changed() {
    m_preparedLevel = -1;
    m_levels.reset();
    m_alphaRows.reset();
    m_alphas.reset();
}

const std::vector<std::uint8_t>& Image::Alphas() const {
    if (!m_alphas) {
        auto alphas = std::make_shared<std::vector<std::uint8_t>>(m_pixels.size());
        std::transform(m_pixels.begin(), m_pixels.end(), alphas->begin(), [](Pixel p) { return PixelA(p); });
        m_alphas = std::move(alphas);
    }
    return *m_alphas;
}

const std::vector<AlphaRow>& Image::AlphaRows() const {
    if (!m_alphaRows) {
        auto rows = std::make_shared<std::vector<AlphaRow>>(static_cast<std::size_t>(m_height));
        for (int y = 0; y < m_height; ++y) {
            const Pixel* row = Row(y);
            AlphaRow& out = (*rows)[static_cast<std::size_t>(y)];
            // With `last` still at its default of -1, this start marks a row without alpha and
            // lets min() take the first column found.
            out.first = m_width;
            int runStart = -1;
            for (int x = 0; x < m_width; ++x) {
                const unsigned a = PixelA(row[x]);
                if (a != 0u) {
                    out.first = std::min(out.first, x);
                    out.last = x;
                }
                if (a == 255u) {
                    if (runStart < 0) {
                        runStart = x;
                    }
                    // Only a strictly longer run replaces the kept one, so the leftmost of equal
                    // runs wins. Alphas 0, 255, 255, 9, 255 give first 1, last 4 and the opaque
                    // run [1, 3).
                    if (x + 1 - runStart > out.opaqueEnd - out.opaqueBegin) {
                        out.opaqueBegin = runStart;
                        out.opaqueEnd = x + 1;
                    }
                } else {
                    runStart = -1;
                }
            }
        }
        m_alphaRows = std::move(rows);
    }
    return *m_alphaRows;
}

int Image::LevelCount() const {
    BuildLevels();
    // The list leaves out level 0, hence the 1 added. A 5x3 image has levels 2x1 and 1x1 in the
    // list, so the count is 3.
    return static_cast<int>(m_levels->size()) + 1;
}

const Image& Image::Level(int level) const {
    if (level <= 0) {
        return *this;
    }
    BuildLevels();
    if (m_levels->empty()) {
        return *this;
    }
    // Entry 0 of the list is level 1. A level past the end gives the smallest image.
    return (*m_levels)[static_cast<std::size_t>(std::min(level, static_cast<int>(m_levels->size()))) - 1];
}

// Goes on from the last prepared level. The caller passes a level above that mark; a lower one
// would move the mark back. Preparing level 0 alone does not build the smaller levels, because
// Level(0) returns before making them.
void Image::BuildDrawingData(int level) const {
    for (int l = m_preparedLevel + 1; l <= level; ++l) {
        const Image& image = Level(l);
        image.AlphaRows();
        if (image.IsMask()) {
            image.Alphas();
        }
    }
    m_preparedLevel = level;
}

void Image::BuildLevels() const {
    if (m_levels) {
        return;
    }
    m_levels = std::make_shared<std::vector<Image>>();
    const Image* src = this;
    while (src->Width() > 1 || src->Height() > 1) {
        const int w = std::max(1, src->Width() / 2);
        const int h = std::max(1, src->Height() / 2);
        Image next(w, h);
        // Drawing data is made per level by asking that level's own flag, so the flag has to be
        // copied down.
        next.m_mask = m_mask;
        for (int y = 0; y < h; ++y) {
            // The clamps matter once a side is down to 1: its single row or column is then read
            // twice. On an odd side the last one is left out, so a width of 5 gives 2 columns made
            // from columns 0 to 3.
            const int y0 = std::min(y * 2, src->Height() - 1);
            const int y1 = std::min(y * 2 + 1, src->Height() - 1);
            for (int x = 0; x < w; ++x) {
                const int x0 = std::min(x * 2, src->Width() - 1);
                const int x1 = std::min(x * 2 + 1, src->Width() - 1);
                const Pixel p[4] = {src->At(x0, y0), src->At(x1, y0), src->At(x0, y1), src->At(x1, y1)};
                // alpha-weighted, so transparent pixels lend no colour
                unsigned a = 0;
                unsigned r = 0;
                unsigned g = 0;
                unsigned b = 0;
                for (Pixel q : p) {
                    const unsigned qa = PixelA(q);
                    a += qa;
                    r += PixelR(q) * qa;
                    g += PixelG(q) * qa;
                    b += PixelB(q) * qa;
                }
                // The test for 0 avoids a division by zero. One opaque red pixel among three clear
                // ones gives a = 255, so red stays 255 and the alpha is 257 / 4 = 64.
                next.Set(x, y,
                         a == 0
                             ? 0u
                             : PackPixel(static_cast<std::uint8_t>(r / a), static_cast<std::uint8_t>(g / a),
                                         static_cast<std::uint8_t>(b / a),
                                         static_cast<std::uint8_t>((a + 2) / 4)));
            }
        }
        m_levels->push_back(std::move(next));
        // push_back may move the stored images, so the pointer is taken again after each one is
        // added.
        src = &m_levels->back();
    }
}

} // namespace varo
