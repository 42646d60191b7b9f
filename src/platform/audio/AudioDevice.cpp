/*
 * Opens the SDL output and carries the mixer's voices to it. At the end of a frame AudioModule
 * passes a Mixer snapshot to the device's Sync, while SDL runs Callback on its own thread to
 * render from the same m_renderer. Sync and VoiceCount therefore hold SDL's device lock, which
 * keeps the callback out.
 */
#include "platform/audio/AudioDevice.h"

#include "platform/audio/AudioClip.h"

namespace varo {

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error != nullptr) {
            *error = what + ": " + SDL_GetError();
        }
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return fail("cannot start SDL audio");
    }
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice());
    SDL_AudioSpec want{};
    want.freq = kMixRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = device.get();
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware wants.
    device->m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    // m_device is still 0 here, so the destructor skips its own quit and the subsystem is released
    // once.
    if (device->m_device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail("cannot open an audio device");
    }
    // SDL opens devices paused; the callback starts running only after this.
    SDL_PauseAudioDevice(device->m_device, 0);
    return device;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (m_device != 0) {
        // Closing comes first, so the callback can no longer run when m_renderer is destroyed.
        SDL_CloseAudioDevice(m_device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudioDevice::Callback(void* self, Uint8* stream, int bytes) {
    auto* device = static_cast<SdlAudioDevice*>(self);
    // A stereo float frame takes 8 bytes, so 8192 bytes are 1024 frames.
    const std::size_t frames = static_cast<std::size_t>(bytes) / (2 * sizeof(float));
    device->m_renderer.Render(reinterpret_cast<float*>(stream), frames);
}

void SdlAudioDevice::Sync(std::span<const VoiceSnapshot> voices) {
    SDL_LockAudioDevice(m_device);
    m_renderer.Sync(voices);
    SDL_UnlockAudioDevice(m_device);
}

std::size_t SdlAudioDevice::VoiceCount() {
    SDL_LockAudioDevice(m_device);
    const std::size_t count = m_renderer.VoiceCount();
    SDL_UnlockAudioDevice(m_device);
    return count;
}

// A null device becomes the silent one, so m_device can be used without a check.
AudioModule::AudioModule(std::unique_ptr<AudioDevice> device)
    : m_device(device ? std::move(device) : std::make_unique<SilentAudioDevice>()) {}

void AudioModule::EndFrame(Engine& /*engine*/) {
    const auto voices = Mixer::Snapshot();
    m_device->Sync(voices);
}

void AudioModule::Shutdown(Engine& /*engine*/) {
    m_device->Sync({});
}

} // namespace varo
