#pragma once

#include "flow/TransitionCamera.h"
#include "localisation/Translation.h"
#include "platform/Component.h"
#include "platform/Curve.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/audio/AudioClip.h"
#include "platform/render/Material.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace varo {

class AudioSource;
class LineRenderer;
class Renderer;
class SceneObject;

// One waypoint of the world map: the scene it launches, its state (locked, unlocked,
// completed), its look in each state and the lines to the waypoint it opens next and to its
// bonus waypoint. Waypoints lie in the x-z plane. The "next" and "bonus" links, kept in both
// directions, make the map graph the character walks; that graph must be a tree.
class VaroWaypointScript : public Component, public LevelNameHolder {
public:
    using ETransition = TransitionCamera::ETransition;

    void SetLevelName(const std::string& name) override { m_LevelName = name; }

    bool m_IsLocked = false;
    bool m_IsComplet = false;
    Material m_MaterialWhenLocked;
    Material m_MaterialWhenUnlocked;
    Material m_MaterialWhenComplet;
    Ref<SceneObject> m_FxUnlock;
    std::int32_t m_cameraNumber = 0;
    std::string m_LevelName; // in the active language when a TranslationLevelName sits beside it
    std::string m_SceneToLoad; // also the waypoint's identity in the save slot
    bool m_launchCinematic = false;
    bool m_isAutoScroll = false;
    ETransition transitionStyle = ETransition::None;
    Ref<SceneObject> m_WaypointUnlockedWhenLevelOver;
    Ref<SceneObject> m_WaypointBonus;
    Material m_MaterialLine;        // "_transition": 0 empty, 1 filled
    std::int32_t m_MusicNumber = 0; // also the index of the waypoint's world door
    ClipHandle audioLevelUnlock;
    ClipHandle audioLineComplet;
    Curve lineCompletPitchOverTime;
    Ref<AudioSource> audioSourceWaypoint;
    Ref<AudioSource> audioSourceLine;
    bool playCameraAnimationOnFinish = false;
    std::string cameraAnimationOnFinish;

    // How far each end of a line stays from the waypoint centres.
    static constexpr float m_linePositionOffset = 0.5f;

    bool IsLocked() const { return m_IsLocked; }
    bool IsComplet() const { return m_IsComplet; }
    bool Finished() const { return m_IsComplet; }
    std::deque<Ref<SceneObject>>& ConnectedWaypoints() { return m_ConnectedWaypoints; }
    void SetConnectedWaypoints(std::deque<Ref<SceneObject>> connected) {
        m_ConnectedWaypoints = std::move(connected);
    }
    VaroWaypointScript* NextWaypoint();
    VaroWaypointScript* BonusWaypoint() const;
    SceneObject* LineToUnlocked() const { return m_LineToUnlocked.Get(); }
    SceneObject* LineToBonus() const { return m_LineToBonus.Get(); }

    virtual void ManageMaterials();
    virtual void OnPlayerArrived();
    virtual void OnPlayerLeaved() {}
    virtual void SynchCameraAnimation() {}
    virtual void AfterCameraAnimation();

    void AddConnectedWaypoint(SceneObject* waypoint);
    // Depth first from here to `target`, never back to `previous`: on success `path` lists the
    // target first and the first step last (this waypoint is added unless it is the start).
    bool CheckConnected(SceneObject* previous, SceneObject* target, std::vector<Ref<SceneObject>>& path,
                        bool isStart = true);

    void ManageLines();
    void Unlock() { m_IsLocked = false; }
    void Complet() { m_IsComplet = true; }
    void ManageConnections();
    void WhenLevelIsFinish();
    void UnlockWaypoint();
    void CompletWaypoint();
    void UnlockBonus();

    void OnCreate() override;
    void OnFirstFrame() override;

    // Shows a line's fill (0 empty .. 1 full) through its material and its colour.
    static void SetLineFill(LineRenderer& line, float fill);

protected:
    Ref<Renderer> m_Renderer;

private:
    Routine DelayCameraAnimation();
    Routine DelayedUnlock();
    Routine UpdateMaterialTransition(Ref<LineRenderer> line);
    void ManageLine(Ref<SceneObject>& line, SceneObject* target);
    SceneObject* DrawLine(SceneObject& target);

    Ref<SceneObject> m_LineToUnlocked;
    Ref<SceneObject> m_LineToBonus;
    Ref<VaroWaypointScript> m_WaypointUnlockedWhenLevelOverScript;
    std::deque<Ref<SceneObject>> m_ConnectedWaypoints;
};

} // namespace varo
