/*
 * Builds small composite views through the static factories of CommonControlOrView and checks
 * their frames, subview order, texts, colours and images. Most checks reach a part by its position
 * in subviews(), so the order in which a factory adds its children belongs to the tested contract.
 * Widths and heights that depend on text are measured again here with the same font and limits,
 * which keeps the expected frames free of font metrics written as numbers.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "widgets/CommonControlOrView.h"
#include "app/GameCommon.h"
#include "ui/TextLayout.h"

namespace common_control_or_view_test {

namespace {

using ui::Rect;

// Five ids go in and three icons come out, so the row cuts the list instead of shrinking the
// icons.
TEST(CommonControlOrViewTest, GameIconRowShowsTheFirstThreeAndEmptyKeysShowTheBlankIcon) {
  // Games the catalogue does not know have no icon key.
  auto row = CommonControlOrView::getGameIconUIView({"901", "902", "903", "904", "905"}, 5, 6, 100, 20);
  EXPECT_EQ(row->frame(), Rect::make(5, 6, 100, 20));
  ASSERT_EQ(row->subviews().size(), 3u);
  // The icons are squares of the row height, 20, with a gap of 3, so icon i starts at i * 23: 0,
  // 23, 46.
  const double xs[] = {0, 23, 46};
  const auto blank = ui::Image::named("clazz_0");
  // An empty blank picture would make the pixel comparison below meaningless, so the test stops
  // here in that case.
  ASSERT_FALSE(blank->isEmpty());
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    auto* icon = dynamic_cast<ui::ImageView*>(row->subviews()[i].get());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->frame(), Rect::make(xs[i], 0, 20, 20));
    ASSERT_NE(icon->image(), nullptr);
    EXPECT_EQ(icon->image()->pixelColor(20, 20), blank->pixelColor(20, 20));
  }
  // With no ids there is still a row to ask for subviews, and it has none.
  EXPECT_TRUE(CommonControlOrView::getGameIconUIView({}, 0, 0, 0, 0)->subviews().empty());
}

TEST(CommonControlOrViewTest, ButtonAndLabelFactories) {
  const auto normal = ui::Image::named("tagBtn_normal");
  const auto click = ui::Image::named("tagBtn_click");
  auto button = CommonControlOrView::setButtonWithFrame(Rect::make(0, 0, 80, 30), "确定", ui::Font::boldSystemFont(14),
                                                        ui::Color::redColor(), normal, click, nullptr);
  // This compares pointers, so the button must hold the very image objects that were passed in,
  // not equal copies.
  EXPECT_EQ(button->backgroundImageForState(ui::ControlState::Normal), normal);
  EXPECT_EQ(button->backgroundImageForState(ui::ControlState::Highlighted), click);
  EXPECT_EQ(button->titleForState(ui::ControlState::Normal), "确定");
  EXPECT_EQ(button->titleColorForState(ui::ControlState::Normal), ui::Color::redColor());
  EXPECT_EQ(button->titleLabel()->font(), ui::Font::boldSystemFont(14));

  auto label = CommonControlOrView::setLabelWithFrame(Rect::make(10, 5, 200, 20), ui::Color::rgb255(102, 102, 102),
                                                      ui::Font::boldSystemFont(12), "昵称", ui::TextAlignment::Left);
  // The call passes no background colour; the factory itself makes the background clear.
  EXPECT_TRUE(label->backgroundColor().isClear());
  EXPECT_EQ(label->text(), "昵称");
  EXPECT_EQ(label->textColor(), ui::Color::rgb255(102, 102, 102));
  EXPECT_EQ(label->textAlignment(), ui::TextAlignment::Left);
}

// An empty gender takes the same sign and colour as "1"; the other branch is reached here with
// "0".
TEST(CommonControlOrViewTest, GenderBadgeColoursAndRowLayout) {
  struct Case {
    std::string gender;
    std::string text;
    ui::Color colour;
  } const cases[] = {{"0", "♂ 23", ui::Color::rgb255(33, 193, 250)},
                     {"1", "♀ 23", ui::Color::rgb255(238, 100, 196)},
                     {"", "♀ 23", ui::Color::rgb255(238, 100, 196)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gender);
    auto row = CommonControlOrView::setGenderAndAgeViewWithFrame(Rect::make(0, 0, 200, 30), c.gender, "23", "★★",
                                                                 {"901", "902"});
    ASSERT_EQ(row->subviews().size(), 3u);
    // The cast is unchecked, so the badge has to stay the first subview and has to stay a label.
    auto& badge = static_cast<ui::Label&>(*row->subviews()[0]);
    EXPECT_EQ(badge.text(), c.text);
    EXPECT_EQ(badge.backgroundColor(), c.colour);
    // The badge hugs its text. If the text measured 25 wide, the badge would be 30 wide, the
    // second view would start at 35 and the third at 75.
    const double w = ui::TextLayout::measure(c.text, ui::Font::boldSystemFont(10), {100, 12},
                                             ui::LineBreakMode::WordWrap, 0).width;
    // The badge is centred in the row of height 30: (30 - 12) / 2 = 9. The third view, 18 high,
    // gets its 6 the same way.
    EXPECT_EQ(badge.frame(), Rect::make(0, 9, w + 5, 12));
    EXPECT_EQ(row->subviews()[1]->frame(), Rect::make(w + 10, 0, 50, 30));
    EXPECT_EQ(row->subviews()[2]->frame(), Rect::make(w + 50, 6, 40, 18));
  }
}

TEST(CommonControlOrViewTest, CompositeRowsTakeTheirFrames) {
  auto person = CommonControlOrView::setPersonStateViewTime("昨天", "小明", "五杀", "5", "");
  EXPECT_EQ(person->frame(), Rect::make(0, 0, 320, 80));
  EXPECT_EQ(person->subviews().size(), 5u);

  auto two = CommonControlOrView::setTwoLabelViewNameText("签名", "一行字", ui::Color::black(), ui::Color::gray());
  // The second label wraps within a width of 190, and the row grows with it: 10 above the text, h,
  // and 10 below.
  const double h = ui::TextLayout::measure("一行字", ui::Font::boldSystemFont(14), {190, 100},
                                           ui::LineBreakMode::WordWrap, 0).height;
  EXPECT_EQ(two->frame(), Rect::make(0, 0, 320, h + 20));
  EXPECT_EQ(two->subviews()[1]->frame(), Rect::make(100, 10, 190, h));

  struct Auth {
    std::string gameId, auth, picture;
  } const auths[] = {{"1", "00", "chara_auth_3"}, {"1", "1", "chara_auth_1"}, {"1", "2", "chara_auth_2"},
                     {"3", "1", ""}};
  for (const auto& a : auths) {
    SCOPED_TRACE(a.gameId + "/" + a.auth);
    auto row = CommonControlOrView::setCharactersViewWithName("角色", a.gameId, "服务器", "1200", "", a.auth, "法师");
    // The row keeps a zero frame although its children have real ones, so a caller that needs a
    // size or place must set it.
    EXPECT_EQ(row->frame(), Rect{});
    auto& head = static_cast<ui::ImageView&>(*row->subviews().front());
    ASSERT_NE(head.image(), nullptr);
    EXPECT_EQ(head.image()->size(), ui::Image::named("nofond.png")->size());
    // The badge view is added last and keeps its 25 by 25 frame even when it has no image.
    auto& badge = static_cast<ui::ImageView&>(*row->subviews().back());
    EXPECT_EQ(badge.frame(), Rect::make(0, 0, 25, 25));
    if (a.picture.empty()) {
      EXPECT_EQ(badge.image(), nullptr);
    } else {
      ASSERT_NE(badge.image(), nullptr);
      EXPECT_EQ(badge.image()->pixelColor(2, 2), ui::Image::named(a.picture)->pixelColor(2, 2));
    }
  }

  for (bool showCurrent : {true, false}) {
    auto title = CommonControlOrView::setMyTitleObjWithImage("clazz_0", "传说", "3", showCurrent);
    auto& mark = static_cast<ui::Button&>(*title->subviews().back());
    EXPECT_EQ(mark.titleForState(ui::ControlState::Normal), "当前头衔");
    // Passing true hides the mark and false shows it; its title is set in both cases.
    EXPECT_EQ(mark.isHidden(), showCurrent);
    // The level goes in as the text "3", and the title must get the colour that GameCommon gives
    // for the number 3.
    EXPECT_EQ(static_cast<ui::Label&>(*title->subviews()[1]).textColor(),
              GameCommon::getAchievementColorWithLevel(3));
  }
}

}  // namespace

}  // namespace common_control_or_view_test
