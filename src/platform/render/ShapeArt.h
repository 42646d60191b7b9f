#pragma once

#include "platform/FieldCodec.h"
#include "platform/Math.h"
#include "platform/render/Image.h"

#include <span>
#include <vector>

namespace varo {

// The procedural shapes the game's art is made of.
enum class ShapeKind { None, Rectangle, RoundedRectangle, Circle, Polygon };

inline std::span<const EnumEntry> DescribeEnum(ShapeKind) {
    static const EnumEntry entries[] = {
        {"none", 0}, {"rectangle", 1}, {"roundedRectangle", 2}, {"circle", 3}, {"polygon", 4}};
    return entries;
}

// One shape of a drawing, in the drawing's units (world units for sprites), centred on `center`.
// A circle fills the ellipse inside `size`; a polygon's points are relative to `center`.
struct ShapeLayer {
    ShapeKind shape = ShapeKind::Rectangle;
    Vec2 center{0.0f, 0.0f};
    Vec2 size{1.0f, 1.0f};
    float radius = 0.1f;   // corner radius of a rounded rectangle
    float rotation = 0.0f; // degrees, anticlockwise
    std::vector<Vec2> points;
    Rgba color = Rgba::White();
    bool gradient = false; // shade from `color` at the top to `gradientColor` at the bottom
    Rgba gradientColor = Rgba::Black();
    float outlineWidth = 0.0f;
    Rgba outlineColor = Rgba::Black();

    template <class F>
    static void Describe(F& f) {
        f.Field("shape", &ShapeLayer::shape)
            .Field("center", &ShapeLayer::center)
            .Field("size", &ShapeLayer::size)
            .Field("radius", &ShapeLayer::radius)
            .Field("rotation", &ShapeLayer::rotation)
            .Field("points", &ShapeLayer::points)
            .Field("color", &ShapeLayer::color)
            .Field("gradient", &ShapeLayer::gradient)
            .Field("gradientColor", &ShapeLayer::gradientColor)
            .Field("outlineWidth", &ShapeLayer::outlineWidth)
            .Field("outlineColor", &ShapeLayer::outlineColor);
    }
};

// Signed distance from a point to a shape (negative inside), in the shape's units.
float ShapeDistance(const ShapeLayer& layer, Vec2 point);

// Paints shapes, in order, into a transparent image that covers `area` (left, bottom, width,
// height in drawing units) at `pixelsPerUnit`. Edges are smoothed over one pixel.
Image PaintShapes(std::span<const ShapeLayer> layers, Vec2 areaMin, Vec2 areaSize, float pixelsPerUnit);

} // namespace varo
