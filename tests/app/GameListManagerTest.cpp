/*
 * Checks how GameListManager reads a game's icon, color and team flag from property lists in the
 * documents folder, and when it answers from memory instead. The tests share one singleton whose
 * found values outlive a table, so each test uses game ids of its own.
 */
#include "app/GameListManager.h"

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "base/Folders.h"
#include "base/PropertyList.h"

namespace game_list_manager_test {

using base::Json;

namespace {

void writeTable(const char* name, const Json& table) {
  ASSERT_TRUE(base::Folders::ensure(base::Folders::documents()));
  ASSERT_TRUE(base::plist::writeFile(base::Folders::documents() / name, table));
}

}  // namespace

TEST(GameListManagerTest, ReadsEachAttributeFromItsTable) {
  // The icon table is keyed "id2", while "gameIcon_" is only the prefix in the cache; hence game 3
  // has no icon. The value is trimmed to "icon2".
  writeTable("gameicon_tq", {{"id2", " icon2 "}, {"gameIcon_3", "wrong key"}});
  writeTable("gamecolor_tq", {{"gameColor_2", "FF8800"}});
  // A number in the table comes back as the text "1".
  writeTable("gameTeamSuppert_tq", {{"gameTeamSuppert_2", 1}});
  auto& games = GameListManager::singleton();
  EXPECT_EQ(games.getGameIcon("2"), "icon2");
  EXPECT_EQ(games.getGameColor("2"), "FF8800");
  EXPECT_EQ(games.getIsTeamSuppert("2"), "1");
  EXPECT_EQ(games.getGameIcon("3"), "");

  EXPECT_EQ(GameCommon::putoutgameIconWithGameId("2"), "icon2");
  EXPECT_EQ(GameCommon::putoutgameColorWithGameId("2"), "FF8800");

  const Json cache = games.gameIdIcons();
  EXPECT_EQ(cache["gameIcon_2"], "icon2");
  EXPECT_EQ(cache["gameColor_2"], "FF8800");
  EXPECT_EQ(cache["gameTeamSuppert_2"], "1");
  // A failed lookup leaves an empty entry in the cache.
  EXPECT_EQ(cache["gameIcon_3"], "");
}

TEST(GameListManagerTest, MissingOrUnreadableTablesGiveEmptyValues) {
  auto& games = GameListManager::singleton();
  EXPECT_EQ(games.getGameIcon("5"), "");
  EXPECT_EQ(games.getGameColor("5"), "");
  EXPECT_EQ(games.getIsTeamSuppert("5"), "");

  ASSERT_TRUE(base::Folders::ensure(base::Folders::documents()));
  ASSERT_TRUE(base::writeFileAtomically(base::Folders::documents() / "gamecolor_tq", "not a property list"));
  EXPECT_EQ(games.getGameColor("5"), "");
  // A valid property list, but an array where a dictionary is needed.
  writeTable("gamecolor_tq", Json::array({"FF0000"}));
  EXPECT_EQ(games.getGameColor("5"), "");
  writeTable("gamecolor_tq", {{"gameColor_5", nullptr}});
  EXPECT_EQ(games.getGameColor("5"), "");
}

TEST(GameListManagerTest, EmptyValuesAreReadAgainAndFoundValuesStayCached) {
  auto& games = GameListManager::singleton();
  writeTable("gamecolor_tq", {{"gameColor_9", ""}});
  EXPECT_EQ(games.getGameColor("9"), "");

  // An empty value does not count as found, so the table is read again.
  writeTable("gamecolor_tq", {{"gameColor_9", "FF0000"}});
  EXPECT_EQ(games.getGameColor("9"), "FF0000");

  // A rewritten table takes effect only at the next launch for values already found.
  writeTable("gamecolor_tq", {{"gameColor_9", "00FF00"}});
  EXPECT_EQ(games.getGameColor("9"), "FF0000");
  // Even without the file the value stays, so it comes from memory.
  std::filesystem::remove(base::Folders::documents() / "gamecolor_tq");
  EXPECT_EQ(games.getGameColor("9"), "FF0000");
}

}  // namespace game_list_manager_test
