/*
 * Draws one quad per object, textured from a named sprite or a shared shape mask, or plain for a
 * rectangle. Draw picks the source, works out the colour, places the corners around the pivot and
 * passes them to the draw context in world space. The shape sprite is kept between frames and
 * fetched again only when a shape field differs from the values it was made with.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/render/DrawContext.h"

#include <utility>

namespace varo {

VARO_REGISTER_COMPONENT(SpriteRenderer) {
    type.Base<Renderer>()
        .Field("sprite", &SpriteRenderer::sprite)
        .Field("shape", &SpriteRenderer::shape)
        .Field("size", &SpriteRenderer::size)
        .Field("cornerRadius", &SpriteRenderer::cornerRadius)
        .Field("points", &SpriteRenderer::points)
        .Field("color", &SpriteRenderer::color)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY);
}

Vec2 SpriteRenderer::SpriteSize() const {
    if (const Sprite* s = sprite.Get()) {
        return s->size;
    }
    return size;
}

const Sprite* SpriteRenderer::ShapeSprite() {
    // The fields are public and can change without notice, so they are compared on each call. This
    // spares the library's key building and the sprite copy while nothing has changed.
    if (!m_shapeSprite || m_shapeKind != shape || !(m_shapeSize == size) || m_shapeRadius != cornerRadius ||
        m_shapePoints != points) {
        m_shapeKind = shape;
        m_shapeSize = size;
        m_shapeRadius = cornerRadius;
        m_shapePoints = points;
        m_shapeSprite = SpriteLibrary::Shape(shape, size, cornerRadius, points);
    }
    return m_shapeSprite.get();
}

void SpriteRenderer::Draw(DrawContext& context) {
    const Sprite* shown = sprite.Get();
    const Image* texture = nullptr;
    Vec2 extent = size;
    Vec2 pivot{0.5f, 0.5f};
    // A sprite hides the shape. Rectangle matches no branch and goes on with a null texture,
    // because a plain coloured quad already is a rectangle.
    if (shown != nullptr) {
        texture = shown->texture.get();
        extent = shown->size;
        pivot = shown->pivot;
    } else if (shape == ShapeKind::None) {
        return;
    } else if (shape != ShapeKind::Rectangle) {
        shown = ShapeSprite();
        texture = shown->texture.get();
        extent = shown->size;
        pivot = shown->pivot;
    }
    Rgba tint = material.Tint();
    Rgba c{color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
    // With a texture the adjustment is left to `m_adjusted`; without one it can be applied
    // straight to the vertex colour.
    if (texture != nullptr) {
        texture = m_adjusted.Get(texture, material);
    } else if (const ColourAdjust adjust = ColourAdjust::FromMaterial(material); !adjust.Identity()) {
        c = adjust.Apply(c);
    }
    if (c.a <= 0.0f) {
        return;
    }
    // Mirroring moves the quad about the object's origin and turns the texture with it.
    float left = -pivot.x * extent.x;
    float right = left + extent.x;
    float bottom = -pivot.y * extent.y;
    float top = bottom + extent.y;
    float uLeft = 0.0f;
    float uRight = 1.0f;
    float vBottom = 1.0f; // texture rows run down
    float vTop = 0.0f;
    // With a width of 2 and a pivot of 0.25 the quad spans -0.5 to 1.5 and becomes -1.5 to 0.5.
    // Swapping before negating keeps `left` below `right`, so the corner order stays the same and
    // only the texture is reversed.
    if (flipX) {
        std::swap(left, right);
        left = -left;
        right = -right;
        std::swap(uLeft, uRight);
    }
    if (flipY) {
        std::swap(bottom, top);
        bottom = -bottom;
        top = -top;
        std::swap(vBottom, vTop);
    }
    const Mat4 m = GetTransform().LocalToWorld();
    const WorldVertex quad[4] = {
        {m.MultiplyPoint3x4({left, bottom, 0}), {uLeft, vBottom}, c},
        {m.MultiplyPoint3x4({left, top, 0}), {uLeft, vTop}, c},
        {m.MultiplyPoint3x4({right, top, 0}), {uRight, vTop}, c},
        {m.MultiplyPoint3x4({right, bottom, 0}), {uRight, vBottom}, c},
    };
    context.Quad(quad, texture);
}

} // namespace varo
