#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

#include <string>

namespace varo {

class TextPrint;

// Lets the player page through a typed text outside a cinematic: the button `continueButton`
// (default "Submit") or the Continue operation (an on-screen button) asks the printer to go on;
// once the whole text has been typed, the next request (or `hideAfter` seconds) hides `panel`.
class TextPrintContinue : public Component {
public:
    Ref<TextPrint> printer; // default: the TextPrint on this object
    Ref<SceneObject> panel; // default: this object
    std::string continueButton = "Submit";
    float hideAfter = -1.0f; // seconds after the whole text is typed (never when negative)

    void Continue();
    void OnCreate() override;
    void OnFrame() override;

private:
    float m_endedFor = 0.0f;
};

} // namespace varo
