// The stand-in application server's character requests through the program's own request
// sender: looking characters up, binding and adding them, the "100014" refusal when another
// account holds one, the lists "202", "201" and "389" show, titles, realm lists, suggestions,
// the certification page that moves a character to the asking account, and the link about a
// character that a player sends a friend.

#include <string>
#include <vector>

#include "io/HttpClient.h"
#include "servers/StandInFixture.h"
#include "serving/AccountBook.h"
#include "serving/CharacterRequests.h"
#include "serving/ServingStore.h"
#include "serving/StandInServers.h"

namespace character_requests_test {

namespace {

using base::Json;

// Most tests here make fresh accounts under phone numbers of their own, so what one account holds
// is known from the start. Game data goes through call(), the web pages through page(), and
// heldIds looks into the account book to see what a request really changed.
class CharacterRequestsTest : public test::StandInTest {
 protected:
  // A new account without characters and a session of it.
  std::string newAccount(const std::string& phone, std::string* userId = nullptr) {
    // Creates the account in the book directly and returns a session for it. The user id is handed
    // out through the pointer only when a test needs it.
    auto& accounts = servers_->accounts();
    const auto account = accounts.create(phone, "+86", "pw-" + phone, Json{{"nickname", phone}});
    EXPECT_TRUE(account.has_value());
    if (userId) *userId = account->userId;
    return accounts.issueToken(account->userId);
  }

  // Reads the account book instead of asking the server, so a test sees the stored state and not
  // what an answer claims. The ids come in the order in which the account keeps them.
  std::vector<std::string> heldIds(const std::string& userId) {
    std::vector<std::string> ids;
    const auto account = servers_->accounts().findByUserId(userId);
    // An unknown account gives an empty list, the same as an account that holds nothing.
    if (!account) return ids;
    for (const auto& character : account->characters) ids.push_back(GameCommon::fieldText(character, "id"));
    return ids;
  }

  // Status and body of a request to the server's own origin.
  std::pair<int, std::string> page(const std::string& method, const std::string& path,
                                   const std::string& body = "") {
    // The client answers through callbacks, which write into these locals by reference; the
    // function must therefore wait for them before it returns.
    bool done = false;
    int status = 0;
    std::string text;
    io::HttpClient client;
    // The answers are HTML pages or bare texts such as "0", so the client must not insist on its
    // usual content types.
    client.setAcceptableContentTypes({});
    // Both the success and the failure callback end here, so statuses such as 400, 404 and 405 are
    // returned to the test just like a 200.
    auto finish = [&](const io::HttpOperationRef& operation) {
      done = true;
      status = operation->statusCode();
      text = operation->responseString();
    };
    const std::string url = servers_->app().baseUrl() + path;
    // Any method other than "POST" is sent as a GET, and the body is then ignored.
    if (method == "POST") {
      client.post(url, body, "application/x-www-form-urlencoded",
                  [&](const io::HttpOperationRef& operation, const Json&) { finish(operation); },
                  [&](const io::HttpOperationRef& operation, const io::HttpError&) { finish(operation); });
    } else {
      client.get(url, [&](const io::HttpOperationRef& operation, const Json&) { finish(operation); },
                 [&](const io::HttpOperationRef& operation, const io::HttpError&) { finish(operation); });
    }
    // Keeps the main loop running until one of the callbacks has set done; without it no answer
    // would be delivered.
    EXPECT_TRUE(test::pumpMainUntil([&] { return done; })) << url;
    return {status, text};
  }
};

TEST_F(CharacterRequestsTest, ALookedUpCharacterIsBoundOnceAndRefusedToAnyOtherAccount) {
  std::string first;
  std::string second;
  const std::string firstToken = newAccount("13900000101", &first);
  const std::string secondToken = newAccount("13900000102", &second);

  // The lookup takes game, realm and name together; the id it finds, c2002, is what the binding
  // requests need.
  const Json form = {{"gameid", "1"}, {"gamerealm", "北风峡谷"}, {"gamename", "北风之刃"}};
  const Reply found = call("115", form, firstToken);
  ASSERT_TRUE(found.ok) << found.error;
  EXPECT_EQ(found.entity["id"], "c2002");
  EXPECT_EQ(found.entity["simpleRealm"], "北风峡谷");

  // The same name in another realm is a different character and is not found. Its code must differ
  // from "100014", which tells that somebody else holds the character.
  const Reply missing = call("115", {{"gameid", "1"}, {"gamerealm", "祖安"}, {"gamename", "北风之刃"}},
                             firstToken);
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.errorCode(), "100014");

  ASSERT_TRUE(call("262", {{"gameid", "1"}, {"characterId", "c2002"}}, firstToken).ok);
  EXPECT_EQ(heldIds(first), (std::vector<std::string>{"c2002"}));
  EXPECT_TRUE(call("262", {{"gameid", "1"}, {"characterId", "c2002"}}, firstToken).ok)
      << "binding one's own character again changes nothing";
  // Still a single entry: the repeated binding succeeds without adding the character twice.
  EXPECT_EQ(heldIds(first), (std::vector<std::string>{"c2002"}));

  // The two requests spell the parameter differently, "characterId" for "262" and "characterid"
  // for "118", so the key travels with the code.
  for (const auto& [code, key] : {std::pair{"262", "characterId"}, std::pair{"118", "characterid"}}) {
    SCOPED_TRACE(code);
    const Reply refused = call(code, {{"gameid", "1"}, {key, "c2002"}}, secondToken);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.errorCode(), "100014");
    // The refusal must also bring a text for the user, not just the code.
    EXPECT_FALSE(GameCommon::fieldText(refused.error, "failMessage").empty());
  }
  // Neither refused request may leave a trace in the second account.
  EXPECT_TRUE(heldIds(second).empty());

  // "118" adds a further character; the lists show every field of a record, in order.
  ASSERT_TRUE(call("118", {{"gameid", "2"}, {"characterid", "c2101"}}, firstToken).ok);
  const Reply listed = call("202", {{"userid", first}}, firstToken);
  ASSERT_TRUE(listed.ok);
  // The account now holds c2002 from "262" and c2101 from "118", in the order in which they were
  // added.
  ASSERT_EQ(listed.entity.size(), 2u);
  EXPECT_EQ(listed.entity[1]["id"], "c2101");
  // The sort value counts from 1, so the entry at index 1 has "2".
  EXPECT_EQ(listed.entity[1]["sort"], "2");
  for (const char* key : {"gameid", "name", "realm", "simpleRealm", "img", "auth", "failedmsg",
                          "value1", "gameUsershipId"})
    EXPECT_TRUE(listed.entity[1].contains(key)) << key;
  const Json user = call("201", {{"userid", first}}, firstToken).entity;
  EXPECT_EQ(user["characters"].size(), 2u);
  // The user's page names each character's realm as the character list does.
  for (const auto& character : user["characters"]) EXPECT_EQ(character["simpleRealm"], character["realm"]);
  // This request is sent without a session argument; the token is one of its own parameters
  // instead.
  EXPECT_EQ(call("389", {{"gamelist_millis", ""}, {"token", firstToken}}).entity["characters"].size(), 2u);
}

TEST_F(CharacterRequestsTest, TitlesRealmsAndSuggestionsComeFromTheStore) {
  std::string userId;
  const std::string token = newAccount("13900000103", &userId);
  // The rows are written straight into the store, title 2 before title 1, and each record holds
  // the JSON that the answer is expected to give back.
  ASSERT_TRUE(servers_->store().write([&](serving::ServingStore::Work& work) {
    work.run("INSERT INTO character_titles (user_id, id, hide, record) VALUES (?1, '2', '1', ?2)",
             {userId, R"({"id":"2","hide":"1"})"});
    work.run("INSERT INTO character_titles (user_id, id, hide, record) VALUES (?1, '1', '0', ?2)",
             {userId, R"({"id":"1","hide":"0"})"});
    return true;
  }));
  const Reply titles = call("129", {{"userid", userId}}, token);
  ASSERT_TRUE(titles.ok);
  // The answer is grouped by hide flag: the shown title 1 stands under "0" and the hidden title 2
  // under "1", each in an array of its own.
  EXPECT_EQ(titles.entity, (Json{{"0", Json::array({Json{{"id", "1"}, {"hide", "0"}}})},
                                 {"1", Json::array({Json{{"id", "2"}, {"hide", "1"}}})}}));

  const Reply realms = call("216", {{"gameid", "2"}, {"param", "gamerealm"}}, token);
  ASSERT_TRUE(realms.ok);
  // Realms are grouped by region, and each region has a list of entries with a value.
  EXPECT_EQ(realms.entity["华东"][0]["value"], "华东一区");
  // A param other than "gamerealm" gives an empty object.
  EXPECT_EQ(call("216", {{"gameid", "2"}, {"param", "other"}}, token).entity, Json::object());

  EXPECT_TRUE(call("430", {{"gameName", "新游戏 X"}}, token).ok);
  EXPECT_FALSE(call("430", {{"gameName", ""}}, token).ok);
  std::string stored;
  // Reads the table itself, as an answer of success alone would not show that the suggestion was
  // kept.
  servers_->store().read([&](serving::ServingStore::Work& work) {
    stored = work.text("SELECT game_name FROM game_suggestions");
  });
  EXPECT_EQ(stored, "新游戏 X");
  EXPECT_TRUE(call("102", Json::object(), token).ok);

  // Without a session every one of them is the expired session's.
  for (const char* code : {"202", "129", "115", "262", "118", "216", "430", "102"})
    EXPECT_EQ(call(code, Json::object(), "not-a-token").errorCode(), "100001") << code;
}

TEST_F(CharacterRequestsTest, TheCertificationPageMovesTheCharacterToTheAskingAccount) {
  std::string holder;
  std::string asker;
  const std::string holderToken = newAccount("13900000104", &holder);
  const std::string askerToken = newAccount("13900000105", &asker);
  // Gives c2001 to the first account, so that the page has a holder to take it from.
  ASSERT_TRUE(call("262", {{"gameid", "1"}, {"characterId", "c2001"}}, holderToken).ok);

  // The page names the character; its values come escaped once and are shown escaped for HTML.
  const auto shown = page("GET", std::string(serving::CharacterRequests::kCertificatePath) +
                                     "?token=" + askerToken +
                                     "&type=register&from=from_client_ios&gameid=1&characterid="
                                     "c9999&charactername=%3Cb%3E%26x&realm=%E8%89%BE");
  EXPECT_EQ(shown.first, 200);
  // The name in the address, %3Cb%3E%26x, stands for <b>&x. It must appear as text, so its markup
  // characters are written as entities.
  EXPECT_NE(shown.second.find("&lt;b&gt;&amp;x"), std::string::npos);
  // The bare form would be read by the browser as a tag.
  EXPECT_EQ(shown.second.find("<b>&x"), std::string::npos);
  EXPECT_NE(shown.second.find("objc://closeWindows/"), std::string::npos);
  // It asks for the character's code and sends it.
  EXPECT_NE(shown.second.find("<input id=\"proof\""), std::string::npos);
  EXPECT_NE(shown.second.find("'&proof='"), std::string::npos);
  // The path is recognised with its query still attached.
  EXPECT_TRUE(serving::CharacterRequests::servesPage("/share/certificate.html?token=x"));
  // An address that names an identity twice (a link's own, then the reader's) is refused, the
  // page's and its form's alike.
  for (const std::string& query : {"?token=" + holderToken + "&characterid=c2001&token=" + askerToken,
                                   "?userid=" + holder + "&characterid=c2001&userid=" + asker + "&token=" + askerToken}) {
    SCOPED_TRACE(query);
    // The first address repeats the token and the second the userid. Each must get status 400 and
    // a page without the input field, so that no form is offered for a doubtful identity.
    const auto refused = page("GET", std::string(serving::CharacterRequests::kCertificatePath) + query);
    EXPECT_EQ(refused.first, 400);
    EXPECT_EQ(refused.second.find("<input"), std::string::npos);
  }

  // The catalogue's code of each character; one character has none.
  const Json proofs = serving::StandInServers::loadResource(
      serving::StandInServers::defaultResources(), "characters.json")["proofs"];
  const std::string proof = proofs.value("c2001", "");
  // The cases below are built from this code; with an empty one, "no code" and "the right code"
  // could not be told apart.
  ASSERT_FALSE(proof.empty());
  // The case of a character without a code rests on this: an empty proof must not match a missing
  // one.
  ASSERT_FALSE(proofs.contains("c105700"));
  // One form post and its expected answer: "0" when the character moves, "1" when it does not.
  struct Case {
    const char* what;
    std::string body;
    const char* answer;
  };
  // The asker's session and the character, the part that most of the bodies share; the cases
  // differ in what they add to it.
  const std::string mine = "token=" + askerToken + "&characterid=c2001";
  // The accepted post must stay last, because after it the holder no longer has the character and
  // the check after each refusal would fail. The wrong code of repeated letters has the right
  // length, so the length alone cannot be what refuses it.
  const Case cases[] = {
      {"a token nobody issued", "token=nope&characterid=c2001&proof=" + proof, "1"},
      {"an unknown character", "token=" + askerToken + "&characterid=c0&proof=" + proof, "1"},
      {"no code", mine, "1"},
      {"an empty code", mine + "&proof=", "1"},
      {"a wrong code", mine + "&proof=" + std::string(proof.size(), 'A'), "1"},
      {"the code cut short", mine + "&proof=" + proof.substr(0, proof.size() - 1), "1"},
      {"the code and more", mine + "&proof=" + proof + "X", "1"},
      {"another character's code", mine + "&proof=" + proofs.value("c2002", ""), "1"},
      {"a character without a code", "token=" + askerToken + "&characterid=c105700&proof=", "1"},
      {"another session before the asker's", "token=" + holderToken + "&" + mine + "&proof=" + proof, "1"},
      {"the asker's session and the code", mine + "&proof=" + proof, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(page("POST", serving::CharacterRequests::kCertifyPath, c.body).second, c.answer);
    // Looked at after each refusal, so a body that moves the character yet answers "1" is caught
    // at the case that did it.
    if (std::string(c.answer) == "1") {
      EXPECT_EQ(heldIds(holder), (std::vector<std::string>{"c2001"}));
    }
  }
  // The character has moved and was not copied: the old holder has nothing left and the asker has
  // it alone.
  EXPECT_TRUE(heldIds(holder).empty());
  EXPECT_EQ(heldIds(asker), (std::vector<std::string>{"c2001"}));
  // The certifying address takes posts only, so a plain GET is turned away with 405.
  EXPECT_EQ(page("GET", serving::CharacterRequests::kCertifyPath).first, 405);
}


TEST_F(CharacterRequestsTest, ALeagueCharacterHasSteadyBaseDataBattlePagesAndStatistics) {
  const std::string token = newAccount("13900000111");
  // The League requests name a character by name and realm, not by id.
  const Json who = {{"characterName", "峡谷新星"}, {"realm", "华东一区"}};

  const Reply base = call("502", who, token);
  ASSERT_TRUE(base.ok) << base.error;
  EXPECT_EQ(base.entity["characterBase"]["characterName"], "峡谷新星");
  EXPECT_FALSE(GameCommon::fieldText(base.entity["characterBase"], "total").empty());

  // Pages of ten by offset, the last one short, then an empty one; the same battles each time.
  std::vector<std::string> gids;
  // The offsets run past the end on purpose: 25 battles give pages of 10, 10, 5 and 0, and the
  // page beyond the last is a success with an empty list.
  for (int first : {0, 10, 20, 30}) {
    Json params = who;
    params["firstResult"] = first;
    params["maxSize"] = "10";
    const Reply page = call("503", params, token);
    ASSERT_TRUE(page.ok) << page.error;
    // At offset 20 there are 25 - 20 = 5 battles left; at 30 there are none.
    const size_t expected = first < 20 ? 10 : first == 20 ? 5 : 0;
    ASSERT_EQ(page.entity["battles"].size(), expected) << first;
    EXPECT_TRUE(page.entity["medals"].is_array());
    for (const auto& battle : page.entity["battles"]) gids.push_back(GameCommon::fieldText(battle, "gid"));
  }
  // The pages together hold 10 + 10 + 5 battles, so none is missing between them. The braces turn
  // the constant into a temporary of the same type as size(), which avoids a comparison of mixed
  // signs.
  ASSERT_EQ(gids.size(), size_t{serving::CharacterRequests::kBattleCount});
  EXPECT_EQ(gids.front(), "c2101-m1");
  EXPECT_EQ(gids.back(), "c2101-m25");
  // Asks for the first page a second time, after the later ones, to see that paging has not
  // shifted the battles.
  Json again = who;
  again["firstResult"] = 0;
  again["maxSize"] = "10";
  EXPECT_EQ(GameCommon::fieldText(call("503", again, token).entity["battles"][0], "gid"), "c2101-m1");

  const Reply figures = call("802", who, token);
  ASSERT_TRUE(figures.ok) << figures.error;
  EXPECT_EQ(figures.entity["skilledHero"].size(), 6u);
  // The sixth entry carries a msg, and the helper below passes over entries that have no name.
  EXPECT_FALSE(GameCommon::fieldText(figures.entity["skilledHero"][5], "msg").empty());
  EXPECT_EQ(figures.entity["skilledPostion"].size(), 5u);
  // Each hero is named with its portrait's address, which follows the cloud's address.
  const auto withoutPictures = [](Json statistics) {
    for (auto& hero : statistics["skilledHero"]) {
      if (!hero.contains("name")) continue;
      EXPECT_NE(GameCommon::fieldText(hero, "img").find("demo/champion-"), std::string::npos) << hero.dump();
      // The address in front of the picture's path can differ once the servers have restarted, so
      // it cannot take part in the comparison.
      hero.erase("img");
    }
    return statistics;
  };
  // The records outlive a restart of the servers.
  restart();
  // The old token is used again, so the session has to outlive the restart along with the
  // statistics.
  EXPECT_EQ(withoutPictures(call("802", who, token).entity), withoutPictures(figures.entity));

  // A character the games do not know, or one of another game, has no records.
  for (const Json& unknown : {Json{{"characterName", "无名"}, {"realm", "华东一区"}},
                              Json{{"characterName", "星河旅人"}, {"realm", "艾欧尼亚"}}}) {
    // All three requests must refuse both characters with the same code.
    for (const char* code : {"502", "503", "802"}) {
      const Reply refused = call(code, unknown, token);
      EXPECT_FALSE(refused.ok) << code;
      EXPECT_EQ(refused.errorCode(), serving::CharacterRequests::kNoRecordsCode) << code;
    }
  }
  // Without a session the request fails as an expired one, even though the character exists.
  EXPECT_EQ(call("502", who).errorCode(), "100001");
}

TEST_F(CharacterRequestsTest, TheCharacterPagePagesItsEntriesAndSpeaksThroughTheBridge) {
  // The address carries the name and realm percent-escaped; the realm stands for 艾欧尼亚, which the
  // page must show in readable form.
  const std::string path = std::string(serving::CharacterRequests::kCharacterPagePrefix) +
                           "1.html?realm=%E8%89%BE%E6%AC%A7%E5%B0%BC%E4%BA%9A&characterName=%3Cb%3E%26x"
                           "&characterid=c2001&gameid=1&from=ios&token=t&isMine=0";
  EXPECT_TRUE(serving::CharacterRequests::servesPage(path));
  EXPECT_FALSE(serving::CharacterRequests::servesPage("/newzorvirolesdetail/other.js"));
  const auto shown = page("GET", path);
  EXPECT_EQ(shown.first, 200);
  const std::string& html = shown.second;
  // As on the certification page, the name from the address is shown as text and never as markup.
  EXPECT_NE(html.find("&lt;b&gt;&amp;x"), std::string::npos);
  EXPECT_EQ(html.find("<b>&x"), std::string::npos);
  EXPECT_NE(html.find("艾欧尼亚"), std::string::npos);
  // The functions and the commands by which the page and the program talk to each other; they are
  // matched by their exact spelling.
  for (const char* piece : {"function askrefresh(b)", "function doadd()", "objc://onPullSuccess/",
                            "objc://onShareClick", "objc://onCopyClick/", "objc://onRecordItemClick/"})
    EXPECT_NE(html.find(piece), std::string::npos) << piece;
  // The record command's five fields: the name and realm escaped, so no comma splits them.
  EXPECT_NE(html.find(",c2001,%3Cb%3E%26x,%E8%89%BE%E6%AC%A7%E5%B0%BC%E4%BA%9A,1"), std::string::npos);
}

// The link a player sends a friend about a character: held or not, its page says so; a link to no
// character of the games is not found.
TEST_F(CharacterRequestsTest, TheRoleLinkShowsTheCharacterAndWhetherItIsHeld) {
  // The test needs the demo accounts, one of which holds c1001.
  restart(true);
  struct Case {
    const char* characterId;
    const char* name;
    const char* state;
  };
  // One character that is held and one that is not; the name is checked too, so that the state is
  // known to be that of the right character.
  for (const Case c : {Case{"c1001", "晨风剑客", "已被人绑定"}, Case{"c2003", "晨曦牧者", "尚未被绑定"}}) {
    SCOPED_TRACE(c.characterId);
    const auto shown =
        page("GET", std::string(serving::CharacterRequests::kRolePath) + "?characterid=" + c.characterId + "&gameid=1");
    EXPECT_EQ(shown.first, 200);
    EXPECT_NE(shown.second.find(c.name), std::string::npos);
    EXPECT_NE(shown.second.find(c.state), std::string::npos);
  }
  // An id that is in no game gives status 404, not a page with an empty name.
  EXPECT_EQ(page("GET", std::string(serving::CharacterRequests::kRolePath) + "?characterid=nobody&gameid=1").first, 404);
}

}  // namespace

}  // namespace character_requests_test
