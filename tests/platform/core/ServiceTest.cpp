// The presence helpers the game's services are used through: a missing or destroyed service is
// skipped, a live one is used.
#include "platform/core/Service.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "support/EngineTest.h"

namespace {
class Counter : public Component {
public:
    // Static, so it outlasts the world of a single test; being a Ref, it does not keep pointing at
    // a destroyed component.
    static inline Ref<Counter> _Instance;
    int count = 0;
    std::vector<std::string> heard;

    void Add(int n) { count += n; }
    int Twice(int n) const { return 2 * n; }
    bool WantsUpdate() const override { return false; }
};

class ServiceTest : public EngineTest {
protected:
    // Clears the shared handle so that one test's service is not carried into the next.
    void TearDown() override { Counter::_Instance = nullptr; }
};
}  // namespace

TEST_F(ServiceTest, AMissingServiceIsSkippedAndReadsAsTheFallback) {
    Counter::_Instance = nullptr;
    bool called = false;
    IfPresent(Counter::_Instance, [&](Counter&) { called = true; });
    IfPresent(Counter::_Instance, &Counter::Add, 3);
    EXPECT_FALSE(called);
    // The fallback -1 cannot be mistaken for the real answer, which would be 2 * 4 = 8.
    EXPECT_EQ(PresentOr(Counter::_Instance, -1, &Counter::Twice, 4), -1);
    EXPECT_EQ(PresentOr(Counter::_Instance, -1, &Counter::count), -1);
}

TEST_F(ServiceTest, ALiveServiceTakesMembersDataAndCallables) {
    Counter* counter = world().CreateGameObject("counter")->AddComponent<Counter>();
    Counter::_Instance = counter;
    // A member function pointer is called on the service with the remaining arguments; the
    // callable below gets the service as its first argument instead.
    IfPresent(Counter::_Instance, &Counter::Add, 3);
    IfPresent(
        Counter::_Instance, [](Counter& c, const std::string& word) { c.heard.push_back(word); },
        std::string("hello"));
    EXPECT_EQ(counter->count, 3);
    EXPECT_EQ(counter->heard, std::vector<std::string>{"hello"});
    EXPECT_EQ(PresentOr(Counter::_Instance, -1, &Counter::Twice, 4), 8);
    // A pointer to a data member reads the field: 3, left by the Add call above.
    EXPECT_EQ(PresentOr(Counter::_Instance, -1, &Counter::count), 3);
}

TEST_F(ServiceTest, ADestroyedServiceIsMissingFromTheEndOfItsFrame) {
    GameObject* go = world().CreateGameObject("counter");
    Counter::_Instance = go->AddComponent<Counter>();
    Destroy(go);
    // Destruction takes effect when this frame ends. Nobody resets the handle; it reads as missing
    // by itself.
    Frames(1, 1.0f / 60);
    bool called = false;
    IfPresent(Counter::_Instance, [&](Counter&) { called = true; });
    EXPECT_FALSE(called);
    EXPECT_EQ(PresentOr(Counter::_Instance, -1, &Counter::count), -1);
}
