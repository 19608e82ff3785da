/*
 * Drives the page of one group for the signed-in user on top of the shared base page, which
 * supplies the loading and the group data. On opening it subscribes to four notifications, builds
 * its labels and buttons, then shows the cached group if there is one; the notifications later
 * lead to loadGroup. The role handed to initBottomView decides which buttons appear and which
 * bottom bar is built. Taps go through action sheets and alerts, whose answers are told apart by
 * button title and alert tag before a request is sent. Callbacks hold the page weakly and do
 * nothing once it is gone.
 */
#include "groups/MyGroupInfomationController.h"

#include "app/GameCommon.h"
#include "app/NSStringStringFrame.h"
#include "app/ScreenRegistry.h"
#include "base/NumberText.h"
#include "groups/GroupManager.h"
#include "groups/MyGroupManageZController.h"
#include "app/MImageCache.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "store/DataStoreManager.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"

namespace {

// A post under this name reloads the page whatever it carries, because refreshNet ignores the
// note. The spelling is part of the key, so whoever posts it has to use exactly this string.
constexpr const char* kGroupPageRefresh = "refelsh_groupInfo_tq";
// Posted with the message as its user info once a group notice is stored.
constexpr const char* kGroupNotice = "joinGroupMessage";
// Posted with the group (its "groupId") once the group cache fetched it anew, as it does when
// the server tells that the group's information changed.
constexpr const char* kGroupFetched = "groupInfoUpdatedSuccess";
// Posted with the message (its "msgType" and "groupId") once a received line is stored; a
// member's joining or leaving a group is such a line of the group's chat.
constexpr const char* kMessageStored = "newMessageReceived";
// Used both for the bar itself and for the height taken off the list in initBottomView, so the
// list ends where the bar begins.
constexpr double kGroupPageBarHeight = 40;
// The room between the introduction's text and its photos.
constexpr double kGroupPagePhotoGap = 5;

// Goes through the field's text and converts that to an integer, so callers can compare roles as
// numbers.
int64_t groupPageNumber(const base::Json& group, const char* key) {
  return base::integerValue(GameCommon::fieldText(group, key));
}

// An action sheet of the page; answers its buttons by title.
class GroupPageSheetDelegate : public ui::ActionSheetDelegate {
 public:
  explicit GroupPageSheetDelegate(std::function<void(const std::string&)> chosen)
      : chosen_(std::move(chosen)) {}
  // Cancelling ends here, so the callback only hears titles of real choices. Matching by title
  // rather than index lets one callback serve the owner's sheet and the member's sheet, whose
  // buttons differ.
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) override {
    if (buttonIndex == sheet.cancelButtonIndex()) return;
    chosen_(sheet.buttonTitleAtIndex(buttonIndex));
  }

 private:
  // Has to hold a callable, since it is called without a check. The page owns this delegate
  // through sheetDelegate_, so a callback that captured the page strongly would form a cycle and
  // keep both alive.
  std::function<void(const std::string&)> chosen_;
};

}  // namespace

MyGroupInfomationController::MyGroupInfomationController() : GroupInfoPage(kGroupPagePhotoGap) {}

// A token of 0 means that the observer was never added, as when the page is destroyed before
// viewDidLoad ran. A new observer needs its own token and its own line here.
MyGroupInfomationController::~MyGroupInfomationController() {
  if (refreshToken_ != 0) base::NotificationCenter::defaultCenter().removeObserver(refreshToken_);
  if (roleToken_ != 0) base::NotificationCenter::defaultCenter().removeObserver(roleToken_);
  if (fetchedToken_ != 0) base::NotificationCenter::defaultCenter().removeObserver(fetchedToken_);
  if (membersToken_ != 0) base::NotificationCenter::defaultCenter().removeObserver(membersToken_);
}

// Relies on the page being owned by a shared_ptr, so it can't be used in the constructor or the
// destructor. This is why observers and button targets are set up from viewDidLoad onwards.
std::weak_ptr<MyGroupInfomationController> MyGroupInfomationController::weakPage() {
  return std::static_pointer_cast<MyGroupInfomationController>(shared_from_this());
}

// Gives an empty text for a value outside 0 to 2, which leaves the setting row blank instead of
// naming a wrong setting. The three texts are also the button titles of openMessageSetting, and
// chooseMessageSetting maps them back to numbers, so the wording has to agree in all three places.
std::string MyGroupInfomationController::messageSettingText(int64_t setting) {
  switch (setting) {
    case 0: return "接收消息并提醒";
    case 1: return "屏蔽群消息";
    case 2: return "接收消息但不提醒";
    default: return "";
  }
}

// ---- Opening ----

void MyGroupInfomationController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // Captured by every observer and by the more button below, so that none of them keeps the page
  // alive after it has left the screen.
  std::weak_ptr<MyGroupInfomationController> weak = weakPage();
  refreshToken_ = base::NotificationCenter::defaultCenter().addObserver(
      this, kGroupPageRefresh, nullptr, [weak](const base::Notification& note) {
        if (auto page = weak.lock()) page->refreshNet(note);
      });
  // The group's owner changed the user's role in it: the page asks for the group again, whose
  // answer brings the role and the controls that go with it.
  roleToken_ = base::NotificationCenter::defaultCenter().addObserver(
      this, kGroupNotice, nullptr, [weak](const base::Notification& note) {
        if (auto page = weak.lock()) page->roleChanged(note);
      });
  fetchedToken_ = base::NotificationCenter::defaultCenter().addObserver(
      this, kGroupFetched, nullptr, [weak](const base::Notification& note) {
        if (auto page = weak.lock()) page->groupFetched(note);
      });
  membersToken_ = base::NotificationCenter::defaultCenter().addObserver(
      this, kMessageStored, nullptr, [weak](const base::Notification& note) {
        if (auto page = weak.lock()) page->membersChanged(note);
      });
  DetectNetwork();
  // The labels come first because setViewState and showOwnParts write to them without a null
  // check. In the same way both buttons have to exist before initBottomView runs, as it unhides
  // them directly.
  buildSharedLabels();
  buildPage();
  // Needs headImageView_ and headerView_ in place, so it can't move ahead of the building of the
  // page.
  buildManageButton();

  // The page's own more button, over the header.
  const ui::Size screen = ui::Screen::main().bounds().size;
  // Sits flush with the right edge: on a screen 320 wide it starts at 255 and ends at 320.
  moreButton_ = std::make_shared<ui::Button>(ui::Rect::make(screen.width - 65, 20, 65, 44));
  moreButton_->setImage(MImageCache::sharedImageCache().imageFromKey("dian"),
                        ui::ControlState::Normal);
  // Stays hidden until initBottomView gets a member's role, since leaving, dissolving and
  // reporting are offered from this button.
  moreButton_->setHidden(true);
  moreButton_->addTarget([weak](ui::Control& sender) {
    if (auto page = weak.lock()) page->didLeaveBtnAction(&sender);
  }, ui::ControlEvents::TouchUpInside);
  view()->addSubview(moreButton_);

  hud = std::make_shared<ui::ProgressHUD>(*view());
  view()->addSubview(hud);

  // The background picture is taken from groupDict_ only when a cached group was shown. The
  // message setting below comes from the group manager instead, so it is shown with or without a
  // cached group.
  if (showCachedGroup()) setGroupImage(GameCommon::fieldText(groupDict_, "backgroundImg"), groupId_);
  setViewState(GroupManager::getGroupMsgSettingState(groupId_));
}

void MyGroupInfomationController::buildManageButton() {
  const double width = ui::Screen::main().bounds().width();
  headImageView_->setUserInteractionEnabled(true);
  std::weak_ptr<MyGroupInfomationController> weak = weakPage();
  // Leaves 11 points at the right edge: on a screen 320 wide it runs from 240 to 309. It starts
  // hidden, and only roles 0 and 1 bring it out in initBottomView.
  manageButton_ = std::make_shared<ui::Button>(ui::Rect::make(width - 80, 286, 69, 24));
  manageButton_->setImage(MImageCache::sharedImageCache().imageFromKey("groupManageIMG2"),
                          ui::ControlState::Normal);
  manageButton_->setHidden(true);
  manageButton_->addTarget([weak](ui::Control& sender) {
    if (auto page = weak.lock()) page->didEditBtnAction(&sender);
  }, ui::ControlEvents::TouchUpInside);
  headerView_->addSubview(manageButton_);
}

void MyGroupInfomationController::buildSharedLabels() {
  // Row titles share one column from 10 to 60, and the value labels start at 80, so a longer title
  // has to shrink or it is cut off.
  const auto title = [](const char* text, double y) {
    auto label = std::make_shared<ui::Label>(ui::Rect::make(10, y, 50, 20));
    label->setText(text);
    label->setTextColor(ui::Color::rgb255(164, 164, 163));
    label->setFont(ui::Font::systemFont(14));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(ui::Color::clear());
    return label;
  };
  settingTitleLabel_ = title("群消息", 10);
  nickNameTitleLabel_ = title("群昵称", 10);
  membersTitleLabel_ = title("群成员", 10);
  playingTitleLabel_ = title("正在玩", 30);
  playingTitleLabel_->setAdjustsFontSizeToFitWidth(true);

  // Starts with no width, because setSettingMsg sizes the frame to each text it shows.
  settingLabel_ = std::make_shared<ui::Label>(ui::Rect::make(80, 10, 0, 20));
  settingLabel_->setTextColor(ui::Color::black());
  settingLabel_->setFont(ui::Font::systemFont(13));
  settingLabel_->setBackgroundColor(ui::Color::clear());

  nickNameLabel_ = std::make_shared<ui::Label>(ui::Rect::make(80, 10, 210, 20));
  nickNameLabel_->setFont(ui::Font::systemFont(14));
  nickNameLabel_->setBackgroundColor(ui::Color::clear());
  nickNameLabel_->setText(" ");
}

// Sets the frame along with the text, so the setting should be changed through here and not on the
// label alone. The text is measured in bold 14 while the label draws in regular 13, which leaves a
// little room to spare; the measuring box is 300 by 20.
void MyGroupInfomationController::setSettingMsg(const std::string& text) {
  const double width =
      NSStringStringFrame::boundingRectWithSize(text, {300, 20}, ui::Font::boldSystemFont(14)).width;
  settingLabel_->setFrame(ui::Rect::make(80, 10, width, 20));
  settingLabel_->setText(text);
}

void MyGroupInfomationController::setViewState(int64_t setting) {
  setSettingMsg(messageSettingText(setting));
}

// ---- Loading ----

void MyGroupInfomationController::refreshNet(const base::Notification&) { loadGroup(); }

void MyGroupInfomationController::refreshGroupInfo() { loadGroup(); }

// Stored notices of many kinds arrive under the same name, so the type is checked before the
// payload is parsed. The group id isn't a field of the notice here but sits inside the payload,
// which is itself JSON text. A payload that can't be parsed is replaced by a default value instead
// of raising an error.
void MyGroupInfomationController::roleChanged(const base::Notification& note) {
  if (GameCommon::fieldText(note.userInfo, "msgType") != "groupUsershipTypeChange") return;
  const base::Json payload =
      base::parseJson(GameCommon::fieldText(note.userInfo, "payload")).value_or(base::Json());
  if (GameCommon::fieldText(payload, "groupId") == groupId_) loadGroup();
}

void MyGroupInfomationController::groupFetched(const base::Notification& note) {
  if (GameCommon::fieldText(note.userInfo, "groupId") == groupId_) loadGroup();
}

// Runs for each stored message, ordinary chat lines included, so both filters matter: without the
// type check every line of this group's chat would reload the page. Unlike in roleChanged, the
// group id is read straight from the message.
void MyGroupInfomationController::membersChanged(const base::Notification& note) {
  const std::string msgType = GameCommon::fieldText(note.userInfo, "msgType");
  if (msgType != "inGroupSystemMsgJoinGroup" && msgType != "inGroupSystemMsgQuitGroup") return;
  if (GameCommon::fieldText(note.userInfo, "groupId") == groupId_) loadGroup();
}

// Fills the nickname row from groupDict_, with "未填写" standing in for an empty nickname.
void MyGroupInfomationController::showOwnParts() {
  const std::string nickName = GameCommon::fieldText(groupDict_, "myNickName");
  nickNameLabel_->setText(nickName.empty() ? "未填写" : nickName);
}

// Roles 0, 1 and 2 count as members and get the more button and the chat bar; 0 and 1 also get the
// manage button. Any other value gets the bar for applying. Role 2, for example, sees the more
// button and the chat bar but no manage button.
void MyGroupInfomationController::initBottomView(int64_t shipType) {
  const ui::Size screen = ui::Screen::main().bounds().size;
  const bool member = shipType == 0 || shipType == 1 || shipType == 2;
  if (shipType == 0 || shipType == 1) manageButton_->setHidden(false);
  if (member) moreButton_->setHidden(false);
  // On a screen 568 high the list is 528 high, leaving 40 for the bar. A member who came from the
  // chat gets the full 568, because the bar is hidden there.
  const double height =
      member && isChatPage_ ? screen.height : screen.height - kGroupPageBarHeight;
  tableView_->setFrame(ui::Rect::make(0, 0, screen.width, height));
  // The withdrawing bar is not chosen here, as the role alone doesn't tell of a pending
  // application; it takes a direct call with kBarWithdraw.
  buildbelowbutotnWithArray(member ? kBarChat : kBarApply);
}

// Builds a new bar for each call instead of altering the old one, so the button's title, picture
// and action always belong to the same kind.
void MyGroupInfomationController::buildbelowbutotnWithArray(int64_t kind) {
  const ui::Size screen = ui::Screen::main().bounds().size;
  // Only the newest bar answers taps.
  if (bottomBar_) bottomBar_->removeFromSuperview();
  bottomKind_ = kind;
  bottomBar_ = std::make_shared<ui::View>(
      ui::Rect::make(0, screen.height - kGroupPageBarHeight, screen.width, kGroupPageBarHeight));
  bottomBar_->setBackgroundColor(ui::Color::rgb255(36, 39, 46));
  bottomBar_->setTag(kBottomBarTag);
  // The flag is read when the bar is built, so setIsChatPage has to be called before that; a later
  // change doesn't affect a bar that already exists.
  bottomBar_->setHidden(isChatPage_);

  bottomButton_ =
      std::make_shared<ui::Button>(ui::Rect::make(0, 0, screen.width, kGroupPageBarHeight));
  bottomButton_->setTitleColor(ui::Color::rgb255(232, 232, 232), ui::ControlState::Normal);
  bottomButton_->setTitleColor(ui::Color::gray(), ui::ControlState::Highlighted);
  std::weak_ptr<MyGroupInfomationController> weak = weakPage();
  if (kind == kBarChat) {
    // Centred in the button: at a width of 320 it starts at 160 - 29.25 = 130.75, and 11 above and
    // below the 18 high picture make up the bar's 40.
    auto picture = std::make_shared<ui::ImageView>(
        ui::Rect::make(screen.width / 2 - 58.5 / 2, 11, 58.5, 18));
    picture->setImage(MImageCache::sharedImageCache().imageFromKey("longChat01.png"));
    // Keeps the picture from taking the tap meant for the button under it.
    picture->setUserInteractionEnabled(false);
    bottomButton_->addSubview(picture);
  } else {
    bottomButton_->setTitle(kind == kBarWithdraw ? "撤销申请" : "申请加入",
                            ui::ControlState::Normal);
  }
  // The kind is captured by value, so a tap does what this bar was built for, whatever bottomKind_
  // holds later. Entering the chat and applying share didClickGroup; only withdrawing has its own
  // handler.
  bottomButton_->addTarget([weak, kind](ui::Control& sender) {
    auto page = weak.lock();
    if (!page) return;
    if (kind == kBarWithdraw) {
      page->chexiaoGroup(&sender);
    } else {
      page->didClickGroup(&sender);
    }
  }, ui::ControlEvents::TouchUpInside);
  bottomBar_->addSubview(bottomButton_);
  view()->addSubview(bottomBar_);
}

// ---- Actions ----

void MyGroupInfomationController::backButtonClick(ui::Control* sender) {
  BaseViewController::backButtonClick(sender);
}

void MyGroupInfomationController::didEditBtnAction(ui::Control*) {
  auto* navigation = navigationController();
  if (!navigation) return;
  auto manage = std::make_shared<MyGroupManageZController>();
  manage->setGroupid(groupId_);
  manage->setGroupType(GameCommon::fieldText(groupDict_, "groupType"));
  // The role is read from groupDict_ at the tap, so the manage page starts from the role the
  // page's group data holds then.
  manage->setShiptypeCount(groupPageNumber(groupDict_, "groupUsershipType"));
  navigation->pushViewController(manage, true);
}

void MyGroupInfomationController::didLeaveBtnAction(ui::Control*) {
  std::weak_ptr<MyGroupInfomationController> weak = weakPage();
  // Read at the tap, so the sheet fits the role known at that moment. Role 0 is offered only
  // dissolving; others are offered leaving and reporting.
  const bool owner = shiptypeCount_ == 0;
  // The titles compared here have to equal those given to the sheet further down, as a title that
  // matches none is silently ignored. Dissolving and leaving only open a confirming alert; the
  // request follows from clickedButtonAtIndex.
  auto delegate = std::make_shared<GroupPageSheetDelegate>([weak](const std::string& title) {
    auto page = weak.lock();
    if (!page) return;
    const auto alertDelegate = std::static_pointer_cast<ui::AlertViewDelegate>(page);
    if (title == "解散该群") {
      auto alert = std::make_shared<ui::AlertView>("提示", "确定要解散该群吗？", alertDelegate,
                                                   "取消", std::vector<std::string>{"确定"});
      alert->setTag(kDissolveAlertTag);
      alert->show();
    } else if (title == "退出该群") {
      auto alert = std::make_shared<ui::AlertView>("提示", "确定要退出该群吗？", alertDelegate,
                                                   "取消", std::vector<std::string>{"确定"});
      alert->setTag(kLeaveAlertTag);
      alert->show();
    } else if (title == "举报群") {
      auto* navigation = page->navigationController();
      if (!navigation) return;
      auto report =
          ScreenRegistry::make("ReportViewController", base::Json{{"groupId", page->groupId_}, {"repoType", "2"}});
      // The report screen is made by its registered name, and nothing is pushed when the registry
      // returns none.
      if (report) navigation->pushViewController(report, true);
    }
  });
  auto sheet = owner ? std::make_shared<ui::ActionSheet>("", delegate, "取消", "解散该群")
                     : std::make_shared<ui::ActionSheet>("", delegate, "取消", "退出该群",
                                                         std::vector<std::string>{"举报群"});
  sheet->setTag(owner ? kOwnerSheetTag : kMemberSheetTag);
  // The sheet keeps only a weak reference to its delegate: it lives as long as the sheet.
  sheetDelegate_ = delegate;
  sheet->showInView(view().get());
}

// Alerts are told apart by tag alone, so each new alert of this page needs a tag of its own that
// the base doesn't use. Tags unknown here go on to the base, which answers the withdrawing alert.
void MyGroupInfomationController::clickedButtonAtIndex(ui::AlertView& alert,
                                                       int64_t buttonIndex) {
  // The title is looked up only after cancelling is ruled out, and dissolving or leaving needs the
  // exact title "确定".
  const bool confirmed = buttonIndex != alert.cancelButtonIndex() &&
                         alert.buttonTitleAtIndex(buttonIndex) == "确定";
  switch (alert.tag()) {
    case kDissolveAlertTag:
      if (confirmed) dissolveGroup();
      return;
    case kLeaveAlertTag:
      if (confirmed) leaveGroup();
      return;
    case kMessageSettingAlertTag:
      if (buttonIndex != alert.cancelButtonIndex())
        chooseMessageSetting(buttonIndex, alert.buttonTitleAtIndex(buttonIndex));
      return;
    default:
      GroupInfoPage::clickedButtonAtIndex(alert, buttonIndex);
  }
}

// Shows the progress view when the request starts and hides it on either answer. The cached state
// and the messages are touched only after the server agreed, so a refusal leaves them as they were
// and just shows the error.
void MyGroupInfomationController::dissolveGroup() {
  std::weak_ptr<MyGroupInfomationController> weak = weakPage();
  const std::string groupId = groupId_;
  RequestForResultManager::singleton().requestResult(
      base::Json{{"groupId", groupId}},
      [weak] {
        if (auto page = weak.lock(); page && page->hud) page->hud->show(true);
      },
      RequestCode::kGroupInfo246,
      [weak, groupId](const io::HttpOperationRef&, const base::Json&) {
        auto page = weak.lock();
        if (!page) return;
        if (page->hud) page->hud->hide(true);
        GroupManager::clearTeamMessage(groupId);
        GroupManager::singleton().changGroupState(groupId, "1", "3");
        page->showMessageWindowWithContent("解散成功", 0);
        auto& center = base::NotificationCenter::defaultCenter();
        center.post("RefreshMyGroupList");
        center.post("RemoveOrLeaveGroup", nullptr, base::Json{{"groupId", groupId}});
        auto* navigation = page->navigationController();
        // Returns to the second screen of the stack, not to the root: from a stack of four, the
        // upper two are removed. The size check guards the index, since a stack of one has no
        // entry 1.
        if (navigation && navigation->viewControllers().size() > 1)
          navigation->popToViewController(navigation->viewControllers()[1].get(), true);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto page = weak.lock();
        if (!page) return;
        if (page->hud) page->hud->hide(true);
        // The server says why (he was removed meanwhile, the group is gone ...).
        page->showErrorMsg(error);
      },
      className());
}

// Runs like dissolveGroup, but removes the group's row and messages through the data store and
// ends at the root screen.
void MyGroupInfomationController::leaveGroup() {
  std::weak_ptr<MyGroupInfomationController> weak = weakPage();
  const std::string groupId = groupId_;
  RequestForResultManager::singleton().requestResult(
      base::Json{{"groupId", groupId}},
      [weak] {
        if (auto page = weak.lock(); page && page->hud) page->hud->show(true);
      },
      RequestCode::kGroupInfo247,
      [weak, groupId](const io::HttpOperationRef&, const base::Json&) {
        auto page = weak.lock();
        if (!page) return;
        if (page->hud) page->hud->hide(true);
        // A group's row in the messages tab is the one of its group id (its sender is whoever
        // wrote last), so it goes by that id. The 群通知 row names the group of its newest notice
        // too; it stays with its count, as the notices do.
        DataStoreManager::deleteGroupChatThumbMsg(groupId);
        DataStoreManager::deleteGroupMsgWithSenderAndSayType(groupId);
        // Leaving passes "2" where dissolving passes "1", and the same "2" goes out as the state
        // in the notification below.
        GroupManager::singleton().changGroupState(groupId, "2", "3");
        auto& center = base::NotificationCenter::defaultCenter();
        center.post("kickOffGroupGroup", nullptr, base::Json{{"groupId", groupId}, {"state", "2"}});
        page->showMessageWindowWithContent("已经退出", 0);
        center.post("RefreshMyGroupList");
        center.post("RemoveOrLeaveGroup", nullptr, base::Json{{"groupId", groupId}});
        if (auto* navigation = page->navigationController())
          navigation->popToRootViewController(true);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto page = weak.lock();
        if (!page) return;
        if (page->hud) page->hud->hide(true);
        // The server says why (he was removed meanwhile, the group is gone ...).
        page->showErrorMsg(error);
      },
      className());
}

void MyGroupInfomationController::openMessageSetting() {
  auto alert = std::make_shared<ui::AlertView>(
      "提示", "",
      std::static_pointer_cast<ui::AlertViewDelegate>(
          std::static_pointer_cast<MyGroupInfomationController>(shared_from_this())),
      "取消", std::vector<std::string>{"接收消息但不提醒", "接收消息并提醒", "屏蔽群消息"});
  alert->setTag(kMessageSettingAlertTag);
  alert->show();
}

// Goes by the title and ignores the index, because the alert lists the choices in another order
// than their numbers: its buttons stand for 2, 0 and 1. A tap on "屏蔽群消息", the last of them, gives
// 1. An unknown title leaves -1, and nothing is changed or sent.
void MyGroupInfomationController::chooseMessageSetting(int64_t, const std::string& title) {
  int64_t setting = -1;
  if (title == "接收消息但不提醒") setting = 2;
  if (title == "接收消息并提醒") setting = 0;
  if (title == "屏蔽群消息") setting = 1;
  if (setting < 0) return;
  // Shows the choice at once, without waiting for the server's answer.
  setViewState(setting);
  std::weak_ptr<MyGroupInfomationController> weak = weakPage();
  const std::string groupId = groupId_;
  // The manager stores the setting once the server took it; a refusal shows the stored one
  // again, so the row never reads a setting that is not in effect, and says why.
  GroupManager::singleton().SettingGroupMsgState(
      groupId, std::to_string(setting), nullptr, [weak, groupId](const base::Json& error) {
        auto page = weak.lock();
        if (!page) return;
        page->setViewState(GroupManager::getGroupMsgSettingState(groupId));
        page->showErrorMsg(error);
      });
}

// Updates only the label, so the row shows the new nickname without a reload; the next
// showOwnParts writes it again from groupDict_.
void MyGroupInfomationController::changeNickName(const std::string& nickName) {
  nickNameLabel_->setText(nickName);
}
