#pragma once

#include "platform/Component.h"
#include "platform/render/RenderTypes.h"

#include <span>
#include <vector>

namespace varo {

// How a camera starts its picture: the scene's sky, its own background colour, or nothing
// (it draws over the cameras before it).
enum class CameraClear { Sky, Color, None };

inline std::span<const EnumEntry> DescribeEnum(CameraClear) {
    static const EnumEntry entries[] = {{"Sky", 0}, {"Color", 1}, {"None", 2}};
    return entries;
}

// A view of the world.
//
// Conventions:
// - World space: x to the right, y up, z away from the viewer (a larger z is farther back).
//   A camera looks along its transform's forward axis (+z of its rotation), its up is the
//   transform's up. A camera at (0, 0, -10) with no rotation looks at the z = 0 plane.
// - Viewport space: (0, 0) is the bottom-left and (1, 1) the top-right corner of the camera's
//   `viewport`; z is the depth, the distance in world units in front of the camera along its forward.
// - Screen space: pixels of the whole frame, (0, 0) at the bottom-left corner, y up, pixel
//   centres at .5; z is the depth again. (SDL reports pointers with y down; the input code
//   flips them: screen y = frame height - pointer y.)
// - `viewport` is in fractions of the frame; `orthographicSize` is half the view's
//   height in world units; `fieldOfView` is the vertical angle in degrees.
// - Cameras draw in increasing `depth`; the main camera is the first enabled camera, in that
//   order, whose object is tagged "MainCamera".
class Camera : public Component {
public:
    bool orthographic = false;
    float orthographicSize = 5.0f;
    float fieldOfView = 60.0f;
    float nearPlane = 0.3f;
    float farPlane = 1000.0f;
    ViewRect viewport; // the part of the frame it draws, in fractions of the frame
    float depth = 0.0f;
    CameraClear clearMode = CameraClear::Sky;
    Rgba backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    int layerMask = -1; // object layers drawn, one bit per layer

    static Camera* Main();
    // Enabled cameras on active objects, in drawing order (depth, then creation order).
    static std::vector<Camera*> All();

    // The frame size the conversions use; the renderer sets it while drawing (0: the display's).
    static void SetTargetSize(int width, int height);
    static int TargetWidth();
    static int TargetHeight();

    ViewRect PixelRect() const; // the viewport in screen pixels
    float PixelWidth() const { return PixelRect().width; }
    float PixelHeight() const { return PixelRect().height; }
    float Aspect() const;
    // World units covered by one pixel at a depth (the same at every depth when orthographic).
    float WorldUnitsPerPixel(float atDepth) const;

    Vec3 WorldToViewport(Vec3 world) const;
    Vec3 ViewportToWorld(Vec3 point) const;
    Vec3 WorldToScreen(Vec3 world) const;
    Vec3 ScreenToWorld(Vec3 screen) const;
    Vec3 ViewportToScreen(Vec3 point) const;
    Vec3 ScreenToViewport(Vec3 screen) const;
    // From the near plane through the point, along the view.
    Ray3 RayThroughViewport(Vec3 point) const;
    Ray3 RayThroughScreen(Vec3 screen) const;

    // World to view space (x right, y up, z = depth).
    Mat4 WorldToCameraMatrix() const;
    Mat4 CameraToWorldMatrix() const;
    // View space to normalised device coordinates (-1..1 across the viewport) before the
    // divide; `w` is the depth for a perspective camera, 1 for an orthographic one.
    void ViewToClip(Vec3 view, float& x, float& y, float& w) const;

    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;

private:
    bool m_registered = false;
};

} // namespace varo
