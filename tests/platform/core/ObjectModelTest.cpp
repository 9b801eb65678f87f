#include <gtest/gtest.h>

#include "support/TestWorld.h"

TEST(ObjectModel, Placeholder) {
    testing_support::TestWorld world;
    auto* go = engine::GameObject::Create("a");
    EXPECT_EQ(go->name(), "a");
}
