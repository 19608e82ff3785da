#pragma once
// The chat server's history service, on a port of its own (5380 for the desktop program): a
// group's older messages for a member who scrolls back past what his program stored. One POST
// of the program's form body ("body=" and the JSON text of {"msg_id", "size", "method":
// "query_group_msg", "uid", "token"}) asks for up to "size" messages of the group named in the
// message id ("<prefix>_<group id>_<serial number>") that came before that serial number. The
// answer is {"errorcode", "entity"}: "0" with an array of {"item": the XML text of one message
// element, oldest first}; "100001" when the token is no session of "uid"; "1" with a message for
// anything else (not a member, an id that names no group, another method).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "base/Json.h"

namespace serving {

class AccountBook;
class GroupBook;
class LoopbackHttpServer;
class MessageKeeper;
struct HttpAnswer;
struct HttpRequestRecord;

class ChatHistoryService {
 public:
  // The most messages one answer holds.
  static constexpr int64_t kMaxSize = 50;

  // `maxConnections`: 0 for the process's descriptor share.
  ChatHistoryService(AccountBook& accounts, GroupBook& groups, MessageKeeper& keeper, uint16_t port,
                     size_t maxConnections = 0);
  ~ChatHistoryService();
  ChatHistoryService(const ChatHistoryService&) = delete;
  ChatHistoryService& operator=(const ChatHistoryService&) = delete;

  uint16_t port() const;
  // "http://127.0.0.1:<port>", the program's $ZORVI_HISTORY_SERVER.
  std::string baseUrl() const;

  // The whole answer to one form's JSON text.
  base::Json answer(const std::string& bodyText);
  // One kept message as the message element the program reads.
  static std::string messageElement(const base::Json& named, const std::string& groupId);

 private:
  HttpAnswer respond(const HttpRequestRecord& record);

  AccountBook& accounts_;
  GroupBook& groups_;
  MessageKeeper& keeper_;
  std::unique_ptr<LoopbackHttpServer> server_;
};

}  // namespace serving
