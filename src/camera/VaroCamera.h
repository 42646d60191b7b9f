#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"

#include <functional>
#include <optional>
#include <utility>

namespace varo {

class Camera;
class SceneObject;

// How far the following camera may go on the current board: never below CameraLowerPosition
// (world y), and, with lockCameraRight, never right of CameraRightPosition (world x).
struct CameraBoardLimits {
    float CameraLowerPosition = 0.0f;
    float CameraRightPosition = 0.0f;
    bool lockCameraRight = false;
};

// The level's main camera. Two modes, chosen by m_BlendCamera: while it is set (paint mode) the
// camera glides to that camera's position and does nothing else; otherwise it follows `target`
// (the hero) with critically damped smoothing, lets the current camera zone take over what it
// follows and its zoom, leads by a look-ahead towards the hero's side of a zone target, and
// stays within the current board's limits. Without board limits it does not move.
class VaroCamera : public Component {
public:
    Ref<SceneObject> target;
    float damping = 1.0f;                // smoothing time, seconds
    float lookAheadFactor = 3.0f;        // world units
    float lookAheadReturnSpeed = 0.5f;   // world units per second
    float lookAheadMoveThreshold = 0.1f; // world units

    // When set, the camera glides to this camera's position (the board's paint view).
    Ref<Camera> m_BlendCamera;

    // Field of view back to the one it had when created.
    void ResetCamera();
    // Jumps to that camera's position.
    void SetTo(Camera* a_camera);
    // Glides to that camera's position (sets m_BlendCamera).
    void BlendTo(Camera* a_camera);
    // Follows this object; the depth offset to it is taken as it stands now.
    void SetTarget(SceneObject* a_target);

    // Where the current board's limits are read, every frame (none: no current board).
    using BoardLimitsSource = std::function<std::optional<CameraBoardLimits>()>;
    void SetBoardLimits(BoardLimitsSource source) { m_boardLimits = std::move(source); }
    // Limits that stay as given.
    void SetBoardLimits(const CameraBoardLimits& limits);
    void ClearBoardLimits() { m_boardLimits = nullptr; }
    std::optional<CameraBoardLimits> BoardLimits() const;

    float OffsetZ() const { return m_OffsetZ; }
    Vec3 LookAheadDist() const { return m_LookAheadDist; }
    Vec3 CurrentVelocity() const { return m_CurrentVelocity; }
    float InitFieldOfView() const { return m_InitFieldOfView; }

    void OnCreate() override;
    void OnEnable() override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void RecordTarget();

    float m_OffsetZ = 0.0f;
    Vec3 m_LastTargetPosition{};
    Vec3 m_CurrentVelocity{};
    Vec3 m_LookAheadDist{};
    float m_InitFieldOfView = 1.0f;
    Ref<Camera> m_Camera;
    BoardLimitsSource m_boardLimits;
};

} // namespace varo
