// The message cells: delivery states, time labels, heads and their taps on reuse, sender names
// and role badges, text bubbles with their link spans, system lines and the history marker.

#include <string>
#include <vector>

#include "ChatScreenFixture.h"
#include "chat/bubbles/KKChatCell.h"
#include "chat/bubbles/KKChatCellDelegate.h"
#include "chat/screen/KKHistoryMsgCell.h"
#include "chat/bubbles/KKMessageCell.h"
#include "chat/screen/KKSystemMsgCell.h"
#include "chat/bubbles/RSSChatCell.h"
#include "groups/GroupMemberInfoManager.h"
#include "net/UserManager.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/LinkTextLabel.h"
#include "ui/Screen.h"

namespace chat_cells_test {

namespace {

using base::Json;

// What the cells reported, in order.
class RecordingCellDelegate : public KKChatCellDelegate {
 public:
  void myHeadImgClicked(KKChatCell&) override { events.push_back("myHead"); }
  void chatUserHeadImgClicked(KKChatCell&) override { events.push_back("chatUserHead"); }
  // A bubble is recorded by the button's tag, which is the row number plus one, while a resend is
  // recorded by the cell's own row number. For row 3 the two entries read "bubble 4" and "resend
  // 3".
  void onCellBgClick(ui::Button& bubble) override {
    events.push_back("bubble " + std::to_string(bubble.tag()));
  }
  void onResendMessage(KKChatCell& cell) override {
    events.push_back("resend " + std::to_string(cell.rowNumber()));
  }
  // Grows for the whole test and is not emptied between rows, so a comparison with the full list
  // also catches a tap that is reported twice or to the wrong method.
  std::vector<std::string> events;
};

// Each test stores the records it needs, runs one cell through configure(), often several times to
// imitate reuse by the table, and then reads the cell's views or the events in delegate_.
class ChatCellsTest : public ChatScreenTest {
 protected:
  // The URL handler and both caches belong to singletons that outlive a test. A handler left
  // behind would still refer to a local vector of OnlyWebLinkSpansOpen, and cached names or roles
  // could answer for records of the next test. The base fixture is torn down last.
  void TearDown() override {
    ui::Application::shared().setOpenURLHandler(nullptr);
    GroupMemberInfoManager::singleton().clearUserCache();
    UserManager::singleton().clearCache();
    ChatScreenTest::TearDown();
  }

  // The body holds a web address, a phone number and a mention, so that one row yields several
  // kinds of span. The bubble expectations derive from msgWidth 120 and msgHight 40. The payload
  // is stored as JSON text, not as a nested object.
  static base::JsonRef row(const std::string& sender, const std::string& status,
                           const Json& payload = Json::object()) {
    return base::makeJsonRef(Json{{"messageuuid", "m1"},
                                  {"sender", sender},
                                  {"status", status},
                                  {"msg", "你好 http://example.com/a 13800138000 @小明"},
                                  {"msgWidth", 120},
                                  {"msgHight", 40},
                                  {"payload", base::toJsonText(payload)},
                                  {"time", "1781488800000"}});
  }
  // Configures the cell in the owner's order.
  void configure(KKChatCell& cell, const base::JsonRef& message, bool mine,
                 const std::string& chatType, bool teamChat = false, int64_t rowNumber = 3) {
    // Everything the row depends on is set before setInfoDict(), which comes last. The side comes
    // from the mine flag, so a test has to keep it in step with the sender it gives to row().
    cell.setMyChatCellDelegate(&delegate_);
    cell.setMessageDictionary(message);
    cell.setMyself(mine);
    cell.setTeamChat(teamChat);
    cell.setChatType(chatType);
    cell.setRowNumber(rowNumber);
    // A team room is passed as chat type "group" and so gets kGroup too, the group under which
    // putMember() files its roles.
    cell.setChatId(chatType == "normal" ? kPeer : kGroup);
    cell.setInfoDict(message);
  }
  static void putUser(const std::string& userId, const std::string& nickName) {
    put("DSuser", {{"userId", userId}, {"nickName", nickName}, {"headImgID", "h1"}});
  }
  // A member is spread over two records: names and alias by user id alone, role and group nickname
  // by user id and group. In type, "0" is the owner, "1" an administrator and "2" a plain member.
  static void putMember(const std::string& userId, const std::string& type,
                        const std::string& nickname, const std::string& alias = "",
                        const std::string& groupNickName = "") {
    put("DSGroupUser", {{"userId", userId}, {"gnickname", nickname}, {"galias", alias}});
    put("DSGroupUserId", {{"groupid", kGroup},
                          {"userid", userId},
                          {"type", type},
                          {"ggroupNickName", groupNickName}});
  }

  // The cells hold a pointer to this recorder. As a fixture member it outlives the cells, which
  // are locals of the test bodies.
  RecordingCellDelegate delegate_;
};

TEST_F(ChatCellsTest, DeliveryStatesShowTheirViews) {
  struct Case {
    std::string status;
    std::string chatType;
    bool resend;
    bool spinner;
    bool label;
    std::string text;
  };
  // Own messages only: 0 and 8 offer the resend, 2 and 9 spin, 3 and 4 show the label, 1 and 10
  // show nothing. In a group the label is visible for 3 and 4 but its text stays empty.
  const std::vector<Case> cases = {
      {"0", "normal", true, false, false, ""},   {"8", "normal", true, false, false, ""},
      {"2", "normal", false, true, false, ""},   {"9", "normal", false, true, false, ""},
      {"3", "normal", false, false, true, "送达"}, {"4", "normal", false, false, true, "已读"},
      {"3", "group", false, false, true, ""},    {"4", "group", false, false, true, ""},
      {"1", "normal", false, false, false, ""},  {"10", "normal", false, false, false, ""},
  };
  // One cell serves all cases, so every state must also undo the one before it: going from 8 to 2
  // has to hide the resend button, and going from 9 to 3 has to stop the spinner.
  KKMessageCell cell(ui::TableViewCellStyle::Value1, "normalMsgCell");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status + " " + c.chatType);
    configure(cell, row("you", c.status), true, c.chatType);
    EXPECT_EQ(!cell.failImage()->isHidden(), c.resend);
    EXPECT_EQ(cell.activityView()->isAnimating(), c.spinner);
    EXPECT_EQ(!cell.statusLabel()->isHidden(), c.label);
    if (c.label) {
      EXPECT_EQ(cell.statusLabel()->text(), c.text);
    }
  }
  // The resend button reports the row through its tag.
  EXPECT_EQ(cell.failImage()->tag(), 4);
  // The last case, status 10, left the button hidden, so a failed row is set again before the
  // press.
  configure(cell, row("you", "0"), true, "normal");
  cell.failImage()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  EXPECT_EQ(delegate_.events, (std::vector<std::string>{"resend 3"}));
}

TEST_F(ChatCellsTest, AnotherUsersMessageNeverShowsADeliveryState) {
  putUser(kPeer, "阿强");
  KKMessageCell cell(ui::TableViewCellStyle::Value1, "normalMsgCell");
  // Reused from an own message still sending: the spinner stops with the new row.
  configure(cell, row("you", "2"), true, "normal");
  // Without a spinner that is really turning here, the checks below could not show that the next
  // row stops it.
  ASSERT_TRUE(cell.activityView()->isAnimating());
  for (const std::string chatType : {"normal", "group"}) {
    for (const std::string status : {"0", "2", "3", "4", "8", "9"}) {
      SCOPED_TRACE(chatType + " " + status);
      configure(cell, row(kPeer, status), false, chatType);
      // What the screen does when a status notice names the row.
      cell.setViewState(status);
      EXPECT_TRUE(cell.statusLabel()->isHidden());
      EXPECT_TRUE(cell.failImage()->isHidden());
      EXPECT_FALSE(cell.activityView()->isAnimating());
    }
  }
}

TEST_F(ChatCellsTest, TimeLabelShowsFromAGapOfFiveMinutes) {
  KKMessageCell cell(ui::TableViewCellStyle::Value1, "normalMsgCell");
  // The row's time is in seconds and the previous one in milliseconds, whose first ten digits are
  // the seconds. Here the gap is 1781489100 - 1781488800 = 300 s, exactly the limit, and the label
  // shows.
  cell.setMsgTime("1781489100", "1781488800000");
  EXPECT_FALSE(cell.senderAndTimeLabel()->isHidden());
  EXPECT_FALSE(cell.senderAndTimeLabel()->text().empty());
  // One second less, a gap of 299 s, hides the label again on the same cell.
  cell.setMsgTime("1781489099", "1781488800000");
  EXPECT_TRUE(cell.senderAndTimeLabel()->isHidden());
  // A previous time shorter than ten characters does not fail.
  cell.setMsgTime("1781489099", "17");
  EXPECT_FALSE(cell.senderAndTimeLabel()->isHidden());
}

TEST_F(ChatCellsTest, ACellReusedForAnotherUsersMessageReportsHisHead) {
  putUser(kPeer, "阿强");
  KKMessageCell cell(ui::TableViewCellStyle::Value1, "normalMsgCell");
  configure(cell, row("you", "0"), true, "normal");
  // The marker has to be visible on the own row first, so that finding it hidden after the reuse
  // means something.
  ASSERT_FALSE(cell.failImage()->isHidden());
  const double width = ui::Screen::main().bounds().width();
  EXPECT_EQ(cell.headImgV()->frame().origin.x, width - 50);
  cell.headImgV()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);

  // The same cell now carries the partner's row: the head moves from the right edge to x 10, and
  // its tap must reach the other delegate method. A leftover action from the first row would add a
  // further entry to the events.
  configure(cell, row(kPeer, "3"), false, "normal");
  EXPECT_TRUE(cell.failImage()->isHidden());
  EXPECT_TRUE(cell.statusLabel()->isHidden());
  EXPECT_EQ(cell.headImgV()->frame().origin.x, 10);
  cell.headImgV()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  EXPECT_EQ(delegate_.events, (std::vector<std::string>{"myHead", "chatUserHead"}));
}

TEST_F(ChatCellsTest, RoleBadgeAndNameComeFromTheMemberRecord) {
  putMember("30001", "1", "管理员");
  putMember("30002", "0", "群主");
  putMember("30003", "2", "成员");
  putMember("30004", "2", "昵称", "备注名", "群昵称");
  putMember("30005", "2", "昵称", "", "群昵称");
  struct Case {
    std::string sender;
    Json payload;
    const char* badge;
    double x;
    std::string name;
  };
  // The name is the alias if there is one, then the group nickname, then the member's own
  // nickname: 30004 has all three and shows the alias, 30005 has an empty alias and shows the
  // group nickname. A badge moves the name 27 to the right, from 60 to 87.
  const std::vector<Case> cases = {
      {"30001", Json::object(), "ImGuanLI", 87, "管理员"},
      {"30002", Json::object(), "ImQUNZhu", 87, "群主"},
      // What a sender claims in his own payload gives no badge.
      {"30003", {{"groupUserShipType", "0"}}, nullptr, 60, "成员"},
      {"30004", Json::object(), nullptr, 60, "备注名"},
      {"30005", Json::object(), nullptr, 60, "群昵称"},
      // No record at all: no badge, no name.
      {"39999", {{"groupUserShipType", "1"}}, nullptr, 60, ""},
  };
  KKMessageCell cell(ui::TableViewCellStyle::Value1, "normalMsgCell");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sender);
    configure(cell, row(c.sender, "1", c.payload), false, "group");
    EXPECT_FALSE(cell.senderNickName()->isHidden());
    EXPECT_EQ(cell.senderNickName()->text(), c.name);
    EXPECT_EQ(cell.senderNickName()->frame().origin.x, c.x);
    EXPECT_EQ(cell.groupShipTypeIcon()->isHidden(), c.badge == nullptr);
    if (c.badge) {
      const auto& badge = cell.groupShipTypeIcon()->image();
      EXPECT_EQ(badge, ui::Image::named(c.badge));
      // Equality with the named picture says nothing about its content, so an empty one stops the
      // test before its pixels are counted.
      ASSERT_FALSE(badge->isEmpty());
      // The badge is drawn at the icon's size and bears its word: white strokes on the pill.
      EXPECT_EQ(badge->size(), cell.groupShipTypeIcon()->frame().size);
      // Counts the pixels that are nearly opaque and nearly white, each comparison adding 0 or 1.
      // The threshold of 20 asks only that some lettering is there, not for an exact shape.
      int white = 0;
      for (int y = 0; y < badge->pixelHeight(); ++y) {
        for (int x = 0; x < badge->pixelWidth(); ++x) {
          const ui::Color pixel = badge->pixelColor(x, y);
          white += pixel.alpha > 0.9 && pixel.red > 0.9 && pixel.green > 0.9 && pixel.blue > 0.9;
        }
      }
      EXPECT_GT(white, 20);
    }
  }
}

// The sender has both records, and his member record carries an alias and the administrator's
// role. In a plain group these would give "备注名" and a badge; the team flag alone makes the cell
// pass over both.
TEST_F(ChatCellsTest, TeamRoomNamesTheSenderFromTheUserRecord) {
  putUser("30001", "用户名");
  putMember("30001", "1", "成员名", "备注名");
  KKMessageCell cell(ui::TableViewCellStyle::Value1, "normalMsgCell");
  configure(cell, row("30001", "1"), false, "group", /*teamChat=*/true);
  EXPECT_EQ(cell.senderNickName()->text(), "用户名");
  EXPECT_TRUE(cell.groupShipTypeIcon()->isHidden());
}

TEST_F(ChatCellsTest, TextBubblesSitOnTheSendersSide) {
  putMember("30001", "2", "成员");
  const double width = ui::Screen::main().bounds().width();
  KKMessageCell cell(ui::TableViewCellStyle::Value1, "normalMsgCell");
  configure(cell, row("30001", "1"), false, "group");
  // The bubble is the text size plus 23 and 20: 120 + 23 = 143 and 40 + 20 = 60. In a group it
  // starts at y 45, which leaves 20 for the sender's name above it; the one-to-one row below
  // starts at 25.
  EXPECT_EQ(cell.bgImageView()->frame(), ui::Rect::make(55, 45, 143, 60));
  EXPECT_EQ(cell.messageContentView()->frame(), ui::Rect::make(15, 8, 120, 45));
  EXPECT_EQ(cell.bgImageView()->tag(), 4);
  configure(cell, row(kPeer, "1"), false, "normal");
  EXPECT_EQ(cell.bgImageView()->frame().origin.y, 25);
  configure(cell, row("you", "3"), true, "group");
  // An own bubble has no name above it even in a group, hence y 25. It is 120 + 25 = 145 wide and
  // ends at width - 55, mirroring the 55 on the left. With these sizes the status centre is (width
  // - 215, 55), so its 24 by 24 frame starts at (width - 227, 43).
  EXPECT_EQ(cell.bgImageView()->frame(), ui::Rect::make(width - 200, 25, 145, 60));
  EXPECT_EQ(cell.messageContentView()->text(), "你好 http://example.com/a 13800138000 @小明");
  // The status sits left of the bubble, centred on (W - w - 95, (h + 20) / 2 + 25).
  EXPECT_EQ(cell.statusLabel()->frame(), ui::Rect::make(width - 227, 43, 24, 24));

  cell.bgImageView()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  EXPECT_EQ(delegate_.events, (std::vector<std::string>{"bubble 4"}));
}

TEST_F(ChatCellsTest, OnlyWebLinkSpansOpen) {
  std::vector<std::string> opened;
  // Records each address that the cell lets through, and returns true to say it was taken, so
  // nothing leaves the test.
  ui::Application::shared().setOpenURLHandler([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  KKMessageCell cell(ui::TableViewCellStyle::Value1, "normalMsgCell");
  configure(cell, row(kPeer, "1"), false, "normal");
  const auto& spans = cell.messageContentView()->spans();
  ASSERT_GE(spans.size(), 3u);
  // Hands every span to the cell as a tap would, the phone number and the mention included. Only
  // the web address may reach the handler.
  for (const auto& span : spans) cell.linkTextLabelDidSelectLink(*cell.messageContentView(), span.text, span.kind);
  using Kind = ui::LinkTextKind;
  // Scheme and kind must both fit: these two are links with a scheme that is not allowed, and the
  // third is a proper https address that arrives as a phone number.
  cell.linkTextLabelDidSelectLink(*cell.messageContentView(), "ftp://example.com/x", Kind::Link);
  cell.linkTextLabelDidSelectLink(*cell.messageContentView(), "javascript:alert(1)", Kind::Link);
  cell.linkTextLabelDidSelectLink(*cell.messageContentView(), "https://a.example/b", Kind::PhoneNumber);
  EXPECT_EQ(opened, (std::vector<std::string>{"http://example.com/a"}));
  // Three slashes leave the host empty, which is refused although the scheme is http. The next
  // check shows that the scheme is compared without regard to case.
  EXPECT_FALSE(KKMessageCell::isOpenableLink("http:///etc/passwd"));
  EXPECT_TRUE(KKMessageCell::isOpenableLink("HTTPS://Example.com"));
}

TEST_F(ChatCellsTest, ChannelArticleShowsItsTitleWithTheChannelPicture) {
  RSSChatCell cell(ui::TableViewCellStyle::Value1, "normalMsgCell");
  auto article = row(kPeer, "1");
  (*article)["title"] = "本周版本更新说明";
  (*article)["chlImg"] = "chl1";
  configure(cell, article, false, "normal");
  // The expected frames are built from the cell's own measurement, so the test does not depend on
  // font metrics. The article takes its text from the title, not from msg, and its bubble adds 23
  // and 20 around the measured size.
  const ui::Size size = RSSChatCell::sizeForEmojiText("本周版本更新说明");
  EXPECT_GT(size.width, 0);
  EXPECT_LE(size.width, ui::Screen::main().bounds().width() - 130);
  EXPECT_EQ(cell.messageContentView()->text(), "本周版本更新说明");
  EXPECT_EQ(cell.bgImageView()->frame(), ui::Rect::make(55, 25, size.width + 23, size.height + 20));
  EXPECT_EQ(cell.messageContentView()->frame(), ui::Rect::make(15, 10, size.width, size.height));
  EXPECT_EQ(cell.headImgV()->frame().origin.x, 10);
  EXPECT_TRUE(cell.senderNickName()->isHidden());
  EXPECT_TRUE(cell.failImage()->isHidden());
}

TEST_F(ChatCellsTest, HistoryMarkerNeverShowsATime) {
  KKHistoryMsgCell cell(ui::TableViewCellStyle::Default, "historyMsgCell");
  // The gap is 11199 s, far above the five minutes at which a message cell shows its time, so a
  // hidden label here is the marker's own rule.
  cell.setMsgTime("1781499999", "1781488800000");
  cell.setInfoDict(base::makeJsonRef(Json{{"msgType", "historyMsg"}}));
  EXPECT_TRUE(cell.senderAndTimeLabel()->isHidden());
  EXPECT_EQ(cell.msgLable()->text(), "以上是历史消息");
  EXPECT_TRUE(cell.headImgV()->isHidden());
}

TEST_F(ChatCellsTest, SystemLineIsCentredWithoutHeadOrState) {
  KKSystemMsgCell cell(ui::TableViewCellStyle::Default, "systemMsgCell");
  cell.setMsgTime("1781499999", "1781488800000");
  EXPECT_TRUE(cell.lineImage1()->isHidden());
  EXPECT_TRUE(cell.lineImage2()->isHidden());
  // Status 0 would bring up the resend marker on an own message; a system line has to ignore it.
  cell.setInfoDict(base::makeJsonRef(Json{{"msg", "阿强加入了群组"}, {"status", "0"}}));
  EXPECT_EQ(cell.msgLable()->text(), "阿强加入了群组");
  EXPECT_TRUE(cell.headImgV()->isHidden());
  EXPECT_TRUE(cell.failImage()->isHidden());
  const double width = ui::Screen::main().bounds().width();
  const ui::Rect frame = cell.msgLable()->frame();
  EXPECT_EQ(frame.origin.y, 22);
  // The label is 5 wider than the part that is centred: at the full 205 the centred part is 200
  // and the label starts at width / 2 - 100.
  EXPECT_NEAR(frame.origin.x + (frame.size.width - 5) / 2, width / 2, 0.01);
  EXPECT_LE(frame.size.width, 205);
}

}  // namespace

}  // namespace chat_cells_test
