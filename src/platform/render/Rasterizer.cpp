#include "platform/render/Rasterizer.h"

#include "platform/render/RasterWorkers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include <variant>

namespace varo {

namespace {

// Straight-alpha "over" of a colour at alpha a (0..255) onto a pixel: every channel becomes
// (s * a + d * (255 - a)) / 255, rounded down, the colour's own alpha taken as 255, so the alpha
// comes out as a + dA * (255 - a) / 255. At a = 255 that is the colour, at a = 0 the pixel as it
// was: no case needs a branch. Red and blue share one multiply and green and alpha another, in
// 16-bit lanes that never carry (s * a + d * (255 - a) <= 65025).
struct OverColour {
    std::uint32_t rb; // (r, b) * a
    std::uint32_t ga; // (g, 255) * a
    std::uint32_t ia; // 255 - a
};

inline OverColour MakeOver(unsigned r, unsigned g, unsigned b, unsigned a) {
    return {(r | (b << 16u)) * a, (g | (255u << 16u)) * a, 255u - a};
}

inline Pixel Over(Pixel d, const OverColour& c) {
    std::uint32_t rb = (d & 0x00ff00ffu) * c.ia + c.rb;
    std::uint32_t ga = ((d >> 8u) & 0x00ff00ffu) * c.ia + c.ga;
    // x / 255 rounded down is (x + 1 + (x >> 8)) >> 8 for x <= 65025, here in both lanes at once
    rb = ((rb + 0x00010001u + ((rb >> 8u) & 0x00ff00ffu)) >> 8u) & 0x00ff00ffu;
    ga = (ga + 0x00010001u + ((ga >> 8u) & 0x00ff00ffu)) & 0xff00ff00u;
    return rb | ga;
}

// Channels 0..255, alpha 0..255.
inline void BlendPixel(Pixel& dst, unsigned r, unsigned g, unsigned b, unsigned a) {
    dst = Over(dst, MakeOver(r, g, b, a));
}

// One colour over a run of pixels, byte by byte in 16-bit arithmetic: a straight loop the
// compiler paints many pixels at a time with.
void BlendRun(Pixel* __restrict dst, int count, unsigned r, unsigned g, unsigned b, unsigned a) {
    const auto ia = static_cast<std::uint16_t>(255u - a);
    // the colour's bytes in the order they lie in memory
    const Pixel packed = PackPixel(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                   static_cast<std::uint8_t>(b), 255);
    std::uint8_t channel[4];
    std::memcpy(channel, &packed, sizeof packed);
    std::uint16_t colour[4];
    for (int c = 0; c < 4; ++c) {
        colour[c] = static_cast<std::uint16_t>(channel[c] * a);
    }
    auto* bytes = reinterpret_cast<std::uint8_t*>(dst);
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < 4; ++c) {
            std::uint8_t& d = bytes[4 * i + c];
            auto x = static_cast<std::uint16_t>(colour[c] + d * ia);
            x = static_cast<std::uint16_t>(x + 1u + (x >> 8u));
            d = static_cast<std::uint8_t>(x >> 8u);
        }
    }
}

// One colour over a run, any alpha.
void PaintRun(Pixel* dst, int count, unsigned r, unsigned g, unsigned b, unsigned a) {
    if (count <= 0 || a == 0u) {
        return;
    }
    if (a >= 255u) {
        std::fill(dst, dst + count,
                  PackPixel(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                            static_cast<std::uint8_t>(b), 255));
        return;
    }
    BlendRun(dst, count, r, g, b, a);
}

inline unsigned ToChannel(float v) {
    if (!(v > 0.0f)) {
        return 0u;
    }
    return v >= 255.0f ? 255u : static_cast<unsigned>(v + 0.5f);
}

struct Texel {
    float r, g, b, a; // 0..255
};

inline int ClampIndex(int i, int size) {
    return i < 0 ? 0 : (i >= size ? size - 1 : i);
}

// Plain comparisons: these run per pixel, also in unoptimised builds.
inline int FloorToInt(float v) {
    if (!(v > -1.0e7f)) {
        return -10000000;
    }
    if (v > 1.0e7f) {
        return 10000000;
    }
    const int i = static_cast<int>(v);
    return static_cast<float>(i) > v ? i - 1 : i;
}
inline int CeilToInt(float v) {
    if (!(v > -1.0e7f)) {
        return -10000000;
    }
    if (v > 1.0e7f) {
        return 10000000;
    }
    const int i = static_cast<int>(v);
    return static_cast<float>(i) < v ? i + 1 : i;
}

inline Texel SampleNearest(const Image& t, float u, float v) {
    const int w = t.Width();
    const int h = t.Height();
    const int x = ClampIndex(FloorToInt(u * static_cast<float>(w)), w);
    const int y = ClampIndex(FloorToInt(v * static_cast<float>(h)), h);
    const Pixel p =
        t.Data()[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
    return {static_cast<float>(p & 0xffu), static_cast<float>((p >> 8u) & 0xffu),
            static_cast<float>((p >> 16u) & 0xffu), static_cast<float>(p >> 24u)};
}

// The four texels around (u, v), clamped to the image, and the weights between them.
struct BilinearTaps {
    const Pixel* row0;
    const Pixel* row1;
    int x0;
    int x1;
    float tx;
    float ty;
};

inline BilinearTaps FindTaps(const Image& t, float u, float v) {
    const int w = t.Width();
    const int h = t.Height();
    const float fx = u * static_cast<float>(w) - 0.5f;
    const float fy = v * static_cast<float>(h) - 0.5f;
    const int ix = FloorToInt(fx);
    const int iy = FloorToInt(fy);
    const auto row = [&](int y) {
        return t.Data() + static_cast<std::size_t>(ClampIndex(y, h)) * static_cast<std::size_t>(w);
    };
    return {row(iy),
            row(iy + 1),
            ClampIndex(ix, w),
            ClampIndex(ix + 1, w),
            fx - static_cast<float>(ix),
            fy - static_cast<float>(iy)};
}

// Alpha-weighted, so transparent texels lend no colour to the edges of a shape.
inline Texel SampleBilinear(const Image& t, float u, float v) {
    const BilinearTaps taps = FindTaps(t, u, v);
    const float tx = taps.tx;
    const float ty = taps.ty;
    const Pixel p0 = taps.row0[taps.x0];
    const Pixel p1 = taps.row0[taps.x1];
    const Pixel p2 = taps.row1[taps.x0];
    const Pixel p3 = taps.row1[taps.x1];
    const Pixel alphas = (p0 | p1 | p2 | p3) >> 24u;
    if (alphas == 0u) {
        return {0, 0, 0, 0};
    }
    const float w0 = (1 - tx) * (1 - ty);
    const float w1 = tx * (1 - ty);
    const float w2 = (1 - tx) * ty;
    const float w3 = tx * ty;
    const float a0 = w0 * static_cast<float>(p0 >> 24u);
    const float a1 = w1 * static_cast<float>(p1 >> 24u);
    const float a2 = w2 * static_cast<float>(p2 >> 24u);
    const float a3 = w3 * static_cast<float>(p3 >> 24u);
    const float a = a0 + a1 + a2 + a3;
    if (a <= 0.0f) {
        return {0, 0, 0, 0};
    }
    const float inv = 1.0f / a;
    auto channel = [&](unsigned shift) {
        return (a0 * static_cast<float>((p0 >> shift) & 0xffu) +
                a1 * static_cast<float>((p1 >> shift) & 0xffu) +
                a2 * static_cast<float>((p2 >> shift) & 0xffu) +
                a3 * static_cast<float>((p3 >> shift) & 0xffu)) *
               inv;
    };
    return {channel(0), channel(8), channel(16), a};
}

// Alpha only, for masks: the colour is white.
inline float SampleAlphaNearest(const Image& t, float u, float v) {
    const int w = t.Width();
    const int h = t.Height();
    const int x = ClampIndex(FloorToInt(u * static_cast<float>(w)), w);
    const int y = ClampIndex(FloorToInt(v * static_cast<float>(h)), h);
    return static_cast<float>(
        t.Data()[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] >>
        24u);
}

inline float SampleAlphaBilinear(const Image& t, float u, float v) {
    const BilinearTaps taps = FindTaps(t, u, v);
    const float tx = taps.tx;
    const float top = static_cast<float>(taps.row0[taps.x0] >> 24u) * (1 - tx) +
                      static_cast<float>(taps.row0[taps.x1] >> 24u) * tx;
    const float bottom = static_cast<float>(taps.row1[taps.x0] >> 24u) * (1 - tx) +
                         static_cast<float>(taps.row1[taps.x1] >> 24u) * tx;
    return top * (1 - taps.ty) + bottom * taps.ty;
}

struct NearestRgba {
    static Texel Sample(const Image& t, float u, float v) { return SampleNearest(t, u, v); }
};
struct BilinearRgba {
    static Texel Sample(const Image& t, float u, float v) { return SampleBilinear(t, u, v); }
};
struct NearestMask {
    static Texel Sample(const Image& t, float u, float v) {
        return {255, 255, 255, SampleAlphaNearest(t, u, v)};
    }
};
struct BilinearMask {
    static Texel Sample(const Image& t, float u, float v) {
        return {255, 255, 255, SampleAlphaBilinear(t, u, v)};
    }
};

// The level of a texture to read when one pixel steps `texels` texels across it.
// The level whose texels are about one pixel apart where `texels` level-0 texels fall on one.
inline int LevelIndexFor(float texels) {
    int level = 0;
    while (texels >= 2.0f && level < 16) {
        texels *= 0.5f;
        ++level;
    }
    return level;
}

inline const Image& LevelFor(const Image& texture, float texels) {
    return texture.Level(LevelIndexFor(texels));
}

struct Edge {
    float a, b, c;
};

struct Planes {
    // value = base + dx * (x - x0) + dy * (y - y0)
    float base[7];
    float dx[7];
    float dy[7];
};

enum Attr { kQ, kUq, kVq, kR, kG, kB, kA };

template <bool Textured, bool Perspective, bool FlatColour, class Sampler>
void DrawSpan(Pixel* row, int i0, int i1, float* val, const float* dx, const Image* texture,
              const float* flat) {
    for (int i = i0; i <= i1; ++i) {
        float r;
        float g;
        float b;
        float a;
        if constexpr (FlatColour) {
            r = flat[0];
            g = flat[1];
            b = flat[2];
            a = flat[3];
        } else {
            r = val[kR];
            g = val[kG];
            b = val[kB];
            a = val[kA];
        }
        if constexpr (Textured) {
            float u = val[kUq];
            float v = val[kVq];
            if constexpr (Perspective) {
                const float inv = 1.0f / val[kQ];
                u *= inv;
                v *= inv;
            }
            const Texel t = Sampler::Sample(*texture, u, v);
            // the colour is 0..1 here, the texel 0..255
            r *= t.r;
            g *= t.g;
            b *= t.b;
            a *= t.a;
        }
        BlendPixel(row[i], ToChannel(r), ToChannel(g), ToChannel(b), ToChannel(a));
        for (int k = 0; k < 7; ++k) {
            val[k] += dx[k];
        }
    }
}

using SpanFn = void (*)(Pixel*, int, int, float*, const float*, const Image*, const float*);

template <class Sampler>
SpanFn PickTextured(bool perspective, bool flat) {
    if (perspective) {
        return flat ? &DrawSpan<true, true, true, Sampler> : &DrawSpan<true, true, false, Sampler>;
    }
    return flat ? &DrawSpan<true, false, true, Sampler> : &DrawSpan<true, false, false, Sampler>;
}

SpanFn PickSpan(bool textured, bool perspective, bool flat, bool bilinear, bool mask) {
    if (!textured) {
        return flat ? &DrawSpan<false, false, true, NearestRgba>
                    : &DrawSpan<false, false, false, NearestRgba>;
    }
    if (mask) {
        return bilinear ? PickTextured<BilinearMask>(perspective, flat)
                        : PickTextured<NearestMask>(perspective, flat);
    }
    return bilinear ? PickTextured<BilinearRgba>(perspective, flat)
                    : PickTextured<NearestRgba>(perspective, flat);
}

// Corners of an upright quad closer than this (in pixels) are taken for one.
constexpr float kUprightEps = 1e-3f;

bool SameColour(const Rgba& a, const Rgba& b) {
    return a == b;
}

// A triangle worked out for painting: its edges, the gradients of what it interpolates, and
// the rows and columns it may touch.
struct TriangleJob {
    Edge edges[3];
    Planes planes;
    float x0;
    float y0;
    float flat[4];
    const Image* level;
    SpanFn span;
    PixelRect rows;
};

void PaintRows(Image& target, const TriangleJob& t, const PixelRect& band) {
    const int rowStart = std::max(t.rows.y0, band.y0);
    const int rowEnd = std::min(t.rows.y1, band.y1);
    for (int y = rowStart; y < rowEnd; ++y) {
        const float py = static_cast<float>(y) + 0.5f;
        int i0 = t.rows.x0;
        int i1 = t.rows.x1 - 1;
        bool empty = false;
        for (const Edge& e : t.edges) {
            const float rowValue = e.b * py + e.c;
            if (e.a == 0.0f) {
                // a horizontal edge: inclusive when the inside lies below it (a top edge)
                if (!(rowValue > 0.0f || (rowValue == 0.0f && e.b > 0.0f))) {
                    empty = true;
                    break;
                }
                continue;
            }
            const float cross = -rowValue / e.a - 0.5f;
            if (e.a > 0.0f) {
                i0 = std::max(i0, CeilToInt(cross)); // left edges are inclusive
            } else {
                i1 = std::min(i1, CeilToInt(cross) - 1); // right edges are exclusive
            }
        }
        if (empty || i0 > i1) {
            continue;
        }
        const float fx = static_cast<float>(i0) + 0.5f - t.x0;
        const float fy = py - t.y0;
        float val[7];
        for (int k = 0; k < 7; ++k) {
            val[k] = t.planes.base[k] + t.planes.dx[k] * fx + t.planes.dy[k] * fy;
        }
        t.span(target.Row(y), i0, i1, val, t.planes.dx, t.level, t.flat);
    }
}

// The rows of one band at most, when a frame is split into bands: 32 rows of 1280 pixels are
// 160 KB, which stay in a core's cache.
constexpr int kBandRows = 32;

// How many calls ahead of the one painting a band asks the memory for.
constexpr std::size_t kPrefetchAhead = 4;

template <class T>
inline void Prefetch(const T* object) {
#if defined(__GNUC__) || defined(__clang__)
    const auto* bytes = reinterpret_cast<const char*>(object);
    for (std::size_t at = 0; at < sizeof(T); at += 64) {
        __builtin_prefetch(bytes + at);
    }
    __builtin_prefetch(bytes + sizeof(T) - 1);
#else
    (void)object;
#endif
}

// Beyond any texel column: stands for "no bound" on one side of a range of columns.
constexpr std::int64_t kFarColumn = std::int64_t{1} << 40;

// The texel column each pixel of a row reads: (start + k * step) >> 16 for the k-th pixel, in
// 16.16 fixed point. Monotonic in k, so the pixels whose column lies in a range are one run,
// worked out with a division instead of by testing every pixel.
class ColumnWalk {
public:
    ColumnWalk(std::int64_t start, std::int64_t step, int count)
        : m_start(start), m_step(step), m_count(count),
          m_inverseStep(step != 0 ? 1.0 / static_cast<double>(step < 0 ? -step : step) : 0.0) {}

    std::int64_t Fixed(int k) const { return m_start + static_cast<std::int64_t>(k) * m_step; }
    std::int64_t Column(int k) const { return Fixed(k) >> 16; }
    int Count() const { return m_count; }

    // The pixels [begin, end) whose column lies in [lo, hi].
    std::pair<int, int> Within(std::int64_t lo, std::int64_t hi) const {
        int begin = 0;
        int end = 0;
        if (m_step >= 0) {
            begin = FirstAtLeast(lo);
            end = FirstAtLeast(hi + 1);
        } else {
            begin = FirstAtMost(hi);
            end = FirstAtMost(lo - 1);
        }
        return {begin, std::max(begin, end)};
    }

private:
    // The first pixel (count when none) whose column is at least `column`, the step being >= 0.
    int FirstAtLeast(std::int64_t column) const {
        const std::int64_t short_ = column * 65536 - m_start; // what the fixed point still lacks
        if (short_ <= 0) {
            return 0;
        }
        if (m_step == 0) {
            return m_count;
        }
        return CeilDivide(short_, m_step);
    }
    // The first pixel (count when none) whose column is at most `column`, the step being < 0.
    int FirstAtMost(std::int64_t column) const {
        const std::int64_t over = m_start - (column * 65536 + 65535);
        if (over <= 0) {
            return 0;
        }
        return CeilDivide(over, -m_step);
    }
    // min(count, ceil(num / den)) for num, den > 0. Every row asks for a few of these, so the
    // quotient is guessed from the step's reciprocal and then made exact: the guess is off by
    // less than one while the answer is at most a few more than the count.
    int CeilDivide(std::int64_t num, std::int64_t den) const {
        const double guess = static_cast<double>(num) * m_inverseStep;
        if (guess >= static_cast<double>(m_count) + 2.0) {
            return m_count;
        }
        auto k = static_cast<std::int64_t>(guess);
        while (k * den < num) {
            ++k;
        }
        while (k > 0 && (k - 1) * den >= num) {
            --k;
        }
        return static_cast<int>(std::min<std::int64_t>(m_count, k));
    }

    std::int64_t m_start;
    std::int64_t m_step;
    int m_count;
    double m_inverseStep; // 1 / |step|
};

// The pixels of a row that read texels of rows `a` and `b` (the same row for nearest sampling):
// `visible` where any tap may have alpha, `opaque` (within it) where every tap is fully opaque.
// Pixels outside `visible` read only transparent texels and are skipped. Taps are clamped to
// the texture, as the sampling clamps them: a bound at the texture's edge is no bound.
// Rows of at most this many pixels are painted pixel by pixel.
constexpr int kShortRow = 12;

struct RowRuns {
    std::pair<int, int> visible;
    std::pair<int, int> opaque;
};

RowRuns FindRowRuns(const ColumnWalk& walk, const AlphaRow& a, const AlphaRow& b, int tw, bool bilinear) {
    RowRuns runs;
    if (walk.Count() <= kShortRow) {
        // cheaper to read every pixel's taps than to look for runs
        runs.visible = {0, walk.Count()};
        runs.opaque = {walk.Count(), walk.Count()};
        return runs;
    }
    // with bilinear taps a pixel at column x reads x and x + 1
    const int reach = bilinear ? 1 : 0;
    const int first = std::min(a.first, b.first);
    const int last = std::max(a.last, b.last);
    if (first > last) {
        runs.visible = {0, 0};
        runs.opaque = {0, 0};
        return runs;
    }
    runs.visible = walk.Within(first == 0 ? -kFarColumn : first - reach, last == tw - 1 ? kFarColumn : last);
    runs.opaque = {runs.visible.second, runs.visible.second};
    const int solidFirst = std::max(a.opaqueBegin, b.opaqueBegin);
    const int solidLast = std::min(a.opaqueEnd, b.opaqueEnd) - 1;
    if (a.opaqueBegin < a.opaqueEnd && b.opaqueBegin < b.opaqueEnd && solidFirst <= solidLast) {
        const auto [begin, end] = walk.Within(solidFirst == 0 ? -kFarColumn : solidFirst,
                                              solidLast == tw - 1 ? kFarColumn : solidLast - reach);
        const int from = std::max(begin, runs.visible.first);
        const int to = std::min(end, runs.visible.second);
        if (from < to) {
            runs.opaque = {from, to};
        }
    }
    return runs;
}

struct Channels {
    std::uint16_t r;
    std::uint16_t g;
    std::uint16_t b;
    std::uint16_t a;
};

// An upright textured rectangle: u follows x alone and v follows y alone, so the texture is
// stepped in fixed point along each row.
struct QuadJob {
    PixelRect rect;
    const Image* texture;                   // the level drawn
    const std::vector<AlphaRow>* alphaRows; // of that level
    const std::uint8_t* alphas;             // of that level, when it is a mask
    std::int64_t fixedStart;
    std::int64_t fixedStep;
    float vTop;
    float top;
    float dvdy;
    Channels solid; // the colour of a mask
    Channels tint;  // 0..256 factors
    bool bilinear;
};

void PaintRows(Image& target, const QuadJob& q, const PixelRect& band) {
    const Image& tex = *q.texture;
    const std::vector<AlphaRow>& alphaRows = *q.alphaRows;
    const int tw = tex.Width();
    const int th = tex.Height();
    const int i0 = q.rect.x0;
    const ColumnWalk walk(q.fixedStart, q.fixedStep, q.rect.Width());
    const unsigned solidR = q.solid.r;
    const unsigned solidG = q.solid.g;
    const unsigned solidB = q.solid.b;
    const unsigned tintR = q.tint.r;
    const unsigned tintG = q.tint.g;
    const unsigned tintB = q.tint.b;
    const unsigned tintA = q.tint.a;
    // the alpha of a fully opaque texel of a mask, once tinted
    const unsigned solidA = (255u * tintA) >> 8u;
    const bool mask = tex.IsMask();
    const int j0 = std::max(q.rect.y0, band.y0);
    const int j1 = std::min(q.rect.y1, band.y1);
    for (int j = j0; j < j1; ++j) {
        const float vv = q.vTop + (static_cast<float>(j) + 0.5f - q.top) * q.dvdy;
        Pixel* row = target.Row(j) + i0;
        if (!q.bilinear) {
            const int ty = ClampIndex(FloorToInt(vv * static_cast<float>(th)), th);
            const Pixel* src = tex.Row(ty);
            const std::uint8_t* alphaSrc = mask ? q.alphas + static_cast<std::size_t>(ty) * tw : nullptr;
            const AlphaRow& runs = alphaRows[static_cast<std::size_t>(ty)];
            const RowRuns found = FindRowRuns(walk, runs, runs, tw, false);
            auto texels = [&](int from, int to) {
                for (int k = from; k < to; ++k) {
                    const int column = ClampIndex(static_cast<int>(walk.Column(k)), tw);
                    if (mask) {
                        BlendPixel(row[k], solidR, solidG, solidB, (alphaSrc[column] * tintA) >> 8u);
                    } else {
                        const Pixel p = src[column];
                        BlendPixel(row[k], (PixelR(p) * tintR) >> 8u, (PixelG(p) * tintG) >> 8u,
                                   (PixelB(p) * tintB) >> 8u, (PixelA(p) * tintA) >> 8u);
                    }
                }
            };
            if (mask) {
                texels(found.visible.first, found.opaque.first);
                PaintRun(row + found.opaque.first, found.opaque.second - found.opaque.first, solidR, solidG,
                         solidB, solidA);
                texels(found.opaque.second, found.visible.second);
            } else {
                texels(found.visible.first, found.visible.second);
            }
            continue;
        }
        const float fy = vv * static_cast<float>(th) - 0.5f;
        const int iy = FloorToInt(fy);
        const auto ty = static_cast<unsigned>((fy - static_cast<float>(iy)) * 256.0f);
        const int y0 = ClampIndex(iy, th);
        const int y1 = ClampIndex(iy + 1, th);
        const Pixel* r0 = tex.Row(y0);
        const Pixel* r1 = tex.Row(y1);
        const RowRuns found = FindRowRuns(walk, alphaRows[static_cast<std::size_t>(y0)],
                                          alphaRows[static_cast<std::size_t>(y1)], tw, true);
        if (mask) {
            // a white shape: only its alpha is read, the colour is the tint
            const std::uint8_t* a0 = q.alphas + static_cast<std::size_t>(y0) * tw;
            const std::uint8_t* a1 = q.alphas + static_cast<std::size_t>(y1) * tw;
            auto edge = [&](int from, int to) {
                for (int k = from; k < to; ++k) {
                    const std::int64_t ux = walk.Fixed(k);
                    const int ix = static_cast<int>(ux >> 16);
                    const auto tx = static_cast<unsigned>((ux >> 8) & 0xff);
                    const int x0 = ClampIndex(ix, tw);
                    const int x1 = ClampIndex(ix + 1, tw);
                    const unsigned top = a0[x0] * (256u - tx) + a0[x1] * tx;
                    const unsigned bottom = a1[x0] * (256u - tx) + a1[x1] * tx;
                    const unsigned a = (top * (256u - ty) + bottom * ty) >> 16u;
                    BlendPixel(row[k], solidR, solidG, solidB, (a * tintA) >> 8u);
                }
            };
            edge(found.visible.first, found.opaque.first);
            PaintRun(row + found.opaque.first, found.opaque.second - found.opaque.first, solidR, solidG,
                     solidB, solidA);
            edge(found.opaque.second, found.visible.second);
            continue;
        }
        for (int k = found.visible.first; k < found.visible.second; ++k) {
            const std::int64_t ux = walk.Fixed(k);
            const int ix = static_cast<int>(ux >> 16);
            const auto tx = static_cast<unsigned>((ux >> 8) & 0xff);
            const int x0 = ClampIndex(ix, tw);
            const int x1 = ClampIndex(ix + 1, tw);
            const Pixel p[4] = {r0[x0], r0[x1], r1[x0], r1[x1]};
            const unsigned w[4] = {(256u - tx) * (256u - ty), tx * (256u - ty), (256u - tx) * ty, tx * ty};
            unsigned r;
            unsigned g;
            unsigned b;
            unsigned a;
            const Pixel alphaAll = p[0] >> 24u;
            if ((p[1] >> 24u) == alphaAll && (p[2] >> 24u) == alphaAll && (p[3] >> 24u) == alphaAll) {
                if (alphaAll == 0u) {
                    continue;
                }
                // equal alphas: a plain average of the colours
                r = (PixelR(p[0]) * w[0] + PixelR(p[1]) * w[1] + PixelR(p[2]) * w[2] + PixelR(p[3]) * w[3]) >>
                    16u;
                g = (PixelG(p[0]) * w[0] + PixelG(p[1]) * w[1] + PixelG(p[2]) * w[2] + PixelG(p[3]) * w[3]) >>
                    16u;
                b = (PixelB(p[0]) * w[0] + PixelB(p[1]) * w[1] + PixelB(p[2]) * w[2] + PixelB(p[3]) * w[3]) >>
                    16u;
                a = alphaAll;
            } else {
                // alpha-weighted, so transparent texels lend no colour to the edge
                std::uint64_t sa = 0;
                std::uint64_t sr = 0;
                std::uint64_t sg = 0;
                std::uint64_t sb = 0;
                for (int n = 0; n < 4; ++n) {
                    const std::uint64_t wa = static_cast<std::uint64_t>(w[n]) * (p[n] >> 24u);
                    sa += wa;
                    sr += wa * PixelR(p[n]);
                    sg += wa * PixelG(p[n]);
                    sb += wa * PixelB(p[n]);
                }
                if (sa == 0) {
                    continue;
                }
                r = static_cast<unsigned>(sr / sa);
                g = static_cast<unsigned>(sg / sa);
                b = static_cast<unsigned>(sb / sa);
                a = static_cast<unsigned>(sa >> 16u);
            }
            BlendPixel(row[k], (r * tintR) >> 8u, (g * tintG) >> 8u, (b * tintB) >> 8u, (a * tintA) >> 8u);
        }
    }
}

// An upright textured rectangle as drawn: where the texels of the texture's level lie is
// worked out by the band that paints it.
struct QuadCall {
    PixelRect rect;
    const Image* texture; // the whole texture, its level ready for drawing
    int level;
    float uStart; // u at the centre of the first column
    float dudx;
    float dvdy;
    float vTop;
    float top;
    Channels solid;
    Channels tint;
    bool bilinear;
};

void PaintRows(Image& target, const QuadCall& call, const PixelRect& band) {
    if (std::max(call.rect.y0, band.y0) >= std::min(call.rect.y1, band.y1)) {
        return;
    }
    const Image& tex = call.texture->Level(call.level);
    const int tw = tex.Width();
    QuadJob job{};
    job.rect = call.rect;
    job.texture = &tex;
    job.alphaRows = &tex.AlphaRows();
    job.alphas = tex.IsMask() ? tex.Alphas().data() : nullptr;
    job.bilinear = call.bilinear;
    job.solid = call.solid;
    job.tint = call.tint;
    job.vTop = call.vTop;
    job.top = call.top;
    job.dvdy = call.dvdy;
    // texture x in 16.16 fixed point, stepped per pixel; the row of texels is fixed per line
    job.fixedStart = static_cast<std::int64_t>(
        (call.uStart * static_cast<float>(tw) - (call.bilinear ? 0.5f : 0.0f)) * 65536.0f);
    job.fixedStep = static_cast<std::int64_t>(call.dudx * static_cast<float>(tw) * 65536.0f);
    PaintRows(target, job, band);
}

// A rectangle of one colour, blended or overwriting.
struct RectJob {
    PixelRect rect;
    Pixel value;
    bool blend;
};

void PaintRows(Image& target, const RectJob& r, const PixelRect& band) {
    const int y0 = std::max(r.rect.y0, band.y0);
    const int y1 = std::min(r.rect.y1, band.y1);
    for (int y = y0; y < y1; ++y) {
        Pixel* row = target.Row(y) + r.rect.x0;
        if (r.blend) {
            PaintRun(row, r.rect.Width(), PixelR(r.value), PixelG(r.value), PixelB(r.value), PixelA(r.value));
        } else {
            std::fill(row, row + r.rect.Width(), r.value);
        }
    }
}

} // namespace

// A recorded triangle, kept apart from the other calls: it is the largest job by far, and
// the many small quads of a busy frame are read back faster without its size.
struct TriangleRef {
    std::uint32_t index;
};

struct Rasterizer::Command {
    std::variant<TriangleRef, QuadCall, RectJob> job;
};

struct Rasterizer::TriangleCommand {
    TriangleJob job;
};

PixelRect PixelRect::Intersect(const PixelRect& o) const {
    PixelRect r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    if (r.Empty()) {
        return {r.x0, r.y0, r.x0, r.y0};
    }
    return r;
}

Rasterizer::Rasterizer(Image& target) : m_target(&target), m_clip{0, 0, target.Width(), target.Height()} {}

void Rasterizer::SetTarget(Image& target) {
    Paint(nullptr);
    m_target = &target;
    m_clip = {0, 0, target.Width(), target.Height()};
}

void Rasterizer::SetClip(const PixelRect& clip) {
    m_clip = clip.Intersect({0, 0, m_target->Width(), m_target->Height()});
}

void Rasterizer::Triangle(const RasterVertex& va, const RasterVertex& vb, const RasterVertex& vc,
                          const Image* texture) {
    if (m_clip.Empty()) {
        return;
    }
    if (texture != nullptr && texture->Empty()) {
        return;
    }
    const RasterVertex* p0 = &va;
    const RasterVertex* p1 = &vb;
    const RasterVertex* p2 = &vc;
    float area = (p1->x - p0->x) * (p2->y - p0->y) - (p2->x - p0->x) * (p1->y - p0->y);
    if (!(std::abs(area) > 1e-9f)) {
        return; // degenerate (or not a number)
    }
    if (area < 0.0f) {
        std::swap(p1, p2);
        area = -area;
    }
    const float minX = std::min({p0->x, p1->x, p2->x});
    const float maxX = std::max({p0->x, p1->x, p2->x});
    const float minY = std::min({p0->y, p1->y, p2->y});
    const float maxY = std::max({p0->y, p1->y, p2->y});
    const int rowStart = std::max(m_clip.y0, FloorToInt(minY));
    const int rowEnd = std::min(m_clip.y1, CeilToInt(maxY)); // exclusive
    const int colStart = std::max(m_clip.x0, FloorToInt(minX));
    const int colEnd = std::min(m_clip.x1, CeilToInt(maxX)) - 1; // inclusive
    if (rowStart >= rowEnd || colStart > colEnd) {
        return;
    }

    const RasterVertex* pts[3] = {p0, p1, p2};
    Edge edges[3];
    for (int e = 0; e < 3; ++e) {
        const RasterVertex& s = *pts[e];
        const RasterVertex& t = *pts[(e + 1) % 3];
        const float a = s.y - t.y;
        const float b = t.x - s.x;
        edges[e] = {a, b, -(a * s.x + b * s.y)};
    }

    const float x0 = p0->x;
    const float y0 = p0->y;
    const float ex1 = p1->x - x0;
    const float ey1 = p1->y - y0;
    const float ex2 = p2->x - x0;
    const float ey2 = p2->y - y0;
    const float invArea = 1.0f / area;
    Planes pl{};
    auto plane = [&](int k, float f0, float f1, float f2) {
        pl.base[k] = f0;
        pl.dx[k] = ((f1 - f0) * ey2 - (f2 - f0) * ey1) * invArea;
        pl.dy[k] = ((f2 - f0) * ex1 - (f1 - f0) * ex2) * invArea;
    };
    const bool textured = texture != nullptr;
    plane(kQ, p0->q, p1->q, p2->q);
    plane(kUq, p0->u * p0->q, p1->u * p1->q, p2->u * p2->q);
    plane(kVq, p0->v * p0->q, p1->v * p1->q, p2->v * p2->q);
    const bool perspective = textured && (std::abs(pl.dx[kQ]) > 1e-9f * std::abs(pl.base[kQ]) ||
                                          std::abs(pl.dy[kQ]) > 1e-9f * std::abs(pl.base[kQ]));
    if (textured && !perspective) {
        // affine: interpolate u and v themselves
        plane(kUq, p0->u, p1->u, p2->u);
        plane(kVq, p0->v, p1->v, p2->v);
    }
    // Colours run 0..255 without a texture and 0..1 (a tint) with one.
    const float scale = textured ? 1.0f : 255.0f;
    plane(kR, p0->colour.r * scale, p1->colour.r * scale, p2->colour.r * scale);
    plane(kG, p0->colour.g * scale, p1->colour.g * scale, p2->colour.g * scale);
    plane(kB, p0->colour.b * scale, p1->colour.b * scale, p2->colour.b * scale);
    plane(kA, p0->colour.a * scale, p1->colour.a * scale, p2->colour.a * scale);
    const bool flat = SameColour(p0->colour, p1->colour) && SameColour(p0->colour, p2->colour);
    const float flatColour[4] = {p0->colour.r * scale, p0->colour.g * scale, p0->colour.b * scale,
                                 p0->colour.a * scale};
    if (flat && !textured && p0->colour.a <= 0.0f) {
        return;
    }
    const Image* level = texture;
    if (textured) {
        // how many texels one pixel steps over, near the first corner
        const float q0 = perspective ? std::max(std::abs(p0->q), 1e-9f) : 1.0f;
        const float du = std::max(std::abs(pl.dx[kUq]), std::abs(pl.dy[kUq])) / q0;
        const float dv = std::max(std::abs(pl.dx[kVq]), std::abs(pl.dy[kVq])) / q0;
        level = &LevelFor(*texture, std::max(du * static_cast<float>(texture->Width()),
                                             dv * static_cast<float>(texture->Height())));
    }
    TriangleJob job{};
    std::copy(std::begin(edges), std::end(edges), std::begin(job.edges));
    job.planes = pl;
    job.x0 = x0;
    job.y0 = y0;
    std::copy(std::begin(flatColour), std::end(flatColour), std::begin(job.flat));
    job.level = level;
    job.span = PickSpan(textured, perspective, flat, m_filter == TextureFilter::Bilinear,
                        textured && texture->IsMask());
    job.rows = {colStart, rowStart, colEnd + 1, rowEnd};
    if (!m_recording) {
        PaintRows(*m_target, job, PixelRect{0, 0, m_target->Width(), m_target->Height()});
        return;
    }
    m_commandAreas.push_back(job.rows);
    m_commands.push_back({TriangleRef{static_cast<std::uint32_t>(m_triangles.size())}});
    m_triangles.push_back({job});
}

bool Rasterizer::UprightQuad(const RasterVertex* v, const Image* texture) {
    constexpr float kEps = kUprightEps;
    float xs[2] = {v[0].x, v[0].x};
    float ys[2] = {v[0].y, v[0].y};
    for (int i = 1; i < 4; ++i) {
        xs[0] = std::min(xs[0], v[i].x);
        xs[1] = std::max(xs[1], v[i].x);
        ys[0] = std::min(ys[0], v[i].y);
        ys[1] = std::max(ys[1], v[i].y);
    }
    // corner index by (right, bottom)
    const RasterVertex* corner[2][2] = {{nullptr, nullptr}, {nullptr, nullptr}};
    for (int i = 0; i < 4; ++i) {
        const bool left = std::abs(v[i].x - xs[0]) < kEps;
        const bool right = std::abs(v[i].x - xs[1]) < kEps;
        const bool top = std::abs(v[i].y - ys[0]) < kEps;
        const bool bottom = std::abs(v[i].y - ys[1]) < kEps;
        if ((left == right) || (top == bottom)) {
            return false;
        }
        const RasterVertex*& slot = corner[right ? 1 : 0][bottom ? 1 : 0];
        if (slot != nullptr) {
            return false;
        }
        slot = &v[i];
        if (v[i].q != v[0].q || !SameColour(v[i].colour, v[0].colour)) {
            return false;
        }
    }
    const RasterVertex& tl = *corner[0][0];
    const RasterVertex& tr = *corner[1][0];
    const RasterVertex& bl = *corner[0][1];
    const RasterVertex& br = *corner[1][1];
    if (texture != nullptr) {
        // u must follow x alone and v follow y alone
        if (std::abs(tl.u - bl.u) > 1e-6f || std::abs(tr.u - br.u) > 1e-6f || std::abs(tl.v - tr.v) > 1e-6f ||
            std::abs(bl.v - br.v) > 1e-6f) {
            return false;
        }
    }
    PaintUpright(xs, ys, tl.u, tr.u, tl.v, bl.v, tl.colour, texture);
    return true;
}

void Rasterizer::UprightRect(const RasterRect& r, const Image* texture) {
    if (texture != nullptr && texture->Empty()) {
        return;
    }
    // What UprightQuad accepts: finite corners at least kUprightEps apart, one 1/w, one colour.
    const bool finite =
        std::isfinite(r.x[0]) && std::isfinite(r.x[1]) && std::isfinite(r.y[0]) && std::isfinite(r.y[1]);
    if (!finite || !(std::abs(r.x[1] - r.x[0]) >= kUprightEps) ||
        !(std::abs(r.y[1] - r.y[0]) >= kUprightEps) || r.q != r.q || !SameColour(r.colour, r.colour)) {
        const RasterVertex a{r.x[0], r.y[0], r.q, r.u[0], r.v[0], r.colour};
        const RasterVertex b{r.x[0], r.y[1], r.q, r.u[0], r.v[1], r.colour};
        const RasterVertex c{r.x[1], r.y[1], r.q, r.u[1], r.v[1], r.colour};
        const RasterVertex d{r.x[1], r.y[0], r.q, r.u[1], r.v[0], r.colour};
        Quad(a, b, c, d, texture);
        return;
    }
    const bool leftFirst = r.x[0] < r.x[1];
    const bool topFirst = r.y[0] < r.y[1];
    const float xs[2] = {leftFirst ? r.x[0] : r.x[1], leftFirst ? r.x[1] : r.x[0]};
    const float ys[2] = {topFirst ? r.y[0] : r.y[1], topFirst ? r.y[1] : r.y[0]};
    PaintUpright(xs, ys, leftFirst ? r.u[0] : r.u[1], leftFirst ? r.u[1] : r.u[0], topFirst ? r.v[0] : r.v[1],
                 topFirst ? r.v[1] : r.v[0], r.colour, texture);
}

void Rasterizer::PaintUpright(const float (&xs)[2], const float (&ys)[2], float uLeft, float uRight,
                              float vTop, float vBottom, const Rgba& c, const Image* texture) {
    const int i0 = std::max(m_clip.x0, CeilToInt(xs[0] - 0.5f));
    const int i1 = std::min(m_clip.x1, CeilToInt(xs[1] - 0.5f)); // exclusive
    const int j0 = std::max(m_clip.y0, CeilToInt(ys[0] - 0.5f));
    const int j1 = std::min(m_clip.y1, CeilToInt(ys[1] - 0.5f));
    if (i0 >= i1 || j0 >= j1) {
        return;
    }
    if (texture == nullptr) {
        FillRect({i0, j0, i1, j1}, c);
        return;
    }
    const float dudx = (uRight - uLeft) / (xs[1] - xs[0]);
    const float dvdy = (vBottom - vTop) / (ys[1] - ys[0]);
    // what the level reads is found by the band painting it, off this thread
    const int level = LevelIndexFor(std::max(std::abs(dudx) * static_cast<float>(texture->Width()),
                                             std::abs(dvdy) * static_cast<float>(texture->Height())));
    texture->PrepareForDrawing(level);
    const unsigned solidR = ToChannel(c.r * 255.0f);
    const unsigned solidG = ToChannel(c.g * 255.0f);
    const unsigned solidB = ToChannel(c.b * 255.0f);
    // tints as 0..256 factors, so a full tint keeps the texel exactly
    auto factor = [](float f) { return static_cast<unsigned>(std::clamp(f, 0.0f, 1.0f) * 256.0f + 0.5f); };
    auto channels = [](unsigned r, unsigned g, unsigned b, unsigned a) {
        return Channels{static_cast<std::uint16_t>(r), static_cast<std::uint16_t>(g),
                        static_cast<std::uint16_t>(b), static_cast<std::uint16_t>(a)};
    };
    QuadCall call{};
    call.rect = {i0, j0, i1, j1};
    call.texture = texture;
    call.level = level;
    call.uStart = uLeft + (static_cast<float>(i0) + 0.5f - xs[0]) * dudx;
    call.dudx = dudx;
    call.dvdy = dvdy;
    call.vTop = vTop;
    call.top = ys[0];
    call.solid = channels(solidR, solidG, solidB, 255u);
    call.tint = channels(factor(c.r), factor(c.g), factor(c.b), factor(c.a));
    call.bilinear = m_filter == TextureFilter::Bilinear;
    Submit({call}, call.rect);
}

void Rasterizer::Quad(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                      const RasterVertex& d, const Image* texture) {
    if (texture != nullptr && texture->Empty()) {
        return;
    }
    const RasterVertex v[4] = {a, b, c, d};
    if (UprightQuad(v, texture)) {
        return;
    }
    Triangle(a, b, c, texture);
    Triangle(a, c, d, texture);
}

void Rasterizer::FillRect(const PixelRect& rect, Rgba colour) {
    const PixelRect r = rect.Intersect(m_clip);
    if (r.Empty() || colour.a <= 0.0f) {
        return;
    }
    const Pixel p = ToPixel(colour);
    Submit({RectJob{r, p, PixelA(p) != 255}}, r);
}

void Rasterizer::ClearRect(const PixelRect& rect, Pixel value) {
    const PixelRect r = rect.Intersect(m_clip);
    if (r.Empty()) {
        return;
    }
    Submit({RectJob{r, value, false}}, r);
}

Rasterizer::~Rasterizer() {
    Paint(nullptr);
}

void Rasterizer::Submit(Command&& command, const PixelRect& area) {
    if (m_recording) {
        m_commandAreas.push_back(area);
        m_commands.push_back(std::move(command));
        return;
    }
    PaintCommand(command, PixelRect{0, 0, m_target->Width(), m_target->Height()});
}

void Rasterizer::PaintCommand(const Command& command, const PixelRect& band) {
    if (const auto* t = std::get_if<TriangleRef>(&command.job)) {
        PaintRows(*m_target, m_triangles[t->index].job, band);
        return;
    }
    std::visit(
        [&](const auto& job) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(job)>, TriangleRef>) {
                PaintRows(*m_target, job, band);
            }
        },
        command.job);
}

void Rasterizer::BeginRecording() {
    m_recording = true;
}

void Rasterizer::Paint(RasterWorkers* workers) {
    if (!m_recording) {
        return;
    }
    m_recording = false;
    const int height = m_target->Height();
    const int threads = workers != nullptr ? workers->Threads() : 1;
    // Several bands per thread, so a thread that finishes early takes another; on one thread
    // too, so the rows a band paints stay in the cache while all its calls paint them.
    const int bands = std::clamp(std::max(threads * 4, height / kBandRows), 1, std::max(1, height));
    const int rowsPerBand = (height + bands - 1) / bands;
    // Each band's calls, in order, listed once here rather than every band testing every call.
    m_bandCommands.resize(static_cast<std::size_t>(bands));
    for (std::vector<std::uint32_t>& list : m_bandCommands) {
        list.clear();
    }
    for (std::size_t i = 0; i < m_commands.size(); ++i) {
        const PixelRect& area = m_commandAreas[i];
        if (area.y1 <= area.y0) {
            continue;
        }
        const int first = std::clamp(area.y0 / rowsPerBand, 0, bands - 1);
        const int last = std::clamp((area.y1 - 1) / rowsPerBand, 0, bands - 1);
        for (int band = first; band <= last; ++band) {
            m_bandCommands[static_cast<std::size_t>(band)].push_back(static_cast<std::uint32_t>(i));
        }
    }
    auto paintBand = [&](int band) {
        const PixelRect rows{0, band * rowsPerBand, m_target->Width(),
                             std::min(height, (band + 1) * rowsPerBand)};
        const std::vector<std::uint32_t>& list = m_bandCommands[static_cast<std::size_t>(band)];
        for (std::size_t n = 0; n < list.size(); ++n) {
            // the calls were written a while ago and have left the cache: ask for the next ones
            if (n + kPrefetchAhead < list.size()) {
                Prefetch(&m_commands[list[n + kPrefetchAhead]]);
            }
            PaintCommand(m_commands[list[n]], rows);
        }
    };
    if (workers != nullptr) {
        workers->Run(bands, paintBand);
    } else {
        for (int band = 0; band < bands; ++band) {
            paintBand(band);
        }
    }
    m_commands.clear();
    m_commandAreas.clear();
    m_triangles.clear();
}

} // namespace varo
