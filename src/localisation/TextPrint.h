#pragma once

#include "localisation/Translation.h"
#include "platform/Routine.h"
#include "scripted/Data.h"

#include <string>
#include <vector>

namespace varo {

// Dialogue typed letter by letter, page by page. The table text holds the pages separated by
// `separator`; the player's continue speeds up or completes the page being typed, or moves on
// to the next page once this one is complete.
class TextPrint : public Translation {
public:
    float letterSpeed = 0.2f;
    float passSpeed = 0.2f;
    bool usePassSpeed = true;
    std::string separator = "<|>";
    std::string textField;
    std::vector<std::string> sequences;
    std::vector<DataEnum_Animation> triggerLecture;
    std::vector<DataEnum_Animation> triggerRead;
    std::vector<DataEnum_Animation> triggerPause;
    float time = 0.0f;
    bool continuing = false;
    bool reset = false;
    bool end = false;

    // Asks to continue; true when the whole text had already been typed.
    bool ContinueText();

    // `text` split at each `separator` (an empty separator splits nothing).
    static std::vector<std::string> Split(const std::string& text, const std::string& separator);

protected:
    void OnBecameActive() override;

private:
    Routine Print();
    RoutineHandle m_print;
};

} // namespace varo
