#pragma once

#include "platform/Curve.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"

#include <span>
#include <vector>

namespace varo {

// Where new particles start and which way they go, in the emitter's frame (`shapePosition`,
// `shapeRotation`, `shapeScale` place the shape on its object):
// Point: at the centre, in a random direction. Circle: inside `shapeRadius`, outwards.
// Box: inside `shapeSize` (x, y), along the shape's up. Edge: on a segment `shapeRadius` either
// side of the centre along the shape's x, along its up. `spread` turns each direction by a
// random angle up to half its value either way.
enum class EmissionShape { Point, Circle, Box, Edge };

inline std::span<const EnumEntry> DescribeEnum(EmissionShape) {
    static const EnumEntry entries[] = {{"Point", 0}, {"Circle", 1}, {"Box", 2}, {"Edge", 3}};
    return entries;
}

// World: particles stay where they were emitted when the emitter moves. Local: they move with it.
enum class ParticleSpace { World, Local };

inline std::span<const EnumEntry> DescribeEnum(ParticleSpace) {
    static const EnumEntry entries[] = {{"World", 0}, {"Local", 1}};
    return entries;
}

struct Particle {
    Vec3 position; // in the simulation space
    Vec3 velocity;
    Rgba startColor;
    float startSize = 0.1f;
    float startLifetime = 1.0f;
    float remainingLifetime = 1.0f;
};

// Particles simulated on the CPU each frame (scaled time) and drawn as small camera-facing
// sprites: `particleSprite`, else a `particleShape` (a circle by default) tinted by the
// particle's colour, which fades by `alphaOverLifetime` and grows by `sizeOverLifetime`
// (curves over the particle's age 0..1; empty curves are 1).
class ParticleSystem : public Renderer {
public:
    bool playAtStart = true; // plays from its first frame unless told otherwise before
    bool looping = true;
    float duration = 5.0f; // emission time of a system that does not loop
    float startLifetime = 1.0f;
    float startLifetimeVariation = 0.0f; // fraction either way
    float startSpeed = 1.0f;
    float startSpeedVariation = 0.0f;
    float startSize = 0.1f;
    float startSizeVariation = 0.0f;
    Rgba startColor = Rgba::White();
    bool randomColor = false; // pick between startColor and startColor2
    Rgba startColor2 = Rgba::White();
    float startLifetimeMultiplier = 1.0f;
    float startSpeedMultiplier = 1.0f;
    Vec3 gravity{0.0f, 0.0f, 0.0f}; // world units per second squared
    float emissionRate = 10.0f;     // particles per second while emitting
    int burstCount = 0;             // particles emitted at once by Play
    int particleCap = 1000;
    EmissionShape shape = EmissionShape::Point;
    float shapeRadius = 1.0f;
    Vec3 shapeSize{1.0f, 1.0f, 0.0f};
    Vec3 shapePosition{0.0f, 0.0f, 0.0f};
    float shapeRotation = 0.0f; // degrees about z
    Vec3 shapeScale{1.0f, 1.0f, 1.0f};
    float spread = 0.0f;
    ParticleSpace space = ParticleSpace::World;
    Curve alphaOverLifetime;
    Curve sizeOverLifetime;
    ShapeKind particleShape = ShapeKind::Circle;
    // Above 0, each particle is drawn as a streak along its motion: `startSize` wide and as long
    // as the distance it travels in this many seconds (never shorter than it is wide), so fast
    // particles read as long streaks and slow ones as short dashes.
    float speedStretch = 0.0f;
    SpriteHandle particleSprite;

    // Starts emitting (from the start of its duration when it was not playing).
    void Play();
    // Stops emitting; the live particles run out their lives.
    void Stop();
    void StopAndClear();
    // Removes every live particle.
    void Clear();
    void Emit(int count);
    void SetEmitting(bool emitting);
    bool IsPlaying() const { return m_playing; }
    bool IsEmitting() const { return m_emitting; }
    bool IsRunning() const { return m_playing || !m_particles.empty(); }
    float SystemTime() const { return m_systemTime; }

    int ParticleCount() const { return static_cast<int>(m_particles.size()); }
    std::span<const Particle> Particles() const { return m_particles; }
    // Copies live particles out (at most out.size()); returns how many.
    int ReadParticles(std::span<Particle> out) const;
    // Replaces the live particles with the first `count` of `in`.
    void WriteParticles(std::span<const Particle> in, int count);

    // One simulation step of `seconds`; OnFrame calls it with the frame time.
    void Simulate(float seconds);

    void OnFirstFrame() override;
    void OnFrame() override;
    Vec3 SortPoint() const override;
    void Draw(DrawContext& context) override;

private:
    void EmitOne(const Mat4& toWorld);
    // Draws one particle stretched along its velocity; false when it has no direction.
    bool DrawStreak(DrawContext& context, Vec3 at, Vec2 velocity, float width, Rgba colour,
                    const Image* texture) const;

    std::vector<Particle> m_particles;
    bool m_playing = false;
    bool m_controlled = false; // played, stopped or cleared before its first frame
    bool m_emitting = false;
    float m_systemTime = 0.0f;
    float m_emitDebt = 0.0f;
    std::shared_ptr<const Sprite> m_shapeSprite;
    ShapeKind m_shapeSpriteKind = ShapeKind::None;
};

} // namespace varo
