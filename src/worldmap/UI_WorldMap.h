#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

namespace varo {

class SceneObject;
class VaroWorldMapCharacter;

// The world map's menu actions, bound to buttons of the map's interface.
class UI_WorldMap : public Component {
public:
    // Saves the slot and goes back to the main menu (the argument is unused).
    void SetActiveMenuInGame(bool active);
    void DeleteSaves();
    void UnlockNextWaypoints();
    void CompletWaypoint();
    void UnlockBonusWaypoints();

    void OnCreate() override;

private:
    VaroWorldMapCharacter* FindPlayer();

    Ref<SceneObject> m_Player;
    Ref<VaroWorldMapCharacter> m_ScriptPlayer;
};

} // namespace varo
