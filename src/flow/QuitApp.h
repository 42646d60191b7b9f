#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

namespace varo {

class SceneObject;

// A quit question held open by Escape: shown while the key is held, hidden again by its "no"
// button once the key is let go; "yes" quits.
class QuitApp : public Component {
public:
    Ref<SceneObject> quitMenu;

    void Btn_No_Press();
    void Btn_Yes_Press();

    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void ShowMenu(bool shown);
};

} // namespace varo
