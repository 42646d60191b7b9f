/*
 * Writes a dictionary line into the object's UiText on the first frame and again at each language
 * change until it is destroyed.
 */
#include "localisation/LabelWithLang.h"

#include "localisation/LanguageOption.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/ui/UiGraphic.h"

namespace varo {

VARO_REGISTER_COMPONENT(LabelWithLang) {
    type.Field("key", &LabelWithLang::key).Field("useTextAsKey", &LabelWithLang::useTextAsKey);
}

void LabelWithLang::OnFirstFrame() {
    Show();
    LanguageOption::Changed().Subscribe(*this, [this] { Show(); });
}

void LabelWithLang::OnDestroy() {
    LanguageOption::Changed().Unsubscribe(*this);
}

void LabelWithLang::Show() {
    UiText* label = Object().GetComponent<UiText>();
    if (label == nullptr) {
        return;
    }
    // The typed key must be saved before the first SetText overwrites it; otherwise the next
    // refresh would look up translated text as a key.
    if (!m_keyRead) {
        m_keyText = label->GetText();
        m_keyRead = true;
    }
    // Fetched on each call, because a language change replaces the dictionary object.
    const DictionnaryBase& dictionary = DictionnaryBase::instance();
    label->SetText(useTextAsKey ? dictionary.LabelToText(m_keyText) : dictionary.LabelToText(key));
}

} // namespace varo
