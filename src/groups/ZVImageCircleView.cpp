/*
 * Reveals a group's heads one after another by means of a chain of one-shot timers. buttonSetImage
 * picks the group, setImage shows the head at idx_ and schedules task, and task advances idx_ and
 * calls setImage again. Heads, icons and labels are created hidden in the constructor and share
 * one index across three parallel arrays. setPType has to come before buttonSetImage, because the
 * stored type selects the icons.
 */
#include "groups/ZVImageCircleView.h"

#include "app/GameCommon.h"
#include "base/Timer.h"
#include "app/MImageCache.h"
#include "net/ImageService.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

ZVImageCircleView::ZVImageCircleView(const ui::Rect& frame) : ui::View(frame) {
  const double w = frame.width();
  const double h = frame.height();
  // The top left corners of the 50-point heads, clockwise from the top. In a 300 by 300 view the
  // first is at (125, 0) and the third at (250, 155).
  const ui::Point places[kHeads] = {{(w - 50) / 2, 0},           {3 * w / 4 + 10, h / 4 - 25},
                                    {w - 50, h / 2 + 5},         {3 * w / 4 - 35, 3 * h / 4 + 15},
                                    {w / 4 - 15, 3 * h / 4 + 15}, {0, h / 2 + 5},
                                    {w / 4 - 60, h / 4 - 25}};
  for (size_t i = 0; i < kHeads; ++i) {
    const ui::Point at = places[i];
    auto head = std::make_shared<ZVEGOImageButton>(ui::Rect::make(at.x, at.y, 50, 50));
    head->layer()->setCornerRadius(25);
    head->setClipsToBounds(true);
    head->setBackgroundColor(ui::Color::clear());
    head->setDelegate(this);
    head->setHidden(true);
    addSubview(head);
    btnArray_.push_back(head);
    // Heads 1, 2 and 7 carry their texts above, the others below.
    const bool above = i == 0 || i == 1 || i == 6;
    // Texts above a head start 10 points higher, so those of the first head lie at y -10, outside
    // this view's bounds, and show only while the view does not clip.
    const double textY = above ? at.y - 10 : at.y + 50;
    auto icon = std::make_shared<ui::ImageView>(ui::Rect::make(at.x + 5, textY, 11, 11));
    icon->setHidden(true);
    addSubview(icon);
    iconArray_.push_back(icon);
    auto label = std::make_shared<ui::Label>(ui::Rect::make(at.x + 18, textY, 100, 10));
    label->setFont(ui::Font::systemFont(10));
    label->setTextColor(ui::Color::whiteColor());
    label->setTextAlignment(ui::TextAlignment::Left);
    label->setBackgroundColor(ui::Color::clear());
    label->setHidden(true);
    addSubview(label);
    labelArray_.push_back(label);
  }
}

ZVImageCircleView::~ZVImageCircleView() {
  // The timer callback captures a bare this, so it must be cancelled before the view goes away.
  stopCircle();
  for (const auto& head : btnArray_) head->setDelegate(nullptr);
}

std::string ZVImageCircleView::smallIconOf(const std::string& pageType) {
  if (pageType == "0") return "sameCitySmall";
  if (pageType == "2") return "sameJieSmall";
  return "sameFansSmall";
}

void ZVImageCircleView::buttonSetImage(const base::Json& group, int64_t groupIndex) {
  if (!group.is_array() || group.empty()) return;
  // Another group starts from its first head, while the same index continues from the head last
  // shown.
  if (groupIndex != groupIdx_) idx_ = 0;
  groupIdx_ = groupIndex;
  setImage(group, pType_);
}

void ZVImageCircleView::setImage(const base::Json& group, const std::string& pageType) {
  if (!group.is_array()) return;
  if (idx_ >= static_cast<int64_t>(group.size())) {
    if (delegate_) delegate_->cricleStop(idx_);
    return;
  }
  // Cancelling the pending tick keeps a repeated call from running two chains that would both
  // advance idx_.
  if (timer002_) timer002_->invalidate();
  if (delegate_) {
    // For three candidates, start is reported at index 0, end at index 2 and stop with index 3.
    // With a single candidate index 0 is also the last, and start takes precedence over end.
    if (idx_ == 0)
      delegate_->cricleStart();
    else if (idx_ == static_cast<int64_t>(group.size()) - 1)
      delegate_->cricleEnd();
  }
  const auto position = static_cast<size_t>(idx_);
  const base::Json& candidate = group[position];
  if (position < btnArray_.size()) {
    const auto& head = btnArray_[position];
    head->egoImageBtn()->setTag(idx_);
    head->setHidden(false);
    head->setUserId(GameCommon::fieldText(candidate, "userid"));
    head->setGender(GameCommon::fieldText(candidate, "gender"));
    head->setImageURL(ImageService::getImageStr(GameCommon::fieldText(candidate, "img"), 100));
    labelArray_[position]->setHidden(false);
    labelArray_[position]->setText(GameCommon::fieldText(candidate, "value"));
    iconArray_[position]->setHidden(false);
    iconArray_[position]->setImage(MImageCache::sharedImageCache().imageFromKey(smallIconOf(pageType)));
  }
  // A one-head group ending here still waits for its tick, which then reports the stop.
  const base::Json kept = group;
  timer002_ = base::Timer::scheduled(kHeadInterval, false, [this, kept](base::Timer&) { task(kept); });
}

void ZVImageCircleView::task(const base::Json& group) {
  ++idx_;
  if (idx_ < static_cast<int64_t>(kHeads)) setImage(group, pType_);
}

// idx_ is left as it is, so the run can be taken up again.
void ZVImageCircleView::stopCircle() {
  if (timer002_) timer002_->invalidate();
}

void ZVImageCircleView::pauseTimer() {
  if (timer002_ && timer002_->isValid()) timer002_->pauseTimer();
}

void ZVImageCircleView::resumeTimer() {
  if (timer002_ && timer002_->isValid()) timer002_->resumeTimer();
}

void ZVImageCircleView::userHeadOnClick(ZVEGOImageButton& view) {
  // Heads without a user id ignore taps.
  if (view.userId().empty()) return;
  if (delegate_) delegate_->userHeadOnCLick(*this, view.userId());
}
