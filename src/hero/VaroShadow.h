#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace varo {

class SpriteRenderer;

// The hero's drop shadow: a sprite put on the ground found along a check line below him, larger
// and darker as the ground comes closer, gone when no ground is within the line.
class VaroShadow : public Component {
public:
    float m_OffsetY = 0.0f;
    Vec2 m_SprteInitLocalScale{1.0f, 1.0f};
    float m_AlphaMultiplier = 1.0f;

    void SetAlphaMultiplier(float a_val) { m_AlphaMultiplier = a_val; }
    SpriteRenderer* Sprite() const { return m_Sprite.Get(); }

    void OnFirstFrame() override;
    void OnFrame() override;

private:
    Ref<SpriteRenderer> m_Sprite;
    Ref<SceneObject> m_CheckStart;
    Ref<SceneObject> m_CheckEnd;
};

} // namespace varo
