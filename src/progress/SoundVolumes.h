#pragma once

namespace varo {

// The game's two volumes as the sound system holds them (linear, 0..1). The save store reads and
// sets them through this, since the sound system sits above it; the sound system registers its
// one instance while it lives.
class SoundVolumes {
public:
    virtual ~SoundVolumes() = default;
    virtual float MusicVolume() const = 0;
    virtual float SFXVolume() const = 0;
    virtual void ChangeVolume(float musicVolume, float sfxVolume) = 0;

    // The registered instance, or null.
    static SoundVolumes* Current();
    static void Register(SoundVolumes* volumes);
    static void Unregister(const SoundVolumes* volumes);
};

} // namespace varo
