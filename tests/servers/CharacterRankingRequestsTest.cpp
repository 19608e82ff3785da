// The stand-in application server's requests behind the list of characters and the hero-list
// rankings, through the program's own request sender: a character leaving the account, the
// account's order, a character's details, and the update turns with fresh rankings.

#include <algorithm>
#include <string>
#include <vector>

#include "io/HttpClient.h"
#include "servers/StandInFixture.h"
#include "serving/AccountBook.h"
#include "serving/CharacterRankingRequests.h"

namespace character_ranking_requests_test {

namespace {

using base::Json;

// Sends the character requests for accounts made on the spot and checks the lists, details, update
// turns and pages they lead to. newAccount gives an account its characters and returns a session
// token, which the numbered requests then carry; listed reads the account's characters back after
// a change. The web pages are fetched separately over HTTP, since their text is checked and not a
// JSON answer. Asking for an update depends on how often it was asked before, so the order of
// those calls matters. The last test uses the demo world instead, where the rankings hold friends'
// characters too.
class CharacterRankingRequestsTest : public test::StandInTest {
 protected:
  // A new account holding the characters, and a session of it.
  std::string newAccount(const std::string& phone, const Json& characters, std::string* userId) {
    auto& accounts = servers_->accounts();
    // The phone number also serves as nickname and as part of the password, so a test needs to
    // choose just one value, and each account here has its own.
    const auto account = accounts.create(phone, "+86", "pw-" + phone, Json{{"nickname", phone}});
    EXPECT_TRUE(account.has_value());
    *userId = account->userId;
    accounts.setCharacters(account->userId, characters);
    return accounts.issueToken(account->userId);
  }
  // Status and body of a page of the server's own origin.
  std::pair<int, std::string> page(const std::string&, const std::string& path) {
    bool done = false;
    int status = 0;
    std::string text;
    io::HttpClient client;
    // The pages are HTML, so the client is given an empty set of content types instead of keeping
    // its own.
    client.setAcceptableContentTypes({});
    // Success and failure end in the same place, so a page answered with an error status still
    // returns its status and body to the test. It writes to locals of page(), which therefore has
    // to wait for it.
    auto finish = [&](const io::HttpOperationRef& operation) {
      done = true;
      status = operation->statusCode();
      text = operation->responseString();
    };
    client.get(servers_->app().baseUrl() + path,
               [&](const io::HttpOperationRef& operation, const Json&) { finish(operation); },
               [&](const io::HttpOperationRef& operation, const io::HttpError&) { finish(operation); });
    // The callbacks arrive while the main loop is pumped. If none comes in time, the test fails
    // here and the result is status 0 with an empty text.
    EXPECT_TRUE(test::pumpMainUntil([&] { return done; })) << path;
    return {status, text};
  }
  // Takes one field of the account's characters in the order of the list, so one helper can check
  // both the order of the ids and the sort numbers.
  std::vector<std::string> listed(const std::string& token, const std::string& key) {
    std::vector<std::string> values;
    const Reply list = call("202", Json::object(), token);
    EXPECT_TRUE(list.ok) << list.error;
    for (const auto& character : list.entity) values.push_back(GameCommon::fieldText(character, key.c_str()));
    return values;
  }
};

// r3 differs from the others by its game and its empty realm. The sort numbers start in the order
// of the array, so a reordering can be seen.
Json threeCharacters() {
  return Json::array({{{"id", "r1"}, {"gameid", "1"}, {"name", "甲"}, {"realm", "风暴"}, {"sort", "1"}},
                      {{"id", "r2"}, {"gameid", "1"}, {"name", "乙"}, {"realm", "风暴"}, {"sort", "2"}},
                      {{"id", "r3"}, {"gameid", "4"}, {"name", "丙"}, {"realm", ""}, {"sort", "3"}}});
}

TEST_F(CharacterRankingRequestsTest, TheOrderGivenHoldsInTheListAndADeletedCharacterLeavesIt) {
  std::string user;
  const std::string token = newAccount("13900000301", threeCharacters(), &user);
  // A character is named here by user id and character id joined with "-", and the entries are
  // parted by commas. The order asked is r3, r1, r2.
  const std::string ships = user + "-r3," + user + "-r1," + user + "-r2";
  const Reply ordered = call("354", {{"gameUsershipIds", ships}}, token);
  ASSERT_TRUE(ordered.ok) << ordered.error;
  EXPECT_EQ(listed(token, "id"), (std::vector<std::string>{"r3", "r1", "r2"}));
  // The sort numbers are given anew from 1 along the new order: r3 moves from "3" to "1" and r2
  // from "2" to "3".
  EXPECT_EQ(listed(token, "sort"), (std::vector<std::string>{"1", "2", "3"}));

  const Reply left = call("119", {{"gameid", "1"}, {"characterid", "r1"}}, token);
  ASSERT_TRUE(left.ok) << left.error;
  // The remaining two keep the order set before, with r3 still ahead of r2.
  EXPECT_EQ(listed(token, "id"), (std::vector<std::string>{"r3", "r2"}));
  // Deleting is not repeatable: the character is no longer held, and the refusal has its own code.
  const Reply again = call("119", {{"gameid", "1"}, {"characterid", "r1"}}, token);
  EXPECT_FALSE(again.ok);
  EXPECT_EQ(again.error["failErrorCode"], serving::CharacterRankingRequests::kNotHeldCode);
}

TEST_F(CharacterRankingRequestsTest, DetailsCarryTheHeaderRowsRankingsAndTabs) {
  std::string user;
  const std::string token = newAccount("13900000302", threeCharacters(), &user);
  const Reply details = call("224", {{"gameid", "1"}, {"characterid", "r2"}}, token);
  ASSERT_TRUE(details.ok) << details.error;
  EXPECT_EQ(details.entity["headMap"]["name"], "乙");
  // The header carries the realm under "value3".
  EXPECT_EQ(details.entity["headMap"]["value3"], "风暴");
  ASSERT_EQ(details.entity["bodyList"].size(), static_cast<size_t>(serving::CharacterRankingRequests::kCategoryCount));
  // A row of the body is tied to the rankings by its key, so a key missing from one of the three
  // lists would leave that row without a ranking.
  for (const char* list : {"1", "2", "3"})
    for (const auto& row : details.entity["bodyList"])
      EXPECT_TRUE(details.entity["ranking"][list].contains(row["key"].get<std::string>())) << list;
  // The time stands beside the lists "1" to "3" in the same object, not inside one of them.
  EXPECT_FALSE(GameCommon::fieldText(details.entity["ranking"], "rankingtime").empty());
  ASSERT_EQ(details.entity["tabList"].size(), 3u);
  // The tab's key is a number here, while the ranking lists are keyed by text.
  EXPECT_EQ(details.entity["tabList"][1]["key"], 2);
}

TEST_F(CharacterRankingRequestsTest, AskingForAnUpdateQueuesThenUpdatesThenAnswersWithRankings) {
  std::string user;
  const std::string token = newAccount("13900000303", threeCharacters(), &user);
  const Json character = {{"gameid", "1"}, {"characterid", "r1"}};
  // The time of the rankings before an update was asked for, to be compared with the one after it.
  const std::string before = GameCommon::fieldText(call("224", character, token).entity["ranking"], "rankingtime");

  // The first asking is put in a queue: the answer says "busy" and gives a time as a whole number
  // and an index.
  const Reply queued = call("159", character, token);
  ASSERT_TRUE(queued.ok) << queued.error;
  EXPECT_EQ(queued.entity["systemstate"], "busy");
  EXPECT_TRUE(queued.entity["time"].is_number_integer());
  EXPECT_FALSE(GameCommon::fieldText(queued.entity, "index").empty());

  // The second asking finds the update done and says "ok", without the rankings; these are fetched
  // with request 160.
  EXPECT_EQ(call("159", character, token).entity["systemstate"], "ok");
  const Reply fresh = call("160", character, token);
  ASSERT_TRUE(fresh.ok) << fresh.error;
  const std::string after = GameCommon::fieldText(fresh.entity, "rankingtime");
  // Compared as numbers, since as text a longer number could sort before a shorter one.
  EXPECT_GT(std::stoll(after), std::stoll(before));
  EXPECT_EQ(GameCommon::fieldText(call("224", character, token).entity["ranking"], "rankingtime"), after)
      << "the details show the rankings of the last update";

  // The third asking answers with the rankings themselves and no systemstate. Request 160 in
  // between did not take a turn, so the turns run busy, ok, rankings, and then busy again.
  const Reply direct = call("159", character, token);
  EXPECT_FALSE(direct.entity.contains("systemstate"));
  EXPECT_TRUE(direct.entity.contains("1") && direct.entity.contains("rankingtime"));
  EXPECT_EQ(call("159", character, token).entity["systemstate"], "busy") << "the turns start over";
}

TEST_F(CharacterRankingRequestsTest, TheCharacterPageSaysWhoseItIsAndNamesARecordPageThatIsServed) {
  std::string user;
  const std::string token = newAccount("13900000304", threeCharacters(), &user);
  // Realm and name are percent-encoded UTF-8 for 风暴 and 甲. The token is the holder's, so the page
  // has to carry the mark "mine".
  auto [status, html] = page("GET", "/newzorvirolesdetail/xdefault_1.html?realm=%E9%A3%8E%E6%9A%B4&characterName=%E7%94%B2&characterid=r1&gameid=1&userid=" + user + "&token=" + token + "&isMine=1&from=ios");
  EXPECT_EQ(status, 200);
  EXPECT_NE(html.find("id=\"mine\""), std::string::npos);
  // The record page's address is looked for in the page just served, and the next request shows
  // that an address of this path is answered.
  const size_t at = html.find("/newzorvirolesdetail/xrecord_1.html?");
  ASSERT_NE(at, std::string::npos);
  auto [recordStatus, record] = page("GET", "/newzorvirolesdetail/xrecord_1.html?realm=%E9%A3%8E%E6%9A%B4&characterName=%E7%94%B2&characterid=r1&gameid=1");
  EXPECT_EQ(recordStatus, 200);
  // The link hands the app four fields parted by commas: character id, name, realm and game. Name
  // and realm stay percent-encoded.
  EXPECT_NE(record.find("objc://onRoleItemClick/r1,%E7%94%B2,%E9%A3%8E%E6%9A%B4,1"), std::string::npos);
  // Each battle opens its own record page in place; the holder's page is one tap away.
  EXPECT_NE(record.find("objc://onRecordItemClick//newzorvirolesdetail/xrecord_1.html?characterid=r1&amp;"
                        "characterName=%E7%94%B2&amp;realm=%E9%A3%8E%E6%9A%B4&amp;battle=1,r1,%E7%94%B2,"
                        "%E9%A3%8E%E6%9A%B4,1\""),
            std::string::npos);
  // The request for the record page named no user, so the server found the holder from the
  // character.
  EXPECT_NE(record.find("objc://onClickUserListener/" + user + "\""), std::string::npos);
  // Without a token the character page is not shown as one's own, even though the character
  // exists.
  EXPECT_EQ(page("GET", "/newzorvirolesdetail/xdefault_1.html?characterid=r1").second.find("id=\"mine\""), std::string::npos);
  // Another user's session sees the page of the character, not "我的角色", whatever the page is asked.
  std::string otherUser;
  // A real session of an account that holds no characters. Sent with isMine=1, it shows that the
  // session's user decides and not the parameter.
  const std::string other = newAccount("13900000305", Json::array(), &otherUser);
  EXPECT_EQ(page("GET", "/newzorvirolesdetail/xdefault_1.html?characterid=r1&gameid=1&token=" + other + "&isMine=1&from=ios")
                .second.find("id=\"mine\""),
            std::string::npos);
}

// A character's details and its own line in each ranking list show one value and one place,
// also after an update of the hero list; lists that leave the character out say so.
TEST_F(CharacterRankingRequestsTest, TheDetailsShowTheValueAndPlaceOfTheCharactersOwnLines) {
  // The demo world supplies friends whose characters share the ranking lists.
  restart(true);
  const std::string token = servers_->accounts().issueToken("10001");
  for (const std::string characterId : {"c1001", "c1003"}) {
    SCOPED_TRACE(characterId);
    const Json character = {{"characterid", characterId}};
    // Read before the update; its rows and realm also steer the questions further down.
    const Reply details = call("224", character, token);
    ASSERT_TRUE(details.ok) << details.error;
    (void)call("159", character, token);
    (void)call("159", character, token);
    // The two askings before this one take the "busy" and "ok" turns, so the third answers with
    // the rankings. The check that "1" is present catches a turn that is out of step.
    const Reply updated = call("159", character, token);
    ASSERT_TRUE(updated.entity.contains("1")) << updated.entity;
    // c1001 is looked up in the lists of game "1" and c1003 in those of game "2".
    const std::string gameId = characterId == "c1001" ? "1" : "2";
    const std::string realm = details.entity["headMap"]["value3"];
    // The details were read before the update and the lines are asked for after it, yet both sets
    // must match those lines. An update may therefore not shift the character's own value or
    // place.
    for (const auto& shown : {details.entity["ranking"], updated.entity}) {
      for (const char* list : {"1", "2", "3"}) {
        for (const auto& row : details.entity["bodyList"]) {
          const std::string quantity = row["key"];
          SCOPED_TRACE(std::string(list) + " " + quantity);
          // list picks one of the three rankings and quantity the value ranked by, taken from the
          // key of the details' row.
          const Reply lines = call("130",
                                   {{"gameid", gameId}, {"characterid", characterId}, {"ranktype", list},
                                    {"rankvaltype", quantity}, {"realm", realm}},
                                   token);
          ASSERT_TRUE(lines.ok) << lines.error;
          // With the own line alone, the place would agree without any ranking having been done.
          ASSERT_GT(lines.entity.size(), 1u) << "the list ranks the friends' characters too";
          const auto own = std::find_if(lines.entity.begin(), lines.entity.end(), [&](const Json& line) {
            return GameCommon::fieldText(line, "characterid") == characterId;
          });
          // Stops before the iterator is read if the character has no line of its own in the list.
          ASSERT_NE(own, lines.entity.end());
          // Both sides are compared as text, so a number on one side and a text on the other can
          // still agree.
          EXPECT_EQ(GameCommon::fieldText(shown[list][quantity], "rank"), GameCommon::fieldText(*own, "rank"));
          EXPECT_EQ(GameCommon::fieldText(shown[list][quantity], "value"), GameCommon::fieldText(*own, "value"));
        }
      }
    }
  }
}

}  // namespace

}  // namespace character_ranking_requests_test
