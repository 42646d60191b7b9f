/*
 * Moves the level camera and sets its field of view once per frame. OnFrame picks a point to
 * follow (a zone's target, else the hero, else his last known place), adds the look-ahead and the
 * recorded depth offset, and takes one damped step towards it if the board limits allow. A set
 * blend camera bypasses all of that. OnCreate has to record the depth offset and initial field of
 * view before OnFrame uses them.
 */
#include "camera/VaroCamera.h"

#include "camera/VaroCameraZone.h"
#include "camera/VaroManageCamera.h"
#include "platform/MathUtils.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/render/Camera.h"

#include <cmath>

namespace varo {

VARO_REGISTER_COMPONENT(VaroCamera) {
    type.Field("target", &VaroCamera::target)
        .Field("damping", &VaroCamera::damping)
        .Field("lookAheadFactor", &VaroCamera::lookAheadFactor)
        .Field("lookAheadReturnSpeed", &VaroCamera::lookAheadReturnSpeed)
        .Field("lookAheadMoveThreshold", &VaroCamera::lookAheadMoveThreshold)
        .Field("m_BlendCamera", &VaroCamera::m_BlendCamera)
        .Operation("ResetCamera", &VaroCamera::ResetCamera);
}

void VaroCamera::RecordTarget() {
    if (SceneObject* followed = target.Get()) {
        m_LastTargetPosition = followed->GetTransform().Position();
        // A camera at z -10 and a target at z 0 give -10, which OnFrame adds to the goal so that
        // following keeps the depth between them.
        m_OffsetZ = GetTransform().Position().z - m_LastTargetPosition.z;
    }
}

void VaroCamera::OnCreate() {
    RecordTarget();
    m_Camera.Reset(GetComponent<Camera>());
    if (Camera* camera = m_Camera.Get()) {
        m_InitFieldOfView = camera->fieldOfView;
    }
}

void VaroCamera::OnEnable() {
    VaroManageCamera::Single().SetMainCamera(&Object());
}

void VaroCamera::OnFirstFrame() {
    Object().SetParent(nullptr, true);
    ResetCamera();
}

// In follow mode the next OnFrame overwrites this with the zone's zoom; in blend mode OnFrame
// leaves the field of view alone, so the reset stays.
void VaroCamera::ResetCamera() {
    if (Camera* camera = m_Camera.Get()) {
        camera->fieldOfView = m_InitFieldOfView;
    }
}

void VaroCamera::SetTo(Camera* a_camera) {
    if (a_camera != nullptr) {
        GetTransform().SetPosition(a_camera->GetTransform().Position());
    }
}

// Null ends the blend, and the next OnFrame follows again.
void VaroCamera::BlendTo(Camera* a_camera) {
    m_BlendCamera.Reset(a_camera);
}

void VaroCamera::SetTarget(SceneObject* a_target) {
    target.Reset(a_target);
    RecordTarget();
}

void VaroCamera::SetBoardLimits(const CameraBoardLimits& limits) {
    m_boardLimits = [limits]() -> std::optional<CameraBoardLimits> { return limits; };
}

std::optional<CameraBoardLimits> VaroCamera::BoardLimits() const {
    return m_boardLimits ? m_boardLimits() : std::nullopt;
}

void VaroCamera::OnFrame() {
    const float dt = Time::Delta();
    Transform& transform = GetTransform();
    const Vec3 current = transform.Position();

    if (Camera* blend = m_BlendCamera.Get()) {
        transform.SetPosition(
            CriticallyDampedStep(current, blend->GetTransform().Position(), m_CurrentVelocity, damping, dt));
        return;
    }

    SceneObject* followedTarget = target.Get();
    // Starting from the last known position gives the camera a goal even when the target is gone.
    Vec3 followed = m_LastTargetPosition;
    if (followedTarget != nullptr) {
        followed = followedTarget->GetTransform().Position();
        m_LastTargetPosition = followed;
    }
    VaroCameraZone* zone = VaroCameraZone::getCurrent();
    if (zone != nullptr) {
        if (SceneObject* zoneTarget = zone->m_target.Get()) {
            followed = zoneTarget->GetTransform().Position();
        }
    }

    // The look-ahead measures the hero against the followed point; without a hero there is
    // nothing to measure, and the offset stays as it is.
    if (followedTarget != nullptr) {
        const float d = followedTarget->GetTransform().Position().x - followed.x;
        // With the hero 2 units right of a zone target, d is 2 and the lead jumps to +3 at the
        // default factor. Without a zone target d is 0, and that lead shrinks at 0.5 per second,
        // gone after 6 seconds.
        if (std::fabs(d) > lookAheadMoveThreshold) {
            m_LookAheadDist = Vec3(lookAheadFactor * SignOf(d), 0.0f, 0.0f);
        } else {
            m_LookAheadDist = MoveTowards(m_LookAheadDist, Vec3{}, dt * lookAheadReturnSpeed);
        }
    }

    const Vec3 goal = followed + m_LookAheadDist + Vec3(0.0f, 0.0f, m_OffsetZ);
    const Vec3 next = CriticallyDampedStep(current, goal, m_CurrentVelocity, damping, dt);

    // A step is taken whole or not at all: the camera never sinks below the board's lower limit
    // (it may rise from below it) and, when locked, never passes its right limit.
    if (const std::optional<CameraBoardLimits> board = BoardLimits()) {
        const CameraBoardLimits& limits = *board;
        // With the floor at 0 and the camera at -2, a step to -1 passes because it rises, while a
        // step to -3 is refused.
        const bool aboveFloor = next.y > limits.CameraLowerPosition || next.y > current.y;
        const bool leftOfLimit =
            next.x < limits.CameraRightPosition || next.x < current.x || !limits.lockCameraRight;
        if (aboveFloor && leftOfLimit) {
            transform.SetPosition(next);
        }
    }

    if (Camera* camera = m_Camera.Get()) {
        float zoom = 1.0f;
        if (zone != nullptr && zone->m_UseZoom) {
            zoom = zone->GetCurrentZoom(followed);
        }
        // Scaling the initial value, not the current one, keeps the zoom from compounding: 60 at
        // zoom 0.8 gives 48 on every frame.
        camera->fieldOfView = m_InitFieldOfView * zoom;
    }
}

} // namespace varo
