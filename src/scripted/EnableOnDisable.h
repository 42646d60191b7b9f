#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/SceneObject.h"

#include <vector>

namespace varo {

// Shows `target` exactly while this component is inactive.
class EnableOnDisable : public Component {
public:
    Ref<SceneObject> target;

    void OnCreate() override;
    void OnEnable() override;
    void OnFrame() override;
    void OnDisable() override;
};

// Hides a group while active; on becoming inactive shows again only the entries that were
// visible when it became active.
class EnableOnDisableGroup : public Component {
public:
    std::vector<Ref<SceneObject>> target;
    std::vector<bool> was;

    void OnCreate() override;
    void OnEnable() override;
    void OnFrame() override;
    void OnDisable() override;
};

} // namespace varo
