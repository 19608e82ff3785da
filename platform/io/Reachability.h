#pragma once
// The network reachability monitor: whether the system has a route to the internet, or to one
// host, read from the kernel's routing tables, with a notification on every change.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace io {

enum class NetworkStatus : int {
  NotReachable = 0,
  ReachableViaWiFi = 1,
  // The default route runs over a mobile-broadband device ("wwan*").
  ReachableViaWWAN = 2,
};

// Watches the routing tables while its notifier runs: read at its start and then once a second of
// the process clock (a timer, as every timer of the program), on a queue of the io layer's own.
// Each change is posted on the main queue as kReachabilityChangedNotification with the monitor as
// the object; observers read currentReachabilityStatus() from it.
class Reachability : public std::enable_shared_from_this<Reachability> {
 public:
  static constexpr const char* kReachabilityChangedNotification = "ReachabilityChanged";
  static constexpr double kPollInterval = 1.0;

  // A monitor of the internet connection; its status is read at once.
  static std::shared_ptr<Reachability> reachabilityForInternetConnection();
  // A monitor of the way to one host (a name or an address); its status is read at once.
  static std::shared_ptr<Reachability> reachabilityWithHostName(std::string host);

  Reachability();
  ~Reachability();
  Reachability(const Reachability&) = delete;
  Reachability& operator=(const Reachability&) = delete;

  NetworkStatus currentReachabilityStatus() const;
  bool isReachable() const { return currentReachabilityStatus() != NetworkStatus::NotReachable; }

  // Starts watching. Returns false when already started.
  bool startNotifier();
  void stopNotifier();
  bool isNotifying() const;

  // For tests: sets the status, stops following the system (the notifier no longer changes it)
  // and posts the notification at once on the calling thread, changed or not.
  void setStatusForTesting(NetworkStatus status);

  // The status the routing tables show from the usable default route (up, not a reject route,
  // not on the loopback device) of the lowest metric, IPv4 before IPv6: ReachableViaWWAN over
  // a mobile-broadband device ("wwan*"), ReachableViaWiFi over any other, NotReachable without. The texts are the
  // contents of /proc/net/route and /proc/net/ipv6_route.
  static NetworkStatus statusFromRouteTables(std::string_view ipv4Routes,
                                             std::string_view ipv6Routes);
  // The status of the way to the host: a loopback host (localhost, 127.0.0.0/8, ::1) is reached
  // over the loopback device whatever the other routes are; any other as the internet.
  static NetworkStatus statusForHost(std::string_view host, std::string_view ipv4Routes,
                                     std::string_view ipv6Routes);
  // The status from this system's tables now.
  static NetworkStatus readSystemStatus();
  // For tests: the texts of the two tables read in place of the system's (a machine without a
  // default route, ...); nullopt reads the system's again.
  static void setRouteTablesForTesting(std::optional<std::pair<std::string, std::string>> tables);
  // For tests: what every reading of the system gives from now on, a host's way included, in
  // place of the tables (monitors made later start with it, running notifiers read it); nullopt
  // reads the tables.
  static void setSystemStatusForTesting(std::optional<NetworkStatus> status);

 private:
  // The status a test forced on every reading, if any.
  static std::optional<NetworkStatus> forcedStatusForTesting();
  class Poller;
  // Called on the poll queue with a fresh reading.
  void update(NetworkStatus status);
  // A fresh reading of what this monitor watches.
  NetworkStatus readStatus() const;

  mutable std::mutex mutex_;
  NetworkStatus status_ = NetworkStatus::NotReachable;
  // The host watched; empty for the internet connection.
  std::string host_;
  bool followsSystem_ = true;
  std::shared_ptr<Poller> poller_;
};

}  // namespace io
