#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

namespace varo {

class SceneObject;
class UiText;

// The menu demo's receiver: the menu's controls are bound to its operations in scene data. It
// moves `marker` (x by the volume, y by the difficulty), hides it while the sound is off, and
// shows the whole state in `status`.
class MenuDemo : public Component {
public:
    Ref<SceneObject> marker;
    Ref<UiText> status;
    int plays = 0;
    float volume = 0.5f;
    bool sound = true;
    int difficulty = 1;

    void Play();
    void Reset();
    void Quit();
    void SetVolume(float value);
    void SetSound(bool on);
    void SetDifficulty(int index);

    void OnFirstFrame() override { Show(); }

private:
    void Show();
};

} // namespace varo
