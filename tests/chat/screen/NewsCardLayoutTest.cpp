// The news card's frames inside its bubble, with and without a thumbnail, on both sides: the
// text keeps its place right of the thumbnail's column, and title and text end 10 points inside
// the bubble's right edge on both sides.

#include <string>
#include <vector>

#include "ChatScreenFixture.h"
#include "app/NSStringStringFrame.h"
#include "chat/screen/KKNewsCell.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace news_card_layout_test {

namespace {

using base::Json;

class NewsCardLayoutTest : public ChatScreenTest {};

TEST_F(NewsCardLayoutTest, TextKeepsItsPlaceBesideTheThumbnailColumnAndInsideTheBubble) {
  const double W = ui::Screen::main().bounds().width();
  const std::string title = "欢迎来到Zorvi，当前等级1级";
  const std::string text = "我的页面->点击右上角头像->点击每日任务,领取经验,提升等级";
  struct Case {
    const char* name;
    bool mine;
    std::string thumb;
    double inset;
    double titleWidth;
    double textWidth;
  };
  const std::vector<Case> cases = {
      {"other, no thumbnail", false, "", 20, W - 130, W - 200},
      {"other, thumbnail", false, "levelup.jpg", 20, W - 130, W - 200},
      {"own, no thumbnail", true, "", 10, W - 120, W - 190},
      {"own, thumbnail", true, "levelup.jpg", 10, W - 120, W - 190},
  };
  KKNewsCell cell(ui::TableViewCellStyle::Value1, "newsCell");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const double th = NSStringStringFrame::boundingRectWithSize(title, {c.titleWidth, 50}, ui::Font::boldSystemFont(14)).height;
    const ui::Size content = NSStringStringFrame::boundingRectWithSize(text, {c.textWidth, 65}, ui::Font::boldSystemFont(13));
    const double h = th + 85;
    Json payload{{"title", title}, {"msg", text}, {"type", "3"}};
    if (!c.thumb.empty()) payload["thumb"] = c.thumb;
    auto row = base::makeJsonRef(Json{{"messageuuid", "w1"},
                                      {"sender", c.mine ? "you" : "10000"},
                                      {"status", "1"},
                                      {"msg", text},
                                      {"msgWidth", W - 100},
                                      {"msgHight", h},
                                      {"payload", base::toJsonText(payload)}});
    cell.setMessageDictionary(row);
    cell.setMyself(c.mine);
    cell.setTeamChat(false);
    cell.setChatType("normal");
    cell.setRowNumber(0);
    cell.setChatId(kPeer);
    cell.setInfoDict(row);

    const ui::Rect bubble = cell.bgImageView()->frame();
    EXPECT_EQ(bubble, ui::Rect::make(50, 30, W - 100, h));
    EXPECT_EQ(cell.titleLabel()->frame(), ui::Rect::make(c.inset, 10, c.titleWidth, th));
    EXPECT_EQ(cell.thumbImgV()->frame(), ui::Rect::make(c.inset, 10 + th + 5, 60, 60));
    const ui::Rect textFrame = cell.contentLabel()->frame();
    EXPECT_EQ(textFrame, ui::Rect::make(c.inset + 70, 10 + th + 3.5, content.width, content.height));
    // Right of the thumbnail's column, 10 points short of the bubble's right edge (as the
    // title), never past its bottom.
    EXPECT_GE(textFrame.x(), cell.thumbImgV()->frame().maxX() + 10);
    EXPECT_LE(textFrame.maxX(), bubble.width() - 10);
    EXPECT_LE(cell.titleLabel()->frame().maxX(), bubble.width() - 10);
    EXPECT_LE(textFrame.maxY(), bubble.height());
    EXPECT_LE(content.height, 65);
    if (c.thumb.empty()) {
      EXPECT_EQ(cell.thumbImgV()->image(), nullptr);
    } else {
      // Until the thumbnail comes (or when it cannot), the drawn placeholder fills its place.
      ASSERT_NE(cell.thumbImgV()->image(), nullptr);
      EXPECT_EQ(cell.thumbImgV()->image(), ui::Image::named("placeholder"));
      EXPECT_EQ(cell.thumbImgV()->image()->size(), (ui::Size{60, 60}));
    }
  }
}

}  // namespace

}  // namespace news_card_layout_test
