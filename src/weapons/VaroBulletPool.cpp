/*
 * Hands out launched bullets by template name and takes them back when their flight ends.
 * GetBullet() takes from the front of the template's queue or makes a copy, and VaroBullet::End()
 * brings the bullet back through AddBullet(). The object's name is the key on the way back, so it
 * has to stay equal to the template name.
 */
#include "weapons/VaroBulletPool.h"

#include "effects/VaroFxPool.h"
#include "platform/Log.h"
#include "platform/SceneLoader.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "weapons/VaroBullet.h"

#include <algorithm>

namespace varo {

SceneSingleton<VaroBulletPool, SingletonRules{.skipDying = true}> VaroBulletPool::_single;

VARO_REGISTER_COMPONENT(VaroBulletPool) {}

VaroBulletPool* VaroBulletPool::single() {
    return _single.GetOrCreate(
        [] { return &SceneObject::Create("Bullet Pool").AddComponent<VaroBulletPool>(); });
}

void VaroBulletPool::OnCreate() {
    _single.Claim(*this);
}

void VaroBulletPool::OnDestroy() {
    _single.Release(*this);
}

SceneObject* VaroBulletPool::GetBullet(std::string_view bulletModel) {
    if (bulletModel.empty()) {
        return nullptr;
    }
    VaroBullet* bullet = nullptr;
    if (auto queue = _used.find(bulletModel); queue != _used.end()) {
        // References to destroyed bullets are thrown away on the way: a queue of dead, dead, live
        // yields the third and is left empty.
        while (!queue->second.empty() && bullet == nullptr) {
            VaroBullet* idle = queue->second.front().Get();
            queue->second.pop_front();
            if (idle != nullptr && !idle->IsDestroyed()) {
                bullet = idle;
            }
        }
    }
    if (bullet != nullptr) {
        Transform& t = bullet->GetTransform();
        Vec3 scale = t.LocalScale();
        // A weapon facing left flips the x scale after taking the bullet. Without this step a
        // bullet returned at -1 would be flipped to +1 by the next shot to the left.
        if (scale.x < 0.0f) {
            scale.x = -scale.x;
            t.SetLocalScale(scale);
        }
    } else {
        InstantiateOptions options;
        options.parent = &Object();
        options.name = std::string(bulletModel); // it returns to the queue of this name
        SceneObject* copy = SceneLoader::Instantiate(bulletModel, options);
        if (copy == nullptr) {
            return nullptr;
        }
        bullet = copy->GetComponent<VaroBullet>();
        if (bullet == nullptr) {
            Log::Error("Bullet template " + std::string(bulletModel) + " has no VaroBullet");
            SceneObject::Destroy(copy);
            return nullptr;
        }
    }
    bullet->Object().SetActive(true);
    // Launch() has to come after set-up, which clears the in-flight flag.
    bullet->Launch();
    return &bullet->Object();
}

void VaroBulletPool::AddBullet(VaroBullet* bullet) {
    if (bullet == nullptr) {
        return;
    }
    auto& queue = _used[bullet->Object().Name()];
    // A second entry for the same bullet would let two shots share one object.
    const bool queued = std::any_of(queue.begin(), queue.end(),
                                    [bullet](const Ref<VaroBullet>& r) { return r.Get() == bullet; });
    if (!queued) {
        queue.emplace_back(bullet);
    }
}

std::size_t VaroBulletPool::IdleCount(std::string_view bulletModel) const {
    const auto queue = _used.find(bulletModel);
    if (queue == _used.end()) {
        return 0;
    }
    // Only references that still hold a bullet count, so the result can be smaller than the queue.
    return static_cast<std::size_t>(std::count_if(queue->second.begin(), queue->second.end(),
                                                  [](const Ref<VaroBullet>& r) { return bool(r); }));
}

bool VaroBulletPool::ExplosionIsPooledFx(const std::string& explosionModel) {
    if (const auto known = m_explosionIsFx.find(explosionModel); known != m_explosionIsFx.end()) {
        return known->second;
    }
    // A probe copy under an inactive holder runs no hook; it is removed at the frame's end.
    SceneObject& holder = SceneObject::Create("Probe", &Object());
    holder.SetActive(false);
    InstantiateOptions options;
    options.parent = &holder;
    bool isFx = false;
    if (SceneObject* probe = SceneLoader::Instantiate(explosionModel, options)) {
        isFx = probe->GetComponent<VaroFxObject>() != nullptr;
    }
    SceneObject::Destroy(&holder);
    // A template that could not be copied is remembered as false too, so it is not probed again.
    m_explosionIsFx.emplace(explosionModel, isFx);
    return isFx;
}

} // namespace varo
