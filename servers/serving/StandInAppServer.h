#pragma once
// The stand-in application server: one HTTP endpoint that answers each request by its code
// through the request table, to which each subsystem adds its codes (accounts, chat, cloud
// storage, ...). A code nobody serves fails with a non-zero error code that is not the expired
// session's; a code that needs a session and comes without a valid one gets the expired
// session's.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/Json.h"
#include "serving/AccountRequests.h"
#include "serving/AppSettings.h"
#include "serving/LoopbackHttpServer.h"
#include "serving/RequestTable.h"

namespace serving {

class AccountBook;
class CharacterRequests;
class ChatRequests;
class CloudRequests;
class CloudStorage;
class LoopbackHttpServer;
struct HttpAnswer;
struct HttpRequestRecord;

class StandInAppServer {
 public:
  static constexpr const char* kRequestPath = "/gravon/request";
  static constexpr const char* kUnknownRequestCode = RequestTable::kUnknownRequestCode;
  static constexpr const char* kRefusedCode = RequestTable::kRefusedCode;
  static constexpr const char* kExpiredSessionCode = RequestTable::kExpiredSessionCode;
  // The largest request body read; a larger one is refused unread.
  static constexpr size_t kMaxRequestSize = 2 * 1024 * 1024;
  // What the requests still on their way may hold together: sixteen of the largest.
  static constexpr size_t kHeldRequestBytes = 16 * kMaxRequestSize;

  using Settings = AppSettings;
  using SmsSink = AccountRequests::SmsSink;

  // Threads that answer requests, shared by the clients in turn: a client is a session (the
  // envelope's token), or for requests without one the request's code, so that sign-ins have a
  // lane of their own.
  static constexpr int kHandlerThreads = 4;
  // The time a new connection has to send its request's head before it is closed.
  static constexpr std::chrono::milliseconds kHeadTime{5000};

  // Listens on 127.0.0.1:port (0: a port the system chooses); throws std::system_error when the
  // port cannot be taken. `maxConnections`: 0 for the process's descriptor share; `headTime`: 0
  // for kHeadTime.
  StandInAppServer(AccountBook& accounts, CloudStorage& cloud, Settings settings, SmsSink sms,
                   uint16_t port = 0, size_t maxConnections = 0,
                   std::chrono::milliseconds headTime = std::chrono::milliseconds(0));
  // The client a request is counted to for its share of the threads.
  static std::string laneOf(const HttpRequestRecord& record);
  ~StandInAppServer();
  StandInAppServer(const StandInAppServer&) = delete;
  StandInAppServer& operator=(const StandInAppServer&) = delete;

  uint16_t port() const;
  // "http://127.0.0.1:<port>"
  std::string baseUrl() const;
  // Answers made and held back until the process clock reaches their turn (a busy address's).
  int answersWaitingForTheirTime() const;
  // Of those, the ones a client still waits for (one that gave up on its request awaits nothing).
  int answersStillAwaited() const;

  // The table the subsystems' codes are in; codes may be added while it answers.
  RequestTable& table() { return table_; }
  AccountRequests& accountRequests() { return *accountRequests_; }
  // Web pages a subsystem serves besides the request endpoint: the handler answers the paths it
  // knows and gives nothing for the others; they may be added while it answers.
  using PageHandler = std::function<std::optional<HttpAnswer>(const HttpRequestRecord&)>;
  void addPages(PageHandler handler);

  // For tests of a program cut off from its server: while false, every request is answered
  // "503" unread, as a gateway that cannot reach the server answers.
  void setReachable(bool reachable) { reachable_ = reachable; }

 private:
  HttpAnswer respond(const HttpRequestRecord& record);

  Settings settings_;
  std::atomic<bool> reachable_{true};
  RequestTable table_;
  std::mutex pagesMutex_;
  std::vector<PageHandler> pages_;
  std::unique_ptr<AccountRequests> accountRequests_;
  std::unique_ptr<ChatRequests> chatRequests_;
  std::unique_ptr<CloudRequests> cloudRequests_;
  std::unique_ptr<CharacterRequests> characterRequests_;
  // Last: it goes first, so no request is answered by a half-destroyed server.
  std::unique_ptr<LoopbackHttpServer> server_;
};

}  // namespace serving
