/*
 * Each frame casts a line between two child objects against the ground layers and turns the hit
 * into the height, size and opacity of a child sprite. The first frame finds the three children by
 * name and stores the sprite's own scale; later frames multiply that stored scale, so the
 * shrinking never accumulates.
 */
#include "hero/VaroShadow.h"

#include "framework/VaroUtils.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/physics/Physics.h"
#include "platform/render/SpriteRenderer.h"

namespace varo {

VARO_REGISTER_COMPONENT(VaroShadow) {
    type.Field("m_OffsetY", &VaroShadow::m_OffsetY)
        .Field("m_AlphaMultiplier", &VaroShadow::m_AlphaMultiplier);
}

void VaroShadow::OnFirstFrame() {
    SceneObject& self = Object();
    SceneObject* sprite = self.FindChild("ShadowSprite");
    m_Sprite.Reset(sprite != nullptr ? sprite->GetComponent<SpriteRenderer>() : nullptr);
    m_CheckStart.Reset(self.FindChild("ShadowCheckStart"));
    m_CheckEnd.Reset(self.FindChild("ShadowCheckEnd"));
    if (sprite != nullptr) {
        const Vec3 scale = sprite->GetTransform().LocalScale();
        m_SprteInitLocalScale = {scale.x, scale.y};
    }
}

void VaroShadow::OnFrame() {
    SpriteRenderer* sprite = m_Sprite.Get();
    const SceneObject* start = m_CheckStart.Get();
    const SceneObject* end = m_CheckEnd.Get();
    if (sprite == nullptr || start == nullptr || end == nullptr) {
        return;
    }
    const Vec3 from = start->GetTransform().Position();
    const Vec3 to = end->GetTransform().Position();
    const RaycastHit hit = Physics::Linecast({from.x, from.y}, {to.x, to.y}, VaroUtils::GetGroundLayerMask(),
                                             TriggerQuery::Ignore);
    // Without a hit this stays 0: the sprite gets zero alpha and zero width and height, and keeps
    // its last position.
    float closeness = 0.0f;
    Transform& pose = sprite->GetTransform();
    if (hit) {
        Vec3 position = pose.Position();
        // The start's height minus the hit distance is the ground height as long as the check line
        // runs straight down.
        position.y = m_OffsetY + from.y - hit.distance;
        pose.SetPosition(position);
        // A hit a quarter of the way along gives 0.75: three quarters of the stored scale and,
        // with a multiplier of 0.5, an alpha of 0.375.
        closeness = 1.0f - hit.fraction;
    }
    sprite->color = Rgba{1.0f, 1.0f, 1.0f, closeness * m_AlphaMultiplier};
    pose.SetLocalScale({closeness * m_SprteInitLocalScale.x, closeness * m_SprteInitLocalScale.y, 1.0f});
}

} // namespace varo
