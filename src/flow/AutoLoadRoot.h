#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/SceneSingleton.h"

#include <string>

namespace varo {

// A scene-data leftover of running a content scene on its own: it removes its object when
// created. While active it listens for the root scene to load and then hands the main camera
// over (off, on, and the then main camera off).
class AutoLoadRoot : public Component {
public:
    // Nothing records an instance here, so it is always none.
    static AutoLoadRoot* Single() { return _single.Get(); }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnSceneLoaded(const std::string& sceneName);

    bool m_listening = false;
    bool m_subscribed = false;
    // Nothing claims it: it reads empty, and the level manager's start-up relies on that.
    static SceneSingleton<AutoLoadRoot> _single;
};

} // namespace varo
