/*
 * Passes the player's request to go on to a TextPrint, and hides the panel once that printer
 * reports its text complete, on a further request or after a delay counted each frame.
 */
#include "localisation/TextPrintContinue.h"

#include "localisation/TextPrint.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/input/Input.h"

namespace varo {

VARO_REGISTER_COMPONENT(TextPrintContinue) {
    type.Field("printer", &TextPrintContinue::printer)
        .Field("panel", &TextPrintContinue::panel)
        .Field("continueButton", &TextPrintContinue::continueButton)
        .Field("hideAfter", &TextPrintContinue::hideAfter)
        .Operation("Continue", &TextPrintContinue::Continue);
}

void TextPrintContinue::OnCreate() {
    if (!printer) {
        printer.Reset(Object().GetComponent<TextPrint>());
    }
    if (!panel) {
        panel.Reset(&Object());
    }
}

void TextPrintContinue::Continue() {
    TextPrint* p = printer.Get();
    if (p == nullptr) {
        return;
    }
    // False means text was still left, so the panel stays.
    if (p->ContinueText()) {
        if (SceneObject* shown = panel.Get()) {
            shown->SetActive(false);
        }
    }
}

void TextPrintContinue::OnFrame() {
    if (!continueButton.empty() && Input::HasButton(continueButton) && Input::GetButtonDown(continueButton)) {
        Continue();
    }
    const TextPrint* p = printer.Get();
    // The count returns to zero whenever the printer is missing or typing again; with `hideAfter`
    // 2 the panel goes once more than 2 seconds have added up.
    m_endedFor = p != nullptr && p->end ? m_endedFor + Time::Delta() : 0.0f;
    if (hideAfter >= 0.0f && m_endedFor > hideAfter) {
        if (SceneObject* shown = panel.Get()) {
            shown->SetActive(false);
        }
    }
}

} // namespace varo
