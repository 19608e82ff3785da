// The status-view feed's rows: a comment row's name highlights, the like strip's liker highlight,
// and the comments screen's row with its head-picture tap and long press.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Json.h"
#include "feed/cells/ReplyCell.h"
#include "feed/cells/SubCommentCell.h"
#include "feed/cells/WBStatusCellDelegate.h"
#include "feed/cells/ZVCircleofFriendsTableViewCell.h"
#include "feed/cells/ZanView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/RichTextLabel.h"
#include "ui/RichTextLayout.h"
#include "ui/Screen.h"
#include "ui/TouchDriver.h"

namespace feed_rows_test {

namespace {

using Json = base::Json;
using ui::RichTextLayout;

// One run of text for prepared(): plain without userInfo, a tappable highlight with it. An empty
// Json would still make a highlight, because only the presence of a value counts.
struct Piece {
  std::string text;
  std::optional<Json> userInfo;  // set: the piece is a highlight carrying it
};

// A prepared layout of the pieces in the system font of 13, as the post layouts make them.
std::shared_ptr<const RichTextLayout> prepared(const std::vector<Piece>& pieces, double width) {
  ui::AttributedString text;
  std::vector<RichTextLayout::HighlightRange> highlights;
  ui::TextAttributes attributes;
  attributes.font = ui::Font::systemFont(13);
  for (const auto& piece : pieces) {
    // The position is taken before the append, so start and the new length enclose just this
    // piece. Lengths count characters and not bytes: "♥ " is 2, which puts a name after it at 2.
    const size_t start = text.length();
    text.append(piece.text, attributes);
    if (!piece.userInfo) continue;
    ui::TextHighlight highlight;
    highlight.color = ui::Color::rgb255(0x45, 0x5c, 0xa8);
    highlight.backgroundColor = ui::Color::rgb255(217, 217, 217);
    highlight.borderInsets = ui::EdgeInsets{-2, -2, -2, -2};
    // This dictionary is what a tap hands back; the cells look in it for the user to report.
    highlight.userInfo = *piece.userInfo;
    highlights.push_back({{start, text.length() - start}, highlight});
  }
  return std::make_shared<RichTextLayout>(text, ui::Size{width, ui::TextLayout::kUnlimited}, highlights);
}

// The centre of a piece of a label's text, in the coordinates of `root`.
ui::Point centreOf(const ui::RichTextLabel& label, ui::TextRange range, const ui::View& root) {
  // The rectangle is relative to the text. The label's text origin is added first, then the point
  // is converted to the root view, as the touches are given in the coordinates of the row.
  ui::Rect rect = label.textLayout()->textLayout().boundingRectForRange(range);
  const ui::Point origin = label.textOrigin();
  return label.convertPointToView({rect.origin.x + origin.x + rect.size.width / 2, rect.origin.y + origin.y + rect.size.height / 2},
                            &root);
}

// Stands in for the screen behind all three kinds of cell and writes each report down as a line in
// calls, so the tests can check the order and number of reports as well as their content.
class Screen : public WBStatusCellDelegate, public SubCommentCellDelegate, public replayCellDelegate {
 public:
  void cellDidClickZanUser(ZVCircleofFriendsTableViewCell& cell, const Json& user) override {
    // A user without an id gives an empty string here and not an exception.
    calls.push_back("liker " + user.value("userid", std::string()));
  }
  void userNickNameOnClick(SubCommentCell& cell, const Json& user) override {
    // The tag is added to prove that the cell passed along is the tapped one.
    calls.push_back("author " + user.value("userid", std::string()) + " row " + std::to_string(cell.tag()));
  }
  void userNickNameOnClickDestUser(SubCommentCell& cell, const Json& user) override {
    calls.push_back("target " + user.value("userid", std::string()));
  }
  void CellHeardButtonClick(int32_t row) override { calls.push_back("head " + std::to_string(row)); }
  // Read from the cell, whereas a tap on the head picture brings the row number as an argument.
  void longPressCommentLabel(ReplyCell& cell) override { calls.push_back("press " + std::to_string(cell.rowIndex)); }
  std::vector<std::string> calls;
};

const Json kAnn{{"userid", "30003"}, {"nickname", "Ann"}, {"alias", ""}};
const Json kBo{{"userid", "40004"}, {"nickname", "Bo"}, {"alias", ""}};

TEST(ZanView, ATapOnTheLikersNameGoesToTheRowsDelegateWithTheLiker) {
  const double width = ui::Screen::main().size().width;
  auto row = std::make_shared<ZVCircleofFriendsTableViewCell>();
  row->setFrame(ui::Rect::make(0, 0, width, 60));
  auto strip = std::make_shared<ZanView>(ui::Rect::make(60, 10, width - 70, 33));
  // The strip does not own the row; it reaches the delegate through this pointer, so the row has
  // to outlive it.
  strip->cell = row.get();
  row->addSubview(strip);
  // The like text as a post's layout prepares it: icon, blank, the liker, the count.
  strip->zanLabel->setTextLayout(
      prepared({{"♥ ", std::nullopt}, {"Ann", Json{{"zanUser", kAnn}}}, {"    等3人都觉得赞", std::nullopt}}, width - 85));

  // The strip is width - 70 wide and the label takes 30 less, hence width - 100.
  EXPECT_EQ(strip->zanLabel->frame(), ui::Rect::make(2, 7, width - 100, 26));
  EXPECT_EQ(strip->rightView->frame(), ui::Rect::make(width - 94.5, 16, 9.5, 9.5));
  EXPECT_TRUE(strip->isUserInteractionEnabled());

  Screen screen;
  ui::TouchDriver touches(row);
  const ui::Point name = centreOf(*strip->zanLabel, {2, 3}, *row);
  // Two characters for the icon and its blank, three for "Ann" and four blanks put the count's
  // text at 9.
  const ui::Point count = centreOf(*strip->zanLabel, {9, 4}, *row);
  // Without a delegate, nothing is reported.
  touches.tap(name);
  row->setDelegate(&screen);
  touches.tap(count);
  // Covers both taps so far: the one on the name without a delegate and the one on the plain count
  // with it.
  EXPECT_TRUE(screen.calls.empty());
  touches.tap(name);
  EXPECT_EQ(screen.calls, std::vector<std::string>{"liker 30003"});

  // A highlight that carries no liker reports nothing.
  strip->zanLabel->setTextLayout(prepared({{"Ann", Json{{"other", kAnn}}}}, width - 85));
  // The new text starts with the name, so the point is worked out again from 0. The tap does hit a
  // highlight, but its dictionary has no "zanUser".
  touches.tap(centreOf(*strip->zanLabel, {0, 3}, *row));
  EXPECT_EQ(screen.calls.size(), 1u);
  // screen was declared after row and is destroyed first, so the row must not keep a pointer to
  // it.
  row->setDelegate(nullptr);
}

TEST(SubCommentCell, NameTapsReportTheUserDictionaryTheHighlightCarries) {
  auto row = std::make_shared<SubCommentCell>(ui::TableViewCellStyle::Default, "SubCommentCell");
  row->setFrame(ui::Rect::make(0, 0, 250, 40));
  row->layoutIfNeeded();
  // The tag is the row number that appears in the author's report below.
  row->setTag(4);
  EXPECT_EQ(row->reuseIdentifier(), "SubCommentCell");
  // 2.5 points are left free on each side: 250 - 5 = 245, the width for which the text below is
  // prepared.
  EXPECT_EQ(row->contentLabel->frame(), ui::Rect::make(2.5, 0, 245, 40));
  EXPECT_EQ(row->contentLabel->textVerticalAlignment(), ui::TextVerticalAlignment::Top);
  EXPECT_EQ(row->selectedBackgroundView()->backgroundColor(), ui::Color::rgb255(201, 201, 201));

  // "Ann 回复 Bo: hello": the author and the target each a highlight.
  auto layout = prepared({{"Ann", Json{{"commentUser", kAnn}}},
                          {" 回复 ", std::nullopt},
                          {"Bo", Json{{"destUser", kBo}}},
                          {": hello", std::nullopt}},
                         245);
  row->setTextLayout(layout);
  // Compares pointers: the cell and its label share the prepared layout and do not build another.
  EXPECT_EQ(row->textLayout(), layout);
  EXPECT_EQ(row->contentLabel->textLayout(), layout);

  Screen screen;
  ui::TouchDriver touches(row);
  touches.tap(centreOf(*row->contentLabel, {0, 3}, *row));  // without a delegate
  row->setDelegate(&screen);
  touches.tap(centreOf(*row->contentLabel, {0, 3}, *row));
  // "Ann" fills 0 to 2 and the answering word with its blanks 3 to 6, so "Bo" starts at 7. After
  // it, ": " takes two places and "hello" starts at 11.
  touches.tap(centreOf(*row->contentLabel, {7, 2}, *row));
  touches.tap(centreOf(*row->contentLabel, {11, 5}, *row));  // "hello": no highlight
  // Two reports from four taps: the one before the delegate was set and the one on plain text left
  // nothing.
  EXPECT_EQ(screen.calls, (std::vector<std::string>{"author 30003 row 4", "target 40004"}));

  // A highlight with both users reports the author, then the target; one with neither, nothing.
  screen.calls.clear();
  row->setTextLayout(prepared({{"Ann", Json{{"commentUser", kAnn}, {"destUser", kBo}}}, {" x", Json{{"k", 1}}}}, 245));
  touches.tap(centreOf(*row->contentLabel, {0, 3}, *row));
  // " x" is a highlight too, but carries neither user, so the two reports below both come from the
  // single tap on "Ann".
  touches.tap(centreOf(*row->contentLabel, {3, 2}, *row));
  EXPECT_EQ(screen.calls, (std::vector<std::string>{"author 30003 row 4", "target 40004"}));

  // The label follows the row's size.
  row->setFrame(ui::Rect::make(0, 0, 300, 22));
  row->layoutIfNeeded();
  // The same margins at the new size: 300 - 5 = 295, with the full height of 22.
  EXPECT_EQ(row->contentLabel->frame(), ui::Rect::make(2.5, 0, 295, 22));
}

TEST(ReplyCell, LaysOutItsViewsAndReportsHeadTapsAndLongPressesOnce) {
  const double width = ui::Screen::main().size().width;
  auto row = std::make_shared<ReplyCell>(ui::TableViewCellStyle::Default, "replyCell");
  row->setFrame(ui::Rect::make(0, 0, width, 60));
  row->layoutIfNeeded();
  EXPECT_EQ(row->headImageV->frame(), ui::Rect::make(10, 10, 40, 40));
  EXPECT_EQ(row->headImageV->layer()->cornerRadius(), 5);
  EXPECT_EQ(row->nickNameLabel->frame(), ui::Rect::make(65, 4, 100, 25));
  EXPECT_EQ(row->nickNameLabel->textColor(), ui::Color::rgb255(69, 92, 168));
  // Ends 10 points from the right edge, as the comment label does: width - 90 + 80 and 65 + width
  // - 75 both give width - 10.
  EXPECT_EQ(row->timeLabel->frame(), ui::Rect::make(width - 90, 4, 80, 25));
  EXPECT_EQ(row->timeLabel->textAlignment(), ui::TextAlignment::Right);
  EXPECT_EQ(row->commentLabel->frame(), ui::Rect::make(65, 28, width - 75, 20));
  EXPECT_EQ(row->commentLabel->numberOfLines(), 0);
  // All four are the row's own subviews, in order.
  const auto& subviews = row->subviews();
  // Only these four views are collected, so other subviews of the row may stand between them
  // without breaking the check.
  std::vector<ui::View*> order;
  for (const auto& view : subviews)
    if (view == row->headImageV || view == row->nickNameLabel || view == row->timeLabel || view == row->commentLabel)
      order.push_back(view.get());
  EXPECT_EQ(order, (std::vector<ui::View*>{row->headImageV.get(), row->nickNameLabel.get(), row->timeLabel.get(),
                                            row->commentLabel.get()}));

  Screen screen;
  row->rowIndex = 3;
  ui::TouchDriver touches(row);
  // {30, 30} is the middle of the head picture, which covers 10 to 50 both ways.
  touches.tap(ui::Point{30, 30});  // no delegate yet
  row->myDelegate = &screen;
  touches.tap(ui::Point{30, 30});
  // This point lies on the comment, away from the picture. One long hold must give one report, not
  // one for each phase of the press.
  touches.longPress(ui::Point{200, 40}, 2.0);
  EXPECT_EQ(screen.calls, (std::vector<std::string>{"head 3", "press 3"}));

  // A press that starts on a control inside the row does not begin.
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(width - 60, 30, 40, 25));
  row->addSubview(button);
  // The button covers width - 60 to width - 20 and 30 to 55, so this point is inside it and the
  // count stays at two.
  touches.longPress(ui::Point{width - 40, 42}, 2.0);
  EXPECT_EQ(screen.calls.size(), 2u);
  // Cleared because screen is destroyed before the row.
  row->myDelegate = nullptr;
}

// The height is that of the text wrapped at 245 points in the bold font of 14. A caller that shows
// it in another font or width would get a height that does not fit.
TEST(ReplyCell, MeasuresATextInTheBoldFontWithin245Points) {
  const float one = ReplyCell::getContentHeigthWithStr("你好");
  const float many = ReplyCell::getContentHeigthWithStr(std::string(200, 'w'));
  EXPECT_GT(one, 0);
  // 200 wide letters wrap over several lines; more than three times the single line shows that the
  // width limit is applied.
  EXPECT_GT(many, 3 * one);
  EXPECT_FLOAT_EQ(one, static_cast<float>(ui::TextLayout::measure("你好", ui::Font::boldSystemFont(14),
                                                                    {245, ui::TextLayout::kUnlimited})
                                               .height));
}

}  // namespace

}  // namespace feed_rows_test
