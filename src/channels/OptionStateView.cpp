/*
 * Draws a vote option as layers inside a button: the share bar lowest, the text and the percentage
 * over it, and a thin line at the top and bottom edges. The constructor builds the layers;
 * setVoteOption then fills them from the option's record, sizes the bar by shareOf and picks the
 * look for a reader who has voted or has not. The bar and the labels take no touches, so a tap on
 * them goes to the button itself.
 */
#include "channels/OptionStateView.h"

#include "app/GameCommon.h"
#include "base/NumberText.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"

OptionStateView::OptionStateView(const ui::Rect& frame) : ui::Button(frame) {
  const double W = frame.width();
  const double H = frame.height();
  // Half the width is just a starting size; setVoteOption sets the real one.
  stateView_ = std::make_shared<ui::View>(ui::Rect::make(0, 0, W / 2, H));
  stateView_->setBackgroundColor(ui::Color::rgb255(127, 220, 252));
  stateView_->setUserInteractionEnabled(false);
  addSubview(stateView_);
  optionTextLabel_ = std::make_shared<ui::Label>(ui::Rect::make(0, 0, W, H));
  optionTextLabel_->setFont(ui::Font::systemFont(14));
  optionTextLabel_->setTextAlignment(ui::TextAlignment::Center);
  optionTextLabel_->setTextColor(ui::Color::rgb255(33, 159, 255));
  optionTextLabel_->setBackgroundColor(ui::Color::clear());
  optionTextLabel_->setUserInteractionEnabled(false);
  addSubview(optionTextLabel_);
  // Ends 10 points before the right edge: with a width of 300 it runs from 251 to 290.
  optionPercentLabel_ = std::make_shared<ui::Label>(ui::Rect::make(W - 49, 0, 39, H));
  optionPercentLabel_->setFont(ui::Font::systemFont(14));
  optionPercentLabel_->setTextAlignment(ui::TextAlignment::Center);
  optionPercentLabel_->setTextColor(ui::Color::white(201 / 255.0));
  optionPercentLabel_->setBackgroundColor(ui::Color::clear());
  optionPercentLabel_->setUserInteractionEnabled(false);
  addSubview(optionPercentLabel_);
  lineView1_ = std::make_shared<ui::View>(ui::Rect::make(0, 0, W, 0.5));
  lineView1_->setBackgroundColor(ui::Color::white(239 / 255.0));
  addSubview(lineView1_);
  lineView_ = std::make_shared<ui::View>(ui::Rect::make(0, H - 0.5, W, 0.5));
  lineView_->setBackgroundColor(ui::Color::white(239 / 255.0));
  addSubview(lineView_);
}

// Drops the percent signs, reads a whole number and scales it: "35%" becomes 35, then 0.35. The
// result passes through float, so compare it with a tolerance.
double OptionStateView::shareOf(const std::string& optionPercent) {
  std::string digits;
  for (const char c : optionPercent)
    if (c != '%') digits += c;
  return static_cast<float>(static_cast<double>(base::integerValue(digits)) * 0.01);
}

void OptionStateView::setVoteOption(const base::Json& voteOption, bool myvote, int64_t animtion) {
  // Anything but an object is replaced by an empty one, so the field reads below always work on an
  // object.
  voteOption_ = voteOption.is_object() ? voteOption : base::Json::object();
  const std::string text = GameCommon::fieldText(voteOption_, "voteOption");
  const std::string percent = GameCommon::fieldText(voteOption_, "optionPercent");
  const std::string color = GameCommon::fieldText(voteOption_, "voteOptionColor");
  const std::string mine = GameCommon::fieldText(voteOption_, "isMyVote");
  optionTextLabel_->setText(text);
  optionPercentLabel_->setText(percent);
  stateView_->setBackgroundColor(GameCommon::colorWithHexString(color));
  const double H = frame().height();
  // A 300-point view with "35%" gets a bar of about 105 points.
  const double width = frame().width() * shareOf(percent);
  if (animtion == 1) {
    // The bar starts at zero width so that there is something to grow from. The block holds the
    // bar itself, not this view, and so does not depend on the view's lifetime.
    stateView_->setFrame(ui::Rect::make(0, 0, 0, H));
    auto bar = stateView_;
    ui::View::animate(kGrowDuration, [bar, width, H] { bar->setFrame(ui::Rect::make(0, 0, width, H)); });
  } else {
    stateView_->setFrame(ui::Rect::make(0, 0, width, H));
  }
  if (myvote) {
    lineView1_->setHidden(true);
    lineView_->setHidden(true);
    stateView_->setHidden(false);
    optionPercentLabel_->setHidden(false);
    // myvote tells that the reader voted on some option, this field that he chose this one.
    if (base::integerValue(mine) == 1) {
      optionTextLabel_->setTextColor(ui::Color::rgb255(78, 78, 78));
      optionPercentLabel_->setTextColor(ui::Color::rgb255(78, 78, 78));
    } else {
      optionTextLabel_->setTextColor(ui::Color::white(153 / 255.0));
      optionPercentLabel_->setTextColor(ui::Color::white(201 / 255.0));
    }
  } else {
    stateView_->setHidden(true);
    optionPercentLabel_->setHidden(true);
    optionTextLabel_->setTextColor(ui::Color::rgb255(1, 185, 249));
  }
}
