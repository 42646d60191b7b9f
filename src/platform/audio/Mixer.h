#pragma once

#include "platform/FieldCodec.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varo {

class AudioClip;
class AudioSource;

// One voice as the device should play it now: a clip at a position with a gain and a pitch.
// A new id means "start here"; the same id means "keep going where you are".
struct VoiceSnapshot {
    std::uint64_t id = 0;
    std::shared_ptr<const AudioClip> clip;
    double position = 0.0; // seconds into the clip
    float gain = 1.0f;     // source volume x mixer group gain
    float pitch = 1.0f;
    bool loop = false;
    bool paused = false;
};

// A mixer group that sources route to. Its exposed "Volume" setting is in decibels: the gain is
// 10^(dB/20), and -80 dB (or less) is silence.
class MixerGroup {
public:
    explicit MixerGroup(std::string name) : m_name(std::move(name)) {}
    const std::string& Name() const { return m_name; }

    // Exposed settings by name; only "Volume" exists. False for an unknown name.
    bool SetParameter(std::string_view parameter, float value);
    std::optional<float> GetParameter(std::string_view parameter) const;

    float VolumeDb() const { return m_volumeDb; }
    void SetVolumeDb(float db); // kept within -80..+20 dB
    float Gain() const;

private:
    std::string m_name;
    float m_volumeDb = 0.0f;
};

// The game's mixer: the "Music" and "SFX" groups and every live audio source. Playback state
// lives on the main thread and advances by frame time, so whichever device plays it (the SDL
// device or the silent one) the game sees the same states.
class Mixer {
public:
    static constexpr float kSilenceDb = -80.0f;
    static constexpr float kMaxDb = 20.0f;
    static float DecibelsToGain(float db);
    static float GainToDecibels(float gain);

    static MixerGroup* Group(std::string_view name); // null for a name that is not a group
    static std::vector<std::string> GroupNames();

    // Sources register while they live.
    static void Register(AudioSource& source);
    static void Unregister(AudioSource& source);
    // What the device should play now.
    static std::vector<VoiceSnapshot> Snapshot();
    // A new voice id (never 0).
    static std::uint64_t NextVoiceId();
};

// A mixer-group field of scene data: the group's name ("Music", "SFX"), or null for none.
class MixerGroupHandle {
public:
    MixerGroupHandle() = default;
    MixerGroupHandle(std::string name) : m_name(std::move(name)) {} // NOLINT: names convert freely
    MixerGroupHandle(const char* name) : m_name(name) {}            // NOLINT
    const std::string& Name() const { return m_name; }
    MixerGroup* Get() const { return m_name.empty() ? nullptr : Mixer::Group(m_name); }
    MixerGroup* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const MixerGroupHandle&) const = default;

private:
    std::string m_name;
};

template <>
struct FieldCodec<MixerGroupHandle> {
    static bool Read(const Json& j, MixerGroupHandle& out, ReadContext& ctx);
    static Json Write(const MixerGroupHandle& v) { return v.Name().empty() ? Json(nullptr) : Json(v.Name()); }
};

} // namespace varo
