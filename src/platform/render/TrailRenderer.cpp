/*
 * Records where an object has been and draws those places as a ribbon that changes width and
 * colour with age. OnAfterFrame drops old points and adds new ones at the back of the deque; Draw
 * walks it from the back, so the ribbon starts at the object. Both take the time from the same
 * clock.
 */
#include "platform/render/TrailRenderer.h"

#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/render/DrawContext.h"

#include <algorithm>
#include <vector>

namespace varo {

VARO_REGISTER_COMPONENT(TrailRenderer) {
    type.Base<Renderer>()
        .Field("pointLifetime", &TrailRenderer::pointLifetime)
        .Field("minPointDistance", &TrailRenderer::minPointDistance)
        .Field("startWidth", &TrailRenderer::startWidth)
        .Field("endWidth", &TrailRenderer::endWidth)
        .Field("widthMultiplier", &TrailRenderer::widthMultiplier)
        .Field("startColor", &TrailRenderer::startColor)
        .Field("endColor", &TrailRenderer::endColor)
        .Field("emitting", &TrailRenderer::emitting)
        .Operation("Clear", &TrailRenderer::Clear);
}

void TrailRenderer::Forget(double now) {
    // Points are stored oldest first, so the loop can stop at the first one still young enough.
    while (!m_points.empty() && now - m_points.front().born > static_cast<double>(pointLifetime)) {
        m_points.pop_front();
    }
}

void TrailRenderer::OnAfterFrame() {
    const double now = Time::Get().time;
    // Runs before the emitting test so that a trail keeps shrinking after emission stops.
    Forget(now);
    if (!emitting) {
        return;
    }
    const Vec3 here = GetTransform().Position();
    if (m_points.empty() || Vec3::Distance(m_points.back().position, here) >= minPointDistance) {
        m_points.push_back({here, now});
    }
}

Vec3 TrailRenderer::SortPoint() const {
    return GetTransform().Position();
}

void TrailRenderer::Draw(DrawContext& context) {
    const double now = Time::Get().time;
    std::vector<Vec3> points;
    std::vector<float> ages;
    points.reserve(m_points.size() + 1);
    // newest first: the object itself, then the recorded points back in time
    if (emitting) {
        // The last recorded point can lag by up to `minPointDistance`; adding the live position
        // keeps the ribbon attached to the object.
        points.push_back(GetTransform().Position());
        ages.push_back(0.0f);
    }
    for (auto it = m_points.rbegin(); it != m_points.rend(); ++it) {
        const float age = static_cast<float>(now - it->born);
        if (age > pointLifetime) {
            break;
        }
        // Two points in the same place would give a segment without a direction. `points` and
        // `ages` must grow together, as the callbacks below use one index for both.
        if (!points.empty() && Vec3::Distance(points.back(), it->position) < 1e-5f) {
            continue;
        }
        points.push_back(it->position);
        ages.push_back(age);
    }
    if (points.size() < 2) {
        return;
    }
    // Keeps the division by age span valid when the lifetime is zero.
    const float span = std::max(pointLifetime, 1e-4f);
    const Rgba tint = material.Tint();
    context.Ribbon(
        points,
        [&](std::size_t i) {
            // With a lifetime of 1 and widths from 0.1 to 0, a point aged 0.25 gets a width of
            // 0.075.
            const float t = std::clamp(ages[i] / span, 0.0f, 1.0f);
            return (startWidth + (endWidth - startWidth) * t) * widthMultiplier;
        },
        [&](std::size_t i) {
            const Rgba c = Rgba::Lerp(startColor, endColor, std::clamp(ages[i] / span, 0.0f, 1.0f));
            return Rgba{c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
        },
        false);
}

} // namespace varo
