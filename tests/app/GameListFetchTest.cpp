/*
 * Checks how GameListManager gets the game list and the details of one game, using a fake app
 * server and property lists in the documents folder. A usable stored list is delivered before the
 * call returns; otherwise request "391" is sent and its answer is both delivered and stored.
 * Details come from request "216" and are stored only under a safe file name. Server answers
 * arrive through the main loop, so the tests pump it until the result variable is no longer null.
 */
#include <set>

#include "AppServerFixture.h"
#include "app/GameListManager.h"

namespace game_list_fetch_test {

using base::Json;
using test::FakeAppServer;

TEST_F(AppServerTest, StoredListIsDeliveredAtOnceElseFetched) {
  auto& games = GameListManager::singleton();
  const Json list = {{{"id", "1"}, {"name", "甲"}}};
  ASSERT_TRUE(base::plist::writeFile(base::Folders::documents() / "openDatas2.plist", Json({{"gamelist", list}})));
  Json delivered;
  games.getGameListFromLocal([&](const Json& l) { delivered = l; }, nullptr);
  EXPECT_EQ(delivered, list);  // before returning, without asking the server
  EXPECT_TRUE(server_.requests().empty());

  // No usable stored list: "391", whose answer reaches the caller and the first-open service.
  ASSERT_TRUE(base::plist::writeFile(base::Folders::documents() / "openDatas2.plist", Json({{"gamelist", Json::array()}})));
  const Json fetched = {{{"id", "2"}, {"img", "I2"}}};
  server_.answer("391", FakeAppServer::Answer::entity({{"gamelist_update", true}, {"gamelist", fetched}}));
  // Back to null, since the wait below ends as soon as this is set and the first list would end it
  // at once.
  delivered = nullptr;
  games.getGameListFromLocal([&](const Json& l) { delivered = l; }, nullptr);
  ASSERT_TRUE(test::pumpMainUntil([&] { return !delivered.is_null(); }));
  EXPECT_EQ(delivered, fetched);
  EXPECT_EQ(server_.requests("391").size(), 1u);
  EXPECT_EQ(documentsPlist("openDatas2.plist")->at("gamelist"), fetched);
  // The icon table is rebuilt from the fetched list: game "2" with img "I2" becomes the entry id2.
  EXPECT_EQ(documentsPlist("gameicon_tq"), Json({{"id2", "I2"}}));

  // A failure reaches the error block.
  base::plist::writeFile(base::Folders::documents() / "openDatas2.plist", Json::object());
  server_.answer("391", FakeAppServer::Answer::entity("维护中", "2"));
  Json failure;
  games.getGameListFromLocal([](const Json&) { ADD_FAILURE(); }, [&](const Json& e) { failure = e; });
  ASSERT_TRUE(test::pumpMainUntil([&] { return !failure.is_null(); }));
  EXPECT_EQ(failure["failErrorCode"], "2");
}

TEST_F(AppServerTest, GameDetailsAreKeptOnlyUnderSafeNames) {
  struct Case {
    std::string gameId;
    std::string param;
    bool stored;
  };
  // The empty parameter is allowed and gives a name ending in an underscore. The last case passes
  // its length of 3 explicitly; otherwise the string would end at the zero byte and be the
  // harmless "a".
  const std::vector<Case> cases = {
      {"3", "servers", true},
      {"3", "", true},
      {"3", "../../evil", false},
      {"3", "a/b", false},
      {"../3", "x", false},
      {"3", std::string("a\0b", 3), false},
  };
  server_.answer("216", FakeAppServer::Answer::entity({{"realms", {"r"}}}));
  auto& games = GameListManager::singleton();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gameId + "|" + c.param);
    EXPECT_EQ(GameListManager::gameInfoFile(c.gameId, c.param).has_value(), c.stored);
    // Declared inside the loop, so each case starts from null and really waits for its own answer.
    Json received;
    games.getGameInfoWithGameID(c.gameId, c.param, [&](const Json& e) { received = e; }, nullptr);
    ASSERT_TRUE(test::pumpMainUntil([&] { return !received.is_null(); }));
    EXPECT_EQ(received, Json({{"realms", {"r"}}}));  // the caller gets the answer either way
    if (c.stored) {
      EXPECT_EQ(documentsPlist("openInfogameid_" + c.gameId + "_" + c.param), received);
    }
  }
  // Only the two safe names were written, anywhere in the home folder.
  std::set<std::string> written;
  // Searches from the home folder, so a file that climbed out of the documents folder with "../"
  // is found too. The prefix test also catches a folder such as openInfogameid_3_a, which "a/b"
  // could leave behind.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(base::Folders::home()))
    if (entry.path().filename().string().find("evil") != std::string::npos ||
        entry.path().filename().string().rfind("openInfogameid_", 0) == 0)
      written.insert(entry.path().lexically_relative(base::Folders::home()).string());
  EXPECT_EQ(written, (std::set<std::string>{"Documents/openInfogameid_3_servers", "Documents/openInfogameid_3_"}));

  // An empty answer is handed over but not kept.
  server_.answer("216", FakeAppServer::Answer::entity(Json::object()));
  Json received;
  games.getGameInfoWithGameID("5", "p", [&](const Json& e) { received = e; }, nullptr);
  // An empty object is not null, so the wait still ends.
  ASSERT_TRUE(test::pumpMainUntil([&] { return !received.is_null(); }));
  EXPECT_FALSE(documentsPlist("openInfogameid_5_p").has_value());
}

}  // namespace game_list_fetch_test
