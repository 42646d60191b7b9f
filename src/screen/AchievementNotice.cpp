/*
 * Turns each unlocked achievement's identifier into a timed banner, one at a time. The
 * subscription made in OnCreate queues identifiers and shows the first at once when no banner is
 * up. From then on OnFrame advances the clock, sets the opacity and, when the time is over, hides
 * the banner and takes the next one from the queue.
 */
#include "screen/AchievementNotice.h"

#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiGraphic.h"
#include "progress/Observer.h"

#include <algorithm>
#include <cctype>

namespace varo {

VARO_REGISTER_COMPONENT(AchievementNotice) {
    type.Field("panel", &AchievementNotice::panel)
        .Field("fade", &AchievementNotice::fade)
        .Field("label", &AchievementNotice::label)
        .Field("chime", &AchievementNotice::chime)
        .Field("prefix", &AchievementNotice::prefix)
        .Field("showSeconds", &AchievementNotice::showSeconds)
        .Field("fadeSeconds", &AchievementNotice::fadeSeconds);
}

std::string AchievementNotice::Title(const std::string& a_id) {
    std::string title;
    for (char c : a_id) {
        // The cast to unsigned char is needed because tolower is undefined for negative char
        // values other than EOF.
        title.push_back(c == '_' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    if (!title.empty()) {
        title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
    }
    return title;
}

void AchievementNotice::OnCreate() {
    Hide();
    Observer::AchievementUnlocked().Subscribe(*this, [this](const std::string& id) {
        m_queue.push_back(id);
        if (!m_showing) {
            // Show receives a reference into the queue and copies it to m_current, so the entry is
            // popped only after the call.
            Show(m_queue.front());
            m_queue.pop_front();
        }
    });
}

void AchievementNotice::Show(const std::string& id) {
    m_current = id;
    m_showing = true;
    m_elapsed = 0.0f;
    if (UiText* text = label.Get()) {
        text->SetText(prefix + Title(id));
    }
    if (SceneObject* shown = panel.Get()) {
        shown->SetActive(true);
    }
    if (CanvasGroup* group = fade.Get()) {
        group->alpha = 0.0f;
    }
    if (AudioSource* source = chime.Get()) {
        source->Play();
    }
}

void AchievementNotice::Hide() {
    m_showing = false;
    m_current.clear();
    if (SceneObject* shown = panel.Get()) {
        shown->SetActive(false);
    }
}

void AchievementNotice::OnFrame() {
    if (!m_showing) {
        return;
    }
    m_elapsed += Time::Get().unscaledDeltaTime;
    // Both fades are added to showSeconds: with the defaults, 3 + 2 * 0.35 = 3.7 seconds.
    const float total = showSeconds + 2.0f * fadeSeconds;
    if (m_elapsed >= total) {
        Hide();
        if (!m_queue.empty()) {
            Show(m_queue.front());
            m_queue.pop_front();
        }
        return;
    }
    if (CanvasGroup* group = fade.Get()) {
        // The lower ramp wins: with the defaults, 0.175 s gives 0.5, 0.35 to 3.35 s gives 1, and
        // 3.525 s gives 0.5 again. A fadeSeconds of 0 skips the division and gives full opacity.
        const float in = fadeSeconds > 0.0f ? m_elapsed / fadeSeconds : 1.0f;
        const float out = fadeSeconds > 0.0f ? (total - m_elapsed) / fadeSeconds : 1.0f;
        group->alpha = std::clamp(std::min(in, out), 0.0f, 1.0f);
    }
}

} // namespace varo
