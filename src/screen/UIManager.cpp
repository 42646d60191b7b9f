/*
 * Keeps the open layers on a stack whose top one takes input. AddLayer either covers the top layer
 * with a new one or empties the stack first; RemoveLayer closes the top one and gives the focus to
 * the layer beneath, but keeps the last. OpenType finds layers by trigger name and hands them to
 * AddLayer. FirstFrame must run before a layer opens, since it initialises the layers and switches
 * them off.
 */
#include "screen/UIManager.h"

#include "platform/SceneObject.h"
#include "platform/StaticState.h"
#include "platform/TypeRegistry.h"
#include "platform/ui/EventSystem.h"
#include "screen/UILayer.h"

namespace varo {

InputDevice UIManager::lastDevice = InputDevice::Touch;
const bool UIManager::s_resetHook = StaticState::OnReset([] { lastDevice = InputDevice::Touch; });

VARO_REGISTER_COMPONENT(UIManager) {
    type.Field("layers", &UIManager::layers).Operation("RemoveLayer", &UIManager::RemoveLayer);
}

namespace {
void ClearInterfaceSelection() {
    if (EventSystem* events = EventSystem::Current()) {
        events->ClearSelection();
    }
}
} // namespace

UILayer* UIManager::TopLayer() const {
    return stackedLayer.empty() ? nullptr : stackedLayer.back().Get();
}

void UIManager::OnFirstFrame() {
    FirstFrame();
}

void UIManager::FirstFrame() {
    for (const DataUIManager& entry : layers) {
        if (UILayer* layer = entry.item.Get()) {
            layer->manager.Reset(this);
            layer->Init();
            layer->Object().SetActive(false);
        }
    }
}

void UIManager::AddLayer(UILayer* layer, bool additional, bool hidePrevious) {
    ClearInterfaceSelection();
    if (additional) {
        if (UILayer* top = TopLayer()) {
            top->SetInterractable(false);
            if (hidePrevious) {
                top->Object().SetActive(false);
            }
        }
    } else {
        while (!stackedLayer.empty()) {
            // The copy keeps the reference usable after pop_back destroys the stack's own element.
            const Ref<UILayer> top = stackedLayer.back();
            stackedLayer.pop_back();
            if (UILayer* closing = top.Get()) {
                closing->DeactivateLayer();
            }
        }
    }
    // A null layer is not stacked, so with `additional` false the call just empties the stack.
    if (layer != nullptr) {
        layer->ActivateLayer();
        stackedLayer.emplace_back(layer);
    }
}

bool UIManager::RemoveLayer() {
    ClearInterfaceSelection();
    // Layers destroyed since they were opened leave the stack first.
    std::erase_if(stackedLayer, [](const Ref<UILayer>& ref) { return !ref; });
    // Counted after the purge: a map page plus a destroyed page counts as 1, and the step is
    // refused.
    if (stackedLayer.size() < 2) {
        return false;
    }
    const Ref<UILayer> top = stackedLayer.back();
    stackedLayer.pop_back();
    if (UILayer* closing = top.Get()) {
        closing->DeactivateLayer();
    }
    if (UILayer* next = TopLayer()) {
        // The stack does not record whether this layer was hidden when it was covered, so it is
        // switched on in either case.
        next->Object().SetActive(true);
        next->SetInterractable(true);
    }
    return true;
}

bool UIManager::OpenType(std::string_view type, bool additional, bool hidePrevious,
                         const std::function<void()>& onMatch) {
    bool matched = false;
    for (const DataUIManager& entry : layers) {
        if (UILayer* layer = entry.item.Get(); layer != nullptr && entry.trigger == type) {
            matched = true;
            if (onMatch) {
                // Runs before AddLayer, so a manager's record of its active page is already up to
                // date while the layer activates.
                onMatch();
            }
            AddLayer(layer, additional, hidePrevious);
        }
    }
    return matched;
}

UILayer* UIManager::LayerOfType(std::string_view type) const {
    for (const DataUIManager& entry : layers) {
        if (UILayer* layer = entry.item.Get(); layer != nullptr && entry.trigger == type) {
            return layer;
        }
    }
    return nullptr;
}

} // namespace varo
