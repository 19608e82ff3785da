// The DNS service-record resolver against the fake name server on loopback; its time-out runs on
// the virtual clock.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/Queue.h"
#include "base/RunLoop.h"
#include "io/DnsSrvResolver.h"
#include "support/FakeDnsServer.h"
#include "support/TestEnvironment.h"

namespace dns_srv_resolver_test {

namespace {

using namespace std::chrono_literals;
using io::SrvErrorCode;
using io::SrvRecord;
using Reply = test::FakeDnsServer::Reply;

// Shared by the fixture tests as both the name asked for and the name the fake server is scripted
// under, so a look-up meets its script when the resolver sends this name unchanged.
constexpr char kService[] = "_xmpp-client._tcp.zorvi.test";

// What a resolver reported, and on which queue.
class Outcome : public io::SrvResolverDelegate {
 public:
  explicit Outcome(base::Queue& queue) : queue_(queue) {}

  void srvResolverDidResolve(io::SrvResolver&, const std::vector<SrvRecord>& records) override {
    finish([&] { records_ = records; });
  }
  void srvResolverDidFail(io::SrvResolver&, const io::SrvError& error) override {
    finish([&] { error_ = error; });
  }

  // Returns at once if a report came before the call, since the predicate looks at the count and
  // not at the notification. The 10 s are real time, untouched by moves of the virtual clock;
  // false means nothing came within them.
  bool waitForReport() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 10s, [&] { return reports_ > 0; });
  }
  int reports() const {
    std::lock_guard lock(mutex_);
    return reports_;
  }
  // A copy taken under the lock, so the test thread can go on using it while the queue reports
  // again. Empty until a look-up has succeeded.
  std::optional<std::vector<SrvRecord>> records() const {
    std::lock_guard lock(mutex_);
    return records_;
  }
  std::optional<io::SrvError> error() const {
    std::lock_guard lock(mutex_);
    return error_;
  }
  // Also true while nothing has been reported, so it says something only after waitForReport() has
  // returned true.
  bool onQueue() const {
    std::lock_guard lock(mutex_);
    return onQueue_;
  }

 private:
  // The value, the count and the queue flag change under one lock, so a test that sees the count
  // also sees the value. `keep` runs with the mutex held and must not call the accessors above,
  // which would lock it a second time.
  void finish(const std::function<void()>& keep) {
    std::lock_guard lock(mutex_);
    keep();
    ++reports_;
    // One report off the queue turns this false for good; a later one on the queue cannot hide it.
    onQueue_ = onQueue_ && queue_.isCurrent();
    changed_.notify_all();
  }

  base::Queue& queue_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  int reports_ = 0;
  std::optional<std::vector<SrvRecord>> records_;
  std::optional<io::SrvError> error_;
  bool onQueue_ = true;
};

class DnsSrvResolverTest : public ::testing::Test {
 protected:
  // Stopping goes through the queue, as starting does, and sync() waits for it, so the look-up is
  // stopped before the fixture's members are destroyed.
  void TearDown() override {
    queue_->sync([this] { resolver_.stop(); });
    base::drainAllLoops();
  }

  void start(double timeout = 30) {
    queue_->sync([&] { resolver_.start(kService, timeout, &outcome_, queue_.get()); });
  }

  // The order of these members matters: outcome_ binds to *queue_ and resolver_ takes the address
  // of dns_. Destruction runs the other way, so the resolver goes while its delegate, queue and
  // server still exist.
  test::FakeDnsServer dns_;
  std::shared_ptr<base::Queue> queue_ = base::Queue::createSerial("resolver");
  Outcome outcome_{*queue_};
  io::DnsSrvResolver resolver_{dns_.address()};
};

TEST_F(DnsSrvResolverTest, AnswersTheRecordsInTheOrderToTryThem) {
  // The fields are target, port, priority and weight. The three priorities differ, so the order is
  // settled as 10, 20, 30 without any weighted draw; the capitals in the last target must survive.
  dns_.answer(kService, {{"backup.zorvi.test", 5223, 20, 0},
                         {"chat.zorvi.test", 5222, 10, 0},
                         {"Chat2.Zorvi.Test", 443, 30, 5}});
  start();
  ASSERT_TRUE(outcome_.waitForReport());
  ASSERT_TRUE(outcome_.records()) << outcome_.error()->text;
  EXPECT_EQ(*outcome_.records(), (std::vector<SrvRecord>{{"chat.zorvi.test", 5222, 10, 0},
                                                         {"backup.zorvi.test", 5223, 20, 0},
                                                         {"Chat2.Zorvi.Test", 443, 30, 5}}));
  EXPECT_TRUE(outcome_.onQueue());
  EXPECT_EQ(dns_.queries(), (std::vector<std::string>{kService}));
}

TEST_F(DnsSrvResolverTest, AnswersWithoutUsableRecordsAreFailures) {
  // The first three cases expect NotFound: the name is unknown, has no records, or has the lone
  // target ".", which in service records means the service is not offered. A reply that reports an
  // error or cannot be read expects Failed.
  struct Case {
    const char* name;
    std::function<void(test::FakeDnsServer&)> prepare;
    SrvErrorCode code;
  };
  const std::vector<Case> cases = {
      {"no such name", [](test::FakeDnsServer&) {}, SrvErrorCode::NotFound},
      {"the name without records",
       [](test::FakeDnsServer& dns) { dns.answer(kService, {}); }, SrvErrorCode::NotFound},
      {"the service is not offered",
       [](test::FakeDnsServer& dns) { dns.answer(kService, {{".", 0, 0, 0}}); },
       SrvErrorCode::NotFound},
      {"server failure",
       [](test::FakeDnsServer& dns) { dns.reply(kService, Reply::ServerFailure); },
       SrvErrorCode::Failed},
      {"a record cut short",
       [](test::FakeDnsServer& dns) { dns.reply(kService, Reply::Garbled); },
       SrvErrorCode::Failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Server, queue and resolver are new for each case, so neither a scripted reply nor a late
    // report can pass from one case to the next.
    test::FakeDnsServer dns;
    c.prepare(dns);
    auto queue = base::Queue::createSerial("resolver");
    Outcome outcome(*queue);
    io::DnsSrvResolver resolver(dns.address());
    queue->sync([&] { resolver.start(kService, 30, &outcome, queue.get()); });
    ASSERT_TRUE(outcome.waitForReport());
    ASSERT_TRUE(outcome.error());
    EXPECT_EQ(outcome.error()->code, c.code) << outcome.error()->text;
    EXPECT_FALSE(outcome.records());
    queue->sync([&] { resolver.stop(); });
  }
}

TEST_F(DnsSrvResolverTest, GivesUpAtItsTimeOutOnTheProcessClock) {
  dns_.reply(kService, Reply::Silence);
  start(30);
  // The query's arrival shows that the look-up is under way before the clock moves.
  ASSERT_TRUE(dns_.waitForQueries(1));

  // 29.9 s stays short of the 30 s; the 0.2 s that follow bring the sum to 30.1 s and past it.
  test::clock().advance(29.9);
  EXPECT_EQ(outcome_.reports(), 0);
  test::clock().advance(0.2);
  ASSERT_TRUE(outcome_.waitForReport());
  ASSERT_TRUE(outcome_.error());
  EXPECT_EQ(outcome_.error()->code, SrvErrorCode::TimedOut);
  EXPECT_TRUE(outcome_.onQueue());

  // A second time-out, or a retry that failed as well, would show up here as another report.
  test::clock().advance(60);
  EXPECT_EQ(outcome_.reports(), 1);
}

TEST_F(DnsSrvResolverTest, StoppedItReportsNothing) {
  // An answer that is on its way when the look-up stops.
  dns_.answer(kService, {{"chat.zorvi.test", 5222, 10, 0}});
  // Both calls sit in one block of a serial queue, so no report delivered on that queue can slip
  // in between them.
  queue_->sync([&] {
    resolver_.start(kService, 30, &outcome_, queue_.get());
    resolver_.stop();
  });
  // A second look-up on the same queue: once it has reported, a report of the first would have
  // come too.
  io::DnsSrvResolver second(dns_.address());
  Outcome secondOutcome(*queue_);
  queue_->sync([&] { second.start(kService, 30, &secondOutcome, queue_.get()); });
  ASSERT_TRUE(secondOutcome.waitForReport());
  // An empty block as a barrier: whatever was queued before it has run by the time sync() returns.
  queue_->sync([] {});
  // Goes past the 30 s given to the first look-up, so its time-out must have ended with stop()
  // too.
  test::clock().advance(60);
  EXPECT_EQ(outcome_.reports(), 0);
  queue_->sync([&] { second.stop(); });
}

TEST(DnsSrvResolverOrder, PriorityFirstThenAWeightedDraw) {
  // A draw that hands out the given numbers in turn.
  auto drawing = [](std::vector<uint32_t> numbers) {
    // The position is shared through a pointer, so copies of the drawing function continue one
    // sequence instead of each starting again at the first number.
    auto next = std::make_shared<size_t>(0);
    return [numbers, next](uint32_t bound) {
      const uint32_t number = numbers.at((*next)++);
      // The bound itself is a permitted draw. With weights 0, 10 and 30 the first draw may be
      // anything from 0 to 40.
      EXPECT_LE(number, bound);
      return number;
    };
  };
  const SrvRecord light{"light", 1, 10, 10};
  const SrvRecord heavy{"heavy", 2, 10, 30};
  const SrvRecord zero{"zero", 3, 10, 0};
  const SrvRecord later{"later", 4, 20, 50};
  struct Case {
    const char* name;
    // The record taken is the first whose running sum reaches the draw. With {11, 10, 0, 0}, 11 is
    // past light's 10 and takes heavy at 40; among zero 0 and light 10, the draw 10 takes light;
    // zero and then later follow.
    std::vector<uint32_t> draws;
    std::vector<std::string> order;
  };
  // Running sums of the first priority, weight 0 first: zero 0, light 10, heavy 40.
  const std::vector<Case> cases = {
      {"a draw of 0 picks the record of weight 0", {0, 0, 0, 0}, {"zero", "light", "heavy", "later"}},
      {"a draw within the light record's share", {7, 0, 0, 0}, {"light", "zero", "heavy", "later"}},
      {"a draw past it picks the heavy one", {11, 10, 0, 0}, {"heavy", "light", "zero", "later"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The input is out of order on purpose. The targets "." and "" have priority 0 and would lead
    // the list, yet they are missing from each expected order: unusable targets are dropped.
    const auto ordered = io::DnsSrvResolver::orderForTrying(
        {later, light, heavy, {".", 5, 0, 0}, zero, {"", 6, 0, 0}}, drawing(c.draws));
    std::vector<std::string> targets;
    for (const SrvRecord& record : ordered) targets.push_back(record.target);
    EXPECT_EQ(targets, c.order);
  }
}

TEST(DnsSrvResolverOrder, RandomDrawFollowsTheWeights) {
  int heavyFirst = 0;
  const int rounds = 4000;
  // With no draw passed in, the resolver uses its own. Heavy should lead in 30 of 40 parts, about
  // 3000 of 4000 rounds; the limits 2800 and 3200 lie some seven standard deviations away.
  for (int i = 0; i < rounds; ++i) {
    const auto ordered =
        io::DnsSrvResolver::orderForTrying({{"light", 1, 10, 10}, {"heavy", 2, 10, 30}});
    ASSERT_EQ(ordered.size(), 2u);
    if (ordered[0].target == "heavy") ++heavyFirst;
  }
  // Three times in four, give or take far more than chance allows.
  EXPECT_GT(heavyFirst, rounds * 70 / 100);
  EXPECT_LT(heavyFirst, rounds * 80 / 100);
}

}  // namespace

}  // namespace dns_srv_resolver_test
