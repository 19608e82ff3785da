// The stand-ins' groups: the demo groups and what the group requests answer about them, join
// applications and their answers with the notices they bring (kept by the chat server until
// receipted), leaving and dissolving, and the program's group cache filled from them.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/Json.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "groups/GroupManager.h"
#include "support/RawChatClient.h"
#include "support/TestEnvironment.h"
#include "servers/StandInFixture.h"
#include "serving/AccountBook.h"
#include "serving/ChatWire.h"
#include "serving/GroupBook.h"
#include "serving/GroupRequests.h"
#include "serving/MessageKeeper.h"
#include "serving/StandInChatServer.h"
#include "store/DataStoreManager.h"

namespace group_requests_test {

namespace {

using Json = base::Json;
using namespace std::chrono_literals;

// Owns the demo groups "500" and "510" and is outside "520".
constexpr const char* kOwner = "10001";
// A plain member of "500" and of no other group, so she can apply to "510" and is an outsider for
// "520".
constexpr const char* kMember = "10002";
// Administrator of "500", which makes him the second manager to be told of applications.
constexpr const char* kAdministrator = "10003";

// Every test changes groups, roles or notices, so each starts from a restarted demo world. Most
// act through requests and then look at the answers, at the group book or at the notices kept for
// a user.
class GroupRequestsTest : public test::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    restart(/*demoWorld=*/true);
  }

  // Also used alone, where a test signs in to the chat server or sets up the program's own user.
  std::string token(const std::string& user) { return servers_->accounts().issueToken(user); }
  Reply as(const std::string& user, const std::string& code, const Json& params = Json::object()) {
    return call(code, params, token(user));
  }

  // The notices of a kind kept for the user, as JSON of the wire fields.
  std::vector<Json> notices(const std::string& user, const std::string& msgType) {
    std::vector<Json> out;
    for (const auto& kept : servers_->keeper().kept(user)) {
      if (kept.text(serving::msg::kMsgType) != msgType) continue;
      Json notice = serving::msg::toJson(kept);
      notice["payloadJson"] = base::parseJson(kept.text(serving::msg::kPayload)).value_or(Json());
      out.push_back(notice);
    }
    return out;
  }

  // A new account (never in any group).
  std::string newcomer(const std::string& phone = "13800000077") {
    // The phone number tells the accounts apart, so a test that needs several newcomers passes a
    // different one for each.
    const auto account = servers_->accounts().create(phone, "86", "密码123",
                                                     Json{{"nickname", "新人"}});
    EXPECT_TRUE(account);
    // A failed creation is reported above and gives an empty user number, so the test goes on
    // without reading a missing account.
    return account ? account->userId : std::string();
  }
};

// groupUsershipType is the asker's role, not a property of the group: "0" owner, "1"
// administrator, "2" plain member, "3" not in the group. Group "500" therefore answers "0" to its
// owner and "1" to its administrator.
TEST_F(GroupRequestsTest, TheDemoGroupsAnswerWithTheAskersRoleAndWhatThePagesShow) {
  const Reply ownersList = as(kOwner, "230");
  ASSERT_TRUE(ownersList.ok);
  std::vector<std::string> ownerGroups;
  for (const auto& group : ownersList.entity) {
    ownerGroups.push_back(group["groupId"]);
    EXPECT_EQ(group["groupUsershipType"], "0");
  }
  // Sorted because the order of the list is not part of what is checked.
  std::sort(ownerGroups.begin(), ownerGroups.end());
  EXPECT_EQ(ownerGroups, (std::vector<std::string>{"500", "510"}));
  const Reply membersList = as(kMember, "230");
  // Fatal, as the next line reads the first entry.
  ASSERT_EQ(membersList.entity.size(), 1u);
  EXPECT_EQ(membersList.entity[0]["groupUsershipType"], "2");

  // One asker and one group, with the type and the role both requests must answer.
  struct Case {
    std::string user, group, type, role;
  };
  for (const Case& c : std::vector<Case>{{kOwner, "500", "0", "0"},
                                         {kAdministrator, "500", "0", "1"},
                                         {kOwner, "510", "3", "0"},
                                         {kOwner, "520", "4", "3"},
                                         {kMember, "520", "4", "3"}}) {
    SCOPED_TRACE(c.user + " in " + c.group);
    const Reply info = as(c.user, "231", {{"groupId", c.group}});
    ASSERT_TRUE(info.ok);
    EXPECT_EQ(info.entity["groupType"], c.type);
    EXPECT_EQ(info.entity["groupUsershipType"], c.role);
    EXPECT_FALSE(info.entity["groupName"].get<std::string>().empty());
    const Reply page = as(c.user, "346", {{"groupId", c.group}});
    ASSERT_TRUE(page.ok);
    // "1" means that the asker has no application waiting; it becomes "0" while one waits.
    EXPECT_EQ(page.entity["state"], "1");
    EXPECT_EQ(page.entity["groupUsershipType"], c.role);
    EXPECT_TRUE(page.entity["memberList"].is_array());
    EXPECT_TRUE(page.entity["playingGame"].is_array());
    // The heads of the page's members row: as many members as it holds, four at most.
    EXPECT_EQ(std::to_string(page.entity["memberList"].size()),
              std::to_string(std::min<size_t>(std::stoul(page.entity["currentMemberNum"].get<std::string>()), 4)));
  }
  const Reply hobby = as(kOwner, "346", {{"groupId", "520"}});
  EXPECT_EQ(hobby.entity["tags"][0]["tagName"], "夜猫子");
  // Here "510" is a request code, not the group: a code the server doesn't know is answered with
  // "404".
  EXPECT_EQ(as(kOwner, "510", {}).errorCode(), "404");
  // An unknown group has its own code, the same one the page of a dissolved group gives.
  EXPECT_EQ(as(kOwner, "231", {{"groupId", "999"}}).errorCode(), "100067");

  // Levels and members.
  const Reply level = as(kMember, "250", {{"groupId", "500"}});
  EXPECT_EQ(level.entity, (Json{{"groupId", "500"}, {"backgroundImg", "demo/group-500.png"},
                                {"level", "3"}, {"experience", "30"}, {"levelUpExperience", "36"}}));
  const Reply sections = as(kMember, "332", {{"groupId", "500"}});
  // One section for each role, in the order owner, administrators, members, and the checks below
  // rely on that order.
  ASSERT_EQ(sections.entity.size(), 3u);
  EXPECT_EQ(sections.entity[0]["name"], "群主");
  EXPECT_EQ(sections.entity[0]["list"][0]["userid"], kOwner);
  EXPECT_EQ(sections.entity[1]["name"], "管理员");
  EXPECT_EQ(sections.entity[1]["list"][0]["userid"], kAdministrator);
  EXPECT_EQ(sections.entity[2]["name"], "群成员");
  const Reply member = as(kOwner, "715", {{"memberUserId", kMember}, {"groupId", "500"}});
  EXPECT_EQ(member.entity["type"], "2");
  // Her character of the group's game (艾欧尼亚's), not her first (夜雨星辰 of 华东一区).
  EXPECT_EQ(member.entity["characterName"], "夜雨法师");
  EXPECT_EQ(member.entity["simpleRealm"], "艾欧尼亚");
  // She is not in "520", so there is no member record to give, although both the user and the
  // group exist.
  EXPECT_FALSE(as(kOwner, "715", {{"memberUserId", kMember}, {"groupId", "520"}}).ok);

  // Message settings.
  ASSERT_TRUE(as(kMember, "240", {{"groupId", "500"}, {"state", "1"}}).ok);
  // Compared as a whole: the list has one entry for her one group, with the state just set.
  EXPECT_EQ(as(kMember, "254").entity, (Json::array({{{"groupId", "500"}, {"messageState", "1"}}})));
  EXPECT_FALSE(as(kMember, "240", {{"groupId", "520"}, {"state", "1"}}).ok) << "not his group";
}

// A group holds what its level holds, whatever its record was saved with: the group's page, the
// user's group list and the browser's activity all count against the level's capacity.
TEST_F(GroupRequestsTest, AGroupsCapacityIsItsLevels) {
  // A level as saved in the group's record and the capacity that must be answered for it.
  struct Case {
    const char* level;
    const char* capacity;
  };
  // The capacity is 20 plus 10 for each level: level 2 gives 40 and level 5 gives 70. It stops at
  // level 10 with 120, so level 12 gives 120 too, and level 0 counts as level 1 with 30.
  for (const Case& c : std::vector<Case>{{"1", "30"}, {"2", "40"}, {"5", "70"}, {"10", "120"}, {"12", "120"},
                                         {"0", "30"}}) {
    SCOPED_TRACE(std::string("level ") + c.level);
    auto group = servers_->groups().find("510");
    ASSERT_TRUE(group);
    Json record = *group;
    // Saving takes the number, the name and the owner as arguments of their own, so they are taken
    // out of the record.
    for (const char* key : {"groupId", "groupName", "owner"}) record.erase(key);
    record["level"] = c.level;
    // A maximum that fits no level, so an answer of "200" would show that the saved value was
    // used.
    record["maxMemberNum"] = "200";
    ASSERT_TRUE(servers_->groups().save("510", (*group)["groupName"], (*group)["owner"], record));
    EXPECT_EQ(as(kOwner, "231", {{"groupId", "510"}}).entity["maxMemberNum"], c.capacity);
    // The owner's list holds "500" as well, whose level is not changed here, so its row is passed
    // over.
    for (const auto& listed : as(kOwner, "230").entity) {
      if (listed["groupId"] == "510") {
        EXPECT_EQ(listed["maxMemberNum"], c.capacity);
      }
    }
    for (const auto& activity : as(kOwner, "347").entity) {
      if (activity["groupId"] == "510") {
        EXPECT_EQ(activity["groupMaxMemberNum"], c.capacity);
      }
    }
  }
}

// The list is asked for twice, and one notice must be there afterwards: the second request brings
// no other.
TEST_F(GroupRequestsTest, EachUsersFirstGroupListBringsOneRecommendationOfAGroupHeIsNotIn) {
  ASSERT_TRUE(as(kMember, "230").ok);
  ASSERT_TRUE(as(kMember, "230").ok);
  const auto recommended = notices(kMember, "groupRecommend");
  ASSERT_EQ(recommended.size(), 1u);
  const std::string group = recommended[0]["payloadJson"]["groupId"];
  EXPECT_FALSE(servers_->groups().isMember(group, kMember));
  // The recommendation comes from the system's address, as the application notices do, not from a
  // user.
  EXPECT_EQ(recommended[0]["from"], "sys00000100@chat.zorvi");
  EXPECT_EQ(recommended[0]["msgId"].get<std::string>().size(), 32u);
}

// Follows three applications: one accepted, one rejected and one withdrawn. Each step also checks
// who is told and who is not.
TEST_F(GroupRequestsTest, AnApplicationReachesTheManagersAndItsAnswerTheApplicant) {
  const std::string applicant = newcomer();
  // The empty characterId and gameid are accepted. The line break in the message is there to see
  // that it reaches the managers unchanged.
  ASSERT_TRUE(as(applicant, "232", {{"msg", "带我上分\n"}, {"groupId", "500"},
                                    {"characterId", ""}, {"gameid", ""}})
                  .ok);
  EXPECT_EQ(as(applicant, "346", {{"groupId", "500"}}).entity["state"], "0") << "waiting";
  // Both managers get a notice of their own for the one application.
  for (const char* manager : {kOwner, kAdministrator}) {
    const auto applications = notices(manager, "joinGroupApplication");
    ASSERT_EQ(applications.size(), 1u) << manager;
    EXPECT_EQ(applications[0]["payloadJson"]["userid"], applicant);
    EXPECT_EQ(applications[0]["payloadJson"]["msg"], "带我上分\n");
    EXPECT_EQ(applications[0]["payloadJson"]["groupName"], "周末开黑群");
  }
  EXPECT_TRUE(notices(kMember, "joinGroupApplication").empty()) << "members are not told";
  const std::string applicationId =
      notices(kOwner, "joinGroupApplication")[0]["payloadJson"]["applicationId"];

  // The refused answer must leave the application open, as the owner answers the same one next.
  EXPECT_FALSE(as(kMember, "233", {{"applicationId", applicationId}, {"state", "1"}}).ok)
      << "a plain member may not answer";
  // State "1" accepts and "2" rejects.
  ASSERT_TRUE(as(kOwner, "233", {{"applicationId", applicationId}, {"state", "1"}}).ok);
  EXPECT_TRUE(servers_->groups().isMember("500", applicant));
  EXPECT_EQ(notices(applicant, "joinGroupApplicationAccept").size(), 1u);
  const auto changed = notices(kAdministrator, "joinGroupApplicationStateChange");
  ASSERT_EQ(changed.size(), 1u);
  // The other manager's notice has state codes of its own: an acceptance, sent as "1", is told as
  // "4".
  EXPECT_EQ(changed[0]["payloadJson"]["state"], "4");
  EXPECT_EQ(changed[0]["payloadJson"]["applicationId"], applicationId);
  EXPECT_TRUE(notices(kOwner, "joinGroupApplicationStateChange").empty()) << "not the answerer";
  // The code of a second answer depends on how the application ended, not on what the second
  // answer says: "100069" after an acceptance, "100084" after a rejection.
  EXPECT_EQ(as(kAdministrator, "233", {{"applicationId", applicationId}, {"state", "2"}}).errorCode(),
            "100069");
  EXPECT_EQ(as(applicant, "346", {{"groupId", "500"}}).entity["groupUsershipType"], "2");

  // A rejected one: the applicant hears of it and a second answer fails with "100084".
  ASSERT_TRUE(as(kMember, "232", {{"msg", "我也来"}, {"groupId", "510"}}).ok);
  // The first application's notice is still kept, as the owner never receipted it, so the new one
  // is the last.
  const std::string second =
      notices(kOwner, "joinGroupApplication").back()["payloadJson"]["applicationId"];
  ASSERT_TRUE(as(kOwner, "233", {{"applicationId", second}, {"state", "2"}}).ok);
  EXPECT_FALSE(servers_->groups().isMember("510", kMember));
  EXPECT_EQ(notices(kMember, "joinGroupApplicationReject").size(), 1u);
  EXPECT_EQ(as(kOwner, "233", {{"applicationId", second}, {"state", "1"}}).errorCode(), "100084");

  // A waiting application can be withdrawn, once.
  ASSERT_TRUE(as(kMember, "232", {{"msg", "再试"}, {"groupId", "510"}}).ok);
  // A rejection doesn't bar her from applying to the same group again.
  EXPECT_EQ(as(kMember, "346", {{"groupId", "510"}}).entity["state"], "0");
  EXPECT_TRUE(as(kMember, "251", {{"groupId", "510"}}).ok);
  // Nothing is waiting any more, so a second withdrawal is refused.
  EXPECT_FALSE(as(kMember, "251", {{"groupId", "510"}}).ok);
  EXPECT_EQ(as(kMember, "346", {{"groupId", "510"}}).entity["state"], "1");
}

// The member leaves before the group is dissolved, which lets the test tell former members from
// those who were still in it at the end.
TEST_F(GroupRequestsTest, MembersLeaveOwnersDissolveAndTheMembersAreTold) {
  EXPECT_FALSE(as(kOwner, "247", {{"groupId", "500"}}).ok) << "the owner dissolves instead";
  ASSERT_TRUE(as(kMember, "247", {{"groupId", "500"}}).ok);
  EXPECT_FALSE(servers_->groups().isMember("500", kMember));
  // Leaving a group one is not in is refused.
  EXPECT_FALSE(as(kMember, "247", {{"groupId", "500"}}).ok);

  EXPECT_FALSE(as(kAdministrator, "246", {{"groupId", "500"}}).ok) << "only the owner";
  ASSERT_TRUE(as(kOwner, "246", {{"groupId", "500"}}).ok);
  EXPECT_EQ(notices(kAdministrator, "disbandGroup").size(), 1u);
  EXPECT_TRUE(notices(kMember, "disbandGroup").empty()) << "he had left";
  // The one who dissolved the group gets no notice of his own act.
  EXPECT_TRUE(notices(kOwner, "disbandGroup").empty());
  // Its former members still learn its name, as someone outside it; its page is gone.
  const Reply gone = as(kAdministrator, "231", {{"groupId", "500"}});
  ASSERT_TRUE(gone.ok);
  EXPECT_FALSE(gone.entity.value("groupName", "").empty());
  EXPECT_EQ(gone.entity["groupUsershipType"], "3");
  EXPECT_EQ(gone.entity["currentMemberNum"], "0");
  // Even the former owner gets the code of an unknown group for the page, while "231" still
  // answers.
  EXPECT_EQ(as(kOwner, "346", {{"groupId", "500"}}).errorCode(), "100067");
  EXPECT_TRUE(servers_->groups().members("500").empty());
}

// Uses a real chat connection to show that delivery and receipt are separate steps: the notice
// arrives at once, and the server keeps its copy until the client confirms it.
TEST_F(GroupRequestsTest, ANoticeGoesOutAtOnceToASignedInManagerAndStaysUntilReceipted) {
  test::RawChatClient owner(servers_->chat().port());
  const auto answer = owner.signIn(kOwner, token(kOwner));
  ASSERT_TRUE(answer && answer->status == 0);
  // The application must come after the server counts the owner as online, or this would test the
  // delivery of kept messages instead.
  ASSERT_TRUE(test::pumpMainUntil([&] { return servers_->chat().isOnline(kOwner); }));
  // Limits the reading, so that a notice that never comes ends the loop below and fails the test
  // instead of blocking it.
  owner.setReadLimit(5s);

  ASSERT_TRUE(as(kMember, "232", {{"msg", "来了"}, {"groupId", "510"}}).ok);
  std::optional<ChatMsg> notice;
  // Other messages may arrive first, such as those of the demo world, so reading goes on until one
  // of the right type comes.
  while (auto message = owner.nextMsg()) {
    if (message->msgType == "joinGroupApplication") {
      notice = message;
      break;
    }
  }
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->from, "sys00000100@chat.zorvi");
  EXPECT_EQ(notice->toUser, "10001@chat.zorvi");
  // Already delivered, but still kept, as no receipt was sent yet.
  ASSERT_EQ(notices(kOwner, "joinGroupApplication").size(), 1u);

  // The program's receipt goes back to the notice's sender.
  ChatMsg receipt;
  // The receipt has a number of its own; the message it confirms is named by src_id in the body.
  receipt.msgId = "r1";
  receipt.from = "10001@chat.zorvi";
  receipt.toUser = notice->from;
  receipt.msgType = "msgStatus";
  receipt.msgTime = "1781488800000";
  receipt.body =
      Json{{"src_id", notice->msgId}, {"received", "true"}, {"msgStatus", "Delivered"}}.dump();
  owner.send(encodeChatFrame(receipt));
  // The receipt is handled while the main loop runs, so the test waits for the kept notice to go.
  ASSERT_TRUE(test::pumpMainUntil([&] { return notices(kOwner, "joinGroupApplication").empty(); }));
}

TEST_F(GroupRequestsTest, TheProgramsGroupCacheFillsFromTheStandIns) {
  // The server address, the user, the token and the database must all be set before the first
  // request goes out.
  setenv("ZORVI_APP_SERVER", servers_->app().baseUrl().c_str(), 1);
  auto& defaults = base::UserDefaults::standard();
  defaults.setString("MyUserId", kOwner);
  defaults.setString("MyToken", token(kOwner));
  DataStoreManager::setDefaultDataBase(kOwner, "LocalStore");

  GroupManager::singleton().getGroupListFromNet();
  // The answer arrives later, so the test waits until both groups are stored and only then counts
  // them.
  ASSERT_TRUE(test::pumpMainUntil([] {
    return !DataStoreManager::queryGroupInfoByGroupId("500").is_null() &&
           !DataStoreManager::queryGroupInfoByGroupId("510").is_null();
  }));
  EXPECT_EQ(DataStoreManager::queryGroupInfoByGroupId("500")["groupName"], "周末开黑群");
  EXPECT_EQ(DataStoreManager::queryGroupInfoList().size(), 2u);

  // A group he may not see: refused as hidden, so nothing is stored for it.
  GroupManager::singleton().getGroupInfoWithNet("999");
  // The test asserts that something is not stored, so it must first wait for the request to be
  // over; checking at once would pass too early.
  ASSERT_TRUE(test::pumpMainUntil([] { return GroupManager::singleton().cacheGroupIds().empty(); }));
  // Lets work still queued run, so that a store on its way would be seen by the check below.
  base::drainAllLoops();
  EXPECT_TRUE(DataStoreManager::queryGroupInfoByGroupId("999").is_null());

  // The interest group he is not in: stored as one he is not in.
  GroupManager::singleton().getGroupInfoWithNet("520");
  ASSERT_TRUE(test::pumpMainUntil([] { return GroupManager::singleton().groupCache().contains("520"); }));
  EXPECT_EQ(GroupManager::singleton().getGroupInfo("520")["groupUsershipType"], "3");
  // Work still queued must finish before the database is torn down.
  base::drainAllLoops();
  DataStoreManager::tearDownDataBase();
}

// The steps build on each other in group "500": roles change on the way, and after the hand-over
// kOwner acts as an administrator. Moving a step can change who is allowed to do the next one.
TEST_F(GroupRequestsTest, ManagersEditRemoveAppointHandOverAndInviteAndTheMembersAreTold) {
  // Sections, and a removal that the administrator may not make.
  const Reply sections = as(kAdministrator, "238", {{"groupId", "500"}, {"type", "members"}});
  ASSERT_TRUE(sections.ok);
  ASSERT_EQ(sections.entity.size(), 3u);
  EXPECT_EQ(sections.entity[1]["name"], "管理员");
  // An administrator may not remove the owner.
  EXPECT_FALSE(as(kAdministrator, "711", {{"groupId", "500"}, {"memberUserId", kOwner}}).ok);
  EXPECT_FALSE(as(kMember, "239", {{"groupId", "500"}, {"groupName", "改名"}}).ok) << "no manager";

  // Only the fields sent change.
  const std::string info = as(kOwner, "231", {{"groupId", "500"}}).entity["info"];
  ASSERT_TRUE(as(kAdministrator, "239", {{"groupId", "500"}, {"groupName", "新群名"}}).ok);
  const Reply edited = as(kOwner, "231", {{"groupId", "500"}});
  EXPECT_EQ(edited.entity["groupName"], "新群名");
  EXPECT_EQ(edited.entity["info"], info);

  // A nickname is the asker's own.
  ASSERT_TRUE(as(kMember, "714", {{"groupId", "500"}, {"nickName", " 雨 "}, {"memberUserId", kOwner}}).ok);
  EXPECT_EQ(as(kOwner, "715", {{"groupId", "500"}, {"memberUserId", kMember}}).entity["groupNickName"], " 雨 ");
  EXPECT_EQ(as(kOwner, "715", {{"groupId", "500"}, {"memberUserId", kOwner}}).entity["groupNickName"], "");

  // Appointing tells the member his new role.
  ASSERT_TRUE(as(kOwner, "253", {{"groupId", "500"}, {"type", "1"}, {"memberUserid", kMember}}).ok);
  EXPECT_EQ(servers_->groups().isMember("500", kMember), true);
  auto changed = notices(kMember, "groupUsershipTypeChange");
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0]["payloadJson"]["groupUsershipType"], "1");
  EXPECT_EQ(changed[0]["payloadJson"]["groupId"], "500");
  // Taken back so that she is a plain member when the hand-over to her is tried below.
  ASSERT_TRUE(as(kOwner, "253", {{"groupId", "500"}, {"type", "2"}, {"memberUserid", kMember}}).ok);
  EXPECT_EQ(as(kOwner, "715", {{"groupId", "500"}, {"memberUserId", kMember}}).entity["type"], "2");

  // The hand-over swaps the owner and an administrator.
  EXPECT_FALSE(as(kOwner, "252", {{"groupId", "500"}, {"memberUserid", kMember}}).ok)
      << "only to an administrator";
  const Reply handed = as(kOwner, "252", {{"groupId", "500"}, {"memberUserid", kAdministrator}});
  ASSERT_TRUE(handed.ok);
  // The answer gives the former owner's new role: he stays in the group as an administrator.
  EXPECT_EQ(handed.entity["type"], "1");
  EXPECT_EQ(as(kOwner, "231", {{"groupId", "500"}}).entity["groupUsershipType"], "1");
  EXPECT_EQ(as(kAdministrator, "231", {{"groupId", "500"}}).entity["groupUsershipType"], "0");

  // Invited users join at once and hear of it; removed ones leave and hear of that.
  const std::string invited = newcomer();
  // A manager can invite only users he knows, so he follows the newcomer first.
  ASSERT_TRUE(as(kOwner, "109", {{"frienduserid", invited}}).ok);
  // The user numbers end with a comma here and are only separated by one in the removal below;
  // both forms are accepted.
  ASSERT_TRUE(as(kOwner, "258", {{"groupId", "500"}, {"userids", invited + ","}}).ok);
  EXPECT_TRUE(servers_->groups().isMember("500", invited));
  EXPECT_EQ(notices(invited, "joinGroupApplicationAccept").size(), 1u);
  // Sent by the former owner, now an administrator, who may remove plain members.
  ASSERT_TRUE(as(kOwner, "711", {{"groupId", "500"}, {"memberUserId", kMember + std::string(",") + invited}}).ok);
  EXPECT_FALSE(servers_->groups().isMember("500", kMember));
  EXPECT_FALSE(servers_->groups().isMember("500", invited));
  for (const std::string& user : {std::string(kMember), invited}) {
    const auto kicked = notices(user, "kickOffGroup");
    ASSERT_EQ(kicked.size(), 1u) << user;
    EXPECT_EQ(kicked[0]["payloadJson"]["groupId"], "500");
  }
  const Reply after = as(kAdministrator, "238", {{"groupId", "500"}, {"type", "members"}});
  for (const auto& section : after.entity)
    for (const auto& entry : section["list"]) EXPECT_NE(entry["userid"], kMember);
}

// Two rules are tried together: the inviter must manage the group, and each invited user must be
// one he follows or is friends with and who has not black-listed him.
TEST_F(GroupRequestsTest, OnlyAManagerInvitesAndOnlyUsersHeKnowsWhoDidNotBlockHim) {
  const std::string followed = newcomer("13800000071");
  const std::string stranger = newcomer("13800000072");
  const std::string blocking = newcomer("13800000073");
  const std::string adminsFriend = newcomer("13800000074");
  for (const std::string& user : {followed, blocking})
    ASSERT_TRUE(as(kOwner, "109", {{"frienduserid", user}}).ok);
  // The plain member follows this user too, so her refusal below can come only from her role.
  ASSERT_TRUE(as(kMember, "109", {{"frienduserid", followed}}).ok);
  ASSERT_TRUE(as(kAdministrator, "109", {{"frienduserid", adminsFriend}}).ok);
  // They follow each other, which makes them friends.
  ASSERT_TRUE(as(adminsFriend, "109", {{"frienduserid", kAdministrator}}).ok);
  // Black-listing him after the owner followed: the owner follows again, still black-listed.
  ASSERT_TRUE(as(blocking, "226", {{"userid", kOwner}}).ok);
  // The follow itself succeeds, so the refused invitation below shows that the black list counts
  // even where the inviter follows the user.
  ASSERT_TRUE(as(kOwner, "109", {{"frienduserid", blocking}}).ok);

  // An invitation, described for the failure message, and whether it must succeed.
  struct Case {
    const char* what;
    const char* inviter;
    std::string userids;
    bool ok;
  };
  // The refusals come before the two that succeed. In the mixed case one stranger makes the whole
  // request fail, so the followed user must not join by it; his one notice, counted at the end,
  // comes from the last case.
  const Case cases[] = {
      {"a member, of a user he follows", kMember, followed + ",", false},
      {"the owner, of a stranger", kOwner, stranger + ",", false},
      {"the owner, of one who black-listed him", kOwner, blocking + ",", false},
      {"the owner, of one he follows and a stranger", kOwner, followed + "," + stranger + ",", false},
      {"an administrator, of his friend", kAdministrator, adminsFriend + ",", true},
      {"the owner, of one he follows", kOwner, followed + ",", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(as(c.inviter, "258", {{"groupId", "500"}, {"userids", c.userids}}).ok, c.ok);
  }
  for (const std::string& user : {stranger, blocking})
    EXPECT_FALSE(servers_->groups().isMember("500", user)) << user;
  EXPECT_TRUE(notices(stranger, "joinGroupApplicationAccept").empty());
  EXPECT_TRUE(notices(blocking, "joinGroupApplicationAccept").empty());
  // Each who joined is told once, as a member whose application was accepted.
  for (const std::string& user : {followed, adminsFriend}) {
    SCOPED_TRACE(user);
    EXPECT_TRUE(servers_->groups().isMember("500", user));
    const auto told = notices(user, "joinGroupApplicationAccept");
    // Exactly one, although his number was also in two refused invitations.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0]["payloadJson"]["groupId"], "500");
    EXPECT_FALSE(GameCommon::fieldText(told[0]["payloadJson"], "groupName").empty());
  }
}

// The notice goes out as a chat message from its author, and the author can then list it with the
// numbers of those who have read it.
TEST_F(GroupRequestsTest, ANoticeReachesEachReceiverFromItsSenderAndIsListedWithItsReaders) {
  EXPECT_FALSE(as(kMember, "716", {{"groupId", "500"}, {"content", "今晚八点集合"}, {"toUserId", kOwner}}).ok)
      << "members publish no notices";
  ASSERT_TRUE(as(kOwner, "716", {{"groupId", "500"}, {"content", "今晚八点集合"},
                                 {"toUserId", std::string(kMember) + "," + kAdministrator}})
                  .ok);
  for (const std::string& user : {std::string(kMember), std::string(kAdministrator)}) {
    // Beside the demo world's first message between the demo users.
    std::vector<Json> got;
    // The payload is looked at only if it is an object, as ordinary messages of the same type may
    // have none.
    for (const Json& kept : notices(user, "normalchat"))
      if (kept["payloadJson"].is_object() && kept["payloadJson"].value("type", "") == "sendGroupNotice")
        got.push_back(kept);
    ASSERT_EQ(got.size(), 1u) << user;
    EXPECT_EQ(got[0]["body"], "今晚八点集合");
    // From the author's own address, not from the system's as with the application notices.
    EXPECT_EQ(got[0]["from"], std::string(kOwner) + "@chat.zorvi");
    EXPECT_EQ(got[0]["payloadJson"]["type"], "sendGroupNotice");
  }
  const Reply list = as(kOwner, "717", {{"userid", kOwner}});
  ASSERT_EQ(list.entity.size(), 1u);
  EXPECT_EQ(list.entity[0]["content"], "今晚八点集合");
  // Counts the two receivers named in the request, not the members of the group.
  EXPECT_EQ(list.entity[0]["totalCount"], "2");
  EXPECT_EQ(list.entity[0]["notRead"], "2") << "nobody's client took it yet";
  const Reply detail = as(kOwner, "718", {{"noticeId", list.entity[0]["noticeId"]}});
  ASSERT_TRUE(detail.ok);
  EXPECT_EQ(detail.entity["notReadUser"].size(), 2u);
  EXPECT_EQ(detail.entity["hasReadUser"].size(), 0u);
  // She received the notice, but the list holds what the asker published.
  EXPECT_TRUE(as(kMember, "717").entity.empty()) << "only one's own notices";
}

// Reading is reported with a request of its own, "719", and moves the receiver from one list of
// the detail to the other.
TEST_F(GroupRequestsTest, AReceiverWhoReadANoticeIsListedAmongItsReaders) {
  ASSERT_TRUE(as(kOwner, "716", {{"groupId", "500"}, {"content", "周六比赛"},
                                 {"toUserId", std::string(kMember) + "," + kAdministrator}})
                  .ok);
  const std::string noticeId = as(kOwner, "717").entity[0]["noticeId"];
  // The newcomer is not in the group either; the refusal must not add him to the readers checked
  // below.
  EXPECT_FALSE(as(newcomer(), "719", {{"noticeId", noticeId}}).ok) << "not one of its receivers";
  ASSERT_TRUE(as(kMember, "719", {{"noticeId", noticeId}}).ok);
  ASSERT_TRUE(as(kMember, "719", {{"noticeId", noticeId}}).ok) << "reading twice is no fault";
  const Reply detail = as(kOwner, "718", {{"noticeId", noticeId}});
  ASSERT_TRUE(detail.ok);
  // Still one entry after she reported it twice, so a reader is listed once.
  ASSERT_EQ(detail.entity["hasReadUser"].size(), 1u);
  EXPECT_EQ(detail.entity["hasReadUser"][0]["userid"], kMember);
  ASSERT_EQ(detail.entity["notReadUser"].size(), 1u);
  EXPECT_EQ(detail.entity["notReadUser"][0]["userid"], kAdministrator);
}

TEST_F(GroupRequestsTest, EachAskerSeesTheMembersUnderTheRemarkNamesHeGaveThem) {
  // Tells a member without a remark name, "", from one who is missing, "(not listed)", so that an
  // absent member can't pass for one without a name.
  const auto aliasIn = [](const Json& list, const std::string& userId) {
    for (const Json& member : list)
      if (GameCommon::fieldText(member, "userid") == userId) return GameCommon::fieldText(member, "alias");
    return std::string("(not listed)");
  };
  const Reply before = as(kOwner, "670", {{"groupId", "500"}});
  // Kept from the first answer, to be sent back as the version a client would hold.
  const std::string version = before.entity["groupUserMills"];
  EXPECT_EQ(aliasIn(before.entity["groupUserList"], kMember), "");
  ASSERT_TRUE(as(kOwner, "117", {{"frienduserid", kMember}, {"friendalias", "小雨"}}).ok);

  // The mention picker's list changes its version with the name, so the picker takes it anew.
  const Reply after = as(kOwner, "670", {{"groupId", "500"}, {"groupUserMills", version}});
  // The client's version is out of date, so the list comes with the answer, and the next line can
  // look for the new name in it.
  EXPECT_NE(after.entity["groupUserMills"], version);
  EXPECT_EQ(aliasIn(after.entity["groupUserList"], kMember), "小雨");
  // The member list's sections and one member's record carry it too ...
  Json listed = Json::array();
  const Reply sections = as(kOwner, "332", {{"groupId", "500"}});
  // The sections are joined into one list, as the helper searches a plain list of members.
  for (const Json& section : sections.entity)
    for (const Json& member : section["list"]) listed.push_back(member);
  EXPECT_EQ(aliasIn(listed, kMember), "小雨");
  EXPECT_EQ(as(kOwner, "715", {{"memberUserId", kMember}, {"groupId", "500"}}).entity["alias"], "小雨");
  // ... for him alone: another member sees her without it.
  EXPECT_EQ(aliasIn(as(kAdministrator, "670", {{"groupId", "500"}}).entity["groupUserList"], kMember), "");
}

// The times are compared exactly, to the millisecond, which works because the test sets the clock
// itself. From the move of the clock on, the administrator asks nothing, so his time must stay
// that of his position.
TEST_F(GroupRequestsTest, AMembersLastActiveTimeIsHisLastRequestOrPositionNotWhenHisAccountWasMade) {
  // The demo world was made now, and placed the administrator's last reported position 45
  // minutes before (its positions' "minutesAgo"); three hours later the member asks something,
  // the administrator does not.
  constexpr int64_t kAdministratorPositionMinutesAgo = 45;
  // Worked out before the clock moves: 45 minutes are 2,700,000 milliseconds before the time the
  // world was made.
  const std::string reported = std::to_string(base::nowMs() - kAdministratorPositionMinutesAgo * 60000);
  // The clock is set in seconds, so three hours are 10,800; the answers carry milliseconds.
  test::clock().setNow(base::now() + 3 * 3600);
  // Taken after the move, as the member's next request happens at this time and is her last
  // activity.
  const std::string asked = std::to_string(base::nowMs());
  const Reply sections = as(kMember, "332", {{"groupId", "500"}});
  ASSERT_TRUE(sections.ok);
  std::map<std::string, std::string> active;
  for (const Json& section : sections.entity)
    for (const Json& member : section["list"])
      active[GameCommon::fieldText(member, "userid")] = GameCommon::fieldText(member, "updateUserLocationDate");
  EXPECT_EQ(active[kMember], asked);
  EXPECT_EQ(active[kAdministrator], reported);
  // The mention picker's list follows the same rule.
  const Reply picker = as(kOwner, "670", {{"groupId", "500"}});
  std::string pickerActive;
  for (const Json& member : picker.entity["groupUserList"])
    if (GameCommon::fieldText(member, "userid") == kAdministrator)
      pickerActive = GameCommon::fieldText(member, "updateUserLocationDate");
  EXPECT_EQ(pickerActive, reported);
  // So do his page and the user search, which also tell where he is.
  for (const auto& [userId, expected] : {std::pair{kMember, asked}, std::pair{kAdministrator, reported}}) {
    EXPECT_EQ(GameCommon::fieldText(as(kOwner, "201", {{"userid", userId}}).entity["user"], "updateUserLocationDate"),
              expected)
        << userId << "'s page";
    // Stays empty if the search doesn't find the user, and then the comparison fails.
    std::string searched;
    const Reply found = as(kOwner, "214", {{"argument", userId}, {"pageIndex", "0"}});
    ASSERT_TRUE(found.ok) << found.entity.dump();
    for (const Json& user : found.entity["users"])
      if (GameCommon::fieldText(user, "userid") == userId) searched = GameCommon::fieldText(user, "updateUserLocationDate");
    EXPECT_EQ(searched, expected) << userId << " found by the search";
  }
}

// Two parts: the version that saves sending the members again, and the count of mentions of all,
// which the managers share.
TEST_F(GroupRequestsTest, TheMentionPickerGetsTheMembersOnceAVersionAndTheManagersThreeMentionsOfAll) {
  const Reply first = as(kMember, "670", {{"groupId", "500"}});
  ASSERT_TRUE(first.ok);
  const std::string version = first.entity["groupUserMills"];
  EXPECT_FALSE(version.empty());
  // A set, as only the presence of the three demo users is checked, not their order.
  std::set<std::string> ids;
  for (const Json& member : first.entity["groupUserList"]) {
    ids.insert(GameCommon::fieldText(member, "userid"));
    for (const char* key : {"nameSort", "alias", "groupNickName", "nickname", "img", "gender"})
      EXPECT_TRUE(member.contains(key)) << key;
    EXPECT_FALSE(GameCommon::fieldText(member, "nameSort").empty()) << "filed under an index key";
  }
  for (const char* user : {kOwner, kMember, kAdministrator}) EXPECT_TRUE(ids.contains(user)) << user;
  // The version the client holds spares the list; a changed nickname makes a new one.
  const Reply same = as(kMember, "670", {{"groupId", "500"}, {"groupUserMills", version}});
  EXPECT_EQ(same.entity["groupUserMills"], version);
  // The empty list means that nothing changed, not that the group has no members.
  EXPECT_TRUE(same.entity["groupUserList"].empty());
  ASSERT_TRUE(as(kMember, "714", {{"groupId", "500"}, {"nickName", "夜雨不归"}}).ok);
  const Reply changed = as(kMember, "670", {{"groupId", "500"}, {"groupUserMills", version}});
  EXPECT_NE(changed.entity["groupUserMills"], version);
  // The new version brings the full list, not just the member who changed.
  EXPECT_EQ(changed.entity["groupUserList"].size(), first.entity["groupUserList"].size());
  EXPECT_FALSE(as(newcomer(), "670", {{"groupId", "500"}}).ok) << "only members see them";

  // Mentioning all members: three a day for the group, by its owner or administrators.
  EXPECT_EQ(as(kOwner, "712", {{"groupId", "500"}}).entity, "3");
  // The refused attempt must not use up a mention: the owner's first one below still leaves 2.
  EXPECT_FALSE(as(kMember, "713", {{"groupId", "500"}}).ok);
  // "713" uses one mention and answers how many are left, so three uses by two managers give 2, 1
  // and 0, while "712" only reads the count.
  EXPECT_EQ(as(kOwner, "713", {{"groupId", "500"}}).entity, "2");
  EXPECT_EQ(as(kAdministrator, "713", {{"groupId", "500"}}).entity, "1");
  EXPECT_EQ(as(kMember, "712", {{"groupId", "500"}}).entity, "1") << "the count is the group's";
  EXPECT_EQ(as(kOwner, "713", {{"groupId", "500"}}).entity, "0");
  EXPECT_FALSE(as(kOwner, "713", {{"groupId", "500"}}).ok) << "none left today";
  // The refused fourth use leaves the count at 0.
  EXPECT_EQ(as(kOwner, "712", {{"groupId", "500"}}).entity, "0");
}

}  // namespace

}  // namespace group_requests_test
