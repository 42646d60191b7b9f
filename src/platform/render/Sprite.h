#pragma once

#include "platform/FieldCodec.h"
#include "platform/render/Image.h"
#include "platform/render/ShapeArt.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace varo {

// A picture to put on a quad: a texture, its size in world units and its pivot (the point of
// the picture that sits on the object's position, 0..1 from the bottom-left corner).
struct Sprite {
    std::string name;
    std::shared_ptr<const Image> texture;
    Vec2 size{1.0f, 1.0f};
    Vec2 pivot{0.5f, 0.5f};
};

// Sprites by name, from data/sprites/: NAME.png (100 pixels per unit, centred pivot, or the
// "pixelsPerUnit" and "pivot" of a NAME.json beside it), or a procedural NAME.json:
//   {"size": [w, h], "pivot": [0.5, 0.5], "pixelsPerUnit": 100, "shapes": [ShapeLayer, ...]}
// with the shapes in world units around the pivot. A missing or bad sprite logs one error and
// reads as null. The cache belongs to the current engine.
class SpriteLibrary {
public:
    static std::shared_ptr<const Sprite> Get(const std::string& name);
    static bool Exists(const std::string& name);
    // A white shape of the given size, cached by its parameters; renderers tint it.
    static std::shared_ptr<const Sprite> Shape(ShapeKind kind, Vec2 size, float radius,
                                               std::span<const Vec2> points = {});
    // Builds a procedural sprite from its description (tests, tools).
    static std::shared_ptr<const Sprite> FromJson(const Json& doc, const std::string& name,
                                                  std::vector<LoadProblem>& problems);
    static void Clear();
};

// A sprite field of scene data: the sprite's name (null or "" for none).
class SpriteHandle {
public:
    SpriteHandle() = default;
    SpriteHandle(std::string name) : m_name(std::move(name)) {} // NOLINT: names convert freely
    SpriteHandle(std::shared_ptr<const Sprite> sprite);         // NOLINT

    const std::string& Name() const { return m_name; }
    bool Empty() const { return m_name.empty() && !m_sprite; }
    // Loads on first use.
    const Sprite* Get() const;
    bool operator==(const SpriteHandle& o) const { return m_name == o.m_name && Get() == o.Get(); }

private:
    std::string m_name;
    mutable std::shared_ptr<const Sprite> m_sprite;
    mutable bool m_resolved = false;
};

template <>
struct FieldCodec<SpriteHandle> {
    static bool Read(const Json& j, SpriteHandle& out, ReadContext& ctx);
    static Json Write(const SpriteHandle& v) { return v.Name().empty() ? Json(nullptr) : Json(v.Name()); }
};

} // namespace varo
