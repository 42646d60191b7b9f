#pragma once

#include "screen/UILayer.h"

#include <string>

namespace varo {

// The world map's rating page: "rate" opens the store page (set by the scene data; nothing is
// built in) and the prompt never comes back on this device; "later" closes it until a later run.
class UILayer_RateMe : public UILayer {
public:
    std::string storePageGoogle;

    void Show();
    void Back();
};

} // namespace varo
