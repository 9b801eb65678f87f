/*
 * Checks how Event calls its handlers: in order of subscription, over the list as it stood when
 * the raise began. Handlers are lambdas removed by token, or member functions bound to a component
 * and removed by the pair of object and method.
 */
#include <gtest/gtest.h>

#include "platform/core/Event.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

struct Listener : Behaviour {
    std::vector<int>* seen = nullptr;
    int id = 0;
    void OnValue(int v) { seen->push_back(id * 100 + v); }
};

}  // namespace

TEST(Events, RaiseInSubscriptionOrderOverASnapshot) {
    testing_support::TestWorld world;
    Event<int> event;
    std::vector<int> seen;
    // Declared ahead of the first handler, which captures it by reference and reads the token only
    // once the event is raised.
    Event<int>::Token second = 0;
    event.Subscribe([&](int v) {
        seen.push_back(v);
        event.Unsubscribe(second);                            // still called in this raise
        event.Subscribe([&](int w) { seen.push_back(-w); });  // only from the next raise
    });
    second = event.Subscribe([&](int v) { seen.push_back(v * 10); });
    event.Raise(1);
    EXPECT_EQ(seen, (std::vector<int>{1, 10}));
    seen.clear();
    event.Raise(2);
    // The second handler is gone now, and the one added during the first raise answers with -2.
    // This raise adds another, which stays silent until the next.
    EXPECT_EQ(seen, (std::vector<int>{2, -2}));
    Event<int> empty;
    empty.Raise(3);  // nobody listens: nothing happens
}

TEST(Events, MemberHandlersUnsubscribeByPairAndAreSkippedOnceTheirOwnerIsGone) {
    testing_support::TestWorld world;
    std::vector<int> seen;
    auto* a = GameObject::Create("a")->AddComponent<Listener>();
    auto* b = GameObject::Create("b")->AddComponent<Listener>();
    a->seen = b->seen = &seen;
    a->id = 1;
    b->id = 2;
    Event<int> event;
    event.Subscribe(a, &Listener::OnValue);
    event.Subscribe(b, &Listener::OnValue);
    event.Raise(5);
    event.Unsubscribe(a, &Listener::OnValue);
    event.Raise(6);
    DestroyImmediate(&b->gameObject());
    event.Raise(7);
    // Each entry is id * 100 + value: both hear 5, only b hears 6, and nobody is left to hear 7.
    EXPECT_EQ(seen, (std::vector<int>{105, 205, 206}));
}
