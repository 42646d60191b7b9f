/*
 * Keeps the mixer's shared state, the two groups and the registered sources, in one State object
 * that the static functions reach through S(). Decibel settings are clamped on entry and turned
 * into linear gain on demand. A snapshot walks the sources in registration order while each
 * appends its own voices.
 */
#include "platform/audio/Mixer.h"

#include "platform/Ref.h"
#include "platform/ServiceState.h"
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

namespace varo {

namespace {

struct State {
    // Groups are held by pointer, so a MixerGroup* handed out by Group stays valid even if this
    // vector reallocates.
    std::vector<std::unique_ptr<MixerGroup>> groups;
    std::vector<Ref<AudioSource>> sources;
    std::uint64_t nextVoice = 1;

    State() {
        groups.push_back(std::make_unique<MixerGroup>("Music"));
        groups.push_back(std::make_unique<MixerGroup>("SFX"));
    }
};

State& S() {
    return ServiceState<State>();
}

} // namespace

bool MixerGroup::SetParameter(std::string_view parameter, float value) {
    if (parameter != "Volume") {
        return false;
    }
    SetVolumeDb(value);
    return true;
}

std::optional<float> MixerGroup::GetParameter(std::string_view parameter) const {
    if (parameter != "Volume") {
        return std::nullopt;
    }
    return m_volumeDb;
}

void MixerGroup::SetVolumeDb(float db) {
    // NaN is tested first because std::clamp would let it through; it becomes silence. A request
    // for 35 dB is stored as 20.
    m_volumeDb = std::isnan(db) ? Mixer::kSilenceDb : std::clamp(db, Mixer::kSilenceDb, Mixer::kMaxDb);
}

float MixerGroup::Gain() const {
    return Mixer::DecibelsToGain(m_volumeDb);
}

float Mixer::DecibelsToGain(float db) {
    // At the floor the gain is exactly 0, where the formula would still give 0.0001 for -80 dB.
    if (std::isnan(db) || db <= kSilenceDb) {
        return 0.0f;
    }
    return std::pow(10.0f, std::min(db, kMaxDb) / 20.0f);
}

float Mixer::GainToDecibels(float gain) {
    // The negated comparison catches NaN as well as zero and negative gains, none of which has a
    // usable logarithm.
    if (!(gain > 0.0f)) {
        return kSilenceDb;
    }
    return std::clamp(20.0f * std::log10(gain), kSilenceDb, kMaxDb);
}

MixerGroup* Mixer::Group(std::string_view name) {
    for (auto& g : S().groups) {
        if (g->Name() == name) {
            return g.get();
        }
    }
    return nullptr;
}

std::vector<std::string> Mixer::GroupNames() {
    std::vector<std::string> names;
    for (const auto& g : S().groups) {
        names.push_back(g->Name());
    }
    return names;
}

void Mixer::Register(AudioSource& source) {
    S().sources.emplace_back(&source);
}

void Mixer::Unregister(AudioSource& source) {
    // The sweep also drops references that have already gone empty.
    std::erase_if(S().sources, [&](const Ref<AudioSource>& r) { return !r || r.Get() == &source; });
}

std::vector<VoiceSnapshot> Mixer::Snapshot() {
    std::vector<VoiceSnapshot> voices;
    for (const Ref<AudioSource>& ref : S().sources) {
        if (const AudioSource* source = ref.Get()) {
            source->CollectVoices(voices);
        }
    }
    return voices;
}

std::uint64_t Mixer::NextVoiceId() {
    return S().nextVoice++;
}

bool FieldCodec<MixerGroupHandle>::Read(const Json& j, MixerGroupHandle& out, ReadContext& ctx) {
    if (j.is_null()) {
        out = MixerGroupHandle();
        return true;
    }
    if (!j.is_string()) {
        return ctx.Fail(std::string("expected a mixer group name, got ") + JsonTypeName(j));
    }
    const std::string name = j.get<std::string>();
    // An empty name passes and means no group, like null. An unknown name fails before `out` is
    // written, so the field keeps its old value.
    if (!name.empty() && Mixer::Group(name) == nullptr) {
        std::string names;
        for (const auto& n : Mixer::GroupNames()) {
            names += (names.empty() ? "" : ", ") + n;
        }
        return ctx.Fail("unknown mixer group \"" + name + "\" (expected " + names + ")");
    }
    out = MixerGroupHandle(name);
    return true;
}

} // namespace varo
