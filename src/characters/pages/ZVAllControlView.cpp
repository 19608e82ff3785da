/*
 * Lays out a comment box, a title and a row of hero columns, and discards the former layout each
 * time. The comment's text is kept apart from its box: a new layout starts with an empty box, so
 * setContent() is to be called after createControlView() for the text to show.
 */
#include "characters/pages/ZVAllControlView.h"

#include "characters/charts/ZVColumnarView.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "ui/TextView.h"

ZVAllControlView::ZVAllControlView(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::rgb255(252, 252, 252));
}

void ZVAllControlView::setContent(std::string content) {
  content_ = std::move(content);
  if (contentLabel_) contentLabel_->setText(content_);
}

void ZVAllControlView::createControlView(const base::Json& heroes, double width, bool is, const std::string& max) {
  // A copy of the list, because removing a subview changes the list being walked.
  const auto former = subviews();
  for (const auto& subview : former) subview->removeFromSuperview();
  const double screenWidth = ui::Screen::main().bounds().width();

  contentLabel_ = std::make_shared<ui::TextView>(ui::Rect::make(10, 237, screenWidth - 20, 71));
  contentLabel_->setEditable(false);
  contentLabel_->setUserInteractionEnabled(false);
  contentLabel_->layer()->setCornerRadius(4.5);
  contentLabel_->layer()->setBorderWidth(1);
  contentLabel_->layer()->setBorderColor(ui::Color::white(232.0 / 255));
  contentLabel_->setTextColor(ui::Color::white(178.0 / 255));
  contentLabel_->setFont(ui::Font::systemFont(12));
  addSubview(contentLabel_);

  auto title = std::make_shared<ui::Label>(ui::Rect::make(10, 15, 100, 12));
  title->setText(kTitle);
  title->setTextColor(ui::Color::white(78.0 / 255));
  title->setFont(ui::Font::systemFont(12));
  addSubview(title);

  // Without an array the panel keeps its box and title and has no columns.
  if (!heroes.is_array()) return;
  for (size_t i = 0; i < heroes.size(); ++i) {
    // At a screen width of 320 the step is 52, so five columns start at 40, 92, 144, 196 and 248.
    const double x = (screenWidth - 60) / 5 * static_cast<double>(i) + 30 + 10;
    auto column = std::make_shared<ZVColumnarView>(
        ui::Rect::make(x, kColumnTop, screenWidth * width / 320, kColumnHeight));
    column->createColumnarViewWithdict(heroes[i], is, max);
    addSubview(column);
  }
}
