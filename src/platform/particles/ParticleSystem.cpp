/*
 * Emits, moves and draws short-lived particles held in one list. Play and Stop only switch state;
 * on each frame OnFrame passes the frame time to Simulate, which ages and moves the live
 * particles, drops the dead ones and then emits new ones through Emit and EmitOne. Draw reads the
 * same list without changing it. Positions and velocities are stored in world or object space
 * according to `space`, so emission, gravity and drawing each convert for that setting and have to
 * agree.
 */
#include "platform/particles/ParticleSystem.h"

#include "platform/Random.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/render/DrawContext.h"

#include <algorithm>
#include <cmath>

namespace varo {

VARO_REGISTER_COMPONENT(ParticleSystem) {
    type.Base<Renderer>()
        .Field("playAtStart", &ParticleSystem::playAtStart)
        .Field("looping", &ParticleSystem::looping)
        .Field("duration", &ParticleSystem::duration)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startLifetimeVariation", &ParticleSystem::startLifetimeVariation)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSpeedVariation", &ParticleSystem::startSpeedVariation)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startSizeVariation", &ParticleSystem::startSizeVariation)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("randomColor", &ParticleSystem::randomColor)
        .Field("startColor2", &ParticleSystem::startColor2)
        .Field("startLifetimeMultiplier", &ParticleSystem::startLifetimeMultiplier)
        .Field("startSpeedMultiplier", &ParticleSystem::startSpeedMultiplier)
        .Field("gravity", &ParticleSystem::gravity)
        .Field("emissionRate", &ParticleSystem::emissionRate)
        .Field("burstCount", &ParticleSystem::burstCount)
        .Field("particleCap", &ParticleSystem::particleCap)
        .Field("shape", &ParticleSystem::shape)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("shapeSize", &ParticleSystem::shapeSize)
        .Field("shapePosition", &ParticleSystem::shapePosition)
        .Field("shapeRotation", &ParticleSystem::shapeRotation)
        .Field("shapeScale", &ParticleSystem::shapeScale)
        .Field("spread", &ParticleSystem::spread)
        .Field("space", &ParticleSystem::space)
        .Field("alphaOverLifetime", &ParticleSystem::alphaOverLifetime)
        .Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
        .Field("particleShape", &ParticleSystem::particleShape)
        .Field("speedStretch", &ParticleSystem::speedStretch)
        .Field("particleSprite", &ParticleSystem::particleSprite)
        .Operation("Play", &ParticleSystem::Play)
        .Operation("Stop", &ParticleSystem::Stop)
        .Operation("Clear", &ParticleSystem::Clear)
        .Operation("Emit", &ParticleSystem::Emit);
}

namespace {

// The variation is a fraction of the value: 2 with a variation of 0.25 gives 1.5 to 2.5. Above 1
// the result can change sign, which is why EmitOne clamps size and lifetime.
float Vary(float value, float variation) {
    if (variation <= 0.0f) {
        return value;
    }
    return value * (1.0f + Random::Range(-variation, variation));
}

// Positive angles turn from x towards y: {1, 0} turned by 90 degrees becomes {0, 1}.
Vec2 Turn(Vec2 v, float degrees) {
    const float a = degrees * kDegToRad;
    const float c = std::cos(a);
    const float s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

} // namespace

void ParticleSystem::OnFirstFrame() {
    // Play, Stop and Clear set m_controlled, so a system stopped by other code before this point
    // is not started here. Emit does not set it, so an early Emit leaves the automatic start in
    // place.
    if (playAtStart && !m_controlled) {
        Play();
    }
}

void ParticleSystem::Play() {
    m_controlled = true;
    // After Stop, m_playing stays true while particles live, so a Play in that time carries on
    // from the old system time instead of restarting it.
    if (!m_playing) {
        m_systemTime = 0.0f;
        m_emitDebt = 0.0f;
    }
    // Read before the flag is set below: calling Play on a system that is already emitting adds no
    // second burst, while Play after Stop does.
    const bool wasEmitting = m_emitting;
    m_playing = true;
    m_emitting = true;
    if (!wasEmitting && burstCount > 0) {
        Emit(burstCount);
    }
}

void ParticleSystem::Stop() {
    m_controlled = true;
    m_emitting = false;
}

void ParticleSystem::StopAndClear() {
    Stop();
    Clear();
    // Stop alone leaves this to Simulate, once the last particle has died. Clearing it here makes
    // the next Play start from time zero.
    m_playing = false;
}

void ParticleSystem::Clear() {
    m_controlled = true;
    m_particles.clear();
}

void ParticleSystem::SetEmitting(bool emitting) {
    if (emitting) {
        Play();
    } else {
        Stop();
    }
}

// Works without Play, since OnFrame keeps simulating while particles exist. The batch shares one
// matrix and ends early at particleCap; a count of zero or less emits nothing.
void ParticleSystem::Emit(int count) {
    const Mat4 toWorld = GetTransform().LocalToWorld();
    for (int i = 0; i < count && static_cast<int>(m_particles.size()) < particleCap; ++i) {
        EmitOne(toWorld);
    }
}

void ParticleSystem::EmitOne(const Mat4& toWorld) {
    Vec2 local;
    // Box and Edge keep this upward direction; Point and Circle replace it.
    Vec2 direction{0.0f, 1.0f};
    switch (shape) {
    case EmissionShape::Point:
        direction = Turn({1.0f, 0.0f}, Random::Range(0.0f, 360.0f));
        break;
    case EmissionShape::Circle: {
        const float angle = Random::Range(0.0f, 360.0f);
        // The square root spreads particles evenly over the area. A random value of 0.25 gives
        // half the radius, and the disc within half the radius is a quarter of the whole.
        const float r = shapeRadius * std::sqrt(Random::Value());
        direction = Turn({1.0f, 0.0f}, angle);
        local = direction * r;
        break;
    }
    case EmissionShape::Box:
        local = {Random::Range(-0.5f, 0.5f) * shapeSize.x, Random::Range(-0.5f, 0.5f) * shapeSize.y};
        break;
    case EmissionShape::Edge:
        local = {Random::Range(-shapeRadius, shapeRadius), 0.0f};
        break;
    }
    if (spread > 0.0f) {
        direction = Turn(direction, Random::Range(-0.5f, 0.5f) * spread);
    }
    // the shape's own placement on the object
    local = Turn({local.x * shapeScale.x, local.y * shapeScale.y}, shapeRotation);
    // The scale bends or mirrors the direction, but normalizing keeps it from changing the speed:
    // a y scale of -1 makes a Box emit downwards.
    direction = Turn({direction.x * shapeScale.x, direction.y * shapeScale.y}, shapeRotation).Normalized();
    const Vec3 localPos = shapePosition + Vec3(local, 0.0f);
    const float speed = Vary(startSpeed, startSpeedVariation) * startSpeedMultiplier;
    Particle p;
    if (space == ParticleSpace::World) {
        p.position = toWorld.MultiplyPoint3x4(localPos);
        // Normalized again so that the object's scale does not alter the speed in world space.
        // Local particles skip this, and their motion is scaled with the object when Draw applies
        // the matrix.
        p.velocity = toWorld.MultiplyVector(Vec3(direction, 0.0f)).Normalized() * speed;
    } else {
        p.position = localPos;
        p.velocity = Vec3(direction, 0.0f) * speed;
    }
    p.startColor = randomColor ? Rgba::Lerp(startColor, startColor2, Random::Value()) : startColor;
    p.startSize = std::max(0.0f, Vary(startSize, startSizeVariation));
    // The lower bound keeps the lifetime above zero, because Draw divides by it to get the age.
    p.startLifetime = std::max(1e-3f, Vary(startLifetime, startLifetimeVariation) * startLifetimeMultiplier);
    p.remainingLifetime = p.startLifetime;
    m_particles.push_back(p);
}

void ParticleSystem::Simulate(float seconds) {
    if (seconds <= 0.0f) {
        return;
    }
    // live particles age and move
    Vec3 g = gravity;
    // Gravity is given in world axes, while local particles move in the object's, so it is
    // converted once per step.
    if (space == ParticleSpace::Local) {
        g = GetTransform().InverseTransformVector(gravity);
    }
    for (Particle& p : m_particles) {
        p.remainingLifetime -= seconds;
        // Velocity changes before position and the new velocity is used for the move: from rest,
        // gravity of -10 over 0.1 s gives a velocity of -1 and a move of -0.1.
        p.velocity += g * seconds;
        p.position += p.velocity * seconds;
    }
    // Removing the dead before emitting frees their places under particleCap within the same step.
    // Particles emitted below are first aged in the next step.
    std::erase_if(m_particles, [](const Particle& p) { return p.remainingLifetime <= 0.0f; });

    if (m_emitting) {
        float emitTime = seconds;
        m_systemTime += seconds;
        if (!looping && m_systemTime >= duration) {
            // Only the part of the step before the end emits. With a duration of 5, a step of 0.2
            // that reaches 5.1 emits for 0.1.
            emitTime = std::max(0.0f, seconds - (m_systemTime - duration));
            m_emitting = false;
        }
        // Fractions of a particle carry over between steps: at 10 per second and 60 frames per
        // second each step adds about 0.17, so one particle appears roughly every sixth frame.
        m_emitDebt += std::max(0.0f, emissionRate) * emitTime;
        // The limit keeps the conversion to int in range when the rate or the step is huge.
        const int count = static_cast<int>(std::min(m_emitDebt, 1.0e6f));
        m_emitDebt -= static_cast<float>(count);
        if (static_cast<int>(m_particles.size()) >= particleCap) {
            m_emitDebt = 0.0f; // a full system does not save up particles
        }
        Emit(count);
    }
    // A system that has stopped emitting counts as playing until its last particle dies.
    if (!m_emitting && m_particles.empty()) {
        m_playing = false;
    }
}

void ParticleSystem::OnFrame() {
    if (m_playing || !m_particles.empty()) {
        Simulate(Time::Delta());
    }
}

int ParticleSystem::ReadParticles(std::span<Particle> out) const {
    const std::size_t n = std::min(out.size(), m_particles.size());
    std::copy_n(m_particles.begin(), n, out.begin());
    return static_cast<int>(n);
}

// Replaces the whole list, so a count of zero or less empties it. `in` must not view this system's
// own list, as Particles() does, because assign needs a source outside the vector.
void ParticleSystem::WriteParticles(std::span<const Particle> in, int count) {
    const std::size_t n = std::min(in.size(), static_cast<std::size_t>(std::max(0, count)));
    m_particles.assign(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n));
}

Vec3 ParticleSystem::SortPoint() const {
    return GetTransform().Position();
}

bool ParticleSystem::DrawStreak(DrawContext& context, Vec3 at, Vec2 velocity, float width, Rgba colour,
                                const Image* texture) const {
    const float speed = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y);
    if (speed <= 1e-4f) {
        return false; // no direction: a still particle is drawn as a dot
    }
    // At speed 8 with a speedStretch of 0.05 the streak is 0.4 long; at speed 1 it would be 0.05,
    // so a width of 0.1 takes over and the quad is square.
    const float length = std::max(width, speed * speedStretch);
    const Vec2 along{velocity.x / speed * length * 0.5f, velocity.y / speed * length * 0.5f};
    // `along` turned by a quarter. Both vectors are half extents, so adding and subtracting them
    // puts the corners around `at`, with the texture's first coordinate running from tail to head.
    const Vec2 across{-velocity.y / speed * width * 0.5f, velocity.x / speed * width * 0.5f};
    const WorldVertex corners[4] = {
        {{at.x - along.x - across.x, at.y - along.y - across.y, at.z}, {0, 1}, colour},
        {{at.x - along.x + across.x, at.y - along.y + across.y, at.z}, {0, 0}, colour},
        {{at.x + along.x + across.x, at.y + along.y + across.y, at.z}, {1, 0}, colour},
        {{at.x + along.x - across.x, at.y + along.y - across.y, at.z}, {1, 1}, colour},
    };
    context.Quad(corners, texture);
    return true;
}

void ParticleSystem::Draw(DrawContext& context) {
    if (m_particles.empty()) {
        return;
    }
    const Image* texture = nullptr;
    if (const Sprite* s = particleSprite.Get()) {
        texture = s->texture.get();
    } else if (particleShape != ShapeKind::Rectangle && particleShape != ShapeKind::None) {
        // The generated sprite is kept between draws and replaced only when particleShape changes.
        if (!m_shapeSprite || m_shapeSpriteKind != particleShape) {
            m_shapeSpriteKind = particleShape;
            m_shapeSprite = SpriteLibrary::Shape(particleShape, {1.0f, 1.0f}, 0.25f);
        }
        texture = m_shapeSprite->texture.get();
    }
    const Rgba tint = material.Tint();
    const bool local = space == ParticleSpace::Local;
    const Mat4 toWorld = local ? GetTransform().LocalToWorld() : Mat4::Identity();
    const bool fades = !alphaOverLifetime.Empty();
    const bool grows = !sizeOverLifetime.Empty();
    for (const Particle& p : m_particles) {
        // Runs from 0 at birth towards 1 at death, the range over which both curves are read.
        const float age = 1.0f - p.remainingLifetime / p.startLifetime;
        const float alpha = fades ? alphaOverLifetime.Evaluate(age) : 1.0f;
        const float size = p.startSize * (grows ? sizeOverLifetime.Evaluate(age) : 1.0f);
        const Rgba c{p.startColor.r * tint.r, p.startColor.g * tint.g, p.startColor.b * tint.b,
                     p.startColor.a * tint.a * alpha};
        if (c.a <= 0.0f || size <= 0.0f) {
            continue;
        }
        const Vec3 at = local ? toWorld.MultiplyPoint3x4(p.position) : p.position;
        if (speedStretch > 0.0f) {
            const Vec3 v = local ? toWorld.MultiplyVector(p.velocity) : p.velocity;
            // A particle too slow to have a direction falls through to the billboard below.
            if (DrawStreak(context, at, {v.x, v.y}, size, c, texture)) {
                continue;
            }
        }
        context.Billboard(at, {size * 0.5f, size * 0.5f}, c, texture);
    }
}

} // namespace varo
