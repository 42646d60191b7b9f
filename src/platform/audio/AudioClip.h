#pragma once

#include "platform/FieldCodec.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace varo {

// Every clip is kept as 32-bit float samples at this rate, the rate the mixer plays at.
inline constexpr int kMixRate = 44100;

// A sound: mono or stereo float samples (interleaved) at kMixRate. Clips never change once
// made, so the audio thread may read them while the game holds them.
class AudioClip {
public:
    AudioClip(std::string name, int channels, std::vector<float> samples);

    const std::string& Name() const { return m_name; }
    int Channels() const { return m_channels; }
    std::size_t Frames() const { return m_samples.size() / static_cast<std::size_t>(m_channels); }
    // Length in seconds.
    float Length() const { return static_cast<float>(Frames()) / static_cast<float>(kMixRate); }
    const std::vector<float>& Samples() const { return m_samples; }
    float Sample(std::size_t frame, int channel) const {
        return m_samples[frame * static_cast<std::size_t>(m_channels) + static_cast<std::size_t>(channel)];
    }

    // A WAV file, converted to float samples at kMixRate (more than two channels become two).
    static std::shared_ptr<const AudioClip> FromWav(const std::filesystem::path& file, std::string& error);

private:
    std::string m_name;
    int m_channels;
    std::vector<float> m_samples;
};

// Clips by name, from data/sounds/: NAME.wav, or NAME.json, a descriptor the game turns into
// samples (see SoundGenerator.h). A missing or bad sound logs one error and reads as null. The
// cache belongs to the current engine.
class AudioClipLibrary {
public:
    static std::shared_ptr<const AudioClip> Get(const std::string& name);
    static bool Exists(const std::string& name);
    // A clip made in code (tests, tools), found by its name from now on.
    static void Add(std::shared_ptr<const AudioClip> clip);
    static void Clear();
    // Every problem of the sounds in `soundsDir` (for the data validator).
    static std::vector<std::string> Check(const std::filesystem::path& soundsDir);
};

// A clip field of scene data: the clip's name (null or "" for none).
class ClipHandle {
public:
    ClipHandle() = default;
    ClipHandle(std::string name) : m_name(std::move(name)) {} // NOLINT: names convert freely
    ClipHandle(const char* name) : m_name(name) {}            // NOLINT
    ClipHandle(std::shared_ptr<const AudioClip> clip);        // NOLINT

    const std::string& Name() const { return m_name; }
    bool Empty() const { return m_name.empty() && !m_clip; }
    // Loads on first use; null when there is no such clip.
    const std::shared_ptr<const AudioClip>& Get() const;
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const ClipHandle& o) const { return m_name == o.m_name && Get() == o.Get(); }

private:
    std::string m_name;
    mutable std::shared_ptr<const AudioClip> m_clip;
    mutable bool m_resolved = false;
};

template <>
struct FieldCodec<ClipHandle> {
    static bool Read(const Json& j, ClipHandle& out, ReadContext& ctx);
    static Json Write(const ClipHandle& v) { return v.Name().empty() ? Json(nullptr) : Json(v.Name()); }
};

} // namespace varo
