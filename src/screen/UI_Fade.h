#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

namespace varo {

class CanvasGroup;
class RectTransform;

// A panel's pop-in: each time it becomes active it grows from nothing and fades in over a
// quarter of a second (FadeOut plays it backwards). Menu time: it runs while the game is frozen.
class UI_Fade : public Component {
public:
    static constexpr float scaleFactor = 0.03f;
    static constexpr float alphaFactor = 3.0f;
    static constexpr float speed = 4.0f;

    bool uiEnabled = false;

    static float EaseInOut(float x);

    void FadeIn();
    void FadeOut();

    void OnEnable() override;

private:
    Routine Fade(float init, float sign);
    void Apply(float a);

    Ref<CanvasGroup> CanvasG;
    Ref<RectTransform> myTransform;
};

} // namespace varo
