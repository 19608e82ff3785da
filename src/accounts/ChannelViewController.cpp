/*
 * Shows one public account and lets the user subscribe, unsubscribe, switch its messages on or
 * off, and open related pages. viewDidLoad builds the views and requests the account; setViewFrame
 * fills them from the reply and calls showSubscribedState, which decides what is visible and then
 * runs layoutRows. Subscribing and unsubscribing end in showSubscribedState too, once the server
 * has agreed. Two ids are in use: channelId_, which the opener sets, goes into the requests, while
 * chilId_ is filled from the reply.
 */
#include "accounts/ChannelViewController.h"

#include "accounts/ChannelManager.h"
#include "accounts/RSSChannelHistoryListController.h"
#include "accounts/RSSChannelListController.h"
#include "app/Custom_tabbar.h"
#include "app/DateTimeManager.h"
#include "app/GameCommon.h"
#include "app/NSStringStringFrame.h"
#include "app/ScreenRegistry.h"
#include "base/NotificationCenter.h"
#include "base/Timer.h"
#include "base/UserDefaults.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/Switch.h"

namespace {

// Empty when no id is stored. It goes into the requests and is compared with the account's owner.
std::string accountsMyUserId() { return base::UserDefaults::standard().stringForKey("MyUserId").value_or(""); }

ui::Color accountsTitleGrey() { return ui::Color::rgb255(153, 153, 153); }

}  // namespace

ChannelViewController::~ChannelViewController() = default;

std::weak_ptr<ChannelViewController> ChannelViewController::weakSelf() {
  return std::static_pointer_cast<ChannelViewController>(shared_from_this());
}

base::Json ChannelViewController::accountParams() const {
  return base::Json{{"userid", accountsMyUserId()}, {"chlId", channelId_}};
}

// Builds a row in one of two shapes. With value given, a narrow grey title is followed by a label
// handed back through the pointer; on a 320 wide screen it spans 55 to 310. With null, the title
// gets the width less 100, which leaves room on the right for a switch or arrow. The row starts at
// the top of scrollView_, which must exist already, and layoutRows moves it into place.
std::shared_ptr<ui::View> ChannelViewController::makeRow(const std::string& title, std::shared_ptr<ui::Label>* value) {
  const double width = ui::Screen::main().size().width;
  auto row = std::make_shared<ui::View>(ui::Rect::make(0, 0, width, 40));
  row->setBackgroundColor(ui::Color::whiteColor());
  auto titleLabel = std::make_shared<ui::Label>(ui::Rect::make(10, 0, 45, 40));
  titleLabel->setFont(ui::Font::systemFont(15));
  titleLabel->setText(title);
  if (value) {
    titleLabel->setTextColor(accountsTitleGrey());
    *value = std::make_shared<ui::Label>(ui::Rect::make(55, 0, width - 65, 40));
    (*value)->setFont(ui::Font::systemFont(15));
    row->addSubview(*value);
  } else {
    titleLabel->setFrame(ui::Rect::make(10, 0, width - 100, 40));
  }
  row->addSubview(titleLabel);
  scrollView_->addSubview(row);
  return row;
}

void ChannelViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  DetectNetwork();
  setTopViewWithTitle(kTitle, false);
  const ui::Size screen = ui::Screen::main().size();
  // The tap and switch callbacks below are kept by views this screen owns. A shared pointer in
  // them would form a cycle and keep the screen alive for good.
  const auto weak = weakSelf();

  scrollView_ = std::make_shared<ui::ScrollView>(ui::Rect::make(0, startX, screen.width, screen.height - startX));
  scrollView_->setShowsVerticalScrollIndicator(false);
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  view()->addSubview(scrollView_);

  nameLabel_ = std::make_shared<ui::Label>(ui::Rect::make(0, 20, screen.width, 25));
  nameLabel_->setFont(ui::Font::boldSystemFont(15));
  nameLabel_->setTextAlignment(ui::TextAlignment::Center);
  scrollView_->addSubview(nameLabel_);
  // A radius of 33.5 is half of 67, so the clipped picture becomes a circle, centred on the
  // screen.
  headImage_ = std::make_shared<ui::ImageView>(ui::Rect::make(screen.width / 2 - 33.5, 55 - 0, 67, 67));
  headImage_->layer()->setCornerRadius(33.5);
  headImage_->setClipsToBounds(true);
  headImage_->setImage(ui::Image::named("people_man.png"));
  scrollView_->addSubview(headImage_);
  gameIcon_ = std::make_shared<ui::ImageView>(ui::Rect::make(screen.width / 2 + 18, 102, 18, 18));
  gameIcon_->layer()->setCornerRadius(9);
  gameIcon_->setClipsToBounds(true);
  scrollView_->addSubview(gameIcon_);
  dateLabel_ = std::make_shared<ui::Label>(ui::Rect::make(0, 132, screen.width, 20));
  dateLabel_->setFont(ui::Font::systemFont(12));
  dateLabel_->setTextColor(ui::Color::gray());
  dateLabel_->setTextAlignment(ui::TextAlignment::Center);
  scrollView_->addSubview(dateLabel_);

  introRow_ = makeRow("介绍", &introLabel_);
  // No line limit, since setViewFrame measures the full height of the text and the row grows with
  // it.
  introLabel_->setNumberOfLines(0);
  themeRow_ = makeRow("主题", &themeLabel_);
  authorRow_ = makeRow("作者", &authorLabel_);
  ownerMark_ = std::make_shared<ui::ImageView>(ui::Image::named("RSSOwner"));
  ownerMark_->setFrame(ui::Rect::make(55, 10, 20, 20));
  ownerMark_->setHidden(true);
  authorRow_->addSubview(ownerMark_);
  auto authorArrow = std::make_shared<ui::ImageView>(ui::Image::named("right_arrow"));
  authorArrow->setFrame(ui::Rect::make(screen.width - 25, 12.5, 10, 15));
  authorRow_->addSubview(authorArrow);
  authorRow_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
    if (auto self = weak.lock()) self->autherTap();
  }));

  switchRow_ = makeRow("接收消息", nullptr);
  receiveSwitch_ = std::make_shared<ui::Switch>(ui::Rect::make(screen.width - 61, 4.5, 51, 31));
  receiveSwitch_->addTarget(
      [weak](ui::Control&) {
        if (auto self = weak.lock()) self->changeChannelInfoState();
      },
      ui::ControlEvents::ValueChanged);
  switchRow_->addSubview(receiveSwitch_);
  // Must be hidden before the first layoutRows, which reads this flag to decide whether the row
  // takes up room.
  switchRow_->setHidden(true);

  historyRow_ = makeRow("查看历史信息", nullptr);
  auto historyArrow = std::make_shared<ui::ImageView>(ui::Image::named("right_arrow"));
  historyArrow->setFrame(ui::Rect::make(screen.width - 25, 12.5, 10, 15));
  historyRow_->addSubview(historyArrow);
  historyRow_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
    if (auto self = weak.lock()) self->libaryTap();
  }));

  dingyueButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(10, 0, screen.width - 20, 44));
  dingyueButton_->setBackgroundImage(ui::Image::named("group_list_btn1"), ui::ControlState::Normal);
  dingyueButton_->setTitle(std::string(kSubscribe), ui::ControlState::Normal);
  dingyueButton_->addTarget(
      [weak](ui::Control&) {
        if (auto self = weak.lock()) self->didDingyueBtnAction();
      },
      ui::ControlEvents::TouchUpInside);
  scrollView_->addSubview(dingyueButton_);
  layoutRows();

  getInfoFromNet();

  moreButton_ = rightButton(ui::Image::named("dian"), ui::Image::named("dianxia"), [weak](ui::Control&) {
    if (auto self = weak.lock()) self->cleanBtnClick();
  });
  moreButton_->setHidden(true);
  view()->addSubview(moreButton_);

  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("请求中...");
  view()->addSubview(hud);
  // Shown directly, because getInfoFromNet was called before the hud existed and passes an empty
  // prepare step.
  hud->show(true);

  const double top = marginTop;
  auto back = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(0, top, 40, 44));
  back->setImage(ui::Image::named("backButton"), ui::ControlState::Normal);
  back->setImage(ui::Image::named("backButton_click"), ui::ControlState::Highlighted);
  back->addTarget(
      [weak](ui::Control& sender) {
        if (auto self = weak.lock()) self->backButtonClick(&sender);
      },
      ui::ControlEvents::TouchUpInside);
  view()->addSubview(back);
}

// Runs at each appearance, so the tab bar is hidden again on coming back from a pushed page, which
// viewDidLoad would not do.
void ChannelViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  Custom_tabbar::showTabBar().hideTabBar(true);
}

// Places the rows from the measured height h of the introduction. Up to 25 it counts as a single
// line and y is 20; above that y is h, and the introduction row is y + 20 tall in both cases. With
// h 18 the row runs from 172 to 212 and the author row starts at 254; with h 60 it ends at 252 and
// the author row starts at 294. The fields and the switch row's hidden flag must be up to date
// before the call.
void ChannelViewController::layoutRows() {
  const double width = ui::Screen::main().size().width;
  const double h = introduceLBHeight_;
  const double y = h > 25 ? h : 20;
  introRow_->setFrame(ui::Rect::make(0, 172, width, h > 25 ? h + 20 : 40));
  introLabel_->setFrame(ui::Rect::make(55, 10, width - 65, h > 25 ? h : 20));
  themeRow_->setFrame(ui::Rect::make(0, y + kThemeTop, width, 40));
  authorRow_->setFrame(ui::Rect::make(0, y + 234, width, 40));
  switchRow_->setFrame(ui::Rect::make(0, y + kLowerRowTop, width, 40));
  // Subscribed, the history row lies under the switch row and the button as much lower.
  const bool switchShown = !switchRow_->isHidden();
  historyRow_->setFrame(ui::Rect::make(0, y + kLowerRowTop + (switchShown ? 41 : 0), width, 40));
  // With h 60, the button lies at 425 when not subscribed, and at 60 + 364 + 41 = 465 when
  // subscribed with the switch row shown.
  dingyueButton_->setFrame(
      ui::Rect::make(10, (isDingYue_ ? h + 364 : h + 365) + (switchShown ? 41 : 0), width - 20, 44));
  const ui::Size screen = ui::Screen::main().size();
  scrollView_->setContentSize({screen.width, screen.height + h});
}

// The one place that turns the subscription into what is visible. A subscriber gets the switch,
// the more button and the kEnter title; others get just the button with kSubscribe; the owner gets
// none of the three. layoutRows comes last because it reads isDingYue_ and the switch row's hidden
// flag set here.
void ChannelViewController::showSubscribedState(bool subscribed) {
  isDingYue_ = subscribed;
  // Without the empty check, a missing owner id and a missing user id would be equal and make the
  // user the owner.
  const bool owner = !ownUserId_.empty() && ownUserId_ == accountsMyUserId();
  switchRow_->setHidden(!subscribed || owner);
  moreButton_->setHidden(!subscribed || owner);
  dingyueButton_->setHidden(owner);
  dingyueButton_->setTitle(std::string(subscribed ? kEnter : kSubscribe), ui::ControlState::Normal);
  layoutRows();
}

// ---- Requests ----

void ChannelViewController::getInfoFromNet() {
  const auto weak = weakSelf();
  RequestForResultManager::singleton().requestResult(
      accountParams(), RequestForResultManager::Prepare{}, RequestCode::kPublicAccounts356,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        // A reply that is not an object is not stored, and the page stays as viewDidLoad built it.
        if (!entity.is_object()) return;
        ChannelManager::storeChannelInfo(entity);
        self->setViewFrame(entity);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        // Without a reply it is not known whether the user subscribes, so the button must not act
        // on isDingYue_.
        self->dingyueButton_->setEnabled(false);
        self->showErrorMsg(error);
      },
      className());
}

// Fills the page from the account's record. ownUserId_ and introduceLBHeight_ have to be set
// before the last line, because showSubscribedState checks the owner and its layoutRows call uses
// the height.
void ChannelViewController::setViewFrame(const base::Json& info) {
  const ui::Size screen = ui::Screen::main().size();
  nameLabel_->setText(GameCommon::fieldText(info, "name"));
  UIImageViewNetImage::setImageWithURL(*headImage_, ImageService::getImageStr(GameCommon::fieldText(info, "img"), 134),
                                       ui::Image::named("people_man.png"));
  UIImageViewNetImage::setImageWithURL(
      *gameIcon_, ImageService::getImageUrl2(GameCommon::putoutgameIconWithGameId(GameCommon::fieldText(info, "gameid"))));
  dateLabel_->setText("创建于：" + DateTimeManager::singleton().showTimeYHD(GameCommon::fieldText(info, "createTime")));
  const std::string introduction = GameCommon::fieldText(info, "introduction");
  introLabel_->setText(introduction);
  themeLabel_->setText(GameCommon::fieldText(info, "theme"));
  const std::string author = GameCommon::fieldText(info, "author");
  authorLabel_->setText(author);
  chilId_ = GameCommon::fieldText(info, "id");
  ownUserId_ = GameCommon::fieldText(info, "ownUserId");

  // The width and font must match those of introLabel_ in layoutRows and makeRow, or the height
  // would not fit the wrapped text: 320 - 65 = 255 in both places. The 10000 only leaves the
  // height free to grow.
  introduceLBHeight_ =
      NSStringStringFrame::boundingRectWithSize(introduction, ui::Size{screen.width - 65, 10000}, ui::Font::systemFont(15))
          .height;
  const double authorWidth =
      NSStringStringFrame::boundingRectWithSize(author, ui::Size{screen.width - 95, 20}, ui::Font::systemFont(15)).width;
  // Puts the mark 5 to the right of the name, which starts at 55: a name 60 wide puts it at 120.
  ownerMark_->setFrame(ui::Rect::make(55 + authorWidth + 5, 10, 20, 20));
  ownerMark_->setHidden(false);
  // Both flags are inverted: "0" means messages are received, and below that the user is
  // subscribed. Another value counts as no.
  receiveSwitch_->setOn(GameCommon::fieldText(info, "infoState") == "0");
  showSubscribedState(GameCommon::fieldText(info, "isSubscri") == "0");
}

// The page changes only in the success callback. The switch is set on there before
// showSubscribedState reveals its row, and two notifications go out, one naming the account and
// one without data, after the page has its new state.
void ChannelViewController::dingYue() {
  const auto weak = weakSelf();
  RequestForResultManager::singleton().requestResult(
      accountParams(),
      [weak] {
        if (auto self = weak.lock(); self && self->hud) self->hud->show(true);
      },
      RequestCode::kPublicAccounts359,
      [weak](const io::HttpOperationRef&, const base::Json&) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        self->receiveSwitch_->setOn(true);
        auto& center = base::NotificationCenter::defaultCenter();
        center.post("RssChannel_ToChannelMsgViewController", nullptr,
                    base::Json{{"chlId", self->channelId_}, {"isShow", "NO"}});
        self->showMessageWindowWithContent("订阅成功", 0);
        self->showSubscribedState(true);
        center.post("NewDingYue", nullptr, nullptr);
      },
      hideOverlayAndShowError(), className());
}

// Sends the same coding as "infoState" in the account's record, "0" for receiving. The switch has
// already moved when this runs, so success needs no change to it.
void ChannelViewController::setAcceptChannelInfoState(bool receive) {
  const auto weak = weakSelf();
  base::Json params = accountParams();
  params["state"] = receive ? "0" : "1";
  RequestForResultManager::singleton().requestResult(
      params,
      [weak] {
        if (auto self = weak.lock(); self && self->hud) self->hud->show(true);
      },
      RequestCode::kPublicAccounts361,
      [weak](const io::HttpOperationRef&, const base::Json&) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        // The screen may be gone when the 0.3 seconds are over, so the timer takes the weak
        // pointer and locks it again.
        base::Timer::scheduled(0.3, false, [weak](base::Timer&) {
          if (auto later = weak.lock()) later->showMessageWindowWithContent("操作成功", 0);
        });
      },
      [weak, receive](const io::HttpOperationRef&, const base::Json& error) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        // The server kept the old state: so does the switch.
        self->receiveSwitch_->setOn(!receive);
        self->showErrorMsg(error);
      },
      className());
}

// The counterpart of dingYue, with "isShow" turned to "YES". The page goes back to the
// unsubscribed state in the success callback, and the local record is deleted by chilId_, the id
// that came with the stored reply.
void ChannelViewController::cancleDingYue() {
  DetectNetwork();
  const auto weak = weakSelf();
  RequestForResultManager::singleton().requestResult(
      accountParams(),
      [weak] {
        if (auto self = weak.lock(); self && self->hud) self->hud->show(true);
      },
      RequestCode::kPublicAccounts362,
      [weak](const io::HttpOperationRef&, const base::Json&) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        self->showSubscribedState(false);
        base::NotificationCenter::defaultCenter().post("RssChannel_ToChannelMsgViewController", nullptr,
                                                       base::Json{{"chlId", self->channelId_}, {"isShow", "YES"}});
        ChannelManager::deleteChannelLocally(self->chilId_);
      },
      hideOverlayAndShowError(), className());
}

// ---- Taps ----

void ChannelViewController::didDingyueBtnAction() {
  // One button does two jobs, chosen by isDingYue_: it subscribes first, and once subscribed opens
  // the account's list.
  if (!isDingYue_) {
    dingYue();
    return;
  }
  auto list = std::make_shared<RSSChannelListController>();
  list->setChannelId(chilId_);
  list->setChannelName(nameLabel_->text());
  if (auto* navigation = navigationController()) navigation->pushViewController(list, true);
}

// Runs after the switch has moved, so isOn() is the state the user wants, not the old one.
void ChannelViewController::changeChannelInfoState() { setAcceptChannelInfoState(receiveSwitch_->isOn()); }

void ChannelViewController::autherTap() {
  // The owner is known only from the reply; before it, or when it names none, the tap does
  // nothing.
  if (ownUserId_.empty()) return;
  auto page = ScreenRegistry::make("NewUserInfoController",
                                   base::Json{{"userId", ownUserId_}, {"className", "ChannelViewController"}});
  if (!page) return;
  if (auto* navigation = navigationController()) navigation->pushViewController(page, true);
}

void ChannelViewController::libaryTap() {
  auto history = std::make_shared<RSSChannelHistoryListController>();
  // Uses the opener's id, so the history can be opened before the account has loaded.
  history->setRss_channelId(channelId_);
  if (auto* navigation = navigationController()) navigation->pushViewController(history, true);
}

void ChannelViewController::cleanBtnClick() {
  // The button titles are also the keys by which the sheet's clickedButtonAtIndex tells the
  // choices apart, so both places must change together.
  sheet_ = std::make_shared<ui::ActionSheet>("", weakSelf(), std::string("取消"), std::string("取消订阅"),
                                             std::vector<std::string>{"举报"});
  sheet_->showInView(view().get());
}

// Compares titles rather than indexes, so the order of the buttons does not matter. The cancel
// title matches neither branch and nothing happens.
void ChannelViewController::clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) {
  const std::string title = sheet.buttonTitleAtIndex(buttonIndex);
  if (title == "举报") {
    if (!isEnableNetwork()) {
      DetectNetwork();
      return;
    }
    // Kind "4" reports a public account, named by its id.
    auto report = ScreenRegistry::make("ReportViewController", base::Json{{"chilId", chilId_}, {"repoType", "4"}});
    if (!report) return;
    if (auto* navigation = navigationController()) navigation->pushViewController(report, true);
  } else if (title == "取消订阅") {
    // Choosing to unsubscribe only asks; the request is sent from the alert's handler below, which
    // knows this alert by its tag.
    alert_ = std::make_shared<ui::AlertView>("提示", "是否取消订阅", weakSelf(), "取消", std::vector<std::string>{"确定"});
    alert_->setTag(kCancelAlertTag);
    alert_->show();
  }
}

// Alerts with another tag belong to the base class and are passed on, so its own dialogs keep
// working on this screen.
void ChannelViewController::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  if (alert.tag() != kCancelAlertTag) {
    BaseViewController::clickedButtonAtIndex(alert, buttonIndex);
    return;
  }
  if (buttonIndex != alert.cancelButtonIndex()) cancleDingYue();
}
