// Subscribed channels, their articles, the directory, the channel rows of the conversation list,
// and the unread reset of the fixed rows.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "base/Json.h"
#include "base/RunLoop.h"
#include "store/DataStoreManager.h"
#include "store/LocalStoreFixture.h"

namespace channels_test {

namespace {

using base::Json;

// Saves channels, their articles, directory entries and fixed conversation rows, then checks both
// the dictionaries that queries return and the raw rows in the store. News of a channel lands in
// two places: the channel's own DSChannelInfo record, and the shared row sys00000200, which counts
// all news and previews the newest. Channel, article and directory saves are queued, so the tests
// drain the loops before reading. The about-me save and the unread reset are checked without a
// drain.
class ChannelsTest : public LocalStoreTest {
 protected:
  // Empties the five entities used here, because the tests count whole tables with all() and
  // expect to start from none.
  void SetUp() override {
    LocalStoreTest::SetUp();
    for (const char* entity :
         {"DSThumbMsgs", "DSChannelInfo", "DSChannelDetails", "DSChannelInfoList", "DSGroupMsgs"})
      store::saveNow([entity](db::Context& c) { c.deleteAll(entity, db::Predicate::all()); });
  }

  static Json news(const std::string& id, const std::string& title, const std::string& time) {
    return {{"id", id},          {"name", "频道" + id}, {"img", "img" + id},
            {"chlInfoCount", 1}, {"title", title},      {"releaseTime", time}};
  }
  // Every article belongs to channel "c1"; tests vary the id, which decides repeats, and the time,
  // which decides the order.
  static Json article(const std::string& id, const std::string& time) {
    return {{"id", id}, {"chlId", "c1"}, {"title", "文章" + id}, {"releaseTime", time}};
  }
};

TEST_F(ChannelsTest, NewsCountsOnTheSubscribedChannelsRow) {
  DataStoreManager::saveChannelInfo(news("c1", "第一篇", "100"), nullptr);
  // "C1" is the same channel as "c1", so there is one record, but it is a second piece of news, so
  // the row counts 2.
  DataStoreManager::saveChannelInfo(news("C1", "第二篇", "200"), nullptr);
  base::drainAllLoops();
  EXPECT_EQ(all("DSChannelInfo").size(), 1u);
  auto row = rowOf("sys00000200");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->text("unRead"), "2");
  EXPECT_EQ(row->text("msgContent"), "第二篇");

  SaveReport report;
  DataStoreManager::saveChannelInfo(news("c2", "别的", "150"), report.recorder());
  base::drainAllLoops();
  EXPECT_TRUE(report.saved);
  row = rowOf("sys00000200");
  EXPECT_EQ(row->text("unRead"), "3");
  EXPECT_EQ(row->text("senderNickname"), "订阅游戏公众号");
  // The row gets a generated id of 32 hex digits without dashes; regex_match requires the whole
  // text to fit.
  EXPECT_TRUE(std::regex_match(row->text("messageuuid"), std::regex("[0-9a-fA-F]{32}")));
  // Older than the news the row shows: counted, but the row keeps previewing the newest.
  EXPECT_EQ(base::parseJson(row->text("payLoad")).value()["chlId"], "C1");
  EXPECT_EQ(row->text("msgContent"), "第二篇");
  // The release time goes in as the text "200" and is kept on the row as a number.
  EXPECT_EQ(row->value("sendTime"), Json(200.0));

  const Json list = DataStoreManager::getChannelList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["chilId"], "C1") << "release time 200 first";
  // The list spells its id key "chilId", while the row's payLoad uses "chlId". Code that reads
  // both must keep the two spellings apart.
  EXPECT_FALSE(list[0].contains("chlId"));
  EXPECT_EQ(list[0].size(), 6u);

  // Newer news of that channel takes the row.
  DataStoreManager::saveChannelInfo(news("c2", "更新", "250"), nullptr);
  base::drainAllLoops();
  row = rowOf("sys00000200");
  EXPECT_EQ(row->text("unRead"), "4");
  EXPECT_EQ(row->text("msgContent"), "更新");
  EXPECT_EQ(base::parseJson(row->text("payLoad")).value()["chlId"], "c2");
  EXPECT_EQ(row->value("sendTime"), Json(250.0));

  // A refresh of a channel the row does not show leaves the row alone.
  DataStoreManager::updateChannelInfo({{"id", "c1"}, {"name", "新名"}, {"img", "n"}}, nullptr);
  base::drainAllLoops();
  EXPECT_EQ(DataStoreManager::queryChannelInfo("c1")["name"], "新名");
  EXPECT_EQ(base::parseJson(rowOf("sys00000200")->text("payLoad")).value()["name"], "频道c2");
  // c2 is the channel the row previews, so its refresh must reach the row's payLoad too. The
  // refresh of c1 above changed only c1's own record.
  DataStoreManager::updateChannelInfo({{"id", "c2"}, {"name", "二台"}, {"img", "n"}}, nullptr);
  DataStoreManager::changeChanelCount("c2", nullptr);
  base::drainAllLoops();
  EXPECT_EQ(base::parseJson(rowOf("sys00000200")->text("payLoad")).value()["name"], "二台");
  // The channel's own counter goes back to zero and is returned as text, although news() supplies
  // it as a number.
  EXPECT_EQ(DataStoreManager::queryChannelInfo("c2")["chlInfoCount"], "0");
}

TEST_F(ChannelsTest, ArticlesComeInPagesNewestPageFirstAndRepeatsChangeNothing) {
  for (int i = 1; i <= 5; ++i)
    DataStoreManager::saveChannelDetails(article("a" + std::to_string(i), std::to_string(i * 100)),
                                         nullptr);
  bool repeat = false;
  // Starts as true, so that only the completion can make it false.
  bool saved = true;
  // "A2" repeats a2 in another letter case. It is reported as a repeat and its time of 999 is not
  // taken; otherwise a2 would become the newest article and shift the pages below.
  Json again = article("A2", "999");
  DataStoreManager::saveChannelDetails(again, [&](bool didSave, std::string, bool wasRepeat) {
    saved = didSave;
    repeat = wasRepeat;
  });
  base::drainAllLoops();
  EXPECT_TRUE(repeat);
  EXPECT_FALSE(saved);

  struct Page {
    int64_t offset;
    std::vector<std::string> ids;
  };
  // The offset counts back from the newest article, but each page is returned oldest first. With
  // five articles and a page size of 3, offset 0 covers a5 to a3 and returns a3, a4, a5; offset 3
  // leaves a1 and a2; offset 6 is past the end and gives an empty page.
  for (const auto& page : std::vector<Page>{{0, {"a3", "a4", "a5"}}, {3, {"a1", "a2"}}, {6, {}}}) {
    SCOPED_TRACE(page.offset);
    const Json got = DataStoreManager::qureyMoreRRSWithChannelID("c1", page.offset, 3);
    std::vector<std::string> ids;
    for (const auto& a : got) ids.push_back(a["id"]);
    EXPECT_EQ(ids, page.ids);
  }
  EXPECT_TRUE(DataStoreManager::qureyMoreRRSWithChannelID("C1", 0, 3).empty()) << "exact id";
  // Unlike the paged query, this one ignores the case of the channel id. The last of the five is
  // still at 500, so the repeat's 999 was not stored.
  EXPECT_EQ(DataStoreManager::getChannelDetailsDicWithChannelId("C1")[4]["releaseTime"], "500");

  DataStoreManager::saveChannelInfo(news("c1", "t", "1"), nullptr);
  // Deleting one channel takes its record and its articles, whatever the case of the id, but
  // leaves the shared row. The row goes only with the deletion of all channels below.
  DataStoreManager::deleteOneChannelWithChannelId("C1", nullptr);
  base::drainAllLoops();
  EXPECT_TRUE(all("DSChannelDetails").empty());
  EXPECT_TRUE(all("DSChannelInfo").empty());
  EXPECT_NE(rowOf("sys00000200"), nullptr);
  DataStoreManager::deleteAllChannelInfoSuccesscompletion(nullptr);
  base::drainAllLoops();
  EXPECT_EQ(rowOf("sys00000200"), nullptr);
}

TEST_F(ChannelsTest, TheDirectoryIsFoundByItsExactId) {
  DataStoreManager::saveChannelInfoList({{"id", "Ch1"}, {"name", "目录"}, {"isSubscri", true}},
                                        nullptr);
  // Saving ignores case, so "ch1" overwrites "Ch1" and its spelling becomes the stored one.
  // Reading is exact: "CH1" finds nothing.
  DataStoreManager::saveChannelInfoList({{"id", "ch1"}, {"name", "目录二"}}, nullptr);
  base::drainAllLoops();
  EXPECT_EQ(all("DSChannelInfoList").size(), 1u);
  EXPECT_TRUE(DataStoreManager::getChannelInfoList("CH1").is_null());
  const Json entry = DataStoreManager::getChannelInfoList("ch1");
  EXPECT_EQ(entry["name"], "目录二");
  // Two fields were given, but the dictionary has all 12 keys, so callers can count on keys for
  // fields that were not supplied.
  EXPECT_EQ(entry.size(), 12u);
}

TEST_F(ChannelsTest, AboutMeNoticesCompleteOnceWritten) {
  const Json message = {{"sender", "s1"},
                        {"msgType", "ravezivodAboutMe"},
                        {"msg", "有人提到你"},
                        {"msgId", "m1"},
                        {"sayHiType", "1"}};
  std::vector<bool> results;
  // There is no drain: both completions must have run by the time the results are compared. Inside
  // each, results.size() + 1 is the unread count expected in the store, 1 and then 2.
  for (int i = 0; i < 2; ++i) {
    DataStoreManager::saveChannelAboutMe(message, [&](bool saved, std::string) {
      // Already in the file when told.
      EXPECT_EQ(store::findFirst("DSThumbMsgs", store::same("msgType", "ravezivodAboutMe"))
                    ->text("unRead"),
                std::to_string(results.size() + 1));
      results.push_back(saved);
    });
  }
  EXPECT_EQ(results, (std::vector<bool>{true, true}));
  const auto row = store::findFirst("DSThumbMsgs", store::same("msgType", "ravezivodAboutMe"));
  EXPECT_EQ(row->value("sendTime"), Json(0.0)) << "no time: 1970";
  EXPECT_EQ(row->text("senderType"), "commonUser");
}

TEST_F(ChannelsTest, TheUnreadResetPicksTheFixedRowOfItsType) {
  struct Fixed {
    int64_t type;
    Json row;
  };
  const std::vector<Fixed> rows = {
      {1, {{"sender", "1"}}},
      {2, {{"sender", "12345"}}},
      {3, {{"sender", "1234"}, {"msgType", "sayHello"}}},
      {4, {{"sender", "SYS00000011"}}},
      {5, {{"sender", "1234567TQxxxxxxxx"}}},
      {6, {{"msgType", "groupApplicationState"}}},
      {7, {{"msgType", "TEAMHELPER"}}},
      {9, {{"msgType", "ravezivodAboutMe"}}},
  };
  for (const auto& fixed : rows) {
    Json values = fixed.row;
    values["unRead"] = "4";
    // The rows are told apart by differing fields, so the type number is parked in status to give
    // unreadOf one common way to find them.
    values["status"] = std::to_string(fixed.type);
    put("DSThumbMsgs", values);
  }
  // Type 8 is added apart because its sender is spelled in upper case, while the channels' row is
  // "sys00000200". The reset compares exactly and must miss it.
  put("DSThumbMsgs", {{"sender", "SYS00000200"}, {"unRead", "4"}, {"status", "8"}});
  // The result of findFirst is used directly, so a row with this status must exist before the
  // call.
  auto unreadOf = [](int64_t type) {
    return store::findFirst("DSThumbMsgs", db::Predicate::equals("status", std::to_string(type)))
        ->text("unRead");
  };

  // Types outside 1 to 9 touch no row, and neither does 8, whose row does not match by case.
  for (int64_t type : {0, 10, -1, 8}) DataStoreManager::cleanUnReadCountWithType(type);
  for (int64_t type = 1; type <= 9; ++type) EXPECT_EQ(unreadOf(type), "4") << type;

  for (int64_t type = 1; type <= 9; ++type) {
    SCOPED_TRACE(type);
    DataStoreManager::cleanUnReadCountWithType(type);
    // Saved before returning; the row of type 8 differs from its sender in case.
    EXPECT_EQ(unreadOf(type), type == 8 ? "4" : "0");
  }
  EXPECT_EQ(all("DSThumbMsgs").size(), 9u) << "no row is created";
}

TEST_F(ChannelsTest, GroupChatLinesAreFoundBySerialNumberAndKind) {
  EXPECT_FALSE(DataStoreManager::groupchatMsgIsExist(7));
  put("DSGroupMsgs", {{"messageuuid", "l1"}, {"serialnumber", 7}, {"msgType", "groupBillboard"}});
  EXPECT_FALSE(DataStoreManager::groupchatMsgIsExist(7));
  put("DSGroupMsgs", {{"messageuuid", "l2"}, {"serialnumber", 7}, {"msgType", "groupchat"}});
  EXPECT_TRUE(DataStoreManager::groupchatMsgIsExist(7));
  EXPECT_FALSE(DataStoreManager::groupchatMsgIsExist(8));
}

}  // namespace

}  // namespace channels_test
