#pragma once

#include "platform/Component.h"
#include "platform/Curve.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/SceneSingleton.h"
#include "platform/render/Sprite.h"

#include <cstdint>
#include <vector>

namespace varo {

class Animator;
class ParticleSystem;
class SceneObject;
class UiImage;
class UiText;
class VaroCameraWorldMap;
class VaroWaypointScript;

// The hero's avatar on the world map. It stands on one waypoint at a time, walks the map graph
// to a neighbour chosen with the directional input or to any reachable waypoint clicked on the
// map, teleports when a clicked target is far, shows the name and the cube record of the
// waypoint it stands on, and launches that waypoint's scene. It also tells the map camera where
// to look when waypoints are unlocked. Input is locked while it walks, teleports or a reveal
// plays.
class VaroWorldMapCharacter : public Component {
public:
    Ref<VaroWaypointScript> m_StartingWaypoint;
    float m_timeTravel = 1.0f;
    Curve m_speedCurve = Curve::Linear(0, 0, 1, 1);
    Ref<ParticleSystem> teleportation_IN;
    Ref<ParticleSystem> teleportation_OUT;
    float teleportationDistance = 30.0f;
    Vec3 offsetPosition{};
    Ref<UiText> textUiLevelName; // its grandparent is the waypoint information panel
    Ref<SceneObject> uiVaroCubCollectAndLevelInfo;
    Ref<SceneObject> m_LoadingLevelUI;
    Ref<SceneObject> m_MenuAffInfoBlock;
    Ref<SceneObject> m_OpenDoorUI;
    std::vector<Ref<UiImage>> m_varoCubes;
    SpriteHandle m_varoCubesOn;
    SpriteHandle m_varoCubesOff;
    Ref<SceneObject> m_WorldMapManager;
    float delayStopBeforeUnlock = 0.5f;
    bool m_paused = false; // the map's pause menu is open

    static VaroWorldMapCharacter* single();

    VaroWaypointScript* StartWaypoint() const { return m_StartingWaypoint.Get(); }
    void SetStartWaypoint(VaroWaypointScript* waypoint);
    VaroWaypointScript* CurrentWaypoint() const { return m_CurrentWaypoint.Get(); }
    VaroWaypointScript* GetCurrentWaypoint() const { return m_CurrentWaypoint.Get(); }
    VaroWaypointScript* WaypointTargeted() const { return m_WaypointTargeted.Get(); }
    bool IsMoving() const { return m_IsMoving; }
    bool IsInputLocked() const { return m_IsInputLocked; }
    void SetInputLocked(bool locked) {
        m_IsInputLocked = locked;
        m_JustUnlocked = !locked;
    }
    const std::vector<Ref<SceneObject>>& PathTargeted() const { return m_PathTargeted; }
    // The map camera (logs an error each time it is asked while there is none).
    VaroCameraWorldMap* GetCamera();

    void Init();
    void Reload();
    bool AddTarget(SceneObject* target, bool a_isClick);
    void LaunchLevel();
    void LevelUnlocked(bool bonusLevel);
    void DestinationAchieved(Vec3 destination);

    void OnCreate() override;
    void OnDestroy() override;
    void OnFrame() override;

private:
    void ChooseClosestTarget(Vec3 direction);
    int Pathfinding(SceneObject* target);
    void MovementStep();
    Routine TeleportationOnWaypoint(Ref<VaroWaypointScript> target);
    void ShowPanel(bool shown);
    void HideMenus();
    void ShowWaypointInfo();
    bool LaunchAllowed() const;
    SceneObject* InformationPanel() const;
    void SetAnimatorSpeed(float speed);
    // Whether the game holds the waypoint's scene (true without a level manager to ask).
    bool SceneExists(VaroWaypointScript& waypoint);

    Ref<VaroWaypointScript> m_WaypointTargeted;
    std::vector<Ref<SceneObject>> m_PathTargeted;
    Ref<VaroWaypointScript> m_CurrentWaypoint;
    Ref<VaroCameraWorldMap> m_Camera;
    Ref<Animator> m_animator;
    Ref<VaroWaypointScript> m_sceneCheckedFor;
    bool m_sceneExists = true;
    bool _moveToUnlock = false;
    bool m_IsMoving = false;
    bool m_IsInputLocked = false;
    bool m_JustUnlocked = false;
    bool init = false;
    bool horizontalReset = true;
    bool verticalReset = true;
    float min = 0.0f;
    float max = 0.0f;
    float factor = 0.0f;
    float timeStart = 0.0f;
    bool finishedMove = true;
    std::int32_t maxPart = 0;
    std::int32_t part = 0;

    using Singleton = SceneSingleton<VaroWorldMapCharacter, SingletonRules{.scanScenes = true}>;
    static Singleton _single;
};

} // namespace varo
