/*
 * Types a translated text onto a UI text one character at a time. Becoming active splits the
 * current entry into pages and starts a routine that walks them; ContinueText reaches that routine
 * only through the `continuing` flag, which the routine polls and clears. `end` goes the other
 * way: the routine raises it once the last page is typed.
 */
#include "localisation/TextPrint.h"

#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/ui/UiGraphic.h"
#include "scripted/GameActions.h"

namespace varo {

namespace {

// The bytes of the UTF-8 character at `at` (a stray byte counts alone).
std::size_t CharacterLength(const std::string& text, std::size_t at) {
    // The high bits of the lead byte give the length: 0xC3 masked with 0xE0 is 0xC0, so 2 bytes.
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 1;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
    }
    // A sequence cut short by the end of the text, or by a byte that is no continuation
    // (10xxxxxx), counts as one byte, so the caller still advances.
    for (std::size_t i = 1; i < length; ++i) {
        if (at + i >= text.size() || (static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) {
            return 1;
        }
    }
    return length;
}

} // namespace

VARO_REGISTER_COMPONENT(TextPrint) {
    DescribeTranslationFields(type);
    type.Field("letterSpeed", &TextPrint::letterSpeed)
        .Field("passSpeed", &TextPrint::passSpeed)
        .Field("usePassSpeed", &TextPrint::usePassSpeed)
        .Field("separator", &TextPrint::separator)
        .Field("triggerLecture", &TextPrint::triggerLecture)
        .Field("triggerRead", &TextPrint::triggerRead)
        .Field("triggerPause", &TextPrint::triggerPause)
        .Operation("ContinueText", &TextPrint::ContinueText);
}

// With "a<|>b" the separator is found at 1, the next search starts at 4, and the parts are "a" and
// "b"; a text ending in the separator gets an empty last part.
std::vector<std::string> TextPrint::Split(const std::string& text, const std::string& separator) {
    if (separator.empty()) {
        return {text};
    }
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

bool TextPrint::ContinueText() {
    const bool wasEnd = end;
    continuing = true;
    return wasEnd;
}

void TextPrint::OnBecameActive() {
    UiText* target = text.Get();
    if (target != nullptr) {
        target->SetText("");
    }
    textField = CurrentText().value_or("");
    if (!textField.empty()) {
        sequences = Split(textField, separator);
    }
    reset = true;
    // A restart (shown again, or the language changed) begins from the first page.
    StopRoutine(m_print);
    m_print = StartRoutine(Print());
}

Routine TextPrint::Print() {
    co_await NextFrame{};
    reset = false;
    end = false;
    if (sequences.empty()) {
        end = true;
        co_return;
    }
    for (std::size_t i = 0; i < sequences.size(); ++i) {
        if (reset) {
            break;
        }
        UiText* target = text.Get();
        if (target != nullptr) {
            target->SetText("");
        }
        continuing = false;
        float delay = letterSpeed;
        GameActions::PlayAnimations(triggerLecture);
        const std::string page = sequences[i];
        for (std::size_t at = 0; at < page.size();) {
            if (reset) {
                break;
            }
            // One character is one code point, so no glyph is ever shown half typed.
            const std::size_t length = CharacterLength(page, at);
            GameActions::PlayAnimations(triggerRead);
            time = Time::Now();
            if (UiText* shown = text.Get()) {
                shown->SetText(shown->GetText() + page.substr(at, length));
            }
            at += length;
            // Without a pass speed, a request types the rest of the page within this frame, since
            // the loop goes on without waiting.
            if (continuing && !usePassSpeed) {
                continue;
            }
            co_await WaitUntil{[this, &delay] { return reset || Time::Now() - time > delay || continuing; }};
            // With a pass speed, the request ends only the current wait; the page's remaining
            // characters then follow at `passSpeed`.
            if (continuing && usePassSpeed) {
                continuing = false;
                delay = passSpeed;
            }
        }
        GameActions::PlayAnimations(triggerPause);
        // A request made while typing is dropped here, so it cannot also skip the finished page.
        continuing = false;
        // The last page waits for no request, so `end` is set as soon as it is typed.
        if (!reset && i + 1 < sequences.size()) {
            co_await WaitUntil{[this] { return reset || continuing; }};
        }
    }
    end = true;
}

} // namespace varo
