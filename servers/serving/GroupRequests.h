#pragma once
// The groups' requests of the application stand-in: the user's groups and their records ("230",
// "231", "346"), message settings ("240", "254"), members ("715", "332"), levels ("250"),
// leaving and dissolving ("247", "246"), and join applications ("232", "233", "251"). Roles,
// in-group nicknames, applications and settings live in the stand-ins' store beside the group
// book; the notices an application, its answer or a dissolution brings go out through the chat
// server as its own messages. Each user gets one group recommendation, at his first group list.

#include <string>
#include <vector>

#include "base/Json.h"
#include "serving/RequestTable.h"

namespace serving {

class AccountBook;
class CloudStorage;
class GroupBook;
class ServingStore;
class StandInChatServer;

class GroupRequests {
 public:
  // The error codes of an application answered before: accepted, rejected.
  static constexpr const char* kAlreadyAccepted = "100069";
  static constexpr const char* kAlreadyRejected = "100084";
  // A group the asker may not see (unknown or dissolved).
  static constexpr const char* kGroupHidden = "100067";

  GroupRequests(ServingStore& store, AccountBook& accounts, GroupBook& groups,
                StandInChatServer& chat);
  void addTo(RequestTable& table);

  // Makes the demo groups of the resource demo-groups.json once per state folder: a group
  // already in the book keeps its members and gets the seed's record fields.
  bool seedOnce(const base::Json& seed, CloudStorage& cloud);

  // The user's role in the group: "0" owner, "1" administrator, "2" member, "3" none.
  std::string roleOf(const std::string& groupId, const std::string& userId);

 private:
  base::Json groupList(const std::string& userId);
  base::Json groupRecord(const std::string& groupId, const std::string& userId);
  base::Json groupPage(const std::string& groupId, const std::string& userId);
  base::Json member(const std::string& groupId, const std::string& userId);
  base::Json memberSections(const std::string& groupId);
  base::Json levelFigures(const std::string& groupId);
  base::Json leave(const std::string& groupId, const std::string& userId);
  base::Json dissolve(const std::string& groupId, const std::string& userId);
  base::Json apply(const base::Json& params, const std::string& userId);
  base::Json answerApplication(const std::string& applicationId, const std::string& state,
                               const std::string& userId);
  base::Json withdraw(const std::string& groupId, const std::string& userId);
  void recommendOnce(const std::string& userId);

  // The owner and the administrators.
  std::vector<std::string> managers(const std::string& groupId);
  bool isDissolved(const std::string& groupId);
  void notify(const std::string& userId, const std::string& msgType, const std::string& text,
              const base::Json& payload);

  ServingStore& store_;
  AccountBook& accounts_;
  GroupBook& groups_;
  StandInChatServer& chat_;
};

}  // namespace serving
