#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "scripted/Data.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varo {

class Animator;

// Runs a cinematic: its own timeline shows the dialogue items at the moments its events mark,
// pauses for the player's click ("ClicInput"), and "Cancel" skips to the next scene (the
// LoadSceneCustom of the same object) once the first item has appeared. While a typed text is
// still printing, a click only advances the text.
class CinematicAnimation : public Component {
public:
    std::vector<DataEnum_Animation> items;
    Ref<Animator> an;
    std::int32_t index = -1;
    bool isStoped = false;

    // Pauses the timeline until the player clicks.
    void Stop();
    // Skips to the next scene, once the first item has appeared.
    void PassCinematic();
    // A press from an on-screen button, read by the next GetButtonDown of that name.
    void FakeKeys(std::string lastKey);
    bool GetButtonDown(std::string_view key);

    void OnCreate() override;
    void OnFrame() override;

    // Called by the timeline's events: show the next item; pause, then show the next item.
    void NotifyItem();
    void StopAndNotify();

private:
    void Continue();
    bool ValidIndex() const { return index >= 0 && index < static_cast<std::int32_t>(items.size()); }

    std::string _lastfakeInput;
};

} // namespace varo
