#include "platform/render/Font.h"
#include "platform/ui/UiGraphic.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace varo::test {
namespace {

std::vector<Pixel> PixelsOf(const std::string& text) {
    auto image = Fonts::Render(text, 32);
    if (!image) {
        return {};
    }
    std::vector<Pixel> pixels;
    for (int y = 0; y < image->Height(); ++y) {
        pixels.insert(pixels.end(), image->Row(y), image->Row(y) + image->Width());
    }
    return pixels;
}

// Each script draws real, distinct glyphs (from the fallback font where the main one has none),
// never the empty box a font shows for a character it lacks.
TEST(FontScriptsTest, LatinCyrillicChineseAndJapaneseDrawTheirOwnGlyphs) {
    if (!Fonts::Available()) {
        GTEST_SKIP() << "no font installed";
    }
    const std::vector<Pixel> missing = PixelsOf("\xEE\x80\x80"); // U+E000, drawn by no font
    const std::vector<std::vector<std::string>> lines = {
        {"H", "é", "ß", "ç"}, {"П", "р", "и", "в"}, {"你", "好", "语", "言"}, {"こ", "ん", "に", "ア"}};
    for (const auto& line : lines) {
        std::string whole;
        std::vector<std::vector<Pixel>> seen;
        for (const std::string& letter : line) {
            whole += letter;
            const std::vector<Pixel> pixels = PixelsOf(letter);
            ASSERT_FALSE(pixels.empty()) << letter;
            EXPECT_NE(pixels, missing) << letter;
            for (const auto& other : seen) {
                EXPECT_NE(pixels, other) << letter;
            }
            seen.push_back(pixels);
        }
        // The whole line is as wide as its letters side by side, give or take kerning.
        auto image = Fonts::Render(whole, 32);
        ASSERT_TRUE(image) << whole;
        EXPECT_GT(image->Width(), 3 * 12) << whole;
    }
}

TEST(FontScriptsTest, ChineseAndJapaneseWrapBetweenCharacters) {
    if (!Fonts::Available()) {
        GTEST_SKIP() << "no font installed";
    }
    UiText text;
    text.text = "先在每个板块的数量限制内绘制能力区域。";
    const float width = Fonts::Measure("先在每个板块", 24).x + 2.0f;
    const std::vector<std::string> lines = text.Lines(24, width);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "先在每个板块");
    text.text = "Hello world again";
    EXPECT_EQ(text.Lines(24, Fonts::Measure("Hello world", 24).x + 1.0f),
              (std::vector<std::string>{"Hello world", "again"}));
}

} // namespace
} // namespace varo::test
