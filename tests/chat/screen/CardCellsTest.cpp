// The card cells: news cards, the framed join and invitation cards, the new-style invitation and
// the teammate card with its relationship badge.

#include <optional>
#include <string>
#include <vector>

#include "ChatScreenFixture.h"
#include "chat/screen/CardFooterView.h"
#include "chat/screen/KKATeamCell.h"
#include "chat/bubbles/KKChatCellDelegate.h"
#include "chat/screen/KKJoinGroupCell.h"
#include "chat/screen/KKJoinTeamCell.h"
#include "chat/screen/KKNewTeamInviteCell.h"
#include "chat/screen/KKNewsCell.h"
#include "chat/screen/KKTeamInviteCell.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "teams/views/GroupTeamInviteView.h"

namespace card_cells_test {

namespace {

using base::Json;

class TapLog : public KKChatCellDelegate {
 public:
  void onCellBgClick(ui::Button& bubble) override { tags.push_back(bubble.tag()); }
  std::vector<int64_t> tags;
};

class CardCellsTest : public ChatScreenTest {
 protected:
  void TearDown() override {
    ui::Screen::main().setCurrentMode(previousMode_);
    ChatScreenTest::TearDown();
  }
  static base::JsonRef card(const std::string& sender, const Json& payload, const std::string& msg,
                            double width, double height) {
    return base::makeJsonRef(Json{{"messageuuid", "c1"},
                                  {"sender", sender},
                                  {"status", "4"},
                                  {"msg", msg},
                                  {"msgWidth", width},
                                  {"msgHight", height},
                                  {"payload", base::toJsonText(payload)}});
  }
  void configure(KKChatCell& cell, const base::JsonRef& message, bool mine,
                 const std::string& chatType, int64_t row = 0) {
    cell.setMyChatCellDelegate(&taps_);
    cell.setMessageDictionary(message);
    cell.setMyself(mine);
    cell.setTeamChat(false);
    cell.setChatType(chatType);
    cell.setRowNumber(row);
    cell.setChatId(chatType == "normal" ? kPeer : kGroup);
    cell.setInfoDict(message);
  }

  TapLog taps_;
  std::optional<ui::Size> previousMode_ = ui::Screen::main().currentMode();
};

TEST_F(CardCellsTest, RelationshipPicksTheBadge) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"1", "car_friend.png"},    {"2", "car_attention.png"}, {"3", "car_mogirl.png"},
      {"4", "car_samegroup.png"}, {"0", "car_nearby.png"},    {"5", "car_nearby.png"},
      {"", "car_nearby.png"},
  };
  for (const auto& [relationship, badge] : cases) {
    EXPECT_EQ(KKATeamCell::getRelationship(relationship), badge) << relationship;
  }
  KKATeamCell cell(ui::TableViewCellStyle::Value1, "lolTeammateItemCard");
  configure(cell, card(kPeer, {{"relationship", "2"}, {"description", ""}}, "", 0, 0), false, "group");
  EXPECT_EQ(cell.shipTypeImage()->image(), ui::Image::named("car_attention.png"));
  const ui::Rect bubble = cell.bgImageView()->frame();
  EXPECT_EQ(bubble.origin.y, 50);
  EXPECT_EQ(bubble.size.width, 200);
  EXPECT_EQ(bubble.size.height, 205);
  // The badge overlaps the bubble's top right corner.
  EXPECT_EQ(cell.shipTypeImage()->frame(), ui::Rect::make(bubble.maxX() - 48, 47, 51, 51));
  configure(cell, card(kPeer, {{"relationship", "2"}}, "", 0, 0), false, "normal");
  EXPECT_EQ(cell.bgImageView()->frame().origin.y, 30);
}

TEST_F(CardCellsTest, NewInvitationWidthFollowsTheScreenMode) {
  const struct {
    ui::Size mode;
    double width;
  } cases[] = {{{640, 1136}, 210}, {{750, 1334}, 250}, {{1242, 2208}, 250}, {{1080, 1920}, 210}};
  for (const auto& c : cases) {
    ui::Screen::main().setCurrentMode(c.mode);
    KKNewTeamInviteCell cell(ui::TableViewCellStyle::Value1, "KKNewTeamInviteCell");
    configure(cell, card(kPeer, {{"realm", "艾欧尼亚"}, {"teamType", "排位"}, {"msg", "来"}}, "", 0, 131),
              false, "normal", 2);
    EXPECT_EQ(cell.bgImageView()->frame().size.width, c.width);
    EXPECT_EQ(cell.bgImageView()->frame().origin.x, 55);  // head's right edge + 5
    EXPECT_EQ(cell.ateamCarView()->frame(), ui::Rect::make(8, 0, c.width - 8, 131));
    EXPECT_EQ(cell.ateamCarView()->realmLabel()->text(), "艾欧尼亚|排位");
    EXPECT_EQ(cell.ateamCarView()->btnLabel()->text(), "加入组队");
  }
  ui::Screen::main().setCurrentMode(std::nullopt);
  EXPECT_EQ(KKNewTeamInviteCell::cardWidth(), 210);
}

TEST_F(CardCellsTest, JoinCardsGrowWithLongTexts) {
  const std::string shortText = "加入了队伍";
  const std::string longText =
      "这是一段很长很长的加入说明文字，需要占用好几行才能显示完整，这样它的高度一定会超过四十个点";
  struct Case {
    bool group;  // a group-join card, else a team-join card
    bool mine;
    const std::string* text;
    double extra;
  };
  const std::vector<Case> cases = {
      {false, true, &longText, 32},  {false, true, &shortText, 25},  {false, false, &longText, 18},
      {true, true, &longText, 32},   {true, false, &longText, 33},   {true, false, &shortText, 18},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.group ? "group " : "team ") + (c.mine ? "mine " : "other ") +
                 (c.text == &longText ? "long" : "short"));
    std::unique_ptr<KKChatCell> cell;
    if (c.group) {
      cell = std::make_unique<KKJoinGroupCell>(ui::TableViewCellStyle::Value1, "groupJoinCell");
    } else {
      cell = std::make_unique<KKJoinTeamCell>(ui::TableViewCellStyle::Value1, "teamJoinCell");
    }
    configure(*cell, card(c.mine ? "you" : kPeer, {{"userid", kPeer}}, *c.text, 150, 60), c.mine,
              "normal");
    EXPECT_EQ(cell->bgImageView()->frame().size.height, 60 + c.extra);
    EXPECT_EQ(cell->bgImageView()->frame().size.width, 175);
    auto* framed = dynamic_cast<FramedCardCell*>(cell.get());
    ASSERT_NE(framed, nullptr);
    EXPECT_EQ(framed->attView()->text_titleLabel()->text(), "角色详情");
    EXPECT_EQ(framed->contentLabel()->text(), *c.text);
  }
}

TEST_F(CardCellsTest, TeamInvitationLaysOutItsTitleAndFooter) {
  KKTeamInviteCell cell(ui::TableViewCellStyle::Value1, "teamInviteCell");
  configure(cell, card(kPeer, {{"msg", "一起开黑"}, {"description", "缺一个辅助"}, {"img", "a,b"}}, "", 150, 80),
            false, "group", 0);
  EXPECT_EQ(cell.titleLabel()->text(), "一起开黑");
  EXPECT_EQ(cell.contentLabel()->text(), "缺一个辅助");
  EXPECT_EQ(cell.attView()->text_titleLabel()->text(), "组队邀请");
  EXPECT_EQ(cell.bgImageView()->frame(), ui::Rect::make(55, 45, 175, 98));
  EXPECT_EQ(cell.attView()->frame(), ui::Rect::make(10, 71, 220, 25));
  const double th = cell.titleLabel()->frame().size.height;
  // Without a description the title is 5 points taller.
  configure(cell, card(kPeer, {{"msg", "一起开黑"}}, "", 150, 80), false, "group", 0);
  EXPECT_EQ(cell.titleLabel()->frame().size.height, th + 5);
  // A tap on the card in row 0 reports the bubble with tag 1.
  cell.bgImageView()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  EXPECT_EQ(taps_.tags, std::vector<int64_t>{1});
}

TEST_F(CardCellsTest, NewsCardSitsBetweenTheHeads) {
  const double width = ui::Screen::main().bounds().width();
  KKNewsCell cell(ui::TableViewCellStyle::Value1, "newsCell");
  configure(cell, card(kPeer, {{"title", "标题"}, {"msg", "正文"}}, "", width - 100, 110), false, "group");
  EXPECT_EQ(cell.bgImageView()->frame(), ui::Rect::make(50, 50, width - 100, 110));
  EXPECT_EQ(cell.titleLabel()->text(), "标题");
  EXPECT_EQ(cell.contentLabel()->frame().origin.x, 90);
  EXPECT_EQ(cell.thumbImgV()->image(), nullptr);  // no "thumb": no picture
  configure(cell, card(kPeer, {{"title", "标题"}}, "", width - 100, 110), false, "normal");
  EXPECT_EQ(cell.bgImageView()->frame().origin.y, 30);
  configure(cell, card("you", {{"title", "标题"}}, "", width - 100, 110), true, "normal");
  EXPECT_EQ(cell.contentLabel()->frame().origin.x, 80);
  EXPECT_FALSE(cell.statusLabel()->isHidden());
  EXPECT_EQ(cell.statusLabel()->text(), "已读");
  EXPECT_EQ(cell.statusLabel()->frame(), ui::Rect::make(21, 73, 24, 24));
  // A payload that is no object shows an empty card.
  auto broken = card(kPeer, Json::object(), "", width - 100, 110);
  (*broken)["payload"] = "not json";
  configure(cell, broken, false, "normal");
  EXPECT_EQ(cell.titleLabel()->text(), "");
}

}  // namespace

}  // namespace card_cells_test
