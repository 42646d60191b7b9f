#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

#include <deque>
#include <string>

namespace varo {

class AudioSource;
class CanvasGroup;
class SceneObject;
class UiText;

// A small banner in a corner of the screen that says an achievement was just unlocked. It fades
// in, stays a few seconds and fades out, in real time (a paused game still shows it); several
// unlocks at once are shown one after the other. It takes no input and covers no control.
class AchievementNotice : public Component {
public:
    Ref<SceneObject> panel; // shown while a notice is up
    Ref<CanvasGroup> fade;  // its opacity
    Ref<UiText> label;      // the achievement's title
    Ref<AudioSource> chime; // played as each notice appears
    std::string prefix = "Achievement unlocked: ";
    float showSeconds = 3.0f;
    float fadeSeconds = 0.35f;

    // "DESTROY_5_IN_A_ROW" as a player reads it: "Destroy 5 in a row".
    static std::string Title(const std::string& a_id);

    bool Showing() const { return m_showing; }
    const std::string& Current() const { return m_current; }
    std::size_t Waiting() const { return m_queue.size(); }

    void OnCreate() override;
    void OnFrame() override;

private:
    void Show(const std::string& id);
    void Hide();

    std::deque<std::string> m_queue;
    std::string m_current;
    bool m_showing = false;
    float m_elapsed = 0.0f;
};

} // namespace varo
