/*
 * Turns a list of points into a ribbon whose width and colour vary from start to end. Draw brings
 * the points into world space and hands them to the context with two callbacks, which work out
 * width and colour for a point index. SortPoint gives the average of the same points as the place
 * to sort by.
 */
#include "platform/render/LineRenderer.h"

#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/render/DrawContext.h"

#include <algorithm>

namespace varo {

VARO_REGISTER_COMPONENT(LineRenderer) {
    type.Base<Renderer>()
        .Field("points", &LineRenderer::points)
        .Field("worldSpace", &LineRenderer::worldSpace)
        .Field("loop", &LineRenderer::loop)
        .Field("startWidth", &LineRenderer::startWidth)
        .Field("endWidth", &LineRenderer::endWidth)
        .Field("widthCurve", &LineRenderer::widthCurve)
        .Field("widthMultiplier", &LineRenderer::widthMultiplier)
        .Field("startColor", &LineRenderer::startColor)
        .Field("endColor", &LineRenderer::endColor);
}

// Points below the new count keep their values, and a negative count empties the list.
void LineRenderer::SetPointCount(int count) {
    points.resize(static_cast<std::size_t>(std::max(0, count)));
}

void LineRenderer::SetPoint(int index, Vec3 point) {
    if (index >= 0 && index < PointCount()) {
        points[static_cast<std::size_t>(index)] = point;
    }
}

Vec3 LineRenderer::GetPoint(int index) const {
    return index >= 0 && index < PointCount() ? points[static_cast<std::size_t>(index)] : Vec3();
}

// Widths 0.1 to 0.3 at `along` 0.5 with an empty curve and a multiplier of 2 give 0.2 * 1 * 2 =
// 0.4.
float LineRenderer::WidthAt(float along) const {
    const float curve = widthCurve.Empty() ? 1.0f : widthCurve.Evaluate(along);
    return (startWidth + (endWidth - startWidth) * along) * curve * widthMultiplier;
}

Vec3 LineRenderer::SortPoint() const {
    // Without points there is no average to divide out, so the object's own position stands in.
    if (points.empty()) {
        return GetTransform().Position();
    }
    Vec3 sum;
    for (const Vec3& p : points) {
        sum += p;
    }
    sum = sum / static_cast<float>(points.size());
    return worldSpace ? sum : GetTransform().TransformPoint(sum);
}

void LineRenderer::Draw(DrawContext& context) {
    // This also keeps `last` at 1 or more, so the divisions by it below are valid.
    if (points.size() < 2) {
        return;
    }
    // Works on a copy, so the stored points stay in local space for the next draw.
    std::vector<Vec3> world = points;
    if (!worldSpace) {
        const Mat4 m = GetTransform().LocalToWorld();
        for (Vec3& p : world) {
            p = m.MultiplyPoint3x4(p);
        }
    }
    // The place along the line goes by index, not by distance: of five points, the second is at
    // 0.25 however far apart they lie.
    const float last = static_cast<float>(world.size() - 1);
    const Rgba tint = material.Tint();
    context.Ribbon(
        world, [&](std::size_t i) { return WidthAt(static_cast<float>(i) / last); },
        [&](std::size_t i) {
            const Rgba c = Rgba::Lerp(startColor, endColor, static_cast<float>(i) / last);
            return Rgba{c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
        },
        loop);
}

} // namespace varo
