#include "platform/render/Font.h"

#include "platform/Log.h"

#include <SDL_ttf.h>
#include <algorithm>
#include <map>
#include <string>

namespace varo {

namespace {

struct FontState {
    std::filesystem::path file = Fonts::kDefaultFontFile;
    std::map<int, TTF_Font*> fonts;
    std::map<std::pair<int, std::string>, std::shared_ptr<const Image>> rendered;
    bool failed = false;
    bool started = false;

    // Fonts close when the program ends, so nothing SDL_ttf holds is left behind.
    ~FontState() {
        for (auto& [size, font] : fonts) {
            TTF_CloseFont(font);
        }
        if (started) {
            TTF_Quit();
        }
    }
};

FontState& State() {
    static FontState state;
    return state;
}

TTF_Font* FontOfSize(int pixelSize) {
    FontState& s = State();
    if (s.failed) {
        return nullptr;
    }
    if (!s.started) {
        if (TTF_WasInit() == 0 && TTF_Init() != 0) {
            s.failed = true;
            Log::Error(std::string("Text: cannot start SDL_ttf: ") + TTF_GetError());
            return nullptr;
        }
        s.started = true;
    }
    pixelSize = std::clamp(pixelSize, 4, 512);
    if (auto it = s.fonts.find(pixelSize); it != s.fonts.end()) {
        return it->second;
    }
    TTF_Font* font = TTF_OpenFont(s.file.string().c_str(), pixelSize);
    if (font == nullptr) {
        s.failed = true;
        Log::Error("Text: cannot open the font " + s.file.string() + ": " + TTF_GetError());
        return nullptr;
    }
    s.fonts[pixelSize] = font;
    return font;
}

} // namespace

bool Fonts::Available() {
    return FontOfSize(16) != nullptr;
}

std::shared_ptr<const Image> Fonts::Render(std::string_view text, int pixelSize) {
    if (text.empty()) {
        return nullptr;
    }
    TTF_Font* font = FontOfSize(pixelSize);
    if (font == nullptr) {
        return nullptr;
    }
    FontState& s = State();
    auto key = std::make_pair(std::clamp(pixelSize, 4, 512), std::string(text));
    if (auto it = s.rendered.find(key); it != s.rendered.end()) {
        return it->second;
    }
    if (s.rendered.size() > 512) {
        s.rendered.clear(); // texts that change every frame must not pile up
    }
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, key.second.c_str(), white, 0);
    if (surface == nullptr) {
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (rgba == nullptr) {
        return nullptr;
    }
    auto image = std::make_shared<Image>(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* src =
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        Pixel* dst = image->Row(y);
        for (int x = 0; x < rgba->w; ++x) {
            // keep the glyph coverage; the colour comes from the renderer
            dst[x] = PackPixel(255, 255, 255, src[x * 4 + 3]);
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    image->SetMask(true);
    s.rendered[key] = image;
    return image;
}

int Fonts::LineHeight(int pixelSize) {
    TTF_Font* font = FontOfSize(pixelSize);
    return font ? TTF_FontLineSkip(font) : pixelSize;
}

Vec2 Fonts::Measure(std::string_view text, int pixelSize) {
    if (text.empty()) {
        return {0, static_cast<float>(LineHeight(pixelSize))};
    }
    auto image = Render(text, pixelSize);
    return image ? Vec2(static_cast<float>(image->Width()), static_cast<float>(image->Height())) : Vec2();
}

void Fonts::SetFontFile(const std::filesystem::path& file) {
    FontState& s = State();
    for (auto& [size, font] : s.fonts) {
        TTF_CloseFont(font);
    }
    s.fonts.clear();
    s.rendered.clear();
    s.file = file;
    s.failed = false;
}

} // namespace varo
