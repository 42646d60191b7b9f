#pragma once

#include "platform/Component.h"
#include "platform/SceneSingleton.h"

#include <deque>
#include <map>
#include <string>
#include <string_view>

namespace varo {

class VaroBullet;

// Reusable bullets, made from templates of data/templates and kept idle, by template name, as
// inactive children of the pool's object "Bullet Pool". A new bullet is made only when no idle
// one of that template is left. The pool is created on first use in the active scene.
class VaroBulletPool : public Component {
public:
    std::map<std::string, std::deque<Ref<VaroBullet>>, std::less<>> _used;

    // The pool; made on a new object "Bullet Pool" when there is none.
    static VaroBulletPool* single();
    // The pool, without making one.
    static VaroBulletPool* Existing() { return _single.Get(); }

    // An idle bullet of that template (its x scale made positive again), else a new copy named
    // like the template under the pool; activated, launched and returned. Null for an empty or
    // unreadable template, or one without a VaroBullet.
    SceneObject* GetBullet(std::string_view bulletModel);
    // Back to the idle queue of its name (once, however often it is added).
    void AddBullet(VaroBullet* bullet);
    // Idle bullets of that template.
    std::size_t IdleCount(std::string_view bulletModel) const;

    // Whether the explosion template carries a VaroFxObject (so it comes from the effect pool);
    // found out once per template by making one copy.
    bool ExplosionIsPooledFx(const std::string& explosionModel);

    void OnCreate() override;
    void OnDestroy() override;

private:
    std::map<std::string, bool, std::less<>> m_explosionIsFx;
    static SceneSingleton<VaroBulletPool, SingletonRules{.skipDying = true}> _single;
};

} // namespace varo
