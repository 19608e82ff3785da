/*
 * Registers observers on a center of each test's own, posts to it and checks who was called, in
 * what order and on which thread. A post runs the matching observers before it returns, so results
 * can be compared right after it. Observers match by name and, if they gave one, by sender; they
 * are removed by token or by owner.
 */
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/NotificationCenter.h"

namespace notification_center_test {

namespace {

TEST(NotificationCenter, DeliversToObserversOfTheNameAndMatchingSender) {
  base::NotificationCenter center;
  // The monitors serve as senders only through their addresses; their values are not used. An
  // observer with a null sender hears every sender of the name.
  int monitorA = 0, monitorB = 0;
  std::vector<std::string> got;
  center.addObserver(nullptr, "reachabilityChanged", &monitorA,
                     [&](const base::Notification& n) { got.push_back("a:" + n.userInfo.value("status", "")); });
  center.addObserver(nullptr, "reachabilityChanged", nullptr,
                     [&](const base::Notification& n) { got.push_back("any:" + n.userInfo.value("status", "")); });
  center.addObserver(nullptr, "other", nullptr, [&](const base::Notification&) { got.push_back("other"); });

  center.post("reachabilityChanged", &monitorB, {{"status", "1"}});
  center.post("reachabilityChanged", &monitorA, {{"status", "2"}});
  EXPECT_EQ(got, (std::vector<std::string>{"any:1", "a:2", "any:2"}));
}

TEST(NotificationCenter, DeliversOnThePostingThread) {
  base::NotificationCenter center;
  std::thread::id seen;
  center.addObserver("messageAck", [&](const base::Notification&) { seen = std::this_thread::get_id(); });
  std::thread poster([&] { center.post("messageAck"); });
  // The id is read before join, after which the thread object no longer has one.
  const auto posterId = poster.get_id();
  poster.join();
  EXPECT_EQ(seen, posterId);
}

TEST(NotificationCenter, RemovalByTokenByOwnerAndByName) {
  base::NotificationCenter center;
  int owner = 0;
  // The observers add 1, 10 and 100, so the sum tells which ran: all three give 111, then the
  // owner's "a" adds 10, and later its "b" adds 100.
  int calls = 0;
  const auto token = center.addObserver("a", [&](const base::Notification&) { calls += 1; });
  center.addObserver(&owner, "a", nullptr, [&](const base::Notification&) { calls += 10; });
  center.addObserver(&owner, "b", nullptr, [&](const base::Notification&) { calls += 100; });

  center.post("a");
  center.post("b");
  EXPECT_EQ(calls, 111);

  center.removeObserver(token);
  center.post("a");
  EXPECT_EQ(calls, 121);

  center.removeObserver(&owner, "a");
  center.post("a");
  center.post("b");
  EXPECT_EQ(calls, 221);

  center.removeObserver(&owner);
  center.post("b");
  EXPECT_EQ(calls, 221);
  EXPECT_EQ(center.observerCount("a") + center.observerCount("b"), 0u);
}

TEST(NotificationCenter, AnObserverRemovedDuringAPostIsNotCalledAfterwards) {
  base::NotificationCenter center;
  std::vector<std::string> got;
  // Captured by reference, because the first observer is registered before this token is known; it
  // holds the real one by the time of the post.
  base::NotificationCenter::Token second = 0;
  center.addObserver("x", [&](const base::Notification&) {
    got.push_back("first");
    center.removeObserver(second);
  });
  second = center.addObserver("x", [&](const base::Notification&) { got.push_back("second"); });
  // An observer added during a post waits for the next one.
  center.addObserver("x", [&](const base::Notification&) {
    got.push_back("third");
    center.addObserver("x", [&](const base::Notification&) { got.push_back("late"); });
  });
  center.post("x");
  EXPECT_EQ(got, (std::vector<std::string>{"first", "third"}));
}

}  // namespace

}  // namespace notification_center_test
