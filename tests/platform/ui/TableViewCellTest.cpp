/*
 * Checks how a table cell arranges and shows its parts without a table around it. Each test builds
 * a cell, gives it a frame and content, and compares the resulting frames or view tree with fixed
 * numbers. Frames are computed by layout, so the layout tests call layoutIfNeeded after the last
 * change and before reading them. The final test covers state instead: which background and which
 * accessory view are in the cell after selection, highlighting or a custom view.
 */
#include "ui/TableViewCell.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestEnvironment.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace table_view_cell_test {

namespace {

using ui::Rect;
using ui::TableViewCell;
using ui::TableViewCellAccessoryType;
using ui::TableViewCellStyle;

// The usable line runs from x 15 to 305. An image takes 15 to 45 and moves the text to 60, leaving
// 245. With a disclosure the text ends at 275. Value 2 gives the text 15 to 82 and starts the
// detail at 88, which leaves it 217.
TEST(TableViewCellTest, StylesLayOutLabelsImageAndAccessory) {
  struct Case {
    std::string name;
    TableViewCellStyle style;
    bool image;
    TableViewCellAccessoryType accessory;
    Rect text;
    Rect detail;  // empty: no detail label
  };
  // A 320 x 44 cell; labels are 15 points from the edges of the content view.
  const std::vector<Case> cases = {
      {"default", TableViewCellStyle::Default, false, TableViewCellAccessoryType::None, Rect::make(15, 0, 290, 44), {}},
      {"default with an image", TableViewCellStyle::Default, true, TableViewCellAccessoryType::None,
       Rect::make(60, 0, 245, 44), {}},
      {"default with a disclosure", TableViewCellStyle::Default, false,
       TableViewCellAccessoryType::DisclosureIndicator, Rect::make(15, 0, 260, 44), {}},
      {"value 2", TableViewCellStyle::Value2, false, TableViewCellAccessoryType::None, Rect::make(15, 0, 67, 44),
       Rect::make(88, 0, 217, 44)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto cell = std::make_shared<TableViewCell>(c.style, "cell");
    cell->setFrame(Rect::make(0, 0, 320, 44));
    cell->textLabel()->setText("标题");
    // The default style has no detail label, so the pointer has to be tested before use.
    if (cell->detailTextLabel()) cell->detailTextLabel()->setText("详情");
    if (c.image) cell->imageView()->setImage(ui::Image::solidColor(ui::Color::black(), {30, 30}));
    cell->setAccessoryType(c.accessory);
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->textLabel()->frame(), c.text);
    // An empty rectangle stands for a label that must not exist, not for one of zero size.
    if (c.detail.isEmpty()) {
      EXPECT_EQ(cell->detailTextLabel(), nullptr);
    } else {
      EXPECT_EQ(cell->detailTextLabel()->frame(), c.detail);
    }
    if (c.image) {
      // The y of 7 centres the 30-point image in the 44-point row: (44 - 30) / 2.
      EXPECT_EQ(cell->imageView()->frame(), Rect::make(15, 7, 30, 30));
    }
    if (c.accessory != TableViewCellAccessoryType::None) {
      ASSERT_NE(cell->currentAccessoryView(), nullptr);
      EXPECT_EQ(cell->currentAccessoryView()->frame().maxX(), 320 - 15);
    }
  }
}

TEST(TableViewCellTest, SubtitleStacksAndValue1PutsTheDetailOnTheRight) {
  auto subtitle = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle);
  subtitle->setFrame(Rect::make(0, 0, 320, 60));
  subtitle->textLabel()->setText("标题");
  subtitle->detailTextLabel()->setText("副标题");
  subtitle->layoutIfNeeded();
  const Rect text = subtitle->textLabel()->frame();
  const Rect detail = subtitle->detailTextLabel()->frame();
  EXPECT_EQ(detail.y(), text.maxY());
  // The space above the text should equal the space below the detail. One point of difference is
  // allowed.
  EXPECT_NEAR(text.y(), 60 - detail.maxY(), 1);  // the pair is centred

  auto value1 = std::make_shared<TableViewCell>(TableViewCellStyle::Value1);
  value1->setFrame(Rect::make(0, 0, 320, 44));
  value1->textLabel()->setText("设置");
  value1->detailTextLabel()->setText("开");
  value1->layoutIfNeeded();
  // The detail ends 15 points before the right edge of the 320-point cell.
  EXPECT_EQ(value1->detailTextLabel()->frame().maxX(), 305);
  EXPECT_EQ(value1->textLabel()->frame().x(), 15);
  EXPECT_LT(value1->textLabel()->frame().maxX(), value1->detailTextLabel()->frame().x());
}

TEST(TableViewCellTest, SelectionShowsTheSelectedBackgroundUnlessTheStyleIsNone) {
  auto cell = std::make_shared<TableViewCell>();
  cell->setFrame(Rect::make(0, 0, 320, 44));
  cell->setSelected(true);
  // The background is put into the cell when it is selected and taken out again afterwards, so its
  // superview tells whether it shows.
  EXPECT_EQ(cell->selectedBackgroundView()->superview(), cell.get());
  EXPECT_TRUE(cell->textLabel()->isHighlighted());
  cell->setSelected(false);
  EXPECT_EQ(cell->selectedBackgroundView()->superview(), nullptr);

  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // Highlighting is the other way to bring up the background, and the style has to hold it back
  // there too.
  cell->setHighlighted(true);
  EXPECT_EQ(cell->selectedBackgroundView()->superview(), nullptr);

  // A custom accessory view replaces the type's.
  auto custom = std::make_shared<ui::View>(Rect::make(0, 0, 40, 20));
  cell->setAccessoryType(TableViewCellAccessoryType::Checkmark);
  cell->setAccessoryView(custom);
  EXPECT_EQ(cell->currentAccessoryView(), custom.get());
  // Clearing the custom view brings the checkmark back, because the accessory type was kept all
  // along.
  cell->setAccessoryView(nullptr);
  ASSERT_NE(cell->currentAccessoryView(), nullptr);
  EXPECT_EQ(cell->currentAccessoryView()->superview(), cell.get());
}

}  // namespace

}  // namespace table_view_cell_test
