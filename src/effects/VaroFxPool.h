#pragma once

#include "platform/Component.h"
#include "platform/SceneSingleton.h"

#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace varo {

class VaroFxObject;

// Reusable effect objects (bullet impacts), made from templates of data/templates and kept
// idle, by template name, as inactive children of the pool's object. The pool is created on
// first use in the active scene. `_current` holds every object handed out and not yet ended.
class VaroFxPool : public Component {
public:
    std::vector<Ref<VaroFxObject>> _current;
    std::map<std::string, std::deque<Ref<VaroFxObject>>, std::less<>> _used;

    // The pool; made on an object "Fx Pool" when there is none.
    static VaroFxPool* single();
    // The pool, without making one.
    static VaroFxPool* Existing() { return _single.Get(); }

    // An idle object made from the template, else a new copy named after the template and
    // parented under the pool. Null for an empty or unreadable template, or one without a
    // VaroFxObject. The object is handed out inactive or as the template left it; Launch()
    // shows it.
    VaroFxObject* GetBullet(std::string_view bulletModel);
    // Back to the idle queue of its name, out of the handed-out list.
    void AddBullet(VaroFxObject* bullet);
    // Ends every object handed out.
    static void KillThemAll();

    void OnCreate() override;
    void OnDestroy() override;

private:
    // A pool being destroyed counts as gone: the next use makes a new one.
    static SceneSingleton<VaroFxPool, SingletonRules{.skipDying = true}> _single;
};

// An effect object of the pool: shown by Launch(), it ends itself after `durationFx` seconds,
// going back to the pool (or destroyed, with `autoDestroy`).
class VaroFxObject : public Component {
public:
    float durationFx = 5.0f;
    bool autoDestroy = false;

    // Shows it, played to the facing of the one who fired it.
    void Launch(bool facingRight);
    // Hides the object and returns it to the pool (destroys it with autoDestroy). An object
    // already ended is left alone, so nothing is ended twice.
    void End();
    // Handed out and not yet ended.
    bool InUse() const { return m_inUse; }

private:
    friend class VaroFxPool;
    bool m_inUse = false;
};

} // namespace varo
