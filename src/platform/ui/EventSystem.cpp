/*
 * Tracks which object is selected and drives the interface once per frame. Enabled event systems
 * sit in a shared registry, and only the one that Current picks does any work in OnFrame: it lays
 * out the canvases, lets the input module turn input into events, then refreshes the controls'
 * looks. Selection changes go through SetSelectedObject, which tells the old object before the new
 * one.
 */
#include "platform/ui/EventSystem.h"

#include "platform/Log.h"
#include "platform/ServiceState.h"
#include "platform/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiInputModule.h"

#include <algorithm>

namespace varo {

VARO_REGISTER_COMPONENT(EventSystem) {
    type.Field("startSelection", &EventSystem::startSelection)
        .Field("keyNavigation", &EventSystem::keyNavigation)
        .Field("dragDistance", &EventSystem::dragDistance)
        .ExecutionOrder(EventSystem::kExecutionOrder);
}

namespace {

struct EventSystems {
    std::vector<Ref<EventSystem>> items;
};

std::vector<Ref<EventSystem>>& Registry() {
    return ServiceState<EventSystems>().items;
}

} // namespace

// Drops dead references, then searches from the back, so the event system enabled last wins. When
// it is disabled, the one enabled before it takes over again.
EventSystem* EventSystem::Current() {
    auto& registry = Registry();
    std::erase_if(registry, [](const Ref<EventSystem>& e) { return !e; });
    for (auto it = registry.rbegin(); it != registry.rend(); ++it) {
        if ((*it)->IsActiveAndEnabled()) {
            return it->Get();
        }
    }
    return nullptr;
}

void EventSystem::OnEnable() {
    Registry().emplace_back(this);
}

void EventSystem::OnDisable() {
    std::erase_if(Registry(), [this](const Ref<EventSystem>& e) { return !e || e.Get() == this; });
}

// A selection already made by other code before the first frame is kept.
void EventSystem::OnFirstFrame() {
    if (startSelection && m_selected == nullptr) {
        SetSelectedObject(startSelection.Get());
    }
}

// Deselect handlers still see the old object as selected, because m_selected changes between the
// two sends. The m_selecting flag refuses nested calls from handlers, which would otherwise change
// the selection halfway through.
void EventSystem::SetSelectedObject(SceneObject* object) {
    if (m_selecting) {
        Log::Warning("EventSystem: a selection was asked while another one was being made; it is ignored");
        return;
    }
    m_selecting = true;
    SceneObject* old = m_selected.Get();
    UiEvent e;
    if (old != object) {
        UiDispatch::Send<DeselectHandler>(old, "OnDeselect", [&](DeselectHandler& h) { h.OnDeselect(e); });
        m_selected.Reset(object);
    }
    UiDispatch::Send<SelectHandler>(object, "OnSelect", [&](SelectHandler& h) { h.OnSelect(e); });
    m_selecting = false;
}

UiInputModule* EventSystem::ActiveModule() const {
    // Without building the list of modules: asked every frame.
    for (const auto& c : Object().Components()) {
        // Destroyed components can still be in the object's list, so they are passed over.
        if (c->IsDestroyed()) {
            continue;
        }
        if (auto* module = dynamic_cast<UiInputModule*>(c.get()); module != nullptr && module->Enabled()) {
            return module;
        }
    }
    return nullptr;
}

bool EventSystem::PointerOverInterface() const {
    if (const UiInputModule* module = ActiveModule()) {
        for (const PointerEvent* p : module->Pointers()) {
            if (p->hit) {
                return true;
            }
        }
        return false;
    }
    // Without an input module there are no tracked pointers, so the main pointer position is
    // tested directly.
    return static_cast<bool>(Canvas::HitTest(Input::PointerPosition().XY()));
}

void EventSystem::OnFrame() {
    if (Current() != this) {
        return;
    }
    // Layout comes first so the module can hit test against this frame's positions; HitTestLaidOut
    // relies on the targets found here.
    Canvas::UpdateLayouts();
    if (UiInputModule* module = ActiveModule()) {
        Engine::Guard(*module, "Process", [&] { module->Process(*this); });
    }
    // The controls' looks follow at once, so they are right even in runs that draw nothing.
    Selectable::RefreshAllLooks();
}

} // namespace varo
