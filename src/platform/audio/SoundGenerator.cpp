/*
 * Builds a short mono sound effect from a JSON descriptor, or hands the descriptor to
 * MusicGenerator when it holds a score. Reader checks the fields and collects problems while the
 * voices are turned into VoiceSpec values, and nothing is rendered unless all of them pass. Each
 * voice then runs its own oscillator or noise, shaped by a sweep and an envelope, and is added
 * into one buffer. Master volume and clipping come last, over the sum.
 */
#include "platform/audio/SoundGenerator.h"

#include "platform/Math.h"
#include "platform/audio/MusicGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace varo {

namespace {

// Seconds. It bounds the whole sound and also each voice's start, duration and envelope times.
constexpr float kMaxDuration = 30.0f;

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct Envelope {
    float attack = 0.0f;
    float decay = 0.0f;
    float sustain = 1.0f;
    float release = 0.0f;
};

// Negative values mark settings that were left out: no sweep for `sweepTo`, and play to the end of
// the sound for `duration`. The accepted ranges are above 0, so a descriptor cannot produce them
// itself.
struct VoiceSpec {
    Wave wave = Wave::Sine;
    float frequency = 440.0f;
    float sweepTo = -1.0f;
    bool exponential = false;
    float duty = 0.5f;
    float volume = 1.0f;
    float start = 0.0f;
    float duration = -1.0f;
    Envelope envelope;
};

// Records every problem it meets and remembers that there was one, so parsing can go on and report
// the rest before Ok is asked.
class Reader {
public:
    Reader(std::string name, std::vector<std::string>& problems)
        : m_name(std::move(name)), m_problems(problems) {}

    bool Fail(const std::string& field, const std::string& message) {
        m_problems.push_back("sounds/" + m_name + ".json, field \"" + field + "\": " + message);
        m_ok = false;
        return false;
    }
    // A number in [min, max]; absent leaves `out` as it is.
    void Number(const Json& j, const char* key, const std::string& field, float& out, float min, float max) {
        if (!j.contains(key)) {
            return;
        }
        const Json& v = j[key];
        if (!v.is_number() || v.get<double>() < min || v.get<double>() > max) {
            Fail(field, "expected a number in " + Text(min) + ".." + Text(max));
            return;
        }
        out = v.get<float>();
    }
    void Known(const Json& j, std::initializer_list<const char*> keys, const std::string& where) {
        for (const auto& item : j.items()) {
            const std::string& key = item.key();
            if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; })) {
                Fail(where.empty() ? key : where + "." + key, "unknown field");
            }
        }
    }
    bool Ok() const { return m_ok; }

private:
    static std::string Text(float v) {
        std::string s = std::to_string(v);
        // Trims "0.500000" to "0.5". For 30 the zeros are cut only back to the point, leaving
        // "30.", and the next step removes the point.
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') {
            s.pop_back();
        }
        return s;
    }
    std::string m_name;
    std::vector<std::string>& m_problems;
    bool m_ok = true;
};

// Level at `t` seconds into a voice lasting `length`. The release takes up the last part of that
// length instead of extending it.
float EnvelopeAt(const Envelope& env, float t, float length) {
    float a = env.attack;
    float d = env.decay;
    float r = env.release;
    const float total = a + d + r;
    // Stages that do not fit are shrunk together: 0.1, 0.1 and 0.2 s in a voice of 0.2 s become
    // 0.05, 0.05 and 0.1. This also ensures that the decay is over when the release starts, so the
    // release can fade from sustain.
    if (total > length && total > 0.0f) {
        const float k = length / total;
        a *= k;
        d *= k;
        r *= k;
    }
    // A zero attack or decay never enters its branch, so neither division sees a zero.
    if (t < a) {
        return t / a;
    }
    if (t < a + d) {
        return 1.0f + (env.sustain - 1.0f) * ((t - a) / d);
    }
    const float releaseStart = length - r;
    if (t >= releaseStart && r > 0.0f) {
        return env.sustain * std::max(0.0f, 1.0f - (t - releaseStart) / r);
    }
    return env.sustain;
}

// A small fixed generator: the same seed always gives the same noise, on every platform.
struct NoiseSource {
    std::uint32_t state;
    float Next() {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits are used because the low bits of such a generator repeat quickly, and 24
        // bits fit a float exactly. The result runs from -1 to just below 1.
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }
};

} // namespace

std::shared_ptr<const AudioClip> SoundGenerator::Generate(const Json& doc, const std::string& name,
                                                          std::vector<std::string>& problems) {
    Reader read(name, problems);
    if (!doc.is_object()) {
        read.Fail("", "expected a sound descriptor object");
        return nullptr;
    }
    // Must come before the check for unknown fields, which does not list "music" and would reject
    // a score.
    if (doc.contains("music")) {
        return MusicGenerator::Generate(doc, name, problems);
    }
    read.Known(doc, {"duration", "volume", "seed", "voices"}, "");
    float duration = 0.0f;
    float volume = 1.0f;
    float seed = 1.0f;
    if (!doc.contains("duration")) {
        read.Fail("duration", "missing");
    }
    read.Number(doc, "duration", "duration", duration, 0.001f, kMaxDuration);
    read.Number(doc, "volume", "volume", volume, 0.0f, 1.0f);
    read.Number(doc, "seed", "seed", seed, 0.0f, 4294967295.0f);
    if (!doc.contains("voices") || !doc["voices"].is_array() || doc["voices"].empty()) {
        read.Fail("voices", "expected a non-empty array of voices");
        return nullptr;
    }

    std::vector<VoiceSpec> voices;
    for (std::size_t i = 0; i < doc["voices"].size(); ++i) {
        const Json& v = doc["voices"][i];
        const std::string where = "voices[" + std::to_string(i) + "]";
        if (!v.is_object()) {
            read.Fail(where, "expected an object");
            continue;
        }
        read.Known(v,
                   {"type", "wave", "frequency", "duty", "sweep", "envelope", "volume", "start", "duration"},
                   where);
        VoiceSpec voice;
        const std::string type = v.value("type", std::string("tone"));
        if (type == "noise") {
            voice.wave = Wave::Noise;
            // Set before "frequency" is read below, so a descriptor can still give noise a slower
            // rate of change.
            voice.frequency = 0.0f; // 0: a new value every sample
        } else if (type == "tone") {
            const std::string wave =
                v.contains("wave") && v["wave"].is_string() ? v["wave"].get<std::string>() : "sine";
            if (wave == "sine") {
                voice.wave = Wave::Sine;
            } else if (wave == "square") {
                voice.wave = Wave::Square;
            } else if (wave == "triangle") {
                voice.wave = Wave::Triangle;
            } else if (wave == "saw") {
                voice.wave = Wave::Saw;
            } else {
                read.Fail(where + ".wave", "expected \"sine\", \"square\", \"triangle\" or \"saw\"");
            }
        } else {
            read.Fail(where + ".type", "expected \"tone\" or \"noise\"");
        }
        // The ceiling is half the mix rate, the highest frequency that samples at that rate can
        // represent.
        read.Number(v, "frequency", where + ".frequency", voice.frequency, 0.0f, kMixRate / 2.0f);
        read.Number(v, "duty", where + ".duty", voice.duty, 0.01f, 0.99f);
        read.Number(v, "volume", where + ".volume", voice.volume, 0.0f, 1.0f);
        read.Number(v, "start", where + ".start", voice.start, 0.0f, kMaxDuration);
        read.Number(v, "duration", where + ".duration", voice.duration, 0.001f, kMaxDuration);
        if (v.contains("sweep")) {
            const Json& s = v["sweep"];
            if (!s.is_object() || !s.contains("to")) {
                read.Fail(where + ".sweep", "expected {\"to\": frequency}");
            } else {
                read.Known(s, {"to", "curve"}, where + ".sweep");
                read.Number(s, "to", where + ".sweep.to", voice.sweepTo, 1.0f, kMixRate / 2.0f);
                const std::string curve = s.value("curve", std::string("linear"));
                if (curve != "linear" && curve != "exponential") {
                    read.Fail(where + ".sweep.curve", "expected \"linear\" or \"exponential\"");
                }
                voice.exponential = curve == "exponential";
            }
        }
        if (v.contains("envelope")) {
            const Json& e = v["envelope"];
            if (!e.is_object()) {
                read.Fail(where + ".envelope", "expected {attack, decay, sustain, release}");
            } else {
                read.Known(e, {"attack", "decay", "sustain", "release"}, where + ".envelope");
                read.Number(e, "attack", where + ".envelope.attack", voice.envelope.attack, 0.0f,
                            kMaxDuration);
                read.Number(e, "decay", where + ".envelope.decay", voice.envelope.decay, 0.0f, kMaxDuration);
                read.Number(e, "sustain", where + ".envelope.sustain", voice.envelope.sustain, 0.0f, 1.0f);
                read.Number(e, "release", where + ".envelope.release", voice.envelope.release, 0.0f,
                            kMaxDuration);
            }
        }
        // Only an explicit 0 gets here, as a tone that names no frequency keeps 440.
        if (voice.wave != Wave::Noise && voice.frequency <= 0.0f) {
            read.Fail(where + ".frequency", "a tone needs a frequency above 0");
        }
        voices.push_back(voice);
    }
    if (!read.Ok()) {
        return nullptr;
    }

    const auto frames = static_cast<std::size_t>(std::lround(duration * kMixRate));
    std::vector<float> samples(frames, 0.0f);
    // One source serves all noise voices in turn, so adding or reordering them changes the noise
    // of those that follow. The multiplier sets neighbouring seeds far apart: 0 starts at state 1,
    // and 1 at 2654435762.
    NoiseSource noise{static_cast<std::uint32_t>(seed) * 2654435761u + 1u};
    for (const VoiceSpec& v : voices) {
        const auto first = static_cast<std::size_t>(std::lround(v.start * kMixRate));
        // A voice is cut at the end of the sound: starting at 0.8 in a sound of 1 s, a duration of
        // 0.5 leaves 0.2.
        const float length =
            v.duration > 0.0f ? std::min(v.duration, duration - v.start) : duration - v.start;
        // A voice that starts at or after the end is silently left out. The subtraction below
        // depends on this check, as it is unsigned and would wrap around.
        if (first >= frames || length <= 0.0f) {
            continue;
        }
        // Start and length are rounded separately and could together come to one frame too many,
        // so the count is also limited by the room left.
        const std::size_t count =
            std::min(frames - first, static_cast<std::size_t>(std::lround(length * kMixRate)));
        double phase = 0.0;
        float held = 0.0f;
        double holdLeft = 0.0;
        for (std::size_t i = 0; i < count; ++i) {
            const float t = static_cast<float>(i) / kMixRate;
            // Reaches exactly 1 on the last sample, so a sweep ends on its target. A voice of one
            // sample would otherwise divide 0 by 0.
            const float progress = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f;
            float frequency = v.frequency;
            // Noise left at frequency 0 is not swept, which also keeps 0 out of the division.
            // Halfway from 400 to 100 Hz the exponential curve is at 200 and the linear one at
            // 250.
            if (v.sweepTo > 0.0f && v.frequency > 0.0f) {
                frequency = v.exponential ? v.frequency * std::pow(v.sweepTo / v.frequency, progress)
                                          : v.frequency + (v.sweepTo - v.frequency) * progress;
            }
            float value = 0.0f;
            const auto p = static_cast<float>(phase);
            switch (v.wave) {
            case Wave::Sine:
                value = std::sin(2.0f * kPi * p);
                break;
            case Wave::Square:
                value = p < v.duty ? 1.0f : -1.0f;
                break;
            case Wave::Triangle:
                value = 1.0f - 4.0f * std::fabs(p - 0.5f);
                break;
            case Wave::Saw:
                value = 2.0f * p - 1.0f;
                break;
            case Wave::Noise:
                if (frequency <= 0.0f || holdLeft <= 0.0) {
                    held = noise.Next();
                    // Adding to what is left, rather than replacing it, carries the fraction over:
                    // a hold of 2.5 samples alternates between 3 and 2 and keeps the right average
                    // rate.
                    holdLeft += frequency > 0.0f ? kMixRate / static_cast<double>(frequency) : 1.0;
                }
                holdLeft -= 1.0;
                value = held;
                break;
            }
            phase += static_cast<double>(frequency) / kMixRate;
            // The square, triangle and saw formulas expect a phase within one cycle. Accumulating
            // it also keeps the wave continuous during a sweep.
            phase -= std::floor(phase);
            samples[first + i] += value * v.volume * EnvelopeAt(v.envelope, t, length);
        }
    }
    for (float& s : samples) {
        // Volume is applied before the limit, so two full-level voices that add up to 2 still fit
        // at a volume of 0.5. Whatever remains above 1 is cut flat.
        s = std::clamp(s * volume, -1.0f, 1.0f);
    }
    return std::make_shared<const AudioClip>(name, 1, std::move(samples));
}

} // namespace varo
