#pragma once
// The groups' requests of the application stand-in: the user's groups and their records ("230",
// "231", "346"), message settings ("240", "254"), members ("715", "332", and for the mention
// picker "670" with its all-members allowance "712"), levels ("250"),
// leaving and dissolving ("247", "246"), join applications ("232", "233", "251"), and running a
// group: its member sections ("238"), its information ("239"), removals ("249", "711"), handing
// over and administrators ("252", "253"), one's nickname in it ("714"), invitations ("258": by
// the owner or a manager, of his friends and the users he follows, never of one who black-listed
// him; each invited user joins and is told as a user whose application was accepted), and
// the notices of the group assistant: sent to chosen members as one-to-one messages ("716"), and
// listed with who has read them ("717", "718"; read once the receiver's client took the
// message or he said he read it, "719"); the members as the mention picker lists them, with a
// version that spares an unchanged list ("670"), and mentioning all members, which the owner and
// administrators may do three times a day ("712" the mentions left, "713" one used). Roles,
// in-group nicknames, applications and settings live in the stand-ins' store beside the group
// book; the notices an application, its answer or a dissolution brings go out through the chat
// server as its own messages. Each user gets one group recommendation, at his first group list.

#include <cstdint>
#include <string>
#include <vector>

#include "base/Json.h"
#include "serving/RequestTable.h"

namespace serving {

class AccountBook;
class CloudStorage;
class GroupBook;
class MessageKeeper;
class ProfileRequests;
class ServingStore;
class StandInChatServer;

class GroupRequests {
 public:
  // The error codes of an application answered before: accepted, rejected.
  static constexpr const char* kAlreadyAccepted = "100069";
  static constexpr const char* kAlreadyRejected = "100084";
  // A group the asker may not see (unknown or dissolved).
  static constexpr const char* kGroupHidden = "100067";
  // The most member heads a group's page ("346") carries.
  static constexpr size_t kMemberRowHeads = 4;

  GroupRequests(ServingStore& store, AccountBook& accounts, GroupBook& groups,
                StandInChatServer& chat, MessageKeeper& keeper, ProfileRequests& profile);
  void addTo(RequestTable& table);

  // Makes the demo groups of the resource demo-groups.json once per state folder: a group
  // already in the book keeps its members and gets the seed's record fields.
  bool seedOnce(const base::Json& seed, CloudStorage& cloud);

  // The user's role in the group: "0" owner, "1" administrator, "2" member, "3" none.
  std::string roleOf(const std::string& groupId, const std::string& userId);

  // Tells the creator of a new group that it went to review ("groupApplicationUnderReview") and
  // that it passed ("groupApplicationAccept"): the stand-in reviews a group as it is made.
  void creationAccepted(const std::string& groupId, const std::string& userId);

  // A member's first sign-in of the day gives each of his groups one point of experience; a
  // group whose experience reaches the end of its level rises a level, and every member hears
  // "groupLevelUp".
  void noteTheDaysVisit(const std::string& userId);

 private:
  base::Json groupList(const std::string& userId);
  base::Json groupRecord(const std::string& groupId, const std::string& userId);
  base::Json groupPage(const std::string& groupId, const std::string& userId);
  // A member's record as the asker sees it (with the remark name he gave the member).
  base::Json member(const std::string& groupId, const std::string& userId, const std::string& asker);
  base::Json memberSections(const std::string& groupId, const std::string& asker);
  base::Json levelFigures(const std::string& groupId);
  base::Json leave(const std::string& groupId, const std::string& userId);
  base::Json dissolve(const std::string& groupId, const std::string& userId);
  base::Json apply(const base::Json& params, const std::string& userId);
  base::Json answerApplication(const std::string& applicationId, const std::string& state,
                               const std::string& userId);
  base::Json withdraw(const std::string& groupId, const std::string& userId);
  void recommendOnce(const std::string& userId);
  base::Json saveInformation(const base::Json& params, const std::string& userId);
  // Takes the members out of the group; each removed one hears "kickOffGroup".
  base::Json removeMembers(const std::string& groupId, const std::vector<std::string>& ids,
                           const std::string& userId);
  base::Json handOver(const std::string& groupId, const std::string& memberId,
                      const std::string& userId);
  base::Json changeAdministrator(const std::string& groupId, const std::string& memberId,
                                 const std::string& type, const std::string& userId);
  base::Json setNickName(const std::string& groupId, const std::string& nickName,
                         const std::string& userId);
  base::Json invite(const std::string& groupId, const std::string& userIds,
                    const std::string& userId);
  void setRole(const std::string& groupId, const std::string& userId, const std::string& role);
  base::Json sendNotice(const base::Json& params, const std::string& userId);
  base::Json noticeList(const std::string& userId);
  base::Json noticeDetail(const std::string& noticeId, const std::string& userId);
  // A notice's receivers as member cards, split by whether they have read it.
  void noticeReaders(int64_t noticeId, base::Json& read, base::Json& unread);
  base::Json noticeRead(const std::string& noticeId, const std::string& userId);
  base::Json memberList(const std::string& groupId, const std::string& knownVersion, const std::string& userId);
  int64_t mentionsOfAllLeft(const std::string& groupId);
  base::Json mentionAll(const std::string& groupId, const std::string& userId);
  // What a notice of the group carries: its id, name and picture.
  base::Json groupPayload(const std::string& groupId);
  // Tells the friends of a user who has just joined the group ("friendJoinGroup").
  void tellFriendsOfJoin(const std::string& groupId, const std::string& joinerId);

  // The owner and the administrators.
  std::vector<std::string> managers(const std::string& groupId);
  bool isDissolved(const std::string& groupId);
  void notify(const std::string& userId, const std::string& msgType, const std::string& text,
              const base::Json& payload);
  // The line the group's other members find in its chat when a user came into it or went out
  // of it (left or removed): "inGroupSystemMsgJoinGroup" or "inGroupSystemMsgQuitGroup", its
  // text the user's nickname followed by what happened.
  void tellMembers(const std::string& groupId, const std::string& subjectId, bool joined,
                   const std::string& whatHappened);

  ServingStore& store_;
  AccountBook& accounts_;
  GroupBook& groups_;
  StandInChatServer& chat_;
  MessageKeeper& keeper_;
  ProfileRequests& profile_;
};

}  // namespace serving
