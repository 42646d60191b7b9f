/*
 * Changes a camera's finished picture on the CPU, in place and only inside the given viewport. The
 * registrations bind the effects' settings to field names, and each ProcessImage here reads those
 * settings and rewrites the pixels row by row. Effects that read neighbouring pixels work from a
 * copy, from running sums or from a smaller picture, so they do not pick up their own output.
 * TiltShift and Bloom share BoxBlur, while the grain and the glitch share Hash, seeded with the
 * frame count. MaterialImageEffect instead looks up a function by the material's shader name in a
 * registry that is filled at start-up.
 */
#include "platform/effects/ImageEffects.h"

#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

namespace varo {

VARO_REGISTER_COMPONENT(ImageEffect) {}

VARO_REGISTER_COMPONENT(TiltShift) {
    type.Base<ImageEffect>().Field("blurArea", &TiltShift::blurArea).Field("maxBlur", &TiltShift::maxBlur);
}

VARO_REGISTER_COMPONENT(Bloom) {
    type.Base<ImageEffect>()
        .Field("threshold", &Bloom::threshold)
        .Field("intensity", &Bloom::intensity)
        .Field("spread", &Bloom::spread);
}

VARO_REGISTER_COMPONENT(VignetteAndChromaticAberration) {
    type.Base<ImageEffect>()
        .Field("intensity", &VignetteAndChromaticAberration::intensity)
        .Field("aberration", &VignetteAndChromaticAberration::aberration);
}

VARO_REGISTER_COMPONENT(NoiseAndGrain) {
    type.Base<ImageEffect>()
        .Field("intensity", &NoiseAndGrain::intensity)
        .Field("monochrome", &NoiseAndGrain::monochrome);
}

VARO_REGISTER_COMPONENT(ColorCorrectionCurves) {
    type.Base<ImageEffect>()
        .Field("redCurve", &ColorCorrectionCurves::redCurve)
        .Field("greenCurve", &ColorCorrectionCurves::greenCurve)
        .Field("blueCurve", &ColorCorrectionCurves::blueCurve)
        .Field("saturation", &ColorCorrectionCurves::saturation);
}

VARO_REGISTER_COMPONENT(ScreenOverlay) {
    type.Base<ImageEffect>()
        .Field("blendMode", &ScreenOverlay::blendMode)
        .Field("intensity", &ScreenOverlay::intensity)
        .Field("color", &ScreenOverlay::color)
        .Field("texture", &ScreenOverlay::texture);
}

VARO_REGISTER_COMPONENT(SunShafts) {
    type.Base<ImageEffect>()
        .Field("sun", &SunShafts::sun)
        .Field("color", &SunShafts::color)
        .Field("intensity", &SunShafts::intensity)
        .Field("blurRadius", &SunShafts::blurRadius)
        .Field("radius", &SunShafts::radius);
}

VARO_REGISTER_COMPONENT(MaterialImageEffect) {
    type.Base<ImageEffect>().Field("material", &MaterialImageEffect::material);
}

namespace {

inline std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(v <= 0.0f ? 0.0f : (v >= 255.0f ? 255.0f : v + 0.5f));
}

// Mixes position and seed into 32 scattered bits. It keeps no state, so the same three inputs give
// the same value and pixels can be computed in any order.
inline std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 16u;
    h *= 0x7feb352du;
    h ^= h >> 15u;
    h *= 0x846ca68bu;
    h ^= h >> 16u;
    return h;
}

// Averages each row of the viewport over `radius(row)` pixels either way (edges average what
// there is), then each column the same.
template <class Radius>
void BoxBlur(Image& frame, const PixelRect& vp, Radius&& radius) {
    const int w = vp.Width();
    const int h = vp.Height();
    // sums[i] holds the channel totals of the first i pixels, hence the one extra entry. A
    // window's total is then one subtraction, so the cost per pixel does not grow with the radius.
    // The longer side sets the size because both passes share the buffer.
    std::vector<std::array<std::uint32_t, 3>> sums(static_cast<std::size_t>(std::max(w, h)) + 1);
    for (int y = vp.y0; y < vp.y1; ++y) {
        // The callback gets a row of the frame, not of the viewport, so a caller that needs the
        // relative row must subtract vp.y0.
        const int r = radius(y);
        if (r <= 0) {
            continue;
        }
        Pixel* row = frame.Row(y);
        sums[0] = {0, 0, 0};
        for (int i = 0; i < w; ++i) {
            const Pixel p = row[vp.x0 + i];
            sums[static_cast<std::size_t>(i) + 1] = {sums[i][0] + PixelR(p), sums[i][1] + PixelG(p),
                                                     sums[i][2] + PixelB(p)};
        }
        for (int i = 0; i < w; ++i) {
            // The window is [a, b), cut at the edges and divided by what is left: with r = 1 the
            // first pixel averages 2 pixels, an inner one 3. Writing into the row is fine here
            // because the averages come from the finished sums.
            const int a = std::max(0, i - r);
            const int b = std::min(w, i + r + 1);
            const auto n = static_cast<std::uint32_t>(b - a);
            row[vp.x0 + i] = PackPixel(static_cast<std::uint8_t>((sums[b][0] - sums[a][0]) / n),
                                       static_cast<std::uint8_t>((sums[b][1] - sums[a][1]) / n),
                                       static_cast<std::uint8_t>((sums[b][2] - sums[a][2]) / n));
        }
    }
    std::vector<Pixel> column(static_cast<std::size_t>(h));
    // This pass reads the rows already blurred sideways, which makes the two line averages add up
    // to a box.
    for (int x = vp.x0; x < vp.x1; ++x) {
        sums[0] = {0, 0, 0};
        for (int j = 0; j < h; ++j) {
            const Pixel p = frame.At(x, vp.y0 + j);
            column[static_cast<std::size_t>(j)] = p;
            sums[static_cast<std::size_t>(j) + 1] = {sums[j][0] + PixelR(p), sums[j][1] + PixelG(p),
                                                     sums[j][2] + PixelB(p)};
        }
        for (int j = 0; j < h; ++j) {
            // The radius belongs to the row being written, so it can change down the column. Rows
            // with radius 0 stay as they are but still count in their neighbours' windows.
            const int r = radius(vp.y0 + j);
            if (r <= 0) {
                continue;
            }
            const int a = std::max(0, j - r);
            const int b = std::min(h, j + r + 1);
            const auto n = static_cast<std::uint32_t>(b - a);
            frame.Set(x, vp.y0 + j,
                      PackPixel(static_cast<std::uint8_t>((sums[b][0] - sums[a][0]) / n),
                                static_cast<std::uint8_t>((sums[b][1] - sums[a][1]) / n),
                                static_cast<std::uint8_t>((sums[b][2] - sums[a][2]) / n)));
        }
    }
}

// The map is built on the first call, so a registration that runs during static initialisation
// finds it ready, whatever the order of the source files.
std::map<std::string, ImageShaders::Shader>& Shaders() {
    static std::map<std::string, ImageShaders::Shader> shaders;
    return shaders;
}

// Shifts rows sideways, swaps the picture's halves on chosen rows and pulls red and blue apart,
// all driven by the material's values.
void GlitchShader(Image& frame, const PixelRect& vp, const Material& m) {
    const float displace = m.GetFloat("displace");
    const float bandScale = m.GetFloat("scale", 1.0f);
    const float radius = m.GetFloat("filterRadius");
    const Material::Vector dir = m.GetVector("direction", {1, 1, 1, 0});
    const float flipUp = m.GetFloat("flip_up");
    const float flipDown = m.GetFloat("flip_down", 1.0f);
    if (displace == 0.0f && radius == 0.0f && flipUp <= 0.0f && flipDown >= 1.0f) {
        return; // idle: the picture passes unchanged
    }
    const int w = vp.Width();
    const int h = vp.Height();
    // Output pixels are read from other places in the picture, so the source must be kept apart
    // from the rows being overwritten.
    std::vector<Pixel> src(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int j = 0; j < h; ++j) {
        std::copy_n(frame.Row(vp.y0 + j) + vp.x0, w, src.begin() + static_cast<std::ptrdiff_t>(j) * w);
    }
    auto at = [&](int x, int y) {
        // Columns wrap round while rows stop at the edge. The second modulo is needed because %
        // keeps the sign in C++: x = -3 with w = 100 gives 97.
        x = ((x % w) + w) % w;
        y = std::clamp(y, 0, h - 1);
        return src[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
    };
    // The shared pointer has to live as long as the loop below, since disp is only a raw pointer
    // into the sprite's texture.
    const std::shared_ptr<const Sprite> dispSprite =
        m.GetTexture("_DispTex").empty() ? nullptr : SpriteLibrary::Get(m.GetTexture("_DispTex"));
    const Image* disp = dispSprite && dispSprite->texture ? dispSprite->texture.get() : nullptr;
    // The lower bound avoids dividing by zero when the direction has no x or y part; the split is
    // then 0. With the default direction and radius 10, each axis gets 7.07, rounded to 7 pixels.
    const float len = std::max(1e-6f, std::sqrt(dir[0] * dir[0] + dir[1] * dir[1]));
    const int splitX = static_cast<int>(std::lround(dir[0] / len * radius));
    const int splitY = static_cast<int>(std::lround(dir[1] / len * radius));
    // Height of the strips that move together: 720 rows at scale 1 give 28. It must be at least 1
    // because the row number is divided by it below.
    const int band =
        std::max(1, static_cast<int>(static_cast<float>(h) * 0.04f * std::max(bandScale, 0.05f)));
    // The strips jump to new offsets when the frame count changes and hold still within one frame.
    const auto seed = static_cast<std::uint32_t>(Time::Get().frameCount);
    for (int j = 0; j < h; ++j) {
        // Row 0 counts as the top, so with h = 100 it gives 0.995. The value lies strictly between
        // 0 and 1, so the defaults 0 and 1 for the flip limits select no row.
        const float fromBottom = 1.0f - (static_cast<float>(j) + 0.5f) / static_cast<float>(h);
        int sy = j;
        if (fromBottom < flipUp || fromBottom > flipDown) {
            // Moves the row by half the height rather than mirroring it: with h = 100, row 10
            // shows row 60 and row 60 shows row 10.
            sy = (j + h / 2) % h;
        }
        float shift = 0.0f;
        if (displace != 0.0f) {
            float v = 0.0f;
            if (disp != nullptr) {
                // Only the red channel of the texture's first column is used, with the viewport's
                // height scaled onto the texture's. Mid-grey means almost no shift, darker and
                // brighter rows go opposite ways.
                const int ty = std::clamp(j * disp->Height() / std::max(1, h), 0, disp->Height() - 1);
                v = static_cast<float>(PixelR(disp->At(0, ty))) / 255.0f - 0.5f;
            } else {
                v = static_cast<float>(Hash(static_cast<std::uint32_t>(j / band), 7u, seed) % 1000u) /
                        1000.0f -
                    0.5f;
            }
            // v lies within -0.5..0.5, and displace is a share of the width: v = 0.25 with
            // displace 0.1 on 1280 pixels shifts by 32.
            shift = v * displace * static_cast<float>(w);
        }
        const int sx0 = static_cast<int>(std::lround(shift));
        Pixel* row = frame.Row(vp.y0 + j) + vp.x0;
        for (int i = 0; i < w; ++i) {
            const Pixel g = at(i + sx0, sy);
            if (splitX == 0 && splitY == 0) {
                row[i] = g;
                continue;
            }
            // Red and blue come from opposite sides of the green sample, so the fringes are
            // symmetrical around the shifted picture.
            const Pixel r = at(i + sx0 + splitX, sy - splitY);
            const Pixel b = at(i + sx0 - splitX, sy + splitY);
            row[i] = PackPixel(PixelR(r), PixelG(g), PixelB(b));
        }
    }
}

// The initialiser is run for its side effect: it enters the shader before a material can ask for
// it by name.
const bool kGlitchRegistered = [] {
    ImageShaders::Register("Glitch", &GlitchShader);
    return true;
}();

} // namespace

void ImageShaders::Register(const std::string& name, Shader shader) {
    // Registering a name again replaces the earlier function.
    Shaders()[name] = std::move(shader);
}

// Returns null for an unknown name. The pointer stays valid while others register, because map
// entries do not move.
const ImageShaders::Shader* ImageShaders::Find(const std::string& name) {
    auto it = Shaders().find(name);
    return it == Shaders().end() ? nullptr : &it->second;
}

void MaterialImageEffect::ProcessImage(Image& frame, const PixelRect& viewport) {
    // A material whose shader has no registered function leaves the frame as it was.
    if (const ImageShaders::Shader* shader = ImageShaders::Find(material.Shader())) {
        (*shader)(frame, viewport, material);
    }
}

void TiltShift::ProcessImage(Image& frame, const PixelRect& vp) {
    if (blurArea <= 0.0f || maxBlur <= 0.0f || vp.Empty()) {
        return;
    }
    const float h = static_cast<float>(vp.Height());
    // The blur grows with the square of the distance from the middle row, where d is near 0; at
    // the top and bottom edges d is near 1. With blurArea 2, maxBlur 8 and d = 0.5 the amount is
    // 0.5 and the radius 4. The radius never exceeds 64.
    BoxBlur(frame, vp, [&](int y) {
        const float d = std::abs((static_cast<float>(y - vp.y0) + 0.5f) / h * 2.0f - 1.0f);
        const float amount = std::min(1.0f, d * d * blurArea);
        return static_cast<int>(amount * std::min(maxBlur, 64.0f) + 0.5f);
    });
}

// Shrinks the picture, keeps only what is bright, blurs that and adds it back. Working at a
// quarter of the width and height makes a wide blur cheap.
void Bloom::ProcessImage(Image& frame, const PixelRect& vp) {
    if (intensity <= 0.0f || vp.Empty()) {
        return;
    }
    constexpr int kScale = 4;
    // Rounds up so that the last pixels get a cell too: a width of 10 gives 3 cells, the last
    // covering 2 pixels.
    const int sw = (vp.Width() + kScale - 1) / kScale;
    const int sh = (vp.Height() + kScale - 1) / kScale;
    Image small(sw, sh);
    // The cap of 0.99 keeps the divisor of k above zero. k stretches the range above the threshold
    // to full scale: at threshold 0.5, t is 127.5, k is 2 and a luma of 191.25 gives a glow of
    // 0.5.
    const float t = std::clamp(threshold, 0.0f, 0.99f) * 255.0f;
    const float k = 255.0f / (255.0f - t);
    for (int y = 0; y < sh; ++y) {
        for (int x = 0; x < sw; ++x) {
            float acc[3] = {0, 0, 0};
            int n = 0;
            for (int dy = 0; dy < kScale; ++dy) {
                const int py = vp.y0 + y * kScale + dy;
                if (py >= vp.y1) {
                    break;
                }
                for (int dx = 0; dx < kScale; ++dx) {
                    const int px = vp.x0 + x * kScale + dx;
                    if (px >= vp.x1) {
                        break;
                    }
                    const Pixel p = frame.At(px, py);
                    acc[0] += static_cast<float>(PixelR(p));
                    acc[1] += static_cast<float>(PixelG(p));
                    acc[2] += static_cast<float>(PixelB(p));
                    ++n;
                }
            }
            // Cells cut off by the viewport's edge hold fewer than 16 pixels, so the average uses
            // the real count.
            const float inv = 1.0f / static_cast<float>(std::max(n, 1));
            // what is brighter than the threshold glows, in its own colour
            const float luma = (0.299f * acc[0] + 0.587f * acc[1] + 0.114f * acc[2]) * inv;
            const float glow = std::max(0.0f, luma - t) * k / 255.0f;
            small.Set(
                x, y,
                PackPixel(Byte(acc[0] * inv * glow), Byte(acc[1] * inv * glow), Byte(acc[2] * inv * glow)));
        }
    }
    // Measured in small pixels, so a radius of 1 reaches about 4 pixels in the frame.
    const int blur = std::clamp(static_cast<int>(std::lround(spread)), 1, 32);
    const PixelRect all{0, 0, sw, sh};
    // One box blur leaves visible square edges; a second pass turns the flat window into a falloff
    // that fades towards its rim.
    BoxBlur(small, all, [blur](int) { return blur; });
    BoxBlur(small, all, [blur](int) { return blur; });
    // Add the glow back, filtered up from the small picture; most of a frame has none.
    for (int y = vp.y0; y < vp.y1; ++y) {
        Pixel* row = frame.Row(y);
        // Lines up pixel centres of both pictures: row 6 gives 1.125, so cell 1 weighs 0.875 and
        // cell 2 weighs 0.125. Row 0 gives -0.375, which the clamps turn into cell 0 alone.
        const float fy = (static_cast<float>(y - vp.y0) + 0.5f) / kScale - 0.5f;
        const int y0 = std::clamp(static_cast<int>(std::floor(fy)), 0, sh - 1);
        const int y1 = std::min(y0 + 1, sh - 1);
        const float ty = std::clamp(fy - static_cast<float>(y0), 0.0f, 1.0f);
        const Pixel* top = small.Row(y0);
        const Pixel* bottom = small.Row(y1);
        for (int x = vp.x0; x < vp.x1; ++x) {
            const float fx = (static_cast<float>(x - vp.x0) + 0.5f) / kScale - 0.5f;
            // The cast cuts towards zero, which equals floor only from 0 up, so negative values
            // are handled apart and end in cell 0.
            const int x0 = std::clamp(static_cast<int>(fx < 0.0f ? -1.0f : fx), 0, sw - 1);
            const int x1 = std::min(x0 + 1, sw - 1);
            const Pixel a = top[x0];
            const Pixel b = top[x1];
            const Pixel c = bottom[x0];
            const Pixel d = bottom[x1];
            // Compares the colour bits only, leaving out alpha. Where all four cells are black
            // there is nothing to add and the pixel is skipped.
            if (((a | b | c | d) & 0x00ffffffu) == 0u) {
                continue;
            }
            const float tx = std::clamp(fx - static_cast<float>(x0), 0.0f, 1.0f);
            // The four weights add up to intensity, so the glow is scaled in the same step as it
            // is filtered.
            const float wa = (1 - tx) * (1 - ty) * intensity;
            const float wb = tx * (1 - ty) * intensity;
            const float wc = (1 - tx) * ty * intensity;
            const float wd = tx * ty * intensity;
            const Pixel p = row[x];
            const float r = static_cast<float>(PixelR(p)) + wa * static_cast<float>(PixelR(a)) +
                            wb * static_cast<float>(PixelR(b)) + wc * static_cast<float>(PixelR(c)) +
                            wd * static_cast<float>(PixelR(d));
            const float g = static_cast<float>(PixelG(p)) + wa * static_cast<float>(PixelG(a)) +
                            wb * static_cast<float>(PixelG(b)) + wc * static_cast<float>(PixelG(c)) +
                            wd * static_cast<float>(PixelG(d));
            const float bl = static_cast<float>(PixelB(p)) + wa * static_cast<float>(PixelB(a)) +
                             wb * static_cast<float>(PixelB(b)) + wc * static_cast<float>(PixelB(c)) +
                             wd * static_cast<float>(PixelB(d));
            row[x] = PackPixel(Byte(r), Byte(g), Byte(bl), PixelA(p));
        }
    }
}

// Darkens towards the corners and, when aberration is positive, shifts red and blue apart there.
void VignetteAndChromaticAberration::ProcessImage(Image& frame, const PixelRect& vp) {
    if (vp.Empty() || (intensity <= 0.0f && aberration <= 0.0f)) {
        return;
    }
    const int w = vp.Width();
    const int h = vp.Height();
    const bool split = aberration > 0.0f;
    std::vector<Pixel> src;
    // Darkening needs only the pixel itself; the copy is made just for the colour split, which
    // reads other pixels.
    if (split) {
        src.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        for (int j = 0; j < h; ++j) {
            std::copy_n(frame.Row(vp.y0 + j) + vp.x0, w, src.begin() + static_cast<std::ptrdiff_t>(j) * w);
        }
    }
    std::vector<float> nxs(static_cast<std::size_t>(w));
    for (int i = 0; i < w; ++i) {
        // Pixel centres mapped to -1..1, so a width of 4 gives -0.75, -0.25, 0.25 and 0.75. They
        // are the same in each row and are worked out once.
        nxs[static_cast<std::size_t>(i)] =
            (static_cast<float>(i) + 0.5f) / (static_cast<float>(w) * 0.5f) - 1.0f;
    }
    for (int j = 0; j < h; ++j) {
        Pixel* row = frame.Row(vp.y0 + j) + vp.x0;
        const float ny = (static_cast<float>(j) + 0.5f) / (static_cast<float>(h) * 0.5f) - 1.0f;
        for (int i = 0; i < w; ++i) {
            const float nx = nxs[static_cast<std::size_t>(i)];
            const float r2 = (nx * nx + ny * ny) * 0.5f; // 1 at the corners
            const float shade = std::clamp(1.0f - intensity * r2, 0.0f, 1.0f);
            Pixel p = row[i];
            if (split) {
                // The shift grows with the cube of the distance: about aberration pixels per axis
                // at a corner, but an eighth of that halfway there, so 8 becomes 1. Near the
                // middle it rounds to 0 and the pixel is kept.
                const int dx = static_cast<int>(std::lround(nx * r2 * aberration));
                const int dy = static_cast<int>(std::lround(ny * r2 * aberration));
                if (dx != 0 || dy != 0) {
                    // Red is read further out and blue further in, while green stays in place. The
                    // clamps repeat the edge pixels.
                    const int rx = std::clamp(i + dx, 0, w - 1);
                    const int ry = std::clamp(j + dy, 0, h - 1);
                    const int bx = std::clamp(i - dx, 0, w - 1);
                    const int by = std::clamp(j - dy, 0, h - 1);
                    const Pixel pr = src[static_cast<std::size_t>(ry) * static_cast<std::size_t>(w) +
                                         static_cast<std::size_t>(rx)];
                    const Pixel pb = src[static_cast<std::size_t>(by) * static_cast<std::size_t>(w) +
                                         static_cast<std::size_t>(bx)];
                    p = PackPixel(PixelR(pr), PixelG(p), PixelB(pb));
                }
            }
            if (shade < 1.0f) {
                p = PackPixel(Byte(static_cast<float>(PixelR(p)) * shade),
                              Byte(static_cast<float>(PixelG(p)) * shade),
                              Byte(static_cast<float>(PixelB(p)) * shade));
            }
            // Makes the result opaque, whatever alpha the pixel had before.
            row[i] = p | 0xff000000u;
        }
    }
}

void NoiseAndGrain::ProcessImage(Image& frame, const PixelRect& vp) {
    if (intensity <= 0.0f) {
        return;
    }
    const auto seed = static_cast<std::uint32_t>(Time::Get().frameCount);
    // Full width of the noise, centred on zero: intensity 0.2 gives 51, so a channel moves by up
    // to 25.5 either way.
    const float amount = std::min(intensity, 1.0f) * 255.0f;
    for (int y = vp.y0; y < vp.y1; ++y) {
        Pixel* row = frame.Row(y);
        for (int x = vp.x0; x < vp.x1; ++x) {
            const std::uint32_t hsh =
                Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), seed);
            // Each channel takes its own byte of one hash, so a pixel is hashed once. Monochrome
            // uses the first byte for all three, which changes brightness without adding colour.
            auto noise = [&](unsigned shift) {
                return (static_cast<float>((hsh >> shift) & 0xffu) / 255.0f - 0.5f) * amount;
            };
            const float n0 = noise(0);
            const Pixel p = row[x];
            row[x] = PackPixel(Byte(static_cast<float>(PixelR(p)) + n0),
                               Byte(static_cast<float>(PixelG(p)) + (monochrome ? n0 : noise(8))),
                               Byte(static_cast<float>(PixelB(p)) + (monochrome ? n0 : noise(16))));
        }
    }
}

void ColorCorrectionCurves::ProcessImage(Image& frame, const PixelRect& vp) {
    // A channel has just 256 possible values, so the curves are evaluated once per value instead
    // of once per pixel. Entries stay as unrounded, unclamped floats, and Byte limits them only
    // after the saturation step.
    std::array<std::array<float, 256>, 3> lut{};
    const Curve* curves[3] = {&redCurve, &greenCurve, &blueCurve};
    for (int c = 0; c < 3; ++c) {
        for (int i = 0; i < 256; ++i) {
            const float v = static_cast<float>(i) / 255.0f;
            // An empty curve passes its channel through unchanged.
            lut[c][i] = (curves[c]->Empty() ? v : curves[c]->Evaluate(v)) * 255.0f;
        }
    }
    for (int y = vp.y0; y < vp.y1; ++y) {
        Pixel* row = frame.Row(y);
        for (int x = vp.x0; x < vp.x1; ++x) {
            const Pixel p = row[x];
            float r = lut[0][PixelR(p)];
            float g = lut[1][PixelG(p)];
            float b = lut[2][PixelB(p)];
            if (saturation != 1.0f) {
                const float luma = 0.299f * r + 0.587f * g + 0.114f * b;
                // Scales the distance from grey: 0 leaves only the luma, 1 changes nothing, and at
                // 2 a red of 200 over a luma of 150 becomes 250.
                r = luma + (r - luma) * saturation;
                g = luma + (g - luma) * saturation;
                b = luma + (b - luma) * saturation;
            }
            row[x] = PackPixel(Byte(r), Byte(g), Byte(b), PixelA(p));
        }
    }
}

void ScreenOverlay::ProcessImage(Image& frame, const PixelRect& vp) {
    if (intensity <= 0.0f || vp.Empty()) {
        return;
    }
    const Sprite* sprite = texture.Get();
    // Without a sprite or its texture, the overlay is the plain colour.
    const Image* tex = sprite && sprite->texture ? sprite->texture.get() : nullptr;
    const float k = intensity;
    for (int y = vp.y0; y < vp.y1; ++y) {
        Pixel* row = frame.Row(y);
        for (int x = vp.x0; x < vp.x1; ++x) {
            Rgba s = color;
            if (tex != nullptr) {
                // Stretches the texture over the viewport with the nearest lower texel.
                // Multiplying before dividing keeps the integer precision: column 1279 of 1280 on
                // a 256-wide texture gives 255, its last column.
                const int tx = (x - vp.x0) * tex->Width() / vp.Width();
                const int ty = (y - vp.y0) * tex->Height() / vp.Height();
                const Rgba t = FromPixel(tex->At(tx, ty));
                s = {s.r * t.r, s.g * t.g, s.b * t.b, s.a * t.a};
            }
            const Rgba d = FromPixel(row[x]);
            // Blends one channel in 0..1, dc from the frame and sc from the overlay. The overlay's
            // alpha counts only in Mix; the other modes are weighted by intensity alone.
            auto blend = [&](float dc, float sc) {
                switch (blendMode) {
                case OverlayBlend::Add:
                    return dc + sc * k;
                case OverlayBlend::Screen:
                    return 1.0f - (1.0f - dc) * (1.0f - sc * k);
                case OverlayBlend::Multiply:
                    // Intensity moves the factor from 1 towards sc: with sc = 0.2 and k = 0.5 the
                    // frame is multiplied by 0.6.
                    return dc * (1.0f + (sc - 1.0f) * k);
                case OverlayBlend::Overlay: {
                    // Dark frame values are multiplied and bright ones screened, both doubled so
                    // that the halves meet at 0.5. An sc of 0.5 leaves the frame as it is.
                    const float o = dc < 0.5f ? 2.0f * dc * sc : 1.0f - 2.0f * (1.0f - dc) * (1.0f - sc);
                    return dc + (o - dc) * k;
                }
                case OverlayBlend::Mix:
                    return dc + (sc - dc) * s.a * k;
                }
                // Reached only by a mode outside the listed ones, which keeps the frame's colour.
                return dc;
            };
            row[x] = PackPixel(Byte(blend(d.r, s.r) * 255.0f), Byte(blend(d.g, s.g) * 255.0f),
                               Byte(blend(d.b, s.b) * 255.0f), PixelA(row[x]));
        }
    }
}

} // namespace varo
