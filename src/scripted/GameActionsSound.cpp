/*
 * Plays clips on a source, with the list overloads passing each chosen clip to the single-clip
 * overload, which does the null checks.
 */
#include "platform/Random.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "scripted/GameActions.h"

namespace varo {

void GameActions::PlaySound(AudioSource* s, std::span<const ClipHandle> clip, bool random) {
    // Must come before the random pick, since an empty list has no valid index.
    if (clip.empty()) {
        return;
    }
    if (random) {
        PlaySound(s, clip[static_cast<std::size_t>(Random::Range(0, static_cast<int>(clip.size())))]);
        return;
    }
    for (const ClipHandle& c : clip) {
        PlaySound(s, c);
    }
}

void GameActions::PlaySound(AudioSource* s, std::span<const ClipHandle> clip) {
    PlaySound(s, clip, false);
}

void GameActions::PlaySound(AudioSource* s, const ClipHandle& clip) {
    if (s == nullptr || !clip) {
        return;
    }
    // The source plays its own clip, so it is assigned first.
    s->clip = clip;
    s->Play();
}

} // namespace varo
