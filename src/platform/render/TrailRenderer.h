#pragma once

#include "platform/render/Renderer.h"

#include <deque>

namespace varo {

// A ribbon left behind a moving object: a point is recorded after each frame once the object has
// moved `minPointDistance` from the last one, and forgotten `pointLifetime` seconds later. The ribbon
// runs from the object (start width and colour) to the oldest point (end width and colour).
class TrailRenderer : public Renderer {
public:
    float pointLifetime = 1.0f;
    float minPointDistance = 0.1f;
    float startWidth = 0.1f;
    float endWidth = 0.0f;
    float widthMultiplier = 1.0f;
    Rgba startColor = Rgba::White();
    Rgba endColor{1.0f, 1.0f, 1.0f, 0.0f};
    bool emitting = true;

    // Forgets every recorded point.
    void Clear() { m_points.clear(); }
    int PointCount() const { return static_cast<int>(m_points.size()); }

    void OnAfterFrame() override;
    Vec3 SortPoint() const override;
    void Draw(DrawContext& context) override;

private:
    struct Point {
        Vec3 position;
        double born;
    };
    void Forget(double now);
    std::deque<Point> m_points; // oldest first
};

} // namespace varo
