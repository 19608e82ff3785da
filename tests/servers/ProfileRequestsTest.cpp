// The stand-in's user-page requests through the program's own request sender: relations kept per
// pair of users and answered as the asker stands, remarks, the black list, the channels of the
// demo world, the moderator flag and bans that only the moderator may make.

#include <chrono>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "StandInFixture.h"
#include "support/RawChatClient.h"
#include "base/Clock.h"
#include "serving/AccountBook.h"
#include "serving/ChatWire.h"
#include "serving/MessageKeeper.h"
#include "serving/StandInChatServer.h"

namespace profile_requests_test {

namespace {

using base::Json;

// Sends numbered requests through the inherited call() with a token that decides who is asking,
// then checks the reply's entity or error code. Tokens come straight from the account book, so no
// test signs in over the request path. A change is usually confirmed from a second side: user page
// 201 asked as another user, or the messages the keeper holds for the person affected. Order
// matters within a test, because later requests build on the relations, remarks or bans that
// earlier ones left behind.
class ProfileRequestsTest : public test::StandInTest {
 protected:
  // Two calls for one user give two independent sessions; the sign-out test relies on that.
  std::string tokenOf(const std::string& userId) { return servers_->accounts().issueToken(userId); }
  // The argument order matters: after 10001 alone follows 10002, shiptype("10001", "10002") is "2"
  // and the reverse is "3". The check is an EXPECT because gtest's ASSERT macros need a function
  // returning void.
  std::string shiptype(const std::string& asker, const std::string& userId) {
    const Reply reply = call("201", Json{{"userid", userId}}, tokenOf(asker));
    EXPECT_TRUE(reply.ok);
    return GameCommon::fieldText(reply.entity, "shiptype");
  }
};

// The answers used here: "1" both follow, "2" only the asker follows, "3" only the other follows,
// "unkown" neither. That last spelling is what the server sends, so it has to stay as it is.
TEST_F(ProfileRequestsTest, RelationsAreKeptPerPairAndAnsweredAsTheAskerStands) {
  const std::string a = tokenOf("10001");
  const std::string b = tokenOf("10002");
  struct Step {
    const char* name;
    const char* code;
    // Points at a or b itself, not at a copy: the loop compares this address with &a to learn who
    // asked.
    const std::string* token;
    const char* target;
    // Sent along with the code: in these steps "1" goes with a one-sided relation and "2" with a
    // mutual one, both for following (109) and for ending it (110).
    const char* type;
    const char* answer;  // the asker's relation the server answers
    // What user page 201 shows 10001 about 10002 after the step; bToA is the same page asked the
    // other way round.
    const char* aToB;
    const char* bToA;
    // The notice the target is told of it with, from the asker, and how he now stands to the
    // asker as it says; none when nothing changed.
    const char* notice;
    // Written from the target's side, so it matches the target's own view, except that no relation
    // is told as an empty string where the page says "unkown".
    const char* told;
  };
  // The rows form one story and can't be reordered. In the fourth, both stand at "1"; 10001
  // deletes the friend and drops to "3" because 10002 still follows him, while 10002 is told "2".
  const std::vector<Step> steps = {
      {"10001 follows 10002", "109", &a, "10002", "1", "2", "2", "3", "sayHello", "3"},
      {"10001 follows 10002 again", "109", &a, "10002", "1", "2", "2", "3", nullptr, nullptr},
      {"10002 follows back", "109", &b, "10001", "2", "1", "1", "1", "sayHello", "1"},
      {"10001 deletes the friend", "110", &a, "10002", "2", "3", "3", "2", "deletePerson", "2"},
      {"10002 unfollows", "110", &b, "10001", "1", "unkown", "unkown", "unkown", "deletePerson", ""},
  };
  // Filters by message type so that anything else kept for the user doesn't disturb the counts.
  const auto notices = [this](const std::string& user) {
    std::vector<serving::WireTexts> found;
    for (const auto& message : servers_->keeper().kept(user))
      if (message.text(serving::msg::kMsgType) == "sayHello" || message.text(serving::msg::kMsgType) == "deletePerson")
        found.push_back(message);
    return found;
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    // Notices pile up over the steps: 10002 already has one from the first row when the fourth
    // adds another, so only the growth is checked.
    const size_t before = notices(step.target).size();
    const Reply reply = call(step.code, Json{{"frienduserid", step.target}, {"type", step.type}}, *step.token);
    ASSERT_TRUE(reply.ok);
    // Compares the whole object, so an extra field in the answer would fail too.
    EXPECT_EQ(reply.entity, (Json{{"shiptype", step.answer}}));
    EXPECT_EQ(shiptype("10001", "10002"), step.aToB);
    EXPECT_EQ(shiptype("10002", "10001"), step.bToA);
    const auto told = notices(step.target);
    // Repeating a follow succeeds and answers the same relation, but must not notify the target a
    // second time.
    if (step.notice == nullptr) {
      EXPECT_EQ(told.size(), before) << "told of a relation that did not change";
      continue;
    }
    // Has to stop the test on a mismatch, since back() on an empty vector is undefined.
    ASSERT_EQ(told.size(), before + 1);
    const std::string asker = step.token == &a ? "10001" : "10002";
    EXPECT_EQ(told.back().text(serving::msg::kMsgType), step.notice);
    EXPECT_EQ(told.back().text(serving::msg::kFrom), asker + "@" + servers_->chat().domain());
    // A payload that doesn't parse becomes a null Json, which differs from the expected object and
    // so fails the check instead of throwing.
    EXPECT_EQ(base::parseJson(told.back().text(serving::msg::kPayload)).value_or(Json()),
              (Json{{"shiptype", step.told}}));
  }
}

TEST_F(ProfileRequestsTest, TheUserPageCarriesTheAskersRemarkAndTheFollowers) {
  const std::string a = tokenOf("10001");
  // Taken before the remark and the follow, as the baseline for the follower count.
  const Reply before = call("201", Json{{"userid", "10002"}}, a);
  ASSERT_TRUE(before.ok);
  for (const char* key : {"shiptype", "title", "titleObj", "gameids", "groupNum", "characters",
                          "latestDynamicMsg", "groupList", "zannum", "fansnum", "user"}) {
    EXPECT_TRUE(before.entity.contains(key)) << key;
  }
  for (const char* key : {"userid", "alias", "signature", "superstar", "createTime", "state"}) {
    EXPECT_TRUE(before.entity["user"].contains(key)) << key;
  }
  EXPECT_EQ(before.entity["user"]["userid"], "10002");
  ASSERT_TRUE(call("117", Json{{"frienduserid", "10002"}, {"friendalias", "小夜"}}, a).ok);
  ASSERT_TRUE(call("109", Json{{"frienduserid", "10002"}, {"type", "1"}}, a).ok);
  const Reply after = call("201", Json{{"userid", "10002"}}, a);
  EXPECT_EQ(after.entity["user"]["alias"], "小夜");
  // The counts travel as text and 10002 may already have followers, so the numbers are parsed and
  // compared as a difference of one.
  EXPECT_EQ(std::stoi(after.entity["fansnum"].get<std::string>()),
            std::stoi(before.entity["fansnum"].get<std::string>()) + 1);
  EXPECT_EQ(call("201", Json{{"userid", "10002"}}, tokenOf("10003")).entity["user"]["alias"], "")
      << "a remark is the asker's own";
  // An empty remark is accepted and clears the earlier one.
  ASSERT_TRUE(call("117", Json{{"frienduserid", "10002"}, {"friendalias", ""}}, a).ok);
  EXPECT_EQ(call("201", Json{{"userid", "10002"}}, a).entity["user"]["alias"], "");
}

// The one black-listed is told of it as of an unfollow, once: black-listing her again ends no
// follow of hers.
TEST_F(ProfileRequestsTest, BlackListingEndsBothRelations) {
  const std::string a = tokenOf("10001");
  const std::string b = tokenOf("10002");
  // Both directions are set up first, so that black-listing has two relations to end.
  ASSERT_TRUE(call("109", Json{{"frienduserid", "10002"}, {"type", "1"}}, a).ok);
  ASSERT_TRUE(call("109", Json{{"frienduserid", "10001"}, {"type", "2"}}, b).ok);
  // Counts the "deletePerson" notices alone; the "sayHello" that 10001's follow sends to 10002
  // stays out of the count.
  const auto unfollows = [this] {
    std::vector<serving::WireTexts> found;
    for (const auto& message : servers_->keeper().kept("10002"))
      if (message.text(serving::msg::kMsgType) == "deletePerson") found.push_back(message);
    return found;
  };
  const size_t before = unfollows().size();
  // This request names its target "userid", unlike 109, 110 and 117, which use "frienduserid".
  ASSERT_TRUE(call("226", Json{{"userid", "10002"}}, a).ok);
  EXPECT_EQ(shiptype("10001", "10002"), "unkown");
  EXPECT_EQ(shiptype("10002", "10001"), "unkown");
  const auto told = unfollows();
  ASSERT_EQ(told.size(), before + 1) << "the one black-listed was not told that he stopped following her";
  EXPECT_EQ(told.back().text(serving::msg::kFrom), "10001@" + servers_->chat().domain());
  EXPECT_EQ(base::parseJson(told.back().text(serving::msg::kPayload)).value_or(Json()), (Json{{"shiptype", ""}}));
  // The repeat must still succeed, yet leave the notice count where the first one put it.
  ASSERT_TRUE(call("226", Json{{"userid", "10002"}}, a).ok);
  EXPECT_EQ(unfollows().size(), before + 1);
}

TEST_F(ProfileRequestsTest, ChannelsModeratorAndBans) {
  const std::string a = tokenOf("10001");
  // 10002 asks about 10001's channels below, which shows that the list follows the "userId" sent
  // and not the asker.
  const std::string b = tokenOf("10002");
  // A user's channels are the ones he keeps, as the channel requests describe them.
  EXPECT_EQ(call("778", Json{{"userId", "10001"}}, b).entity["channelList"], Json::array());
  for (const char* name : {"晨风的攻略小屋", "艾欧尼亚开黑"})
    ASSERT_TRUE(call("759", Json{{"type", 1}, {"name", name}, {"gameid", "1"}, {"intro", "一起玩"},
                                 {"masterNickName", "屋主"}, {"memberNickName", "茶客"}, {"comparison", "位"}},
                     a)
                    .ok);
  const Reply channels = call("778", Json{{"userId", "10001"}}, b);
  ASSERT_TRUE(channels.ok);
  // Guards the index below; the list is expected in order of creation, so the first entry is the
  // first name sent.
  ASSERT_EQ(channels.entity["channelList"].size(), 2u);
  EXPECT_EQ(GameCommon::fieldText(channels.entity, "channelCount"), "2");
  const Json& first = channels.entity["channelList"][0];
  EXPECT_EQ(GameCommon::fieldText(first, "name"), "晨风的攻略小屋");
  EXPECT_EQ(GameCommon::fieldText(first, "ownerId"), "10001");
  // The "masterNickName" given at creation comes back under the key "daShen".
  EXPECT_EQ(GameCommon::fieldText(first, "daShen"), "屋主");
  EXPECT_EQ(GameCommon::fieldText(first, "type"), "1");
  EXPECT_FALSE(GameCommon::isEmtity(GameCommon::fieldText(first, "id")));
  // The moderator flag depends on the token alone, as the request body is empty: 10001 has it,
  // 10002 doesn't.
  EXPECT_EQ(call("516", Json::object(), a).entity["isAdmin"], "1");
  EXPECT_EQ(call("516", Json::object(), b).entity["isAdmin"], "0");

  const Json ban = {{"forbidPeriod", 3},          {"deleteDynamicMsg", "0"}, {"deleteDynamicComment", "1"},
                    {"deleteChannelContent", "0"}, {"deleteChannelComment", "1"}, {"forbidReason", "刷屏"},
                    {"userid", "10002"}};
  // 10002 tries to ban the moderator himself; the state read afterwards proves that the refusal
  // also left the record untouched.
  const Reply refused = call("600", Json{{"userid", "10001"}, {"forbidPeriod", 1}, {"forbidReason", "x"}}, b);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.errorCode(), "1");
  EXPECT_EQ(call("201", Json{{"userid", "10001"}}, a).entity["user"]["state"], "0");
  ASSERT_TRUE(call("600", ban, a).ok);
  EXPECT_EQ(call("201", Json{{"userid", "10002"}}, a).entity["user"]["state"], "1");
}

TEST_F(ProfileRequestsTest, OwnFieldsChangeTheRecordAndTheAnswerNamesItById) {
  const std::string a = tokenOf("10001");
  // The user goes in as "userId" but comes back as "id"; the page request names the same value
  // "userid".
  const Reply changed = call("104", Json{{"userId", "10001"}, {"nickname", "新昵称"}, {"signature", " 你好 "}}, a);
  ASSERT_TRUE(changed.ok);
  EXPECT_EQ(changed.entity["id"], "10001");
  EXPECT_FALSE(changed.entity.contains("userid"));
  EXPECT_EQ(changed.entity["nickname"], "新昵称");
  EXPECT_EQ(changed.entity["signature"], " 你好 ") << "kept as typed";
  // The answer carries the user's level beside his fields.
  for (const char* key : {"level", "experience", "baseExperience", "needExperience"}) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(changed.entity.contains(key));
    EXPECT_FALSE(changed.entity[key].get<std::string>().empty());
  }
  // Here the key is "userid", and 104 must accept that spelling as well. The trailing comma in
  // "img" is part of the value and has to survive.
  ASSERT_TRUE(call("104", Json{{"userid", "10001"}, {"img", "k1,k2,"}}, a).ok);
  ASSERT_TRUE(call("104", Json{{"userId", "10001"}, {"birthdate", "20010203"}}, a).ok);
  // Read as another user, to show that the changes were stored and not merely echoed in the
  // answers.
  const Json user = call("201", Json{{"userid", "10001"}}, tokenOf("10002")).entity["user"];
  EXPECT_EQ(user["nickname"], "新昵称");
  EXPECT_EQ(user["img"], "k1,k2,");
  EXPECT_EQ(user["birthdate"], "20010203");
  EXPECT_EQ(call("104", Json{{"userId", "10001"}, {"nickname", ""}}, a).errorCode(), "1");
}

// The age every user record carries is counted today from the kept birthday, whichever way the
// day is written; a record without a birthday keeps what it had.
TEST_F(ProfileRequestsTest, TheAgeIsCountedFromTheBirthday) {
  using namespace std::chrono;
  const year_month_day today{floor<days>(system_clock::time_point(milliseconds(base::nowMs())))};
  // The step goes through sys_days because year_month_day has no day arithmetic; this way the ends
  // of months and years roll over correctly.
  const year_month_day tomorrow{sys_days{today} + days{1}};
  // Builds the two spellings of a date: 15 June 2026 with 34 years back gives "19920615", or
  // "1992-06-15" with dashes.
  const auto day = [](year_month_day date, int yearsBack, bool dashes) {
    return fmt::format("{:04d}{}{:02d}{}{:02d}", int(date.year()) - yearsBack, dashes ? "-" : "",
                       unsigned(date.month()), dashes ? "-" : "", unsigned(date.day()));
  };
  struct Case {
    std::string birthdate;
    std::string age;
  };
  // A birthday that falls today already counts as a full year. For the fixed date comparing months
  // is enough, since it is the first of March: in February 2026 the age is 2026 - 1992 - 1 = 33,
  // from 1 March it is 34.
  const std::vector<Case> cases = {
      {day(today, 34, false), "34"},
      {day(today, 34, true), "34"},
      {day(tomorrow, 34, false), tomorrow.year() == today.year() ? "33" : "34"},
      {"19920301", std::to_string(int(today.year()) - 1992 - (unsigned(today.month()) < 3 ? 1 : 0))},
  };
  const std::string a = tokenOf("10001");
  // Every case overwrites the birthday of the same user, so the age must be counted anew and agree
  // in the answer and on the page others see.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.birthdate);
    const Reply changed = call("104", Json{{"userId", "10001"}, {"birthdate", c.birthdate}}, a);
    ASSERT_TRUE(changed.ok);
    EXPECT_EQ(GameCommon::fieldText(changed.entity, "age"), c.age);
    const Json page = call("201", Json{{"userid", "10001"}}, tokenOf("10002")).entity;
    EXPECT_EQ(GameCommon::fieldText(page["user"], "age"), c.age) << "the user page";
  }
}

// Every user record carries the star sign of the kept birthday: each sign's first month ends on its
// last day, inclusive, whichever way the day is written.
TEST_F(ProfileRequestsTest, TheStarSignIsThatOfTheBirthday) {
  struct Case {
    const char* birthdate;
    const char* sign;
  };
  // The dates sit in pairs on either side of a change of sign, such as 20 and 21 January. 摩羯座
  // appears at both ends because it runs across the new year.
  const std::vector<Case> cases = {
      {"19900120", "摩羯座"}, {"19900121", "水瓶座"}, {"1990-02-18", "水瓶座"}, {"19900219", "双鱼座"},
      {"19901023", "天枰座"}, {"19901024", "天蝎座"}, {"19901221", "射手座"}, {"19901222", "摩羯座"},
  };
  const std::string a = tokenOf("10001");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.birthdate);
    const Reply changed = call("104", Json{{"userId", "10001"}, {"birthdate", c.birthdate}}, a);
    ASSERT_TRUE(changed.ok);
    EXPECT_EQ(GameCommon::fieldText(changed.entity, "constellation"), c.sign);
    const Json page = call("201", Json{{"userid", "10001"}}, tokenOf("10002")).entity;
    EXPECT_EQ(GameCommon::fieldText(page["user"], "constellation"), c.sign) << "the user page";
  }
}

TEST_F(ProfileRequestsTest, CountersFollowTheRelations) {
  const std::string a = tokenOf("10001");
  const Json before = call("517", Json::object(), a).entity;
  ASSERT_TRUE(call("109", Json{{"frienduserid", "10002"}, {"type", "1"}}, a).ok);
  ASSERT_TRUE(call("109", Json{{"frienduserid", "10001"}, {"type", "2"}}, tokenOf("10002")).ok);
  ASSERT_TRUE(call("109", Json{{"frienduserid", "10001"}, {"type", "1"}}, tokenOf("10003")).ok);
  const Json after = call("517", Json::object(), a).entity;
  // Differences are used so that relations already present in the demo world don't matter.
  const auto delta = [&](const char* key) {
    return std::stoi(after[key].get<std::string>()) - std::stoi(before[key].get<std::string>());
  };
  // 10002 follows back and 10003 follows one-sidedly. The mutual relation counts as a friend, as a
  // follow and as a fan, which makes the fans grow by two but the other counters by one.
  EXPECT_EQ(delta("friendNum"), 1);
  EXPECT_EQ(delta("attentionNum"), 1);
  EXPECT_EQ(delta("totalFansNum"), 2);
  for (const char* key : {"newFansNum", "totalVisitorNum", "newVisitorNum"}) EXPECT_TRUE(after.contains(key)) << key;
}

TEST_F(ProfileRequestsTest, TasksAreCollectedOnceAndRaiseTheLevelAtTheThreshold) {
  // A new user starts at level 1 with 100 points to go.
  const auto account = servers_->accounts().create("13912340056", "86", "secret", Json{{"nickname", "新人"}});
  ASSERT_TRUE(account);
  const std::string a = tokenOf(account->userId);
  const Reply tasks = call("333", Json::object(), a);
  ASSERT_TRUE(tasks.ok);
  ASSERT_TRUE(tasks.entity["taskLis"].is_array());
  // Task states: "0" is unfinished, "1" finished but not collected, "2" collected. The ready ones
  // are gathered for collecting, and the first unfinished one is kept for the refusal below.
  Json ready = Json::array();
  Json unfinished;
  for (const auto& task : tasks.entity["taskLis"]) {
    if (task["taskState"] == "1") ready.push_back(task);
    if (task["taskState"] == "0" && unfinished.is_null()) unfinished = task;
  }
  ASSERT_EQ(ready.size(), 2u);
  const int level = std::stoi(tasks.entity["level"].get<std::string>());
  int experience = std::stoi(tasks.entity["experience"].get<std::string>());
  int reachedLevel = level;
  for (const auto& task : ready) {
    SCOPED_TRACE(task["taskId"].get<std::string>());
    const Reply collected = call("334", Json{{"taskId", task["taskId"]}}, a);
    ASSERT_TRUE(collected.ok);
    EXPECT_EQ(collected.entity["addExperience"], task["experience"]);
    // Experience is a running total that a new level does not reset, so the expected value simply
    // keeps adding up.
    experience += std::stoi(task["experience"].get<std::string>());
    EXPECT_EQ(collected.entity["experience"], std::to_string(experience));
    // The sum is the total at which the next level begins. A user at level 1 who reaches exactly
    // 100 must already be at level 2 with a higher threshold, hence the strict comparison.
    const int threshold = std::stoi(collected.entity["baseExperience"].get<std::string>()) +
                          std::stoi(collected.entity["needExperience"].get<std::string>());
    EXPECT_LT(experience, threshold) << "a level is reached at its threshold";
    reachedLevel = std::stoi(collected.entity["level"].get<std::string>());
    EXPECT_EQ(call("334", Json{{"taskId", task["taskId"]}}, a).errorCode(), "1") << "collected only once";
  }
  EXPECT_EQ(reachedLevel, level + 1) << "the two finished demo tasks pass the first threshold";
  EXPECT_EQ(call("334", Json{{"taskId", unfinished["taskId"]}}, a).errorCode(), "1");
  // Asked again because the first list was read before anything was collected.
  const Json again = call("333", Json::object(), a).entity;
  for (const auto& task : again["taskLis"]) {
    if (task["taskId"] == ready[0]["taskId"]) {
      EXPECT_EQ(task["taskState"], "2");
    }
  }
  EXPECT_EQ(call("333", Json::object(), tokenOf("10002")).entity["taskLis"].size(), tasks.entity["taskLis"].size())
      << "every user has his own tasks";
}

// "和好友聊天" is done for a user once he has written a friend in the chat today; a text to a user
// who is no friend of his does not count.
TEST_F(ProfileRequestsTest, AChatWithAFriendFinishesTheDailyChatTask) {
  const auto chatState = [&](const std::string& userId) {
    const Reply tasks = call("333", Json::object(), tokenOf(userId));
    for (const auto& task : tasks.entity["taskLis"])
      if (task["taskName"] == "和好友聊天") return GameCommon::fieldText(task, "taskState");
    // Returning the whole answer in place of a state makes a failed comparison show what the
    // server sent.
    return "missing from " + tasks.entity.dump();
  };
  // Writes 10001 a text; returns once the server's receipt is in.
  const auto writes = [&](const std::string& sender) {
    test::RawChatClient client(servers_->chat().port());
    const auto answer = client.signIn(sender, tokenOf(sender));
    ASSERT_TRUE(answer && answer->status == 0) << "sign-in of " << sender;
    ChatMsg text;
    // Differs per sender, so that the receipt can be matched to this text.
    text.msgId = "text-of-" + sender;
    text.toUser = "10001@chat.zorvi";
    text.msgType = "normalchat";
    text.msgTime = "1781488800000";
    text.body = "在吗";
    client.send(encodeChatFrame(text));
    bool acknowledged = false;
    // Other messages may arrive before the receipt and are skipped; when nextMsg() yields nothing,
    // the loop ends unacknowledged. Without this wait, the task list could be asked for before the
    // server has handled the text.
    while (auto got = client.nextMsg())
      if (got->msgType == "serverAck" && got->body.find(text.msgId) != std::string::npos) {
        acknowledged = true;
        break;
      }
    ASSERT_TRUE(acknowledged) << "no receipt for the text of " << sender;
  };
  // 10002 and 10001 become friends; a new user is a stranger to 10001.
  ASSERT_TRUE(call("109", Json{{"frienduserid", "10001"}, {"type", "1"}}, tokenOf("10002")).ok);
  ASSERT_TRUE(call("109", Json{{"frienduserid", "10002"}, {"type", "2"}}, tokenOf("10001")).ok);
  ASSERT_EQ(shiptype("10002", "10001"), "1");
  const auto stranger = servers_->accounts().create("13912340057", "86", "secret", Json{{"nickname", "路人"}});
  ASSERT_TRUE(stranger);
  ASSERT_EQ(shiptype(stranger->userId, "10001"), "unkown");
  // Both must start at "0", otherwise the "1" expected later would prove nothing.
  ASSERT_EQ(chatState(stranger->userId), "0");
  ASSERT_EQ(chatState("10002"), "0");
  writes(stranger->userId);
  writes("10002");
  EXPECT_EQ(chatState(stranger->userId), "0") << "a text to a stranger counted as a chat with a friend";
  EXPECT_EQ(chatState("10002"), "1");
}

TEST_F(ProfileRequestsTest, SigningOutEndsTheSession) {
  const std::string a = tokenOf("10001");
  const std::string other = tokenOf("10001");
  ASSERT_TRUE(call("102", Json::object(), a).ok);
  // A dead session has its own code, "100001", apart from the "1" that refused requests give
  // elsewhere in these tests.
  EXPECT_EQ(call("517", Json::object(), a).errorCode(), "100001");
  EXPECT_TRUE(call("517", Json::object(), other).ok) << "only the signed-out session ends";
}

}  // namespace

}  // namespace profile_requests_test
