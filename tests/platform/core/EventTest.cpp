#include "platform/core/Event.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

TEST(Event, EverySubscriberHearsEachInvokeUntilItsSubscriptionIsDropped) {
    Event<int> event;
    std::vector<int> first, second;
    auto a = event.Subscribe([&](int v) { first.push_back(v); });
    std::optional<Event<int>::Subscription> b = event.Subscribe([&](int v) { second.push_back(v); });
    event.Invoke(1);
    b.reset();
    event.Invoke(2);
    EXPECT_EQ(first, (std::vector<int>{1, 2}));
    EXPECT_EQ(second, (std::vector<int>{1}));
}

TEST(Event, AMovedSubscriptionStaysSubscribedOnceAndResetEndsIt) {
    Event<> event;
    int heard = 0;
    Event<>::Subscription kept;
    {
        auto s = event.Subscribe([&] { ++heard; });
        kept = std::move(s);
    }
    event.Invoke();
    kept.Reset();
    event.Invoke();
    EXPECT_EQ(heard, 1);
}

TEST(Event, ASubscriptionMayOutliveItsEvent) {
    const auto heard = std::make_shared<int>(0);
    Event<>::Subscription s;
    {
        Event<> event;
        s = event.Subscribe([heard] { ++*heard; });
        event.Invoke();
        EXPECT_EQ(heard.use_count(), 2) << "the event holds its listener";
    }
    EXPECT_EQ(heard.use_count(), 1) << "the listener goes with its event, not with the subscription";
    s.Reset();  // nothing to unsubscribe from, and nothing touched (the sanitizer build would see it)
    EXPECT_EQ(*heard, 1);
}

// A listener that unsubscribes another, or ends the event's owner, during the call must leave the
// rest of the call sound.
TEST(Event, ListenersMayUnsubscribeOthersAndEndTheOwnerDuringTheCall) {
    auto owner = std::make_unique<Event<>>();
    int laterHeard = 0;
    Event<>::Subscription later;
    auto first = owner->Subscribe([&] { later.Reset(); });
    later = owner->Subscribe([&] { ++laterHeard; });
    owner->Invoke();
    EXPECT_EQ(laterHeard, 0);

    int afterEnd = 0;
    auto ender = owner->Subscribe([&] { owner.reset(); });
    auto after = owner->Subscribe([&] { ++afterEnd; });
    owner->Invoke();
    EXPECT_FALSE(owner);
    EXPECT_EQ(afterEnd, 1);  // subscribed when the call began, and still subscribed
}
