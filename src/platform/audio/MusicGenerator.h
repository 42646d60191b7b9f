#pragma once

#include "platform/FieldCodec.h"
#include "platform/audio/AudioClip.h"

#include <memory>
#include <string>
#include <vector>

namespace varo {

// Makes a stereo loop of music from a small score, so the game has music without recordings:
//   {"music": {"tempo": 100, "volume": 0.7, "tracks": [
//      {"instrument": "triangle", "volume": 0.5, "pan": -0.3,
//       "envelope": {"attack": 0.01, "decay": 0.2, "sustain": 0.5, "release": 0.3},
//       "gate": 0.9, "vibrato": 0.1, "echo": 0.3,
//       "notes": "E5/1 G5/0.5 A5/0.5 r/1 C4+E4+G4/2"},
//      {"instrument": "drums", "volume": 0.4, "notes": "k/1 h/0.5 h/0.5 s/1 h/1"}]}}
// A note is a pitch (C4 is middle C; # and b for sharps and flats), chord pitches joined by "+",
// or "r" for a rest, then "/" and its length in beats. Drums play "k" (kick), "s" (snare) and
// "h" (hi-hat). Instruments: "sine", "triangle", "square", "saw", "pluck", "pad", "bass",
// "drums". The piece lasts as long as its longest track (rounded up to whole bars of
// "beatsPerBar", default 4); shorter tracks repeat. Tails that run past the end wrap around to the
// start, so the clip loops without a seam.
class MusicGenerator {
public:
    static constexpr float kMaxSeconds = 120.0f;
    // Null when the score is wrong; `problems` names the field.
    static std::shared_ptr<const AudioClip> Generate(const Json& descriptor, const std::string& name,
                                                     std::vector<std::string>& problems);
    // The MIDI number of "C4", "F#3", "Bb5"...; -1 when it is not a pitch.
    static int NoteNumber(const std::string& pitch);
};

} // namespace varo
