#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace varo {

class Renderer;

// Feeds colour-adjustment values to the material of its object's renderer every frame: a hue
// turn in degrees, saturation and value factors, an opacity factor and a colour mixed in by its
// alpha (the sprite drawing honours them; see platform/render/ColourAdjust.h).
class YorlinShaderInterface : public Component {
public:
    static constexpr const char* k_ShaderName = "Custom/YorlinShader";

    float Hue = 0.0f;
    float Saturation = 1.0f;
    float Value = 1.0f;
    float Alpha = 1.0f;
    Rgba BlendColor{1.0f, 1.0f, 1.0f, 0.0f};

    void GenerateColor();
    void ResetValues();

    void OnFirstFrame() override;
    void OnFrame() override;
};

} // namespace varo
