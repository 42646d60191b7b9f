#pragma once

#include "framework/VaroMono.h"
#include "platform/Curve.h"
#include "platform/audio/AudioClip.h"

#include <vector>

namespace varo {

class AudioSource;
class BoxCollider;
class LineRenderer;
class ParticleSystem;

// A beam between two points that cycles off, warning and active. While active its lines and its
// damage box widen along `lasergrowing`; it goes off at once at the end of the active time. A
// retry starts the cycle over at the beginning of the off phase; a pause freezes its timers.
class Laser : public VaroMono {
public:
    enum class Phase { Off, Warning, Active };

    Ref<SceneObject> startPoint;
    Ref<SceneObject> endPoint;
    std::vector<Ref<LineRenderer>> laserLines;
    Ref<SceneObject> particlesWarning;
    Ref<BoxCollider> deadzone;
    std::vector<Ref<ParticleSystem>> particlesOnBeam;
    float WaitingDuration = 0.0f;
    float activationDuration = 0.0f;
    float warningDuration = 0.0f;
    ClipHandle soundWarning;
    ClipHandle soundEnable;
    Ref<AudioSource> laserAudio;
    Curve lasergrowing;
    bool updateLaserPosition = false;
    bool pause = false;

    // Lays the beam, the damage box and the beam effects out between the two end points.
    void UpdateLaserAlign();

    Phase CurrentPhase() const { return m_phase; }
    // The beam's width now (0 outside the active phase).
    float BeamWidth() const { return m_width; }

    void OnFrame() override;

protected:
    void Setup() override;
    void Pause() override { pause = true; }
    void UnPause() override { pause = false; }

private:
    bool HasEnds() const { return startPoint && endPoint; }
    void EnterOff();
    void EnterWarning();
    void EnterActive();
    void SetWidth(float a_width);
    void PlaySound(const ClipHandle& a_clip);

    Phase m_phase = Phase::Off;
    float m_timer = 0.0f;
    float m_width = 0.0f;
};

} // namespace varo
