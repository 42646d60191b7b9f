#pragma once

#include "platform/Math.h"
#include "platform/render/Image.h"

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

namespace varo {

// Text through SDL2_ttf. It needs no display. The main font (DejaVu Sans: Latin, Greek,
// Cyrillic) draws what it has; each character it lacks comes from the first fallback font that
// has it (Droid Sans Fallback: Chinese, Japanese, Korean). Text is drawn white on a transparent
// image (renderers tint it); lines break at '\n'.
class Fonts {
public:
    static constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kFallbackFontFile =
        "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

    // False (and one error logged) when the main font cannot be opened.
    static bool Available();
    // Null for empty text or without a font. `pixelSize` is the font's size in pixels.
    static std::shared_ptr<const Image> Render(std::string_view text, int pixelSize);
    // The height of one line, in pixels.
    static int LineHeight(int pixelSize);
    static Vec2 Measure(std::string_view text, int pixelSize);
    // True when the main font or a fallback font can draw `codePoint`.
    static bool HasGlyph(char32_t codePoint);
    // Another main font file (tests, tools); closes the fonts opened so far.
    static void SetFontFile(const std::filesystem::path& file);
    // The fallback fonts, tried in order (a missing file is skipped with one warning).
    static void SetFallbackFiles(std::vector<std::filesystem::path> files);
};

} // namespace varo
