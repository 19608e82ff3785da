#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Queue.h"
#include "base/RunLoop.h"
#include "chat/transport/MulticastDelegate.h"

namespace multicast_delegate_test {

namespace {

class Listener {
 public:
  virtual ~Listener() = default;
  virtual bool wantsFilter() const { return false; }
  void heard(std::string line) { log->push_back(name + ":" + line); }

  std::string name;
  std::vector<std::string>* log = nullptr;
};

class Filtering : public Listener {
 public:
  bool wantsFilter() const override { return true; }
};

TEST(MulticastDelegateTest, ForwardsInOrderOfAdditionOnEachQueue) {
  std::vector<std::string> log;
  auto first = std::make_shared<Listener>();
  first->name = "first";
  first->log = &log;
  Listener second;
  second.name = "second";
  second.log = &log;

  MulticastDelegate<Listener> delegates;
  delegates.add(first, &base::Queue::main());
  delegates.add(&second, &base::Queue::main());
  delegates.add(first, &base::Queue::main());  // twice: heard twice
  delegates.add(std::shared_ptr<Listener>(), &base::Queue::main());
  delegates.add(&second, nullptr);
  EXPECT_EQ(delegates.size(), 3u);

  delegates.invoke([](Listener& l) { l.heard("a"); });
  delegates.invoke([](Listener& l) { l.heard("b"); });
  EXPECT_TRUE(log.empty());  // asynchronous
  base::drainAllLoops();
  EXPECT_EQ(log, (std::vector<std::string>{"first:a", "second:a", "first:a", "first:b",
                                           "second:b", "first:b"}));
}

TEST(MulticastDelegateTest, GoneListenersAreSkippedAndDropped) {
  std::vector<std::string> log;
  auto shared = std::make_shared<Listener>();
  shared->name = "shared";
  shared->log = &log;
  Listener plain;
  plain.name = "plain";
  plain.log = &log;

  MulticastDelegate<Listener> delegates;
  delegates.add(shared, &base::Queue::main());
  delegates.add(&plain, &base::Queue::main());
  delegates.invoke([](Listener& l) { l.heard("queued"); });
  // Both leave while the call is still queued for them.
  shared.reset();
  delegates.remove(&plain);
  base::drainAllLoops();
  EXPECT_TRUE(log.empty());
  delegates.invoke([](Listener& l) { l.heard("later"); });  // drops the gone one
  EXPECT_EQ(delegates.size(), 0u);
}

TEST(MulticastDelegateTest, TargetsAreTheListenersThatAccept) {
  auto plain = std::make_shared<Listener>();
  auto filtering = std::make_shared<Filtering>();
  MulticastDelegate<Listener> delegates;
  delegates.add(plain, &base::Queue::main());
  EXPECT_FALSE(delegates.any([](const Listener& l) { return l.wantsFilter(); }));
  delegates.add(filtering, &base::Queue::main());
  const auto targets = delegates.targets([](const Listener& l) { return l.wantsFilter(); });
  ASSERT_EQ(targets.size(), 1u);
  EXPECT_EQ(targets[0].delegate, filtering.get());
  EXPECT_EQ(targets[0].queue, &base::Queue::main());
}

}  // namespace

}  // namespace multicast_delegate_test
