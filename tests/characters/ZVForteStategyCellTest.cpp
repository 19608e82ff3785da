// The strategy article row: its height from the title, the summary's lines, the play time and the
// video marks of a reused row.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/AttributedString.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"
#include "characters/views/ZVForteStategyCell.h"

namespace zv_forte_stategy_cell_test {

namespace {

// Works out the expected title height apart from the cell, with the font size and the width of W -
// 25 that the name label's frame is checked against, so a change to either in the cell has to be
// made here too.
double titleHeight(const std::string& title) {
  const double W = ui::Screen::main().bounds().width();
  return ui::TextLayout::measure(title, ui::Font::systemFont(16), {W - 25, ui::TextLayout::kUnlimited}).height;
}

// Everything under the title moves with its height h. The picture runs from h + 45 to h + 110, the
// card ends at h + 130 and the row at h + 137, which leaves the seven points. The three titles
// cover no text, one line and wrapped lines.
TEST(ZVForteStategyCellTest, TheRowIsTheTitlesHeightAndTheCardEndsSevenPointsAboveItsFoot) {
  const double W = ui::Screen::main().bounds().width();
  for (const std::string& title : {std::string(), std::string("一行标题"),
                                  std::string(60, 'w') + "很长的标题会折成好几行，行高随之变高"}) {
    auto cell = std::make_shared<ZVForteStategyCell>(ui::TableViewCellStyle::Default, "cellID");
    cell->setName(title);
    cell->setTime("");
    cell->setHeadImage("k1");
    cell->setContent("短");
    cell->setPlaytimestr(std::nullopt);
    const double h = titleHeight(title);
    EXPECT_EQ(cell->index, h) << title;
    // The sum is narrowed to float before it is compared with cellHeight, while index has to equal
    // the measured double exactly.
    EXPECT_FLOAT_EQ(cell->cellHeight, static_cast<float>(h + 137)) << title;
    EXPECT_EQ(cell->nameLabel->frame(), ui::Rect::make(15, 15, W - 25, h));
    EXPECT_EQ(cell->timeLabel->frame(), ui::Rect::make(15, h + 23, 50, 10));
    EXPECT_EQ(cell->timeLabel->text(), "30天前");
    EXPECT_EQ(cell->HeadImage->frame(), ui::Rect::make(15, h + 45, 110, 65));
    EXPECT_EQ(cell->bgView->frame().maxY(), h + 130);
    EXPECT_EQ(cell->Tview->frame().y(), h + 130);
  }
  // Setting the name alone must already give the height. An empty title adds nothing, so 0 + 137
  // remains.
  auto empty = std::make_shared<ZVForteStategyCell>(ui::TableViewCellStyle::Default, "cellID");
  empty->setName("");
  EXPECT_FLOAT_EQ(empty->cellHeight, 137);
}

// The lines a label shows in its own bounds, laid out as it draws them.
int linesShown(const ui::Label& label) {
  // The label must have an attributed text, as it is dereferenced here; the summary test asserts
  // that before it calls.
  ui::TextLayout layout(*label.attributedText());
  layout.setWidth(label.bounds().width());
  layout.setHeight(label.bounds().height());
  layout.setNumberOfLines(label.numberOfLines());
  layout.setLineBreakMode(label.lineBreakMode());
  return layout.lineCount();
}

// A summary measured below 22 points gets one line, below 45 two, and anything taller three, so
// 200 letters still stop at three. One line sits a point lower than the others, at 44 instead of
// 43.
TEST(ZVForteStategyCellTest, TheSummaryTakesOneTwoOrThreeLinesByItsHeight) {
  const double W = ui::Screen::main().bounds().width();
  struct Case {
    std::string summary;
    int lines;
    double y;
    double height;
  };
  const std::vector<Case> cases = {
      {"一句话", 1, 44, 22},
      {std::string(20, 'm'), 2, 43, 45},
      {std::string(200, 'm'), 3, 43, 65},
  };
  for (const auto& c : cases) {
    auto cell = std::make_shared<ZVForteStategyCell>(ui::TableViewCellStyle::Default, "cellID");
    cell->setName("标题");
    cell->setContent(c.summary);
    // The title is set first because the summary's place is counted from the title's height, read
    // here from index.
    const double h = cell->index;
    const double measured =
        ui::TextLayout::measure(c.summary, ui::Font::systemFont(14), {W - 150, ui::TextLayout::kUnlimited}).height;
    // Checks the test's own data: with other font metrics a text could fall into another band, and
    // the label checks below would then fail for the wrong reason.
    ASSERT_EQ(measured < 22 ? 1 : measured < 45 ? 2 : 3, c.lines) << "the case measures as meant: " << measured;
    EXPECT_EQ(cell->contentLabel->numberOfLines(), c.lines) << c.summary;
    const ui::Rect frame = cell->contentLabel->frame();
    EXPECT_EQ(frame.origin, (ui::Point{140, h + c.y})) << c.summary;
    EXPECT_EQ(frame.width(), W - 150) << c.summary;
    // At least the usual height; taller where this font's lines with the spacing need it, never
    // past the card's foot.
    EXPECT_GE(frame.height(), c.height) << c.summary;
    // A label that starts at h + 43 has 87 points down to the card's foot, so the three-line one
    // may grow from 65 up to 87.
    EXPECT_LE(frame.maxY(), h + 130) << c.summary;
    ASSERT_TRUE(cell->contentLabel->attributedText().has_value());
    EXPECT_EQ(cell->contentLabel->attributedText()->lineSpacing(), 6.5);
    // The label shows every line it was given, in its own height.
    EXPECT_EQ(linesShown(*cell->contentLabel), c.lines) << c.summary;
  }
}

// 3725 seconds are 1 * 3600 + 2 * 60 + 5, hence 01:02:05. The hours neither wrap at 24 nor stop at
// two digits: 360000 / 3600 gives 100.
TEST(ZVForteStategyCellTest, PlayTimesAreHoursMinutesSecondsAndARowWithoutVideoHasNoMarks) {
  const std::vector<std::pair<int32_t, const char*>> times = {
      {59, "00:00:59"}, {3725, "01:02:05"}, {0, "00:00:00"}, {360000, "100:00:00"}};
  for (const auto& [seconds, text] : times) EXPECT_EQ(ZVForteStategyCell::timeFormatted(seconds), text);

  auto cell = std::make_shared<ZVForteStategyCell>(ui::TableViewCellStyle::Default, "cellID");
  cell->setName("视频");
  cell->setPlaytimestr(std::string("3725"));
  // The pointers are taken once and used again after the row changes to an article, so the setters
  // must hide and show these same views instead of replacing them.
  const std::vector<ui::View*> marks = {cell->playtime.get(), cell->playBtn.get(), cell->playimage.get(),
                                        cell->shadowView.get()};
  for (auto* mark : marks) EXPECT_FALSE(mark->isHidden());
  EXPECT_EQ(cell->playtime->text(), "01:02:05");
  // The strip ends at 50 + 15 = 65 and is 110 wide, which matches the height and width of the head
  // picture.
  EXPECT_EQ(cell->shadowView->frame(), ui::Rect::make(0, 50, 110, 15));
  cell->setName("文章");
  cell->setPlaytimestr(std::nullopt);
  for (auto* mark : marks) EXPECT_TRUE(mark->isHidden());
  // An empty length is still a video.
  cell->setPlaytimestr(std::string());
  EXPECT_EQ(cell->playtime->text(), "00:00:00");
  EXPECT_FALSE(cell->playtime->isHidden());
}

}  // namespace

}  // namespace zv_forte_stategy_cell_test
