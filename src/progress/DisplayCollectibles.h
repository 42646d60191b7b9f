#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "progress/CollectiblesRecords.h"

#include <string>

namespace varo {

class UiText;

// A counter label: its text, written with a placeholder ("Cubes: {0}"), shows the slot's count of
// cubes or clues left, refreshed five times a second while the label is shown.
class DisplayCollectibles : public Component {
public:
    std::string replace = "{0}";
    VaroCollectiblesType type = VaroCollectiblesType::Cube;

    const std::string& Original() const { return original; }
    // `a_template` with every `a_placeholder` replaced by `a_count`.
    static std::string Fill(const std::string& a_template, const std::string& a_placeholder, int a_count);

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Routine Refresh();

    Ref<UiText> text;
    std::string original;
    bool started = false;
};

// A score label, "Score: " and the number.
class Score : public Component {
public:
    int score = 0;

    void OnCreate() override;
    void OnFrame() override;

private:
    Ref<UiText> m_text;
    int previousScore = 0;
};

} // namespace varo
