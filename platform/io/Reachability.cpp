/*
 * Tells whether the machine, or a given host, can be reached by looking for a usable default route
 * in the Linux routing tables; nothing is sent over the network. Readings go from the table text
 * through the two parsers to one preferred route, whose device name decides the status. A notifier
 * repeats the reading on a serial queue shared by the monitors, and a changed status is stored
 * under the object's mutex and then announced on the main queue. Test overrides can replace the
 * table text, the status read, or one object's stored status.
 */
#include "io/Reachability.h"

#include <atomic>
#include <optional>
#include <sstream>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>

#include "base/Folders.h"
#include "base/NotificationCenter.h"
#include "base/Queue.h"
#include "base/Timer.h"

namespace io {

namespace {

constexpr unsigned long kRouteUp = 0x0001;
constexpr unsigned long kRouteReject = 0x0200;

// The route must be up and not a reject entry, so flags 0x0003 pass and 0x0201 fail although the
// up bit is set. The loopback device is refused because it leads nowhere outside the machine.
bool isUsableDefault(const std::string& device, unsigned long flags) {
  return device != "lo" && (flags & kRouteUp) != 0 && (flags & kRouteReject) == 0;
}

// A usable default route: its device and metric; the lowest metric carries the traffic.
struct DefaultRoute {
  std::string device;
  unsigned long metric = 0;
};

void keepPreferredRoute(std::optional<DefaultRoute>& best, const std::string& device, unsigned long metric) {
  // The strict comparison keeps the first listed route on a tie. With metrics 600 then 100, the
  // second replaces the first.
  if (!best || metric < best->metric) best = DefaultRoute{device, metric};
}

// /proc/net/route: "Iface Destination Gateway Flags RefCnt Use Metric Mask ...", hexadecimal.
std::optional<DefaultRoute> ipv4Default(std::string_view text) {
  std::optional<DefaultRoute> best;
  std::istringstream lines{std::string(text)};
  std::string line;
  std::getline(lines, line);  // the column titles
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string device, destination, gateway, flags, refCount, use, metric, mask;
    // The mask is the eighth column, so every field before it has to be read; a line with fewer
    // fields is skipped.
    if (!(fields >> device >> destination >> gateway >> flags >> refCount >> use >> metric >> mask))
      continue;
    if (destination == "00000000" && mask == "00000000" &&
        isUsableDefault(device, std::strtoul(flags.c_str(), nullptr, 16)))
      keepPreferredRoute(best, device, std::strtoul(metric.c_str(), nullptr, 10));
  }
  return best;
}

// /proc/net/ipv6_route: "destination prefix-length source source-length next-hop metric
// refcount use flags device", no title line.
std::optional<DefaultRoute> ipv6Default(std::string_view text) {
  std::optional<DefaultRoute> best;
  std::istringstream lines{std::string(text)};
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string destination, prefix, source, sourcePrefix, nextHop, metric, refCount, use, flags,
        device;
    if (!(fields >> destination >> prefix >> source >> sourcePrefix >> nextHop >> metric >>
          refCount >> use >> flags >> device))
      continue;
    // The default route is ::/0: 32 zero digits with prefix length 00. Unlike in the IPv4 table
    // the metric is hexadecimal, so "00000400" is 1024.
    if (destination == std::string(32, '0') && prefix == "00" &&
        isUsableDefault(device, std::strtoul(flags.c_str(), nullptr, 16)))
      keepPreferredRoute(best, device, std::strtoul(metric.c_str(), nullptr, 16));
  }
  return best;
}

bool isLoopbackHost(std::string_view host) {
  std::string name(host);
  // Strips the brackets an IPv6 host has in a URL, as inet_pton refuses them: "[::1]" becomes
  // "::1".
  if (name.size() > 1 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "localhost") return true;
  in_addr v4{};
  if (inet_pton(AF_INET, name.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  if (inet_pton(AF_INET6, name.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
  return false;
}

std::mutex gTablesMutex;
std::optional<std::pair<std::string, std::string>> gTablesForTesting;

// The IPv4 and IPv6 tables as the system (or a test) has them now.
std::pair<std::string, std::string> routeTables() {
  {
    std::lock_guard lock(gTablesMutex);
    // Returns a copy made under the lock, so a test may replace the tables while a monitor parses
    // them.
    if (gTablesForTesting) return *gTablesForTesting;
  }
  // A table that cannot be read counts as empty, which yields no route.
  return {base::readFile("/proc/net/route").value_or(""), base::readFile("/proc/net/ipv6_route").value_or("")};
}

}  // namespace

namespace {

// The queue every monitor reads the tables on, its timers on the process clock as every timer of
// the program. Never destroyed, as the I/O threads.
base::Queue& pollQueue() {
  static auto* queue = new std::shared_ptr<base::Queue>(base::Queue::createSerial("io.reachability"));
  return **queue;
}

}  // namespace

// Reads the tables on the poll queue at once and then every kPollInterval until stopped.
class Reachability::Poller : public std::enable_shared_from_this<Poller> {
 public:
  // The owner is held weakly: polling must not keep the Reachability alive, and its destructor is
  // what stops a poller still running.
  explicit Poller(std::weak_ptr<Reachability> owner) : owner_(std::move(owner)) {}

  void start() {
    // The poller owns the timer, so a strong pointer in the timer's block would form a cycle.
    std::weak_ptr<Poller> weak = weak_from_this();
    pollQueue().async([weak] {
      if (auto self = weak.lock()) self->tick();
    });
    timer_ = base::Timer::create(kPollInterval, true, [weak](base::Timer&) {
      if (auto self = weak.lock()) self->tick();
    });
    timer_->schedule(pollQueue().runLoop());
  }
  // Any thread; no reading starts after it returns (one running goes on).
  void stop() {
    // Set before the timer is invalidated, so a tick already queued finds it and returns.
    stopped_ = true;
    if (timer_) timer_->invalidate();
  }

 private:
  void tick() {
    if (stopped_) return;
    // The lock keeps the owner alive during the reading. If it turns out to be the last reference,
    // the owner's destructor runs here on the poll queue.
    if (auto owner = owner_.lock()) owner->update(owner->readStatus());
  }

  std::weak_ptr<Reachability> owner_;
  std::shared_ptr<base::Timer> timer_;
  std::atomic<bool> stopped_ = false;
};

std::shared_ptr<Reachability> Reachability::reachabilityForInternetConnection() {
  auto made = std::make_shared<Reachability>();
  // Read at once on the caller's thread, so the current status is meaningful without a notifier.
  made->status_ = made->readStatus();
  return made;
}

std::shared_ptr<Reachability> Reachability::reachabilityWithHostName(std::string host) {
  auto made = std::make_shared<Reachability>();
  made->host_ = std::move(host);
  made->status_ = made->readStatus();
  return made;
}

NetworkStatus Reachability::readStatus() const {
  // An empty host means the general connection. For a named host the forced status is checked
  // first, so it overrides even the loopback rule.
  if (host_.empty()) return readSystemStatus();
  if (const auto forced = forcedStatusForTesting()) return *forced;
  const auto [ipv4, ipv6] = routeTables();
  return statusForHost(host_, ipv4, ipv6);
}

Reachability::Reachability() = default;

Reachability::~Reachability() {
  if (poller_) poller_->stop();
}

NetworkStatus Reachability::currentReachabilityStatus() const {
  std::lock_guard lock(mutex_);
  return status_;
}

bool Reachability::startNotifier() {
  std::lock_guard lock(mutex_);
  // A second start changes nothing and returns false until stopNotifier() has run.
  if (poller_) return false;
  poller_ = std::make_shared<Poller>(weak_from_this());
  poller_->start();
  return true;
}

void Reachability::stopNotifier() {
  std::shared_ptr<Poller> poller;
  {
    std::lock_guard lock(mutex_);
    // Taken out under the lock but stopped outside it, so mutex_ is not held while the timer is
    // invalidated.
    poller.swap(poller_);
  }
  if (poller) poller->stop();
}

bool Reachability::isNotifying() const {
  std::lock_guard lock(mutex_);
  return poller_ != nullptr;
}

void Reachability::setStatusForTesting(NetworkStatus status) {
  {
    std::lock_guard lock(mutex_);
    // From here on update() ignores readings for this object, so a running notifier cannot
    // overwrite the test's status.
    followsSystem_ = false;
    status_ = status;
  }
  // Posted on the calling thread, even when the status is unchanged, and after the lock is
  // released so that observers can read the status.
  base::NotificationCenter::defaultCenter().post(kReachabilityChangedNotification, this);
}

void Reachability::update(NetworkStatus status) {
  {
    std::lock_guard lock(mutex_);
    // Only a change is announced: the first reading of a notifier stays silent if it matches the
    // stored status.
    if (!followsSystem_ || status == status_) return;
    status_ = status;
  }
  // The weak pointer lets the object go before the main queue runs this; the notification is then
  // dropped.
  base::Queue::main().async([weak = weak_from_this()] {
    if (auto self = weak.lock())
      base::NotificationCenter::defaultCenter().post(kReachabilityChangedNotification, self.get());
  });
}

NetworkStatus Reachability::statusFromRouteTables(std::string_view ipv4Routes,
                                                  std::string_view ipv6Routes) {
  std::optional<DefaultRoute> route = ipv4Default(ipv4Routes);
  // IPv6 counts only when IPv4 has no usable default; metrics are not compared across the two
  // tables.
  if (!route) route = ipv6Default(ipv6Routes);
  if (!route) return NetworkStatus::NotReachable;
  // Mobile-broadband modems are the "wwan" devices.
  return route->device.rfind("wwan", 0) == 0 ? NetworkStatus::ReachableViaWWAN
                                             : NetworkStatus::ReachableViaWiFi;
}

NetworkStatus Reachability::statusForHost(std::string_view host, std::string_view ipv4Routes,
                                          std::string_view ipv6Routes) {
  // A loopback host needs no route, so it is reachable even with empty tables.
  if (isLoopbackHost(host)) return NetworkStatus::ReachableViaWiFi;
  return statusFromRouteTables(ipv4Routes, ipv6Routes);
}

namespace {
// The status tests have the system read as; -1 for none.
std::atomic<int> systemStatusForTesting{-1};
}  // namespace

void Reachability::setSystemStatusForTesting(std::optional<NetworkStatus> status) {
  systemStatusForTesting = status ? static_cast<int>(*status) : -1;
}

std::optional<NetworkStatus> Reachability::forcedStatusForTesting() {
  // Loaded once, so the value tested is the value converted even if another thread changes it
  // meanwhile.
  const int forced = systemStatusForTesting;
  if (forced < 0) return std::nullopt;
  return static_cast<NetworkStatus>(forced);
}

NetworkStatus Reachability::readSystemStatus() {
  if (const auto forced = forcedStatusForTesting()) return *forced;
  const auto [ipv4, ipv6] = routeTables();
  return statusFromRouteTables(ipv4, ipv6);
}

void Reachability::setRouteTablesForTesting(std::optional<std::pair<std::string, std::string>> tables) {
  std::lock_guard lock(gTablesMutex);
  gTablesForTesting = std::move(tables);
}

}  // namespace io
