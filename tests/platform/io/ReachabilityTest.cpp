/*
 * Checks how route table texts become a network status, and how a monitor built on that status
 * reports changes. The first cases pass the texts straight to the static functions. The later ones
 * replace process-wide state, either the tables or the finished status, and then look at monitors
 * made after that. Both replacements are static and outlive a monitor, so the tests clear them
 * with std::nullopt at their end. Changes come through the default notification center, and the
 * process clock is moved by hand, so nothing here waits in real time.
 */
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "io/Reachability.h"
#include "support/TestEnvironment.h"

namespace reachability_test {

namespace {

using io::NetworkStatus;
using io::Reachability;

// The heading line of the IPv4 table. It is a plain pointer, so a row added directly to it has to
// be a std::string, since two literals cannot be joined with +.
constexpr const char* kIpv4Title =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

TEST(ReachabilityTest, TheDefaultRouteOfTheLowestMetricDecides) {
  struct Case {
    std::string name;
    std::string ipv4;
    std::string ipv6;
    NetworkStatus expected;
  };
  // The destination and the mask of this row are all zeros, which makes it a default route. The
  // subnet row below has both set, so it leads only to its own network.
  const std::string ipv4Default = "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
  const std::string ipv4Subnet = "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
  const std::string ipv6Default =
      "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
      "fd000000000000000000000000000001 00000400 00000002 00000000 00000003     eth0\n";
  // The kernel's own unreachable default on the loopback device.
  const std::string ipv6Unreachable =
      "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
      "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n";
  // Each case changes what decides the status. The rows of a route that is down differ from the
  // working ones only in the flags, 0002 instead of 0003. In the metric case the modem row comes
  // first with 700 and wlan0 second with 600, so taking the first row found would wrongly give
  // ReachableViaWWAN. A wired eth0 counts as ReachableViaWiFi, because the status sets only modems
  // apart. Missing or malformed tables must give NotReachable.
  const std::vector<Case> cases = {
      {"IPv4 default route", kIpv4Title + ipv4Default + ipv4Subnet, "", NetworkStatus::ReachableViaWiFi},
      {"only a local subnet", kIpv4Title + ipv4Subnet, "", NetworkStatus::NotReachable},
      {"default route down",
       kIpv4Title + std::string("eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n"), "",
       NetworkStatus::NotReachable},
      {"IPv6 default route", kIpv4Title, ipv6Default, NetworkStatus::ReachableViaWiFi},
      {"IPv6 reject route on lo", kIpv4Title, ipv6Unreachable, NetworkStatus::NotReachable},
      {"IPv4 default over a modem", kIpv4Title + std::string("wwan0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"),
       "", NetworkStatus::ReachableViaWWAN},
      {"IPv6 default over a modem", kIpv4Title,
       "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
       "fd000000000000000000000000000001 00000400 00000002 00000000 00000003     wwp0s20f0u6\n"
       "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
       "fd000000000000000000000000000001 00000100 00000002 00000000 00000003     wwan1\n",
       NetworkStatus::ReachableViaWWAN},
      {"the lowest metric wins over the modem",
       kIpv4Title + std::string("wwan0\t00000000\t010200C0\t0003\t0\t0\t700\t00000000\t0\t0\t0\n") +
           "wlan0\t00000000\t010200C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n",
       "", NetworkStatus::ReachableViaWiFi},
      {"a modem that is down", kIpv4Title + std::string("wwan0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n"),
       "", NetworkStatus::NotReachable},
      {"no tables", "", "", NetworkStatus::NotReachable},
      {"garbage", "x\ny z\n", "1 2 3\n", NetworkStatus::NotReachable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Reachability::statusFromRouteTables(c.ipv4, c.ipv6), c.expected);
  }
}

// The second startNotifier() returns false because the notifier is already running. The list of
// seen statuses is compared without any wait, so each status set must have reached the observer by
// then.
TEST(ReachabilityTest, ATestStatusIsPostedWithTheMonitorAsObject) {
  auto monitor = Reachability::reachabilityForInternetConnection();
  ASSERT_TRUE(monitor->startNotifier());
  EXPECT_FALSE(monitor->startNotifier());

  std::vector<NetworkStatus> seen;
  auto& center = base::NotificationCenter::defaultCenter();
  // The observer is registered for this monitor as the object, which is what makes the cast of
  // note.object in the handler valid.
  const auto token = center.addObserver(
      nullptr, Reachability::kReachabilityChangedNotification, monitor.get(),
      [&](const base::Notification& note) {
        seen.push_back(static_cast<const Reachability*>(note.object)->currentReachabilityStatus());
      });
  monitor->setStatusForTesting(NetworkStatus::NotReachable);
  monitor->setStatusForTesting(NetworkStatus::ReachableViaWWAN);
  // The handler holds a reference to the local vector, so it is removed before the vector goes out
  // of scope.
  center.removeObserver(token);

  EXPECT_EQ(seen, (std::vector{NetworkStatus::NotReachable, NetworkStatus::ReachableViaWWAN}));
  // A modem connection counts as reachable too: the last status set was ReachableViaWWAN.
  EXPECT_TRUE(monitor->isReachable());
  monitor->stopNotifier();
  EXPECT_FALSE(monitor->isNotifying());
}

// The way to a host on this machine needs no route to the internet; the way to any other host is
// the internet's. A monitor of a host reads the tables the same way.
TEST(ReachabilityTest, ALoopbackHostIsReachedWithoutADefaultRoute) {
  const std::string withDefault =
      kIpv4Title + std::string("eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n");
  // The only row is the loopback network, whose destination is not zero, so this table has no
  // default route.
  const std::string withoutDefault =
      kIpv4Title + std::string("lo\t0000007F\t00000000\t0001\t0\t0\t0\t000000FF\t0\t0\t0\n");
  struct Case {
    std::string host;
    std::string ipv4;
    NetworkStatus expected;
  };
  const std::vector<Case> cases = {
      {"127.0.0.1", withoutDefault, NetworkStatus::ReachableViaWiFi},
      {"127.3.4.5", withoutDefault, NetworkStatus::ReachableViaWiFi},
      {"localhost", withoutDefault, NetworkStatus::ReachableViaWiFi},
      {"LocalHost", withoutDefault, NetworkStatus::ReachableViaWiFi},
      {"::1", withoutDefault, NetworkStatus::ReachableViaWiFi},
      {"[::1]", withoutDefault, NetworkStatus::ReachableViaWiFi},
      {"api.example.com", withoutDefault, NetworkStatus::NotReachable},
      {"api.example.com", withDefault, NetworkStatus::ReachableViaWiFi},
      {"128.0.0.1", withoutDefault, NetworkStatus::NotReachable},
      {"localhost.example.com", withoutDefault, NetworkStatus::NotReachable},
      {"", withoutDefault, NetworkStatus::NotReachable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host + (c.ipv4 == withDefault ? " with" : " without") + " a default route");
    EXPECT_EQ(Reachability::statusForHost(c.host, c.ipv4, ""), c.expected);
  }

  // From here the monitors read these tables instead of the machine's. The checks that follow are
  // EXPECTs, which do not leave the test, so the line that clears the tables is reached even when
  // one fails.
  Reachability::setRouteTablesForTesting(std::pair{withoutDefault, std::string()});
  EXPECT_TRUE(Reachability::reachabilityWithHostName("127.0.0.1")->isReachable());
  EXPECT_FALSE(Reachability::reachabilityWithHostName("api.example.com")->isReachable());
  EXPECT_FALSE(Reachability::reachabilityForInternetConnection()->isReachable());
  Reachability::setRouteTablesForTesting(std::nullopt);
}

// What a test has the system read as decides the status of a monitor made then, whatever the
// machine's tables hold (the way to a host on this machine too), and the tables decide again once
// it is cleared.
TEST(ReachabilityTest, AStatusSetForTheSystemIsWhatNewMonitorsRead) {
  // Read before anything is forced, so that the last check can compare with whatever this
  // machine's own status is.
  const NetworkStatus tables = Reachability::readSystemStatus();
  // Two different values are forced, so at least one of them differs from what the tables give,
  // and a monitor that ignored the forced status would fail.
  for (const NetworkStatus forced : {NetworkStatus::NotReachable, NetworkStatus::ReachableViaWWAN}) {
    Reachability::setSystemStatusForTesting(forced);
    EXPECT_EQ(Reachability::readSystemStatus(), forced);
    EXPECT_EQ(Reachability::reachabilityForInternetConnection()->currentReachabilityStatus(), forced);
    EXPECT_EQ(Reachability::reachabilityWithHostName("127.0.0.1")->currentReachabilityStatus(), forced);
  }
  Reachability::setSystemStatusForTesting(std::nullopt);
  EXPECT_EQ(Reachability::readSystemStatus(), tables);
}

// A report of a change: the status read from the monitor, and where.
struct Report {
  NetworkStatus status;
  bool onMainThread;
  // Lets whole vectors of reports be compared with EXPECT_EQ.
  bool operator==(const Report&) const = default;
  // GoogleTest finds this function by the argument's type and uses it to print a report when a
  // comparison fails.
  friend void PrintTo(const Report& report, std::ostream* out) {
    *out << static_cast<int>(report.status) << (report.onMainThread ? " on the main thread" : " elsewhere");
  }
};

// A running notifier reads the tables once a second of the process clock: a change is reported,
// on the main thread, at the first reading after it and not before; a stopped one reports none.
TEST(ReachabilityTest, AChangeIsReportedOnTheMainThreadAtTheNextSecondOfTheProcessClock) {
  const std::string online =
      kIpv4Title + std::string("eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n");
  // A heading with no rows: the table is there but holds no route.
  const std::string offline = kIpv4Title;
  // Set before the monitor is made, so that it starts as ReachableViaWiFi and the first reading is
  // no change.
  Reachability::setRouteTablesForTesting(std::pair{online, std::string()});
  auto monitor = Reachability::reachabilityForInternetConnection();
  ASSERT_TRUE(monitor->startNotifier());
  // The reading at the start finds what the monitor read when it was made.
  base::drainAllLoops();

  std::vector<Report> seen;
  // The test runs on the main thread, so its own id is what the handler compares with.
  const auto mainThread = std::this_thread::get_id();
  auto& center = base::NotificationCenter::defaultCenter();
  const auto token = center.addObserver(
      nullptr, Reachability::kReachabilityChangedNotification, monitor.get(), [&](const base::Notification&) {
        seen.push_back({monitor->currentReachabilityStatus(), std::this_thread::get_id() == mainThread});
      });

  // The tables are held by reference to the two strings above, which outlive the steps. The
  // expected reports are all those since the start, because the list of seen ones is never emptied
  // between steps.
  struct Step {
    std::string name;
    const std::string& tables;
    // How far the clock moves from the step before.
    double passed;
    std::vector<Report> expected;
  };
  const Report lost{NetworkStatus::NotReachable, true};
  const Report back{NetworkStatus::ReachableViaWiFi, true};
  // Counted from the start of the notifier, the steps end at 0.9, 1.0, 3.0, 3.99 and 4.0 seconds.
  // The route lost before 0.9 is reported at 1.0, the readings at 2 and 3 find nothing new, and
  // the route restored after 3.0 is reported at 4.0.
  const std::vector<Step> steps = {
      {"the default route goes: not read yet", offline, 0.9, {}},
      {"read at the second", offline, 0.1, {lost}},
      {"unchanged at the next seconds", offline, 2, {lost}},
      {"the default route comes back: not read yet", online, 0.99, {lost}},
      {"read at the second", online, 0.01, {lost, back}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    // The tables change before the clock moves, so a reading that falls within the move sees the
    // new ones.
    Reachability::setRouteTablesForTesting(std::pair{step.tables, std::string()});
    test::clock().advance(step.passed);
    EXPECT_EQ(seen, step.expected);
  }

  monitor->stopNotifier();
  Reachability::setRouteTablesForTesting(std::pair{offline, std::string()});
  // Five seconds would bring several readings of the offline table if the notifier were still
  // running.
  test::clock().advance(5);
  EXPECT_EQ(seen, (std::vector{lost, back})) << "a stopped monitor reported";
  // The status is the one last read. The tables now say offline, but the stopped monitor has not
  // read them.
  EXPECT_TRUE(monitor->isReachable());

  center.removeObserver(token);
  Reachability::setRouteTablesForTesting(std::nullopt);
}

}  // namespace

}  // namespace reachability_test
