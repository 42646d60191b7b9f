/*
 * Drains SDL's queue on each pump and passes every event to the callbacks registered by id, after
 * a quit event has first been handed to the current engine.
 */
#include "platform/SdlEvents.h"

#include <algorithm>
#include <vector>

#include "platform/Engine.h"

namespace varo {

namespace {
struct Entry {
    int id;
    SdlEvents::Listener listener;
};
std::vector<Entry>& Listeners() {
    static std::vector<Entry> listeners;
    return listeners;
}
int g_nextId = 1;
} // namespace

int SdlEvents::AddListener(Listener listener) {
    Listeners().push_back({g_nextId, std::move(listener)});
    return g_nextId++;
}

void SdlEvents::RemoveListener(int id) {
    std::erase_if(Listeners(), [id](const Entry& e) { return e.id == id; });
}

void SdlEvents::Pump() {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) {
        return;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) {
            if (Engine* engine = Engine::CurrentOrNull()) {
                engine->RequestQuit();
            }
        }
        // Listeners run on a copy, so one may add or remove listeners while it is called; the
        // change takes effect from the next event.
        const auto listeners = Listeners();
        for (const auto& e : listeners) {
            e.listener(event);
        }
    }
}

void SdlEventModule::PollInput(Engine& /*engine*/) { SdlEvents::Pump(); }

} // namespace varo
