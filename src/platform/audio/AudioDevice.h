#pragma once

#include "platform/EngineModule.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/VoiceRenderer.h"

#include <SDL.h>
#include <memory>
#include <span>
#include <string>

namespace varo {

// Where the mixed sound goes. The game's playback state never depends on the device.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual const char* Name() const = 0;
    // Called once per frame with the voices that should sound now.
    virtual void Sync(std::span<const VoiceSnapshot> voices) = 0;
};

// No sound at all: continuous integration, headless runs, machines without audio.
class SilentAudioDevice : public AudioDevice {
public:
    const char* Name() const override { return "silent"; }
    void Sync(std::span<const VoiceSnapshot> /*voices*/) override {}
};

// The SDL2 audio device: 44.1 kHz float stereo, mixed by a VoiceRenderer on SDL's audio thread.
class SdlAudioDevice : public AudioDevice {
public:
    // Null (and `error` says why) when SDL audio cannot start or no device opens.
    static std::unique_ptr<SdlAudioDevice> Open(std::string* error = nullptr);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    const char* Name() const override { return "sdl"; }
    void Sync(std::span<const VoiceSnapshot> voices) override;
    std::size_t VoiceCount();

private:
    SdlAudioDevice() = default;
    static void Callback(void* self, Uint8* stream, int bytes);

    SDL_AudioDeviceID m_device = 0;
    VoiceRenderer m_renderer;
};

// Hands the mixer's voices to the device at the end of every frame.
class AudioModule : public EngineModule {
public:
    explicit AudioModule(std::unique_ptr<AudioDevice> device);
    AudioDevice& Device() { return *m_device; }
    void EndFrame(Engine& engine) override;
    void Shutdown(Engine& engine) override;

private:
    std::unique_ptr<AudioDevice> m_device;
};

} // namespace varo
