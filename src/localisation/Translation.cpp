/*
 * Puts table texts into the components that show them. Creation picks a table and a target,
 * enabling subscribes to language changes and fills the target, and each change runs the same fill
 * again through the virtual OnBecameActive, which subclasses replace. Texts are looked up by
 * position, so `category` and `entry` must match the table's order.
 */
#include "localisation/Translation.h"

#include "localisation/LanguageOption.h"
#include "platform/SceneObject.h"
#include "platform/StaticState.h"
#include "platform/TypeRegistry.h"
#include "platform/render/WorldText.h"
#include "platform/ui/UiGraphic.h"

namespace varo {

namespace {

std::shared_ptr<TranslationAsset> g_shared;
bool g_sharedTried = false;

const bool kReset = StaticState::OnReset([] {
    g_shared = nullptr;
    g_sharedTried = false;
});

} // namespace

VARO_REGISTER_COMPONENT(Translation) {
    DescribeTranslationFields(type);
}

VARO_REGISTER_COMPONENT(TranslationLevelName) {
    DescribeTranslationFields(type);
}

std::shared_ptr<TranslationAsset>& Translation::tr() {
    return g_shared;
}

void Translation::OnCreate() {
    if (!g_shared && !g_sharedTried) {
        // Tried once per run: a missing table is not read again for every text.
        g_sharedTried = true;
        g_shared = TranslationAsset::LoadResource(TranslationAsset::kResourceName);
    }
    if (!translations) {
        translations = g_shared;
    }
    text.Reset(Object().GetComponent<UiText>());
    if (!text) {
        worldText.Reset(Object().GetComponent<WorldText>());
    }
}

void Translation::OnEnable() {
    LanguageOption::Changed().Subscribe(*this, [this] {
        if (IsActiveAndEnabled()) {
            OnBecameActive();
        }
    });
    OnBecameActive();
}

void Translation::OnDisable() {
    // Ends the subscription whose callback holds `this`, so it must mirror the Subscribe in
    // OnEnable.
    LanguageOption::Changed().Unsubscribe(*this);
}

// Not const, because finding the active language may refresh the table's cache.
std::optional<std::string> Translation::CurrentText() {
    if (!translations || category < 0 || entry < 0) {
        return std::nullopt;
    }
    return translations->GetText(category, entry, translations->GetActiveLangIndex());
}

void Translation::OnBecameActive() {
    // With no table or a negative position the target keeps the text it has; a position past the
    // end of the table blanks it instead.
    if (!translations || entry < 0 || category < 0) {
        return;
    }
    if (UiText* target = text.Get()) {
        target->SetText(CurrentText().value_or(""));
    } else if (WorldText* label = worldText.Get()) {
        label->text = CurrentText().value_or("");
    }
}

void Translation::ShowEntry(int newEntry) {
    if (newEntry == entry) {
        return;
    }
    entry = newEntry;
    // While inactive only the index changes; OnEnable shows the new entry later.
    if (IsActiveAndEnabled()) {
        OnBecameActive();
    }
}

void TranslationLevelName::OnBecameActive() {
    if (auto* holder = Object().GetComponent<LevelNameHolder>()) {
        holder->SetLevelName(CurrentText().value_or(""));
    }
}

} // namespace varo
