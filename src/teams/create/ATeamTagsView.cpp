/*
 * Lays out equal-sized tag buttons in rows and keeps one of them selected at a time. reloadData
 * asks the delegate for a count, builds that many tags and sets the view's height to fit them.
 * Taps and setTagIndex both end in onClick, so the delegate hears of a selection made in code as
 * well. The delegate and the size fields must be set before reloadData, which reads them once per
 * call.
 */
#include "teams/create/ATeamTagsView.h"

#include "teams/create/ATeamSimpleTagView.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "app/NSStringStringFrame.h"

ATeamTagsView::ATeamTagsView(const ui::Rect& frame) : ui::View(frame) {}

// The old tags go before the delegate is asked, so without a delegate or a count the strip ends up
// empty and keeps its former height.
void ATeamTagsView::reloadData() {
  for (auto& tag : tags_) tag->removeFromSuperview();
  tags_.clear();
  for (const auto& subview : subviews()) subview->removeFromSuperview();
  if (!delegate_ || !delegate_->answersTagCount()) return;
  const int64_t count = delegate_->tagCount(*this);
  const double width = frame().width();
  double x = 0;
  double y = 0;
  const auto normal = imageWithColor(ui::Color::rgb255(238, 238, 238), {tagW, tagH});
  const auto chosen = imageWithColor(ui::Color::rgb255(0, 185, 248), {tagW, tagH});
  for (int64_t i = 0; i < count; ++i) {
    auto tag = std::make_shared<ATeamSimpleTagView>(ui::Rect::make(x, y, tagW, tagH));
    tag->setTitle(delegate_->tagMsg(*this, i), ui::ControlState::Normal);
    tag->setTag(i);
    tag->titleLabel()->setFont(ui::Font::boldSystemFont(kTitleFontSize));
    tag->setTitleColor(ui::Color::rgb255(129, 130, 133), ui::ControlState::Normal);
    tag->setTitleColor(ui::Color::white(1), ui::ControlState::Highlighted);
    tag->setTitleColor(ui::Color::white(1), ui::ControlState::Selected);
    tag->setBackgroundImage(normal, ui::ControlState::Normal);
    tag->setBackgroundImage(chosen, ui::ControlState::Highlighted);
    tag->setBackgroundImage(chosen, ui::ControlState::Selected);
    // A raw pointer, because a shared one held in the tag's own handler would keep the tag alive
    // for good.
    ATeamSimpleTagView* raw = tag.get();
    tag->addTarget([this, raw](ui::Control&) { onClick(*raw); }, ui::ControlEvents::TouchUpInside);
    addSubview(tag);
    tags_.push_back(std::move(tag));
    x += tagW + tagMargin;
    // Wraps when the next tag would not fit: at width 300 the defaults give x = 85, 170, 255, and
    // 255 + 80 > 300 ends the row after three tags.
    if (x + tagW > width) {
      x = 0;
      // A last tag that fills its row must not open another, or the height below would include an
      // empty row.
      if (i != count - 1) y += tagH + tagHMargin;
    }
  }
  ui::Rect frame = this->frame();
  frame.size.height = y + tagH;
  setFrame(frame);
}

void ATeamTagsView::onClick(ui::Button& tag) {
  for (auto& other : tags_) other->setSelected(false);
  tag.setSelected(true);
  if (delegate_) delegate_->tagOnClick(*this, tag, tag.tag());
}

void ATeamTagsView::setTagIndex(int64_t index) {
  if (index < 0 || index >= static_cast<int64_t>(tags_.size())) return;
  onClick(*tags_[static_cast<size_t>(index)]);
}

std::shared_ptr<ui::Image> ATeamTagsView::imageWithColor(const ui::Color& color, ui::Size size) {
  return ui::Image::solidColor(color, size);
}

double ATeamTagsView::tagWidth(const std::string& title, double tagHeight) {
  // The width limit is so large that the title is measured on one line.
  return NSStringStringFrame::boundingRectWithSize(title, {1e6, tagHeight}, ui::Font::systemFont(12)).width + 25;
}
