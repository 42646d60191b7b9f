/*
 * Reuses effect objects instead of creating one per shot. GetBullet takes an idle object from the
 * queue of its template name, or makes a copy, and lists it in _current; the caller then launches
 * it. Launch plays the effect and sets a timer that calls End, which hands the object back through
 * AddBullet or destroys it. m_inUse marks an object that is out, and it must agree with the lists
 * for End to work once per use.
 */
#include "effects/VaroFxPool.h"

#include "effects/VaroFx.h"
#include "platform/Log.h"
#include "platform/SceneLoader.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "scripted/GameActions.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace varo {

SceneSingleton<VaroFxPool, SingletonRules{.skipDying = true}> VaroFxPool::_single;

VARO_REGISTER_COMPONENT(VaroFxPool) {}

VARO_REGISTER_COMPONENT(VaroFxObject) {
    type.Field("durationFx", &VaroFxObject::durationFx)
        .Field("autoDestroy", &VaroFxObject::autoDestroy)
        .Operation("Launch", &VaroFxObject::Launch)
        .Operation("End", &VaroFxObject::End);
}

// The first request creates the pool object, so a scene needn't contain one.
VaroFxPool* VaroFxPool::single() {
    return _single.GetOrCreate([] { return &SceneObject::Create("Fx Pool").AddComponent<VaroFxPool>(); });
}

void VaroFxPool::OnCreate() {
    _single.Claim(*this);
}

void VaroFxPool::OnDestroy() {
    _single.Release(*this);
}

namespace {

// Clears out dead references on the same pass.
void Forget(std::vector<Ref<VaroFxObject>>& list, const VaroFxObject* bullet) {
    std::erase_if(list, [bullet](const Ref<VaroFxObject>& r) { return r.Get() == bullet || !r; });
}

} // namespace

VaroFxObject* VaroFxPool::GetBullet(std::string_view bulletModel) {
    if (bulletModel.empty()) {
        return nullptr;
    }
    if (auto queue = _used.find(bulletModel); queue != _used.end()) {
        while (!queue->second.empty()) {
            VaroFxObject* idle = queue->second.front().Get();
            queue->second.pop_front();
            // Queued objects can be destroyed while they wait; those entries are dropped and the
            // search goes on to the next.
            if (idle == nullptr || idle->IsDestroyed()) {
                continue;
            }
            Transform& t = idle->GetTransform();
            Vec3 scale = t.LocalScale();
            // An earlier launch facing left may have mirrored the object; the next user gets it
            // with a positive scale.x.
            if (scale.x < 0.0f) {
                scale.x = -scale.x;
                t.SetLocalScale(scale);
            }
            // Handed out again, so KillThemAll reaches it too.
            idle->m_inUse = true;
            _current.emplace_back(idle);
            return idle;
        }
    }
    InstantiateOptions options;
    options.parent = &Object();
    options.name = std::string(bulletModel); // the copy returns to the queue of this name
    SceneObject* copy = SceneLoader::Instantiate(bulletModel, options);
    if (copy == nullptr) {
        return nullptr;
    }
    VaroFxObject* made = copy->GetComponent<VaroFxObject>();
    if (made == nullptr) {
        Log::Error("Effect template " + std::string(bulletModel) + " has no VaroFxObject");
        // Without the component the copy could never be returned, so it isn't left behind under
        // the pool.
        SceneObject::Destroy(copy);
        return nullptr;
    }
    made->m_inUse = true;
    _current.emplace_back(made);
    return made;
}

void VaroFxPool::AddBullet(VaroFxObject* bullet) {
    if (bullet == nullptr) {
        return;
    }
    auto& queue = _used[bullet->Object().Name()];
    // An object queued twice would be handed to two users at once.
    const bool queued = std::any_of(queue.begin(), queue.end(),
                                    [bullet](const Ref<VaroFxObject>& r) { return r.Get() == bullet; });
    if (!queued) {
        queue.emplace_back(bullet);
    }
    bullet->m_inUse = false;
    Forget(_current, bullet);
}

void VaroFxPool::KillThemAll() {
    // Reads the pool without creating one, since a new pool would have nothing to end.
    VaroFxPool* pool = _single.Get();
    if (pool == nullptr) {
        return;
    }
    // A copy: ending takes each object out of the list.
    const std::vector<Ref<VaroFxObject>> handedOut = pool->_current;
    for (const Ref<VaroFxObject>& ref : handedOut) {
        if (VaroFxObject* fx = ref.Get()) {
            fx->End();
        }
    }
}

void VaroFxObject::Launch(bool facingRight) {
    // Set here too, so that End also works for an object that didn't come from GetBullet.
    m_inUse = true;
    Object().SetActive(true);
    VaroFx::PlayFxGroup(&Object(), facingRight);
    GameActions::Timer(*this, durationFx, [this] { End(); });
}

void VaroFxObject::End() {
    // Makes a second End harmless, for example when KillThemAll has ended the effect before a
    // later call.
    if (!m_inUse || IsDestroyed()) {
        return;
    }
    // Deactivating also stops the timer, so a relaunch starts a fresh one.
    Object().SetActive(false);
    VaroFxPool* pool = VaroFxPool::Existing();
    if (autoDestroy) {
        m_inUse = false;
        if (pool != nullptr) {
            // A destroyed object goes into no queue, so it has to be taken off the handed-out list
            // here; AddBullet does that for the others.
            Forget(pool->_current, this);
        }
        SceneObject::Destroy(&Object());
        return;
    }
    if (pool != nullptr) {
        pool->AddBullet(this);
    } else {
        // With no pool to return to, the object stays inactive and can be launched again by
        // whoever holds it.
        m_inUse = false;
    }
}

} // namespace varo
