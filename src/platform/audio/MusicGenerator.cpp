/*
 * Turns a JSON score into a finished stereo clip in two stages. The first reads and checks the
 * score into Track and Note values, collecting problems as it goes; the second runs only if none
 * were found and adds every note into one interleaved float buffer. Tones and drums have separate
 * renderers, but both write through Mix, which wraps positions past the end back to the start. The
 * whole sum is scaled and limited last, so note order matters only to the shared noise source. The
 * same score gives the same noise sequence on each run.
 */
#include "platform/audio/MusicGenerator.h"

#include "platform/Math.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <sstream>

namespace varo {

namespace {

enum class Instrument { Sine, Triangle, Square, Saw, Pluck, Pad, Bass, Drums };

// Times are in seconds and sustain is a level from 0 to 1. The release comes after the held part
// of a note and makes it longer, so notes can overlap the ones that follow.
struct Envelope {
    float attack = 0.01f;
    float decay = 0.15f;
    float sustain = 0.6f;
    float release = 0.2f;
};

struct Note {
    std::vector<int> pitches; // MIDI numbers; drums: 0 kick, 1 snare, 2 hat; empty: rest
    float beats = 1.0f;
};

// The defaults here are what a track gets for settings its score leaves out. Gate is the share of
// a note's length that is held before the release, vibrato is a pitch swing in percent, and echo
// is the level of the repeat relative to the note.
struct Track {
    Instrument instrument = Instrument::Triangle;
    float volume = 0.5f;
    float pan = 0.0f;
    float gate = 0.9f;
    float vibrato = 0.0f;
    float echo = 0.0f;
    Envelope envelope;
    std::vector<Note> notes;
    float Beats() const {
        float total = 0.0f;
        for (const Note& n : notes) {
            total += n.beats;
        }
        return total;
    }
};

// Gathers problems instead of stopping at the first, so one run can report several wrong fields.
// It keeps references to the name and the list, which must both outlive it.
class Problems {
public:
    Problems(const std::string& name, std::vector<std::string>& out) : m_name(name), m_out(out) {}
    void Fail(const std::string& field, const std::string& message) {
        m_out.push_back("sounds/" + m_name + ".json, field \"" + field + "\": " + message);
        ok = false;
    }
    bool Number(const Json& j, const char* key, const std::string& field, float& out, float min, float max) {
        if (!j.contains(key)) {
            // An absent field is no error: `out` keeps the default it came in with.
            return true;
        }
        const Json& v = j[key];
        if (!v.is_number() || v.get<double>() < min || v.get<double>() > max) {
            Fail(field, "expected a number in " + std::to_string(min) + ".." + std::to_string(max));
            return false;
        }
        out = v.get<float>();
        return true;
    }
    void Known(const Json& j, std::initializer_list<const char*> keys, const std::string& where) {
        for (const auto& item : j.items()) {
            if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return item.key() == k; })) {
                Fail(where + "." + item.key(), "unknown field");
            }
        }
    }
    // Goes false on the first failure and is not set back; Generate tests it before rendering.
    bool ok = true;

private:
    const std::string& m_name;
    std::vector<std::string>& m_out;
};

bool ParseInstrument(const std::string& text, Instrument& out) {
    static const std::pair<const char*, Instrument> names[] = {
        {"sine", Instrument::Sine}, {"triangle", Instrument::Triangle}, {"square", Instrument::Square},
        {"saw", Instrument::Saw},   {"pluck", Instrument::Pluck},       {"pad", Instrument::Pad},
        {"bass", Instrument::Bass}, {"drums", Instrument::Drums}};
    for (const auto& [name, value] : names) {
        if (text == name) {
            out = value;
            return true;
        }
    }
    return false;
}

// Equal temperament around A4: note 69 gives 440 Hz, 81 gives 880 Hz and 60 about 261.6 Hz.
float Frequency(int midi) {
    return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

// One sample of a tone at phase `phase` (cycles) and time `t` into the note.
float Tone(Instrument instrument, double phase, float t) {
    // The part of the cycle from 0 to 1, for the shapes built from straight lines. The sines take
    // the full running phase instead.
    const double frac = phase - std::floor(phase);
    const auto sine = [](double p) { return static_cast<float>(std::sin(2.0 * std::numbers::pi * p)); };
    switch (instrument) {
    case Instrument::Sine:
        return sine(phase);
    case Instrument::Triangle:
        // Climbs from -1 at 0 through 0 at a quarter cycle to 1 at the half, then falls back the
        // same way.
        return static_cast<float>(frac < 0.5 ? 4.0 * frac - 1.0 : 3.0 - 4.0 * frac);
    case Instrument::Square:
        return frac < 0.5 ? 0.6f : -0.6f;
    case Instrument::Saw:
        return static_cast<float>(2.0 * frac - 1.0) * 0.6f;
    case Instrument::Pluck: {
        // bright at the strike, mellow as it rings
        const float bright = std::exp(-t * 6.0f);
        return sine(phase) * (1.0f - 0.5f * bright) + sine(2.0 * phase) * 0.5f * bright +
               sine(3.0 * phase) * 0.25f * bright;
    }
    case Instrument::Pad:
        // The partials at 1.003 and 1.996 times the pitch drift slowly against the fundamental; at
        // 440 Hz the first beats about 1.3 times a second. This needs a phase that is never
        // wrapped to 0..1, since a wrap would make these partials jump.
        return (sine(phase) + 0.5f * sine(phase * 1.003) + 0.35f * sine(2.0 * phase * 0.998)) * 0.55f;
    case Instrument::Bass:
        return sine(phase) * 0.8f +
               static_cast<float>(frac < 0.5 ? 4.0 * frac - 1.0 : 3.0 - 4.0 * frac) * 0.3f;
    case Instrument::Drums:
        break;
    }
    return 0.0f;
}

// Level of the envelope at `t` seconds, where `held` is the time at which the release begins. A
// zero attack or decay skips its branch, so neither divides by zero.
float Adsr(const Envelope& e, float t, float held) {
    if (t < held) {
        if (t < e.attack) {
            return e.attack > 0.0f ? t / e.attack : 1.0f;
        }
        const float d = t - e.attack;
        if (d < e.decay) {
            return 1.0f - (1.0f - e.sustain) * (d / e.decay);
        }
        return e.sustain;
    }
    // The release starts from the level the note had actually reached, not from sustain. With an
    // attack of 0.4 s and 0.1 s held, it fades from 0.25. Passing a longer `held` sends the inner
    // call down the held branch, so it recurses just once.
    const float level = Adsr(e, std::max(0.0f, held - 1e-6f), held + 1.0f);
    const float r = t - held;
    return e.release > 0.0f ? level * std::max(0.0f, 1.0f - r / e.release) : 0.0f;
}

// A small deterministic noise source.
struct Noise {
    // The xorshift steps below would stay at 0 forever from a zero state, so the seed must not be
    // 0.
    std::uint32_t state = 0x9E3779B9u;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Maps the 32-bit state onto -1 to 1.
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

void Mix(std::vector<float>& out, std::size_t frames, std::size_t at, float value, float pan) {
    // Frames past the end land at the start, which is what lets tails and echoes carry over the
    // loop point. `frames` must not be 0.
    const std::size_t frame = at % frames;
    // Panning only turns down the far side: pan -0.3 leaves the left at full level and the right
    // at 0.7, and the centre plays both at full.
    const float left = value * std::min(1.0f, 1.0f - pan);
    const float right = value * std::min(1.0f, 1.0f + pan);
    out[frame * 2] += left;
    out[frame * 2 + 1] += right;
}

void RenderDrum(std::vector<float>& out, std::size_t frames, std::size_t start, int kind, const Track& track,
                Noise& noise) {
    // A hit has a fixed length for its kind. The beats written in the score only set when the next
    // note starts.
    const float length = kind == 0 ? 0.35f : kind == 1 ? 0.22f : 0.06f;
    const auto count = static_cast<std::size_t>(length * kMixRate);
    double phase = 0.0;
    float previous = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kMixRate;
        float v = 0.0f;
        if (kind == 0) {
            // The kick's pitch drops from 155 Hz towards 45 Hz, reaching about 50 Hz after a tenth
            // of a second. Adding up the phase step by step keeps the wave continuous while the
            // frequency moves.
            const float f = 45.0f + 110.0f * std::exp(-t * 30.0f);
            phase += f / kMixRate;
            v = static_cast<float>(std::sin(2.0 * std::numbers::pi * phase)) * std::exp(-t * 9.0f);
        } else if (kind == 1) {
            phase += 185.0 / kMixRate;
            v = (noise.Next() * 0.7f + static_cast<float>(std::sin(2.0 * std::numbers::pi * phase)) * 0.4f) *
                std::exp(-t * 18.0f);
        } else {
            const float n = noise.Next();
            v = (n - previous) * 0.5f * std::exp(-t * 60.0f); // a rough high-pass: only the hiss
            previous = n;
        }
        Mix(out, frames, start + i, v * track.volume, track.pan);
    }
}

void RenderNote(std::vector<float>& out, std::size_t frames, std::size_t start, float seconds, int midi,
                const Track& track, float gain) {
    // At gate 0.9 a note of 0.6 s is held for 0.54 s; the release is then added on top, whatever
    // the note's length.
    const float held = seconds * track.gate;
    const float total = held + track.envelope.release;
    const auto count = static_cast<std::size_t>(total * kMixRate);
    const float frequency = Frequency(midi);
    double phase = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kMixRate;
        // Full vibrato of 1 swings the frequency by 1 percent either way, five times a second.
        const float wobble =
            1.0f + track.vibrato * 0.01f * std::sin(2.0f * std::numbers::pi_v<float> * 5.0f * t);
        // The phase is left to grow without wrapping, because the pad's detuned partials in Tone
        // depend on it. A double keeps it precise over long notes.
        phase += frequency * wobble / kMixRate;
        const float v = Tone(track.instrument, phase, t) * Adsr(track.envelope, t, held) * gain;
        Mix(out, frames, start + i, v, track.pan);
        if (track.echo > 0.0f) {
            // one soft repeat three eighths of a second later, on the other side
            Mix(out, frames, start + i + static_cast<std::size_t>(0.375f * kMixRate), v * track.echo,
                -track.pan);
        }
    }
}

// Splits the text at whitespace and appends one Note per word. On failure `error` quotes the word,
// and notes read before it stay in `notes`; Generate then discards the whole score.
bool ParseNotes(const std::string& text, bool drums, std::vector<Note>& notes, std::string& error) {
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        const std::size_t slash = word.find('/');
        Note note;
        // Without a slash this takes the whole word, and the note keeps its default length of 1
        // beat.
        const std::string pitch = word.substr(0, slash);
        if (slash != std::string::npos) {
            try {
                note.beats = std::stof(word.substr(slash + 1));
            } catch (...) {
                // A length that cannot be read becomes -1, so the range check below reports it.
                // That check is negated so that NaN fails too.
                note.beats = -1.0f;
            }
            if (!(note.beats > 0.0f && note.beats <= 64.0f)) {
                error = "\"" + word + "\": the length after / must be a number of beats above 0";
                return false;
            }
        }
        if (pitch != "r") {
            std::size_t start = 0;
            // For "C4+E4+G4" the pieces start at 0, 3 and 6, and the next start, 9, ends the loop.
            // Using <= rather than < gives "C4+" a last empty piece, which is rejected as a pitch.
            while (start <= pitch.size()) {
                const std::size_t plus = std::min(pitch.find('+', start), pitch.size());
                const std::string one = pitch.substr(start, plus - start);
                int value = -1;
                if (drums) {
                    value = one == "k" ? 0 : one == "s" ? 1 : one == "h" ? 2 : -1;
                } else {
                    value = MusicGenerator::NoteNumber(one);
                }
                if (value < 0) {
                    error = "\"" + word +
                            "\": " + (drums ? "drums play k, s, h or r" : "not a pitch such as C4 or F#3");
                    return false;
                }
                note.pitches.push_back(value);
                start = plus + 1;
            }
        }
        notes.push_back(std::move(note));
    }
    return true;
}

} // namespace

int MusicGenerator::NoteNumber(const std::string& pitch) {
    if (pitch.size() < 2) {
        return -1;
    }
    // Semitones above C within an octave. A and B are 9 and 11 because octave numbers change at C,
    // not at A.
    static const int steps[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    const char letter = pitch[0];
    if (letter < 'A' || letter > 'G') {
        return -1;
    }
    // An accidental may step outside 0..11, which the sum below handles: Cb4 comes out as 59, the
    // same as B3.
    int semitone = steps[letter - 'A'];
    std::size_t at = 1;
    if (pitch[at] == '#') {
        ++semitone;
        ++at;
    } else if (pitch[at] == 'b') {
        --semitone;
        ++at;
    }
    // Exactly one digit must remain. The length is compared first, so "C#" is turned away before a
    // character past its end is looked at.
    if (at + 1 != pitch.size() || pitch[at] < '0' || pitch[at] > '8') {
        return -1;
    }
    // F#3 is (3 + 1) * 12 + 6 = 54 and C4 is 60. The lowest result, Cb0, is 11, so -1 cannot be
    // mistaken for a pitch.
    return (pitch[at] - '0' + 1) * 12 + semitone;
}

std::shared_ptr<const AudioClip> MusicGenerator::Generate(const Json& doc, const std::string& name,
                                                          std::vector<std::string>& problems) {
    // `doc` must already hold a "music" member, since the lookup below is on a const object and
    // cannot create one. SoundGenerator checks for it before calling.
    Problems read(name, problems);
    const Json& music = doc["music"];
    if (!music.is_object()) {
        read.Fail("music", "expected a score object");
        return nullptr;
    }
    read.Known(doc, {"music"}, "");
    read.Known(music, {"tempo", "volume", "beatsPerBar", "tracks"}, "music");
    float tempo = 100.0f;
    float volume = 0.7f;
    float beatsPerBar = 4.0f;
    read.Number(music, "tempo", "music.tempo", tempo, 30.0f, 300.0f);
    read.Number(music, "volume", "music.volume", volume, 0.0f, 1.0f);
    read.Number(music, "beatsPerBar", "music.beatsPerBar", beatsPerBar, 1.0f, 16.0f);
    if (!music.contains("tracks") || !music["tracks"].is_array() || music["tracks"].empty()) {
        read.Fail("music.tracks", "expected a list of tracks");
        return nullptr;
    }
    std::vector<Track> tracks;
    for (std::size_t i = 0; i < music["tracks"].size(); ++i) {
        const Json& t = music["tracks"][i];
        const std::string where = "music.tracks[" + std::to_string(i) + "]";
        if (!t.is_object()) {
            read.Fail(where, "expected a track object");
            // Moves on to the next track so that its problems are reported too; the failure
            // already recorded prevents rendering.
            continue;
        }
        read.Known(t, {"instrument", "volume", "pan", "gate", "vibrato", "echo", "envelope", "notes"}, where);
        Track track;
        if (!t.contains("instrument") || !t["instrument"].is_string() ||
            !ParseInstrument(t["instrument"].get<std::string>(), track.instrument)) {
            read.Fail(where + ".instrument",
                      "expected sine, triangle, square, saw, pluck, pad, bass or drums");
        }
        read.Number(t, "volume", where + ".volume", track.volume, 0.0f, 1.0f);
        read.Number(t, "pan", where + ".pan", track.pan, -1.0f, 1.0f);
        read.Number(t, "gate", where + ".gate", track.gate, 0.05f, 1.0f);
        read.Number(t, "vibrato", where + ".vibrato", track.vibrato, 0.0f, 1.0f);
        read.Number(t, "echo", where + ".echo", track.echo, 0.0f, 0.9f);
        if (t.contains("envelope")) {
            const Json& e = t["envelope"];
            if (!e.is_object()) {
                read.Fail(where + ".envelope", "expected an envelope object");
            } else {
                read.Known(e, {"attack", "decay", "sustain", "release"}, where + ".envelope");
                read.Number(e, "attack", where + ".envelope.attack", track.envelope.attack, 0.0f, 4.0f);
                read.Number(e, "decay", where + ".envelope.decay", track.envelope.decay, 0.0f, 4.0f);
                read.Number(e, "sustain", where + ".envelope.sustain", track.envelope.sustain, 0.0f, 1.0f);
                read.Number(e, "release", where + ".envelope.release", track.envelope.release, 0.0f, 4.0f);
            }
        }
        std::string error;
        if (!t.contains("notes") || !t["notes"].is_string()) {
            // The instrument has to be read before the notes, because it decides whether "k" or
            // "C4" is valid. If it could not be read, the track is still a triangle and its notes
            // are taken as pitches.
            read.Fail(where + ".notes", "expected the notes as text, such as \"C4/1 E4/1\"");
        } else if (!ParseNotes(t["notes"].get<std::string>(), track.instrument == Instrument::Drums,
                               track.notes, error)) {
            read.Fail(where + ".notes", error);
        } else if (track.notes.empty()) {
            // Rendering relies on this: an empty track would have length 0, and the loop that
            // repeats it would not advance.
            read.Fail(where + ".notes", "a track needs at least one note");
        }
        tracks.push_back(std::move(track));
    }
    if (!read.ok) {
        return nullptr;
    }
    float beats = 0.0f;
    for (const Track& track : tracks) {
        beats = std::max(beats, track.Beats());
    }
    // Rounds up to whole bars: 9 beats in bars of 4 become 12. The small subtraction absorbs float
    // error in the summed lengths, so 4.0002 beats stay one bar instead of becoming two.
    beats = std::ceil(beats / beatsPerBar - 1e-4f) * beatsPerBar;
    const float secondsPerBeat = 60.0f / tempo;
    const float seconds = beats * secondsPerBeat;
    // Checked before the buffer is allocated. The limit of 64 beats per note does not bound the
    // piece, as one such note at tempo 30 already lasts 128 s.
    if (seconds > kMaxSeconds) {
        read.Fail("music", "the piece lasts " + std::to_string(seconds) + " s, more than 120 s");
        return nullptr;
    }
    const auto frames = static_cast<std::size_t>(std::lround(seconds * kMixRate));
    std::vector<float> samples(frames * 2, 0.0f);
    Noise noise;
    for (const Track& track : tracks) {
        const float trackBeats = track.Beats();
        // a shorter track repeats until the piece ends
        for (float offset = 0.0f; offset < beats - 1e-4f; offset += trackBeats) {
            float at = offset;
            for (const Note& note : track.notes) {
                // The last repeat may be cut short. A note that starts before the end still plays
                // in full, and what runs over wraps to the start.
                if (at >= beats - 1e-4f) {
                    break;
                }
                // Each start is worked out from its place in beats, so rounding to a frame does
                // not build up from note to note.
                const auto start = static_cast<std::size_t>(std::lround(at * secondsPerBeat * kMixRate));
                for (int pitch : note.pitches) {
                    if (track.instrument == Instrument::Drums) {
                        RenderDrum(samples, frames, start, pitch, track, noise);
                    } else {
                        // Dividing by the square root of the chord size keeps chords from growing
                        // much louder than single notes: three pitches at volume 0.5 play at about
                        // 0.29 each. A rest has no pitches and never gets here.
                        const float chordGain =
                            track.volume / std::sqrt(static_cast<float>(note.pitches.size()));
                        RenderNote(samples, frames, start, note.beats * secondsPerBeat, pitch, track,
                                   chordGain);
                    }
                }
                at += note.beats;
            }
        }
    }
    // Gentle limiting keeps loud chords round instead of clipped.
    for (float& s : samples) {
        // Quiet samples pass almost unchanged, 0.1 becoming 0.0997, while a peak of 2 bends down
        // to about 0.96, so the result stays within -1 to 1.
        s = std::tanh(s * volume);
    }
    return std::make_shared<const AudioClip>(name, 2, std::move(samples));
}

} // namespace varo
