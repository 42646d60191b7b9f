#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/effects/ImageEffects.h"
#include "platform/render/Sprite.h"

#include <vector>

namespace varo {

// A full-screen glitch in bursts: colour splits, flips up and down and displaced bands, each
// drawn at its own random intervals with its own chance and strength, held for a random stay
// time; a strong burst plays one of `glitchSounds`. It draws through the "Glitch" image shader.
class GlitchEffect : public MaterialImageEffect {
public:
    std::vector<SpriteHandle> displacementMap;
    std::vector<ClipHandle> glitchSounds;
    float glitchThresholdSound = 0.1f;
    float intensity = 0.0f;
    float intensityProbability = 0.5f;
    float flipIntensity = 0.0f;
    float flipProbability = 0.5f;
    float colorIntensity = 0.0f;
    float colorProbability = 0.5f;
    float stayTimeMin = 0.1f;
    float stayTimeMax = 0.1f;
    float intensityTimeMin = 0.1f;
    float intensityTimeMax = 0.1f;
    float glitchTimeMin = 0.1f;
    float glitchTimeMax = 0.1f;
    float flickerTimeMin = 0.1f;
    float flickerTimeMax = 0.1f;

    // One step of the bursts over `seconds`, setting the material; true when a sound is due.
    bool Advance(float seconds);
    void ProcessImage(Image& frame, const PixelRect& viewport) override;

private:
    // One kind of burst: time since its last draw, its interval, time since it began, its stay.
    struct Burst {
        float timer = 0.0f;
        float interval = 0.0f;
        float stayTimer = 0.0f;
        float stay = 0.0f;
    };
    float Range(float min, float max);

    Burst m_colour;
    Burst m_flipUp;
    Burst m_flipDown;
    Burst m_displace;
};

} // namespace varo
