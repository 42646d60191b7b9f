#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/audio/AudioClip.h"

#include <deque>
#include <vector>

namespace varo {

class AudioSource;
class SFXSound;

// Sources lent for overlapping interface sounds, at the effects volume. A source goes back to the
// pool once its clip's length has passed; the pool grows when all are busy and never shrinks.
class SFXSoundPool : public Component {
public:
    struct KVP {
        Ref<AudioSource> Key;
        float Value = 0.0f; // seconds it still plays
    };

    static constexpr const char* kObjectName = "SoundSFX Pool";

    // The pool, made (with its object, source and effect group) on first use.
    static SFXSoundPool& single();
    static SFXSoundPool* Existing();
    // Stops every lent source and takes it back.
    static void KillThemAll();

    void PlaySound(const ClipHandle& clip);
    std::size_t SourceCount() const;
    std::size_t LentCount() const { return _current.size(); }

    void OnCreate() override;
    void OnDestroy() override;

private:
    Routine Loop();

    Ref<SFXSound> sfxsound;
    std::vector<KVP> _current;
    std::deque<Ref<AudioSource>> _used;
};

} // namespace varo
