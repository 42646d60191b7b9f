#pragma once

#include "platform/Component.h"
#include "platform/Curve.h"
#include "platform/Math.h"
#include "platform/Notice.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

#include <list>
#include <string_view>

namespace varo {

class Camera;
class SceneObject;
class VaroWorldMapCharacter;

// The camera of the world map. It keeps a fixed offset from the point it looks at, glides
// through a queue of destinations (waypoints to show, then back to the character), can be held
// still for a while, lets the player drag the view inside a rectangle of the map, and turns a
// short click on a waypoint into a travel request for the map character. The map lies in the
// x-z plane.
class VaroCameraWorldMap : public Component {
public:
    static constexpr std::string_view HorizontalInput = "HorizontalWorldMap";
    static constexpr std::string_view VerticalInput = "VerticalWorldMap";

    Ref<VaroWorldMapCharacter> m_player;
    Vec3 m_DistanceObjetCamera{};
    float m_Speed = 5.0f;
    Curve m_SpeedCurve = Curve::Linear(0, 0, 1, 1);
    Vec2 m_DragSpeed{1, 1};
    float m_DurationOfLockOnPlayer = 1.0f;
    Ref<SceneObject> limitNE;
    Ref<SceneObject> limitSW;
    float delayClick = 0.15f;

    // Raised when a queued destination is reached, with the looked-at point; the entry is removed
    // after the subscribers were told.
    Notice<Vec3>& OnDestination() { return m_onDestination; }
    int DestinationCount() const { return static_cast<int>(destinations.size()); }
    bool Dragging() const { return m_Draging; }
    bool Stopped() const { return stopped; }
    Vec3 TempDestination() const { return tempDestination; }

    void ForceSetPosition();
    void AddDestination(Vec3 destination);
    void TeleportCamera(Vec3 destination);
    void StopCamera(float time);
    void MoveCamera();

    void OnEnable() override;
    void OnFrame() override;

private:
    void HandlePointer();
    bool Inside(float x, float z) const;
    Camera* PickingCamera() const;

    Notice<Vec3> m_onDestination;
    Vec3 m_DragLastPosition{};
    bool m_Draging = false;
    std::list<Vec3> destinations;
    Vec3 startingPoint{};
    Vec3 tempDestination{};
    float startClick = 0.0f;
    bool stopped = false;
    float timeStart = 0.0f;
    RoutineHandle m_stopTimer;
};

} // namespace varo
