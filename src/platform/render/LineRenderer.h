#pragma once

#include "platform/Curve.h"
#include "platform/render/Renderer.h"

#include <vector>

namespace varo {

// A ribbon through points, facing the camera. The width at a point is the start-to-end width at
// its place along the line times `widthCurve` there (0..1 along the line; an empty curve is 1)
// times `widthMultiplier`; the colour runs from `startColor` to `endColor`.
class LineRenderer : public Renderer {
public:
    std::vector<Vec3> points;
    bool worldSpace = true; // else the points are in the object's local space
    bool loop = false;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Curve widthCurve;
    float widthMultiplier = 1.0f;
    Rgba startColor = Rgba::White();
    Rgba endColor = Rgba::White();

    int PointCount() const { return static_cast<int>(points.size()); }
    void SetPointCount(int count);
    void SetPoint(int index, Vec3 point); // ignored outside the list
    Vec3 GetPoint(int index) const;       // zero outside the list
    void SetPoints(std::vector<Vec3> list) { points = std::move(list); }
    float WidthAt(float along) const;

    Vec3 SortPoint() const override;
    void Draw(DrawContext& context) override;
};

} // namespace varo
