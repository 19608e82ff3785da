/*
 * Checks a button's values per state, its reaction to touches and its layout. Titles, colours and
 * images are set for a state and read back both from the button and from the label or image view
 * that displays them, so the two must stay in step. Images are compared as pointers, which tells
 * the very image that was set from an altered copy. Layout expectations are built from the
 * measured title size, so they do not depend on the font.
 */
#include "ui/Button.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestEnvironment.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TouchDriver.h"

namespace button_test {

namespace {

using ui::Button;
using ui::ButtonType;
using ui::Color;
using ui::ControlState;
using ui::Image;
using ui::Rect;

std::shared_ptr<Image> solid(Color color, double side = 20) { return Image::solidColor(color, {side, side}); }

TEST(ButtonTest, PerStateValuesFollowTheStateWithFallBackToNormal) {
  auto button = std::make_shared<Button>(Rect::make(0, 0, 120, 44));
  auto normalImage = solid(Color::redColor());
  auto selectedImage = solid(Color::blueColor());
  auto pressedBackground = solid(Color::greenColor(), 40);
  button->setTitle("正常", ControlState::Normal);
  button->setTitle("选中", ControlState::Selected);
  button->setTitleColor(Color::black(), ControlState::Normal);
  button->setTitleColor(Color::redColor(), ControlState::Highlighted);
  button->setImage(normalImage, ControlState::Normal);
  button->setImage(selectedImage, ControlState::Selected);
  button->setBackgroundImage(pressedBackground, ControlState::Highlighted);

  // One combination of flags with the values expected for it; a null background means that neither
  // the state nor normal has one.
  struct Case {
    std::string name;
    bool highlighted, selected, enabled;
    std::string title;
    Color titleColor;
    std::shared_ptr<Image> image;
    std::shared_ptr<Image> background;
  };
  const std::vector<Case> cases = {
      {"normal", false, false, true, "正常", Color::black(), normalImage, nullptr},
      {"highlighted", true, false, true, "正常", Color::redColor(), normalImage, pressedBackground},
      {"selected", false, true, true, "选中", Color::black(), selectedImage, nullptr},
      {"disabled", false, false, false, "正常", Color::black(), normalImage, nullptr},
      // A combination without values of its own falls back to normal, not to one of its parts.
      {"selected and highlighted", true, true, true, "正常", Color::black(), normalImage, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One button serves all the cases, so each sets all three flags; otherwise a flag from the
    // case before would leak into the next.
    button->setEnabled(c.enabled);
    button->setSelected(c.selected);
    button->setHighlighted(c.highlighted);
    EXPECT_EQ(button->currentTitle(), c.title);
    EXPECT_EQ(button->titleLabel()->text(), c.title);
    EXPECT_EQ(button->currentTitleColor(), c.titleColor);
    EXPECT_EQ(button->titleLabel()->textColor(), c.titleColor);
    EXPECT_EQ(button->currentImage(), c.image);
    EXPECT_EQ(button->currentBackgroundImage(), c.background);
    // The image view shows the image (a darkened copy while pressed without its own image).
    ASSERT_TRUE(button->imageView()->image());
    // None of the cases gives the highlighted state an image of its own, so the view must hold a
    // different object than currentImage(), which itself stays unaltered.
    if (c.highlighted) {
      EXPECT_NE(button->imageView()->image(), c.image);
    } else {
      EXPECT_EQ(button->imageView()->image(), c.image);
    }
  }
  // With the adjustment off, the pressed button shows the very image that was set, no longer a
  // darkened copy.
  button->setAdjustsImageWhenHighlighted(false);
  button->setSelected(false);
  button->setHighlighted(true);
  EXPECT_EQ(button->imageView()->image(), normalImage);
  // Removing a state's value brings the normal one back.
  button->setHighlighted(false);
  button->setSelected(true);
  // An empty optional removes the value, whereas an empty string would be a title of its own. The
  // label has to change at once, since the button is selected at this moment.
  button->setTitle(std::nullopt, ControlState::Selected);
  EXPECT_EQ(button->titleLabel()->text(), "正常");
}

TEST(ButtonTest, TouchHighlightsAndAttributedTitleWins) {
  auto root = std::make_shared<ui::View>(Rect::make(0, 0, 320, 568));
  auto button = std::make_shared<Button>(ButtonType::System, Rect::make(10, 10, 100, 44));
  root->addSubview(button);
  button->setTitle("发送", ControlState::Normal);
  button->setAttributedTitle(ui::AttributedString("已发送"), ControlState::Selected);
  std::vector<std::string> seen;
  // Reads the label inside the touch-down action, before the touch-up action selects the button,
  // so it must still find the normal title.
  button->addTarget([&](ui::Control& c) { seen.push_back(static_cast<Button&>(c).titleLabel()->text()); },
                    ui::ControlEvents::TouchDown);
  button->addTarget([&](ui::Control& c) { c.setSelected(true); }, ui::ControlEvents::TouchUpInside);
  // A system button's title takes the tint, faint while pressed.
  EXPECT_EQ(button->currentTitleColor(), button->tintColor());
  ui::TouchDriver driver(root);
  // In the root's coordinates; the button covers x 10 to 110 and y 10 to 54, so both the press and
  // the release fall inside it.
  driver.down({60, 30});
  EXPECT_TRUE(button->isHighlighted());
  EXPECT_EQ(button->currentTitleColor().alpha, 0.2);
  driver.up({60, 30});
  EXPECT_EQ(seen, std::vector<std::string>{"发送"});
  // Touch-up selected the button, and the attributed title set for that state replaces the plain
  // one, which exists only for normal.
  EXPECT_EQ(button->titleLabel()->text(), "已发送");
  EXPECT_TRUE(button->titleLabel()->attributedText().has_value());
}

TEST(ButtonTest, LayoutPlacesImageAndTitleWithTheirInsets) {
  auto button = std::make_shared<Button>(Rect::make(0, 0, 200, 60));
  button->setImage(solid(Color::redColor(), 20), ControlState::Normal);
  button->setTitle("标题", ControlState::Normal);
  button->layoutIfNeeded();
  const Rect title = button->titleLabel()->frame();
  const Rect image = button->imageView()->frame();
  const ui::Size titleSize = button->titleLabel()->sizeThatFits({0, 0});
  // Side by side, centred as one block.
  EXPECT_EQ(image.size, (ui::Size{20, 20}));
  // The block is the 20-point image plus the title, and half of what is left of 200 lies before
  // it. Vertically the image has (60 - 20) / 2 = 20 above it.
  EXPECT_DOUBLE_EQ(image.x(), (200 - 20 - titleSize.width) / 2);
  EXPECT_DOUBLE_EQ(title.x(), image.maxX());
  EXPECT_DOUBLE_EQ(image.y(), 20);
  EXPECT_EQ(button->sizeThatFits({}), (ui::Size{20 + titleSize.width, std::max(20.0, titleSize.height)}));

  // The usual swap: title before the image.
  button->setTitleEdgeInsets({0, -20, 0, 20});
  button->setImageEdgeInsets({0, titleSize.width, 0, -titleSize.width});
  button->setContentEdgeInsets({10, 0, 0, 0});
  button->layoutIfNeeded();
  EXPECT_DOUBLE_EQ(button->titleLabel()->frame().x(), image.x());
  EXPECT_DOUBLE_EQ(button->imageView()->frame().x(), image.x() + titleSize.width);
  // The top inset of 10 leaves 50 points, so the image lies at 10 + (50 - 20) / 2 = 25.
  EXPECT_DOUBLE_EQ(button->imageView()->frame().y(), 25);

  button->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
  button->setTitleEdgeInsets({});
  button->setImageEdgeInsets({0, 5, 0, 0});
  button->layoutIfNeeded();
  EXPECT_DOUBLE_EQ(button->imageView()->frame().x(), 5);
  // The image's own inset moves only the image, to 5; the title still starts at the image's plain
  // width of 20.
  EXPECT_DOUBLE_EQ(button->titleLabel()->frame().x(), 20);
}

}  // namespace

}  // namespace button_test
