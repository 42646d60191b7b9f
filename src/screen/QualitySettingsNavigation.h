#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

#include <vector>

namespace varo {

class SceneObject;

// The caption of the chosen quality level: one object per level, exactly the chosen one shown.
// A level outside the list changes nothing (and the steps report -1).
class QualitySettingsNavigation : public Component {
public:
    std::vector<Ref<SceneObject>> SettingsTexts;

    int GetQuality() const { return actual; }
    void SetQuality(int newQuality);
    int NextQuality();
    int PreviousQuality();

    void OnFirstFrame() override;

private:
    int Count() const { return static_cast<int>(SettingsTexts.size()); }
    void Show(int level, bool shown);
    int Step(int by);

    int actual = 0;
};

} // namespace varo
