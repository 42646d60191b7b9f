#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"

#include <vector>

namespace varo {

class SceneObject;

// Its sprite's opacity jumps to a random value in [0.5, 1] every frame.
class Flicker : public Component {
public:
    void OnFrame() override;
};

// Bobs up and down about where it started and turns, at speeds and a height drawn on its first
// frame.
class FloatingCrystals : public Component {
public:
    void OnFirstFrame() override;
    void OnPhysicsStep() override;

private:
    float m_rotationSpeed = 0.0f;
    float m_bobSpeed = 0.0f;
    float m_bobHeight = 0.0f;
    float m_startY = 0.0f;
};

// Keeps at an offset from another object.
class FollowMe : public Component {
public:
    Ref<SceneObject> toFollow;
    float XoffSet = 0.0f;
    float YoffSet = 0.0f;
    float ZoffSet = 0.0f;
    void OnFrame() override;
};

// Spins about the view axis by a fixed angle each frame.
class rotationObject : public Component {
public:
    float RotationSpeed = 2.0f; // degrees per frame
    void OnFrame() override;
};

// Ripples its mesh: each vertex's height follows a wave running out from `waveSource1`.
class waves : public Component {
public:
    Vec3 waveSource1{2.0f, 0.0f, 2.0f};
    float freq1 = 0.1f;
    float amp1 = 0.01f;
    float waveLength1 = 0.05f;

    void OnFirstFrame() override;
    void OnFrame() override;

private:
    std::vector<Vec3> m_base;
    bool m_hasMesh = false;
};

// A flash of the screen that the scene data may attach; it does nothing.
class screenFlash : public Component {};

} // namespace varo
