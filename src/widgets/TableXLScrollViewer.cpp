/*
 * Shows a strip of title buttons over a row of full-width pages and keeps the two in step. The
 * first draw runs addAll, which builds the pages (scroll2_) and then the strip (scroll1_) with the
 * slider view2_ inside it. A tap goes through changed, which moves the pages and the slider; a
 * swipe arrives through the scroll delegate calls, which drag the slider along and then settle the
 * selection. Both paths update currentIndex_ and tell the delegate only when the page index
 * differs from the stored one.
 */
#include "widgets/TableXLScrollViewer.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "widgets/XLScrollViewer.h"

namespace {

constexpr double kTableSliderGlide = 0.3;
// The bounce after a tap has three steps of this length, so it lasts 0.6 in all.
constexpr double kTableBounceStep = 0.2;
constexpr double kTableSettleDuration = 0.2;
// Up to this many titles share the screen width; with more, each keeps a fifth of it and the strip
// becomes scrollable.
constexpr int kTableMostVisibleTitles = 5;

}  // namespace

// The three empty titles count as titles. Until the caller sets three views or other names, the
// counts are 3 and 0, and addAll shows its alert instead of building.
TableXLScrollViewer::TableXLScrollViewer(const ui::Rect& frame) : ui::View(frame) {
  xl_topHeight_ = 50;
  xl_sliderHeight_ = 5;
  xl_buttonToSlider_ = 2;
  xl_sliderCorner_ = 2;
  xl_sliderColor_ = ui::Color::blueColor();
  xl_buttonFont_ = 18;
  xl_buttonColorNormal_ = ui::Color::black();
  xl_buttonColorSelected_ = ui::Color::whiteColor();
  xl_topBackColor_ = ui::Color::lightGray();
  xl_buttonNames_ = std::vector<std::string>{"", "", ""};
  layer()->setDrawsAtDisplay(true);
}

// An empty list leaves its optional unset, which counts as zero entries. Sizes stay 0 and colours
// unset until the caller sets them, which must happen before the first draw because the content is
// built only once.
TableXLScrollViewer::TableXLScrollViewer(const ui::Rect& frame, std::vector<std::shared_ptr<ui::View>> views,
                                         std::vector<std::string> names, int64_t threeAnimation)
    : ui::View(frame) {
  if (!views.empty()) xl_views_ = std::move(views);
  if (!names.empty()) xl_buttonNames_ = std::move(names);
  decode(threeAnimation);
  layer()->setDrawsAtDisplay(true);
}

std::shared_ptr<TableXLScrollViewer> TableXLScrollViewer::scrollWithFrame(const ui::Rect& frame,
                                                                          std::vector<std::shared_ptr<ui::View>> views,
                                                                          std::vector<std::string> names,
                                                                          int64_t threeAnimation) {
  return std::make_shared<TableXLScrollViewer>(frame, std::move(views), std::move(names), threeAnimation);
}

// scroll2_ can be held elsewhere through its accessor and outlive this object, so the raw delegate
// pointer is cleared. The comparison leaves a delegate set by someone else in place.
TableXLScrollViewer::~TableXLScrollViewer() {
  if (scroll2_ && scroll2_->delegate() == this) scroll2_->setDelegate(nullptr);
}

// Each digit is a switch, 1 for on and 2 for off, in the order title shift, title bounce, slider
// glide. For example, 121 shifts titles and glides the slider without a bounce. A code outside the
// list leaves the three flags as they were, which is off after construction.
void TableXLScrollViewer::decode(int64_t threeAnimation) {
  const std::string code = fmt::format("{}", threeAnimation);
  for (const char* known : {"111", "112", "121", "211", "122", "212", "221", "222"}) {
    if (code != known) continue;
    xl_isMoveButton_ = code[0] == '1';
    xl_isScaleButton_ = code[1] == '1';
    xl_isMoveSlider_ = code[2] == '1';
  }
}

void TableXLScrollViewer::drawRect(ui::GraphicsContext&, const ui::Rect&) {
  if (!built_) addAll();
}

// On a 375-point screen, 3 titles are 125 wide each and 8 titles are 75. With no titles the full
// width is returned, which avoids dividing by zero.
double TableXLScrollViewer::titleWidth() const {
  const size_t n = titleCount();
  if (n == 0) return ui::Screen::main().bounds().width();
  return ui::Screen::main().bounds().width() / static_cast<double>(std::min<size_t>(n, kTableMostVisibleTitles));
}

// The slider's untransformed frame starts at x 0, so this translation is an absolute position in
// the strip and not a step from where the slider is now.
ui::AffineTransform TableXLScrollViewer::centring(const ui::Button& title) const {
  return ui::AffineTransform::translation(title.frame().minX() + title.frame().width() / 2 - titleWidth() / 2, 0);
}

void TableXLScrollViewer::addAll() {
  if (built_) return;
  // Set before the counts are compared, so a mismatch shows the alert once and later draws do not
  // try again. The scroll views then stay null, which is why changed and changeScrollOfSet test
  // for them.
  built_ = true;
  const size_t titles = titleCount();
  const size_t pages = xl_views_ ? xl_views_->size() : 0;
  if ((titles > 0 || pages > 0) && titles != pages) {
    auto alert = std::make_shared<ui::AlertView>(XLScrollViewer::kCountAlertTitle, XLScrollViewer::kCountAlertMessage,
                                                 std::weak_ptr<ui::AlertViewDelegate>{},
                                                 XLScrollViewer::kCountAlertButton);
    alert->show();
    return;
  }
  addScroll2();
  addScroll1();
}

void TableXLScrollViewer::addScroll2() {
  const double W = ui::Screen::main().bounds().width();
  const double H = xl_topHeight_;
  const size_t n = titleCount();
  scroll2_ = std::make_shared<ui::ScrollView>(ui::Rect::make(0, H, W, bounds().height() - H));
  scroll2_->setBackgroundColor(ui::Color::rgb255(247, 247, 247));
  // Page offsets are multiples of the screen width, and the methods below divide by that same
  // width to get an index. The content height of 0 leaves nothing to scroll vertically.
  scroll2_->setContentSize({static_cast<double>(n) * W, 0});
  scroll2_->setContentOffset({0, 0});
  scroll2_->setShowsHorizontalScrollIndicator(false);
  scroll2_->setShowsVerticalScrollIndicator(false);
  scroll2_->setDelegate(this);
  scroll2_->setAlwaysBounceHorizontal(false);
  scroll2_->setBounces(true);
  scroll2_->setPagingEnabled(true);
  scroll2_->setScrollEnabled(true);
  scroll2_->setScrollsToTop(false);
  const ui::Size page = scroll2_->bounds().size;
  for (size_t i = 0; i < n; ++i) {
    // A null entry gets an empty page, so page i still starts at i * W.
    std::shared_ptr<ui::View> view =
        xl_views_ && i < xl_views_->size() && (*xl_views_)[i] ? (*xl_views_)[i] : std::make_shared<ui::View>();
    view->setFrame(ui::Rect::make(static_cast<double>(i) * W, 0, page.width, page.height));
    scroll2_->addSubview(view);
  }
  addSubview(scroll2_);
}

void TableXLScrollViewer::addScroll1() {
  const double W = ui::Screen::main().bounds().width();
  const size_t n = titleCount();
  const double H = xl_topHeight_;
  const double w = titleWidth();
  scroll1_ = std::make_shared<ui::ScrollView>(ui::Rect::make(0, 0, W, H));
  // Beyond five titles the content is as wide as all titles together: 8 titles on a 375-point
  // screen give 600.
  scroll1_->setContentSize({n <= kTableMostVisibleTitles ? W : static_cast<double>(n) * W / kTableMostVisibleTitles, 0});
  // The backdrop is added to this view before the strip, so it lies behind it; the strip's own
  // background must be clear for the image to show.
  if (xl_topBackImage_) {
    scroll1_->setBackgroundColor(ui::Color::clear());
    auto backdrop = std::make_shared<ui::ImageView>(scroll1_->frame());
    backdrop->setImage(xl_topBackImage_);
    addSubview(backdrop);
  } else {
    scroll1_->setBackgroundColor(xl_topBackColor_.value_or(ui::Color::clear()));
  }
  scroll1_->setShowsHorizontalScrollIndicator(false);
  scroll1_->setShowsVerticalScrollIndicator(false);
  scroll1_->setBounces(true);
  scroll1_->setPagingEnabled(true);
  scroll1_->setScrollEnabled(true);
  scroll1_->setContentOffset({0, 0});
  scroll1_->setScrollsToTop(false);
  for (size_t i = 0; i < n; ++i) {
    auto title = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                              ui::Rect::make(static_cast<double>(i) * w, 0, w, H));
    title->titleLabel()->setFont(ui::Font::systemFont(xl_buttonFont_));
    title->setTitle((*xl_buttonNames_)[i], ui::ControlState::Normal);
    title->setTitleColor(normalColor(), ui::ControlState::Normal);
    title->setTitleColor(selectedColor(), ui::ControlState::Selected);
    // The handler holds a raw pointer because a shared one, stored in the button itself, would
    // keep the button alive for ever.
    ui::Button* raw = title.get();
    title->addTarget([this, raw](ui::Control&) {
      // Keeps the scroller alive until changed returns, even if the delegate drops its last
      // reference during the call.
      auto self = shared_from_this();
      changed(*raw);
    }, ui::ControlEvents::TouchUpInside);
    scroll1_->addSubview(title);
    buttons_.push_back(title);
  }
  // Matches the starting currentIndex_ of 0; the delegate is not told about this first selection.
  if (!buttons_.empty()) buttons_.front()->setSelected(true);
  // With no titles a zero-size placeholder stands for the first one (the slider is W wide).
  const double firstBottom = buttons_.empty() ? 0 : buttons_.front()->frame().maxY();
  // With a strip 50 high, a slider 5 high and a distance of 2, the slider's top is at 43.
  view2_ = std::make_shared<ui::View>(
      ui::Rect::make(0, firstBottom - (xl_buttonToSlider_ + xl_sliderHeight_), w, xl_sliderHeight_));
  view2_->setBackgroundColor(xl_sliderColor_.value_or(ui::Color::clear()));
  if (xl_isSliderCorner_) view2_->layer()->setCornerRadius(xl_sliderCorner_);
  // Index 0 puts the slider behind the titles.
  scroll1_->insertSubview(view2_, 0);
  addSubview(scroll1_);
}

// Makes the given title current, for taps and for changScrollerIndex alike. It selects the title,
// jumps the pages, reports a new index, moves the slider and finally scrolls the strip.
void TableXLScrollViewer::changed(ui::Button& title) {
  if (!scroll2_) return;
  const double W = ui::Screen::main().bounds().width();
  const double k = static_cast<double>(std::min<size_t>(titleCount(), kTableMostVisibleTitles));
  auto keep = std::static_pointer_cast<ui::Button>(title.shared_from_this());
  // Must run before the selection is updated below, since a title that is already selected does
  // not bounce. The factors 0.7, 5/3 and 6/7 multiply to 1, so the title ends at its former size.
  if (xl_isScaleButton_ && !title.isSelected()) {
    ui::View::animate(kTableBounceStep, [keep] { keep->setTransform(keep->transform().scaled(0.7, 0.7)); }, [keep](bool) {
      ui::View::animate(
          kTableBounceStep, [keep] { keep->setTransform(keep->transform().scaled(1.6666666666666667, 1.6666666666666667)); },
          [keep](bool) {
            ui::View::animate(kTableBounceStep, [keep] {
              keep->setTransform(keep->transform().scaled(0.8571428571428571, 0.8571428571428571));
            });
          });
    });
  }
  for (const auto& other : buttons_) {
    if (other.get() == &title) continue;
    other->setSelected(false);
    other->setTitleColor(normalColor(), ui::ControlState::Normal);
  }
  title.setTitleColor(selectedColor(), ui::ControlState::Normal);
  title.setSelected(true);

  // Detached during the jump so that scrollViewDidScroll does not treat it as a drag and move the
  // slider or recolour the title of the last drag's page.
  scroll2_->setDelegate(nullptr);
  // Turns the title's centre into its page offset. With 5 titles on a 375-point screen, title 2
  // has its centre at 187.5, and 187.5 * 5 - 187.5 = 750, the start of page 2.
  scroll2_->setContentOffset({title.center().x * k - W / 2, 0});
  const auto index = static_cast<int64_t>(scroll2_->contentOffset().x / W);
  if (index != currentIndex_) {
    // Stored before the call, so a delegate that reads currentIndex sees the new page.
    currentIndex_ = index;
    if (delegate_ != nullptr) delegate_->scrollerToIndex(*this, index);
  }
  auto slider = view2_;
  const double w = titleWidth();
  const ui::AffineTransform place = centring(title);
  const auto move = [slider, w, place] {
    ui::Rect frame = slider->bounds();
    frame.size.width = w;
    slider->setBounds(frame);
    slider->setTransform(place);
  };
  // The width is set with the transform put aside, so that the frame's origin stays.
  if (xl_isMoveSlider_) {
    ui::View::animate(kTableSliderGlide, move);
  } else {
    move();
  }
  scroll2_->setDelegate(this);
  changeScrollOfSet(index);
}

void TableXLScrollViewer::changScrollerIndex(int64_t index) {
  // Before the content is built there are no buttons, so every index returns here.
  if (index < 0 || index >= static_cast<int64_t>(buttons_.size())) return;
  changed(*buttons_[static_cast<size_t>(index)]);
}

void TableXLScrollViewer::changeScrollOfSet(int64_t index) {
  if (!scroll1_ || index < 0 || index >= static_cast<int64_t>(buttons_.size())) return;
  const ui::Button& title = *buttons_[static_cast<size_t>(index)];
  const auto half = static_cast<float>(frame().width() / 2);
  // Aims to put the title's centre one title width left of the middle, then clamps to the strip's
  // ends. With 8 titles of 75 in a 375-point view, title 3 gives 262.5 + 75 - 187.5 = 150, while
  // title 6 gives 375 and is cut to 600 - 375 = 225.
  auto x = static_cast<float>(title.center().x + title.frame().width()) - half;
  x = std::max(x, 0.0f);
  x = std::min(x, static_cast<float>(scroll1_->contentSize().width) - 2 * half);
  scroll1_->setContentOffset({x, 0}, true);
}

void TableXLScrollViewer::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
  // Remembers the page under the finger; the drag handling below restores that page's title colour
  // and shifts its title.
  dragStartPage_ = static_cast<int>(scrollView.contentOffset().x / ui::Screen::main().bounds().width());
}

void TableXLScrollViewer::scrollViewDidScroll(ui::ScrollView& scrollView) {
  if (&scrollView != scroll2_.get()) return;
  const size_t n = titleCount();
  if (n == 0) return;
  const double W = ui::Screen::main().bounds().width();
  const double k = static_cast<double>(std::min<size_t>(n, kTableMostVisibleTitles));
  const auto s = static_cast<size_t>(std::max(0, dragStartPage_));
  ui::Button* leaving = s < buttons_.size() ? buttons_[s].get() : nullptr;
  if (leaving != nullptr) leaving->setTitleColor(normalColor(), ui::ControlState::Normal);
  ui::Point offset = scrollView.contentOffset();
  if (offset.y != 0) {
    offset.y = 0;
    scrollView.setContentOffset(offset);
  }
  // The slider covers one title width per page: with 5 titles, an offset of 375 moves it by 75.
  view2_->setTransform(ui::AffineTransform::translation(offset.x / k, 0));
  if (xl_isMoveButton_ && leaving != nullptr) {
    const double moved = offset.x - static_cast<double>(s) * W;
    // The title follows at a third of the slider's speed. The 15 is 3 times the five visible
    // titles, so one 375-point page shifts the title by 25.
    const double shift = n <= kTableMostVisibleTitles ? moved / (3 * static_cast<double>(n)) : moved / 15;
    leaving->setTransform(ui::AffineTransform::translation(shift, 0));
  }
}

void TableXLScrollViewer::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  const size_t n = titleCount();
  if (n == 0) return;
  const double k = static_cast<double>(std::min<size_t>(n, kTableMostVisibleTitles));
  const double x = scrollView.contentOffset().x;
  auto self = std::static_pointer_cast<TableXLScrollViewer>(shared_from_this());
  for (const auto& title : buttons_) {
    ui::View::animate(kTableSettleDuration, [title] { title->setTransform(ui::AffineTransform::identity()); });
    title->setSelected(false);
    // Dividing the offset by k gives the left edge of the page's title, such as 750 / 5 = 150 for
    // title 2. Both sides are cut to whole numbers so that fractions do not prevent a match.
    if (static_cast<int64_t>(title->frame().minX()) != static_cast<int64_t>(x / k)) continue;
    title->setSelected(true);
    title->setTitleColor(selectedColor(), ui::ControlState::Normal);
    auto slider = view2_;
    const double w = titleWidth();
    const ui::AffineTransform place = centring(*title);
    ui::View::animate(
        kTableSettleDuration,
        [slider, w, place] {
          ui::Rect box = slider->bounds();
          box.size.width = w;
          slider->setBounds(box);
          slider->setTransform(place);
        },
        [self](bool) {
          // Read when the animation ends, so it reports the page shown then. A swipe that falls
          // back to the same page reports nothing.
          const auto index = static_cast<int64_t>(self->scroll2_->contentOffset().x / ui::Screen::main().bounds().width());
          if (index == self->currentIndex_) return;
          self->currentIndex_ = index;
          if (self->delegate_ != nullptr) self->delegate_->scrollerToIndex(*self, index);
        });
  }
  // The strip follows the page the drag started from.
  changeScrollOfSet(dragStartPage_);
}
