/*
 * Builds an ImgCollCell, a CardTitleView and a BroadcastViewCell without a window and reads back
 * the geometry and flags they set up. Each test makes its own objects, so no state passes between
 * them. Nothing is drawn: the expectations rest on property values alone.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "media/BroadcastViewCell.h"
#include "widgets/CardTitleView.h"
#include "widgets/ImgCollCell.h"

namespace small_cells_test {

namespace {

using ui::Rect;

TEST(ImgCollCellTest, PictureFillsTheCellAndIsCropped) {
  auto cell = std::make_shared<ImgCollCell>(Rect::make(10, 20, 70, 70));
  const auto& imageView = cell->imageView();
  ASSERT_TRUE(imageView);
  // Directly on the cell, over its whole bounds.
  EXPECT_EQ(imageView->superview(), cell.get());
  // A child's frame is in its parent's coordinates, so the cell's own origin (10, 20) must not
  // show up here.
  EXPECT_EQ(imageView->frame(), Rect::make(0, 0, 70, 70));
  EXPECT_TRUE(imageView->isUserInteractionEnabled());
  EXPECT_TRUE(imageView->isExclusiveTouch());
  EXPECT_EQ(imageView->contentMode(), ui::ContentMode::ScaleAspectFill);
  EXPECT_TRUE(imageView->layer()->masksToBounds());

  // A wide picture: scaled to the cell's height, its sides cut off by the clip.
  imageView->setImage(ui::Image::solidColor(ui::Color::redColor(), {200, 100}));
  // At 70 points high the 200 × 100 picture is 140 wide, so 35 points on each side fall outside
  // the cell.
  EXPECT_EQ(imageView->layer()->contentsGravity(), ui::ContentsGravity::ResizeAspectFill);

  cell->setIndexPath(ui::IndexPath::forItem(3, 1));
  EXPECT_EQ(cell->indexPath(), ui::IndexPath::forItem(3, 1));
}

TEST(CardTitleViewTest, LabelKeepsItsPlaceWhateverTheSize) {
  // The label's frame does not depend on the header's: it sticks out of the 100 × 10 header and
  // stays 300 × 29 in the empty one.
  for (const Rect frame : {Rect::make(0, 0, 320, 40), Rect::make(5, 5, 100, 10), Rect()}) {
    auto header = std::make_shared<CardTitleView>(frame);
    const auto& label = header->cardTitleLabel();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->superview(), header.get());
    EXPECT_EQ(label->frame(), Rect::make(0, 5, 300, 29));
    EXPECT_EQ(label->textColor(), ui::Color::gray());
    EXPECT_EQ(label->font(), ui::Font::systemFont(14));
    EXPECT_TRUE(label->backgroundColor().isClear());
  }
}

TEST(BroadcastViewCellTest, ReuseIdentifierOnlyWhenGiven) {
  BroadcastViewCell plain;
  EXPECT_FALSE(plain.reuseIdentifier().has_value());
  EXPECT_FALSE(plain.isExclusiveTouch());
  BroadcastViewCell framed(Rect::make(0, 0, 320, 480));
  EXPECT_FALSE(framed.reuseIdentifier().has_value());
  EXPECT_EQ(framed.frame(), Rect::make(0, 0, 320, 480));
  // Of the three ways to build the cell, the one with an identifier is also the one that turns
  // exclusive touch on.
  BroadcastViewCell pooled(std::string("PictureCell"));
  EXPECT_EQ(pooled.reuseIdentifier(), "PictureCell");
  EXPECT_TRUE(pooled.isExclusiveTouch());
}

}  // namespace

}  // namespace small_cells_test
