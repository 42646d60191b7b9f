#pragma once

#include "framework/VaroMono.h"
#include "platform/Curve.h"
#include "platform/Ref.h"

#include <string>
#include <vector>

namespace varo {

class BoxCollider;
class SceneObject;

// A trigger box of the level that takes over the camera while the hero is inside: it may give
// the camera another object to follow (m_target) and drive its zoom across the box (m_Zoom,
// from the box's left edge at 0 to its right edge at 1). The zone entered last is current.
class VaroCameraZone : public VaroMono {
public:
    Ref<SceneObject> m_target;
    bool m_UseZoom = false;
    Curve m_Zoom;
    // The tag of the hero's object. The zone sits below the hero and knows him by it: the
    // tagged object that carries his body, not a tagged part such as his hit box.
    std::string heroTag = "Player";

    // The zone the hero entered last, or none.
    static VaroCameraZone* getCurrent();
    // The zoom factor for a point, by where its x lies across the box (1 without a box).
    float GetCurrentZoom(Vec3 a_worldCamPos) const;

    // The hero's own object entered or left the trigger. Entering twice counts twice; leaving
    // removes every entry of this zone.
    void OnHeroEnter();
    void OnHeroExit();
    // Only a collider of the hero's own object counts (not his hit box).
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    static const std::vector<Ref<VaroCameraZone>>& ActiveZones() { return m_activeZones; }

    // Destruction takes the zone off the zones the hero is in; the level-component registry
    // purges its own entry on its next walk.
    void OnDestroy() override;

protected:
    void Init() override;
    void Setup() override;
    void Pause() override {}
    void UnPause() override {}

private:
    bool IsHeroObject(const SceneObject& object) const;
    void RemoveFromActive();

    Ref<BoxCollider> m_BoxCollider2D;

    static std::vector<Ref<VaroCameraZone>> m_activeZones;
    static const bool s_resetHook;
};

} // namespace varo
