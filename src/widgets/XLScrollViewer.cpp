/*
 * Pairs a horizontal pager with a strip of title buttons and a slider that marks the current one.
 * Both are built once, at the first display, from the values configured until then. A tap on a
 * title runs changed, which jumps the pager; a swipe arrives through the scroll callbacks, which
 * move the slider along and settle the selection at the end. Both ways update currentIndex_ and
 * then call pageSelected, which informs the delegate. The head methods shift the strip up and down
 * separately from paging.
 */
#include "widgets/XLScrollViewer.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "widgets/UIViewControllerTopBarMessage.h"

namespace {

constexpr double kDefaultTopHeight = 31;
constexpr double kDefaultFont = 18;
constexpr double kDefaultSliderHeight = 2;
constexpr double kDefaultSliderCorner = 5;
constexpr double kSliderGlide = 0.3;
// One of three steps of the title's bounce, which takes 0.6 s in all.
constexpr double kBounceStep = 0.2;
constexpr double kSettleDuration = 0.1;
constexpr double kSliderSettle = 0.2;
constexpr double kStripMove = 0.2;
// Up to five titles share the screen width; with more, each takes a fifth of it and the strip
// scrolls.
constexpr int kMostVisibleTitles = 5;

}  // namespace

std::shared_ptr<XLScrollViewer> XLScrollViewer::scrollWithFrame(const ui::Rect& frame,
                                                                std::vector<std::shared_ptr<ui::View>> views,
                                                                std::vector<std::string> names,
                                                                int64_t threeAnimation, bool allowScroll) {
  // Shared ownership is required: the title action and the end of a swipe call shared_from_this().
  return std::make_shared<XLScrollViewer>(frame, std::move(views), std::move(names), threeAnimation, allowScroll);
}

XLScrollViewer::XLScrollViewer(const ui::Rect& frame, std::vector<std::shared_ptr<ui::View>> views,
                               std::vector<std::string> names, int64_t threeAnimation, bool allowScroll)
    : ui::View(frame), xl_allowScroll_(allowScroll) {
  // Empty lists leave the members unset, which addAll takes as not given.
  if (!views.empty()) xl_views_ = std::move(views);
  if (!names.empty()) xl_buttonNames_ = std::move(names);
  // Reads the number as three switches where 1 is on and 2 is off: title shift, title bounce,
  // slider glide. 121 shifts the title and glides the slider without a bounce. Any number not in
  // the list keeps the members' defaults.
  const std::string code = fmt::format("{}", threeAnimation);
  for (const char* known : {"111", "112", "121", "211", "122", "212", "221", "222"}) {
    if (code != known) continue;
    xl_isMoveButton_ = code[0] == '1';
    xl_isScaleButton_ = code[1] == '1';
    xl_isMoveSlider_ = code[2] == '1';
  }
  // The content is built in the display pass that follows the configuration.
  layer()->setDrawsAtDisplay(true);
}

XLScrollViewer::~XLScrollViewer() {
  // The pager is shared and could outlive this view, so its pointer back is cleared, but only if
  // it still points here.
  if (scroll2_ && scroll2_->delegate() == this) scroll2_->setDelegate(nullptr);
}

void XLScrollViewer::drawRect(ui::GraphicsContext&, const ui::Rect&) {
  if (built_) return;  // a second display adds nothing
  addAll();
}

double XLScrollViewer::titleWidth() const {
  const size_t n = titleCount();
  if (n == 0) return ui::Screen::main().bounds().width();
  // On a screen 320 wide, 4 titles are 80 wide each and 8 titles are 64.
  return ui::Screen::main().bounds().width() / static_cast<double>(std::min<size_t>(n, kMostVisibleTitles));
}

void XLScrollViewer::addAll() {
  if (built_) return;
  // Set before the counts are compared, so a mismatch raises the alert once and the view stays
  // without pager and strip. That is why later methods test scroll1_ and scroll2_ for null.
  built_ = true;
  const size_t titles = titleCount();
  const size_t pages = xl_views_ ? xl_views_->size() : 0;
  if ((titles > 0 || pages > 0) && titles != pages) {
    auto alert = std::make_shared<ui::AlertView>(kCountAlertTitle, kCountAlertMessage,
                                                 std::weak_ptr<ui::AlertViewDelegate>{}, kCountAlertButton);
    alert->show();
    return;
  }
  if (!xl_buttonNames_) xl_buttonNames_ = std::vector<std::string>{"1", "2", "3", "4", "5"};
  // The order matters: the strip overlaps the top of the pager and has to be added after it to lie
  // in front.
  addScroll2();
  addScroll1();
}

void XLScrollViewer::addScroll2() {
  const double W = ui::Screen::main().bounds().width();
  const size_t n = titleCount();
  scroll2_ = std::make_shared<ui::ScrollView>(ui::Rect::make(0, 0, W, bounds().height()));
  // Three pages on a screen 320 wide make 960. The content height of 0 leaves nothing to scroll
  // vertically.
  scroll2_->setContentSize({static_cast<double>(n) * W, 0});
  scroll2_->setContentOffset({0, 0});
  scroll2_->setShowsHorizontalScrollIndicator(false);
  scroll2_->setShowsVerticalScrollIndicator(false);
  scroll2_->setDelegate(this);
  scroll2_->setPagingEnabled(true);
  scroll2_->setBounces(false);
  scroll2_->setScrollEnabled(xl_allowScroll_);
  scroll2_->setScrollsToTop(false);
  scroll2_->setDelaysContentTouches(false);
  const ui::Size page = scroll2_->bounds().size;
  for (size_t i = 0; i < n; ++i) {
    // Pages missing from the list are blank.
    std::shared_ptr<ui::View> view =
        xl_views_ && i < xl_views_->size() && (*xl_views_)[i] ? (*xl_views_)[i] : std::make_shared<ui::View>();
    view->setFrame(ui::Rect::make(static_cast<double>(i) * W, 0, page.width, page.height));
    scroll2_->addSubview(view);
  }
  addSubview(scroll2_);
}

void XLScrollViewer::addScroll1() {
  const double W = ui::Screen::main().bounds().width();
  const size_t n = titleCount();
  const double H = xl_topHeight_ != 0 ? xl_topHeight_ : kDefaultTopHeight;
  const double w = titleWidth();
  scroll1_ = std::make_shared<ui::ScrollView>(ui::Rect::make(0, 0, W, H));
  // Eight titles on a screen 320 wide need 8 * 320 / 5 = 512; up to five exactly fill the screen.
  scroll1_->setContentSize({n <= kMostVisibleTitles ? W : static_cast<double>(n) * W / kMostVisibleTitles, 0});
  if (xl_topBackImage_) {
    scroll1_->setBackgroundColor(ui::Color::clear());
    // Added behind the strip rather than inside it, so the picture stays still while the titles
    // scroll.
    auto backdrop = std::make_shared<ui::ImageView>(scroll1_->frame());
    backdrop->setImage(xl_topBackImage_);
    addSubview(backdrop);
  } else {
    scroll1_->setBackgroundColor(xl_topBackColor_.value_or(ui::Color::lightGray()));
  }
  scroll1_->setShowsHorizontalScrollIndicator(false);
  scroll1_->setShowsVerticalScrollIndicator(false);
  scroll1_->setBounces(false);
  scroll1_->setContentOffset({0, 0});
  scroll1_->setScrollsToTop(false);

  for (size_t i = 0; i < n; ++i) {
    auto title = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                              ui::Rect::make(static_cast<double>(i) * w, 0, w, H));
    const auto clear = imageWithColor(ui::Color::clear(), title->frame().size);
    title->setBackgroundImage(clear, ui::ControlState::Normal);
    title->setBackgroundImage(clear, ui::ControlState::Highlighted);
    title->titleLabel()->setFont(ui::Font::systemFont(xl_buttonFont_ != 0 ? xl_buttonFont_ : kDefaultFont));
    title->setTitle((*xl_buttonNames_)[i], ui::ControlState::Normal);
    title->setTitleColor(normalColor(), ui::ControlState::Normal);
    title->setTitleColor(selectedColor(), ui::ControlState::Selected);
    title->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Center);
    title->setContentVerticalAlignment(ui::ControlContentVerticalAlignment::Center);
    // A raw pointer, because a shared one captured in the button's own action would keep the
    // button alive for ever.
    ui::Button* raw = title.get();
    title->addTarget([this, raw](ui::Control&) {
      // Keeps the viewer alive while the delegate is being told, even if the delegate lets go of
      // it.
      auto self = shared_from_this();
      changed(*raw);
    }, ui::ControlEvents::TouchUpInside);
    scroll1_->addSubview(title);
    buttons_.push_back(title);
  }
  if (!buttons_.empty()) {
    buttons_.front()->setSelected(true);
    // The current title carries the selected colour in its normal state as well, so whoever moves
    // the selection has to put normalColor() back.
    buttons_.front()->setTitleColor(selectedColor(), ui::ControlState::Normal);

    // The slider's top is measured from 31 whatever the strip's height.
    const double h = xl_sliderHeight_ != 0 ? xl_sliderHeight_ : kDefaultSliderHeight;
    // The slider's frame stays at the first title; it moves only by its transform, so translations
    // are measured from x 0.
    view2_ = std::make_shared<ui::View>(ui::Rect::make(0, kHeadHideDistance - h, w, h));
    view2_->setBackgroundColor(xl_sliderColor_.value_or(ui::Color::blueColor()));
    if (xl_isSliderCorner_) view2_->layer()->setCornerRadius(xl_sliderCorner_ != 0 ? xl_sliderCorner_ : kDefaultSliderCorner);
    // Index 0 puts it behind the titles.
    scroll1_->insertSubview(view2_, 0);
  }
  auto separator = std::make_shared<ui::View>(ui::Rect::make(0, 30.5, W, 0.5));
  separator->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  separator->setOpaque(true);
  scroll1_->addSubview(separator);
  addSubview(scroll1_);
}

// ---- Pages ----

void XLScrollViewer::changed(ui::Button& title) {
  // There is no pager before the first display or after a count mismatch.
  if (!scroll2_) return;
  const double W = ui::Screen::main().bounds().width();
  // The ratio of page width to title width, used to convert between strip and pager positions.
  const double k = static_cast<double>(std::min<size_t>(titleCount(), kMostVisibleTitles));
  auto keep = title.shared_from_this();
  if (xl_isScaleButton_ && !title.isSelected()) {
    auto button = std::static_pointer_cast<ui::Button>(keep);
    // The three scales multiply to 1 (0.7 * 1.6667 * 0.8571), so the title shrinks to 0.7, grows
    // to about 1.17 and returns to its original size. Changing one factor means adjusting the
    // others.
    ui::View::animate(kBounceStep, [button] { button->setTransform(button->transform().scaled(0.7, 0.7)); },
                      [button](bool) {
                        ui::View::animate(
                            kBounceStep,
                            [button] {
                              button->setTransform(button->transform().scaled(1.6666666666666667, 1.6666666666666667));
                            },
                            [button](bool) {
                              ui::View::animate(kBounceStep, [button] {
                                button->setTransform(
                                    button->transform().scaled(0.8571428571428571, 0.8571428571428571));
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

  // Detached so that the jump does not reach scrollViewDidScroll, which would treat it as a drag
  // from dragStartPage_ and move the slider and a title.
  scroll2_->setDelegate(nullptr);
  // The title's centre scaled up is the page's centre. With 4 titles on a width of 320, title 2
  // has its centre at 200, and 200 * 4 - 160 = 640 is where page 2 starts.
  scroll2_->setContentOffset({title.center().x * k - W / 2, 0});
  currentIndex_ = static_cast<int64_t>(scroll2_->contentOffset().x / W);
  pageSelected();
  if (view2_) {
    // Puts the slider's centre under the title's centre.
    const ui::AffineTransform place =
        ui::AffineTransform::translation(title.frame().minX() + title.frame().width() / 2 - view2_->frame().width() / 2, 0);
    if (xl_isMoveSlider_) {
      auto slider = view2_;
      ui::View::animate(kSliderGlide, [slider, place] { slider->setTransform(place); });
    } else {
      view2_->setTransform(place);
    }
  }
  // From here on swipes are followed again.
  scroll2_->setDelegate(this);
}

// currentIndex_ must be up to date before this call: it decides which pages lose the keyboard and
// is what the delegate receives. Choosing the current title again also ends up here, so the
// delegate can get the same index twice.
void XLScrollViewer::pageSelected() {
  // A field of a page that moved out of sight gives up the keyboard: typing would go into it
  // unseen.
  if (xl_views_) {
    for (size_t i = 0; i < xl_views_->size(); ++i) {
      const auto& page = (*xl_views_)[i];
      if (page && static_cast<int64_t>(i) != currentIndex_) ui::Keyboard::shared().endEditing(*page, true);
    }
  }
  if (delegate_ != nullptr) delegate_->scrollerToIndex(*this, currentIndex_);
}

void XLScrollViewer::changScrollerIndex(int64_t index) {
  // Before the strip is built there are no buttons, so any index is ignored.
  if (index < 0 || index >= static_cast<int64_t>(buttons_.size())) return;
  changed(*buttons_[static_cast<size_t>(index)]);
}

// The colours are kept for a strip still to be built and also applied to the slider and titles
// that already exist.
void XLScrollViewer::setTheamColor(std::optional<ui::Color> color) {
  xl_sliderColor_ = color.value_or(ui::Color::blueColor());
  xl_buttonColorSelected_ = color.value_or(ui::Color::blueColor());
  if (view2_) view2_->setBackgroundColor(color.value_or(ui::Color::blueColor()));
  for (const auto& title : buttons_) {
    title->setTitleColor(color.value_or(ui::Color::whiteColor()), ui::ControlState::Selected);
  }
}

void XLScrollViewer::allowScroll(bool allow) {
  xl_allowScroll_ = allow;
  if (scroll2_) scroll2_->setScrollEnabled(allow);
}

void XLScrollViewer::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
  // The page the drag starts from, which the two callbacks below use to find the title being left:
  // an offset of 640 on a width of 320 gives 2.
  dragStartPage_ = static_cast<int>(scrollView.contentOffset().x / ui::Screen::main().bounds().width());
}

void XLScrollViewer::scrollViewDidScroll(ui::ScrollView& scrollView) {
  if (&scrollView != scroll2_.get()) return;
  const size_t n = titleCount();
  if (n == 0) return;
  const double W = ui::Screen::main().bounds().width();
  const double k = static_cast<double>(std::min<size_t>(n, kMostVisibleTitles));
  const auto s = static_cast<size_t>(std::max(0, dragStartPage_));
  ui::Button* leaving = s < buttons_.size() ? buttons_[s].get() : nullptr;
  // Takes back the selected colour that changed or the end of a swipe wrote into the normal state.
  if (leaving != nullptr) leaving->setTitleColor(normalColor(), ui::ControlState::Normal);
  ui::Point offset = scrollView.contentOffset();
  // Holds the pager to horizontal movement. If setting the offset calls this method again, y is 0
  // by then and the correction does not repeat.
  if (offset.y != 0) {
    offset.y = 0;
    scrollView.setContentOffset(offset);
  }
  // The slider follows the finger at title scale: with 4 titles, half a page of 160 moves it 40,
  // half a title.
  if (view2_) view2_->setTransform(ui::AffineTransform::translation(offset.x / k, 0));
  if (xl_isMoveButton_ && leaving != nullptr) {
    const double moved = offset.x - static_cast<double>(s) * W;
    // A small lean of the title being left. Over a full page it reaches a sixth of a title's width
    // with up to five titles (320 / 24 = 13.3 of 80) and a third with more (320 / 15 = 21.3 of
    // 64).
    const double shift = n <= kMostVisibleTitles ? moved / (6 * static_cast<double>(n)) : moved / 15;
    leaving->setTransform(ui::AffineTransform::translation(shift, 0));
  }
}

void XLScrollViewer::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  const size_t n = titleCount();
  if (n == 0) return;
  const double W = ui::Screen::main().bounds().width();
  const double k = static_cast<double>(std::min<size_t>(n, kMostVisibleTitles));
  const double x = scrollView.contentOffset().x;
  auto self = std::static_pointer_cast<XLScrollViewer>(shared_from_this());
  for (const auto& title : buttons_) {
    // Undoes the lean that scrollViewDidScroll gave a title.
    ui::View::animate(kSettleDuration, [title] { title->setTransform(ui::AffineTransform::identity()); });
    title->setSelected(false);
    // The title of the page reached has its left edge at the offset divided by k: 640 / 4 = 160 is
    // title 2. Both sides are cut to whole points because title widths may be fractions.
    if (static_cast<int64_t>(title->frame().minX()) != static_cast<int64_t>(x / k)) continue;
    title->setSelected(true);
    title->setTitleColor(selectedColor(), ui::ControlState::Normal);
    if (!view2_) continue;
    auto slider = view2_;
    const ui::AffineTransform place =
        ui::AffineTransform::translation(title->frame().minX() + title->frame().width() / 2 - slider->frame().width() / 2, 0);
    ui::View::animate(kSliderSettle, [slider, place] { slider->setTransform(place); },
                      [self](bool) {
                        if (!self->scroll2_) return;
                        // Read again once the slider has settled, as the pager may have moved
                        // during the animation. The delegate therefore hears of a swipe only after
                        // this step, not when the pager stops.
                        self->currentIndex_ = static_cast<int64_t>(self->scroll2_->contentOffset().x / ui::Screen::main().bounds().width());
                        self->pageSelected();
                      });
  }
  // Up to five titles are all visible, so the strip stays where it is.
  if (n <= kMostVisibleTitles) return;
  // Keep the new title in view on a strip longer than the screen.
  const int s = dragStartPage_;
  const auto q = static_cast<int>(x / W);
  const auto count = static_cast<int>(n);
  const auto titleCentre = [&](int index) {
    return index >= 0 && index < count ? buttons_[static_cast<size_t>(index)]->center().x : 0.0;
  };
  const double w = titleWidth();
  if (q > s) {
    // Going forward, the strip places the new title in the middle. With 8 titles of 64, leaving
    // title 2 (centre 160) gives 160 - 96 = 64, so title 1 is leftmost and title 3 is third.
    if (s >= 2 && s <= count - 4) moveStrip(titleCentre(s) - 1.5 * W / kMostVisibleTitles);
    if (s >= 4) moveStrip(count == 7 ? 2 * w : w);
  } else if (q < s) {
    // The mirror case: leaving title 5 (centre 352) gives 352 - 224 = 128, so title 2 is leftmost
    // and title 4 is in the middle.
    if (s >= 3 && s <= count - 2) moveStrip(titleCentre(s) - 3.5 * W / kMostVisibleTitles);
    if (s <= 2) moveStrip(0);
  }
}

void XLScrollViewer::moveStrip(double x) {
  auto strip = scroll1_;
  if (!strip) return;
  // Never past either end of the strip.
  const double end = std::max(0.0, strip->contentSize().width - strip->bounds().width());
  x = std::clamp(x, 0.0, end);
  ui::View::animate(kStripMove, [strip, x] { strip->setContentOffset({x, strip->contentOffset().y}); });
}

// ---- Head view ----

void XLScrollViewer::changHeadView(double y) {
  if (!scroll1_) return;
  if (y <= 0) {
    topViewHide_ = false;
    headViewState(1);
    scroll1_->setTransform(ui::AffineTransform::identity());
  } else if (y >= kHeadHideDistance) {
    topViewHide_ = true;
    headViewState(0);
    scroll1_->setTransform(ui::AffineTransform::translation(0, -kHeadHideDistance));
  } else {
    scroll1_->setTransform(ui::AffineTransform::translation(0, -y));
  }
}

// The flag and the delegate's state 0 come first, so the delegate hears of the hiding as it
// starts. Both happen even when no strip has been built.
void XLScrollViewer::hideHeadView() {
  topViewHide_ = true;
  headViewState(0);
  if (auto strip = scroll1_) {
    ui::View::animate(kHideDuration, [strip] { strip->setTransform(ui::AffineTransform::translation(0, -kHeadHideDistance)); });
  }
}

void XLScrollViewer::showHeadView() {
  topViewHide_ = false;
  headViewState(1);
  if (auto strip = scroll1_) {
    ui::View::animate(kShowDuration, [strip] { strip->setTransform(ui::AffineTransform::identity()); });
  }
}

void XLScrollViewer::headViewState(int64_t state) {
  if (delegate_ != nullptr) delegate_->headViewState(*this, state, currentIndex_);
}

// This and the two methods below only pass the request to the delegate. The strip itself moves
// through changHeadView, hideHeadView and showHeadView.
void XLScrollViewer::changTitle(double y) {
  if (delegate_ != nullptr) delegate_->chaneHeadView(*this, y);
}

void XLScrollViewer::hideTitle() {
  if (delegate_ != nullptr) delegate_->hideHeadView(*this);
}

void XLScrollViewer::showTitle() {
  if (delegate_ != nullptr) delegate_->showHeadView(*this);
}

std::shared_ptr<ui::Image> XLScrollViewer::imageWithColor(ui::Color color, ui::Size size) {
  return UIViewControllerTopBarMessage::imageWithColor(color, size);
}
