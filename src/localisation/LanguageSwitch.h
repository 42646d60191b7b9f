#pragma once

#include "platform/Component.h"

namespace varo {

// Moves the game to the next of its nine languages: the options page's button calls
// NextLanguage; with `debugKey` the F9 key does too, anywhere in the game.
class LanguageSwitch : public Component {
public:
    bool debugKey = false;

    void NextLanguage();
    void OnFrame() override;
};

} // namespace varo
