/*
 * Hosts the conversation list and keeps it in step with app notifications and the chat connection.
 * Two groups of observers do this: the list group, driven by kListNotifications, is renewed at
 * each signed-in appearance and can be switched off by "clearNo", while the connection group lives
 * from constructor to destructor. Connection events may come before the view exists, so they are
 * kept in connection_ and shown at the end of viewDidLoad. Taps come back from messageView_
 * through messageViewOnClick, which pushes the chosen screen.
 */
#include "messages/MainMessageListViewController.h"

#include "app/Custom_tabbar.h"
#include "app/ReusedChatScreen.h"
#include "app/TempData.h"
#include "base/NotificationCenter.h"
#include "base/Queue.h"
#include "app/MImageCache.h"
#include "messages/MessageScreens.h"
#include "net/DetailMsgCountManager.h"
#include "net/NetManager.h"
#include "ui/Button.h"
#include "ui/IndeterminateProgressView.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"

namespace {

// Refresh and Reload ignore what the notification carries; Normal, Group and News hand its
// userInfo to messageView_. A new value also needs a case in the switch of addNotification().
enum class Effect { Refresh, Reload, Normal, Group, News };

struct ListNotification {
  const char* name;
  Effect effect;
};

constexpr ListNotification kListNotifications[] = {
    {"newMessageReceived", Effect::Refresh},
    {"deleteAttentionReceived", Effect::Refresh},
    {"uploadSayHiType", Effect::Refresh},
    {"otherMessage", Effect::Refresh},
    {"recommend", Effect::Refresh},
    {"newsMessage", Effect::News},
    {"joinGroupMessage", Effect::Refresh},
    {"joinGroupSuccessMessage", Effect::Refresh},
    {"joinTeamMessage", Effect::Refresh},
    {"groupInfoUpdatedSuccess", Effect::Refresh},
    {"uploadFinishGroupMemberInfo", Effect::Refresh},
    {"teamInfoUpdatedSuccess", Effect::Reload},
    {"updateTeamMemberCount", Effect::Reload},
    {"disbandGroup", Effect::Refresh},
    {"teamMessage", Effect::Refresh},
    {"teamRecommend", Effect::Refresh},
    {"kickOffGroupGroup", Effect::Refresh},
    {"disbandMyTeam", Effect::Refresh},
    {"my_normalchatmsg", Effect::Normal},
    {"my_groupchatmsg", Effect::Group},
    {"my_groupchatmsgnum", Effect::Refresh},
    {"channelInfos", Effect::Refresh},
    {"updatechannel", Effect::Refresh},
    {"reloadMessageCount", Effect::Reload},
    {"sendGroupNotice", Effect::Reload},
};

base::NotificationCenter& center() { return base::NotificationCenter::defaultCenter(); }

}  // namespace

// The connection's notifications come from launch on, long before the tab is first opened; the
// list shows what they said once it is built.
MainMessageListViewController::MainMessageListViewController() { XMPPNotification(); }

// Each group is registered under the address of its own member, which lets one be removed without
// the others. All four must go here, because their callbacks hold a bare this, as does
// messageView_ through its delegate.
MainMessageListViewController::~MainMessageListViewController() {
  center().removeObserver(&listObservers_);
  center().removeObserver(&clearNoObserver_);
  center().removeObserver(&addNoObserver_);
  center().removeObserver(&connectionObservers_);
  if (messageView_) messageView_->setDelegate(nullptr);
}

// startUI() must come before showConnection(), which uses messageView_ without a check when the
// connection has already failed.
void MainMessageListViewController::viewDidLoad() {
  BaseScrollerController::viewDidLoad();
  // From now on the list counts live messages itself.
  DetailMsgCountManager::singleton().clearNotification();
  initBaseTopTitleView(kTitle, {});
  startUI();
  showConnection();
}

void MainMessageListViewController::showConnection() {
  switch (connection_) {
    case Connection::Trying: showConnectProgress(); break;
    case Connection::Failed: messageView_->showErrorMessage(); break;
    case Connection::Unknown:
    case Connection::SignedIn:
    case Connection::Lost: break;
  }
}

void MainMessageListViewController::startUI() {
  auto add = rightButton(MImageCache::sharedImageCache().imageFromKey("addPerson"),
                         MImageCache::sharedImageCache().imageFromKey("addPerson_click"),
                         [this](ui::Control&) { addContact(); });
  view()->addSubview(add);
  const ui::Size screen = ui::Screen::main().bounds().size;
  messageView_ = std::make_shared<MessageView>(
      ui::Rect::make(0, startX, screen.width, screen.height - startX - kTabBarHeight));
  messageView_->setDelegate(this);
  view()->addSubview(messageView_);
}

// The list group is removed before it is added, since this runs at every appearance and a second
// registration would handle each notification twice. Without a login nothing is registered here.
void MainMessageListViewController::viewWillAppear(bool animated) {
  BaseScrollerController::viewWillAppear(animated);
  if (!TempData::sharedInstance().isHaveLogin()) return;
  removeNotification();
  addNotification();
  center().post("clearChatNoticifation");
}

void MainMessageListViewController::viewDidAppear(bool animated) {
  BaseScrollerController::viewDidAppear(animated);
  setOrientationPortrait();
  setExclusiveTouchForButtons(*view());
  if (!TempData::sharedInstance().isHaveLogin() || !messageView_) return;
  if (messageView_->hud()) messageView_->bringSubviewToFront(messageView_->hud().get());
  messageView_->clearAskedChannels();
  messageView_->setFirstSayHiMsg();
  messageView_->refreMsgAndTable();
}

void MainMessageListViewController::addNotification() {
  for (const ListNotification& entry : kListNotifications) {
    // The effect is copied into the callback, so it does not depend on the loop's entry when a
    // notification arrives later.
    const Effect effect = entry.effect;
    center().addObserver(&listObservers_, entry.name, nullptr, [this, effect](const base::Notification& note) {
      if (!messageView_) return;
      switch (effect) {
        case Effect::Refresh: messageView_->displayMsgsForDefaultView(); break;
        case Effect::Reload: messageView_->reloadData(); break;
        case Effect::Normal: messageView_->onNormalChatMessage(note.userInfo); break;
        case Effect::Group: messageView_->onGroupChatMessage(note.userInfo); break;
        case Effect::News: messageView_->dailynewsReceived(note.userInfo); break;
      }
    });
  }
  // One registration each, however often the list is added again.
  center().removeObserver(&clearNoObserver_);
  center().removeObserver(&addNoObserver_);
  center().addObserver(&clearNoObserver_, "clearNo", nullptr, [this](const base::Notification&) { clearMsgNotification(); });
  center().addObserver(&addNoObserver_, "addNo", nullptr, [this](const base::Notification&) { addMsgNotification(); });
}

void MainMessageListViewController::removeNotification() { center().removeObserver(&listObservers_); }

// "addNo" stays registered, so that notification can bring the list group back after this.
void MainMessageListViewController::clearMsgNotification() {
  removeNotification();
  center().removeObserver(&clearNoObserver_);
}

// The refresh picks up what arrived while the list group was off. "addNo" is removed last because
// addNotification() has just registered it again.
void MainMessageListViewController::addMsgNotification() {
  removeNotification();
  addNotification();
  if (messageView_) messageView_->displayMsgsForDefaultView();
  center().removeObserver(&addNoObserver_);
}

// Called once, from the constructor, and not repeated at appearances. Example: "startConnect" sets
// Trying and a disconnect then counts as a failure, but after "connectSuccess" the same disconnect
// with the network up only sets Lost and shows nothing.
void MainMessageListViewController::XMPPNotification() {
  const auto observe = [this](const char* name, std::function<void()> action) {
    center().addObserver(&connectionObservers_, name, nullptr,
                         [action = std::move(action)](const base::Notification&) { action(); });
  };
  // Until the view is loaded only what was said is kept; showConnection() shows it at the load.
  observe("startConnect", [this] {
    connection_ = Connection::Trying;
    if (messageView_) showConnectProgress();
  });
  observe("connectSuccess", [this] {
    connection_ = Connection::SignedIn;
    if (messageView_) messageView_->hideErrorMessage();
    hideConnectProgress();
  });
  observe("connectFail", [this] { connectionFailed(); });
  observe("Notification_disconnect", [this] {
    // A try that ends before it signed in has failed as surely as one that found no address
    // (the server refused it, closed it, or could not be reached): without this the bar would
    // turn on for as long as the chat server stays away, over a list that says nothing.
    if (!isEnableNetwork() || connection_ == Connection::Trying) {
      connectionFailed();
      return;
    }
    // A signed-in connection that ends is taken up again at once; the next try shows the bar.
    if (connection_ == Connection::SignedIn) connection_ = Connection::Lost;
  });
  observe("userInfoUpdatedSuccess", [this] {
    if (messageView_) messageView_->reloadData();
  });
}

// The state is recorded and the bar stopped before the session check, so an expired session still
// ends the progress display and only the error message is left out.
void MainMessageListViewController::connectionFailed() {
  connection_ = Connection::Failed;
  hideConnectProgress();
  // A session the server ended is no want of network: its alert asks the user to sign in again.
  if (NetManager::singleton().sessionExpired()) return;
  if (messageView_) messageView_->showErrorMessage();
}

// Needs a controller already owned by a shared_ptr, because of shared_from_this(). The
// constructor's observers meet this by calling it only once messageView_ exists. The bar is added
// in a later turn of the main queue, and connecting_ tells that turn whether it is still wanted:
// "startConnect" followed at once by "connectFail" shows no bar.
void MainMessageListViewController::showConnectProgress() {
  connecting_ = true;
  std::weak_ptr<ui::ViewController> weak = shared_from_this();
  base::Queue::main().async([weak] {
    auto self = std::static_pointer_cast<MainMessageListViewController>(weak.lock());
    // The connection may have ended before this turn of the run loop.
    if (!self || !self->connecting_) return;
    // A bar already in this view is kept, so repeated tries do not stack several.
    if (self->progressView_ && self->progressView_->superview() == self->view().get()) return;
    const double width = ui::Screen::main().bounds().width();
    self->progressView_ =
        std::make_shared<ui::IndeterminateProgressView>(ui::Rect::make(0, self->startX, width, kProgressHeight));
    self->progressView_->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth |
                                             ui::AutoresizingMask::FlexibleBottomMargin);
    self->view()->addSubview(self->progressView_);
    self->progressView_->startAnimating();
  });
}

// Clearing connecting_ also cancels a bar that is queued but not yet built, which stopAnimating()
// alone could not reach.
void MainMessageListViewController::hideConnectProgress() {
  connecting_ = false;
  if (progressView_) progressView_->stopAnimating();
}

void MainMessageListViewController::addContact() {
  Custom_tabbar::showTabBar().hideTabBar(true);
  if (auto* navigation = navigationController()) {
    navigation->pushViewController(MessageScreens::make("AddFriendsViewController"), true);
  }
}

// Choosing the character already shown does nothing. Otherwise characterInfo_ is updated before
// the base class and messageView_ are told, so both run with the new character in place.
void MainMessageListViewController::selectCharacter(SelectCharacterMenu* menu, const base::Json& characterDic) {
  if (!isChangCharacter(characterDic)) return;
  characterInfo_ = characterDic;
  BaseScrollerController::selectCharacter(menu, characterDic);
  if (messageView_) messageView_->changCharacter(characterDic);
}

// Only the list group is dropped; the connection group goes on updating connection_.
void MainMessageListViewController::clearNotificationMethod() { removeNotification(); }

// With present set, a chat screen already on top makes the request void, so a second chat is not
// stacked on it. Without present the controller is pushed whatever is on top.
void MainMessageListViewController::messageViewOnClick(MessageView&, std::shared_ptr<ui::ViewController> controller,
                                                       bool present) {
  auto* navigation = navigationController();
  if (navigation == nullptr) return;
  if (present && dynamic_cast<ReusedChatScreen*>(navigation->topViewController()) != nullptr) return;
  navigation->pushViewController(std::move(controller), true);
}
