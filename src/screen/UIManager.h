#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "screen/InputDevice.h"
#include "scripted/Data.h"

#include <functional>
#include <string_view>
#include <vector>

namespace varo {

class UILayer;

// A layer this manager may open, with the name of its type ("Pause", "Game"...).
struct DataUIManager : DataEnum<Ref<UILayer>> {};

// The stack of open layers of one scene: the top layer has the focus; the bottom one (main menu,
// map, game screen) is never removed by a back step.
class UIManager : public Component {
public:
    // The device the last layer presented for; shared by every manager and layer of the run.
    static InputDevice lastDevice;

    std::vector<DataUIManager> layers;

    int LayerStacked() const { return static_cast<int>(stackedLayer.size()); }
    UILayer* TopLayer() const;
    const std::vector<Ref<UILayer>>& Stack() const { return stackedLayer; }

    void AddLayer(UILayer* layer, bool additional, bool hidePrevious);
    virtual bool RemoveLayer();
    // One step back, as the manager's Cancel does (a page shared by several managers calls it).
    virtual void Back() { RemoveLayer(); }

    void OnFirstFrame() override;

protected:
    // Every present layer gets this manager, is initialised and is closed.
    virtual void FirstFrame();
    // Opens every entry whose trigger is `type` (in order); `onMatch` runs for each. False when
    // none matched.
    bool OpenType(std::string_view type, bool additional, bool hidePrevious,
                  const std::function<void()>& onMatch = {});
    UILayer* LayerOfType(std::string_view type) const;

private:
    std::vector<Ref<UILayer>> stackedLayer;
    static const bool s_resetHook;
};

} // namespace varo
