#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

#include <cstdint>
#include <string>

namespace varo {

class BoxCollider;

// The level's finish trigger: the hero entering it finishes the level, once per scene load.
class VaroEndLevel : public Component {
public:
    bool launchCinematic = false;
    std::string cinematicLevel;
    std::int32_t musicNumber = 0;
    bool initWorldMap = false;

    const std::string& LevelName() const { return _LevelName; }
    bool AlreadyFinished() const { return _alreadyFinish; }

    void FinishLevel();

    void OnCreate() override;
    void OnTriggerEnter(Collider& other) override;

private:
    std::string _LevelName;
    Ref<BoxCollider> _Collider;
    bool _alreadyFinish = false;
};

} // namespace varo
