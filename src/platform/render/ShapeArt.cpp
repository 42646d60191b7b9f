#include "platform/render/ShapeArt.h"

#include <algorithm>
#include <cmath>

namespace varo {

namespace {

float BoxDistance(Vec2 p, Vec2 half, float radius) {
    const float r = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    const float qx = std::abs(p.x) - half.x + r;
    const float qy = std::abs(p.y) - half.y + r;
    const float outside = Vec2(std::max(qx, 0.0f), std::max(qy, 0.0f)).Length();
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

float EllipseDistance(Vec2 p, Vec2 half) {
    const float hx = std::max(half.x, 1e-6f);
    const float hy = std::max(half.y, 1e-6f);
    if (std::abs(hx - hy) < 1e-6f) {
        return p.Length() - hx;
    }
    // first-order estimate: the implicit function over its gradient
    const float k0 = Vec2(p.x / hx, p.y / hy).Length();
    const float k1 = Vec2(p.x / (hx * hx), p.y / (hy * hy)).Length();
    if (k1 < 1e-9f) {
        return -std::min(hx, hy);
    }
    return k0 * (k0 - 1.0f) / k1;
}

float PolygonDistance(Vec2 p, std::span<const Vec2> v) {
    if (v.size() < 3) {
        return 1e9f;
    }
    float d = Vec2::Dot(p - v[0], p - v[0]);
    float sign = 1.0f;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const Vec2 e = v[j] - v[i];
        const Vec2 w = p - v[i];
        const float t = std::clamp(Vec2::Dot(w, e) / std::max(Vec2::Dot(e, e), 1e-12f), 0.0f, 1.0f);
        const Vec2 b = w - e * t;
        d = std::min(d, Vec2::Dot(b, b));
        const bool c1 = p.y >= v[i].y;
        const bool c2 = p.y < v[j].y;
        const bool c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) {
            sign = -sign;
        }
    }
    return sign * std::sqrt(d);
}

float Coverage(float distance, float pixel) {
    return std::clamp(0.5f - distance / pixel, 0.0f, 1.0f);
}

struct FloatPixel {
    float r = 1, g = 1, b = 1, a = 0;
};

void Over(FloatPixel& dst, const Rgba& src, float coverage) {
    const float sa = src.a * coverage;
    if (sa <= 0.0f) {
        return;
    }
    const float outA = sa + dst.a * (1.0f - sa);
    if (dst.a <= 0.0f) {
        dst = {src.r, src.g, src.b, outA}; // colour bleeds into the transparent border
        return;
    }
    const float k = dst.a * (1.0f - sa);
    dst.r = (src.r * sa + dst.r * k) / outA;
    dst.g = (src.g * sa + dst.g * k) / outA;
    dst.b = (src.b * sa + dst.b * k) / outA;
    dst.a = outA;
}

} // namespace

float ShapeDistance(const ShapeLayer& layer, Vec2 point) {
    Vec2 p = point - layer.center;
    if (layer.rotation != 0.0f) {
        const float a = -layer.rotation * kDegToRad;
        const float c = std::cos(a);
        const float s = std::sin(a);
        p = {p.x * c - p.y * s, p.x * s + p.y * c};
    }
    const Vec2 half = layer.size * 0.5f;
    switch (layer.shape) {
    case ShapeKind::None:
        return 1e9f;
    case ShapeKind::Rectangle:
        return BoxDistance(p, half, 0.0f);
    case ShapeKind::RoundedRectangle:
        return BoxDistance(p, half, layer.radius);
    case ShapeKind::Circle:
        return EllipseDistance(p, half);
    case ShapeKind::Polygon:
        return PolygonDistance(p, layer.points);
    }
    return 1e9f;
}

Image PaintShapes(std::span<const ShapeLayer> layers, Vec2 areaMin, Vec2 areaSize, float pixelsPerUnit) {
    const int width = std::clamp(static_cast<int>(std::ceil(areaSize.x * pixelsPerUnit)), 1, 2048);
    const int height = std::clamp(static_cast<int>(std::ceil(areaSize.y * pixelsPerUnit)), 1, 2048);
    const float pixelX = areaSize.x / static_cast<float>(width);
    const float pixelY = areaSize.y / static_cast<float>(height);
    const float pixel = std::max(pixelX, pixelY);
    std::vector<FloatPixel> canvas(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (const ShapeLayer& layer : layers) {
        // the rows and columns the shape can touch
        float extent = std::max(layer.size.x, layer.size.y) * 0.75f + layer.outlineWidth + 2.0f * pixel;
        for (const Vec2& v : layer.points) {
            extent = std::max(extent, v.Length() + layer.outlineWidth + 2.0f * pixel);
        }
        const int cx0 = std::max(0, static_cast<int>((layer.center.x - extent - areaMin.x) / pixelX));
        const int cx1 = std::min(width, static_cast<int>((layer.center.x + extent - areaMin.x) / pixelX) + 1);
        const int cy0 = std::max(0, static_cast<int>((layer.center.y - extent - areaMin.y) / pixelY));
        const int cy1 =
            std::min(height, static_cast<int>((layer.center.y + extent - areaMin.y) / pixelY) + 1);
        const float halfHeight = std::max(layer.size.y * 0.5f, 1e-6f);
        for (int y = cy0; y < cy1; ++y) {
            const float wy = areaMin.y + (static_cast<float>(y) + 0.5f) * pixelY;
            // image rows run downwards
            FloatPixel* row =
                canvas.data() + static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width);
            for (int x = cx0; x < cx1; ++x) {
                const Vec2 p{areaMin.x + (static_cast<float>(x) + 0.5f) * pixelX, wy};
                const float d = ShapeDistance(layer, p);
                if (d > pixel) {
                    continue;
                }
                if (layer.outlineWidth > 0.0f) {
                    // a ring: the outline shows around a see-through fill, not under it
                    Over(row[x], layer.outlineColor,
                         Coverage(d, pixel) - Coverage(d + layer.outlineWidth, pixel));
                }
                Rgba fill = layer.color;
                if (layer.gradient) {
                    const float t =
                        std::clamp((p.y - layer.center.y) / (2.0f * halfHeight) + 0.5f, 0.0f, 1.0f);
                    fill = Rgba::Lerp(layer.gradientColor, layer.color, t);
                }
                Over(row[x], fill, Coverage(d + layer.outlineWidth, pixel));
            }
        }
    }
    Image out(width, height);
    for (std::size_t i = 0; i < canvas.size(); ++i) {
        const FloatPixel& f = canvas[i];
        out.Data()[i] = ToPixel({f.r, f.g, f.b, f.a});
    }
    return out;
}

} // namespace varo
