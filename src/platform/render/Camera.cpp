/*
 * Keeps the list of enabled cameras and converts points between world, viewport and screen space.
 * Cameras enter the shared registry in OnEnable and leave it in OnDisable or on destruction; the
 * same registry holds the target size from which pixel rectangles and aspect ratios follow.
 * Conversions run world to view to clip to viewport to screen, and back again, with z carrying the
 * distance along the camera's view axis throughout.
 */
#include "platform/render/Camera.h"

#include "platform/SceneObject.h"
#include "platform/ServiceState.h"
#include "platform/TypeRegistry.h"
#include "platform/render/Display.h"

#include <algorithm>
#include <cmath>

namespace varo {

VARO_REGISTER_COMPONENT(Camera) {
    type.Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearPlane", &Camera::nearPlane)
        .Field("farPlane", &Camera::farPlane)
        .Field("viewport", &Camera::viewport)
        .Field("depth", &Camera::depth)
        .Field("clearMode", &Camera::clearMode)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("layerMask", &Camera::layerMask);
}

namespace {

// Shared by all cameras of one service state. A target size of zero or less means that the
// display's size is used instead.
struct Registry {
    std::vector<Camera*> cameras;
    int targetWidth = 0;
    int targetHeight = 0;
};

Registry& Cameras() {
    return ServiceState<Registry>();
}

} // namespace

std::string Resolution::Text() const {
    std::string text = std::to_string(width) + " x " + std::to_string(height);
    if (refreshRate > 0) {
        text += " @ " + std::to_string(refreshRate) + "Hz";
    }
    return text;
}

void Camera::OnEnable() {
    // The flag keeps a repeated enable from listing the camera twice, and lets OnDisable run again
    // harmlessly from the destructor.
    if (!m_registered) {
        Cameras().cameras.push_back(this);
        m_registered = true;
    }
}

void Camera::OnDisable() {
    if (m_registered) {
        std::erase(Cameras().cameras, this);
        m_registered = false;
    }
}

Camera::~Camera() {
    // Drops the raw pointer from the registry if the camera is still listed, so All never walks
    // over a destroyed camera.
    OnDisable();
}

std::vector<Camera*> Camera::All() {
    std::vector<Camera*> out;
    for (Camera* c : Cameras().cameras) {
        if (c->IsActiveAndEnabled()) {
            out.push_back(c);
        }
    }
    // Lower depth comes first and equal depths fall back to creation order, so the result doesn't
    // depend on the order in which cameras were enabled.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        if (a->depth != b->depth) {
            return a->depth < b->depth;
        }
        return a->CreationSequence() < b->CreationSequence();
    });
    return out;
}

Camera* Camera::Main() {
    // All is sorted, so among several tagged cameras the one with the lowest depth wins.
    for (Camera* c : All()) {
        if (c->Object().CompareTag("MainCamera")) {
            return c;
        }
    }
    return nullptr;
}

void Camera::SetTargetSize(int width, int height) {
    Cameras().targetWidth = width;
    Cameras().targetHeight = height;
}

int Camera::TargetWidth() {
    return Cameras().targetWidth > 0 ? Cameras().targetWidth : Display::Width();
}
int Camera::TargetHeight() {
    return Cameras().targetHeight > 0 ? Cameras().targetHeight : Display::Height();
}

ViewRect Camera::PixelRect() const {
    const float w = static_cast<float>(TargetWidth());
    const float h = static_cast<float>(TargetHeight());
    const float x0 = std::clamp(viewport.x, 0.0f, 1.0f);
    const float y0 = std::clamp(viewport.y, 0.0f, 1.0f);
    // The edges are clamped, not the size, so a part hanging outside the target is cut off: x
    // -0.25 with width 0.5 on 800 pixels gives 0 to 200, not 400 pixels.
    const float x1 = std::clamp(viewport.x + viewport.width, 0.0f, 1.0f);
    const float y1 = std::clamp(viewport.y + viewport.height, 0.0f, 1.0f);
    return {x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h};
}

float Camera::Aspect() const {
    const ViewRect r = PixelRect();
    return r.height > 0.0f ? r.width / r.height : 1.0f;
}

// Visible height divided by pixel height: an orthographic size of 5 over 1000 pixels gives 0.01.
// In perspective the height grows with the depth. The floor of one pixel avoids dividing by zero.
float Camera::WorldUnitsPerPixel(float atDepth) const {
    const float h = std::max(PixelHeight(), 1.0f);
    if (orthographic) {
        return 2.0f * orthographicSize / h;
    }
    return 2.0f * atDepth * std::tan(fieldOfView * kDegToRad * 0.5f) / h;
}

Mat4 Camera::CameraToWorldMatrix() const {
    const Transform& t = GetTransform();
    // Scale is fixed at one, so scaling the camera's object doesn't change the view.
    return Mat4::TRS(t.Position(), t.Rotation(), {1, 1, 1});
}

Mat4 Camera::WorldToCameraMatrix() const {
    return CameraToWorldMatrix().Inverse();
}

void Camera::ViewToClip(Vec3 view, float& x, float& y, float& w) const {
    const float aspect = Aspect();
    if (orthographic) {
        const float size = orthographicSize != 0.0f ? orthographicSize : 1e-6f;
        x = view.x / (size * aspect);
        y = view.y / size;
        w = 1.0f;
        return;
    }
    // The clamp keeps the tangent away from zero and from its pole at 90 degrees. At a field of
    // view of 90 the factor is 1, so view y 2 at depth 4 divides to 0.5, which is viewport y 0.75.
    const float f = 1.0f / std::tan(std::clamp(fieldOfView, 0.01f, 179.0f) * kDegToRad * 0.5f);
    x = view.x * f / aspect;
    y = view.y * f;
    w = view.z;
}

Vec3 Camera::WorldToViewport(Vec3 world) const {
    const Transform& t = GetTransform();
    const Vec3 view = t.Rotation().Inverse().Rotate(world - t.Position());
    float x = 0;
    float y = 0;
    float w = 0;
    ViewToClip(view, x, y, w);
    // Keeps the division finite near the camera's plane while preserving the sign. Points behind a
    // perspective camera come out mirrored, so callers must check for a negative z.
    if (std::abs(w) < 1e-6f) {
        w = w < 0.0f ? -1e-6f : 1e-6f;
    }
    return {(x / w + 1.0f) * 0.5f, (y / w + 1.0f) * 0.5f, view.z};
}

// Undoes WorldToViewport, with point.z as the view distance. In perspective, a distance of zero
// lands every point on the camera's position.
Vec3 Camera::ViewportToWorld(Vec3 point) const {
    const float nx = point.x * 2.0f - 1.0f;
    const float ny = point.y * 2.0f - 1.0f;
    const float aspect = Aspect();
    Vec3 view;
    if (orthographic) {
        view = {nx * orthographicSize * aspect, ny * orthographicSize, point.z};
    } else {
        const float tanHalf = std::tan(std::clamp(fieldOfView, 0.01f, 179.0f) * kDegToRad * 0.5f);
        view = {nx * point.z * tanHalf * aspect, ny * point.z * tanHalf, point.z};
    }
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation().Rotate(view);
}

Vec3 Camera::ViewportToScreen(Vec3 point) const {
    const ViewRect r = PixelRect();
    return {r.x + point.x * r.width, r.y + point.y * r.height, point.z};
}

Vec3 Camera::ScreenToViewport(Vec3 screen) const {
    const ViewRect r = PixelRect();
    // An empty rectangle maps to 0 on that axis instead of dividing by zero.
    return {r.width > 0.0f ? (screen.x - r.x) / r.width : 0.0f,
            r.height > 0.0f ? (screen.y - r.y) / r.height : 0.0f, screen.z};
}

Vec3 Camera::WorldToScreen(Vec3 world) const {
    return ViewportToScreen(WorldToViewport(world));
}

Vec3 Camera::ScreenToWorld(Vec3 screen) const {
    return ViewportToWorld(ScreenToViewport(screen));
}

Ray3 Camera::RayThroughViewport(Vec3 point) const {
    // The ray starts on the near plane and the given z is ignored. Orthographic rays all run
    // parallel to the camera's forward; perspective rays spread from its position, which needs a
    // nonzero nearPlane to give a direction.
    const Vec3 origin = ViewportToWorld({point.x, point.y, nearPlane});
    if (orthographic) {
        return {origin, GetTransform().Forward().Normalized()};
    }
    return {origin, (origin - GetTransform().Position()).Normalized()};
}

Ray3 Camera::RayThroughScreen(Vec3 screen) const {
    return RayThroughViewport(ScreenToViewport(screen));
}

} // namespace varo
