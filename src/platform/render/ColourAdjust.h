#pragma once

#include "platform/Math.h"
#include "platform/render/Image.h"
#include "platform/render/Material.h"

#include <memory>

namespace varo {

// A colour adjustment a material asks of what it draws: a hue turn ("_HueShift", degrees),
// saturation and value factors ("_Sat", "_Val") and a colour mixed in by its alpha
// ("_BlendColor"). Opacity is the material's "_Alpha", which every renderer applies already.
struct ColourAdjust {
    float hue = 0.0f;
    float saturation = 1.0f;
    float value = 1.0f;
    Rgba blend{1.0f, 1.0f, 1.0f, 0.0f};

    static ColourAdjust FromMaterial(const Material& material);
    bool Identity() const;
    Rgba Apply(Rgba colour) const;
    bool operator==(const ColourAdjust&) const = default;
};

// A texture as a material's adjustment turns it, remade only when the texture or the
// adjustment changes (a renderer keeps one).
class AdjustedTexture {
public:
    // The source itself when the material asks for no change.
    const Image* Get(const Image* source, const Material& material);

private:
    const Image* m_source = nullptr;
    ColourAdjust m_adjust;
    std::shared_ptr<Image> m_image;
};

} // namespace varo
