/*
 * Moves the camera along an eased glide from startingPoint to tempDestination, both held as camera
 * positions with the offset included. Each frame HandlePointer may shift the end of the glide or
 * pass a click to the character, and then MoveCamera advances timeStart and places the camera.
 * Queued destinations win over a drag, because MoveCamera retargets whenever the front of the
 * queue differs from tempDestination. While the character's input is locked the pointer is
 * ignored, but the queue still plays.
 */
#include "worldmap/VaroCameraWorldMap.h"

#include "camera/VaroManageCamera.h"
#include "framework/VaroUtils.h"
#include "platform/MathUtils.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics3D.h"
#include "platform/render/Camera.h"
#include "scripted/GameActions.h"
#include "worldmap/VaroWorldMapCharacter.h"

#include <cmath>

namespace varo {

VARO_REGISTER_COMPONENT(VaroCameraWorldMap) {
    type.Field("m_player", &VaroCameraWorldMap::m_player)
        .Field("m_DistanceObjetCamera", &VaroCameraWorldMap::m_DistanceObjetCamera)
        .Field("m_Speed", &VaroCameraWorldMap::m_Speed)
        .Field("m_SpeedCurve", &VaroCameraWorldMap::m_SpeedCurve)
        .Field("m_DragSpeed", &VaroCameraWorldMap::m_DragSpeed)
        .Field("m_DurationOfLockOnPlayer", &VaroCameraWorldMap::m_DurationOfLockOnPlayer)
        .Field("limitNE", &VaroCameraWorldMap::limitNE)
        .Field("limitSW", &VaroCameraWorldMap::limitSW)
        .Field("delayClick", &VaroCameraWorldMap::delayClick);
}

namespace {

bool Same(Vec3 a, Vec3 b) {
    return (a - b).Length() < 1e-5f;
}

} // namespace

void VaroCameraWorldMap::OnEnable() {
    VaroManageCamera::Single().SetMainCamera(&Object());
    m_Draging = false;
    ForceSetPosition();
}

// Both ends of the glide get the same point, so the camera rests there until a drag or a queued
// destination moves an end. Without a player it stays where it is.
void VaroCameraWorldMap::ForceSetPosition() {
    const VaroWorldMapCharacter* player = m_player.Get();
    if (player == nullptr) {
        startingPoint = tempDestination = Object().GetTransform().Position();
        return;
    }
    const Vec3 position = player->Object().GetTransform().Position() + m_DistanceObjetCamera;
    Object().GetTransform().SetPosition(position);
    startingPoint = position;
    tempDestination = position;
}

void VaroCameraWorldMap::AddDestination(Vec3 destination) {
    // The offset is added on entry and taken off again for OnDestination: with an offset of (0, 8,
    // -6), the point (10, 0, 4) is queued as (10, 8, -2).
    destinations.push_back(destination + m_DistanceObjetCamera);
}

void VaroCameraWorldMap::TeleportCamera(Vec3 destination) {
    const Vec3 position = destination + m_DistanceObjetCamera;
    Object().GetTransform().SetPosition(position);
    tempDestination = position;
}

// While stopped, timeStart stands still, so the glide resumes where it was held. HandlePointer
// keeps running and can still move the target.
void VaroCameraWorldMap::StopCamera(float time) {
    stopped = true;
    m_stopTimer = GameActions::Timer(*this, time, [this] { stopped = false; });
}

void VaroCameraWorldMap::OnFrame() {
    const VaroWorldMapCharacter* player = m_player.Get();
    if (player == nullptr || !player->IsInputLocked()) {
        HandlePointer();
    }
    MoveCamera();
}

void VaroCameraWorldMap::MoveCamera() {
    if (stopped) {
        return;
    }
    Transform& pose = Object().GetTransform();
    // A new front entry starts its glide from where the camera is now, with the time at zero, so
    // that an interrupted glide does not jump.
    if (!destinations.empty() && !Same(tempDestination, destinations.front())) {
        startingPoint = pose.Position();
        timeStart = 0.0f;
        tempDestination = destinations.front();
    }
    // m_Speed counts glides per second, not distance: at 5, timeStart reaches 1 after 0.2 s
    // however far the target is.
    timeStart += m_Speed * Time::Delta();
    pose.SetPosition(Slerp(startingPoint, tempDestination, m_SpeedCurve.Evaluate(timeStart)));
    // An entry equal to the one just reached needs no new glide: timeStart is already past 1, so
    // it is reported on the next frame that is not stopped.
    if (timeStart >= 1.0f && !destinations.empty() && Same(tempDestination, destinations.front())) {
        m_onDestination.Publish(tempDestination - m_DistanceObjetCamera);
        // A subscriber may have cleared or refilled the queue meanwhile.
        if (!destinations.empty()) {
            destinations.pop_front();
        }
    }
}

bool VaroCameraWorldMap::Inside(float x, float z) const {
    const SceneObject* ne = limitNE.Get();
    const SceneObject* sw = limitSW.Get();
    if (ne == nullptr || sw == nullptr) {
        return true; // no rectangle: the whole map
    }
    const Vec3 max = ne->GetTransform().Position();
    const Vec3 min = sw->GetTransform().Position();
    return x >= min.x && x <= max.x && z >= min.z && z <= max.z;
}

Camera* VaroCameraWorldMap::PickingCamera() const {
    if (Camera* own = Object().GetComponent<Camera>()) {
        return own;
    }
    return VaroManageCamera::Single().GetMainCamera();
}

void VaroCameraWorldMap::HandlePointer() {
    Transform& pose = Object().GetTransform();
    const Vec3 position = pose.Position();
    const float dt = Time::Delta();
    // Inside is false only when both limits exist, which is why they are dereferenced unchecked
    // here. Clicks and drags are skipped until the camera itself is back in the rectangle.
    if (!Inside(position.x, position.z)) {
        // Back towards the nearest point of the rectangle, at the drag speed.
        const Vec3 max = limitNE->GetTransform().Position();
        const Vec3 min = limitSW->GetTransform().Position();
        // With x limits 0 and 10 and the camera at 12, the x part is -2; an axis within its limits
        // gives 0.
        const Vec2 towards{std::clamp(position.x, min.x, max.x) - position.x,
                           std::clamp(position.z, min.z, max.z) - position.z};
        const Vec2 n = towards.Normalized();
        tempDestination.x += n.x * m_DragSpeed.x * dt;
        tempDestination.z += n.y * m_DragSpeed.y * dt;
        return;
    }
    Camera* camera = PickingCamera();
    const Vec3 pointer = Input::PointerPosition();
    if (Input::GetMouseButtonDown(0)) {
        m_DragLastPosition = pointer;
        startClick = Time::Now();
        return;
    }
    if (Input::GetMouseButtonUp(0)) {
        // A release that ends a drag must not also select the waypoint under the pointer.
        if (m_Draging) {
            m_Draging = false;
            return;
        }
        VaroWorldMapCharacter* player = m_player.Get();
        if (camera == nullptr || player == nullptr) {
            return;
        }
        const Ray3 ray = camera->RayThroughScreen(pointer);
        const RaycastHit3D hit = Physics3D::Raycast(ray.origin, ray.direction);
        if (hit.object != nullptr && (hit.object->CompareTag(VaroUtils::TagWaypoint) ||
                                      hit.object->CompareTag(VaroUtils::TagWorldblock))) {
            player->AddTarget(hit.object, true);
        }
        return;
    }
    // A button held for delayClick becomes a drag even if the pointer has not moved, so its
    // release no longer selects anything.
    if (!Input::GetMouseButton(0) || Time::Now() - startClick < delayClick || camera == nullptr) {
        return;
    }
    const Vec3 now = camera->ScreenToViewport(pointer);
    const Vec3 last = camera->ScreenToViewport(m_DragLastPosition);
    m_DragLastPosition = pointer;
    // A viewport change of 0.25 at a drag speed of 4 gives dx = 1, which is subtracted: the camera
    // moves against the pointer.
    const float dx = (now.x - last.x) * m_DragSpeed.x;
    const float dz = (now.y - last.y) * m_DragSpeed.y;
    if (m_Draging) {
        // A step that would leave the rectangle on either axis is dropped whole, with no sliding
        // along the edge. The last pointer position has already moved on, so the dropped motion is
        // not made up later.
        if (!Inside(tempDestination.x - dx, tempDestination.z - dz)) {
            return;
        }
        tempDestination.x -= dx;
        tempDestination.z -= dz;
        return;
    }
    if (!Inside(position.x - dx, position.z - dz)) {
        return;
    }
    m_Draging = true;
    // The glide restarts from the camera's present position; later drag steps shift only its end.
    startingPoint = position;
    timeStart = 0.0f;
    tempDestination = position + Vec3{-dx, 0.0f, -dz};
}

} // namespace varo
