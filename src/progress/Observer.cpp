#include "progress/Observer.h"

#include "platform/Log.h"
#include "platform/StaticState.h"
#include "progress/Achievement.h"
#include "progress/VaroSave.h"

#include <algorithm>

namespace varo {

std::unique_ptr<Observer> Observer::_single;
const bool Observer::s_resetHook = StaticState::OnReset([] { _single.reset(); });

Observer::~Observer() = default;

Observer& Observer::single() {
    if (!_single) {
        _single.reset(new Observer());
    }
    return *_single;
}

bool Observer::IsAchievementAlreadyDone(const std::string& id) {
    VaroSave* save = VaroSave::Single();
    if (save == nullptr) {
        return false;
    }
    const std::vector<std::string>& done = save->Achievement().AchievementDone;
    return std::find(done.begin(), done.end(), id) != done.end();
}

bool Observer::IsWatching(const std::string& id) const {
    return std::any_of(watchers.begin(), watchers.end(), [&id](const auto& list) {
        return std::any_of(list.begin(), list.end(),
                           [&id](const auto& w) { return w->achievement_ID() == id; });
    });
}

const std::vector<std::unique_ptr<Achievement>>& Observer::Watchers(AchievementTrigger trigger) const {
    return watchers[static_cast<std::size_t>(trigger)];
}

void Observer::AddWatcher(std::unique_ptr<Achievement> w) {
    if (!w) {
        return;
    }
    const std::string& id = w->achievement_ID();
    if (IsAchievementAlreadyDone(id)) {
        Log::Info("Achievement " + id + " is already done");
        return;
    }
    Observer& hub = single();
    // A second registration of the same table in one run would earn each achievement twice: the
    // one already waiting keeps its place and its progress, and checks the slot as it stands now.
    for (auto& list : hub.watchers) {
        const auto waiting = std::find_if(list.begin(), list.end(),
                                          [&id](const auto& a) { return a->achievement_ID() == id; });
        if (waiting != list.end()) {
            Log::Info("Achievement " + id + " is already registered");
            (*waiting)->CheckDatas();
            if ((*waiting)->isComplet()) {
                list.erase(waiting);
            }
            return;
        }
    }
    w->CheckDatas();
    if (w->isComplet()) {
        return;
    }
    const auto index = static_cast<std::size_t>(w->trigger());
    if (index >= k_TriggerCount) {
        return;
    }
    hub.watchers[index].push_back(std::move(w));
}

void Observer::Notify(AchievementTrigger trigger, const EventData& data) {
    const auto index = static_cast<std::size_t>(trigger);
    if (index >= k_TriggerCount) {
        return;
    }
    std::vector<std::unique_ptr<Achievement>>& list = single().watchers[index];
    // The walk tells every waiting achievement before any earned one leaves the list. An
    // achievement's unlock may publish to the screen, which only shows it, so the list stays put.
    for (std::size_t i = 0; i < list.size(); ++i) {
        list[i]->OnNotify(data);
    }
    std::erase_if(list, [](const std::unique_ptr<Achievement>& w) { return w->isComplet(); });
}

} // namespace varo
