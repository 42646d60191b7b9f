#pragma once

#include "platform/FieldCodec.h"
#include "platform/Math.h"
#include "platform/render/Sprite.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace varo {

// How one kind of edge (top, side, underside) is drawn: a strip of `width` world units laid
// along the path, `offset` of it outside the path, its sprite repeating every `repeat` units
// (the sprite's top row outside). `cap` closes each end of a run of such edges, `capLength`
// long, its left column against the strip (mirrored at a run's start).
struct TerrainEdgeStyle {
    SpriteHandle sprite;
    float width = 0.5f;
    float offset = 0.0f;
    float repeat = 2.0f;
    SpriteHandle cap;
    float capLength = 0.5f;
    Rgba color = Rgba::White();

    template <class F>
    static void Describe(F& f) {
        f.Field("sprite", &TerrainEdgeStyle::sprite)
            .Field("width", &TerrainEdgeStyle::width)
            .AtLeast(0)
            .Field("offset", &TerrainEdgeStyle::offset)
            .Field("repeat", &TerrainEdgeStyle::repeat)
            .Check([](const Json& j) { return !j.is_number() || j.get<double>() > 0.01; },
                   "must be above 0.01")
            .Field("cap", &TerrainEdgeStyle::cap)
            .Field("capLength", &TerrainEdgeStyle::capLength)
            .AtLeast(0)
            .Field("color", &TerrainEdgeStyle::color);
    }
};

// The look of a path terrain: a fill texture tiled every `fillTile` units, shaded from
// `fillColor` at the top of the body to `fillDeepColor` `fillFade` units below it, and the
// three edge styles. Edges whose outside is within `topAngle` degrees of up are tops, within
// `underAngle` of down undersides, the rest sides.
struct TerrainMaterial {
    std::string name;
    SpriteHandle fill;
    float fillTile = 4.0f;
    Rgba fillColor = Rgba::White();
    Rgba fillDeepColor = Rgba::White();
    float fillFade = 6.0f;
    TerrainEdgeStyle top;
    TerrainEdgeStyle side;
    TerrainEdgeStyle under;
    float topAngle = 50.0f;
    float underAngle = 40.0f;

    template <class F>
    static void Describe(F& f) {
        f.Field("fill", &TerrainMaterial::fill)
            .Field("fillTile", &TerrainMaterial::fillTile)
            .Check([](const Json& j) { return !j.is_number() || j.get<double>() > 0.01; },
                   "must be above 0.01")
            .Field("fillColor", &TerrainMaterial::fillColor)
            .Field("fillDeepColor", &TerrainMaterial::fillDeepColor)
            .Field("fillFade", &TerrainMaterial::fillFade)
            .Check([](const Json& j) { return !j.is_number() || j.get<double>() > 0.0; }, "must be above 0")
            .Field("top", &TerrainMaterial::top)
            .Field("side", &TerrainMaterial::side)
            .Field("under", &TerrainMaterial::under)
            .Field("topAngle", &TerrainMaterial::topAngle)
            .Within(0, 90)
            .Field("underAngle", &TerrainMaterial::underAngle)
            .Within(0, 90);
    }
};

// Terrain materials by name, from data/terrains/NAME.json. A missing or bad file logs one
// error (naming the file and field) and reads as null. The cache belongs to the current engine.
class TerrainMaterialLibrary {
public:
    static std::shared_ptr<const TerrainMaterial> Get(const std::string& name);
    // Every problem of every file in `dir` (for the data check).
    static std::vector<LoadProblem> CheckDir(const std::filesystem::path& dir);
};

// A terrain-material field of scene data: the material's name. Two handles are the same
// material when they name the same one.
class TerrainMaterialHandle {
public:
    TerrainMaterialHandle() = default;
    TerrainMaterialHandle(std::string name) : m_name(std::move(name)) {} // NOLINT: names convert freely

    const std::string& Name() const { return m_name; }
    bool Empty() const { return m_name.empty(); }
    const TerrainMaterial* Get() const;
    bool operator==(const TerrainMaterialHandle& o) const { return m_name == o.m_name; }

private:
    std::string m_name;
    mutable std::shared_ptr<const TerrainMaterial> m_material;
    mutable bool m_resolved = false;
};

template <>
struct FieldCodec<TerrainMaterialHandle> {
    static bool Read(const Json& j, TerrainMaterialHandle& out, ReadContext& ctx);
    static Json Write(const TerrainMaterialHandle& v) {
        return v.Name().empty() ? Json(nullptr) : Json(v.Name());
    }
};

} // namespace varo
