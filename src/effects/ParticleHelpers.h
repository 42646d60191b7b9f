#pragma once

#include "platform/Component.h"
#include "platform/Curve.h"
#include "platform/Ref.h"
#include "platform/particles/ParticleSystem.h"

#include <vector>

namespace varo {

class SceneObject;

// Draws the live particles of its object's system towards a point, so each one reaches it as
// its life ends.
class ParticleAttractor : public Component {
public:
    Ref<SceneObject> _attractorTransform;
    std::vector<Particle> _particles = std::vector<Particle>(1000);

    void OnFirstFrame() override;
    void OnAfterFrame() override;

private:
    Ref<ParticleSystem> m_system;
};

// A distortion that fades out over one emission of its object's system, which then stops.
class ParticleDistortion : public Component {
public:
    static constexpr const char* k_Shader = "FX/Glass/Stained BumpDistort";
    float distortAmount = 0.0f;

    void OnFirstFrame() override;
    void OnFrame() override;

private:
    Ref<ParticleSystem> m_system;
    float m_initial = 0.0f;
    float m_amount = 0.0f;
};

// Fades a particle system's start colour by the hero's distance, through a curve over the
// distance mapped from [distanceMin, distanceMax] to [0, 1].
class ParticuleTransitionDistance : public Component {
public:
    Ref<ParticleSystem> particle;
    Curve transition;
    float distanceMin = 0.0f;
    float distanceMax = 0.0f;

    void OnFirstFrame() override;
    void OnFrame() override;

private:
    Rgba m_startColour;
};

} // namespace varo
