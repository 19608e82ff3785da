/*
 * Checks the three static factories of FinderView: a label, a text view and a button, each made in
 * one call from its colours, font, images or title. The button needs the closest look, because its
 * image names are not taken in the order of the control states.
 */
#include <memory>

#include <gtest/gtest.h>

#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/TextView.h"
#include "widgets/FinderView.h"

namespace finder_view_test {

namespace {

using ui::Rect;

TEST(FinderViewTest, LabelTextViewAndButtonTakeTheirLook) {
  // The background colour comes before the text colour; two different colours make a swap visible.
  auto label = FinderView::setLabelWithFrame(Rect::make(1, 2, 30, 40), ui::Color::redColor(), ui::Color::blueColor(),
                                             ui::Font::boldSystemFont(13));
  EXPECT_EQ(label->frame(), Rect::make(1, 2, 30, 40));
  EXPECT_EQ(label->backgroundColor(), ui::Color::redColor());
  EXPECT_EQ(label->textColor(), ui::Color::blueColor());
  EXPECT_EQ(label->font(), ui::Font::boldSystemFont(13));

  auto text = FinderView::setTextViewWithFrame(Rect::make(0, 0, 100, 50), ui::Color::whiteColor(),
                                               ui::Color::black(), ui::Font::systemFont(15));
  EXPECT_EQ(text->backgroundColor(), ui::Color::whiteColor());
  EXPECT_EQ(text->font(), ui::Font::systemFont(15));

  // "tagBtn_click" as the first name, "tagBtn_normal" as the second, "right_arrow" as the third.
  auto button = FinderView::setButtonWithFrame(Rect::make(0, 0, 60, 30), {100, 200}, "tagBtn_click", "tagBtn_normal",
                                               "关注", "right_arrow", "ignored");
  // The separate centre overrides the origin of the frame, which gives only the size: 60 by 30
  // around (100, 200) puts the corner at (70, 185).
  EXPECT_EQ(button->center(), (ui::Point{100, 200}));
  EXPECT_EQ(button->frame().size, (ui::Size{60, 30}));
  EXPECT_EQ(button->backgroundColor(), ui::Color::whiteColor());
  EXPECT_EQ(button->titleForState(ui::ControlState::Normal), "关注");
  EXPECT_EQ(button->titleLabel()->font().pointSize(), 12);
  // Images are compared by the colour of one pixel, so an equal picture passes even if it is
  // another object.
  const auto pixel = [](const std::shared_ptr<ui::Image>& image) { return image->pixelColor(30, 30); };
  // The second name fills the normal background, and the first name fills the selected one.
  EXPECT_EQ(pixel(button->backgroundImageForState(ui::ControlState::Normal)), pixel(ui::Image::named("tagBtn_normal")));
  EXPECT_EQ(pixel(button->backgroundImageForState(ui::ControlState::Selected)), pixel(ui::Image::named("tagBtn_click")));
  EXPECT_EQ(button->imageForState(ui::ControlState::Normal)->size(), ui::Image::named("right_arrow")->size());
  // The second name is used twice: as the normal background and again as the selected image.
  EXPECT_EQ(pixel(button->imageForState(ui::ControlState::Selected)), pixel(ui::Image::named("tagBtn_normal")));
}

}  // namespace

}  // namespace finder_view_test
