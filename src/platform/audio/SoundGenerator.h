#pragma once

#include "platform/FieldCodec.h"
#include "platform/audio/AudioClip.h"

#include <memory>
#include <string>
#include <vector>

namespace varo {

// Makes a mono clip from a small descriptor, so the game has sound without outside assets:
//   {"duration": 0.4, "volume": 0.8, "seed": 7,
//    "voices": [{"type": "tone", "wave": "square", "frequency": 440, "duty": 0.5,
//                "sweep": {"to": 880, "curve": "exponential"},
//                "envelope": {"attack": 0.01, "decay": 0.1, "sustain": 0.5, "release": 0.2},
//                "volume": 0.6, "start": 0.0, "duration": 0.3},
//               {"type": "noise", "frequency": 2000, "volume": 0.3}]}
// Tone waves: "sine", "square", "triangle", "saw". Noise is white, or held for 1/frequency s;
// it is seeded, so a descriptor always gives the same samples. The envelope is attack, decay,
// sustain level and release over the voice's length (shortened in proportion when too long).
// A sweep glides the frequency to "to" over the voice ("linear" or "exponential").
// A descriptor with a "music" object is a piece of music instead (see MusicGenerator.h).
class SoundGenerator {
public:
    // Null when the descriptor is wrong; `problems` names the field.
    static std::shared_ptr<const AudioClip> Generate(const Json& descriptor, const std::string& name,
                                                     std::vector<std::string>& problems);
};

} // namespace varo
