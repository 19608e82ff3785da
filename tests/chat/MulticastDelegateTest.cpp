/*
 * Exercises a multicast list that pairs each listener with a queue and forwards calls to it there
 * asynchronously. The tests add listeners by shared pointer or by raw pointer, invoke a call, then
 * run the queues and compare what a shared log collected. They cover order and repeated additions,
 * listeners that leave while a call is still queued, how long the call's captured data lives, and
 * picking listeners by a predicate. Nothing on the main queue is heard until the test drains the
 * loops, so the checks made before and after that point differ on purpose.
 */
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "base/Queue.h"
#include "base/RunLoop.h"
#include "chat/transport/MulticastDelegate.h"

namespace multicast_delegate_test {

namespace {

// The log is borrowed and must outlive the listener. It is null by default, which suits only tests
// that never call heard(), since that writes through the pointer without a check.
class Listener {
 public:
  explicit Listener(std::string name = "", std::vector<std::string>* log = nullptr)
      : name(std::move(name)), log(log) {}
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
  auto first = std::make_shared<Listener>("first", &log);
  Listener second("second", &log);

  MulticastDelegate<Listener> delegates;
  delegates.add(first, &base::Queue::main());
  delegates.add(&second, &base::Queue::main());
  delegates.add(first, &base::Queue::main());  // twice: heard twice
  // An empty shared pointer and a null queue are both ignored: five additions leave three entries.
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
  auto shared = std::make_shared<Listener>("shared", &log);
  Listener plain("plain", &log);

  MulticastDelegate<Listener> delegates;
  // The list must not keep a shared listener alive: after the reset below, the queued call finds
  // nobody to run on.
  delegates.add(shared, &base::Queue::main());
  delegates.add(&plain, &base::Queue::main());
  delegates.invoke([](Listener& l) { l.heard("queued"); });
  // Both leave while the call is still queued for them.
  shared.reset();
  // A raw pointer cannot tell the list that its object is gone, so its owner has to remove it;
  // removal also cancels the call already queued for it.
  delegates.remove(&plain);
  base::drainAllLoops();
  EXPECT_TRUE(log.empty());
  // The removed listener left the list at once, while the expired one stays until this invoke
  // comes across it.
  delegates.invoke([](Listener& l) { l.heard("later"); });  // drops the gone one
  EXPECT_EQ(delegates.size(), 0u);
}

TEST(MulticastDelegateTest, ListenersShareOneCopyOfTheCallUntilTheLastHasRun) {
  // What a call carries (a received element): counted when copied, and watched for its end.
  struct Carried {
    explicit Carried(int* copies) : copies(copies) {}
    // Copies share the same alive pointer, so a weak pointer to it expires only when the last copy
    // is destroyed. Declaring this constructor also leaves the type without a move, so a would-be
    // move is counted as a copy too.
    Carried(const Carried& other) : copies(other.copies), alive(other.alive) { ++*copies; }
    int* copies;
    std::shared_ptr<int> alive = std::make_shared<int>(0);
  };
  std::vector<std::string> log;
  auto first = std::make_shared<Listener>("first", &log);
  Listener second("second", &log);
  auto other = base::Queue::createSerial("multicast.other");
  MulticastDelegate<Listener> delegates;
  delegates.add(first, &base::Queue::main());
  delegates.add(&second, other.get());
  delegates.add(first, &base::Queue::main());

  int copies = 0;
  std::weak_ptr<int> carriedAlive;
  std::function<void(Listener&)> call;
  {
    Carried carried(&copies);
    carriedAlive = carried.alive;
    // Once this block ends, the local object is gone and only the stored call keeps the carried
    // data alive.
    call = [carried](Listener& l) { l.heard(std::to_string(*carried.alive)); };
  }
  // Building the lambda and the std::function already made copies; only those made from invoke
  // onwards matter.
  const int copiesBefore = copies;
  delegates.invoke(std::move(call));
  // The queue is serial, so this empty block returns only after the second listener's call has
  // run. The main queue has not been drained yet, hence the log holds only "second:0".
  other->sync([] {});
  EXPECT_EQ(log, std::vector<std::string>{"second:0"});
  EXPECT_FALSE(carriedAlive.expired());  // the main queue's listeners have not run yet
  base::drainAllLoops();
  EXPECT_EQ(log, (std::vector<std::string>{"second:0", "first:0", "first:0"}));
  EXPECT_EQ(copies, copiesBefore);
  EXPECT_TRUE(carriedAlive.expired());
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
