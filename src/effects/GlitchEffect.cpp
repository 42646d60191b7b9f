/*
 * Drives the glitch shader's parameters with four independent random bursts: colour, flip up, flip
 * down and displacement. On each processed image, Advance moves the burst timers by the frame
 * time, writes the material and reports whether a burst was strong enough for a sound.
 * ProcessImage then plays the sound and hands the image to the base class, which has to come last
 * so that it works with the values just set.
 */
#include "effects/GlitchEffect.h"

#include "platform/Random.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/audio/AudioSource.h"
#include "scripted/GameActions.h"

#include <cmath>

namespace varo {

VARO_REGISTER_COMPONENT(GlitchEffect) {
    type.Base<MaterialImageEffect>()
        .Field("displacementMap", &GlitchEffect::displacementMap)
        .Field("glitchSounds", &GlitchEffect::glitchSounds)
        .Field("glitchThresholdSound", &GlitchEffect::glitchThresholdSound)
        .Field("intensity", &GlitchEffect::intensity)
        .Field("intensityProbability", &GlitchEffect::intensityProbability)
        .Field("flipIntensity", &GlitchEffect::flipIntensity)
        .Field("flipProbability", &GlitchEffect::flipProbability)
        .Field("colorIntensity", &GlitchEffect::colorIntensity)
        .Field("colorProbability", &GlitchEffect::colorProbability)
        .Field("stayTimeMin", &GlitchEffect::stayTimeMin)
        .Field("stayTimeMax", &GlitchEffect::stayTimeMax)
        .Field("intensityTimeMin", &GlitchEffect::intensityTimeMin)
        .Field("intensityTimeMax", &GlitchEffect::intensityTimeMax)
        .Field("glitchTimeMin", &GlitchEffect::glitchTimeMin)
        .Field("glitchTimeMax", &GlitchEffect::glitchTimeMax)
        .Field("flickerTimeMin", &GlitchEffect::flickerTimeMin)
        .Field("flickerTimeMax", &GlitchEffect::flickerTimeMax);
}

float GlitchEffect::Range(float min, float max) {
    return Random::Range(min, max);
}

bool GlitchEffect::Advance(float seconds) {
    bool playSound = false;
    material.SetFloat("_Intensity", intensity);
    material.SetFloat("_ColorIntensity", colorIntensity);
    if (!displacementMap.empty()) {
        // The pick is redrawn on every call, whether or not a burst is running, and relies on the
        // integer range leaving out its upper bound.
        const auto pick =
            static_cast<std::size_t>(Random::Range(0, static_cast<int>(displacementMap.size())));
        material.SetTexture("_DispTex", displacementMap[pick].Name());
    }
    // Each burst kind: when its interval is up, maybe start a burst (else settle), and draw the
    // next interval; a burst ends after its stay time.
    auto step = [&](Burst& b, float probability, float min, float max, auto&& start, auto&& settle) {
        b.timer += seconds;
        b.stayTimer += seconds;
        if (b.timer > b.interval) {
            b.timer = 0.0f;
            b.stayTimer = 0.0f;
            if (Random::Value() < probability) {
                start();
                b.stay = Range(stayTimeMin, stayTimeMax);
            } else {
                settle();
            }
            b.interval = Range(min, max);
        } else if (b.stayTimer > b.stay) {
            settle();
        }
    };

    step(
        m_colour, colorProbability, flickerTimeMin, flickerTimeMax,
        [&] {
            const float r = Range(-3.0f, 3.0f);
            material.SetFloat("filterRadius", r * colorIntensity);
            // The intensity limits the turn as well as the radius: at 0.5 the radius lies within
            // -1.5 to 1.5 and the angle stays below 180 degrees.
            const float angle = colorIntensity * static_cast<float>(Random::Range(0, 360));
            const Vec3 d = Quat::AngleAxis(angle, {0, 0, 1}).Rotate({1, 1, 1});
            material.SetVector("direction", {d.x, d.y, d.z, 0.0f});
            playSound = playSound || r * colorIntensity > glitchThresholdSound;
        },
        [&] { material.SetFloat("filterRadius", 0.0f); });
    // If the intensity drops to 0 in the middle of a burst, this brings the radius to rest at once
    // instead of after the stay. The flips get the same treatment below.
    if (colorIntensity == 0.0f) {
        material.SetFloat("filterRadius", 0.0f);
    }

    step(
        m_flipUp, flipProbability, glitchTimeMin, glitchTimeMax,
        [&] {
            const float v = Random::Value();
            material.SetFloat("flip_up", v * flipIntensity);
            playSound = playSound || v * flipIntensity > glitchThresholdSound;
        },
        [&] { material.SetFloat("flip_up", 0.0f); });

    step(
        m_flipDown, flipProbability, glitchTimeMin, glitchTimeMax,
        [&] {
            const float v = Random::Value();
            // This parameter rests at 1 and dips downwards, so the sound test is mirrored: v 0.6
            // at intensity 0.5 gives 0.7, which is below 1 - 0.1 and asks for a sound.
            material.SetFloat("flip_down", 1.0f - v * flipIntensity);
            playSound = playSound || 1.0f - v * flipIntensity < 1.0f - glitchThresholdSound;
        },
        [&] { material.SetFloat("flip_down", 1.0f); });
    if (flipIntensity == 0.0f) {
        material.SetFloat("flip_up", 0.0f);
        material.SetFloat("flip_down", 1.0f);
    }

    step(
        m_displace, intensityProbability, intensityTimeMin, intensityTimeMax,
        [&] {
            const float v = Random::Value();
            material.SetFloat("displace", v * intensity);
            // The scale has its own draw, separate from the displacement; at intensity 0.4 it lies
            // between 0.6 and 1.
            material.SetFloat("scale", 1.0f - Random::Value() * intensity);
            playSound = playSound || v * intensity > glitchThresholdSound;
        },
        [&] { material.SetFloat("displace", 0.0f); });
    return playSound;
}

void GlitchEffect::ProcessImage(Image& frame, const PixelRect& viewport) {
    // Advance stands first in the condition because the bursts must move on even when there are no
    // sounds to play.
    if (Advance(Time::Delta()) && !glitchSounds.empty()) {
        AudioSource* source = Object().GetComponent<AudioSource>();
        if (source == nullptr) {
            // The source is added when the first sound is due and found again by later calls.
            source = &Object().AddComponent<AudioSource>();
        }
        GameActions::PlaySound(source, glitchSounds, true);
    }
    MaterialImageEffect::ProcessImage(frame, viewport);
}

} // namespace varo
