// Creating and filling groups on the stand-ins: the interest tags with their categories' order,
// the proposed players (users nobody signs in as), a created group owned by its creator, listed
// by his next "230", filled with up to "amount" proposed players and relayed by the chat server,
// the checks of level and fans, and inviting into a group only by its managers.

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "base/Json.h"
#include "support/RawChatClient.h"
#include "servers/StandInFixture.h"
#include "serving/AccountBook.h"
#include "serving/ChatWire.h"
#include "serving/GroupBook.h"
#include "serving/MessageKeeper.h"
#include "serving/StandInChatServer.h"

namespace group_create_requests_test {

namespace {

using Json = base::Json;
using namespace std::chrono_literals;

// A demo user whose level and fans are enough for each kind of group; the test of the demo creator
// below holds the demo data to that.
constexpr const char* kCreator = "10001";
// Another demo user who signs in, so he must not be proposed as a player. The test of the checks
// sets his level and fans itself.
constexpr const char* kOther = "10002";

// The tests create groups in a restarted demo world, so the counts of proposed players and members
// start afresh in each.
class GroupCreateRequestsTest : public test::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    restart(/*demoWorld=*/true);
  }
  // Makes a request in the user's name, with a token issued for that call, so a test can switch
  // between users from line to line.
  Reply as(const std::string& user, const std::string& code, const Json& params = Json::object()) {
    return call(code, params, servers_->accounts().issueToken(user));
  }
  // Keeps one entry for each row, with "" for a row without a userid, so the size is also the
  // number of rows.
  static std::vector<std::string> userIds(const Json& list) {
    std::vector<std::string> out;
    for (const auto& row : list) out.push_back(row.value("userid", ""));
    return out;
  }
  // The parameters of an interest group (groupType "4") that a user of level five may create. The
  // tests change or erase single fields of it, so a refusal can be put down to that field.
  Json interestGroup(const std::string& name) {
    return {{"groupName", name}, {"gameid", "1"}, {"characterId", "c1001"}, {"groupType", "4"},
            {"info", "一起听歌一起开黑的群"}, {"infoImg", "k1,k2,"}, {"backgroundImg", "head-key"},
            {"tagIds", "51"}};
  }
};

// The order is a list of category names, and each name must be a key of the same entity with tags
// under it.
TEST_F(GroupCreateRequestsTest, TagsComeWithTheirCategoriesOrderAndCandidatesNeverSignIn) {
  const Reply tags = as(kCreator, "236", {{"characterId", "c1001"}, {"gameid", "1"}});
  ASSERT_TRUE(tags.ok);
  const Json order = tags.entity["sortList"];
  ASSERT_TRUE(order.is_array());
  // Without this an empty order would pass, as the loop below would check nothing.
  ASSERT_FALSE(order.empty());
  for (const auto& category : order) {
    // Fatal, because the next line looks the category up by this name.
    ASSERT_TRUE(tags.entity.contains(category.get<std::string>())) << category;
    EXPECT_FALSE(tags.entity[category.get<std::string>()].empty());
  }

  // Type "4" is left out: an interest group is not filled with proposed players when it is
  // created.
  for (const char* type : {"0", "1", "2", "3"}) {
    SCOPED_TRACE(type);
    const Reply found = as(kCreator, "341", {{"groupType", type}, {"gameid", "1"}, {"characterId", "c1001"}});
    ASSERT_TRUE(found.ok);
    const auto ids = userIds(found.entity);
    ASSERT_FALSE(ids.empty());
    // The asker must not be proposed to himself.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), kCreator), 0);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), kOther), 0) << "a demo user who signs in";
    EXPECT_FALSE(found.entity[0].value("show", "").empty());
    for (const auto& candidate : found.entity) EXPECT_FALSE(candidate.value("value", "").empty());
  }
}

// Goes through two creations by the same user: an interest group that starts with him alone, and a
// same-tier group filled with players, whose chat is then tried with a real connection.
TEST_F(GroupCreateRequestsTest, ACreatedGroupIsTheCreatorsListedAndRelayed) {
  // The number of players proposed, used below to work out how large the filled group must be.
  const size_t quiet = userIds(as(kCreator, "341", {{"groupType", "1"}}).entity).size();
  // At least two are needed for the next check to mean something: the interest group asks for 2
  // players and must get none although they are there.
  ASSERT_GE(quiet, 2u);
  Json params = interestGroup("音乐开黑");
  params["amount"] = "2";  // not for interest groups
  const Reply made = as(kCreator, "342", params);
  ASSERT_TRUE(made.ok) << made.error;
  const std::string groupId = made.entity.value("groupId", "");
  ASSERT_FALSE(groupId.empty());
  // The creator is the one member, so "amount" had no effect on this kind.
  EXPECT_EQ(servers_->groups().members(groupId), std::vector<std::string>{kCreator});
  // Its creator hears that the group passed the review, as a notice of the group.
  const auto kept = servers_->keeper().kept(kCreator);
  const auto review = std::find_if(kept.begin(), kept.end(), [](const auto& message) {
    return message.text(serving::msg::kMsgType) == "groupApplicationAccept";
  });
  // Fatal, as the next line reads the message found.
  ASSERT_NE(review, kept.end()) << "no review notice for the creator";
  // A payload that can't be parsed becomes null here, so the comparison fails instead of the
  // parsing.
  EXPECT_EQ(base::parseJson(review->text(serving::msg::kPayload)).value_or(Json())["groupId"], groupId);

  const Reply mine = as(kCreator, "230");
  const auto listed = std::find_if(mine.entity.begin(), mine.entity.end(),
                                   [&](const Json& g) { return g.value("groupId", "") == groupId; });
  ASSERT_NE(listed, mine.entity.end());
  // "0" is the role of the owner.
  EXPECT_EQ((*listed)["groupUsershipType"], "0");
  EXPECT_EQ((*listed)["groupName"], "音乐开黑");
  // The picture keys come back as they were sent, with the trailing comma.
  EXPECT_EQ((*listed)["infoImg"], "k1,k2,");
  // The tag was sent as the text "51" in tagIds and comes back as an object in a list.
  EXPECT_EQ((*listed)["tags"][0]["tagId"], "51");

  // A same-tier group takes up to "amount" proposed players.
  Json tier = interestGroup("同阶上分");
  tier["groupType"] = "2";
  // A same-tier group is created without tags, while an interest group without them is refused.
  tier.erase("tagIds");
  // Asks for five more than there are. With 2 proposed players the amount is "7" and the group
  // gets 3 members: the creator and the two.
  tier["amount"] = std::to_string(quiet + 5);
  const Reply filled = as(kCreator, "342", tier);
  ASSERT_TRUE(filled.ok);
  const std::string tierId = filled.entity.value("groupId", "");
  EXPECT_EQ(servers_->groups().members(tierId).size(), quiet + 1) << "all proposed players, no more";
  EXPECT_NE(tierId, groupId);

  // The chat server relays the new group's messages to its members.
  const std::string member = servers_->groups().members(tierId)[1];
  // Only the creator connects. The other member has no connection here, so a message relayed to
  // him stays in the keeper, where the test can find it.
  test::RawChatClient client(servers_->chat().port());
  const auto answer = client.signIn(kCreator, servers_->accounts().issueToken(kCreator));
  ASSERT_TRUE(answer && answer->status == 0);
  // The sign-in answer can reach the client before the server's main loop has run, so the test
  // waits until the server counts him as online before it sends.
  ASSERT_TRUE(test::pumpMainUntil([&] { return servers_->chat().isOnline(kCreator); }));
  ChatMsg text;
  text.msgId = "m-1";
  text.from = "ignored@chat.zorvi";
  // Groups are addressed under "group.chat.zorvi", users under "chat.zorvi".
  text.toUser = tierId + "@group.chat.zorvi";
  text.msgType = "groupchat";
  text.msgTime = "1781488800000";
  text.body = Json{{"userNickName", "晨风"}, {"content", "来"}}.dump();
  client.send(encodeChatFrame(text));
  ASSERT_TRUE(test::pumpMainUntil([&] { return !servers_->keeper().kept(member).empty(); }));
  EXPECT_EQ(servers_->keeper().kept(member).back().text(serving::msg::kMsgType), "groupchat");
}

// Tries both limits at their edges: level 4 against 5, and 1999 fans against 2000.
TEST_F(GroupCreateRequestsTest, CreatingNeedsLevelFiveAndFansForAFansGroup) {
  // Plenty of fans, so the refusal can come only from the level.
  servers_->accounts().mergeUser(kOther, {{"level", "4"}, {"fansnum", "5000"}});
  EXPECT_FALSE(as(kOther, "342", interestGroup("四级的群")).ok);
  // Level five is enough for an interest group, and 1999 fans don't matter to it.
  servers_->accounts().mergeUser(kOther, {{"level", "5"}, {"fansnum", "1999"}});
  EXPECT_TRUE(as(kOther, "342", interestGroup("五级的群")).ok);
  Json fans = interestGroup("粉丝群");
  fans["groupType"] = "1";
  fans["amount"] = "3";
  // The same parameters are accepted two lines below, once the fans are 2000, so nothing else in
  // them is the reason for this refusal.
  EXPECT_FALSE(as(kOther, "342", fans).ok);
  // Merging changes only the field given: the level stays at "5", without which the next creation
  // would fail.
  servers_->accounts().mergeUser(kOther, {{"fansnum", "2000"}});
  EXPECT_TRUE(as(kOther, "342", fans).ok);
  Json noTag = interestGroup("没标签");
  noTag.erase("tagIds");
  EXPECT_FALSE(as(kOther, "342", noTag).ok);
}

// Guards the demo data rather than the requests: a lower level or fewer than 2000 fans would shut
// the demo user out of some kinds of group.
TEST_F(GroupCreateRequestsTest, TheDemoCreatorMayCreateEveryKind) {
  const Reply record = as(kCreator, "201", {{"userid", kCreator}});
  ASSERT_TRUE(record.ok);
  EXPECT_EQ(record.entity["level"], "5");
  // A missing count reads as "0", so the check fails instead of the conversion.
  EXPECT_GE(std::stoi(record.entity.value("fansnum", "0")), 2000);
}

// Members are counted before and after each invitation, so a refusal that still added somebody
// would be noticed.
TEST_F(GroupCreateRequestsTest, OnlyManagersInviteIntoAGroup) {
  const Reply made = as(kCreator, "342", interestGroup("邀请测试"));
  const std::string groupId = made.entity.value("groupId", "");
  const auto before = servers_->groups().members(groupId).size();
  const Reply offered = as(kCreator, "350", {{"groupId", groupId}});
  ASSERT_TRUE(offered.ok);
  // Somebody must be on offer, or the invitation of one player below could not add a member.
  ASSERT_FALSE(offered.entity.empty());

  EXPECT_FALSE(as(kOther, "351", {{"groupId", groupId}, {"amount", "2"}}).ok) << "not a member";
  EXPECT_EQ(servers_->groups().members(groupId).size(), before);
  EXPECT_TRUE(as(kCreator, "351", {{"groupId", groupId}, {"amount", "1"}}).ok);
  EXPECT_EQ(servers_->groups().members(groupId).size(), before + 1);
  // The one who joined is proposed no more.
  const auto again = userIds(as(kCreator, "350", {{"groupId", groupId}}).entity);
  // One joined, so the list is one shorter: the offer depends on who is in the group by now.
  EXPECT_EQ(again.size(), offered.entity.size() - 1);
  // The creator may invite into his own group, but a group number that isn't known is refused.
  EXPECT_FALSE(as(kCreator, "351", {{"groupId", "999999"}, {"amount", "1"}}).ok);
}

}  // namespace

}  // namespace group_create_requests_test
