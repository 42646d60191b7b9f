#pragma once

#include "platform/Component.h"
#include "platform/Routine.h"
#include "scripted/Data.h"

#include <vector>

namespace varo {

class AudioSource;

// The sound-effect group of an object: its sources with their designed volumes, registered with
// the music manager, which pushes the effects volume into them (designed volume x effects volume).
class SFXSound : public Component {
public:
    float volumeMax = 1.0f;
    std::vector<DataEnum_Source_Volume> sfxSound; // `delay` is the source's designed volume
    bool init = false;
    bool started = false;

    std::vector<AudioSource*> Sources() const;

    void Init();
    // Adds a source at its current volume as the designed one, and plays it at the effects
    // volume from now on.
    void AddSource(AudioSource* source);
    // The music manager's push: every live source at volumeMax x designed; dead ones leave.
    void ChangeVolume(float newVolume);

    void OnCreate() override;
    void OnDestroy() override;

private:
    Routine WaitForManager();
    bool m_ownRecorded = false;
};

} // namespace varo
