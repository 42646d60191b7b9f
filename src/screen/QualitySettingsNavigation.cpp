/*
 * Moves a choice through a list of caption objects. OnFirstFrame settles every caption against the
 * current index; after that SetQuality and the two steps only hide the old caption and show the
 * new one.
 */
#include "screen/QualitySettingsNavigation.h"

#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"

namespace varo {

VARO_REGISTER_COMPONENT(QualitySettingsNavigation) {
    type.Field("SettingsTexts", &QualitySettingsNavigation::SettingsTexts)
        .Operation("NextQuality", &QualitySettingsNavigation::NextQuality)
        .Operation("PreviousQuality", &QualitySettingsNavigation::PreviousQuality);
}

void QualitySettingsNavigation::Show(int level, bool shown) {
    if (level < 0 || level >= Count()) {
        return;
    }
    if (SceneObject* caption = SettingsTexts[static_cast<std::size_t>(level)].Get()) {
        caption->SetActive(shown);
    }
}

void QualitySettingsNavigation::OnFirstFrame() {
    for (int i = 0; i < Count(); ++i) {
        Show(i, i == actual);
    }
}

void QualitySettingsNavigation::SetQuality(int newQuality) {
    if (actual < 0 || actual >= Count()) {
        return;
    }
    Show(actual, false);
    Show(newQuality, true);
    actual = newQuality;
}

int QualitySettingsNavigation::Step(int by) {
    // An empty list fails this test too, which keeps the modulo below from dividing by zero.
    if (actual < 0 || actual >= Count()) {
        return -1;
    }
    Show(actual, false);
    // Adding the count avoids a negative remainder: with 4 captions, back from 0 gives (0 - 1 + 4)
    // % 4 = 3.
    actual = (actual + by + Count()) % Count();
    Show(actual, true);
    return actual;
}

int QualitySettingsNavigation::NextQuality() {
    return Step(1);
}

int QualitySettingsNavigation::PreviousQuality() {
    return Step(-1);
}

} // namespace varo
