#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

#include <string>

namespace varo {

class SceneObject;
class UITuto;

// Shows one hint of a tutorial panel while the target (the hero) is within `distance` of the
// trigger, measured in the plane, and hides it when he leaves. It may freeze the hero until a
// click (`lockInputsPlayer`) and may show its hint only once.
class UITuto_Trigger : public Component {
public:
    std::string trigger; // the title of the hint
    int index = 0;       // not read
    Ref<UITuto> tuto;
    Ref<SceneObject> target;
    float distance = 2.0f;
    bool onlyOnce = false;
    bool lockInputsPlayer = false;
    bool ins = false;
    bool done = false;
    bool locked = false; // not read
    bool init = false;

    void Lock();

    void OnFirstFrame() override;
    void OnFrame() override;

private:
    bool Within(float& d) const;
};

} // namespace varo
