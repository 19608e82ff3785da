// What a conversation row shows by its kind: names, last-message texts with drafts, mention
// marks and team titles, the mark of a group's message setting, the badge, and the time text made
// once per row.

#include "app/GameCommon.h"
#include "app/DateTimeManager.h"
#include "messages/MessageView.h"
#include "db/Context.h"
#include "teams/TeamManager.h"
#include "groups/GroupManager.h"
#include "base/Text.h"
#include "app/MImageCache.h"
#include "messages/ConversationListFixture.h"
#include "store/CacheDraftManager.h"
#include "ui/AttributedString.h"
#include "ui/ImageView.h"
#include "store/ConversationRow.h"

namespace conversation_rows_test {

namespace {

using Json = base::Json;

// The red run at the start of an attributed text, in UTF-16 units (0 when none).
size_t conversationRedPrefix(const ui::Label& label) {
  if (!label.attributedText()) return 0;
  for (const auto& run : label.attributedText()->runs()) {
    if (run.range.location == 0 && run.attributes.foregroundColor == ui::Color::redColor()) return run.range.length;
  }
  return 0;
}

std::string conversationShownText(const ui::Label& label) {
  return label.attributedText() ? label.attributedText()->string() : label.text();
}

std::shared_ptr<ui::Image> conversationPicture(const char* name) { return MImageCache::sharedImageCache().imageFromKey(name); }

// A row of each group state, one table pass: the mark, the text and the badge.
TEST_F(ConversationListTest, GroupSettingsDecideTheMarkTheBlockedTextAndTheBadge) {
  auto& defaults = base::UserDefaults::standard();
  defaults.setString(GameCommon::perUserKey("idblocked"), "1");
  defaults.setString(GameCommon::perUserKey("idmention"), "1");
  defaults.setBool(GameCommon::perUserKey("haveAiterme_mention"), true);
  defaults.setString(GameCommon::perUserKey("idquiet"), "2");
  defaults.setString(GameCommon::perUserKey("idloud"), "0");
  const std::string team = R"({"team":"teamchat","gameid":"1","roomId":"r1"})";
  storeRow({{"sender", "20001"}, {"groupId", "blocked"}, {"msgType", "groupchat"}, {"unRead", "5"}, {"msgContent", "m"}});
  storeRow({{"sender", "20001"}, {"groupId", "mention"}, {"msgType", "groupchat"}, {"unRead", "5"}, {"msgContent", "m"}});
  storeRow({{"sender", "20001"}, {"groupId", "quiet"}, {"msgType", "groupchat"}, {"unRead", "3"}, {"msgContent", "m"}});
  storeRow({{"sender", "20001"}, {"groupId", "loud"}, {"msgType", "groupchat"}, {"unRead", "0"}, {"msgContent", "m"}});
  storeRow({{"sender", "20001"}, {"groupId", "team1"}, {"msgType", "groupchat"}, {"unRead", "0"}, {"payLoad", team}});
  storeRow({{"sender", "t"}, {"groupId", "team1"}, {"msgType", "groupchat"}, {"unRead", "2"}, {"sayHiType", "3"}});
  storeRow({{"sender", "12345"}, {"msgType", "recommendfriend"}, {"unRead", "4"}, {"senderNickname", "推荐"}});
  storeRow({{"sender", "sys00000011"}, {"msgType", "dailynews"}, {"unRead", "0"}});
  storeRow({{"sender", "20002"}, {"msgType", "normalchat"}, {"unRead", "120"}, {"msgContent", "hi"}});
  list_->refreMsgAndTable();
  list_->m_messageTable()->setFrame(ui::Rect::make(0, 0, 320, 1000));  // every row on screen
  ASSERT_EQ(rows("groupId"),
            (std::vector<std::string>{"", "", "", "team1", "loud", "quiet", "mention", "blocked"}));

  struct Expect {
    int64_t row;
    const char* text;
    const char* mark;  // the setting mark's picture, or "" when hidden
    const char* badge;
  };
  const Expect expects[] = {
      {7, "有5条新消息", "close_receive", ""},
      {6, nullptr, "close_receive", ""},  // the mention keeps the row's own text
      {5, nullptr, "nor_soundSong", "3"},
      {4, nullptr, "", ""},
      {3, nullptr, "", "2"},  // the team's unread notices
      {2, nullptr, "", "dot"},
      {1, nullptr, "", ""},
      {0, nullptr, "", "99+"},
  };
  for (const Expect& e : expects) {
    auto shown = cell(e.row);
    ASSERT_NE(shown, nullptr) << e.row;
    if (e.text) {
      EXPECT_EQ(conversationShownText(*shown->contentLabel), e.text) << e.row;
    }
    if (*e.mark) {
      EXPECT_FALSE(shown->settingState->isHidden()) << e.row;
      ASSERT_NE(conversationPicture(e.mark), nullptr) << e.mark;
      EXPECT_EQ(shown->settingState->image(), conversationPicture(e.mark)) << e.row;
    } else {
      EXPECT_TRUE(shown->settingState->isHidden()) << e.row;
    }
    EXPECT_EQ(badgeOf(*shown), e.badge) << e.row;
  }
  // The sender has no member record yet: no name, so no prefix either.
  EXPECT_EQ(conversationShownText(*cell(6)->contentLabel), "[有人@我]m");
  EXPECT_EQ(conversationShownText(*cell(2)->nameLabel), "推荐");
}

TEST_F(ConversationListTest, DraftsMentionsAndUnavailableGroupsAndTeams) {
  auto& defaults = base::UserDefaults::standard();
  auto& drafts = CacheDraftManager::singleton();
  drafts.addDraftCache("20001", "明天见", "KKChatController");
  drafts.addDraftCache("g-draft", "稿子", "KKChatController");
  drafts.addDraftCache("g-mention", "不显示", "KKChatController");
  defaults.setBool(GameCommon::perUserKey("haveAiterme_g-mention"), true);
  GroupManager::singleton().setGroupCache({
      {"g-draft", {{"groupName", "草稿群"}}},
      {"g-mention", {{"groupName", "提到群"}}},
      {"gone", {{"groupName", "旧群"}, {"available", "1"}, {"groupUsershipType", "3"}}},
      {"left", {{"groupName", "离开群"}, {"available", "2"}, {"groupUsershipType", "3"}}},
  });
  const std::string teamChat = R"({"team":"teamchat","gameid":"1","roomId":"r9"})";
  const std::string teamLine = R"({"type":"teamAddType","gameid":"1","roomId":"r9"})";
  storeRow({{"sender", "20001"}, {"msgType", "normalchat"}, {"msgContent", "hello"}});
  storeRow({{"sender", kMe}, {"groupId", "g-draft"}, {"msgType", "groupchat"}, {"msgContent", "x"}});
  storeRow({{"sender", kMe}, {"groupId", "g-mention"}, {"msgType", "groupchat"}, {"msgContent", "看这里"}});
  storeRow({{"sender", "20001"}, {"groupId", "gone"}, {"msgType", "groupchat"}, {"msgContent", "a"}});
  storeRow({{"sender", "20001"}, {"groupId", "gone"}, {"msgType", "groupchat"}, {"msgContent", "b"}, {"payLoad", teamLine}});
  storeRow({{"sender", "20001"}, {"groupId", "gone"}, {"msgType", "groupchat"}, {"msgContent", "c"}, {"payLoad", teamChat}});
  storeRow({{"sender", kMe}, {"groupId", "left"}, {"msgType", "groupchat"}, {"msgContent", "d"}});
  list_->refreMsgAndTable();
  list_->m_messageTable()->setFrame(ui::Rect::make(0, 0, 320, 1000));  // every row on screen

  struct Expect {
    int64_t row;
    const char* name;
    const char* text;
    size_t red;
  };
  const Expect expects[] = {
      {6, "", "[草稿]明天见", 4},
      {5, "草稿群", "[草稿]稿子", 4},
      {4, "提到群", "[有人@我]我:看这里", 6},
      {3, "旧群", "该群不可用", 0},
      {2, "[/]旧群", "组队信息:b", 0},  // the team is not known yet
      {1, "[/]旧群", "该组队不可用", 0},
      {0, "离开群", "我:d", 0},
  };
  for (const Expect& e : expects) {
    auto shown = cell(e.row);
    ASSERT_NE(shown, nullptr) << e.row;
    EXPECT_EQ(shown->nameLabel->text(), e.name) << e.row;
    EXPECT_EQ(conversationShownText(*shown->contentLabel), e.text) << e.row;
    EXPECT_EQ(conversationRedPrefix(*shown->contentLabel), e.red) << e.row;
  }
  // A dropped draft gives the last message back at the next filling.
  drafts.removeDraftCache("20001", "KKChatController");
  list_->reloadData();
  EXPECT_EQ(conversationShownText(*cell(6)->contentLabel), "hello");
  EXPECT_EQ(conversationRedPrefix(*cell(6)->contentLabel), 0u);
}

TEST_F(ConversationListTest, FixedInboxesShowTheirOwnNamesAndAChannelIsAskedForOnce) {
  storeRow({{"sender", "1"}, {"msgType", "character"}, {"senderNickname", "角色动态"}, {"msgContent", R"({"msg":"升级了"})"}});
  storeRow({{"sender", "a"}, {"msgType", "groupApplicationState"}, {"msgContent", "申请"}});
  storeRow({{"sender", "b"}, {"msgType", "teamHelper"}, {"msgContent", "推荐"}, {"payLoad", R"({"type":"teamRecommend"})"}});
  storeRow({{"sender", "c"}, {"msgType", "groupnotice"}});
  storeRow({{"sender", "sys00000200"}, {"msgType", "channel"}, {"senderNickname", "订阅"}, {"msgContent", "新文章"},
            {"payLoad", R"({"chlId":"ch7"})"}});
  list_->refreMsgAndTable();
  list_->m_messageTable()->setFrame(ui::Rect::make(0, 0, 320, 1000));
  struct Expect {
    int64_t row;
    const char* name;
    const char* text;
  };
  const Expect expects[] = {
      {4, "角色动态", "升级了"}, {3, "群通知", "申请"}, {2, "组队助手", "推荐"},
      {1, "群发助手", "查看群发信息到达情况"}, {0, "订阅", "[]新文章"},
  };
  for (const Expect& e : expects) {
    EXPECT_EQ(cell(e.row)->nameLabel->text(), e.name) << e.row;
    EXPECT_EQ(conversationShownText(*cell(e.row)->contentLabel), e.text) << e.row;
  }
  // The channel without a name is asked for once until the tab appears again.
  list_->reloadData();
  list_->reloadData();
  ASSERT_TRUE(server_.waitForRequests("356", 1));
  ASSERT_TRUE(test::answerEveryRequest());
  EXPECT_EQ(server_.requests("356").size(), 1u);
  EXPECT_EQ(server_.requests("356").front().params()["chlId"], "ch7");
  list_->clearAskedChannels();
  list_->reloadData();
  EXPECT_TRUE(server_.waitForRequests("356", 2));
}

TEST_F(ConversationListTest, HeadPicturesTheGreetingsRowAndAKnownTeamsCounts) {
  store::saveNow([](db::Context& context) {
    for (const auto& [id, name] : {std::pair{"20001", "阿明"}, std::pair{"30003", "路人"}}) {
      auto user = context.create("DSuser");
      user->set("userId", id);
      user->set("nickName", name);
    }
  });
  GroupManager::singleton().setGroupCache({{"team1", {{"groupName", "小队群"}}}, {"g1", {{"groupName", "普通群"}}}});
  TeamManager::singleton().saveTeamInfo({{"roomId", "r9"}, {"memberCount", "3"}, {"maxVol", "5"}}, "1");
  base::drainAllLoops();
  const std::string teamChat = R"({"team":"teamchat","gameid":"1","roomId":"r9"})";
  storeRow({{"sender", "30003"}, {"msgType", "normalchat"}, {"sayHiType", "2"}, {"msgContent", "你好呀"}});
  storeRow({{"sender", MessageView::kSayHiSender}, {"msgType", "sayHi"}});
  storeRow({{"sender", "20001"}, {"msgType", "normalchat"}, {"msgContent", "hi"}});
  storeRow({{"sender", "20001"}, {"groupId", "g1"}, {"msgType", "groupchat"}, {"msgContent", "m"}});
  storeRow({{"sender", "20001"}, {"groupId", "team1"}, {"msgType", "groupchat"}, {"msgContent", "走"}, {"payLoad", teamChat}});
  storeRow({{"sender", "a"}, {"msgType", "groupApplicationState"}, {"msgContent", "申请"}});
  list_->refreMsgAndTable();
  list_->m_messageTable()->setFrame(ui::Rect::make(0, 0, 320, 1000));
  // The greeting itself is not a row of the main list; the greetings row stands for it.
  ASSERT_EQ(rows(), (std::vector<std::string>{"a", "20001", "20001", "20001", MessageView::kSayHiSender}));

  struct Expect {
    int64_t row;
    const char* name;
    const char* text;  // nullptr: not looked at
    const char* head;  // the picture shown while nothing is loaded
  };
  const Expect expects[] = {
      {0, "群通知", "申请", "chatList-2"},
      {1, "[3/5]小队群", nullptr, "group_icon"},
      {2, "普通群", nullptr, "group_icon"},
      {3, "阿明", "hi", "people_man.png"},
      {4, "有新的打招呼信息", "路人:你好呀", "chatList-1"},
  };
  for (const Expect& e : expects) {
    auto shown = cell(e.row);
    ASSERT_NE(shown, nullptr) << e.row;
    EXPECT_EQ(shown->nameLabel->text(), e.name) << e.row;
    if (e.text) {
      EXPECT_EQ(conversationShownText(*shown->contentLabel), e.text) << e.row;
    }
    ASSERT_NE(conversationPicture(e.head), nullptr) << e.head;
    EXPECT_EQ(shown->headImageV->image(), conversationPicture(e.head)) << e.row;
  }
  TeamManager::singleton().clearTeamCache("1", "r9");
}

TEST_F(ConversationListTest, TheTimeTextIsMadeOnceAndALateOneLandsOnlyOnTheCellStillShowingItsRow) {
  const double sent = test::shanghaiTime(0, 9, 30);
  storeRow({{"sender", "20001"}, {"msgType", "normalchat"}, {"sendTime", sent}});
  list_->refreMsgAndTable();
  auto first = cell(0);
  ASSERT_NE(first, nullptr);
  // Sent today: the time of day alone.
  const std::string expected = "09:30";
  const std::shared_ptr<ConversationRow> row = list_->allMsgArray().at(0);

  // Before the text arrives a live message (with too short a time) takes the cell.
  list_->onNormalChatMessage({{"sender", "20002"}, {"msgType", "normalchat"}, {"time", "17"}, {"sayHiType", "1"}});
  list_->reloadData();
  ASSERT_EQ(cell(0), first);  // the cell now shows the new row
  ASSERT_TRUE(test::pumpMainUntil([&] { return !row->haseTime.empty(); }));
  base::drainAllLoops();
  EXPECT_EQ(row->haseTime, expected);
  EXPECT_EQ(first->timeLabel->text(), "");  // not the other row's time
  EXPECT_EQ(cell(1)->timeLabel->text(), expected);
  EXPECT_EQ(rowField(0, "haseTime"), "");  // a short time gives no text
  // The kept text is shown at once next time.
  list_->reloadData();
  EXPECT_EQ(cell(1)->timeLabel->text(), expected);
}

}  // namespace

}  // namespace conversation_rows_test
