/*
 * Lays title entries out side by side in a paging scroll view on a view turned a quarter, so the
 * frames below use turned coordinates: x runs along the screen's height H, y along its width W.
 * The entries and the start page must be set before viewDidLoad, which builds the pages from them.
 * Sharing runs from the button through an action sheet to clickedButtonAtIndex, which hands a
 * picture to an outside service or, after a timer, lets pushSendNews open the composer. A
 * notification then sets isShowSend, and the next viewWillAppear turns that flag into the notice.
 */
#include "characters/TitleObjDetailViewController.h"

#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "base/Timer.h"
#include "characters/CharacterDetailsViewController.h"
#include "characters/SharedPictureComposer.h"
#include "characters/TitleObjUpView.h"
#include "render/Painter.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/NavigationController.h"
#include "ui/PageControl.h"
#include "ui/Screen.h"
#include "web/ShareToOther.h"

namespace {

// The long and the short side of the phone's screen: the turned pages are H wide and W high.
double titleScreenH() { return ui::Screen::main().size().height; }
double titleScreenW() { return ui::Screen::main().size().width; }

}  // namespace

// The timers and the notification center can hold these callbacks longer than the screen lives.
// The callbacks lock a weak pointer and so do nothing late, but the registration itself has to be
// taken back here. A token of 0 means nothing is registered.
TitleObjDetailViewController::~TitleObjDetailViewController() {
  if (composerTimer_) composerTimer_->invalidate();
  if (warnTimer_) warnTimer_->invalidate();
  if (publishedToken_) base::NotificationCenter::defaultCenter().removeObserver(publishedToken_);
}

// Works only while a shared_ptr owns the screen, so neither a constructor nor the destructor may
// call it. The cast brings the base's pointer back to this type.
std::weak_ptr<TitleObjDetailViewController> TitleObjDetailViewController::weakSelf() {
  return std::static_pointer_cast<TitleObjDetailViewController>(shared_from_this());
}

void TitleObjDetailViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  const double H = titleScreenH();
  const double W = titleScreenW();
  // A quarter turn counter-clockwise: the pages show in landscape.
  view()->setTransform(ui::AffineTransform::identity());
  // Width and height change places: on a 320 × 480 screen the bounds are 480 × 320, and the turn
  // on the next line makes the view cover 320 × 480 again.
  view()->setBounds(ui::Rect::make(0, 0, H, W));
  view()->setTransform(ui::AffineTransform::rotation(-std::numbers::pi / 2));

  upScroll = std::make_shared<ui::ScrollView>(ui::Rect::make(0, 0, H, W));
  upScroll->setBackgroundColor(ui::Color::gray());
  upScroll->setScrollEnabled(true);
  upScroll->setPagingEnabled(true);
  upScroll->setBounces(false);
  upScroll->setShowsHorizontalScrollIndicator(false);
  upScroll->setDelegate(this);
  // Anything but an array counts as zero pages, here and in setUpView.
  const size_t pages = titleObjArray.is_array() ? titleObjArray.size() : 0;
  upScroll->setContentSize({H * static_cast<double>(pages), W});
  // With H = 480 and showIndex 2 the pages open at x = 960. The index is used as given, so the
  // opener must keep it within the entries.
  upScroll->setContentOffset({H * static_cast<double>(showIndex), 0});
  // Added before setTopView runs, so that the buttons lie over the pages and receive their taps.
  view()->addSubview(upScroll);
  setTopView();
  setUpView();
}

void TitleObjDetailViewController::setTopView() {
  m_backButton = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(0, 0, 50, 44));
  m_backButton->setBackgroundImage(ui::Image::named("back"), ui::ControlState::Normal);
  m_backButton->setBackgroundColor(ui::Color::clear());
  // The plain `this` avoids an ownership cycle, since the screen owns the button and the button
  // its action.
  m_backButton->addTarget([this](ui::Control& sender) { backButtonClick(static_cast<ui::Button&>(sender)); },
                          ui::ControlEvents::TouchUpInside);
  view()->addSubview(m_backButton);

  m_shareButton = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(titleScreenH() - 50, 0, 50, 44));
  m_shareButton->setBackgroundImage(ui::Image::named("share_touxian_normal"), ui::ControlState::Normal);
  m_shareButton->setBackgroundImage(ui::Image::named("share_touxian_click"), ui::ControlState::Highlighted);
  m_shareButton->addTarget([this](ui::Control& sender) { shareButtonClick(static_cast<ui::Button&>(sender)); },
                           ui::ControlEvents::TouchUpInside);
  view()->addSubview(m_shareButton);

  auto arrow = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, 40, 40));
  arrow->setImage(ui::Image::named("backButton_click"));
  // The arrow is drawn over the back button; with interaction off, a tap on it reaches the button
  // below.
  arrow->setUserInteractionEnabled(false);
  view()->addSubview(arrow);
}

// Places each card at its entry's index times H. An entry without a titleObj object is skipped but
// still takes up its page, so the later cards, the dots and showIndex stay in step with the array.
void TitleObjDetailViewController::setUpView() {
  const double H = titleScreenH();
  const double W = titleScreenW();
  const size_t pages = titleObjArray.is_array() ? titleObjArray.size() : 0;
  for (size_t i = 0; i < pages; ++i) {
    const base::Json& entry = titleObjArray[i];
    const auto found = entry.is_object() ? entry.find("titleObj") : entry.end();
    if (!entry.is_object() || found == entry.end() || !found->is_object()) continue;
    const base::Json& title = *found;
    auto card = std::make_shared<TitleObjUpView>(ui::Rect::make(static_cast<double>(i) * H, 0, H, W));
    card->rightImageId = GameCommon::fieldText(title, "img");
    card->gameId = GameCommon::fieldText(title, "gameid");
    card->rarenum = GameCommon::fieldText(title, "rarenum");
    card->titleName = GameCommon::fieldText(title, "title");
    // The character's name is read from the entry itself, the other texts from the titleObj object
    // inside it.
    card->characterName = GameCommon::fieldText(entry, "charactername");
    card->remark = GameCommon::fieldText(title, "remark");
    card->rarememo = GameCommon::fieldText(title, "rarememo");
    card->detailDis = GameCommon::fieldText(title, "remarkDetail");
    // setMainView copies the fields into labels as it builds them, so they have to be filled
    // before this call.
    card->setMainView();
    upScroll->addSubview(card);
  }
  pageControl = std::make_shared<ui::PageControl>(ui::Rect::make(0, 0, 200, 20));
  pageControl->setNumberOfPages(static_cast<int64_t>(pages));
  pageControl->setCurrentPage(showIndex);
  // As a subview of the scroll view the dots would slide away with the pages; placePageControl
  // moves them back at each scroll step. Being added last, they lie over the cards.
  upScroll->addSubview(pageControl);
  placePageControl();
  pageControl->setHidden(isFriendTitle);
}

// Centres the dots on the visible page in content coordinates: at offset 480 with H = 480 and W =
// 320 that is (720, 290). The early return covers a scroll callback during viewDidLoad, where the
// delegate is set and the offset changed before the dots exist.
void TitleObjDetailViewController::placePageControl() {
  if (!pageControl) return;
  pageControl->setCenter({upScroll->contentOffset().x + titleScreenH() * 0.5, titleScreenW() - 30});
}

void TitleObjDetailViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  ui::Application::shared().setStatusBarHidden(true, ui::StatusBarAnimation::Fade);
  // The flag was set while the composer covered this screen; clearing it shows the notice once for
  // a published post.
  if (isShowSend) {
    showWarnView();
    isShowSend = false;
  }
}

// The status bar belongs to the whole application, so the hiding is undone on each leave, also
// when the composer is pushed on top.
void TitleObjDetailViewController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  ui::Application::shared().setStatusBarHidden(false, ui::StatusBarAnimation::Fade);
}

void TitleObjDetailViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  if (&scrollView != upScroll.get()) return;
  placePageControl();
}

// Takes the page from the resting offset, dropping the fraction: width 480 and offset 1200 give
// 2.5, so page 2. A width of zero gives page 0 and avoids the division. showIndex has to follow,
// because pushSendNews looks up the shared title by it.
void TitleObjDetailViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  if (&scrollView != upScroll.get()) return;
  const double width = upScroll->frame().width();
  const int64_t page = width > 0 ? static_cast<int64_t>(upScroll->contentOffset().x / width) : 0;
  showIndex = page;
  pageControl->setCurrentPage(page);
  upScroll->scrollRectToVisible(
      ui::Rect::make(static_cast<double>(page) * width, 0, width, upScroll->frame().height()), true);
}

void TitleObjDetailViewController::backButtonClick(ui::Button&) {
  if (auto* navigation = navigationController()) navigation->popViewController(false);
}

void TitleObjDetailViewController::shareButtonClick(ui::Button&) {
  // bgView remembers one shade only, so an earlier one is removed before it is replaced; otherwise
  // it would stay on the screen.
  if (bgView) bgView->removeFromSuperview();
  bgView = std::make_shared<ui::View>(ui::Rect::make(328, 0, titleScreenH() - 320, titleScreenW()));
  bgView->setBackgroundColor(ui::Color::rgb(0, 0, 0, 0.4));
  view()->addSubview(bgView);
  // The order of these titles fixes the indexes that clickedButtonAtIndex tests: 0 for the user's
  // feed, 1 for Weibo, 2 for a WeChat friend and 3 for WeChat moments.
  auto sheet = std::make_shared<ui::ActionSheet>("分享到", weakSelf(), "取消", std::nullopt,
                                                 std::vector<std::string>{"我的动态", "新浪微博", "微信好友", "微信朋友圈"});
  sheet->setActionSheetStyle(ui::ActionSheetStyle::BlackOpaque);
  sheet->setBackgroundColor(ui::Color::clear());
  sheet->showInView(view().get());
}

// Paints the view as it stands at the moment of the call, so callers first remove or hide what
// should not be in the picture.
std::shared_ptr<ui::Image> TitleObjDetailViewController::screenPicture() {
  auto context = ui::GraphicsContext::makeImageContext({titleScreenH(), titleScreenW()}, 1);
  render::Painter().paint(*view()->layer(), *context);
  return context->makeImage();
}

void TitleObjDetailViewController::clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) {
  // The shade goes before the picture is taken, or it would darken it, and before the cancel test,
  // so that cancelling clears it too.
  if (bgView) bgView->removeFromSuperview();
  const auto picture = screenPicture();
  if (buttonIndex == sheet.cancelButtonIndex()) return;
  auto& sharer = ShareToOther::singleton();
  if (buttonIndex == 0) {
    // pushSendNews takes its own picture when the timer fires, and these controls must be out of
    // it by then. The picture taken above is not used on this path.
    pageControl->setHidden(true);
    m_backButton->setHidden(true);
    m_shareButton->setHidden(true);
    auto weak = weakSelf();
    // A second choice during the delay restarts the wait, so only one composer opens.
    if (composerTimer_) composerTimer_->invalidate();
    composerTimer_ = base::Timer::scheduled(kComposerDelay, false, [weak](base::Timer&) {
      if (auto screen = weak.lock()) screen->pushSendNews();
    });
  } else if (buttonIndex == 1) {
    sharer.shareTosina(picture);
  } else if (buttonIndex == 2 || buttonIndex == 3) {
    // Scene 0 is a WeChat chat and 1 the moments feed. It is set first because the send call below
    // receives nothing but the picture.
    sharer.changeScene(buttonIndex == 2 ? 0 : 1);
    sharer.sendImageContentWithImage(picture);
  }
}

void TitleObjDetailViewController::pushSendNews() {
  auto picture = screenPicture();
  const std::string name = GameCommon::shareGameCommon().uuid() + ".jpg";
  // A picture that cannot be written ends the share; the buttons stay hidden.
  if (CharacterDetailsViewController::writeImageToFile(picture, name).empty()) return;
  // Restored before the push, so the controls are back when the user returns. The dots follow the
  // same rule as in setUpView.
  pageControl->setHidden(isFriendTitle);
  m_backButton->setHidden(false);
  m_shareButton->setHidden(false);

  base::Json entry;
  // An index outside the array leaves entry null, and title is then null as well.
  if (titleObjArray.is_array() && showIndex >= 0 && static_cast<size_t>(showIndex) < titleObjArray.size())
    entry = titleObjArray[showIndex];
  const base::Json title = entry.is_object() ? entry.value("titleObj", base::Json()) : base::Json();
  auto composer = SharedPictureComposer::make(
      picture, name,
      fmt::format("分享{}的头衔：{}", GameCommon::fieldText(entry, "charactername"), GameCommon::fieldText(title, "title")));
  if (!composer) return;
  // The composer announces a published post; the notice waits for the return here.
  auto& center = base::NotificationCenter::defaultCenter();
  // At most one registration is kept. A composer left without posting leaves its observer waiting
  // until a post is announced, the next share replaces it here or the destructor removes it.
  if (publishedToken_) center.removeObserver(publishedToken_);
  auto weak = weakSelf();
  publishedToken_ = center.addObserver("newDynamicSend", [weak](const base::Notification&) {
    auto screen = weak.lock();
    if (!screen) return;
    screen->isShowSend = true;
    // The observer serves one post only. Resetting the token keeps the destructor and the next
    // share from removing it a second time.
    base::NotificationCenter::defaultCenter().removeObserver(screen->publishedToken_);
    screen->publishedToken_ = 0;
  });
  if (auto* navigation = navigationController()) navigation->pushViewController(composer, false);
}

void TitleObjDetailViewController::showWarnView() {
  // The old timer is stopped first, or it would shrink the new notice before its time.
  if (warnTimer_) warnTimer_->invalidate();
  if (m_warnView) m_warnView->removeFromSuperview();
  m_warnView = std::make_shared<ui::View>(ui::Rect::make((titleScreenH() - 120) / 2, (titleScreenW() - 100) / 2, 120, 100));
  m_warnView->setBackgroundColor(ui::Color::black());
  m_warnView->layer()->setCornerRadius(5);
  m_warnView->setAlpha(0.7);
  auto mark = std::make_shared<ui::ImageView>(ui::Rect::make(47.5, 25, 25, 25));
  mark->setImage(ui::Image::named("show_success"));
  m_warnView->addSubview(mark);
  auto text = std::make_shared<ui::Label>(ui::Rect::make(0, 50, 120, 25));
  text->setText("发表成功");
  text->setTextColor(ui::Color::whiteColor());
  text->setFont(ui::Font::boldSystemFont(15));
  text->setTextAlignment(ui::TextAlignment::Center);
  m_warnView->addSubview(text);
  view()->addSubview(m_warnView);
  auto weak = weakSelf();
  warnTimer_ = base::Timer::scheduled(kWarnDuration, false, [weak](base::Timer&) {
    if (auto screen = weak.lock()) screen->hideView();
  });
}

// Shrinks the notice to an empty frame at its own centre, for example to (240, 160) on a 480 × 320
// page. The closure shares ownership of the view during the animation. Afterwards the view remains
// a subview of zero size until showWarnView removes it.
void TitleObjDetailViewController::hideView() {
  if (!m_warnView) return;
  auto warn = m_warnView;
  ui::View::animate(0.3, [warn] { warn->setFrame(ui::Rect::make(warn->center().x, warn->center().y, 0, 0)); });
}
