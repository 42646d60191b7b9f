#include "platform/render/Rasterizer.h"

#include "platform/render/ShapeArt.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace varo::test {
namespace {

// A ring: rows with transparent ends, soft edges, two opaque runs and a hole between them, so a
// row's longest opaque run is not all of its opaque texels.
Image RingMask() {
    ShapeLayer outer;
    outer.shape = ShapeKind::RoundedRectangle;
    outer.size = {34.0f, 20.0f};
    outer.radius = 6.0f;
    outer.outlineWidth = 7.0f;
    outer.outlineColor = Rgba::White();
    outer.color = {1, 1, 1, 0};
    ShapeLayer layers[] = {outer};
    Image image = PaintShapes(layers, {-20.0f, -12.0f}, {40.0f, 24.0f}, 1.0f);
    // straight white, so that the same image read for its colours gives the same pixels
    for (std::size_t i = 0; i < image.PixelCount(); ++i) {
        image.Data()[i] = PackPixel(255, 255, 255, PixelA(image.Data()[i]));
    }
    return image;
}

Image Background() {
    Image target(96, 64);
    for (int y = 0; y < target.Height(); ++y) {
        for (int x = 0; x < target.Width(); ++x) {
            target.Set(
                x, y, PackPixel(static_cast<std::uint8_t>(x * 2), static_cast<std::uint8_t>(y * 3), 90, 255));
        }
    }
    return target;
}

struct Placement {
    const char* name;
    float x0, y0, x1, y1; // left, top, right, bottom in pixels
    bool flipU;
    float alpha;
    TextureFilter filter;
    PixelRect clip;
};

Image Draw(const Image& texture, const Placement& p) {
    Image target = Background();
    Rasterizer raster(target);
    raster.SetFilter(p.filter);
    raster.SetClip(p.clip);
    const float uLeft = p.flipU ? 1.0f : 0.0f;
    const float uRight = 1.0f - uLeft;
    const Rgba tint{1, 1, 1, p.alpha};
    raster.Quad({p.x0, p.y0, 1, uLeft, 0, tint}, {p.x1, p.y0, 1, uRight, 0, tint},
                {p.x1, p.y1, 1, uRight, 1, tint}, {p.x0, p.y1, 1, uLeft, 1, tint}, &texture);
    return target;
}

// A mask's opaque texels are filled in runs and its transparent ones skipped; the same white
// image read texel by texel for its colours must give every pixel the same.
TEST(RasterizerRuns, MaskRunsPaintWhatTexelByTexelReadingPaints) {
    Image mask = RingMask();
    mask.SetMask(true);
    const Image colours = RingMask();
    ASSERT_FALSE(colours.IsMask());

    const PixelRect all{0, 0, 96, 64};
    const Placement placements[] = {
        {"texel for texel", 10.0f, 8.0f, 50.0f, 32.0f, false, 1.0f, TextureFilter::Bilinear, all},
        {"sub-pixel and stretched", 3.3f, 2.7f, 90.6f, 61.2f, false, 1.0f, TextureFilter::Bilinear, all},
        {"mirrored", 3.3f, 2.7f, 90.6f, 61.2f, true, 1.0f, TextureFilter::Bilinear, all},
        {"see-through", 5.5f, 4.25f, 77.75f, 50.5f, false, 0.6f, TextureFilter::Bilinear, all},
        {"nearest", 5.5f, 4.25f, 77.75f, 50.5f, false, 1.0f, TextureFilter::Nearest, all},
        {"nearest mirrored", 5.5f, 4.25f, 77.75f, 50.5f, true, 0.6f, TextureFilter::Nearest, all},
        {"off the edges", -30.4f, -10.2f, 70.1f, 90.3f, false, 1.0f, TextureFilter::Bilinear, all},
        {"clipped", 2.0f, 2.0f, 94.0f, 62.0f, true, 1.0f, TextureFilter::Bilinear, {17, 9, 61, 40}},
        {"narrow rows", 40.2f, 5.0f, 49.9f, 60.0f, false, 1.0f, TextureFilter::Bilinear, all},
        {"shrunk to a smaller level", 20.0f, 20.0f, 33.0f, 28.0f, false, 1.0f, TextureFilter::Bilinear, all},
    };
    for (const Placement& p : placements) {
        SCOPED_TRACE(p.name);
        const Image runs = Draw(mask, p);
        const Image texels = Draw(colours, p);
        int differing = 0;
        int changed = 0;
        const Image background = Background();
        for (std::size_t i = 0; i < runs.PixelCount(); ++i) {
            differing += runs.Data()[i] != texels.Data()[i] ? 1 : 0;
            changed += runs.Data()[i] != background.Data()[i] ? 1 : 0;
        }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(changed, 40); // the ring was drawn
    }
}

TEST(RasterizerRuns, AlphaRowsFindTheVisibleSpanAndTheLongestOpaqueRun) {
    Image image(10, 3);
    const std::uint8_t row0[] = {0, 0, 40, 255, 255, 0, 255, 255, 255, 7};
    const std::uint8_t row1[] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    for (int x = 0; x < 10; ++x) {
        image.Set(x, 0, PackPixel(255, 255, 255, row0[x]));
        image.Set(x, 1, PackPixel(255, 255, 255, row1[x]));
    }
    const std::vector<AlphaRow>& rows = image.AlphaRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].first, 2);
    EXPECT_EQ(rows[0].last, 9);
    EXPECT_EQ(rows[0].opaqueBegin, 6);
    EXPECT_EQ(rows[0].opaqueEnd, 9);
    EXPECT_EQ(rows[1].first, 0);
    EXPECT_EQ(rows[1].last, 9);
    EXPECT_EQ(rows[1].opaqueBegin, 0);
    EXPECT_EQ(rows[1].opaqueEnd, 10);
    EXPECT_GT(rows[2].first, rows[2].last); // nothing visible
    EXPECT_EQ(rows[2].opaqueBegin, rows[2].opaqueEnd);
    // drawing into the image forgets what was worked out from its old pixels
    image.Fill(0);
    EXPECT_GT(image.AlphaRows()[1].first, image.AlphaRows()[1].last);
}

// Straight-alpha "over", channel by channel: what every blend must give, to the byte.
Pixel Over(Pixel dst, Pixel src, unsigned a) {
    const unsigned ia = 255u - a;
    auto channel = [&](unsigned s, unsigned d) { return static_cast<std::uint8_t>((s * a + d * ia) / 255u); };
    const unsigned alpha = std::min(255u, a + PixelA(dst) * ia / 255u);
    return PackPixel(channel(PixelR(src), PixelR(dst)), channel(PixelG(src), PixelG(dst)),
                     channel(PixelB(src), PixelB(dst)), static_cast<std::uint8_t>(alpha));
}

// Every alpha over every byte: a run of one colour (filled rectangles and the inside of a
// shape) and a mask read texel by texel (the soft edge of a shape), whose texels' alphas step
// through every value.
TEST(RasterizerBlend, RunsAndSingleTexelsBlendEveryAlphaOverEveryByte) {
    Image background(256, 1);
    for (int x = 0; x < 256; ++x) {
        const auto b = static_cast<std::uint8_t>(x);
        background.Set(x, 0,
                       PackPixel(b, static_cast<std::uint8_t>(255 - x), static_cast<std::uint8_t>(x * 7), b));
    }
    int mismatches = 0;
    for (unsigned a = 1; a < 256; ++a) {
        Image target = background;
        Rasterizer raster(target);
        const Rgba colour{0.9f, 0.35f, 0.1f, static_cast<float>(a) / 255.0f};
        const Pixel src = ToPixel(colour);
        ASSERT_EQ(PixelA(src), a);
        raster.FillRect({0, 0, 256, 1}, colour);
        for (int x = 0; x < 256; ++x) {
            mismatches += target.At(x, 0) != Over(background.At(x, 0), src, a) ? 1 : 0;
        }
    }
    EXPECT_EQ(mismatches, 0) << "filled runs";

    Image ramp(256, 1);
    for (int x = 0; x < 256; ++x) {
        ramp.Set(x, 0, PackPixel(255, 255, 255, static_cast<std::uint8_t>(x)));
    }
    ramp.SetMask(true);
    for (int shift = 0; shift < 256; shift += 51) {
        Image target(256, 1);
        for (int x = 0; x < 256; ++x) {
            target.Set(x, 0, background.At((x + shift) % 256, 0));
        }
        const Image before = target;
        Rasterizer raster(target);
        raster.SetFilter(TextureFilter::Nearest);
        const Rgba white = Rgba::White();
        raster.Quad({0, 0, 1, 0, 0, white}, {256, 0, 1, 1, 0, white}, {256, 1, 1, 1, 1, white},
                    {0, 1, 1, 0, 1, white}, &ramp);
        mismatches = 0;
        for (int x = 1; x < 256; ++x) {
            mismatches += target.At(x, 0) != Over(before.At(x, 0), PackPixel(255, 255, 255), x) ? 1 : 0;
        }
        EXPECT_EQ(mismatches, 0) << "mask texels, background shifted by " << shift;
        EXPECT_EQ(target.At(0, 0), before.At(0, 0)) << "a transparent texel leaves the pixel";
    }
}

// The quick entry for upright rectangles must paint what the general one paints for the same
// four corners, also where the general one gives up on the rectangle (corners too close, not
// numbers) and draws two triangles instead.
TEST(RasterizerRuns, UprightRectPaintsWhatTheQuadOfItsCornersPaints) {
    Image mask = RingMask();
    mask.SetMask(true);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        float x0, y0, x1, y1;
        float alpha;
        bool textured;
        TextureFilter filter;
        bool paints;
    };
    const Case cases[] = {
        {"as a particle is given", 10.2f, 50.7f, 40.9f, 12.3f, 1.0f, true, TextureFilter::Bilinear, true},
        {"mirrored", 80.5f, 3.25f, 20.75f, 44.5f, 0.7f, true, TextureFilter::Bilinear, true},
        {"nearest", 5.5f, 60.0f, 30.0f, 2.0f, 1.0f, true, TextureFilter::Nearest, true},
        {"a few pixels", 40.4f, 30.6f, 44.9f, 25.1f, 0.8f, true, TextureFilter::Bilinear, true},
        {"untextured", 3.6f, 40.2f, 70.1f, 10.9f, 0.5f, false, TextureFilter::Bilinear, true},
        {"off the edges", -20.0f, 90.0f, 120.0f, -15.0f, 1.0f, true, TextureFilter::Bilinear, true},
        {"narrower than a corner", 30.0f, 50.0f, 30.0005f, 10.0f, 1.0f, false, TextureFilter::Bilinear,
         false},
        {"not a number", nan, 50.0f, 30.0f, 10.0f, 1.0f, true, TextureFilter::Bilinear, false},
        {"endless", 10.0f, 50.0f, inf, 10.0f, 1.0f, false, TextureFilter::Bilinear, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Image* texture = c.textured ? &mask : nullptr;
        RasterRect rect;
        rect.x[0] = c.x0;
        rect.x[1] = c.x1;
        rect.y[0] = c.y0;
        rect.y[1] = c.y1;
        rect.u[0] = 0.0f;
        rect.u[1] = 1.0f;
        rect.v[0] = 1.0f;
        rect.v[1] = 0.0f;
        rect.colour = {0.2f, 0.9f, 0.4f, c.alpha};
        Image quick = Background();
        {
            Rasterizer raster(quick);
            raster.SetFilter(c.filter);
            raster.UprightRect(rect, texture);
        }
        Image general = Background();
        {
            Rasterizer raster(general);
            raster.SetFilter(c.filter);
            const Rgba k = rect.colour;
            raster.Quad({c.x0, c.y0, 1, 0, 1, k}, {c.x0, c.y1, 1, 0, 0, k}, {c.x1, c.y1, 1, 1, 0, k},
                        {c.x1, c.y0, 1, 1, 1, k}, texture);
        }
        const Image background = Background();
        int differing = 0;
        int changed = 0;
        for (std::size_t i = 0; i < quick.PixelCount(); ++i) {
            differing += quick.Data()[i] != general.Data()[i] ? 1 : 0;
            changed += quick.Data()[i] != background.Data()[i] ? 1 : 0;
        }
        EXPECT_EQ(differing, 0);
        if (c.paints) {
            EXPECT_GT(changed, 8);
        }
    }
}

} // namespace
} // namespace varo::test
