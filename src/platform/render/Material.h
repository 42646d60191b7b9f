#pragma once

#include "platform/FieldCodec.h"
#include "platform/Math.h"

#include <array>
#include <map>
#include <string>
#include <string_view>

namespace varo {

// How a renderer's surface is drawn: a shader name and named parameters (floats, colours,
// four-float vectors, texture names). It is a value: copying a material clones it.
//
// The software renderer reads "_Color" (multiplies the renderer's colour) and "_Alpha"
// (multiplies its opacity); image effects and sky read their own names (docs/presentation.md).
// Other parameters are kept for the components that set and read them.
class Material {
public:
    using Vector = std::array<float, 4>;

    Material() = default;
    explicit Material(std::string shader) : m_shader(std::move(shader)) {}

    const std::string& Shader() const { return m_shader; }
    void SetShader(std::string shader) { m_shader = std::move(shader); }
    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    void SetFloat(std::string_view name, float value) { m_floats[std::string(name)] = value; }
    float GetFloat(std::string_view name, float fallback = 0.0f) const;
    bool HasFloat(std::string_view name) const { return m_floats.contains(std::string(name)); }
    void SetColor(std::string_view name, Rgba value) { m_colors[std::string(name)] = value; }
    Rgba GetColor(std::string_view name, Rgba fallback = Rgba::White()) const;
    bool HasColor(std::string_view name) const { return m_colors.contains(std::string(name)); }
    void SetVector(std::string_view name, Vector value) { m_vectors[std::string(name)] = value; }
    Vector GetVector(std::string_view name, Vector fallback = {0, 0, 0, 0}) const;
    void SetTexture(std::string_view name, std::string sprite) {
        m_textures[std::string(name)] = std::move(sprite);
    }
    std::string GetTexture(std::string_view name) const;

    // The tint this material puts on what it draws ("_Color" times "_Alpha").
    Rgba Tint() const;

    bool operator==(const Material&) const = default;

private:
    friend struct FieldCodec<Material>;

    std::string m_name;
    std::string m_shader;
    std::map<std::string, float, std::less<>> m_floats;
    std::map<std::string, Rgba, std::less<>> m_colors;
    std::map<std::string, Vector, std::less<>> m_vectors;
    std::map<std::string, std::string, std::less<>> m_textures;
};

// In scene data: a shader name, or
//   {"name": "...", "shader": "...", "floats": {"_BumpAmt": 1}, "colors": {"_Color": "#ff0000"},
//    "vectors": {"direction": [1, 1, 1, 0]}, "textures": {"_DispTex": "SpriteName"}}
template <>
struct FieldCodec<Material> {
    static bool Read(const Json& j, Material& out, ReadContext& ctx);
    static Json Write(const Material& v);
};

} // namespace varo
