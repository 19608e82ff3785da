// The chat screen's construction, appearing and leaving: the hand-over of incoming messages
// with the messages tab, drafts, the chat background, the first page and marking read.

#include "chat/screen/ChatHistoryQueue.h"
#include "chat/screen/KKChatController.h"
#include "teams/MCreateTeamView.h"

#include <algorithm>
#include <filesystem>
#include <fmt/format.h>

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "base/Folders.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/NumberText.h"
#include "base/Queue.h"
#include "base/UserDefaults.h"
#include "io/Reachability.h"
#include "media/HandleImage.h"
#include "messages/voice/PlayerManager.h"
#include "messages/voice/RecorderManager.h"
#include "store/CacheDraftManager.h"
#include "store/DataStoreManager.h"
#include "teams/TeamManager.h"
#include "ui/ActionSheet.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/LinkTextLabel.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/PullToRefreshHeader.h"
#include "widgets/MJDIYHeader.h"
#include "chat/screen/BatchDetailManager.h"
#include "chat/screen/CustomInputView.h"
#include "chat/screen/MessagetTypeFactory.h"
#include "ui/TableView.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Touch.h"

namespace {

using base::Json;
using base::Notification;

// Notifications the screen observes while it is shown; registered again at each appearance.
const char* const kAppearanceNames[] = {"newMessageReceived", "my_normalchatmsg",
                                        "my_groupchatmsg",    "messageAck",
                                        "meSendNormalChatMessage", "meSendGroupChatMessage",
                                        "joinTeamMessage"};

// A local static is built on first use, so it exists whenever setKeptBelow is first called. All
// chat screens share the one predicate.
KKChatController::KeptBelow& keptBelow() {
  static KKChatController::KeptBelow kept;
  return kept;
}

}  // namespace

// Setting an empty function turns off the pruning in goBack.
void KKChatController::setKeptBelow(KeptBelow kept) { keptBelow() = std::move(kept); }

KKChatController::KKChatController() = default;

// Takes over only the keys that are present, so an absent key leaves its field as it was: {"type":
// "group"} changes the type and keeps chatWithUser. Anything but an object is ignored.
void KKChatController::setConversation(const Json& settings) {
  if (!settings.is_object()) return;
  const auto given = [&settings](const char* key) { return settings.contains(key); };
  if (given("chatWithUser")) chatWithUser = GameCommon::fieldText(settings, "chatWithUser");
  if (given("type")) type = GameCommon::fieldText(settings, "type");
  if (given("isTeam")) isTeam = base::boolValue(GameCommon::fieldText(settings, "isTeam"));
  if (given("roomId")) roomId = GameCommon::fieldText(settings, "roomId");
  if (given("gameId")) gameId = GameCommon::fieldText(settings, "gameId");
  if (given("unreadMsgCount")) unreadMsgCount = base::integerValue(GameCommon::fieldText(settings, "unreadMsgCount"));
  if (given("isCreateTeam")) isCreateTeam = base::boolValue(GameCommon::fieldText(settings, "isCreateTeam"));
}

// Two removals, because the screen registers under two owners: itself for the observers that last
// as long as it does, and appearanceOwner() for those of one appearance.
KKChatController::~KKChatController() {
  base::NotificationCenter::defaultCenter().removeObserver(this);
  base::NotificationCenter::defaultCenter().removeObserver(appearanceOwner());
}

// Handed to callbacks held by the notification center, the views and the queues, so that none of
// them keeps a closed screen alive. It needs a shared_ptr that already owns the screen, so it
// cannot be used in the constructor.
std::weak_ptr<KKChatController> KKChatController::weakChat() {
  return std::dynamic_pointer_cast<KKChatController>(shared_from_this());
}

// An address one byte into the object: different from the screen's own and unique to it. It serves
// as an identity and must not be dereferenced. Removing observers under it leaves those registered
// in viewDidLoad alone.
const void* KKChatController::appearanceOwner() const {
  return reinterpret_cast<const char*>(this) + 1;
}

std::filesystem::path KKChatController::backgroundFile() {
  return base::Folders::documents() / "chatBgImage" / "chatBgImage.jpg";
}

// ---- Construction ----

void KKChatController::viewDidLoad() {
  RootChatController::viewDidLoad();
  auto& center = base::NotificationCenter::defaultCenter();
  std::weak_ptr<KKChatController> weak = weakChat();
  // These are registered once, under the screen itself, and stay until the destructor, so their
  // handlers also run while another page covers the chat. The locked pointer keeps the screen
  // alive for the length of the call.
  auto observe = [&](const char* name, void (KKChatController::*handler)(const Notification&)) {
    center.addObserver(this, name, nullptr, [weak, handler](const Notification& note) {
      if (auto self = weak.lock()) ((*self).*handler)(note);
    });
  };
  observe("clearChatNoticifation", &KKChatController::clearChatNotification);
  observe(ui::Application::kWillResignActiveNotification,
          &KKChatController::applicationWillResignActive);
  observe(io::Reachability::kReachabilityChangedNotification, &KKChatController::appBecomeActiveWithNet);
  observe("groupInfoUpdatedSuccess", &KKChatController::groupInfoUploaded);
  observe("userInfoUpdatedSuccess", &KKChatController::userInfoUploaded);
  observe("disbandGroup", &KKChatController::onDisbandGroup);
  observe("joinGroupSuccessMessage", &KKChatController::onjoinGroupSuccess);
  observe("kickOffGroupGroup", &KKChatController::onkickOffGroupGroup);
  observe("kickOffMyTeam", &KKChatController::onkickOffGroupGroup);
  observe("updateTeamMemberCount", &KKChatController::teamMemberCountChang);
  observe("referChatBgImage", &KKChatController::referChatBgImageNotification);
  observe("uploadFinishGroupMemberInfo", &KKChatController::groupMemberInfoUploaded);
  observe("joinGroupMessage", &KKChatController::changeGroupShiptype);
  observe("sendSystemMessage", &KKChatController::sendSystemMessage);
  observe("teamInfoUpdatedSuccess", &KKChatController::teamInfoUploadNotification);
  observe(PickedPictures::kReadyNotification, &KKChatController::pickedPictureReady);

  tqSDArray = Json::array();
  tDict.clear();
  moreMenus.clear();
  copyItem = ui::MenuItem{"复制", [weak] {
                            if (auto self = weak.lock()) self->copyMsg();
                          }};
  delItem = ui::MenuItem{"删除", [weak] {
                           if (auto self = weak.lock()) self->deleteMsg();
                         }};
  menu = &ui::MenuController::shared();
  aiteArray = Json::array();
  needAiteArray = Json::array();
  // Taken from type as the view loads, so setConversation has to run before that.
  offHight = type == "group" ? 20 : 0;

  const ui::Rect bounds = view()->bounds();
  // Added before the table so that it lies behind it; the table's clear background lets the
  // picture through.
  bgImageView = std::make_shared<ui::ImageView>(
      ui::Rect::make(0, startX, bounds.width(), bounds.height() - startX - 44));
  bgImageView->setContentMode(ui::ContentMode::ScaleAspectFill);
  bgImageView->setClipsToBounds(true);
  view()->addSubview(bgImageView);
  setBgImage();

  // The gestures and the refresh header are attached only together with a newly made table, so a
  // table that already exists does not get them twice.
  if (!tView) {
    tView = std::make_shared<ui::TableView>(
        ui::Rect::make(0, startX + offsetTopHight, bounds.width(),
                       bounds.height() - startX - offsetTopHight - 44),
        ui::TableViewStyle::Plain);
    tView->setBackgroundColor(ui::Color::clear());
    tView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tView->setDataSource(this);
    tView->setDelegate(this);
    view()->addSubview(tView);
    auto press = std::make_shared<ui::LongPressGestureRecognizer>();
    press->addTarget([weak](ui::GestureRecognizer& recognizer) {
      if (auto self = weak.lock()) self->longPress(recognizer);
    });
    press->setDelegate(this);
    tView->addGestureRecognizer(press);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addTarget([weak](ui::GestureRecognizer&) {
      if (auto self = weak.lock()) self->dotAction();
    });
    tap->setDelegate(this);
    tView->addGestureRecognizer(tap);
    // The type is read when the user pulls, not captured here, so the header follows the screen if
    // it is given another conversation. A type other than the two loads nothing.
    refreshHeader_ = ui::PullToRefreshHeader::create<MJDIYHeader>([weak] {
      auto self = weak.lock();
      if (!self) return;
      if (self->type == "normal") {
        self->loadMoreNormalChatMessages();
      } else if (self->type == "group") {
        self->loadMoreGroupChatMessages(kPageSize);
      }
      self->hideAiterMenu();
      self->hideUnReadLable();
    });
    refreshHeader_->attachTo(*tView);
  }
  // The input bar and the top bar (with a group's activity ball), then the panels that lie over
  // both while they show: the recording indicator covers the ball.
  view()->addSubview(inPutView());
  setTopViewWithTitle();
  initInputViews();
  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("正在处理...");
  view()->addSubview(hud);
  if (isTeam) initTopMenuView();
}

// ---- Appearing ----

void KKChatController::viewWillAppear(bool animated) {
  RootChatController::viewWillAppear(animated);
  observeKeyboard();
  setBgImage();
  Custom_tabbar::showTabBar().hideTabBar(true);
  // The counterpart "addNo" is posted when the chat is left or cleared. Neither it nor the removal
  // of the appearance observers happens when a page merely covers the chat with oTherPage set.
  base::NotificationCenter::defaultCenter().post("clearNo");
  // Removing comes first because a return from a page opened with oTherPage set finds the
  // observers still registered; adding them again would let one message be handled twice.
  removeAppearanceObservers();
  addAppearanceObservers();
  isBackPage = false;
  if (topImageView) topImageView->setBackgroundColor(getColor());
  refreTitleText();
  setActiviteBall();
  restoreDraft();
  showErrorDialog();
  goBack();
  layoutTable();
  // The id still matches only if nothing reset it: leaving for good and clearChatNotification both
  // do. On a match the loaded rows are kept, and after a covering page the scroll position too.
  // Any other case loads the conversation from the store.
  if (lastObjectId && *lastObjectId == chatWithUser) {
    if (!oTherPage) scrollTableViewToLast(true);
  } else {
    lastObjectId = chatWithUser;
    reInitData();
  }
  // Cleared after the branch above has read it, so it covers one return only: the next
  // disappearance counts as leaving unless the flag is set again.
  oTherPage = false;
}

void KKChatController::viewDidAppear(bool animated) {
  RootChatController::viewDidAppear(animated);
  // The flag is used up by one appearance, so the keyboard does not come up by itself on later
  // ones.
  if (!backFromMemberPicker_) return;
  backFromMemberPicker_ = false;
  // The "@" typed and the name picked, if any, are in the field: typing goes on after them.
  if (textView && !textView->isHidden()) textView->becomeFirstResponder();
}

// The names registered here must be the same as in kAppearanceNames, the list that removal walks.
// A name added only here would stay registered after the chat is left and be registered once more
// at the next appearance.
void KKChatController::addAppearanceObservers() {
  auto& center = base::NotificationCenter::defaultCenter();
  std::weak_ptr<KKChatController> weak = weakChat();
  const void* owner = appearanceOwner();
  auto observe = [&](const char* name, void (KKChatController::*handler)(const Notification&)) {
    center.addObserver(owner, name, nullptr, [weak, handler](const Notification& note) {
      if (auto self = weak.lock()) ((*self).*handler)(note);
    });
  };
  observe("newMessageReceived", &KKChatController::newMesgReceived);
  observe("my_normalchatmsg", &KKChatController::newMesgReceived);
  observe("my_groupchatmsg", &KKChatController::newMesgReceived);
  observe("messageAck", &KKChatController::messageAck);
  observe("meSendNormalChatMessage", &KKChatController::newMeSendNormalChatMessage);
  observe("meSendGroupChatMessage", &KKChatController::newMeSendGroupChatMessage);
  observe("joinTeamMessage", &KKChatController::joinTeamReceived);
  // sendSystemMessage reads this flag to tell a live chat from one that was left.
  observing_ = true;
}

void KKChatController::removeAppearanceObservers() {
  auto& center = base::NotificationCenter::defaultCenter();
  for (const char* name : kAppearanceNames) center.removeObserver(appearanceOwner(), name);
  observing_ = false;
}

void KKChatController::restoreDraft() {
  if (!textView) return;
  // Words left in the field by the conversation this screen showed before were kept as that
  // one's draft when it was left; they are not this one's to send.
  if (textConversation_ != chatWithUser) textView->setText("");
  textConversation_ = chatWithUser;
  // Text already typed for this conversation wins over the stored draft, so a page that covered
  // the chat does not undo later typing. Only an empty field is filled from the cache.
  if (!textView->text().empty()) return;
  textView->setText(CacheDraftManager::singleton().getDraftCache(Json(chatWithUser), *this));
}

void KKChatController::saveDraft() {
  if (!textView) return;
  const std::string text = textView->text();
  auto& drafts = CacheDraftManager::singleton();
  // An empty field removes the stored draft; otherwise words since sent or deleted would come back
  // at the next opening.
  if (text.empty()) {
    drafts.removeDraftCache(Json(chatWithUser), *this);
  } else {
    drafts.addDraftCache(Json(chatWithUser), text, *this);
  }
}

// Gives the table the same frame as at construction, at each appearance, whatever frame it was
// given in between.
void KKChatController::layoutTable() {
  if (!tView) return;
  const ui::Rect bounds = view()->bounds();
  tView->setFrame(ui::Rect::make(0, startX + offsetTopHight, bounds.width(),
                                 bounds.height() - startX - offsetTopHight - 44));
  tView->setDelaysContentTouches(false);
}

// Prunes the navigation stack beneath the chat and stays on the chat. It does nothing without a
// navigation controller, with a single page or with no predicate set.
void KKChatController::goBack() {
  ui::NavigationController* navigation = navigationController();
  if (!navigation) return;
  const std::vector<std::shared_ptr<ui::ViewController>> snapshot = navigation->viewControllers();
  if (snapshot.size() <= 1) return;
  // Every other page between the kept ones and the chat (a user page, a card ...) is dropped.
  const KeptBelow& kept = keptBelow();
  if (!kept) return;
  std::vector<std::shared_ptr<ui::ViewController>> stack;
  // The last page stays whatever the predicate says. For a stack of root, card and chat, with a
  // predicate that accepts only the root, the result is root and chat.
  for (size_t i = 0; i < snapshot.size(); ++i) {
    if (i + 1 == snapshot.size() || kept(*snapshot[i])) stack.push_back(snapshot[i]);
  }
  // Equal sizes mean that nothing was dropped, and the stack is then left untouched.
  if (stack.size() != snapshot.size()) navigation->setViewControllers(std::move(stack), false);
}

// ---- Loading a conversation ----

void KKChatController::reInitData() {
  // The load is started first, but its page is installed in a later turn of the main queue.
  // teamUsershipType, set below, is therefore in place by the time changMsgToRead consults it.
  initMsessage();
  if (type != "group") return;
  if (!isTeam) {
    setGroupNotReadMsgCount();
    return;
  }
  const Json team = TeamManager::singleton().getTeamInfo(gameId, roomId);
  // The number 0 in the team record becomes true here, so the flag's sense is the reverse of the
  // number's.
  teamUsershipType = base::integerValue(GameCommon::fieldText(team, "teamUsershipType")) == 0;
  if (teamUsershipType) initApplyTopMenuIsSHow();
}

void KKChatController::initMsessage() {
  // Numbers the loads so that a late answer can be recognised: if load 5 starts while load 4 is
  // still reading, page 4 arrives, finds 5 and is dropped. This also covers two loads of the same
  // conversation.
  const uint64_t generation = ++loadGeneration_;
  std::weak_ptr<KKChatController> weak = weakChat();
  // Read on a background queue through the store's own context there; installed on the main
  // queue, where the table reads the rows.
  const std::string kind = type;
  // The background block gets copies of both strings, so it does not read the screen's fields
  // while the main queue may be changing them.
  const std::string chat = chatWithUser;
  chatHistoryQueue().async([weak, generation, kind, chat] {
    // A read can give no page at all. That result is passed on as it is, and initMsg turns it into
    // an empty conversation.
    std::optional<Rows> page = messagePage(kind, chat, 0, kPageSize);
    if (page) removeHiddenRows(*page);
    // The lambda is mutable so that the captured page can be moved on to initMsg instead of being
    // copied.
    base::Queue::main().async([weak, generation, page = std::move(page)]() mutable {
      auto self = weak.lock();
      // A page read for an earlier conversation is dropped.
      if (!self || generation != self->loadGeneration_) return;
      self->initMsg(std::move(page));
    });
  });
}

// Runs on the main queue. The order counts: the rows are replaced before the steps that work on
// them, and the table is reloaded before it scrolls, because the end it scrolls to is that of the
// new rows.
void KKChatController::initMsg(std::optional<Rows> page) {
  messages = page.value_or(Rows());
  normalMsgToFinalMsg();
  preparePendingPictures();
  // Marking read waits until here rather than running when the load starts, so a page dropped as
  // outdated does not trigger it.
  changMsgToRead();
  if (tView) tView->reloadData();
  scrollTableViewToLast(false);
  initAiter();
}

// ---- Marking read ----

void KKChatController::changMsgToRead() {
  // The back button's count is refreshed in the completion, once the store has dealt with the
  // unread count; refreshed sooner, it could still include this conversation.
  std::weak_ptr<KKChatController> weak = weakChat();
  if (type == "normal") {
    DataStoreManager::blankMsgUnreadCountForUser(chatWithUser, [weak](bool, std::string) {
      if (auto self = weak.lock()) self->setBackButtonNoreadMsg();
    });
  } else if (type == "group") {
    DataStoreManager::updateDSTeamNotificationMsgCount(
        chatWithUser, "1", [weak](bool, std::string) {
          auto self = weak.lock();
          if (!self) return;
          self->setBackButtonNoreadMsg();
          // Team applications are read only when the team record's teamUsershipType was not 0, as
          // reInitData noted it. The flag is looked at when the completion runs, not when the
          // store is asked.
          if (self->isTeam && !self->teamUsershipType) self->readTeamApplyMsg();
        });
  }
}

// Makes the same store calls as changMsgToRead but without the follow-up: the screen is going
// away, so its back button needs no new count.
void KKChatController::clearUserNotReadMsg() {
  if (type == "normal") {
    DataStoreManager::blankMsgUnreadCountForUser(chatWithUser, nullptr);
  } else if (type == "group") {
    DataStoreManager::updateDSTeamNotificationMsgCount(chatWithUser, "1",
                                                       DataStoreManager::Completion());
  }
}

// ---- Leaving ----

void KKChatController::viewWillDisappear(bool animated) {
  RootChatController::viewWillDisappear(animated);
  // With oTherPage set the chat is only covered: its observers, rows and field stay for the
  // return. Otherwise it is being left, and its draft is saved and its observers are removed.
  if (!oTherPage) {
    if (hud) hud->hide(false);
    // Without an id the next viewWillAppear cannot find a match and so reads the conversation
    // anew, which makes up for messages that arrive while nobody is observing.
    lastObjectId.reset();
    if (refreshHeader_) refreshHeader_->endRefreshing();
    removeAppearanceObservers();
    base::NotificationCenter::defaultCenter().post("addNo");
    RecorderManager::sharedManager().cancelRecording();
    saveDraft();
    resetFinalMsg();
    isBackPage = true;
    // Follows resetFinalMsg so that the table does not go on with row counts from before the
    // reset.
    if (tView) tView->reloadData();
  }
  hideKeyEmView();
  // Done for a covered chat as well as a left one, so messages that came in after the first page
  // was marked do not remain counted as unread.
  clearUserNotReadMsg();
}

void KKChatController::viewDidDisappear(bool animated) {
  RootChatController::viewDidDisappear(animated);
  // Everything here runs whether the chat was covered or left: sound and recording do not go on
  // behind another page.
  stopObservingKeyboard();
  PlayerManager::sharedManager().stopPlaying();
  RecorderManager::sharedManager().cancelRecording();
  hideAiterMenu();
  if (ateamV) ateamV->hideSortingView();
  // Makes the record control touchable again after the recording is cancelled, so it does not stay
  // dead when the chat comes back.
  if (custview) custview->RecordImageView->setUserInteractionEnabled(true);
}

void KKChatController::clearChatNotification(const Notification&) {
  removeAppearanceObservers();
  // From now on it hears nothing of its conversation, whose rows can go stale: a screen left
  // under one of its own pages (its stack popped to the root from there) loads them anew when it
  // is shown again.
  lastObjectId.reset();
  base::NotificationCenter::defaultCenter().post("addNo");
}

// Ends playing and recording but leaves the appearance observers in place, since the chat is still
// the page shown when the app becomes active again.
void KKChatController::applicationWillResignActive(const Notification&) {
  PlayerManager::sharedManager().stopPlaying();
  RecorderManager::sharedManager().cancelRecording();
  if (custview) custview->RecordImageView->setUserInteractionEnabled(true);
}

// What going back does before the base leaves, one page back or to the root alike.
void KKChatController::prepareGoingBack() {
  // Drops the background picture while the page goes away; setBgImage in viewWillAppear loads it
  // again if the screen is reused.
  if (bgImageView) bgImageView->setImage(nullptr);
  if (isTeam && gameId == "2") {
    // The room is read before the first tab shows: its team bar draws itself as it appears.
    const std::string me =
        GameCommon::getNewStringWithId(
            base::UserDefaults::standard().objectForKey("MyUserId").value_or(Json()))
            .value_or("");
    // The key joins conversation and user, so accounts on one device are kept apart: "g1" and "7"
    // give "readAllTeamMessage_g1_7". An id that yields no text leaves the last part empty.
    base::UserDefaults::standard().setBool(
        fmt::format("readAllTeamMessage_{}_{}", chatWithUser, me), true);
    Custom_tabbar::showTabBar().when_tabbar_is_selected(0);
  }
}

void KKChatController::viewDidFinish() {
  prepareGoingBack();
  RootChatController::viewDidFinish();
}

void KKChatController::ceshi() {
  prepareGoingBack();
  RootChatController::ceshi();
}

ui::StatusBarStyle KKChatController::preferredStatusBarStyle() const {
  return ui::StatusBarStyle::LightContent;
}

// ---- Notifications handled here ----

void KKChatController::newMeSendNormalChatMessage(const Notification& note) {
  // The row is made straight from the notification, so the user's own message appears without
  // reading a page from the store again. Anything but an object is dropped, since rows are read by
  // key.
  if (!note.userInfo.is_object()) return;
  addNewOneMessageToTable(base::makeJsonRef(note.userInfo));
}

void KKChatController::newMeSendGroupChatMessage(const Notification& note) {
  if (!note.userInfo.is_object()) return;
  addNewOneMessageToTable(base::makeJsonRef(note.userInfo));
}

void KKChatController::joinTeamReceived(const Notification&) { initApplyTopMenuIsSHow(); }

void KKChatController::appBecomeActiveWithNet(const Notification& note) {
  // note.object carries no type, so the cast relies on this notification being posted with a
  // Reachability as its object. A null object is ignored.
  const auto* reachability = static_cast<const io::Reachability*>(note.object);
  if (reachability && reachability->currentReachabilityStatus() == io::NetworkStatus::ReachableViaWWAN &&
      tView) {
    tView->reloadData();
  }
}

void KKChatController::referChatBgImageNotification(const Notification&) { setBgImage(); }

void KKChatController::groupInfoUploaded(const Notification& note) {
  // This observer lives as long as the screen, so it hears about other groups too; the id test
  // keeps their updates from redrawing this chat.
  if (type != "group" || GameCommon::fieldText(note.userInfo, "groupId") != chatWithUser) return;
  refreTitleText();
  if (tView) tView->reloadData();
}

void KKChatController::userInfoUploaded(const Notification& note) {
  const Json user = note.userInfo.is_object() ? note.userInfo.value("user", Json()) : Json();
  const std::string userId = GameCommon::fieldText(user, "userid");
  if (type == "normal") {
    if (userId != chatWithUser) return;
    refreTitleText();
    if (tView) tView->reloadData();
    return;
  }
  // The card of someone who joined a group shows his picture from his user record, and so do his
  // lines in a team's room, with his name: a record that comes after they were drawn redraws them.
  if (type != "group" || userId.empty() || !tView) return;
  // One match is enough, because the whole table is reloaded. The payload is JSON text inside the
  // row and has to be parsed; one that does not parse counts as no match. The empty id was turned
  // away above, as it would otherwise equal the missing sender of a row without one.
  const bool shown = std::any_of(messages.begin(), messages.end(), [&](const base::JsonRef& row) {
    if (!row) return false;
    if (isTeam && GameCommon::fieldText(*row, "sender") == userId) return true;
    if (MessagetTypeFactory::msgType(*row) != MessagetTypeFactory::kGroupJoined) return false;
    const auto payload = base::parseJson(GameCommon::fieldText(*row, "payload"));
    return payload && GameCommon::fieldText(*payload, "userid") == userId;
  });
  if (shown) tView->reloadData();
}

void KKChatController::onDisbandGroup(const Notification& note) {
  if (GameCommon::fieldText(note.userInfo, "groupId") != chatWithUser) return;
  // The state is fixed here, while the handlers for joining and removal take it from the
  // notification's "state".
  available = "1";
  groupUsershipType = "3";
}

void KKChatController::onjoinGroupSuccess(const Notification& note) {
  if (type != "group" || GameCommon::fieldText(note.userInfo, "groupId") != chatWithUser) return;
  available = GameCommon::fieldText(note.userInfo, "state");
}

void KKChatController::onkickOffGroupGroup(const Notification& note) {
  if (type != "group" || GameCommon::fieldText(note.userInfo, "groupId") != chatWithUser) return;
  // Serves both "kickOffGroupGroup" and "kickOffMyTeam". Whatever the state, it is recorded; only
  // "2" goes on to change groupUsershipType and clear the messages, followed by a reload so that
  // the table shows the cleared list.
  available = GameCommon::fieldText(note.userInfo, "state");
  if (available != "2") return;
  groupUsershipType = "3";
  clearMessage();
  if (tView) tView->reloadData();
}

void KKChatController::changeGroupShiptype(const Notification& note) {
  // Only one msgType of "joinGroupMessage" matters here. The group's id and the new value are not
  // in the notification itself but in its payload, which is JSON text of its own.
  if (type != "group" || GameCommon::fieldText(note.userInfo, "msgType") != "groupUsershipTypeChange") {
    return;
  }
  const Json payload =
      base::parseJson(GameCommon::fieldText(note.userInfo, "payload")).value_or(Json());
  if (GameCommon::fieldText(payload, "groupId") != chatWithUser) return;
  groupUsershipType = GameCommon::fieldText(payload, "groupUsershipType");
  setActiviteBall();
}

void KKChatController::teamMemberCountChang(const Notification& note) {
  // Game and room are compared together: room "5" of one game is not room "5" of another.
  if (GameCommon::fieldText(note.userInfo, "gameId") != gameId ||
      GameCommon::fieldText(note.userInfo, "roomId") != roomId) {
    return;
  }
  refreTitleText();
}

void KKChatController::groupMemberInfoUploaded(const Notification&) {
  if (type != "group") return;
  // Made on first need and then kept, so later notifications reuse it. The block holds the screen
  // weakly because the screen owns the manager; a strong hold would keep both alive for good.
  if (!refermanager) {
    refermanager = std::make_shared<BatchDetailManager>();
    std::weak_ptr<KKChatController> weak = weakChat();
    refermanager->batchDetailBlock = [weak](BatchDetailManager&, bool) {
      base::log::debug("refermanager ---------------");
      auto self = weak.lock();
      if (self && self->tView) self->tView->reloadData();
    };
  }
  refermanager->displayMsgsForDefaultView();
}

// A local system line of a group (a team that filled up, a team created ...), stored before it
// is announced: the open chat shows it at once, as it would after reopening.
void KKChatController::sendSystemMessage(const Notification& note) {
  if (!note.userInfo.is_object()) return;
  if (type != "group" || GameCommon::fieldText(note.userInfo, "groupId") != chatWithUser) return;
  // A chat that was left shows the line with the page it reads when it is opened again.
  if (!observing_) return;
  const std::string msgId = GameCommon::fieldText(note.userInfo, "messageuuid");
  // A line without an id is dropped because it could not be checked against the rows shown; one
  // whose id is already in the table is a repeat and would appear twice.
  if (msgId.empty() || getMsgRowWithId(msgId) >= 0) return;
  addNewOneMessageToTable(base::makeJsonRef(note.userInfo), !endOfTable);
}

// The team record of the open team chat was fetched again: the title shows its member count.
void KKChatController::teamInfoUploadNotification(const Notification& note) {
  if (type != "group" || !isTeam) return;
  if (GameCommon::fieldText(note.userInfo, "groupId") != chatWithUser) return;
  refreTitleText();
}

// ---- Chat background ----

void KKChatController::setBgImage() {
  // Called at load, at each appearance and on "referChatBgImage", so a replaced file is picked up
  // without reopening the chat. A missing or unreadable picture clears the view, and the
  // error_code form keeps a failed file check from throwing.
  if (!bgImageView) return;
  std::error_code error;
  const auto file = backgroundFile();
  std::shared_ptr<ui::Image> picture;
  if (std::filesystem::is_regular_file(file, error)) picture = ui::Image::fromFile(file);
  if (!picture || picture->isEmpty()) {
    bgImageView->setImage(nullptr);
    return;
  }
  const ui::Size size = view()->bounds().size;
  // Scaled to twice the view's size in points: a view of 375 by 667 asks for 750 by 1334.
  bgImageView->setImage(HandleImage::image(picture, {size.width * 2, size.height * 2}));
}

void KKChatController::changChatViewControllerBg() {
  std::weak_ptr<ui::ActionSheetDelegate> delegate =
      std::dynamic_pointer_cast<ui::ActionSheetDelegate>(shared_from_this());
  auto sheet = std::make_shared<ui::ActionSheet>(
      "", delegate, std::optional<std::string>("取消"), std::optional<std::string>(),
      std::vector<std::string>{"更换聊天背景", "恢复默认背景"});
  // The tag lets the screen's sheet delegate tell this sheet from others it may show.
  sheet->setTag(kBackgroundSheetTag);
  sheet->showInView(view().get());
}

void KKChatController::longPress(ui::GestureRecognizer& recognizer) {
  // One long press passes through several states; acting on Began alone opens a single sheet per
  // press.
  if (recognizer.state() == ui::GestureRecognizerState::Began) changChatViewControllerBg();
}

bool KKChatController::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer,
                                                           const ui::Touch& touch) {
  // Walks from the touched view up to the table and refuses the touch when a button or link label
  // lies on the way, so that the control gets it instead of the table's tap or long press. A
  // picture inside a button is refused at the second step. The walk ends at the table, as views
  // above it are not part of a row.
  for (ui::View* view = touch.view(); view; view = view->superview()) {
    if (view == tView.get()) break;
    if (dynamic_cast<ui::Button*>(view) || dynamic_cast<ui::LinkTextLabel*>(view)) return false;
  }
  return RootChatController::gestureRecognizerShouldReceiveTouch(recognizer, touch);
}

void KKChatController::dotAction() { hideKeyEmView(); }
