#pragma once

#include "platform/Component.h"

namespace varo {

// Logs every collider entering and leaving the triggers of its object:
//   Trigger <object>: enter <other object>
//   Trigger <object>: exit <other object>
// A small diagnostic for demo scenes and data checks.
class TriggerLogger : public Component {
public:
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

} // namespace varo
