/*
 * Lays out a single line of tappable names followed by a count button, measuring each text to
 * decide how many names fit. setTags throws away the old line and builds a new one, asking the
 * delegate for the text of each record. Every name button carries its record, so a tap passes
 * through tagBtnAction back to the delegate with that record. The delegate, fonts and colours are
 * read during the rebuild and must be set before it.
 */
#include "discover/playing/LabelsView.h"

#include <vector>

#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/TextLayout.h"
#include "widgets/SImpleLabel.h"

LabelsView::LabelsView(const ui::Rect& frame) : ui::View(frame) {}

double LabelsView::tagWidth(const std::string& text, double tagHeight) const {
  return ui::TextLayout::measure(text, tagFont, {ui::TextLayout::kUnlimited, tagHeight}, ui::LineBreakMode::WordWrap, 1)
      .width;
}

std::shared_ptr<ui::Image> LabelsView::imageWithColor(const ui::Color& color, ui::Size size) {
  return ui::Image::solidColor(color, size);
}

// Empty without a delegate or an answer from it, and then without the mark too.
std::string LabelsView::textOf(const base::Json& tag, bool withMark) {
  if (delegate == nullptr) return {};
  const std::optional<std::string> text = delegate->tagTextString(*this, tag);
  if (!text) return {};
  return withMark ? *text + "、" : *text;
}

void LabelsView::setTags(const base::Json& tags, const std::string& totalUser) {
  const double width = frame().width();
  const double height = frame().height();
  std::string count = kCountFormat;
  // kCountFormat must contain %@: otherwise find gives npos and replace throws. A totalUser of
  // "12" gives "等12人在玩".
  count.replace(count.find("%@"), 2, totalUser);
  const double countWidth = tagWidth(count, height);
  // Walks a copy, because each removal changes the view's own list of subviews.
  for (const auto& subview : std::vector<std::shared_ptr<ui::View>>(subviews())) subview->removeFromSuperview();
  // The count's width and its gap of 10 are set aside first, so the names compete only for what is
  // left.
  const double room = width - countWidth - 10;
  double x = 0;
  double w = 0;
  const size_t total = tags.is_array() ? tags.size() : 0;
  for (size_t i = 0; i < total; ++i) {
    const std::string text = textOf(tags[i], true);
    w = tagWidth(text, height);
    auto button = std::make_shared<SImpleLabel>(ui::Rect::make(x, 0, w, height));
    button->setTitle(text, ui::ControlState::Normal);
    button->setTitleColor(tagTextColor, ui::ControlState::Normal);
    button->setTitleColor(tagTextColor, ui::ControlState::Highlighted);
    button->setBackgroundImage(imageWithColor(tagBgColorOnNormal, frame().size), ui::ControlState::Normal);
    button->setBackgroundImage(imageWithColor(tagBgColorOnHighlighted, frame().size), ui::ControlState::Highlighted);
    button->titleLabel()->setFont(tagFont);
    button->setTag(static_cast<int64_t>(i));
    button->setTagInfo(base::makeJsonRef(tags[i]));
    // A raw pointer, because a shared_ptr held by the button's own action would keep the button
    // alive in a cycle.
    SImpleLabel* raw = button.get();
    button->addTarget([this, raw](ui::Control&) { tagBtnAction(*raw); }, ui::ControlEvents::TouchUpInside);
    addSubview(button);
    const double next = i + 1 < total ? tagWidth(textOf(tags[i + 1], true), height) : 0;
    // Looks one name ahead, so that the last one shown can lose its mark. With a room of 130 and
    // names 50 wide, the first gives 0+50+2+50=102 and goes on; the second, at x 52, gives 154 and
    // ends the line.
    if (x + w + 2 + next > room) {
      if (delegate != nullptr) button->setTitle(textOf(tags[i], false), ui::ControlState::Normal);
      break;
    }
    if (i + 1 < total) {
      x += button->frame().width() + 2;
    } else {
      button->setTitle(textOf(tags[i], false), ui::ControlState::Normal);
    }
  }
  // x and w still describe the last name placed. In the example above the count starts at
  // 52+50+10=112; with no names it starts at 10.
  rightButton_ = std::make_shared<ui::Button>(ui::Rect::make(x + w + 10, 0, countWidth, height));
  rightButton_->setTitle(count, ui::ControlState::Normal);
  rightButton_->setTitleColor(rightTextColor, ui::ControlState::Normal);
  rightButton_->setTitleColor(rightTextColor, ui::ControlState::Highlighted);
  rightButton_->titleLabel()->setFont(tagFont);
  rightButton_->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Center);
  rightButton_->setUserInteractionEnabled(true);
  ui::Button* right = rightButton_.get();
  rightButton_->addTarget([this, right](ui::Control&) { rightBtnAction(*right); }, ui::ControlEvents::TouchUpInside);
  addSubview(rightButton_);
}

void LabelsView::tagBtnAction(SImpleLabel& button) {
  if (delegate == nullptr) return;
  delegate->tagLabelClickAction(*this, button.tagInfo() ? *button.tagInfo() : base::Json());
}

// The tap is dropped unless the delegate also returns true from answersRightLabelClick, which is
// false by default.
void LabelsView::rightBtnAction(ui::Button&) {
  if (delegate != nullptr && delegate->answersRightLabelClick()) delegate->rightLabelClickAction(*this);
}
