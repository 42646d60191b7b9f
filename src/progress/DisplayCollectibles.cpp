/*
 * Keeps two kinds of text label in step with numbers. The counter takes its label's starting text
 * as a template on creation, and a routine started on enable refills it from the save slot until
 * disable. The score label is simply rewritten each frame.
 */
#include "progress/DisplayCollectibles.h"

#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/ui/UiGraphic.h"
#include "progress/VaroSave.h"

namespace varo {

// "type" names the component in scene data, so the counter's kind is written "collectiblesType".
VARO_REGISTER_COMPONENT(DisplayCollectibles) {
    type.Field("replace", &DisplayCollectibles::replace)
        .Field("collectiblesType", &DisplayCollectibles::type);
}

VARO_REGISTER_COMPONENT(Score) {
    type.Field("score", &Score::score);
}

std::string DisplayCollectibles::Fill(const std::string& a_template, const std::string& a_placeholder,
                                      int a_count) {
    // An empty placeholder would match without moving forward, so the loop below would never end.
    if (a_placeholder.empty()) {
        return a_template;
    }
    const std::string count = std::to_string(a_count);
    std::string out;
    std::size_t from = 0;
    // With "Cubes: {0}" and a count of 12, the match is at 7: "Cubes: " and "12" are appended and
    // from becomes 10. The search stays in the template, so inserted digits are never matched.
    for (std::size_t at = a_template.find(a_placeholder); at != std::string::npos;
         at = a_template.find(a_placeholder, from)) {
        out.append(a_template, from, at - from).append(count);
        from = at + a_placeholder.size();
    }
    return out.append(a_template, from, std::string::npos);
}

void DisplayCollectibles::OnCreate() {
    text.Reset(Object().GetComponent<UiText>());
    // Read before the first refresh, which overwrites the placeholder in the label.
    if (const UiText* label = text.Get()) {
        original = label->GetText();
    }
}

void DisplayCollectibles::OnEnable() {
    if (!started) {
        started = true;
        if (text.Get() != nullptr) {
            StartRoutine(Refresh());
        }
    }
}

void DisplayCollectibles::OnDisable() {
    started = false;
}

Routine DisplayCollectibles::Refresh() {
    while (started) {
        UiText* label = text.Get();
        VaroSave* save = VaroSave::Single();
        // Both are looked up on each pass, so a missing label or save only skips that pass.
        if (label != nullptr && save != nullptr) {
            const VaroSave::CollectiblesSaveData& counts = save->GameData().CollectiblesData;
            const int count = type == VaroCollectiblesType::Clue ? counts.NbrCollectiblesClues
                                                                 : counts.NbrCollectiblesCubes;
            label->SetText(Fill(original, replace, count));
        }
        co_await WaitSeconds{0.2f};
    }
}

void Score::OnCreate() {
    m_text.Reset(Object().GetComponent<UiText>());
    previousScore = score;
}

void Score::OnFrame() {
    if (UiText* label = m_text.Get()) {
        label->SetText("Score: " + std::to_string(score));
    }
    previousScore = score;
}

} // namespace varo
