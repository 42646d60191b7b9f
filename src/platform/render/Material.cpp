/*
 * Looks up a material's named parameters and converts materials to and from JSON. A getter returns
 * its fallback for a name that is not set and never adds an entry. Read accepts null, a bare
 * shader name or an object of parameter groups, and Write produces the object form with the same
 * keys.
 */
#include "platform/render/Material.h"

namespace varo {

float Material::GetFloat(std::string_view name, float fallback) const {
    auto it = m_floats.find(name);
    return it == m_floats.end() ? fallback : it->second;
}

Rgba Material::GetColor(std::string_view name, Rgba fallback) const {
    auto it = m_colors.find(name);
    return it == m_colors.end() ? fallback : it->second;
}

Material::Vector Material::GetVector(std::string_view name, Vector fallback) const {
    auto it = m_vectors.find(name);
    return it == m_vectors.end() ? fallback : it->second;
}

std::string Material::GetTexture(std::string_view name) const {
    auto it = m_textures.find(name);
    return it == m_textures.end() ? std::string() : it->second;
}

// A missing "_Color" counts as white and a missing "_Alpha" as 1, so a material without them
// changes nothing. A colour alpha of 0.5 with "_Alpha" 0.5 gives 0.25.
Rgba Material::Tint() const {
    Rgba c = GetColor("_Color");
    c.a *= GetFloat("_Alpha", 1.0f);
    return c;
}

bool FieldCodec<Material>::Read(const Json& j, Material& out, ReadContext& ctx) {
    // Starts from a default material, so no parameter of the earlier value survives; null leaves
    // just that default.
    out = Material();
    if (j.is_null()) {
        return true;
    }
    if (j.is_string()) {
        out.m_shader = j.get<std::string>();
        return true;
    }
    if (!j.is_object()) {
        return ctx.Fail(std::string("expected a material (a shader name or an object), got ") +
                        JsonTypeName(j));
    }
    // The path in `ctx.field` is extended for each entry, as in "material.floats._BumpAmt", so
    // that a failure names its place. It is put back before the return for the caller's next
    // field.
    const std::string field = ctx.field;
    bool ok = true;
    for (const auto& [key, value] : j.items()) {
        ctx.field = field + "." + key;
        if (key == "name" || key == "shader") {
            std::string text;
            if (FieldCodec<std::string>::Read(value, text, ctx)) {
                (key == "name" ? out.m_name : out.m_shader) = text;
            } else {
                ok = false;
            }
            continue;
        }
        if (key != "floats" && key != "colors" && key != "vectors" && key != "textures") {
            // The call stands before `&& ok` on purpose: the other way round, one failure would
            // skip the calls after it, and later parameters would go unread.
            ok = ctx.Fail("unknown field") && ok;
            continue;
        }
        if (!value.is_object()) {
            ok = ctx.Fail("expected an object of named parameters") && ok;
            continue;
        }
        for (const auto& [name, param] : value.items()) {
            ctx.field = field + "." + key + "." + name;
            if (key == "floats") {
                float f = 0;
                ok = FieldCodec<float>::Read(param, f, ctx) && ok;
                // The entry is stored even when its value failed to read, so a caller has to go by
                // the result and not by what `out` holds.
                out.m_floats[name] = f;
            } else if (key == "colors") {
                Rgba c;
                ok = FieldCodec<Rgba>::Read(param, c, ctx) && ok;
                out.m_colors[name] = c;
            } else if (key == "vectors") {
                Material::Vector v{0, 0, 0, 0};
                ok = FieldCodec<Material::Vector>::Read(param, v, ctx) && ok;
                out.m_vectors[name] = v;
            } else {
                // Only "textures" can reach this branch, as other keys were turned away above.
                std::string t;
                ok = FieldCodec<std::string>::Read(param, t, ctx) && ok;
                out.m_textures[name] = t;
            }
        }
    }
    ctx.field = field;
    return ok;
}

Json FieldCodec<Material>::Write(const Material& v) {
    Json out = Json::object();
    if (!v.m_name.empty()) {
        out["name"] = v.m_name;
    }
    // The shader is written even when empty, while the name is left out then. A group such as
    // "floats" comes into being with its first entry, so empty groups do not appear.
    out["shader"] = v.m_shader;
    for (const auto& [k, f] : v.m_floats) {
        out["floats"][k] = f;
    }
    for (const auto& [k, c] : v.m_colors) {
        out["colors"][k] = FieldCodec<Rgba>::Write(c);
    }
    for (const auto& [k, vec] : v.m_vectors) {
        out["vectors"][k] = FieldCodec<Material::Vector>::Write(vec);
    }
    for (const auto& [k, t] : v.m_textures) {
        out["textures"][k] = t;
    }
    return out;
}

} // namespace varo
