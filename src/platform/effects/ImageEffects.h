#pragma once

#include "platform/Curve.h"
#include "platform/Ref.h"
#include "platform/effects/ImageEffect.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"

#include <functional>
#include <span>
#include <string>

namespace varo {

class SceneObject;

// Blurs the picture away from a sharp horizontal band through its middle: a row at distance d
// from the middle (0 there, 1 at the top and bottom edges) is blurred by a radius of
// min(1, d * d * blurArea) * maxBlur pixels. A blur area of 0 leaves the picture sharp.
class TiltShift : public ImageEffect {
public:
    float blurArea = 1.0f;
    float maxBlur = 5.0f;
    void ProcessImage(Image& frame, const PixelRect& viewport) override;
};

// Adds a soft glow around the parts brighter than `threshold` (0..1).
class Bloom : public ImageEffect {
public:
    float threshold = 0.75f;
    float intensity = 0.6f;
    float spread = 3.0f; // blur radius, in quarter-size pixels
    void ProcessImage(Image& frame, const PixelRect& viewport) override;
};

// Darkens towards the corners (`intensity`) and splits red and blue apart towards the edges
// (`aberration` pixels at the corners).
class VignetteAndChromaticAberration : public ImageEffect {
public:
    float intensity = 0.3f;
    float aberration = 1.0f;
    void ProcessImage(Image& frame, const PixelRect& viewport) override;
};

// Film grain: every pixel moves by up to `intensity` (0..1) of noise that changes every frame.
class NoiseAndGrain : public ImageEffect {
public:
    float intensity = 0.08f;
    bool monochrome = true;
    void ProcessImage(Image& frame, const PixelRect& viewport) override;
};

// Remaps each channel through a curve over 0..1 (an empty curve leaves it) and scales the
// saturation.
class ColorCorrectionCurves : public ImageEffect {
public:
    Curve redCurve;
    Curve greenCurve;
    Curve blueCurve;
    float saturation = 1.0f;
    void ProcessImage(Image& frame, const PixelRect& viewport) override;
};

enum class OverlayBlend { Add, Screen, Multiply, Overlay, Mix };

inline std::span<const EnumEntry> DescribeEnum(OverlayBlend) {
    static const EnumEntry entries[] = {
        {"Add", 0}, {"Screen", 1}, {"Multiply", 2}, {"Overlay", 3}, {"Mix", 4}};
    return entries;
}

// Lays a colour (times a texture stretched over the view, when given) over the picture.
class ScreenOverlay : public ImageEffect {
public:
    OverlayBlend blendMode = OverlayBlend::Overlay;
    float intensity = 1.0f;
    Rgba color{0.5f, 0.5f, 0.5f, 1.0f};
    SpriteHandle texture;
    void ProcessImage(Image& frame, const PixelRect& viewport) override;
};

// Light shafts from a sun object. It keeps its settings only: the software renderer does not
// draw them.
class SunShafts : public ImageEffect {
public:
    Ref<SceneObject> sun;
    Rgba color{1.0f, 0.92f, 0.75f, 1.0f};
    float intensity = 1.15f;
    float blurRadius = 2.5f;
    float radius = 0.75f;
    bool Draws() const override { return false; }
    void ProcessImage(Image& /*frame*/, const PixelRect& /*viewport*/) override {}
};

// Image shaders by name: what a material effect draws through.
class ImageShaders {
public:
    using Shader = std::function<void(Image& frame, const PixelRect& viewport, const Material& material)>;
    static void Register(const std::string& name, Shader shader);
    static const Shader* Find(const std::string& name);
};

// Draws the picture through its material's image shader. The built-in "Glitch" shader reads
// "displace" (rows shifted sideways, in fractions of the width, by "_DispTex" or a noise band
// when no texture is named), "scale" (band height), "filterRadius" with "direction" (red and
// blue pulled apart by that many pixels along the vector), and "flip_up" / "flip_down" (the
// bands below flip_up and above flip_down, in fractions of the height from the bottom, show
// the picture shifted by half its height).
class MaterialImageEffect : public ImageEffect {
public:
    Material material{"Glitch"};
    void ProcessImage(Image& frame, const PixelRect& viewport) override;
};

} // namespace varo
