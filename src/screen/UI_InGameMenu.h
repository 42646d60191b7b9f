#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

#include <string>
#include <vector>

namespace varo {

class Button;
class SceneObject;

// An in-level menu with a quit question: while the question shows, the menu's own buttons are
// off. Quitting from it writes the slot first.
class UI_InGameMenu : public Component {
public:
    std::vector<Ref<Button>> m_AllButtons;
    Ref<SceneObject> m_QuitMenu;
    std::string m_LevelName; // the scene holding the menu

    void ExitButtonPressed();
    void NoButtonPressed();
    void ExitGame();

    void OnEnable() override;

private:
    void SetButtons(bool enabled);
};

} // namespace varo
