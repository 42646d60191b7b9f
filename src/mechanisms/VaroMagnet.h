#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"

#include <vector>

namespace varo {

class VaroMagnetizable;

// A moving surface that carries what it holds: every frame each held object moves by exactly
// the distance the magnet moved, whatever moved the magnet (a platform, an animation, a reset).
// The carrying runs after the frame, so a part moved in any frame hook takes its load along
// before the next physics step sees them apart.
// It takes the hero by his feet (and lets him go while his instant stop holds him), enemies and
// barriers through its trigger, and barriers that touch its solid collider. Only objects with a
// VaroMagnetizable can be held, by one magnet at a time.
class VaroMagnet : public Component {
public:
    struct VaroMagnetObject {
        Vec3 m_LocalPosition{}; // where it was taken, in the magnet's frame (recorded only)
        Ref<SceneObject> m_Go;
        Ref<VaroMagnetizable> m_Magnetizable;
    };

    std::vector<VaroMagnetObject> m_Objects;
    Vec3 m_PrevWorldPosition{};

    bool HasObject(const SceneObject* a_go) const;
    void RemoveMagnetizable(VaroMagnetizable* a_magnetizable);

    void OnFirstFrame() override;
    void OnAfterFrame() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void OnContactEnter(const Contact& contact) override;
    void OnContactExit(const Contact& contact) override;

private:
    bool TryAddObject(SceneObject* a_go);
    void AddObject(SceneObject* a_go, VaroMagnetizable* a_magnetizable);
    bool TryRemoveObject(SceneObject* a_go);
    bool RemoveObject(SceneObject* a_go) { return TryRemoveObject(a_go); }
    VaroMagnetObject* FindObject(const SceneObject* a_go);
    void TranslateObjects(Vec3 a_delta);
    void RefreshLocalPositions();
};

} // namespace varo
