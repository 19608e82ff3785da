/*
 * Builds a fixed page in its constructor: two centred texts, a box with four tag rows, and an
 * image button. The texts and the box are stacked downwards, each placed from the bottom edge of
 * the one before, while the button is placed from the bottom of the frame. Tapping the button
 * takes the view off its superview.
 */
#include "app/CharacterGuideView2.h"

#include <algorithm>
#include <string>

#include "app/GuideTagView2.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {

struct TagRow {
  const char* image;
  const char* tag;
  const char* description;
};

// In the order of gView1 to gView4. The loop below and the box height of 196 both count on four
// rows, so a fifth needs changes there too.
constexpr TagRow kRows[] = {
    {"record_carry", "CARRY", "实力CARRY,带领大家走向胜利。"},
    {"record_tangqiang", "躺枪", "王者的技术青铜的命,队友太猪带不动。"},
    {"record_tangying", "躺赢", "此局打了一手好酱油,“运气不错~”。"},
    {"record_kenghuo", "坑货", "发挥欠佳,队友因你而输。"},
};

}  // namespace

CharacterGuideView2::CharacterGuideView2(const ui::Rect& frame) : ui::View(frame) {
  const double width = ui::Screen::main().size().width;
  const double height = frame.size.height;
  setBackgroundColor(ui::Color::whiteColor());

  nameLabel = std::make_shared<ui::Label>(ui::Rect::make(0, 15, width, 17));
  nameLabel->setFont(ui::Font::boldSystemFont(17));
  nameLabel->setTextColor(ui::Color::black());
  nameLabel->setTextAlignment(ui::TextAlignment::Center);
  nameLabel->setText("您每一局表现如何?");
  addSubview(nameLabel);

  lastLabel = std::make_shared<ui::Label>(ui::Rect::make(0, nameLabel->frame().maxY() + 10, width, 25));
  lastLabel->setFont(ui::Font::systemFont(10));
  lastLabel->setTextColor(ui::Color::rgb255(153, 153, 153));
  lastLabel->setTextAlignment(ui::TextAlignment::Center);
  lastLabel->setNumberOfLines(0);
  lastLabel->setText("根据官方权威数据得出您在每一局里的公正评价\n准确率高达99%");
  // At least 25 high, and as high as its two lines need: neither is cut.
  ui::Rect lastFrame = lastLabel->frame();
  // The 1000 is just a roomy height limit for measuring. At the minimum of 25 the label ends at 67
  // and the box starts at 87; a text needing 30 moves the box to 92.
  lastFrame.size.height = std::max(lastFrame.size.height, lastLabel->sizeThatFits({width, 1000}).height);
  lastLabel->setFrame(lastFrame);
  addSubview(lastLabel);

  auto box = std::make_shared<ui::View>(ui::Rect::make((width - 250) / 2, lastLabel->frame().maxY() + 20, 250, 196));
  addSubview(box);
  std::shared_ptr<GuideTagView2>* rows[] = {&gView1, &gView2, &gView3, &gView4};
  for (int i = 0; i < 4; ++i) {
    // Rows 34 high every 54 points leave gaps of 20: they start at 0, 54, 108 and 162, and the
    // last ends at 196.
    auto row = std::make_shared<GuideTagView2>(ui::Rect::make(0, 54.0 * i, 250, 34));
    row->setMsgText(kRows[i].description, kRows[i].tag, ui::Image::named(kRows[i].image));
    box->addSubview(row);
    *rows[i] = row;
  }

  // Ends 17 points above the bottom whatever the texts measure. With the box ending at 283, the
  // frame has to be at least 339.5 high to keep the two apart.
  lookButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                             ui::Rect::make((width - 300) / 2, height - 56.5, 300, 39.5));
  lookButton_->setBackgroundImage(ui::Image::named("c_btn"), ui::ControlState::Normal);
  lookButton_->addTarget([this](ui::Control& sender) { lookMySelfAction(&sender); },
                         ui::ControlEvents::TouchUpInside);
  addSubview(lookButton_);
}

void CharacterGuideView2::lookMySelfAction(ui::Control*) {
  // The superview may hold the last reference; without this one, the view and the running button
  // handler could be destroyed in the middle of the call.
  auto keep = shared_from_this();
  removeFromSuperview();
}
