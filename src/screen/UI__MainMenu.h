#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

#include <vector>

namespace varo {

class SceneObject;

// A plain menu of sub-menus: buttons push the sub-menu they open, Cancel hides the one on top.
// The hidden menu stays on the stack, so a second Cancel hides it again rather than the one below.
class UI__MainMenu : public Component {
public:
    std::vector<Ref<SceneObject>> menus;

    void PushMenu(SceneObject* menu);
    void PopMenu();
    void ExitGame();

    void OnFrame() override;
};

} // namespace varo
