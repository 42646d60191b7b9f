#include "platform/render/Rasterizer.h"

#include "platform/render/ShapeArt.h"

#include <gtest/gtest.h>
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

} // namespace
} // namespace varo::test
