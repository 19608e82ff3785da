#include "app/GameCommon.h"

#include <set>

#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "app/DateTimeManager.h"
#include "app/TempData.h"
#include "base/Clock.h"
#include "base/RunLoop.h"
#include "base/Text.h"
#include "base/UserDefaults.h"
#include "chat/transport/XMPPHelper.h"
#include "db/Context.h"
#include "device/DeviceInfo.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"
#include "support/TestEnvironment.h"

namespace game_common_test {

using base::Json;

namespace {

base::UserDefaults& defaults() { return base::UserDefaults::standard(); }

// The JSON a per-user storage block holds, or null when the key holds no data block.
Json storedBlock(const std::string& key) {
  auto bytes = defaults().dataForKey(key);
  if (!bytes) return nullptr;
  return base::parseJson(std::string(bytes->begin(), bytes->end())).value_or(Json());
}

// Milliseconds since 1970 of the moment `secondsAgo` before now.
double msAgo(double secondsAgo) { return (base::now() - secondsAgo) * 1000; }

class RecordingXMPPHelper : public XMPPHelper {
 public:
  void disconnect() override { ++disconnects; }
  int disconnects = 0;
};

}  // namespace

// ---- Value tests ----

TEST(GameCommonValueTest, IsEmtityCountsOnlyNilEmptyOneSpaceAndNullText) {
  struct Case {
    Json value;
    bool empty;
  };
  const std::vector<Case> cases = {
      {nullptr, true},      {"", true},         {" ", true},          {"null", true},
      {"Null", false},      {"NULL", false},    {"<null>", false},    {"  ", false},
      {"\n", false},        {0, false},         {0.0, false},         {false, false},
      {Json::object(), false}, {Json::array(), false}, {"a", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GameCommon::isEmtity(c.value), c.empty) << c.value.dump();
    if (c.value.is_string()) {
      const std::string text = c.value.get<std::string>();
      EXPECT_EQ(GameCommon::isEmtity(text), c.empty) << text;
      EXPECT_EQ(GameCommon::isEmtity(std::string_view(text)), c.empty) << text;
      EXPECT_EQ(GameCommon::isEmtity(text.c_str()), c.empty) << text;
    }
  }
  EXPECT_TRUE(GameCommon::isEmtity(static_cast<const char*>(nullptr)));
}

TEST(GameCommonValueTest, GetNewStringWithIdGivesTrimmedTextForm) {
  struct Case {
    Json value;
    std::optional<std::string> text;
  };
  const std::vector<Case> cases = {
      {12, "12"},
      {-7, "-7"},
      {Json(uint64_t{18446744073709551615u}), "18446744073709551615"},
      {" 12\n", "12"},
      {"\t a b \r\n", "a b"},
      {"\u3000中文 ", "中文"},  // the ideographic space is white space too
      {1.5, "1.5"},
      {2.0, "2"},
      {0.1, "0.1"},
      {true, "1"},
      {false, "0"},
      {"", ""},
      {Json{{"a", 1}}, R"({"a":1})"},
      {Json::array({1, "x"}), R"([1,"x"])"},
      {nullptr, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(GameCommon::getNewStringWithId(c.value), c.text) << c.value.dump();

  EXPECT_EQ(GameCommon::getNewStringWithId(std::string(" 12 ")), "12");
  EXPECT_EQ(GameCommon::getNewStringWithId(" 12 "), "12");
  EXPECT_EQ(GameCommon::getNewStringWithId(static_cast<const char*>(nullptr)), "");
}

TEST(GameCommonValueTest, FieldTextReadsOnlyNonNullFieldsOfObjects) {
  const Json row = {{"n", 12}, {"s", " x "}, {"z", nullptr}, {"o", {{"k", 1}}}};
  EXPECT_EQ(GameCommon::fieldText(row, "n"), "12");
  EXPECT_EQ(GameCommon::fieldText(row, "s"), "x");
  EXPECT_EQ(GameCommon::fieldText(row, "z"), "");
  EXPECT_EQ(GameCommon::fieldText(row, "missing"), "");
  EXPECT_EQ(GameCommon::fieldText(row, "o"), R"({"k":1})");
  EXPECT_EQ(GameCommon::fieldText(Json::array({row}), "n"), "");
  EXPECT_EQ(GameCommon::fieldText("n", "n"), "");
  EXPECT_EQ(GameCommon::fieldText(nullptr, "n"), "");
}

// ---- Small text and list operations ----

TEST(GameCommonTextTest, EncodeToPercentEscapeStringKeepsOnlyUnreservedCharacters) {
  struct Case {
    std::string text, escaped;
  };
  const std::vector<Case> cases = {
      {"Az09-._~", "Az09-._~"},
      {"a b", "a%20b"},
      {"!*'();:@&=+$,/?%#[]", "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D"},
      {"中", "%E4%B8%AD"},
      {"x\"<>", "x%22%3C%3E"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(GameCommon::encodeToPercentEscapeString(c.text), c.escaped) << c.text;
}

TEST(GameCommonTextTest, ImageIdsGroupDomainAndGameIds) {
  EXPECT_EQ(GameCommon::getImageIdsStr(Json::array({"a", "b", "c"})), "a,b,c");
  EXPECT_EQ(GameCommon::getImageIdsStr(Json::array({"a"})), "a");
  EXPECT_EQ(GameCommon::getImageIdsStr(Json::array({1, "x"})), "1,x");
  EXPECT_EQ(GameCommon::getImageIdsStr(Json::array()), "");
  EXPECT_EQ(GameCommon::getImageIdsStr("a,b"), "");
  EXPECT_EQ(GameCommon::getImageIdsStr(nullptr), "");

  struct HeadCase {
    std::string ids, head;
  };
  for (const auto& c : std::vector<HeadCase>{{"p1,p2", "p1"}, {"p1", "p1"}, {"", ""}, {" ", ""}, {",p2", ""}})
    EXPECT_EQ(GameCommon::getHeardImgId(c.ids), c.head) << c.ids;

  EXPECT_EQ(GameCommon::getGroupDomain("@d"), "@group.d");
  EXPECT_EQ(GameCommon::getGroupDomain("a@b@c"), "a@group.b@group.c");
  EXPECT_EQ(GameCommon::getGroupDomain("chat.example"), "chat.example");

  using Ids = std::vector<std::string>;
  EXPECT_EQ(GameCommon::getGameids("1,2,3"), Ids({"1", "2", "3"}));
  EXPECT_EQ(GameCommon::getGameids("5"), Ids({"5"}));
  EXPECT_EQ(GameCommon::getGameids("1,,2,"), Ids({"1", "", "2", ""}));
  EXPECT_EQ(GameCommon::getGameids(""), std::nullopt);
  EXPECT_EQ(GameCommon::getGameids(" "), std::nullopt);
  EXPECT_EQ(GameCommon::getGameids("null"), std::nullopt);
}

TEST(GameCommonTextTest, UnicodeLengthCountsWideUnitsTwiceAndRoundsUp) {
  struct Case {
    std::string text;
    int64_t length;
  };
  const std::vector<Case> cases = {
      {"", 0}, {"a", 1}, {"ab", 1}, {"abc", 2}, {"中", 1}, {"中a", 2}, {"中文", 2}, {"😀", 2}, {"é", 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GameCommon::shareGameCommon().unicodeLengthOfString(c.text), c.length) << c.text;
}

TEST(GameCommonTextTest, IsValidateEmailMatchesTheWholeText) {
  struct Case {
    std::string text;
    bool valid;
  };
  const std::vector<Case> cases = {
      {"a@b.com", true},       {"a.b+c_d%e@mail-x.example.cn", true}, {"a@b.c", true},
      {"a@b.abcde", true},     {"a@b.abcdef", false},                 {"a@b", false},
      {"@b.com", false},       {"a b@c.com", false},                  {"中@b.com", false},
      {"a@b.com ", false},     {"", false},                           {"a@b.c1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(GameCommon::shareGameCommon().isValidateEmail(c.text), c.valid) << c.text;
}

TEST(GameCommonTextTest, ConvertChineseToPinYinDropsTonesAndSpaces) {
  EXPECT_EQ(GameCommon::convertChineseToPinYin("中文"), "zhongwen");
  EXPECT_EQ(GameCommon::convertChineseToPinYin("Hello World"), "HelloWorld");
  EXPECT_EQ(GameCommon::convertChineseToPinYin(""), "");
}

TEST(GameCommonTextTest, StringContainsEmojiFollowsTheUnitRanges) {
  struct Case {
    std::string text;
    bool emoji;
  };
  const std::vector<Case> cases = {
      {"hello", false},
      {"", false},
      {"中文聊天", false},
      {"\u00A9", true},                // ©
      {"\u00AE", true},                // ®
      {"1\u20E3", true},               // keycap directly after the digit
      {"1\uFE0F\u20E3", false},        // the second unit is the variation selector
      {"ok \u2764", true},             // heart, a single unit in 2100-27FF
      {"\u2B50", true},                // star
      {"\u303D", true},
      {"\U0001F600", true},            // grinning face, in 1D000-1F77F
      {"\U0001F680", true},            // rocket
      {"\U0001F914", false},           // thinking face lies above 1F77F
      {"abc\U0001F60A def", true},
  };
  for (const auto& c : cases) EXPECT_EQ(GameCommon::stringContainsEmoji(c.text), c.emoji) << c.text;
}

// ---- Instance: ids and request fields ----

TEST(GameCommonInstanceTest, UuidIsThirtyTwoUppercaseHexDigits) {
  auto& common = GameCommon::shareGameCommon();
  const std::string a = common.uuid();
  ASSERT_EQ(a.size(), 32u);
  for (char c : a) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << a;
  EXPECT_NE(a, common.uuid());
}

TEST(GameCommonInstanceTest, NetCommonDictionaryHasFreshSerialAndFixedFields) {
  auto& common = GameCommon::shareGameCommon();
  const Json first = common.getNetCommomDic();
  const Json second = common.getNetCommomDic();
  EXPECT_NE(first["sn"], second["sn"]);
  EXPECT_EQ(first["sn"].get<std::string>().size(), 32u);
  Json a = first, b = second;
  a.erase("sn");
  b.erase("sn");
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, (Json{{"version", device::DeviceInfo::shared().appBuildVersion()},
                     {"channel", "1"},
                     {"mac", ""},
                     {"imei", "iphone"},
                     {"isEncrypt", "0"},
                     {"isCompression", "0"}}));

  device::DeviceInfo::shared().setAdvertisingIdentifier("0A1B2C3D-0000-4000-8000-000000000001");
  EXPECT_EQ(common.getNetCommomDic()["mac"], "0A1B2C3D-0000-4000-8000-000000000001");
}

TEST(GameCommonInstanceTest, DeviceTokenStartsEmptyAndKeepsTheLastValue) {
  auto& common = GameCommon::shareGameCommon();
  EXPECT_EQ(common.deviceToken(), "");
  common.setDeviceToken("abcdef0123");
  EXPECT_EQ(common.deviceToken(), "abcdef0123");
}

TEST(GameCommonInstanceTest, EmojiTableLoadsFromTheShippedList) {
  const auto& common = GameCommon::shareGameCommon();
  const Json& list = common.emoji_array();
  ASSERT_TRUE(list.is_array());
  EXPECT_GE(list.size(), 70u);
  // Every code is distinct, so the dictionary has one entry per row.
  EXPECT_EQ(common.emoji_dict().size(), list.size());
  for (const auto& [code, emoji] : common.emoji_dict().items()) {
    EXPECT_EQ(base::utf16Length(code), 4u) << code;
    EXPECT_EQ(code.front(), '[') << code;
    EXPECT_EQ(code.back(), ']') << code;
    EXPECT_FALSE(GameCommon::isEmtity(emoji)) << code;
  }
  EXPECT_EQ(common.emoji_dict().value("[微笑]", ""), "😊");
}

TEST(GameCommonInstanceTest, CurrentTimeIsWholeMillisecondsOfTheClock) {
  test::clock().setNow(1781488800.1239);
  EXPECT_EQ(GameCommon::getCurrentTime(), "1781488800123");
  EXPECT_EQ(GameCommon::getCurrentTimeMs(), 1781488800123);
}

TEST(GameCommonInstanceTest, IsCurrentDayUsesTheDeviceCalendarDay) {
  // The clock stands at 10:00 in Shanghai: midnight is ten hours back.
  const double now = base::now();
  EXPECT_TRUE(GameCommon::isCurrentDay(now));
  EXPECT_TRUE(GameCommon::isCurrentDay(now - 10 * 3600));
  EXPECT_FALSE(GameCommon::isCurrentDay(now - 10 * 3600 - 1));
  EXPECT_FALSE(GameCommon::isCurrentDay(std::nullopt));
}

TEST(GameCommonInstanceTest, NotificationPermissionFollowsTheDevice) {
  device::DeviceInfo::shared().setNotificationsAllowed(false);
  EXPECT_FALSE(GameCommon::isAllowedNotification());
  device::DeviceInfo::shared().setNotificationsAllowed(true);
  EXPECT_TRUE(GameCommon::isAllowedNotification());
}

TEST(GameCommonInstanceTest, UserLevelWithoutStoredRecordReadsAsZero) {
  defaults().setString("MyUserId", "123");
  EXPECT_TRUE(GameCommon::userleveSmaller(3));
  EXPECT_TRUE(GameCommon::userleveSmaller(1));
  EXPECT_FALSE(GameCommon::userleveSmaller(0));
}

TEST(GameCommonInstanceTest, UserLevelComesFromTheSignedInUsersOwnRecord) {
  DataStoreManager::setDefaultDataBase("123", "LocalStore");
  int saves = 0;
  for (const Json& user : {Json{{"userid", "123"}, {"level", "7"}}, Json{{"userid", "124"}, {"level", 30}},
                           Json{{"userid", "125"}, {"level", ""}}})
    DataStoreManager::newSaveAllUserWithUserManagerList(user, "1", [&](bool saved, std::string) { saves += saved; });
  base::drainAllLoops();
  ASSERT_EQ(saves, 3);

  struct Case {
    const char* userId;
    int64_t threshold;
    bool smaller;
  };
  const std::vector<Case> cases = {
      {"123", 8, true},   {"123", 7, false}, {"123", 3, false}, {"123", 0, false},
      {"124", 31, true},  {"124", 30, false}, {"124", 8, false},  // another user's record
      {"125", 1, true},   {"125", 0, false},                      // an empty level reads as 0
  };
  for (const Case& c : cases) {
    defaults().setString("MyUserId", c.userId);
    EXPECT_EQ(GameCommon::userleveSmaller(c.threshold), c.smaller) << c.userId << " < " << c.threshold;
  }
  DataStoreManager::tearDownDataBase();
}

// ---- Per-user storage ----

TEST(GameCommonStorageTest, StoresUnderKeyAndUserIdAndRoundTripsValues) {
  defaults().setString("MyUserId", "123");
  const std::vector<Json> values = {
      Json{{"gameid", "2"}, {"level", 7}, {"nested", {{"list", {1, 2.5, "x", nullptr, true}}}}},
      Json::array({"a", 1, -2, 3.25, Json::object()}),
      "中文 text ",
      42,
      -9007199254740993,
      0.1,
      Json::object(),
  };
  for (const Json& value : values) {
    GameCommon::saveDefaultsInfo(value, "k");
    EXPECT_EQ(storedBlock("k_123"), (Json{{"getDatat", value}})) << value.dump();
    const Json back = GameCommon::getDefaultsInfo("k");
    EXPECT_EQ(back, value) << value.dump();
    EXPECT_EQ(back.is_number_float(), value.is_number_float()) << value.dump();
  }
  EXPECT_FALSE(defaults().hasKey("k"));
  EXPECT_FALSE(defaults().hasKey("k_(null)"));

  GameCommon::removeDefaultsInfo("k");
  EXPECT_FALSE(defaults().hasKey("k_123"));
  EXPECT_TRUE(GameCommon::getDefaultsInfo("k").is_null());
}

TEST(GameCommonStorageTest, WithoutUserIdTheNullUserKeyIsUsedOnlyWhileNoUserIsStored) {
  GameCommon::saveDefaultsInfo(Json{{"a", 1}}, "k");
  EXPECT_TRUE(defaults().hasKey("k_(null)"));
  EXPECT_EQ(GameCommon::getDefaultsInfo("k"), (Json{{"a", 1}}));

  defaults().setString("MyUserId", "123");
  EXPECT_TRUE(GameCommon::getDefaultsInfo("k").is_null());

  defaults().removeObjectForKey("MyUserId");
  EXPECT_EQ(GameCommon::getDefaultsInfo("k"), (Json{{"a", 1}}));
}

TEST(GameCommonStorageTest, LogicalKeysEndingInTheUserIdHoldItTwice) {
  defaults().setString("MyUserId", "55");
  GameCommon::saveDefaultsInfo(Json{{"gameid", "2"}}, "selectCharacterInfosssMM_55");
  EXPECT_TRUE(defaults().hasKey("selectCharacterInfosssMM_55_55"));
}

TEST(GameCommonStorageTest, NullObjectStoresNothingAndUnreadableValuesReadAsNull) {
  defaults().setString("MyUserId", "1");
  GameCommon::saveDefaultsInfo(Json{{"keep", true}}, "k");
  GameCommon::saveDefaultsInfo(nullptr, "k");
  EXPECT_EQ(GameCommon::getDefaultsInfo("k"), (Json{{"keep", true}}));

  struct Case {
    const char* name;
    std::function<void()> store;
  };
  const std::vector<Case> cases = {
      {"a text, not a data block", [] { defaults().setString("bad_1", "{\"getDatat\":1}"); }},
      {"an empty data block", [] { defaults().setData("bad_1", {}); }},
      {"a block that is not JSON", [] { defaults().setData("bad_1", {'x', 'y', 'z'}); }},
      {"JSON without the entry", [] {
         const std::string text = R"({"other":1})";
         defaults().setData("bad_1", std::vector<uint8_t>(text.begin(), text.end()));
       }},
      {"a JSON list", [] {
         const std::string text = R"([{"getDatat":1}])";
         defaults().setData("bad_1", std::vector<uint8_t>(text.begin(), text.end()));
       }},
  };
  for (const auto& c : cases) {
    c.store();
    EXPECT_TRUE(GameCommon::getDefaultsInfo("bad").is_null()) << c.name;
  }
}

// ---- Local sign-out ----

TEST(GameCommonLoginOutTest, RemovesTheSessionKeysResetsNewsFlagsAndDisconnects) {
  const std::vector<std::string> removed = {
      "isFirstIntoMePage", "nearBy_",   "isGetNearByDataByNet", "topImageData_tq", "tq_buttonTitleOfPage",
      "sayHello_tq_info_id", "find_initial_game", "active_tq", "MyToken", "MyUserId"};
  for (const auto& key : removed) defaults().setString(key, "v");
  defaults().setString("haveMyNews", "1");
  defaults().setString("haveFriendNews", "1");
  defaults().setString("host", "chat.example:5222");
  defaults().setString("MyUserId", "123");
  GameCommon::saveDefaultsInfo(Json{{"gameid", "2"}}, "selectCharacterInfosssMM_123");

  AppDelegate delegate;
  auto helper = std::make_shared<RecordingXMPPHelper>();
  delegate.xmppHelper = helper;
  AppDelegate::setShared(&delegate);
  ASSERT_TRUE(TempData::sharedInstance().isHaveLogin());

  const Json before = defaults().dictionaryRepresentation();
  GameCommon::loginOut();
  const Json after = defaults().dictionaryRepresentation();
  AppDelegate::setShared(nullptr);

  std::set<std::string> gone;
  for (const auto& [key, value] : before.items())
    if (!after.contains(key)) gone.insert(key);
  EXPECT_EQ(gone, std::set<std::string>(removed.begin(), removed.end()));
  EXPECT_EQ(after.size() + removed.size(), before.size());  // nothing added

  EXPECT_EQ(defaults().stringForKey("haveMyNews"), "0");
  EXPECT_EQ(defaults().stringForKey("haveFriendNews"), "0");
  EXPECT_EQ(defaults().stringForKey("host"), "chat.example:5222");
  EXPECT_TRUE(defaults().hasKey("selectCharacterInfosssMM_123_123"));
  EXPECT_FALSE(TempData::sharedInstance().isHaveLogin());
  EXPECT_EQ(helper->disconnects, 1);

  // The sign-out reached the disk.
  base::UserDefaults onDisk(defaults().file());
  EXPECT_FALSE(onDisk.hasKey("MyToken"));
  EXPECT_FALSE(onDisk.hasKey("MyUserId"));
  EXPECT_EQ(onDisk.stringForKey("haveMyNews"), "0");
}

TEST(GameCommonLoginOutTest, WorksWithoutDelegateOrChatOwner) {
  defaults().setString("MyUserId", "1");
  defaults().setString("MyToken", "t");
  GameCommon::loginOut();
  AppDelegate delegate;
  AppDelegate::setShared(&delegate);
  GameCommon::loginOut();
  AppDelegate::setShared(nullptr);
  EXPECT_FALSE(TempData::sharedInstance().isHaveLogin());
}

// ---- Unread totals ----

TEST(GameCommonUnreadTest, CountsRowsByKindAndGroupSetting) {
  defaults().setString(GameCommon::perUserKey("idg1"), "1");  // blocked
  defaults().setString(GameCommon::perUserKey("idg2"), "2");  // receive without alert
  defaults().setString(GameCommon::perUserKey("idg0"), "0");

  struct Case {
    const char* name;
    Json rows;
    int64_t tab;
    int64_t chat;
  };
  const std::vector<Case> cases = {
      {"empty list", Json::array(), 0, 0},
      {"not a list", Json{{"msgType", "normalchat"}, {"unRead", 3}}, 0, 0},
      {"blocked group", Json::array({{{"msgType", "groupchat"}, {"groupId", "g1"}, {"unRead", "3"}}}), 0, 0},
      {"quiet group", Json::array({{{"msgType", "groupchat"}, {"groupId", "g2"}, {"unRead", "3"}}}), 3, 3},
      {"alerting group", Json::array({{{"msgType", "groupchat"}, {"groupId", "g0"}, {"unRead", 4}}}), 4, 4},
      {"group without setting",
       Json::array({{{"msgType", "groupchat"}, {"groupId", "gNew"}, {"unRead", "6"}}}), 6, 6},
      {"fixed rows add nothing",
       Json::array({{{"msgType", "sayHello"}, {"unRead", "5"}},
                    {{"msgType", "recommendfriend"}, {"unRead", "1"}},
                    {{"msgType", "deletePerson"}, {"unRead", "1"}},
                    {{"msgType", "dailynews"}, {"unRead", "1"}},
                    {{"msgType", "channel"}, {"unRead", "1"}}}),
       0, 0},
      {"one-to-one rows", Json::array({{{"msgType", "normalchat"}, {"unRead", "2"}},
                                        {{"msgType", "normalchat"}, {"unRead", ""}},
                                        {{"msgType", "normalchat"}, {"unRead", nullptr}},
                                        {{"unRead", 1}}}),
       3, 3},
      // With no team-notification rows stored the replacement count is 0 for both totals.
      {"group team notice with no unread",
       Json::array({{{"msgType", "groupchat"}, {"groupId", "g2"}, {"unRead", "0"},
                     {"payload", R"({"type":"teamKickType","team":"t"})"}}}),
       0, 0},
      {"mixed",
       Json::array({{{"msgType", "groupchat"}, {"groupId", "g1"}, {"unRead", "9"}},
                    {{"msgType", "groupchat"}, {"groupId", "g2"}, {"unRead", "3"}},
                    {{"msgType", "sayHello"}, {"unRead", "5"}},
                    {{"msgType", "normalchat"}, {"unRead", "2"}}}),
       5, 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GameCommon::getNoreadMsgCount(c.rows), c.tab) << c.name;
    EXPECT_EQ(GameCommon::getNoreadMsgCount2(c.rows), c.chat) << c.name;
  }
  // Reading a group without a setting stores the default one.
  EXPECT_EQ(defaults().stringForKey(GameCommon::perUserKey("idgNew")), "0");
}

// A group row with nothing unread whose last message is a team notice (or team chat) counts, for
// the tab only, the unread team notifications and ready checks stored for that group.
TEST(GameCommonUnreadTest, OnlyTheTabTotalTakesTheGroupsTeamNotices) {
  defaults().setString(GameCommon::perUserKey("idg1"), "1");  // blocked
  defaults().setString(GameCommon::perUserKey("idg2"), "2");  // receive without alert
  DataStoreManager::setDefaultDataBase("42", "LocalStore");
  struct Stored {
    const char* groupId;
    const char* sayHiType;  // "3" team notifications, "4" ready checks
    const char* unRead;
  };
  ASSERT_TRUE(store::saveNow([](db::Context& context) {
    for (const Stored& row : {Stored{"g2", "3", "3"}, Stored{"g2", "4", "2"}, Stored{"g2", "1", "9"},
                              Stored{"g1", "3", "6"}, Stored{"g0", "3", "7"}}) {
      auto record = context.create("DSThumbMsgs");
      record->set("sender", std::string("team-") + row.groupId + row.sayHiType);
      record->set("groupId", row.groupId);
      record->set("msgType", "groupchat");
      record->set("sayHiType", row.sayHiType);
      record->set("unRead", row.unRead);
    }
  }));

  const auto groupRow = [](const char* groupId, const char* unRead, const char* payload) {
    return Json{{"msgType", "groupchat"}, {"groupId", groupId}, {"unRead", unRead}, {"payload", payload}};
  };
  const char* teamNotice = R"({"type":"teamKickType","team":"t"})";
  const char* teamChat = R"({"team":"t"})";
  const char* plainChat = R"({"type":"text"})";
  struct Case {
    const char* name;
    Json rows;
    int64_t tab;
    int64_t chat;
  };
  const std::vector<Case> cases = {
      {"team notice, nothing unread", Json::array({groupRow("g2", "0", teamNotice)}), 5, 0},
      {"team chat, nothing unread", Json::array({groupRow("g2", "0", teamChat)}), 5, 0},
      {"team notice with its own unread", Json::array({groupRow("g2", "4", teamNotice)}), 4, 4},
      {"ordinary message, nothing unread", Json::array({groupRow("g2", "0", plainChat)}), 0, 0},
      {"blocked group", Json::array({groupRow("g1", "0", teamNotice)}), 0, 0},
      {"group without team rows", Json::array({groupRow("g3", "0", teamNotice)}), 0, 0},
      {"with a one-to-one row",
       Json::array({groupRow("g2", "0", teamNotice), {{"msgType", "normalchat"}, {"unRead", "2"}}}), 7, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GameCommon::getNoreadMsgCount(c.rows), c.tab) << c.name;
    EXPECT_EQ(GameCommon::getNoreadMsgCount2(c.rows), c.chat) << c.name;
  }
  DataStoreManager::tearDownDataBase();
}

// ---- Time and distance texts ----

TEST(GameCommonTimeTest, ShowTimeTexts) {
  struct Case {
    double secondsAgo;
    std::string text;
  };
  const double minute = 60, hour = 3600, day = 86400;
  const std::vector<Case> cases = {
      {-hour, "刚刚"},          // a time in the future
      {0, "刚刚"},
      {90, "刚刚"},
      {2 * minute + 30, "2分钟前"},
      {5 * minute, "5分钟前"},
      {59 * minute + 59, "59分钟前"},
      {hour, "1小时前"},        // exactly one hour
      {3.5 * hour, "3小时前"},
      {23.9 * hour, "23小时前"},
      {day, "昨天"},            // exactly one day
      {1.5 * day, "昨天"},
      {2.2 * day, "前天"},
      {3 * day, "3天前"},
      {5 * day, "5天前"},
      {6.9 * day, "6天前"},
      {7 * day, "1周前"},
      {8 * day, "1周前"},
      {10.9 * day, "1周前"},
      {11 * day, "11天前"},
      {30 * day, "30天前"},
      {400 * day, "400天前"},
  };
  for (const auto& c : cases) EXPECT_EQ(GameCommon::getShowTime(msAgo(c.secondsAgo)), c.text) << c.secondsAgo;
}

TEST(GameCommonTimeTest, DistanceTexts) {
  struct Case {
    Json metres;
    std::string text;
  };
  const std::vector<Case> cases = {
      {1500, "1.50km"},   {"1500", "1.50km"},     {123456, "123.46km"}, {0, "0.00km"},
      {"", "0.00km"},     {9999000, "隐身"},       {"9999000", "隐身"},   {9999001, "9999.00km"},
      {-1, "隐身"},        {"-0.5", "隐身"},         {2.5, "0.00km"},
  };
  for (const auto& c : cases) EXPECT_EQ(GameCommon::getInstance(c.metres), c.text) << c.metres.dump();
}

TEST(GameCommonTimeTest, TimeAndDistanceJoinsBothTexts) {
  EXPECT_EQ(GameCommon::getTimeAndDistWithTime("1781488000000", ""), "隐身");
  EXPECT_EQ(GameCommon::getTimeAndDistWithTime("1781488000000", nullptr), "隐身");
  EXPECT_EQ(GameCommon::getTimeAndDistWithTime("1781488000000", "null"), "隐身");

  const Json time = "1781488000000";
  EXPECT_EQ(GameCommon::getTimeAndDistWithTime(time, 1500),
            "1.50km | " + DateTimeManager::singleton().compareLastLoadingActiveTime(time));
  EXPECT_EQ(GameCommon::getTimeAndDistWithTime(time, -1),
            "隐身 | " + DateTimeManager::singleton().compareLastLoadingActiveTime(time));
}

}  // namespace game_common_test
