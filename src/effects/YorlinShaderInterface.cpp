/*
 * Pushes five colour values into the material of each renderer on the object. The first frame
 * selects the shader and then writes the values; later frames write them again, so a field changed
 * at run time shows without a further call.
 */
#include "effects/YorlinShaderInterface.h"

#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/render/Renderer.h"

namespace varo {

VARO_REGISTER_COMPONENT(YorlinShaderInterface) {
    type.Field("Hue", &YorlinShaderInterface::Hue)
        .Field("Saturation", &YorlinShaderInterface::Saturation)
        .Field("Value", &YorlinShaderInterface::Value)
        .Field("Alpha", &YorlinShaderInterface::Alpha)
        .Field("BlendColor", &YorlinShaderInterface::BlendColor)
        .Operation("GenerateColor", &YorlinShaderInterface::GenerateColor)
        .Operation("ResetValues", &YorlinShaderInterface::ResetValues);
}

void YorlinShaderInterface::GenerateColor() {
    for (Renderer* renderer : Object().GetComponents<Renderer>()) {
        Material& m = renderer->material;
        m.SetFloat("_HueShift", Hue);
        m.SetFloat("_Sat", Saturation);
        m.SetFloat("_Val", Value);
        m.SetFloat("_Alpha", Alpha);
        m.SetColor("_BlendColor", BlendColor);
    }
}

// Writes the neutral values at once instead of waiting for the next frame. They repeat the field
// defaults in the header, so both places must change together.
void YorlinShaderInterface::ResetValues() {
    Hue = 0.0f;
    Saturation = 1.0f;
    Value = 1.0f;
    Alpha = 1.0f;
    BlendColor = {1.0f, 1.0f, 1.0f, 0.0f};
    GenerateColor();
}

void YorlinShaderInterface::OnFirstFrame() {
    for (Renderer* renderer : Object().GetComponents<Renderer>()) {
        renderer->material.SetShader(k_ShaderName);
    }
    GenerateColor();
}

void YorlinShaderInterface::OnFrame() {
    GenerateColor();
}

} // namespace varo
