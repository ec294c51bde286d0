#pragma once
// Something that happens, for whoever wants to hear of it: a subscriber keeps the Subscription it was
// given, and dropping it unsubscribes. Either side may go first: a subscription that outlives its event
// does nothing. Main loop only.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

template <class... Args>
class Event {
    struct Listeners {
        uint64_t next = 1;
        std::vector<std::pair<uint64_t, std::function<void(Args...)>>> list;
    };

public:
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&& other) noexcept { *this = std::move(other); }
        Subscription& operator=(Subscription&& other) noexcept {
            if (this != &other) {
                Reset();
                listeners_ = std::move(other.listeners_);
                id_ = std::exchange(other.id_, 0);
            }
            return *this;
        }
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription() { Reset(); }

        void Reset() {
            if (auto listeners = listeners_.lock())
                std::erase_if(listeners->list, [&](const auto& entry) { return entry.first == id_; });
            listeners_.reset();
            id_ = 0;
        }

    private:
        friend class Event;
        Subscription(std::weak_ptr<Listeners> listeners, uint64_t id)
            : listeners_(std::move(listeners)), id_(id) {}
        std::weak_ptr<Listeners> listeners_;
        uint64_t id_ = 0;
    };

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] Subscription Subscribe(std::function<void(Args...)> listener) {
        const uint64_t id = listeners_->next++;
        listeners_->list.emplace_back(id, std::move(listener));
        return Subscription(listeners_, id);
    }

    // Calls the listeners subscribed when it began; one that unsubscribes meanwhile is not called.
    // The listeners are held for the call, so one may even end the event's owner.
    void Invoke(Args... args) const {
        const std::shared_ptr<Listeners> listeners = listeners_;
        std::vector<uint64_t> ids;
        ids.reserve(listeners->list.size());
        for (const auto& entry : listeners->list) ids.push_back(entry.first);
        for (uint64_t id : ids) {
            auto it = std::find_if(listeners->list.begin(), listeners->list.end(),
                                   [&](const auto& entry) { return entry.first == id; });
            if (it == listeners->list.end()) continue;
            auto listener = it->second;  // a copy: the listener may unsubscribe itself
            listener(args...);
        }
    }

private:
    std::shared_ptr<Listeners> listeners_ = std::make_shared<Listeners>();
};
