#pragma once

#include "platform/Ref.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace varo {

// A notification a lower part of the game publishes and higher parts subscribe to, so the lower
// one never names them. Each subscription belongs to a scene object or component: it ends when
// its owner goes away (or unsubscribes), so nothing is called on a destroyed owner and a new
// engine starts with no subscriber left from the last one.
template <class... Args>
class Notice {
public:
    using Callback = std::function<void(Args...)>;

    void Subscribe(const Trackable& owner, Callback call) {
        m_subscribers.push_back({&owner, owner.LifetimeToken(), std::move(call)});
    }

    void Unsubscribe(const Trackable& owner) {
        std::erase_if(m_subscribers, [&owner](const Subscriber& s) { return s.owner == &owner; });
    }

    // Tells every live subscriber, in subscription order; false when nobody listened. A
    // subscriber may subscribe or leave while being told: the call goes to a copy.
    bool Publish(Args... args) {
        Purge();
        const std::vector<Subscriber> subscribers = m_subscribers;
        bool told = false;
        for (const Subscriber& s : subscribers) {
            if (s.life->alive && s.call) {
                s.call(args...);
                told = true;
            }
        }
        return told;
    }

    std::size_t SubscriberCount() {
        Purge();
        return m_subscribers.size();
    }

private:
    struct Subscriber {
        const Trackable* owner;
        std::shared_ptr<Lifetime> life;
        Callback call;
    };

    void Purge() {
        std::erase_if(m_subscribers, [](const Subscriber& s) { return !s.life->alive; });
    }

    std::vector<Subscriber> m_subscribers;
};

} // namespace varo
