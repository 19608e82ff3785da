// Daily news, other notices and friend recommendations with their fixed
// conversation rows.

#include "store/LocalStoreFixture.h"

namespace notices_test {

namespace {

using Json = base::Json;

// Saves news, notices and friend recommendations through DataStoreManager, then reads back the
// tables they land in. News, other notices and recommendations each fill a table of their own and
// also one conversation row in DSThumbMsgs, found by a fixed sender: sys00000011, 1 and 12345. The
// helpers build the incoming JSON, with stray spaces or mixed value types where a test looks at
// trimming or conversion. Saves are read back at once, while deletions and the image and nickname
// update are followed by base::drainAllLoops() before their result is checked.
class NoticesTest : public LocalStoreTest {
 protected:
  // The game id travels inside the title, which is itself a JSON object dumped to text. gameId is
  // a Json so that a test can pass a number or a string.
  static Json news(const std::string& msgId, const Json& gameId) {
    return {{"msgId", msgId},          {"msg", "news " + msgId},
            {"msgType", "dailynews"},  {"title", Json{{"gameid", gameId}, {"name", "item"}}.dump()},
            {"time", "1781488800000"}, {"sayHiType", "1"}};
  }
  // The spaces and the line break around msg and title are deliberate: they show which stored
  // fields are trimmed and which keep the text as passed.
  static Json notice(const std::string& msgId, const std::string& time) {
    return {{"msgId", msgId},
            {"msg", " level up \n"},
            {"msgType", "character"},
            {"title", " 角色动态 "},
            {"time", time}};
  }
  // img is a Json so that it can be a comma-separated list, an empty text or null.
  static Json person(const std::string& userId, const Json& img) {
    return {{"userid", userId},
            {"username", "acc" + userId},
            {"nickname", " Nick" + userId},
            {"type", "3"},
            {"recommendReason", "same game"},
            {"img", img},
            {"recommendMsg", " hello "}};
  }
  // Stores and reports what the block got (the block runs on this thread, after
  // the save).
  static Json storeWith(void (*operation)(const Json&, DataStoreManager::SaveSuccess),
                        const Json& message) {
    // Stays null if the block never runs, so a caller comparing the result with its message fails
    // in that case too.
    Json got;
    operation(message, [&got](const Json& argument) {
      EXPECT_TRUE(rowOf("1") || rowOf("sys00000011")) << "the block runs after the save";
      got = argument;
    });
    return got;
  }
};

TEST_F(NoticesTest, DailyNewsCountsItemsPerGameAndRaisesItsRow) {
  // Game 7 comes once as a number and once as text. Both must count under the same gameid, so n1
  // and n2 give msgnum 2 and n3 opens a second game entry.
  EXPECT_EQ(storeWith(DataStoreManager::saveDSNewsMsgs, news("n1", 7)), news("n1", 7));
  DataStoreManager::saveDSNewsMsgs(news("n2", "7"), nullptr);
  DataStoreManager::saveDSNewsMsgs(news("n3", "9"), nullptr);

  EXPECT_EQ(all("DSNewsMsgs").size(), 3u);
  const auto game7 = store::findFirst("DSNewsGameList", store::same("gameid", "7"));
  ASSERT_NE(game7, nullptr);
  EXPECT_EQ(game7->text("msgnum"), "2");
  // The game entry carries the title of the item saved last for that game, here n2.
  EXPECT_EQ(game7->text("mytitle"), news("n2", "7")["title"]);
  EXPECT_EQ(all("DSNewsGameList").size(), 2u);

  const auto row = rowOf("sys00000011");
  ASSERT_NE(row, nullptr);
  // The conversation row counts over both games: two items for 7 and one for 9 make 3. Its text
  // and id come from n3, the last one saved.
  EXPECT_EQ(row->text("unRead"), "3");
  EXPECT_EQ(row->text("senderNickname"), "每日一闻");
  EXPECT_EQ(row->text("senderType"), "dailynews");
  EXPECT_EQ(row->text("msgType"), "dailynews");
  EXPECT_EQ(row->text("msgContent"), "news n3");
  EXPECT_EQ(row->text("messageuuid"), "n3");
  EXPECT_EQ(row->text("sayHiType"), "1");
  EXPECT_EQ(store::messageTimeText(*row, "sendTime"), "1781488800000.000000");
  EXPECT_EQ(all("DSThumbMsgs").size(), 1u);
}

TEST_F(NoticesTest, NewsWhoseTitleIsNoObjectCountsUnderTheEmptyGame) {
  // Text that is no JSON, an array and an empty title all end in the same game entry, so three
  // saves give a count of 3. The title also serves as msgId, which keeps the three items apart.
  for (const char* title : {"not json", "[1,2]", ""}) {
    Json item = news(title, 1);
    item["title"] = title;
    DataStoreManager::saveDSNewsMsgs(item, nullptr);
  }
  const auto game = store::findFirst("DSNewsGameList", store::same("gameid", ""));
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->text("msgnum"), "3");
}

TEST_F(NoticesTest, OtherNoticesAddUpAndListNewestFirst) {
  // An existing row with an empty count counts from 0. (The same notice twice
  // counts once: see the repeats of IncomingMessagesTest.)
  put("DSThumbMsgs", {{"sender", "1"}, {"unRead", ""}});
  DataStoreManager::saveOtherMsgsWithData(notice("o1", "1000"), nullptr);
  // Saved in the order o1, o3, o2, so that the order of saving differs from the order of the
  // times.
  EXPECT_EQ(storeWith(DataStoreManager::saveOtherMsgsWithData, notice("o3", "3000")),
            notice("o3", "3000"));
  DataStoreManager::saveOtherMsgsWithData(notice("o2", "2000"), nullptr);

  const auto row = rowOf("1");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->text("unRead"), "3");
  EXPECT_EQ(row->text("senderType"), "otherMessage");
  EXPECT_EQ(row->text("msgType"), "character");
  EXPECT_EQ(row->text("senderNickname"), " 角色动态 ") << "the row shows the title as passed";
  // The row follows the last save, not the latest time: o2 with 2000 replaces o3 with 3000.
  EXPECT_EQ(row->text("sendTimeStr"), "2000");
  EXPECT_EQ(row->text("msgContent"), "level up");
  EXPECT_EQ(all("DSThumbMsgs").size(), 1u);

  const Json list = DataStoreManager::queryAllOtherMsg();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]["sendTime"], "3000");
  EXPECT_EQ(list[1]["sendTime"], "2000");
  EXPECT_EQ(list[2]["sendTime"], "1000");
  // The list holds the title trimmed, unlike the conversation row above.
  EXPECT_EQ(list[0]["myTitle"], "角色动态");
  EXPECT_EQ(list[0]["messageuuid"], "o3");
}

TEST_F(NoticesTest, DeletingOtherNotices) {
  DataStoreManager::saveOtherMsgsWithData(notice("Keep", "1"), nullptr);
  DataStoreManager::saveOtherMsgsWithData(notice("Gone", "2"), nullptr);

  SaveReport missing, one;
  DataStoreManager::deleteOtherMsgWithUUID("nothing", missing.recorder());
  // The id was stored as Gone, so this deletion succeeds only if ids are matched without regard to
  // case.
  DataStoreManager::deleteOtherMsgWithUUID("gONE", one.recorder());
  base::drainAllLoops();
  EXPECT_TRUE(missing.called);
  // An id that matches nothing still calls the block, but reports that nothing was saved.
  EXPECT_FALSE(missing.saved);
  EXPECT_TRUE(one.saved);
  ASSERT_EQ(DataStoreManager::queryAllOtherMsg().size(), 1u);
  EXPECT_NE(rowOf("1"), nullptr) << "one notice gone keeps the row";

  SaveReport clean;
  DataStoreManager::cleanOtherMsg(clean.recorder());
  base::drainAllLoops();
  EXPECT_TRUE(clean.saved);
  EXPECT_TRUE(DataStoreManager::queryAllOtherMsg().empty());
  // Clearing all notices takes the conversation row away as well, which deleting a single one did
  // not.
  EXPECT_EQ(rowOf("1"), nullptr);
}

TEST_F(NoticesTest, RecommendationsSetOneUnreadAndResetPersons) {
  // Starts at 7 unread to show that a recommendation sets the count to 1 instead of adding to it.
  put("DSThumbMsgs", {{"sender", "12345"}, {"sayHiType", "1"}, {"unRead", "7"}});
  const Json info = {
      {"msgType", "recommendfriend"}, {"msgId", "r1"}, {"disStr", " helloNick"}, {"time", "5000"}};

  Json got;
  DataStoreManager::saveRecommendWithData(
      Json::array({person("u1", "img1,img2"), person("u2", "")}), info,
      [&got](const Json& argument) { got = argument; });
  EXPECT_EQ(got, info);
  // Marks u1 as handled through the other spelling of the id, so that the next save has a state to
  // reset.
  DataStoreManager::updateRecommendStatus("1", "U1");
  EXPECT_EQ(store::findFirst("DSRecommendList", store::same("userid", "u1"))->text("state"), "1");

  // Recommends the same person again as U1 and with a null image. The existing entry is reused,
  // its state goes back to 0 and the earlier image id is cleared.
  DataStoreManager::saveRecommendWithData(Json::array({person("U1", Json(nullptr))}), info,
                                          nullptr);

  const auto row = rowOf("12345");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->text("unRead"), "1");
  EXPECT_EQ(row->text("senderNickname"), "推荐好友");
  EXPECT_EQ(row->text("senderType"), "recommendfriend");
  EXPECT_EQ(row->text("msgType"), "recommendfriend");
  EXPECT_EQ(row->text("msgContent"), " helloNick");
  EXPECT_EQ(row->text("messageuuid"), "r1");
  EXPECT_EQ(all("DSThumbMsgs").size(), 1u);

  ASSERT_EQ(all("DSRecommendList").size(), 2u);
  const auto u1 = store::findFirst("DSRecommendList", store::same("userid", "u1"));
  EXPECT_EQ(u1->text("state"), "0") << "recommended again";
  EXPECT_EQ(u1->text("headImgID"), "");
  EXPECT_EQ(u1->text("nickName"), "NickU1");
  // The greeting is kept twice: fromStr as it was passed, recommendMsg trimmed.
  EXPECT_EQ(u1->text("fromStr"), " hello ");
  EXPECT_EQ(u1->text("recommendMsg"), "hello");
  EXPECT_EQ(u1->text("fromID"), "3");
  const auto u2 = store::findFirst("DSRecommendList", store::same("userid", "u2"));
  EXPECT_EQ(u2->text("headImgID"), "");

  DataStoreManager::updateRecommendImgAndNickNameWithUser("u2", "New", "img9");
  base::drainAllLoops();
  // Looked up anew after the loops have run, so the check reads the entry as the update left it.
  const auto fresh = store::findFirst("DSRecommendList", store::same("userid", "u2"));
  EXPECT_EQ(fresh->text("nickName"), "New");
  EXPECT_EQ(fresh->text("headImgID"), "img9");
}

TEST_F(NoticesTest, FirstImageIdOfAList) {
  // Of a comma-separated image list only the first id is kept, so a,b,c gives a. The info object
  // may be empty without stopping the person from being stored.
  DataStoreManager::saveRecommendWithData(Json::array({person("u1", "a,b,c")}), Json::object(),
                                          nullptr);
  EXPECT_EQ(store::findFirst("DSRecommendList", store::same("userid", "u1"))->text("headImgID"),
            "a");
}

TEST_F(NoticesTest, AboutMeNoticesAreEmptied) {
  put("DSCircleWithMe", {{"msgid", "c1"}});
  put("DSCircleWithMe", {{"msgid", "c2"}});
  // The deletion is checked after the loops are drained, and must remove both entries.
  DataStoreManager::deleteAllcomment();
  base::drainAllLoops();
  EXPECT_TRUE(all("DSCircleWithMe").empty());
}

}  // namespace

}  // namespace notices_test
