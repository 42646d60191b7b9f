#pragma once

#include "worldmap/VaroWaypointScript.h"

#include <cstdint>
#include <string>

namespace varo {

class Animator;

// A waypoint that is a door of the map: its scene can be launched while the slot holds at least
// its price in cubes (or once it is completed); finishing that scene opens the door for good and
// spends the price. The price shows on a label while the door is closed.
class VaroWaypointScriptDoor : public VaroWaypointScript {
public:
    std::string openingTrigger; // the animator's parameter that opens the door
    Ref<Animator> animator;
    bool isOpen = false;
    std::int32_t m_NbrOfCubesToUnlock = 0;
    Ref<SceneObject> textCoast; // the price label (a text in the world)

    void OnPlayerArrived() override;
    void OnPlayerLeaved() override;
    void SynchCameraAnimation() override { UnlockDoor(); }

    void UnlockDoor();
    // Spends the price; false (and nothing spent) while the slot holds too few cubes.
    bool ProcessCubeBuy();
    void ForcedUnlockDoor();
    // A door bought earlier: shown open at once, with no unlock chain.
    void OpenDoor();
    // Whether the slot's cubes allow launching this door's scene.
    bool CanBeLaunched() const;

    void OnCreate() override;
    void OnFrame() override;

private:
    void OpenAnimator();
    void ShowPrice(bool shown);
};

} // namespace varo
