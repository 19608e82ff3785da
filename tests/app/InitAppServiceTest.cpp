/*
 * Drives InitAppService against a fake server and checks what an answer to the open request "389"
 * leaves behind: defaults, TempData, plist files in the documents folder, and follow-up requests.
 * A first open applies session settings as well as the game list, while an answer passed in under
 * "gameListOpen" touches the list alone. Changed games lead to "216" requests for their details,
 * and a session found invalid leads to a "141" request for the message. Answers are applied on the
 * main queue, so the tests pump it before they look at the results.
 */
#include "app/screen/InitAppService.h"

#include <algorithm>

#include <gmock/gmock.h>

#include "AppServerFixture.h"
#include "app/TempData.h"
#include "base/NotificationCenter.h"
#include "ui/Application.h"

namespace init_app_service_test {

using base::Json;
using test::FakeAppServer;

namespace {

// Builds one gamelist entry whose values follow from the id: game "1" gets ICON1 and FF0001, so
// the tables written later can be checked by eye. The stamp is what a refresh compares, and each
// entry in params stands for one details request.
Json game(const std::string& id, const std::string& stamp, Json params = Json::array()) {
  return {{"id", id},
          {"gameInfoMills", stamp},
          {"img", "ICON" + id},
          {"gameColor", "FF000" + id},
          {"isTeamSupport", "1"},
          {"gameParams", {{"commonParams", std::move(params)}}}};
}

// Sends the first-open request and waits until its answer has been applied.
void firstOpen() {
  // Both callbacks set the flag, so the wait ends on success and on failure alike; the callers
  // judge the outcome by what was applied.
  bool done = false;
  InitAppService::singleton().firtOpen([&](const io::HttpOperationRef&, const Json&) { done = true; },
                                       [&](const io::HttpOperationRef&, const Json&) { done = true; });
  ASSERT_TRUE(test::pumpMainUntil([&] { return done; }));
}

}  // namespace

TEST_F(AppServerTest, FirstOpenAnswerSetsAddressUpdateFlagsAndGameList) {
  // Counts the "MuploadTopColor" posts, of which one answer must cause exactly one.
  int colourPosts = 0;
  // The observer counts into this test's frame: it goes with the test, whatever fails.
  struct Observation {
    base::NotificationCenter::Token token;
    ~Observation() { base::NotificationCenter::defaultCenter().removeObserver(token); }
  } const colours{base::NotificationCenter::defaultCenter().addObserver(
      "MuploadTopColor", [&](const base::Notification&) { ++colourPosts; })};
  // The flags come as a number, as text, as padded text and as a boolean, and the address has
  // blanks around it. The checks below expect each form to be understood and the address to be
  // trimmed.
  const Json answer = {
      {"registerNeedMsg", 1},
      {"qiniuUrl", " http://cdn.test/ \n"},
      {"clientUpdate", 1},
      {"clientUpdateUrl", "https://store.test/zorvi"},
      {"clientMustUpdate", "YES"},
      {"sayhellolist", {"7", "8"}},
      {"tokenValid", " true"},
      {"characters", Json::array({{{"id", "c1"}}})},
      {"gamelist_update", true},
      {"gamelist_millis", "1700"},
      {"gamelist", {game("1", "m1", {{{"param", "a"}}, {{"param", "b"}}}), game("2", "m1")}}};
  server_.answer("389", FakeAppServer::Answer::entity(answer));
  server_.answer("216", FakeAppServer::Answer::entity({{"realms", {"r1"}}}));

  firstOpen();

  const Json envelope = server_.requests("389").at(0).envelope;
  // For this request the token travels inside params and not at the top of the envelope.
  // gamelist_millis goes out empty on this first open.
  EXPECT_FALSE(envelope.contains("token"));
  EXPECT_EQ(envelope["params"], Json({{"gamelist_millis", ""}, {"token", kToken}}));

  auto& defaults = base::UserDefaults::standard();
  EXPECT_EQ(TempData::sharedInstance().qiniuUrl, "http://cdn.test/");
  EXPECT_TRUE(TempData::sharedInstance().registerNeedMsg);
  // The flag is kept in the defaults as the number it came as, while TempData holds it as a
  // boolean.
  EXPECT_EQ(defaults.objectForKey("REGISTERNEEDMSG"), Json(1));
  EXPECT_EQ(defaults.stringForKey("IOSURL"), "https://store.test/zorvi");
  EXPECT_TRUE(defaults.boolForKey("IOSMUSTUPDATE"));
  EXPECT_TRUE(TempData::sharedInstance().mustUpload);
  EXPECT_EQ(InitAppService::singleton().updateAlert(), nullptr);  // signed in: the screens' gate decides
  EXPECT_EQ(defaults.objectForKey("sayHello_tq_info_id"), Json({"7", "8"}));
  EXPECT_TRUE(TempData::sharedInstance().isBindingRoles);
  // " true" counts as valid despite its leading blank; otherwise the token would have been
  // removed.
  EXPECT_EQ(defaults.stringForKey("MyToken"), kToken);

  // The file holds the answer exactly as received, padding included; a later refresh compares its
  // list with this one.
  EXPECT_EQ(documentsPlist("openDatas2.plist"), answer);
  // Each table is keyed by a prefix and the game's id, and the prefix differs from table to table.
  EXPECT_EQ(documentsPlist("gameicon_tq"), Json({{"id1", "ICON1"}, {"id2", "ICON2"}}));
  EXPECT_EQ(documentsPlist("gamecolor_tq"), Json({{"gameColor_1", "FF0001"}, {"gameColor_2", "FF0002"}}));
  EXPECT_EQ(documentsPlist("gameTeamSuppert_tq"), Json({{"gameTeamSuppert_1", "1"}, {"gameTeamSuppert_2", "1"}}));
  EXPECT_EQ(colourPosts, 1);

  // First launch: every game's details, once per common parameter.
  ASSERT_TRUE(server_.waitForRequests("216", 2));
  // The two requests run side by side: their answers may come in either order.
  ASSERT_TRUE(test::pumpMainUntil([] {
    return documentsPlist("openInfogameid_1_a").has_value() && documentsPlist("openInfogameid_1_b").has_value();
  }));
  // Game 1 has the parameters a and b and gives two requests; game 2 has none and gives no
  // request.
  std::vector<Json> asked;
  for (const auto& request : server_.requests("216")) asked.push_back(request.envelope["params"]);
  EXPECT_THAT(asked, ::testing::UnorderedElementsAre(Json{{"gameid", "1"}, {"param", "a"}},
                                                     Json{{"gameid", "1"}, {"param", "b"}}));
  // Each details answer gets its own file, named after the game id and the parameter, so the
  // answers for a and b do not overwrite each other.
  EXPECT_EQ(documentsPlist("openInfogameid_1_a"), Json({{"realms", {"r1"}}}));
}

TEST_F(AppServerTest, InvalidTokenSignsOutAndAsksForTheMessageOnlyWithATokenStored) {
  struct Case {
    const char* name;
    Json answer;
    bool tokenStored;
    bool asks141;
  };
  // An answer without tokenValid ends the session just as "false" and "0" do.
  const std::vector<Case> cases = {
      {"false with a token", {{"tokenValid", "false"}}, true, true},
      {"missing with a token", Json::object(), true, true},
      {"false without a token", {{"tokenValid", "0"}}, false, false},
  };
  server_.answer("141", FakeAppServer::Answer::entity("您的登录已过期"));
  // The server keeps its requests across the cases, so the expected number adds up: 1, 2, and
  // still 2 after the case without a token.
  size_t expected141 = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& defaults = base::UserDefaults::standard();
    // The case before this one signed the user out, so each case signs in afresh and then drops
    // the token if it is to run without one.
    signIn();
    if (!c.tokenStored) defaults.removeObjectForKey("MyToken");
    server_.answerOnce("389", FakeAppServer::Answer::entity(c.answer));
    firstOpen();
    EXPECT_FALSE(defaults.hasKey("MyToken"));
    EXPECT_FALSE(defaults.hasKey("MyUserId"));
    if (c.asks141) ++expected141;
    if (c.asks141) {
      ASSERT_TRUE(server_.waitForRequests("141", expected141));
      // The request still carries the old token although it is gone from the defaults by now, so
      // it has to be read before the sign-out removes it.
      EXPECT_EQ(server_.requests("141").back().envelope["params"]["token"], kToken);
    }
    // Settling every request first means an unwanted extra "141" would be counted too.
    ASSERT_TRUE(test::answerEveryRequest());
    EXPECT_EQ(server_.requests("141").size(), expected141);
  }
}

// The first open is asked at launch, before anyone signed in; on a slow network its answer comes
// once the user has signed in through the screens. It speaks of no session ("tokenValid" false,
// no characters) and must not end, nor change, the one that began meanwhile.
TEST_F(AppServerTest, AFirstOpenAskedBeforeASignInLeavesTheNewSessionAlone) {
  auto& defaults = base::UserDefaults::standard();
  defaults.removeObjectForKey("MyUserId");
  defaults.removeObjectForKey("MyToken");
  server_.answer("141", FakeAppServer::Answer::entity("您的登录已过期"));
  server_.answerOnce("389", FakeAppServer::Answer::entity(
                                {{"tokenValid", "false"}, {"qiniuUrl", "http://cloud.example/"}}));
  bool done = false;
  // The firstOpen helper is not used here because it pumps the main queue until the answer is
  // applied, leaving no room for a sign-in in between.
  InitAppService::singleton().firtOpen([&](const io::HttpOperationRef&, const Json&) { done = true; },
                                       [&](const io::HttpOperationRef&, const Json&) { done = true; });
  // The answer reaches the main queue only when it runs: the sign-in comes first.
  ASSERT_TRUE(server_.waitForRequests("389", 1));
  // The empty token shows that the request left before anyone was signed in.
  EXPECT_EQ(server_.requests("389").back().envelope["params"]["token"], "");
  signIn();
  ASSERT_TRUE(test::pumpMainUntil([&] { return done; }));
  // A wrongly sent "141" gets the time to arrive before the check that there was none.
  ASSERT_TRUE(test::answerEveryRequest());

  EXPECT_EQ(defaults.stringForKey("MyToken"), kToken) << "the new session was ended";
  EXPECT_EQ(defaults.stringForKey("MyUserId"), kUser);
  EXPECT_TRUE(server_.requests("141").empty()) << "the new session was told it had expired";
  // What the answer says of the servers still holds.
  EXPECT_EQ(TempData::sharedInstance().qiniuUrl, "http://cloud.example/");
}

TEST_F(AppServerTest, UpdatePrompts) {
  // Addresses are collected here instead of being opened.
  std::vector<std::string> opened;
  ui::Application::shared().setOpenURLHandler([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  auto& service = InitAppService::singleton();
  auto& defaults = base::UserDefaults::standard();

  // No update: the keys go and nothing is shown.
  defaults.setString("IOSURL", "https://old.test");
  defaults.setBool("IOSMUSTUPDATE", true);
  // "0" means no update, and it wins over both the address and the must-update flag handed in with
  // it.
  service.initUpdate("0", "https://x.test", true);
  EXPECT_FALSE(defaults.hasKey("IOSURL"));
  EXPECT_FALSE(defaults.hasKey("IOSMUSTUPDATE"));
  EXPECT_EQ(service.updateAlert(), nullptr);

  // A forced update while nobody is signed in: one button, no way around it.
  defaults.removeObjectForKey("MyToken");
  // The flags are taken as a number or as text. The blank in the address has to be escaped as %20
  // before it is opened.
  service.initUpdate(1, "https://store.test/zorvi app", "1");
  ASSERT_NE(service.updateAlert(), nullptr);
  EXPECT_EQ(service.updateAlert()->title(), "提示");
  EXPECT_EQ(service.updateAlert()->message(), "由于版本过旧，您必须升级新版本才能继续使用Zorvi");
  EXPECT_EQ(service.updateAlert()->numberOfButtons(), 1);
  EXPECT_EQ(service.updateAlert()->tag(), 21);
  service.clickedButtonAtIndex(*service.updateAlert(), 0);
  EXPECT_EQ(opened, std::vector<std::string>{"https://store.test/zorvi%20app"});

  // An optional update: cancelling opens nothing.
  service.initUpdate("2", "https://store.test/new", false);
  EXPECT_FALSE(defaults.boolForKey("IOSMUSTUPDATE"));
  const auto alert = service.updateAlert();
  EXPECT_EQ(alert->message(), "检测到新版本，您要升级吗?");
  EXPECT_EQ(alert->buttonTitleAtIndex(alert->cancelButtonIndex()), "取消");
  service.clickedButtonAtIndex(*alert, alert->cancelButtonIndex());
  // The one address is still that of the forced update.
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_EQ(alert->buttonTitleAtIndex(alert->firstOtherButtonIndex()), "立刻升级");
  service.clickedButtonAtIndex(*alert, alert->firstOtherButtonIndex());
  EXPECT_EQ(opened.back(), "https://store.test/new");
}

TEST_F(AppServerTest, RefreshFetchesOnlyChangedGamesAndLeavesSessionSettingsAlone) {
  server_.answer("216", FakeAppServer::Answer::entity({{"realms", Json::array()}}));
  // One parameter for each game, so every game fetched gives exactly one "216" request.
  const Json params = {{{"param", "p"}}};
  const Json stored = {{"gamelist_update", true},
                       {"gamelist_millis", "1"},
                       {"gamelist", {game("1", "m1", params), game("2", "m1", params)}}};
  ASSERT_TRUE(base::plist::writeFile(base::Folders::documents() / "openDatas2.plist", stored));
  // A refresh must leave this address alone, although the answers below carry another one.
  TempData::sharedInstance().setQiniuBaseUrl("http://kept.test/");
  auto& service = InitAppService::singleton();

  struct Case {
    const char* name;
    Json list;
    std::vector<std::string> fetched;
  };
  // Against the stored games 1 and 2, a changed stamp fetches that game only. A longer list
  // fetches all of its games, even those whose stamps are the same. A list of the same length with
  // game 4 in place of game 2 fetches nothing, although 4 is new.
  const std::vector<Case> cases = {
      {"one stamp changed", {game("1", "m1", params), game("2", "m2", params)}, {"2"}},
      {"list grew", {game("1", "m1", params), game("2", "m1", params), game("3", "m1", params)}, {"1", "2", "3"}},
      {"replaced without growing", {game("1", "m1", params), game("4", "m9", params)}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case replaces the file with its own answer, so the starting list is written again.
    ASSERT_TRUE(base::plist::writeFile(base::Folders::documents() / "openDatas2.plist", stored));
    const size_t before = server_.requests("216").size();
    // An invalid token and another address come along; a first open would act on both.
    const Json answer = {{"gamelist_update", "true"}, {"gamelist", c.list}, {"qiniuUrl", "http://other.test/"},
                         {"tokenValid", "false"}};
    service.openSuccessWithInfo(answer, "gameListOpen");
    // When nothing is to be fetched this wait asks for no new request, and it is the next line
    // that lets an unexpected one show up.
    ASSERT_TRUE(server_.waitForRequests("216", before + c.fetched.size()));
    ASSERT_TRUE(test::answerEveryRequest());
    std::vector<std::string> fetched;
    const auto requests = server_.requests("216");
    for (size_t i = before; i < requests.size(); ++i) fetched.push_back(requests[i].envelope["params"]["gameid"]);
    // The fetches run side by side: which games, not the order they reach the server in.
    std::sort(fetched.begin(), fetched.end());
    EXPECT_EQ(fetched, c.fetched);
    EXPECT_EQ(documentsPlist("openDatas2.plist"), answer);
  }
  EXPECT_EQ(TempData::sharedInstance().qiniuUrl, "http://kept.test/");
  EXPECT_TRUE(base::UserDefaults::standard().hasKey("MyToken"));

  // No list update: the file stays and the tables are rebuilt from it.
  ASSERT_TRUE(base::plist::writeFile(base::Folders::documents() / "openDatas2.plist", stored));
  // The stale id9 must vanish, which shows that the table is replaced and not added to.
  ASSERT_TRUE(base::plist::writeFile(base::Folders::documents() / "gameicon_tq", Json({{"id9", "X"}})));
  service.openSuccessWithInfo({{"gamelist_update", false}, {"gamelist", Json::array()}}, "gameListOpen");
  EXPECT_EQ(documentsPlist("openDatas2.plist"), stored);
  EXPECT_EQ(documentsPlist("gameicon_tq"), Json({{"id1", "ICON1"}, {"id2", "ICON2"}}));
}

}  // namespace init_app_service_test
