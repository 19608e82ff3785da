/*
 * Looks up the service records of a name with c-ares and hands them to a delegate in the order to
 * try them. start() makes two shared objects: a Lookup, which drives the c-ares channel on the I/O
 * thread, and a Report, which lets one outcome through to the delegate on its queue. An answer
 * goes from didAnswer() through finish() to Report::deliver(); the time-out timer calls deliver()
 * as well and then closes the Lookup. stop() silences the Report and posts the close, and start()
 * does nothing again until stop() has been called.
 */
#include "io/DnsSrvResolver.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <variant>

#include <ares.h>
#include <asio/io_context.hpp>
#include <asio/posix/stream_descriptor.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>

#include "base/Queue.h"
#include "base/RunLoop.h"
#include "base/Timer.h"
#include "io/IoThread.h"

namespace io {

namespace {

constexpr int kClassIn = 1;
constexpr int kTypeSrv = 33;
// c-ares's own retries; the look-up's time-out on the process clock is the one that counts.
constexpr int kTryTimeoutMs = 3000;
constexpr int kTries = 3;

using LookupOutcome = std::variant<std::vector<SrvRecord>, SrvError>;

void initLibraryOnce() {
  static std::once_flag once;
  std::call_once(once, [] { ares_library_init(ARES_LIB_INIT_ALL); });
}

// didAnswer() turns a missing host into an empty target, so such a record is dropped here too.
bool offersNoService(const SrvRecord& record) {
  return record.target.empty() || record.target == ".";
}

}  // namespace

// One query on the I/O thread: a c-ares channel whose sockets are watched by asio. Every member
// is touched on the I/O thread only; pending waits keep the object alive.
class DnsSrvResolver::Lookup : public std::enable_shared_from_this<Lookup> {
 public:
  using Completion = std::function<void(LookupOutcome)>;

  explicit Lookup(Completion completion) : completion_(std::move(completion)) {}

  // Covers an object dropped without close(). closed_ is set first because ares_destroy() calls
  // back into this object, and those calls must then leave it alone.
  ~Lookup() {
    if (channel_ != nullptr) {
      closed_ = true;
      for (auto& [fd, watch] : watches_) release(*watch);
      ares_destroy(channel_);
    }
  }

  void start(const std::string& serviceName, const std::string& nameServers) {
    initLibraryOnce();
    ares_options options{};
    // c-ares reports here when it starts or stops needing a socket, which keeps watches_ in step
    // with the channel. The data is a bare pointer, so the channel must not outlive this object.
    options.sock_state_cb = &Lookup::socketStateChanged;
    options.sock_state_cb_data = this;
    options.timeout = kTryTimeoutMs;
    options.tries = kTries;
    options.flags = ARES_FLAG_NOSEARCH;
    // c-ares reads only the fields whose bits are in the mask, so a new option needs its bit here
    // as well. ARES_OPT_TIMEOUTMS makes the time-out count in milliseconds.
    const int mask = ARES_OPT_SOCK_STATE_CB | ARES_OPT_TIMEOUTMS | ARES_OPT_TRIES | ARES_OPT_FLAGS;
    if (const int status = ares_init_options(&channel_, &options, mask); status != ARES_SUCCESS) {
      // Null tells close() and the destructor that there is no channel to destroy.
      channel_ = nullptr;
      finish(SrvError{SrvErrorCode::Failed, ares_strerror(status)});
      return;
    }
    if (!nameServers.empty()) {
      if (const int status = ares_set_servers_ports_csv(channel_, nameServers.c_str());
          status != ARES_SUCCESS) {
        finish(SrvError{SrvErrorCode::Failed,
                        "bad name servers \"" + nameServers + "\": " + ares_strerror(status)});
        close();
        return;
      }
    }
    // This may call answered() before it returns. The channel is still there for rearmTimeout()
    // even then, because didAnswer() only posts the close.
    ares_query(channel_, serviceName.c_str(), kClassIn, kTypeSrv, &Lookup::answered, this);
    rearmTimeout();
  }

  // Ends the query without a report: sockets given back to c-ares, which closes them.
  void close() {
    if (closed_) return;
    closed_ = true;
    timer_.cancel();
    // The descriptors let go before ares_destroy() closes the sockets, or asio would hold numbers
    // the system may hand out again. Their pending waits end with an error.
    for (auto& [fd, watch] : watches_) release(*watch);
    watches_.clear();
    if (channel_ != nullptr) {
      ares_channel channel = channel_;
      channel_ = nullptr;
      ares_destroy(channel);  // a query still pending is answered ARES_EDESTRUCTION, ignored
    }
  }

 private:
  // One socket of the channel as asio sees it. The want flags say what c-ares asks for; reading
  // and writing say which waits are pending, so that arm() does not start a second one of the same
  // kind.
  struct Watch {
    explicit Watch(int fd) : descriptor(IoThread::context(), fd) {}
    asio::posix::stream_descriptor descriptor;
    bool wantRead = false;
    bool wantWrite = false;
    bool reading = false;
    bool writing = false;
    bool released = false;
  };

  static void release(Watch& watch) {
    if (watch.released) return;
    watch.released = true;
    watch.descriptor.release();  // c-ares owns the socket and closes it
  }

  static void socketStateChanged(void* data, ares_socket_t fd, int readable, int writable) {
    static_cast<Lookup*>(data)->socketState(fd, readable != 0, writable != 0);
  }

  void socketState(ares_socket_t fd, bool readable, bool writable) {
    if (closed_) return;
    if (!readable && !writable) {
      // c-ares is done with this socket. A later socket may get the same number, and must then
      // find no old Watch under it.
      if (auto it = watches_.find(fd); it != watches_.end()) {
        release(*it->second);
        watches_.erase(it);
      }
      return;
    }
    std::shared_ptr<Watch>& watch = watches_[fd];
    if (!watch) watch = std::make_shared<Watch>(fd);
    watch->wantRead = readable;
    watch->wantWrite = writable;
    arm(fd, watch);
  }

  // An asio wait reports readiness once, so each handler comes back here through afterProcessing()
  // for as long as c-ares still wants that direction.
  void arm(ares_socket_t fd, const std::shared_ptr<Watch>& watch) {
    if (closed_ || watch->released) return;
    if (watch->wantRead && !watch->reading) {
      watch->reading = true;
      watch->descriptor.async_wait(
          asio::posix::stream_descriptor::wait_read,
          [self = shared_from_this(), fd, watch](const std::error_code& error) {
            watch->reading = false;
            if (error || self->closed_ || watch->released) return;
            // ARES_SOCKET_BAD means no socket for the other direction. The call may change the
            // want flags, release this watch or run answered(), so afterProcessing() checks the
            // state afresh.
            ares_process_fd(self->channel_, fd, ARES_SOCKET_BAD);
            self->afterProcessing(fd, watch);
          });
    }
    if (watch->wantWrite && !watch->writing) {
      watch->writing = true;
      watch->descriptor.async_wait(
          asio::posix::stream_descriptor::wait_write,
          [self = shared_from_this(), fd, watch](const std::error_code& error) {
            watch->writing = false;
            if (error || self->closed_ || watch->released) return;
            ares_process_fd(self->channel_, ARES_SOCKET_BAD, fd);
            self->afterProcessing(fd, watch);
          });
    }
  }

  void afterProcessing(ares_socket_t fd, const std::shared_ptr<Watch>& watch) {
    if (closed_) return;
    arm(fd, watch);
    rearmTimeout();
  }

  // c-ares's retransmissions and per-try time-outs.
  void rearmTimeout() {
    if (closed_ || channel_ == nullptr) return;
    timeval wait{};
    // Null means that no query has a deadline, so no timer is needed.
    if (ares_timeout(channel_, nullptr, &wait) == nullptr) return;
    // A new expiry cancels the wait before it, whose handler gets an error and returns, so the
    // waits do not pile up. For example, 2 s and 500000 µs give 2.5 s.
    timer_.expires_after(std::chrono::seconds(wait.tv_sec) +
                         std::chrono::microseconds(wait.tv_usec));
    timer_.async_wait([self = shared_from_this()](const std::error_code& error) {
      if (error || self->closed_) return;
      // With no socket in either direction, c-ares looks at its deadlines alone: it sends again or
      // gives up, and giving up comes back through answered().
      ares_process_fd(self->channel_, ARES_SOCKET_BAD, ARES_SOCKET_BAD);
      self->rearmTimeout();
    });
  }

  static void answered(void* data, int status, int, unsigned char* answer, int length) {
    static_cast<Lookup*>(data)->didAnswer(status, answer, length);
  }

  void didAnswer(int status, const unsigned char* answer, int length) {
    if (closed_ || status == ARES_EDESTRUCTION || status == ARES_ECANCELLED) return;
    if (status == ARES_SUCCESS) {
      ares_srv_reply* replies = nullptr;
      status = ares_parse_srv_reply(answer, length, &replies);
      if (status == ARES_SUCCESS) {
        std::vector<SrvRecord> records;
        for (const ares_srv_reply* reply = replies; reply != nullptr; reply = reply->next) {
          records.push_back(SrvRecord{reply->host ? reply->host : "", reply->port,
                                      reply->priority, reply->weight});
        }
        ares_free_data(replies);
        finish(std::move(records));
      } else {
        finish(SrvError{status == ARES_ENODATA ? SrvErrorCode::NotFound : SrvErrorCode::Failed,
                        std::string("unreadable answer: ") + ares_strerror(status)});
      }
    } else if (status == ARES_ENODATA || status == ARES_ENOTFOUND) {
      finish(SrvError{SrvErrorCode::NotFound, ares_strerror(status)});
    } else if (status == ARES_ETIMEOUT) {
      finish(SrvError{SrvErrorCode::TimedOut, ares_strerror(status)});
    } else {
      finish(SrvError{SrvErrorCode::Failed, ares_strerror(status)});
    }
    // Not from inside c-ares's own callback: the channel goes on the next turn.
    asio::post(IoThread::context(), [self = shared_from_this()] { self->close(); });
  }

  void finish(LookupOutcome outcome) {
    // The completion is emptied before it is called, so a second outcome finds nothing to call and
    // is dropped.
    if (!completion_) return;
    Completion completion = std::move(completion_);
    completion_ = nullptr;
    completion(std::move(outcome));
  }

  Completion completion_;
  ares_channel channel_ = nullptr;
  std::map<ares_socket_t, std::shared_ptr<Watch>> watches_;
  asio::steady_timer timer_{IoThread::context()};
  bool closed_ = false;
};

// The hand-over to the delegate: whichever of the answer, the time-out and stop() comes first
// ends it, and only an answer or the time-out reports.
struct DnsSrvResolver::Report {
  std::mutex mutex;
  bool ended = false;
  SrvResolver* sender = nullptr;
  SrvResolverDelegate* delegate = nullptr;
  base::Queue* queue = nullptr;
  std::shared_ptr<base::Timer> timer;

  // Runs on the delegate's queue.
  void deliver(const LookupOutcome& outcome) {
    std::shared_ptr<base::Timer> ending;
    {
      // The lock covers only the claim. The delegate is called without it because it may call
      // stop(), whose end() takes the same mutex.
      std::lock_guard lock(mutex);
      if (ended) return;
      ended = true;
      ending = std::move(timer);
    }
    if (ending) ending->invalidate();
    if (const auto* records = std::get_if<std::vector<SrvRecord>>(&outcome)) {
      std::vector<SrvRecord> ordered = orderForTrying(*records);
      if (ordered.empty()) {
        delegate->srvResolverDidFail(
            *sender, SrvError{SrvErrorCode::NotFound, "the domain does not offer the service"});
      } else {
        delegate->srvResolverDidResolve(*sender, ordered);
      }
    } else {
      delegate->srvResolverDidFail(*sender, std::get<SrvError>(outcome));
    }
  }

  void end() {
    std::shared_ptr<base::Timer> ending;
    {
      std::lock_guard lock(mutex);
      ended = true;
      ending = std::move(timer);
    }
    if (ending) ending->invalidate();
  }
};

DnsSrvResolver::DnsSrvResolver() = default;

DnsSrvResolver::DnsSrvResolver(std::string nameServers) : nameServers_(std::move(nameServers)) {}

DnsSrvResolver::~DnsSrvResolver() { stop(); }

void DnsSrvResolver::start(const std::string& serviceName, double timeoutSeconds,
                           SrvResolverDelegate* delegate, base::Queue* queue) {
  // Both pointers stay set after the outcome is delivered; stop() is what clears them.
  if (lookup_ || report_ || delegate == nullptr || queue == nullptr) return;
  auto report = std::make_shared<Report>();
  report->sender = this;
  report->delegate = delegate;
  report->queue = queue;
  report_ = report;

  std::weak_ptr<Report> weakReport = report;
  // Runs on the I/O thread and only passes the outcome on to the delegate's queue. The pointer is
  // weak, so an answer that arrives after stop() finds no Report.
  auto lookup = std::make_shared<Lookup>([weakReport, queue](LookupOutcome outcome) {
    queue->async([weakReport, outcome = std::move(outcome)] {
      if (auto report = weakReport.lock()) report->deliver(outcome);
    });
  });
  lookup_ = lookup;

  // A negative time-out sets no timer; then c-ares's own tries decide when to give up, and that is
  // reported as TimedOut too.
  if (timeoutSeconds >= 0) {
    std::weak_ptr<Lookup> weakLookup = lookup;
    auto timer = base::Timer::create(timeoutSeconds, false, [weakReport, weakLookup](base::Timer&) {
      if (auto report = weakReport.lock()) {
        report->deliver(SrvError{SrvErrorCode::TimedOut, "no answer within the time-out"});
      }
      if (auto lookup = weakLookup.lock()) {
        asio::post(IoThread::context(), [lookup] { lookup->close(); });
      }
    });
    {
      // The timer is stored before it is scheduled and before the look-up is posted, so deliver()
      // can find it and invalidate it whichever comes first.
      std::lock_guard lock(report->mutex);
      report->timer = timer;
    }
    timer->schedule(queue->runLoop());
  }
  asio::post(IoThread::context(),
             [lookup, serviceName, servers = nameServers_] { lookup->start(serviceName, servers); });
}

void DnsSrvResolver::stop() {
  if (report_) report_->end();
  report_.reset();
  if (lookup_) {
    asio::post(IoThread::context(), [lookup = std::move(lookup_)] { lookup->close(); });
  }
  lookup_.reset();
}

std::vector<SrvRecord> DnsSrvResolver::orderForTrying(std::vector<SrvRecord> records,
                                                      const Draw& draw) {
  std::erase_if(records, offersNoService);
  // Within one priority, records of weight 0 go first so that the running sums below give them
  // only the draw of exactly 0.
  std::stable_sort(records.begin(), records.end(), [](const SrvRecord& a, const SrvRecord& b) {
    if (a.priority != b.priority) return a.priority < b.priority;
    return (a.weight == 0) && (b.weight != 0);
  });
  std::vector<SrvRecord> ordered;
  ordered.reserve(records.size());
  auto groupBegin = records.begin();
  while (groupBegin != records.end()) {
    auto groupEnd = std::find_if(groupBegin, records.end(), [&](const SrvRecord& record) {
      return record.priority != groupBegin->priority;
    });
    std::vector<SrvRecord> group(groupBegin, groupEnd);
    // Draws the group's records one by one without putting them back. With weights 0, 60 and 40
    // the total is 100 and the running sums are 0, 60 and 100: a draw of 0 picks the first, 1 to
    // 60 the second, 61 to 100 the third. The total is then taken again over those left.
    while (!group.empty()) {
      uint32_t total = 0;
      for (const SrvRecord& record : group) total += record.weight;
      const uint32_t drawn = draw(total);
      uint32_t running = 0;
      // The last record is the fallback for a draw above the total, so that each round removes one
      // record and the loop ends.
      size_t chosen = group.size() - 1;
      for (size_t i = 0; i < group.size(); ++i) {
        running += group[i].weight;
        if (running >= drawn) {
          chosen = i;
          break;
        }
      }
      ordered.push_back(group[chosen]);
      group.erase(group.begin() + static_cast<std::ptrdiff_t>(chosen));
    }
    groupBegin = groupEnd;
  }
  return ordered;
}

std::vector<SrvRecord> DnsSrvResolver::orderForTrying(std::vector<SrvRecord> records) {
  // One engine for each thread, so calls on different threads share no state and need no lock.
  thread_local std::mt19937 engine{std::random_device{}()};
  return orderForTrying(std::move(records), [](uint32_t bound) {
    return std::uniform_int_distribution<uint32_t>(0, bound)(engine);
  });
}

}  // namespace io
