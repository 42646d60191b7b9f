/*
 * Animates a panel's alpha and scale together from one progress value. Enabling looks up the two
 * components and starts a fade in. Either fade stops the running routine, sets its start state and
 * launches the same coroutine, which differs only in start value and direction.
 */
#include "screen/UI_Fade.h"

#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace varo {

VARO_REGISTER_COMPONENT(UI_Fade) {
    type.Operation("FadeIn", &UI_Fade::FadeIn).Operation("FadeOut", &UI_Fade::FadeOut);
}

// Maps 0..1 to an S-curve, x² / (x² + (1-x)²): 0.25 gives 0.0625 / 0.625 = 0.1, and 0.5 gives 0.5.
float UI_Fade::EaseInOut(float x) {
    const float a = x * x;
    const float b = (1.0f - x) * (1.0f - x);
    return a + b > 0.0f ? a / (a + b) : 0.0f;
}

void UI_Fade::OnEnable() {
    uiEnabled = true;
    CanvasG.Reset(Object().GetComponent<CanvasGroup>());
    myTransform.Reset(Object().GetComponent<RectTransform>());
    FadeIn();
}

void UI_Fade::Apply(float a) {
    if (CanvasGroup* group = CanvasG.Get()) {
        group->alpha = a;
    }
    const float s = EaseInOut(a);
    Object().GetTransform().SetLocalScale({s, s, s});
}

void UI_Fade::FadeIn() {
    StopAllRoutines();
    Apply(0.0f);
    StartRoutine(Fade(0.0f, 1.0f));
}

void UI_Fade::FadeOut() {
    StopAllRoutines();
    Apply(1.0f);
    StartRoutine(Fade(1.0f, -1.0f));
}

Routine UI_Fade::Fade(float init, float sign) {
    float p = 0.0f;
    while (true) {
        // Unscaled: a menu opened while the game is frozen must still appear.
        p = std::min(1.0f, p + Time::Get().unscaledDeltaTime * speed);
        // With init 1 and sign -1, p = 0.25 gives alpha 0.75. The clamp on p makes the last step
        // land exactly on the end value.
        Apply(init + p * sign);
        co_await EndOfFrame{};
        if (p >= 1.0f) {
            co_return;
        }
    }
}

} // namespace varo
