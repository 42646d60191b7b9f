/*
 * Turns text into white images whose alpha is the glyph coverage, using SDL_ttf and falling back
 * to other fonts for characters the main one lacks. Render splits text at newlines, cuts each line
 * into runs that share a face, renders the runs to surfaces and copies them onto common baselines
 * in one image marked as a mask. Open fonts, failures and finished images live in one shared
 * state, which is built on first use. Changing the font files closes the open fonts and empties
 * the image cache first.
 */
#include "platform/render/Font.h"

#include "platform/Log.h"

#include <SDL_ttf.h>
#include <algorithm>
#include <map>
#include <string>

namespace varo {

namespace {

// One font file at every size asked for.
struct FontFace {
    std::filesystem::path file;
    // Open fonts by clamped pixel size. The raw pointers are owned here but freed only by
    // CloseAll, so a face must not be dropped before that has run.
    std::map<int, TTF_Font*> sizes;
    // One failed open blocks the face at every size, so a missing file is tried and logged once
    // until CloseAll clears the flag.
    bool failed = false;
};

struct FontState {
    // [0] is the main font, the others are fallbacks in order.
    std::vector<FontFace> faces{FontFace{Fonts::kDefaultFontFile, {}, false},
                                FontFace{Fonts::kFallbackFontFile, {}, false}};
    // Keyed by clamped size and full text. Images are shared, so one already handed out outlives
    // the clearing of this cache.
    std::map<std::pair<int, std::string>, std::shared_ptr<const Image>> rendered;
    bool ttfFailed = false;
    bool started = false;

    void CloseAll() {
        for (FontFace& face : faces) {
            for (auto& [size, font] : face.sizes) {
                TTF_CloseFont(font);
            }
            face.sizes.clear();
            face.failed = false;
        }
        rendered.clear();
    }
    // Fonts close when the program ends, so nothing SDL_ttf holds is left behind.
    ~FontState() {
        // Fonts have to be closed while SDL_ttf is still running, so this comes before TTF_Quit.
        CloseAll();
        if (started) {
            TTF_Quit();
        }
    }
};

FontState& State() {
    static FontState state;
    return state;
}

bool StartTtf() {
    FontState& s = State();
    if (s.ttfFailed) {
        return false;
    }
    if (!s.started) {
        if (TTF_WasInit() == 0 && TTF_Init() != 0) {
            // Nothing resets this flag, CloseAll included, so a failed start is final for the run
            // and is logged once.
            s.ttfFailed = true;
            Log::Error(std::string("Text: cannot start SDL_ttf: ") + TTF_GetError());
            return false;
        }
        s.started = true;
    }
    return true;
}

int ClampSize(int pixelSize) {
    return std::clamp(pixelSize, 4, 512);
}

TTF_Font* FaceOfSize(std::size_t faceIndex, int pixelSize) {
    FontState& s = State();
    if (faceIndex >= s.faces.size() || !StartTtf()) {
        return nullptr;
    }
    FontFace& face = s.faces[faceIndex];
    if (face.failed) {
        return nullptr;
    }
    // Clamping before the lookup lets sizes 1 to 4 share one font instead of opening it several
    // times.
    pixelSize = ClampSize(pixelSize);
    if (auto it = face.sizes.find(pixelSize); it != face.sizes.end()) {
        return it->second;
    }
    TTF_Font* font = TTF_OpenFont(face.file.string().c_str(), pixelSize);
    if (font == nullptr) {
        face.failed = true;
        const std::string message =
            "Text: cannot open the font " + face.file.string() + ": " + TTF_GetError();
        if (faceIndex == 0) {
            Log::Error(message);
        } else {
            Log::Warning(message + " (its characters will be missing)");
        }
        return nullptr;
    }
    face.sizes[pixelSize] = font;
    return font;
}

// The next code point of `text` at `at` (advanced past it); a broken sequence reads as U+FFFD.
char32_t NextCodePoint(std::string_view text, std::size_t& at) {
    // The caller must make sure that `at` is inside the text. Every path moves it on by at least
    // one byte, so a loop over the text ends.
    const auto lead = static_cast<unsigned char>(text[at]);
    int length = 1;
    char32_t cp = lead;
    // The lead byte sets the length and its mask strips the length bits; each later byte adds six
    // bits. For E2 82 AC that is 2, then 0x82, then 0x20AC, the euro sign.
    if (lead >= 0xF0) {
        length = 4;
        cp = lead & 0x07u;
    } else if (lead >= 0xE0) {
        length = 3;
        cp = lead & 0x0Fu;
    } else if (lead >= 0xC0) {
        length = 2;
        cp = lead & 0x1Fu;
    } else if (lead >= 0x80) {
        ++at;
        return 0xFFFD;
    }
    for (int i = 1; i < length; ++i) {
        if (at + static_cast<std::size_t>(i) >= text.size() ||
            (static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]) & 0xC0) != 0x80) {
            // Only the lead byte is passed over, so a good character right after a cut-off
            // sequence is still read.
            ++at;
            return 0xFFFD;
        }
        cp = (cp << 6) | (static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]) & 0x3Fu);
    }
    at += static_cast<std::size_t>(length);
    return cp;
}

// The first face that draws `cp` at this size; the main face when none does (it draws its
// "missing" box).
std::size_t FaceFor(char32_t cp, int pixelSize) {
    // Faces are asked in order and opened on demand, so this search opens a fallback only when the
    // faces before it lack the character.
    const std::size_t count = State().faces.size();
    for (std::size_t i = 0; i < count; ++i) {
        TTF_Font* font = FaceOfSize(i, pixelSize);
        if (font != nullptr && TTF_GlyphIsProvided32(font, static_cast<Uint32>(cp)) != 0) {
            return i;
        }
    }
    return 0;
}

struct Run {
    std::size_t face = 0;
    std::string text;
};

// A line cut into pieces that each come from one face.
std::vector<Run> RunsOf(std::string_view line, int pixelSize) {
    std::vector<Run> runs;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t start = at;
        const char32_t cp = NextCodePoint(line, at);
        // Spaces and controls stay with the run they are in, so a sentence is not split for them.
        const bool neutral = cp == U' ' || cp < 0x20;
        // A space at the start of a line has no run to join and looks up a face like any other
        // character.
        const std::size_t face = neutral && !runs.empty() ? runs.back().face : FaceFor(cp, pixelSize);
        if (runs.empty() || runs.back().face != face) {
            runs.push_back({face, {}});
        }
        // The source bytes are copied rather than the decoded character, so the run stays in UTF-8
        // for SDL_ttf.
        runs.back().text.append(line.substr(start, at - start));
    }
    return runs;
}

// Coverage of one rendered run, copied into `image` at (x, y).
void Blit(SDL_Surface* surface, Image& image, int x, int y) {
    // This format puts the bytes in the order R, G, B, A on every machine, which is why alpha is
    // read at offset 3 below.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (rgba == nullptr) {
        return;
    }
    SDL_LockSurface(rgba);
    for (int row = 0; row < rgba->h; ++row) {
        const int ty = y + row;
        if (ty < 0 || ty >= image.Height()) {
            continue;
        }
        // Rows are stepped by pitch, since a surface row may be longer than its pixels.
        const auto* src =
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(row) * rgba->pitch;
        Pixel* dst = image.Row(ty);
        for (int col = 0; col < rgba->w; ++col) {
            const int tx = x + col;
            if (tx < 0 || tx >= image.Width()) {
                continue;
            }
            const std::uint8_t alpha = src[col * 4 + 3];
            // The stronger coverage wins where runs overlap, so the clear edge of one cannot erase
            // part of its neighbour.
            if (alpha > PixelA(dst[tx])) {
                // keep the glyph coverage; the colour comes from the renderer
                dst[tx] = PackPixel(255, 255, 255, alpha);
            }
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
}

// `surfaces` matches `runs` index by index, with null for a run that could not be rendered. Render
// has to free them on every way out.
struct LayoutLine {
    std::vector<Run> runs;
    std::vector<SDL_Surface*> surfaces;
    int width = 0;
};

} // namespace

// The test is a real open at size 16, so it may start SDL_ttf, and the font stays open for later
// use.
bool Fonts::Available() {
    return FaceOfSize(0, 16) != nullptr;
}

bool Fonts::HasGlyph(char32_t codePoint) {
    const std::size_t count = State().faces.size();
    for (std::size_t i = 0; i < count; ++i) {
        TTF_Font* font = FaceOfSize(i, 16);
        if (font != nullptr && TTF_GlyphIsProvided32(font, static_cast<Uint32>(codePoint)) != 0) {
            return true;
        }
    }
    return false;
}

std::shared_ptr<const Image> Fonts::Render(std::string_view text, int pixelSize) {
    if (text.empty()) {
        return nullptr;
    }
    // The main face must open even for text drawn wholly by fallbacks, because the line spacing
    // starts from its metrics.
    TTF_Font* main = FaceOfSize(0, pixelSize);
    if (main == nullptr) {
        return nullptr;
    }
    FontState& s = State();
    auto key = std::make_pair(ClampSize(pixelSize), std::string(text));
    if (auto it = s.rendered.find(key); it != s.rendered.end()) {
        return it->second;
    }
    if (s.rendered.size() > 512) {
        s.rendered.clear(); // texts that change every frame must not pile up
    }
    // Lines share one baseline grid: the tallest ascent among the faces a line uses.
    const int lineSkip = TTF_FontLineSkip(main);
    int ascent = TTF_FontAscent(main);
    // SDL_ttf reports the descent as a negative number, so it is negated to a height below the
    // baseline.
    int descent = -TTF_FontDescent(main);
    std::vector<LayoutLine> lines;
    std::size_t start = 0;
    // Each newline starts another line, even an empty one: "a\n" is laid out as two lines.
    while (true) {
        const std::size_t end = key.second.find('\n', start);
        const std::string_view line =
            std::string_view(key.second)
                .substr(start, end == std::string::npos ? std::string::npos : end - start);
        LayoutLine laid;
        laid.runs = RunsOf(line, pixelSize);
        const SDL_Color white{255, 255, 255, 255};
        for (const Run& run : laid.runs) {
            TTF_Font* font = FaceOfSize(run.face, pixelSize);
            SDL_Surface* surface = font ? TTF_RenderUTF8_Blended(font, run.text.c_str(), white) : nullptr;
            laid.surfaces.push_back(surface);
            if (surface != nullptr) {
                laid.width += surface->w;
                // These maxima cover the whole text, so one tall fallback glyph widens the spacing
                // of every line.
                ascent = std::max(ascent, TTF_FontAscent(font));
                descent = std::max(descent, -TTF_FontDescent(font));
            }
        }
        lines.push_back(std::move(laid));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    int width = 0;
    for (const LayoutLine& line : lines) {
        width = std::max(width, line.width);
    }
    // With a skip of 18, an ascent of 15 and a descent of 5 the step is 20, so tall glyphs do not
    // run into the next line; three lines are then 20 * 2 + 20 = 60 high.
    const int step = std::max(lineSkip, ascent + descent);
    const int height = step * static_cast<int>(lines.size() - 1) + ascent + descent;
    // Text made only of newlines, or whose runs all failed, has no width. The surfaces are freed
    // here because the copying loop that normally does it is not reached.
    if (width <= 0 || height <= 0) {
        for (LayoutLine& line : lines) {
            for (SDL_Surface* surface : line.surfaces) {
                SDL_FreeSurface(surface);
            }
        }
        return nullptr;
    }
    auto image = std::make_shared<Image>(width, height);
    for (std::size_t li = 0; li < lines.size(); ++li) {
        int x = 0;
        const int baseline = static_cast<int>(li) * step + ascent;
        for (std::size_t ri = 0; ri < lines[li].runs.size(); ++ri) {
            SDL_Surface* surface = lines[li].surfaces[ri];
            if (surface == nullptr) {
                continue;
            }
            TTF_Font* font = FaceOfSize(lines[li].runs[ri].face, pixelSize);
            // A surface's top row is its own face's ascent above the baseline: with the baseline
            // at 20, a face with an ascent of 15 starts at row 5. Faces of different heights line
            // up this way.
            Blit(surface, *image, x, baseline - TTF_FontAscent(font));
            x += surface->w;
            SDL_FreeSurface(surface);
        }
    }
    image->SetMask(true);
    s.rendered[key] = image;
    return image;
}

int Fonts::LineHeight(int pixelSize) {
    TTF_Font* font = FaceOfSize(0, pixelSize);
    return font ? TTF_FontLineSkip(font) : pixelSize;
}

Vec2 Fonts::Measure(std::string_view text, int pixelSize) {
    if (text.empty()) {
        return {0, static_cast<float>(LineHeight(pixelSize))};
    }
    // Measuring renders the text in full, but the image stays in the cache, so drawing the same
    // text at that size costs little more.
    auto image = Render(text, pixelSize);
    return image ? Vec2(static_cast<float>(image->Width()), static_cast<float>(image->Height())) : Vec2();
}

void Fonts::SetFontFile(const std::filesystem::path& file) {
    FontState& s = State();
    // This must come before the new path is set, or sizes already opened from the old file would
    // go on being used.
    s.CloseAll();
    s.faces.front().file = file;
}

void Fonts::SetFallbackFiles(std::vector<std::filesystem::path> files) {
    FontState& s = State();
    s.CloseAll();
    // Keeps the main font and drops the old fallbacks. Their fonts were closed just above;
    // dropping the faces alone would leak them.
    s.faces.resize(1);
    for (auto& file : files) {
        s.faces.push_back(FontFace{std::move(file), {}, false});
    }
}

} // namespace varo
