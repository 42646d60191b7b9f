#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "screen/InputDevice.h"
#include "scripted/Data.h"

#include <string>
#include <vector>

namespace varo {

class UIDeviceButtons;
class UITuto_Pages;

// A tutorial panel: hint objects, each shown under a title, and the multi-page tutorials inside
// it. Proximity triggers show and hide hints; a lock freezes the hero until the player clicks
// (or, for the pages, until the last page is passed). While shown, the panel's glyphs follow the
// device the player touched last, as the interface layers' glyphs do.
class UITuto : public Component {
public:
    std::vector<std::string> titles;       // authoring labels of the hints
    std::vector<DataEnum_Animation> texts; // item: the hint's object, trigger: its title
    std::vector<Ref<UITuto_Pages>> externTuto;
    bool used = false;
    bool init = false;
    std::string cache; // title of the hint shown now
    bool locked = false;

    const std::vector<std::string>& Titles() const { return titles; }
    bool Locked() const { return locked; }

    void ShowText(const std::string& title);
    void HideText(const std::string& title);
    void HideObject();
    void Lock_Intern();
    void Lock_Extern();
    void Unlock();

    void OnCreate() override;
    void OnEnable() override;
    void OnFrame() override;

private:
    void Lock(bool extern_);
    Routine LockInput(bool ex);
    void GatherPages();
    void FollowDevice(bool force);

    std::vector<Ref<UIDeviceButtons>> glyphs;
    bool glyphsGathered = false;
    InputDevice shownDevice = InputDevice::Keyboard;
};

} // namespace varo
