#pragma once

#include "platform/Math.h"
#include "platform/render/Image.h"

#include <filesystem>
#include <memory>
#include <string_view>

namespace varo {

// Text through SDL2_ttf with the system's DejaVu Sans. It needs no display. Text is drawn
// white on a transparent image (renderers tint it); lines break at '\n'.
class Fonts {
public:
    static constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    // False (and one error logged) when the font cannot be opened.
    static bool Available();
    // Null for empty text or without a font. `pixelSize` is the font's size in pixels.
    static std::shared_ptr<const Image> Render(std::string_view text, int pixelSize);
    // The height of one line, in pixels.
    static int LineHeight(int pixelSize);
    static Vec2 Measure(std::string_view text, int pixelSize);
    // Another font file (tests, tools); closes the fonts opened so far.
    static void SetFontFile(const std::filesystem::path& file);
};

} // namespace varo
