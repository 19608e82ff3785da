/*
 * Lets the user write a few words above a shared item and posts both together. viewDidLoad reads
 * the item's picture, text and preset comment once, so a caller sets them before the view loads;
 * saveMyNews reads the link, title and picture when it builds the request. Typing passes through
 * shouldChangeTextInRange before it is accepted, and textChanged keeps the placeholder in step.
 * The isOnClick_ latch holds from the tap on the publish button until the reply. A successful
 * reply is stored and announced, the screen is popped, and the delegate is told a moment later.
 */
#include "web/ChannelSendCircleController.h"

#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "base/Queue.h"
#include "base/Text.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "store/DataStoreManager.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Control.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Screen.h"

namespace {

// Blank-only text has no first position and gives an empty string, which also keeps npos out of
// the length sum. For "  hi \n" first is 2 and last is 3, so 3 - 2 + 1 = 2 characters are kept.
// The set is ASCII, so a full-width space stays in the text.
std::string composerTrimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\n\r");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t\n\r");
  return text.substr(first, last - first + 1);
}

}  // namespace

// The token is still set if the screen goes away without viewWillDisappear. The text view holds a
// bare pointer to this screen and may be kept alive elsewhere, so it has to forget it.
ChannelSendCircleController::~ChannelSendCircleController() {
  if (textToken_) base::NotificationCenter::defaultCenter().removeObserver(textToken_);
  if (dynamicTV_) dynamicTV_->setDelegate(nullptr);
}

// The buttons and gesture belong to this screen and store callbacks; a strong pointer in them
// would form a cycle that keeps the screen alive for good. shared_from_this needs a shared_ptr
// owner, so this can't be called from a constructor.
std::weak_ptr<ChannelSendCircleController> ChannelSendCircleController::weakComposer() {
  return std::static_pointer_cast<ChannelSendCircleController>(shared_from_this());
}

void ChannelSendCircleController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  const double width = ui::Screen::main().size().width;
  const auto weak = weakComposer();
  setTopViewWithTitle(kTitle, true);
  // From system version 7 on the status bar lies over the app's own view, so the button starts 20
  // points lower.
  const double top = ui::Application::shared().systemVersionNumber() >= 7 ? 20 : 0;
  addButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(width - 65, top, 65, 44));
  addButton_->setImage(ui::Image::named("okButton"), ui::ControlState::Normal);
  addButton_->addTarget(
      [weak](ui::Control& sender) {
        if (auto self = weak.lock()) self->saveMyNews(&sender);
      },
      ui::ControlEvents::TouchUpInside);
  view()->addSubview(addButton_);
  hud = std::make_shared<ui::ProgressHUD>(*view());
  view()->addSubview(hud);

  // The help row.
  topBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(0, startX, width, 40));
  topBtn_->setBackgroundImage(ui::Image::named("line_btn_normal"), ui::ControlState::Normal);
  topBtn_->setBackgroundImage(ui::Image::named("line_btn_click"), ui::ControlState::Highlighted);
  topBtn_->setTitle(std::string("如何使用网页发表长动态"), ui::ControlState::Normal);
  topBtn_->setTitleColor(ui::Color::rgb255(41, 164, 246), ui::ControlState::Normal);
  topBtn_->titleLabel()->setFont(ui::Font::systemFont(12));
  topBtn_->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
  topBtn_->setTitleEdgeInsets(ui::EdgeInsets{0, 10, 0, 0});
  topBtn_->addTarget(
      [weak](ui::Control& sender) {
        if (auto self = weak.lock()) self->HelpAction(&sender);
      },
      ui::ControlEvents::TouchUpInside);
  auto arrow = std::make_shared<ui::ImageView>(ui::Rect::make(width - 20, 16, 8, 12));
  arrow->setImage(ui::Image::named("right_arrow"));
  topBtn_->addSubview(arrow);
  view()->addSubview(topBtn_);

  // The text area.
  auto area = std::make_shared<ui::View>(ui::Rect::make(0, startX + 40, width, 169));
  area->setBackgroundColor(ui::Color::whiteColor());
  view()->addSubview(area);
  dynamicTV_ = std::make_shared<ui::TextView>(ui::Rect::make(0, 0, width, 169));
  dynamicTV_->setBackgroundColor(ui::Color::clear());
  dynamicTV_->setFont(ui::Font::systemFont(13));
  dynamicTV_->setDelegate(this);
  if (!GameCommon::isEmtity(defaultContent)) dynamicTV_->setText(defaultContent);
  area->addSubview(dynamicTV_);
  placeholderL_ = std::make_shared<ui::Label>(ui::Rect::make(10, startX + 46, 200, 20));
  placeholderL_->setTextColor(ui::Color::gray());
  placeholderL_->setFont(ui::Font::systemFont(14));
  // The label is added after the text area and lies over its first line; with interaction off, a
  // tap there reaches the text view beneath.
  placeholderL_->setUserInteractionEnabled(false);
  view()->addSubview(placeholderL_);
  // The observer is registered in viewWillAppear, after any preset text has been put in, so the
  // placeholder is brought into step by hand here.
  textChanged();

  // The shared item's row.
  iChannelSpanControl_ = std::make_shared<ui::Control>(ui::Rect::make(0, area->frame().maxY(), width, 50));
  iChannelSpanControl_->setBackgroundColor(ui::Color::whiteColor());
  iChannelSpanControl_->addTarget(
      [weak](ui::Control& sender) {
        if (auto self = weak.lock()) self->clickSpanView(&sender);
      },
      ui::ControlEvents::TouchUpInside);
  // The row is 50 high: 7 above, 36 of picture and 7 below.
  spanImage_ = std::make_shared<ui::ImageView>(ui::Rect::make(10, 7, 36, 36));
  UIImageViewNetImage::setImageWithURL(*spanImage_, ImageService::getImageUrl3(base::Json(iChannelImg), 36),
                                       ui::Image::named("channelPlaceholder"));
  iChannelSpanControl_->addSubview(spanImage_);
  spanLabel_ = std::make_shared<ui::Label>(ui::Rect::make(50, 7, width - 66, 36));
  spanLabel_->setFont(ui::Font::systemFont(12));
  spanLabel_->setTextAlignment(ui::TextAlignment::Left);
  // Zero lifts the limit on the number of lines, so a long text wraps within the label.
  spanLabel_->setNumberOfLines(0);
  spanLabel_->setText(iChannelContent);
  iChannelSpanControl_->addSubview(spanLabel_);
  auto line = std::make_shared<ui::View>(ui::Rect::make(0, 0, width, 0.5));
  line->setBackgroundColor(GameCommon::colorWithHexString("#e8e8e8"));
  iChannelSpanControl_->addSubview(line);
  view()->addSubview(iChannelSpanControl_);

  // A touch outside the text area ends editing; the touch still reaches what it landed on.
  outsideTap_ = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& tap) {
    if (auto self = weak.lock()) self->touchesBegan(tap.locationInView(self->view().get()));
  });
  outsideTap_->setCancelsTouchesInView(false);
  view()->addGestureRecognizer(outsideTap_);
}

// The text view's bounds are converted to the screen view's coordinates first, because location is
// given in those and the text view sits inside another view.
void ChannelSendCircleController::touchesBegan(const ui::Point& location) {
  if (!dynamicTV_) return;
  const ui::Rect area = dynamicTV_->convertRectToView(dynamicTV_->bounds(), view().get());
  if (!area.contains(location)) dynamicTV_->resignFirstResponder();
}

void ChannelSendCircleController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::LightContent);
  // The token guards against a second registration if the screen appears twice without
  // disappearing. Passing the text view as the sender keeps changes in other text views out.
  if (!textToken_) {
    const auto weak = weakComposer();
    textToken_ = base::NotificationCenter::defaultCenter().addObserver(
        this, ui::TextView::kTextDidChangeNotification, dynamicTV_.get(), [weak](const base::Notification&) {
          if (auto self = weak.lock()) self->textChanged();
        });
  }
}

void ChannelSendCircleController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  if (textToken_) base::NotificationCenter::defaultCenter().removeObserver(textToken_);
  // Back to zero, or the next viewWillAppear would take the observer for a live one and the
  // placeholder would stop following the text.
  textToken_ = 0;
}

void ChannelSendCircleController::textChanged() {
  if (!placeholderL_ || !dynamicTV_) return;
  placeholderL_->setText(dynamicTV_->text().empty() ? kPlaceholder : "");
}

// Judges the text as it would be after the edit, so typing, pasting and replacing a selection fall
// under the same limit. The range counts UTF-16 units, hence the utf16 helpers instead of byte
// offsets. With "abcd", location 1, length 2 and replacement "X", the parts "a", "X" and "d" give
// "aXd".
bool ChannelSendCircleController::shouldChangeTextInRange(ui::TextView& textView, ui::TextRange range,
                                                          const std::string& replacement) {
  const std::string& now = textView.text();
  const std::string after = base::utf16SubstringTo(now, range.location) + replacement +
                            base::utf16SubstringFrom(now, range.location + range.length);
  // A counted length of exactly 225 still passes; 226 is refused as a whole, so a paste that is
  // too long leaves the text as it was.
  if (GameCommon::shareGameCommon().unicodeLengthOfString(after) > kMaxZiShu) {
    showAlertViewWithTitle("提示", kTooLong, "确定");
    return false;
  }
  return true;
}

void ChannelSendCircleController::saveMyNews(ui::Control*) {
  // Taps made while a request is under way are dropped, so the same post isn't sent twice. Both
  // reply callbacks must clear the latch, or the button would stay dead.
  if (isOnClick_) return;
  isOnClick_ = true;
  if (dynamicTV_) dynamicTV_->resignFirstResponder();
  // The comment is trimmed here, not in the text view, so the user's text stays as typed if the
  // request fails. A blank comment goes out as an empty "msg".
  const base::Json params = {{"msg", composerTrimmed(dynamicTV_ ? dynamicTV_->text() : std::string())},
                             {"img", iChannelImg},
                             {"urlLink", iChannelUrlLink},
                             {"title", iTitle}};
  const auto weak = weakComposer();
  RequestForResultManager::singleton().requestResult(
      params,
      [weak] {
        auto self = weak.lock();
        if (!self || !self->hud) return;
        self->hud->setLabelText("发表动态...");
        self->hud->show(true);
      },
      RequestCode::kPublishPost,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        // The locked pointer also keeps the screen alive to the end of this callback, although the
        // pop below may release the navigation's hold on it.
        auto self = weak.lock();
        if (!self) return;
        self->isOnClick_ = false;
        if (self->hud) self->hud->hide(true);
        // Observers get a pointer to the reply itself, which must not be kept beyond the
        // notification. A reply that is no object is neither stored here nor announced.
        if (entity.is_object()) {
          DataStoreManager::saveDSlatestDynamic(entity);
          base::NotificationCenter::defaultCenter().post("lastDynicmicInfo", &entity);
        }
        GameCommon::saveDefaultsInfo(entity, "dynamicFromMe_tqs");
        self->showMessageWithContent("发表成功");
        if (auto* navigation = self->navigationController()) navigation->popViewController(true);
        // Copied out of the screen because the delayed block runs after the pop, when the screen
        // may be gone. The block holds the listener weakly and its own copy of the post.
        const std::weak_ptr<TableViewDatasourceDidChange> listener = self->delegate_;
        if (entity.is_object()) {
          base::Queue::main().after(0.2, [listener, entity] {
            if (auto told = listener.lock()) told->dynamicListAddOneDynamic(entity);
          });
        }
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto self = weak.lock();
        if (!self) return;
        // With the latch open and the text untouched, the user can tap publish again.
        self->isOnClick_ = false;
        if (self->hud) self->hud->hide(true);
        self->showErrorMsg(error);
      },
      "ChannelSendCircleController");
}

// With nothing written the screen closes at once. Otherwise the question decides, and the answer
// arrives in clickedButtonAtIndex.
void ChannelSendCircleController::backButtonClick(ui::Control* sender) {
  if (!dynamicTV_ || GameCommon::isEmtity(dynamicTV_->text())) {
    BaseViewController::backButtonClick(sender);
    return;
  }
  auto alert = std::make_shared<ui::AlertView>("提示", kLeaveQuestion,
                                               std::static_pointer_cast<ChannelSendCircleController>(shared_from_this()),
                                               "取消", std::vector<std::string>{"确定"});
  // The tag lets clickedButtonAtIndex tell this question from alerts that the base class handles.
  alert->setTag(kLeaveAlertTag);
  alert->show();
}

void ChannelSendCircleController::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  if (alert.tag() == kLeaveAlertTag) {
    // Any button but cancel gives up the text and leaves.
    if (buttonIndex != alert.cancelButtonIndex()) {
      if (auto* navigation = navigationController()) navigation->popViewController(true);
    }
    return;
  }
  BaseViewController::clickedButtonAtIndex(alert, buttonIndex);
}

void ChannelSendCircleController::HelpAction(ui::Control*) {
  auto help = ScreenRegistry::make("HelpViewController", base::Json{{"myUrl", "release.html"}});
  // Nothing is pushed when the registry yields no screen or this one is in no navigation stack.
  if (auto* navigation = navigationController(); navigation && help) navigation->pushViewController(help, true);
}

void ChannelSendCircleController::clickSpanView(ui::Control*) {
  // An item without a channel id keeps its row on show, but a tap on it does nothing.
  if (GameCommon::isEmtity(iChannelId)) return;
  auto channel = ScreenRegistry::make("ChannelViewController", base::Json{{"channelId", iChannelId}});
  if (auto* navigation = navigationController(); navigation && channel) navigation->pushViewController(channel, true);
}
