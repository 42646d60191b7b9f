/*
 * Recolours images pixel by pixel from a material's hue, saturation, value and blend settings. Get
 * reads the settings from the material on each call and hands the source straight back when they
 * change nothing. Otherwise it runs each pixel through Apply and keeps the result, which later
 * calls reuse while the source pointer and the settings stay equal.
 */
#include "platform/render/ColourAdjust.h"

#include <algorithm>
#include <cmath>

namespace varo {

ColourAdjust ColourAdjust::FromMaterial(const Material& material) {
    ColourAdjust a;
    a.hue = material.GetFloat("_HueShift", 0.0f);
    a.saturation = material.GetFloat("_Sat", 1.0f);
    a.value = material.GetFloat("_Val", 1.0f);
    a.blend = material.GetColor("_BlendColor", {1.0f, 1.0f, 1.0f, 0.0f});
    return a;
}

bool ColourAdjust::Identity() const {
    // Whole turns count as no change: a hue of 720 or -360 leaves a remainder of zero.
    return std::fmod(hue, 360.0f) == 0.0f && saturation == 1.0f && value == 1.0f && blend.a <= 0.0f;
}

Rgba ColourAdjust::Apply(Rgba c) const {
    // to hue, saturation, value
    const float mx = std::max({c.r, c.g, c.b});
    const float mn = std::min({c.r, c.g, c.b});
    const float delta = mx - mn;
    float h = 0.0f;
    if (delta > 0.0f) {
        if (mx == c.r) {
            // fmod keeps the sign, so h can be negative here: (1, 0, 0.5) gives -30, which the
            // wrap below turns into 330.
            h = 60.0f * std::fmod((c.g - c.b) / delta, 6.0f);
        } else if (mx == c.g) {
            h = 60.0f * ((c.b - c.r) / delta + 2.0f);
        } else {
            h = 60.0f * ((c.r - c.g) / delta + 4.0f);
        }
    }
    float s = mx > 0.0f ? delta / mx : 0.0f;
    float v = mx;
    h = std::fmod(h + hue, 360.0f);
    if (h < 0.0f) {
        h += 360.0f;
    }
    s = std::clamp(s * saturation, 0.0f, 1.0f);
    v = std::clamp(v * value, 0.0f, 1.0f);
    // and back
    const float chroma = v * s;
    const float x = chroma * (1.0f - std::fabs(std::fmod(h / 60.0f, 2.0f) - 1.0f));
    const float m = v - chroma;
    float r = 0, g = 0, b = 0;
    // A tiny negative hue plus 360 can round to exactly 360, which is sector 6; the modulo brings
    // it back to sector 0.
    switch (static_cast<int>(h / 60.0f) % 6) {
    case 0:
        r = chroma, g = x;
        break;
    case 1:
        r = x, g = chroma;
        break;
    case 2:
        g = chroma, b = x;
        break;
    case 3:
        g = x, b = chroma;
        break;
    case 4:
        r = x, b = chroma;
        break;
    default:
        r = chroma, b = x;
        break;
    }
    Rgba out{r + m, g + m, b + m, c.a};
    const float t = std::clamp(blend.a, 0.0f, 1.0f);
    out.r += (blend.r - out.r) * t;
    out.g += (blend.g - out.g) * t;
    out.b += (blend.b - out.b) * t;
    return out;
}

const Image* AdjustedTexture::Get(const Image* source, const Material& material) {
    if (source == nullptr) {
        return nullptr;
    }
    const ColourAdjust adjust = ColourAdjust::FromMaterial(material);
    if (adjust.Identity()) {
        return source;
    }
    if (m_image && m_source == source && m_adjust == adjust) {
        return m_image.get();
    }
    auto image = std::make_shared<Image>(source->Width(), source->Height());
    image->SetMask(source->IsMask());
    for (std::size_t i = 0; i < source->PixelCount(); ++i) {
        image->Data()[i] = ToPixel(adjust.Apply(FromPixel(source->Data()[i])));
    }
    m_source = source;
    m_adjust = adjust;
    m_image = std::move(image);
    // This object owns the image, and the pointer lasts until a later call builds another one.
    return m_image.get();
}

} // namespace varo
