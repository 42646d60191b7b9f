#pragma once

#include "platform/Component.h"
#include "platform/Routine.h"
#include "scripted/Data.h"

#include <span>
#include <vector>

namespace varo {

// A music player: one or more sources faded in and out together. Each source plays at the fade
// volume times its entry's `delay` (its relative volume).
class FadeSound : public Component {
public:
    enum class State { Wait = 0, FadeIn = 1, Playing = 2, FadeOut = 3 };

    float volumeMax = 1.0f;
    float fadeIn = 0.0f;
    float fadeOut = 0.0f;
    bool sourcesHierarchy = false;
    std::vector<DataEnum_Source_Volume> audios;

    float percent = 0.0f;
    State currentState = State::Wait;
    State lastUpdate = State::Wait;
    bool started = false;
    bool updated = false;
    float volumeDest = 0.0f;
    float effectiveFade = 0.0f;
    float actualVolume = 0.0f;
    float fromVolume = 0.0f;
    float startTime = 0.0f;

    void FadeIn();
    void FadeOut();
    // The volume a fade-in reaches (clamped to 0..1); applied at once while playing.
    void ChangeMaxVolume(float newVolume);
    float FadePercentage() const { return percent; }
    // Silent: never started, or its fade-out has run to the end.
    bool IsSilent() const {
        return currentState == State::Wait || (currentState == State::FadeOut && percent >= 1.0f && !updated);
    }

    void OnFirstFrame() override;
    void OnDisable() override { started = false; } // the fade routine stopped with it

private:
    Routine Fade();
    void StartFade();
    void SetSourcesVolume(float volume);
    // With `sourcesHierarchy`, takes every source below the player once, at its volume then.
    void GatherSources();
    bool m_gathered = false;
    // Where the current fade's volume curve begins, as progress (see Fade).
    float m_curveStart = 0.0f;
};

std::span<const EnumEntry> DescribeEnum(FadeSound::State);

} // namespace varo
