#pragma once

#include "platform/render/ColourAdjust.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"

#include <memory>
#include <vector>

namespace varo {

// A sprite on a quad in the object's plane (local x and y), projected through the camera, so it
// also works with perspective cameras. It shows `sprite` when set, else the procedural `shape`
// of `size` world units (centred on the object). `color` tints it; flips mirror it about the
// object's origin. A material's colour adjustment (see ColourAdjust) recolours it.
class SpriteRenderer : public Renderer {
public:
    SpriteHandle sprite;
    ShapeKind shape = ShapeKind::None;
    Vec2 size{1.0f, 1.0f};
    float cornerRadius = 0.1f;
    std::vector<Vec2> points; // polygon corners, local units
    Rgba color = Rgba::White();
    bool flipX = false;
    bool flipY = false;

    // The size of what is shown, in local units (before the object's scale).
    Vec2 SpriteSize() const;
    void Draw(DrawContext& context) override;

private:
    const Sprite* ShapeSprite();

    std::shared_ptr<const Sprite> m_shapeSprite;
    ShapeKind m_shapeKind = ShapeKind::None;
    Vec2 m_shapeSize;
    float m_shapeRadius = 0.0f;
    std::vector<Vec2> m_shapePoints;
    AdjustedTexture m_adjusted; // the material's colour adjustment, when it asks for one
};

} // namespace varo
