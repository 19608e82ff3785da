#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "base/PostsTogether.h"
#include "base/Queue.h"
#include "base/RunLoop.h"

namespace posts_together_test {

namespace {

TEST(PostsTogether, WhatAScopeGivesToQueuesLeavesAtItsEndInOrderAndASyncDoesNotOvertakeIt) {
  // Held inside the scope: the main loop runs nothing of it until the scope ends.
  std::string order;
  {
    base::PostsTogether together;
    base::Queue::main().async([&] { order += '1'; });
    base::Queue::main().async([&] { order += '2'; });
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(order, "");
  }
  base::RunLoop::main().runUntilIdle();
  EXPECT_EQ(order, "12");

  // A nested scope's end hands over what the outer one held so far; the outer one's end the rest.
  order.clear();
  {
    base::PostsTogether outer;
    base::Queue::main().async([&] { order += 'a'; });
    {
      base::PostsTogether inner;
      base::Queue::main().async([&] { order += 'b'; });
    }
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(order, "ab");
    base::Queue::main().async([&] { order += 'c'; });
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(order, "ab");
  }
  base::RunLoop::main().runUntilIdle();
  EXPECT_EQ(order, "abc");

  // A sync to a queue runs after what the thread gave that queue before, inside a scope too; what
  // each held task captured goes once it has run.
  auto queue = base::Queue::createSerial("posts.together.test");
  std::string onQueue;
  auto held = std::make_shared<int>(1);
  std::weak_ptr<int> watch = held;
  bool releasedBeforeTheNext = false;
  {
    base::PostsTogether together;
    queue->async([&onQueue, held = std::move(held)] { onQueue += '1'; });
    queue->async([&] {
      releasedBeforeTheNext = watch.expired();
      onQueue += '2';
    });
    queue->sync([&] { onQueue += 's'; });
    EXPECT_EQ(onQueue, "12s");
  }
  EXPECT_TRUE(releasedBeforeTheNext);
}

}  // namespace

}  // namespace posts_together_test
