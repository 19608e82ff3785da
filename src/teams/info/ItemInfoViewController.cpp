/*
 * Shows one team and offers the actions that fit the user's role in it: dissolve, quit, withdraw
 * an application or join. A load ends in takeAnswer, which keeps the answer in m_mainDict_ and the
 * three lists behind the table, and role() reads from that stored answer. Actions that end a
 * membership ask through tagged alerts, and clickedButtonAtIndex then starts the request. Results
 * are posted as notifications that this page also observes, so its own bar of the user's team
 * follows them. Server callbacks hold the page weakly, since it may be popped before they run.
 */
#include "teams/info/ItemInfoViewController.h"

#include <algorithm>

#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "app/Teamlimit.h"
#include "app/TempData.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/NumberText.h"
#include "base/Queue.h"
#include "base/UserDefaults.h"
#include "groups/GroupManager.h"
#include "net/RequestForResultManager.h"
#include "store/DataStoreManager.h"
#include "net/ItemManager.h"
#include "teams/TeamInfoHeadView.h"
#include "teams/TeamManager.h"
#include "teams/info/BottomView.h"
#include "teams/info/TeamInfoUserForAppleCell.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace {

constexpr const char* kItemInfoJoinCode = "267";
// Both showAlertDialog and showErrorDialog drop a failure with this code without showing anything.
// The answer to an application compares with the same value as a literal, so the two must change
// together.
constexpr const char* kItemInfoExpiredCode = "100001";
// This code and kItemInfoUnknownCode get the same treatment in showAlertDialog: the team is marked
// as gone and the page closes after the alert.
constexpr const char* kItemInfoGoneCode = "1000104";
constexpr const char* kItemInfoUnknownCode = "1000109";
constexpr const char* kItemInfoFullCode = "1000124";
// Duration for the bar of the user's own team, which slides sideways. The next one is for the join
// bar, which slides up and down.
constexpr double kItemInfoBarSlide = 0.3;
constexpr double kItemInfoBottomSlide = 0.2;

double itemInfoW() { return ui::Screen::main().bounds().width(); }
double itemInfoH() { return ui::Screen::main().bounds().height(); }

std::string itemInfoField(const base::Json& holder, const char* key) {
  return GameCommon::fieldText(holder, key);
}

// Returns a copy, and a null value both for a holder that is no object and for a missing key.
// Calls can therefore be chained: in an answer without "createTeamUser" the inner call gives null
// and the outer field lookup simply runs on that.
base::Json itemInfoNested(const base::Json& holder, const char* key) {
  if (!holder.is_object()) return base::Json();
  const auto found = holder.find(key);
  return found == holder.end() ? base::Json() : *found;
}

std::string itemInfoUid() { return GameCommon::myUserId(); }

// The user's id is part of the key so that two accounts on one device keep separate marks: room 12
// and user 34 give "teamAvailable_12_34". The values stored under it are 1 for a team that is gone
// and 2 for a team the user is no longer in.
std::string itemInfoAvailableKey(const std::string& roomId) {
  return "teamAvailable_" + roomId + "_" + itemInfoUid();
}

ui::Color itemInfoGrey() { return ui::Color::rgb255(243, 243, 243); }

}  // namespace

ItemInfoViewController::ItemInfoViewController() = default;

// The observers capture the bare page pointer and must be removed before the page is gone. The
// table and the bar can outlive the page, because running animations hold shared pointers to them,
// so their pointers back to it are cleared. The null checks cover a page whose view was never
// loaded.
ItemInfoViewController::~ItemInfoViewController() {
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (m_myTableView_) {
    m_myTableView_->setDelegate(nullptr);
    m_myTableView_->setDataSource(nullptr);
  }
  if (teamMessageView_) teamMessageView_->setDelegate(nullptr);
}

// Needs a page that is already owned by a shared_ptr, since shared_from_this throws otherwise. It
// can't be used in the constructor or the destructor.
std::weak_ptr<ItemInfoViewController> ItemInfoViewController::weakPage() {
  return std::static_pointer_cast<ItemInfoViewController>(shared_from_this());
}

// Read from the last stored answer at each call, so a change of role takes effect once takeAnswer
// has replaced m_mainDict_. In this page 0 may dissolve, 1 may quit, 4 may withdraw an application
// and 2 is offered the join bar.
std::string ItemInfoViewController::role() const { return itemInfoField(m_mainDict_, "teamUsershipType"); }

// ---- Building ----

void ItemInfoViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  const double W = itemInfoW();
  const double H = itemInfoH();

  auto& center = base::NotificationCenter::defaultCenter();
  center.addObserver(this, "changMemberList", nullptr,
                     [this](const base::Notification&) { updateMemberList(); });
  center.addObserver(this, "updateTeamMemberCount", nullptr, [](const base::Notification&) {});
  center.addObserver(this, "myJoin", nullptr,
                     [this](const base::Notification& note) { meJoinTeam(note.userInfo); });
  center.addObserver(this, "joinTeamMessage", nullptr,
                     [this](const base::Notification& note) { joinTeamReceived(note.userInfo); });
  // This notification carries its record as an untyped pointer in object, not in userInfo.
  // JoinInThisItemWithNet passes the address of a local Json, so the cast must match that type,
  // and the value is copied before it is used.
  center.addObserver(this, "joinTeamChatRoom", nullptr, [this](const base::Notification& note) {
    joinTeamChatRoomNotifacation(note.object ? *static_cast<const base::Json*>(note.object) : base::Json());
  });
  center.addObserver(this, "exitTeamChatRoom", nullptr, [this](const base::Notification& note) {
    exitTeamChatRoomNotifacation(note.object ? *static_cast<const base::Json*>(note.object) : base::Json());
  });
  // The user taken into the shown team (his application agreed to) stores no member of himself,
  // so "changMemberList" never comes: the team's line of his joining reloads the page instead.
  center.addObserver(this, "teamMessage", nullptr,
                     [this](const base::Notification& note) { teamMessageReceived(note.userInfo); });
  // A first load that found the team's fetch running takes that fetch's stored answer.
  center.addObserver(this, "teamInfoUpdatedSuccess", nullptr, [this](const base::Notification& note) {
    // takeAnswer clears the flag, so an announcement is used once and ignored while the page isn't
    // waiting. The id is brought to the same form as in GETInfoWithNet, which set the flag.
    if (!awaitingFetch_ || itemInfoField(note.userInfo, "roomId") != GameCommon::getNewStringWithId(itemId_))
      return;
    if (hud) hud->hide(true);
    takeAnswer(note.userInfo);
  });

  // The lists must be set before the table gets its data source, which reads their sizes and can
  // be asked before the first answer.
  m_mainDict_ = base::Json::object();
  memberList_ = base::Json::array();
  claimedList_ = base::Json::array();
  requestList_ = base::Json::array();

  m_myTableView_ =
      std::make_shared<ui::TableView>(ui::Rect::make(0, startX, W, H - startX), ui::TableViewStyle::Plain);
  // The page hands itself to the table as a bare pointer, which the destructor takes back.
  m_myTableView_->setDelegate(this);
  m_myTableView_->setDataSource(this);
  m_myTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  m_myTableView_->setBackgroundColor(itemInfoGrey());
  GameCommon::setExtraCellLineHidden(*m_myTableView_);
  view()->addSubview(m_myTableView_);

  teamInfoHeadView_ = std::make_shared<TeamInfoHeadView>(ui::Rect::make(0, 0, W, kHeadHeight));
  // The captain's entry to the team's settings, shown once the answer says he leads the team.
  editButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(W - 54, 44, 44, 24));
  editButton_->setTitle("设置", ui::ControlState::Normal);
  editButton_->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
  editButton_->titleLabel()->setFont(ui::Font::systemFont(13));
  editButton_->layer()->setCornerRadius(3);
  editButton_->layer()->setBorderWidth(1);
  editButton_->layer()->setBorderColor(ui::Color::whiteColor());
  // Stays hidden until takeAnswer calls updateEditButton, as the role isn't known before the first
  // answer.
  editButton_->setHidden(true);
  editButton_->addTarget([this](ui::Control&) { changeInfo1(); }, ui::ControlEvents::TouchUpInside);
  teamInfoHeadView_->addSubview(editButton_);
  m_myTableView_->setTableHeaderView(teamInfoHeadView_);

  hud = std::make_shared<ui::ProgressHUD>(*view());
  view()->addSubview(hud);

  setTopViewWithTitle("队伍详情", true);

  m_getOutBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(W - 65, 19, 65, 44));
  m_getOutBtn_->setBackgroundColor(ui::Color::clear());
  m_getOutBtn_->titleLabel()->setFont(ui::Font::systemFont(16));
  m_getOutBtn_->setHidden(true);
  m_getOutBtn_->addTarget([this](ui::Control&) { didClickShareItem(); }, ui::ControlEvents::TouchUpInside);
  // Added after the top bar has been set up, so that the button lies above it and gets the taps.
  view()->addSubview(m_getOutBtn_);

  // Must come before setCharacterInfo below, which fills bView_ and skips it while it is null.
  buildbelowbutotnWithArray();

  const base::JsonRef current = TempData::sharedInstance().getCharacterInfo();
  // A character given to the page beforehand wins over the one currently held in TempData. If
  // neither exists, a null value is passed on and the join bar keeps its prompt.
  if (infoDict_.is_object() && !infoDict_.empty()) {
    setCharacterInfo(infoDict_);
  } else {
    setCharacterInfo(current ? *current : base::Json());
  }

  // Sizes are scaled from a layout 375 wide and 667 high. At exactly that size the bar is 311 wide
  // and 50 high, and its lower edge is 98 above the bottom of the view.
  const double barWidth = W - 64 * W / 375;
  const double barHeight = W * 50 / 375;
  const double barBottom = view()->bounds().height() - (50 + 48 * H / 667);
  teamMessageView_ = std::make_shared<TeamMessageView>(
      ui::Rect::make(-barWidth, barBottom - barHeight, barWidth, barHeight));
  teamMessageView_->setDelegate(this);
  teamMessageView_->setHidden(true);
  view()->addSubview(teamMessageView_);

  // Comes last because the answer's handlers touch the header, both bars, the table and the
  // buttons built above.
  GETInfoWithNet(false);
}

void ItemInfoViewController::buildbelowbutotnWithArray() {
  const double W = itemInfoW();
  const double H = itemInfoH();
  // Starts hidden with its top at the screen's lower edge. showBottomView unhides it and moves it
  // up by its own height.
  bottomView_ = std::make_shared<ui::View>(ui::Rect::make(0, H, W, kBarHeight));
  bottomView_->setHidden(true);
  bottomView_->setBackgroundColor(itemInfoGrey());
  view()->addSubview(bottomView_);

  // Each half stops 0.5 short of the middle, so a strip one point wide shows the grey background
  // as a divider. At a width of 375 it runs from 187 to 188.
  bView_ = std::make_shared<BottomView>(ui::Rect::make(0, 0, W / 2 - 0.5, kBarHeight));
  bView_->setBackgroundColor(ui::Color::whiteColor());
  auto tap = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { chooseRoles(); });
  bView_->addGestureRecognizer(tap);
  bottomView_->addSubview(bView_);

  button_ = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                         ui::Rect::make(W / 2 + 0.5, 0, W / 2 - 0.5, kBarHeight));
  button_->setBackgroundColor(ui::Color::whiteColor());
  button_->setTitleColor(ui::Color::rgb255(51, 154, 223), ui::ControlState::Normal);
  button_->titleLabel()->setFont(ui::Font::boldSystemFont(16));
  button_->addTarget([this](ui::Control&) { joinInItem(); }, ui::ControlEvents::TouchUpInside);
  bottomView_->addSubview(button_);

  auto line = std::make_shared<ui::View>(ui::Rect::make(0, 0, W, 0.5));
  line->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  // Added after the two halves, which would otherwise cover the hairline along the top edge.
  bottomView_->addSubview(line);
}

// ---- Loading ----

void ItemInfoViewController::GETInfoWithNet(bool quiet) {
  // A quiet load leaves out only the progress overlay. A missing network and a failed request are
  // still reported to the user.
  if (!isEnableNetwork()) {
    showMessageWithContent(kNoNetworkText);
    return;
  }
  const std::string gameId = GameCommon::getNewStringWithId(gameid_);
  const std::string roomId = GameCommon::getNewStringWithId(itemId_);
  // The list holds keys made by cacheKey, so the lookup uses the ids in the same normalised form
  // that is passed to the fetch below. With a differing form a running fetch would be missed and
  // the team requested twice.
  const auto running = TeamManager::singleton().cacheids();
  if (std::find(running.begin(), running.end(), TeamManager::cacheKey(gameId, roomId)) != running.end()) {
    // Another screen's fetch of this team is under way: its answer comes as
    // "teamInfoUpdatedSuccess", without an overlay here.
    awaitingFetch_ = true;
    return;
  }
  if (!quiet && hud) {
    hud->setLabelText("请求中...");
    hud->setMode(ui::ProgressHUDMode::Indeterminate);
    hud->show(true);
  }
  // The request can take longer than the page lives. Both handlers lock the weak pointer first and
  // do nothing if the page is gone.
  std::weak_ptr<ItemInfoViewController> weak = weakPage();
  TeamManager::singleton().GETInfoWithNet(
      gameId, roomId,
      [weak](const base::Json& answer) {
        auto page = weak.lock();
        if (!page) return;
        if (page->hud) page->hud->hide(true);
        page->takeAnswer(answer);
      },
      [weak](const base::Json& error) {
        auto page = weak.lock();
        if (!page) return;
        if (page->hud) page->hud->hide(true);
        page->showAlertDialog(error);
      });
}

// The header's base height already has room for one line of description, so only what exceeds a
// line is added. A description three lines tall gives kHeadHeight plus two line heights, and one
// of a line or less gives kHeadHeight itself.
double ItemInfoViewController::headHeightForDescription(double descriptionHeight) {
  if (descriptionHeight <= TeamInfoHeadView::kLineHeight) return kHeadHeight;
  return kHeadHeight + descriptionHeight - TeamInfoHeadView::kLineHeight;
}

void ItemInfoViewController::takeAnswer(const base::Json& answer) {
  awaitingFetch_ = false;
  // An answer that is no dictionary says nothing of the user's role: no action is offered.
  if (!answer.is_object()) return;
  // Only a first step: setRightBtn below hides the button again for roles that have no action.
  m_getOutBtn_->setHidden(false);
  // Stored before the calls below, because updateEditButton and the table's cells ask role(),
  // which reads this object.
  m_mainDict_ = answer;
  const std::string teamRole = itemInfoField(answer, "teamUsershipType");
  const std::string requested = itemInfoField(answer, "requested");

  teamInfoHeadView_->setTeamInfo(answer);
  const double d = teamInfoHeadView_->getDisFloat();
  if (d > TeamInfoHeadView::kLineHeight) {
    ui::Rect frame = teamInfoHeadView_->frame();
    frame.size.height = headHeightForDescription(d);
    teamInfoHeadView_->setFrame(frame);
  }
  // A table doesn't notice that its header's frame has changed. Setting the header again makes it
  // place the rows below the new height.
  m_myTableView_->setTableHeaderView(teamInfoHeadView_);

  setRightBtn(teamRole);
  setBottomRightBtnTitleLabel(requested);
  updateEditButton();

  for (const char* key : {"claimedList", "memberList", "requestList"}) {
    const base::Json list = itemInfoNested(answer, key);
    // An answer that lacks a list, or holds something else under its key, leaves the former list
    // in place. An empty array does replace it and so clears the section.
    if (!list.is_array()) continue;
    if (std::string(key) == "claimedList")
      claimedList_ = list;
    else if (std::string(key) == "memberList")
      memberList_ = list;
    else
      requestList_ = list;
  }
  m_myTableView_->reloadData();
}

// Any role but 0 hides the settings button, so a captain who loses the role also loses the button
// at the next answer.
void ItemInfoViewController::updateEditButton() { editButton_->setHidden(base::integerValue(role()) != 0); }

// Sets the right button and decides which bars appear. Role 2, for example, hides the button,
// brings in the bar of the user's own team and slides up the join bar. Role 4 gets the withdraw
// button and the own team's bar, but doesn't open the join bar. didClickShareItem switches on the
// same role values and must be kept in step with these titles.
void ItemInfoViewController::setRightBtn(const std::string& teamRole) {
  const int64_t r = base::integerValue(teamRole);
  if (r == 0) {
    m_getOutBtn_->setTitle("解散", ui::ControlState::Normal);
    m_getOutBtn_->setHidden(false);
  } else if (r == 1) {
    m_getOutBtn_->setTitle("退出", ui::ControlState::Normal);
    m_getOutBtn_->setHidden(false);
  } else if (r == 4) {
    m_getOutBtn_->setTitle("撤回", ui::ControlState::Normal);
    m_getOutBtn_->setHidden(false);
  } else {
    m_getOutBtn_->setHidden(true);
  }
  // Captain and member of the shown team don't get the own team's bar from here.
  if (r != 0 && r != 1) viewWillApear();
  if (r == 2) showBottomView();
}

// Only the title changes: a request made before turns "join" into "apply again", and the tap leads
// to joinInItem in both cases.
void ItemInfoViewController::setBottomRightBtnTitleLabel(const std::string& requested) {
  button_->setTitle(base::integerValue(requested) == 1 ? "再次申请" : "加入队伍", ui::ControlState::Normal);
}

// The end frames are absolute, so calling this while the bar is already up, as each reload for
// role 2 does, moves nothing. The animation captures the views and not the page, so it doesn't
// depend on the page's lifetime.
void ItemInfoViewController::showBottomView() {
  if (bottomView_ && bottomView_->isHidden()) bottomView_->setHidden(false);
  const double W = itemInfoW();
  const double H = itemInfoH();
  auto bar = bottomView_;
  auto table = m_myTableView_;
  const double top = startX;
  ui::View::animate(kItemInfoBottomSlide, [bar, table, W, H, top] {
    bar->setFrame(ui::Rect::make(0, H - kBarHeight, W, kBarHeight));
    // The table gives up the bar's height, or its last rows would lie behind the bar.
    table->setFrame(ui::Rect::make(0, top, W, H - top - kBarHeight));
  });
}

// Reverses showBottomView and gives the table its full height back. The bar is hidden in the
// completion block, since hiding it at the start would make it vanish instead of slide.
void ItemInfoViewController::hideBottomView() {
  const double W = itemInfoW();
  const double H = itemInfoH();
  auto bar = bottomView_;
  auto table = m_myTableView_;
  const double top = startX;
  ui::View::animate(
      kItemInfoBottomSlide,
      [bar, table, W, H, top] {
        bar->setFrame(ui::Rect::make(0, H, W, kBarHeight));
        table->setFrame(ui::Rect::make(0, top, W, H - top));
      },
      [bar](bool) {
        if (!bar->isHidden()) bar->setHidden(true);
      });
}

// ---- The bar of the user's own team ----

void ItemInfoViewController::viewWillApear() {
  // Runs from setRightBtn when an answer arrives. The record was saved by
  // joinTeamChatRoomNotifacation, and end and forgetOwn remove it, so without a current team the
  // bar isn't brought in.
  const base::Json own = GameCommon::getDefaultsInfo("newTeamInfo");
  if (own.is_object()) {
    teamMessageView_->setHidden(false);
    teamMessageView_->setTeamInfo(own);
    auto bar = teamMessageView_;
    ui::View::animate(kItemInfoBarSlide, [bar] {
      ui::Rect frame = bar->frame();
      // The resting place on the same 375-wide scale: at that width the bar, 311 wide, covers 16
      // to 327.
      frame.origin.x = 16 * itemInfoW() / 375;
      bar->setFrame(frame);
    });
  }
  const auto stored = base::UserDefaults::standard().objectForKey("chatRoom_time_" + itemInfoUid());
  // Without a stored time there is nothing to resume. A team limit of 0, the same value that makes
  // JoinInThisItemWithNet refuse, then shows the button with zero time left, and any other limit
  // hides it.
  if (!stored || GameCommon::isEmtity(*stored)) {
    if (Teamlimit::sharedTeamlimit().teamLimit() != 0) {
      teamMessageView_->shangxianButton()->setHidden(true);
    } else {
      teamMessageView_->shangxianButton()->setHidden(false);
      teamMessageView_->timeLabel()->setText("在线剩余时间0秒");
    }
  } else {
    // A stored time means that a count was under way, so it is taken up again and not begun anew.
    teamMessageView_->restartTiming();
  }
}

// Only rooms whose gameId is "2" become the bar's team; others leave the bar and the saved record
// untouched. This fills the bar but doesn't slide it in, which viewWillApear does from the saved
// record.
void ItemInfoViewController::joinTeamChatRoomNotifacation(const base::Json& room) {
  if (!room.is_object() || itemInfoField(room, "gameId") != "2") return;
  GameCommon::saveDefaultsInfo(room, "newTeamInfo");
  teamMessageView_->setTeamInfo(room);
  // A count still running for the former team is ended first, so that the new team starts its own.
  teamMessageView_->endTiming();
  teamMessageView_->startTiming();
}

// Applies the same gameId test as joining, so an exit from a room that never reached the bar
// doesn't clear it.
void ItemInfoViewController::exitTeamChatRoomNotifacation(const base::Json& exit) {
  if (itemInfoField(exit, "gameId") != "2") return;
  end(itemInfoField(exit, "groupId"), itemInfoField(exit, "roomId"));
}

// Hiding waits for the end of the slide, or the movement wouldn't be seen. The bar object itself
// stays and can be filled and brought in again.
void ItemInfoViewController::slideBarOut() {
  auto bar = teamMessageView_;
  bar->shangxianButton()->setHidden(true);
  ui::View::animate(
      kItemInfoBarSlide,
      [bar] {
        ui::Rect frame = bar->frame();
        frame.origin.x = -frame.width();
        bar->setFrame(frame);
      },
      [bar](bool) { bar->setHidden(true); });
}

// Clears what is kept on the device about the left team: its read mark, its running time and the
// saved record that viewWillApear would otherwise show again.
void ItemInfoViewController::end(const std::string& groupId, const std::string& roomId) {
  base::UserDefaults::standard().removeObjectForKey("readAllTeamMessage_" + groupId + "_" + itemInfoUid());
  teamMessageView_->endTiming();
  GameCommon::removeDefaultsInfo("newTeamInfo");
  slideBarOut();
  // Reloads if the team left is the one on screen, for instance after quitting it through the bar.
  // When the page's own action ended the membership, leaving_ is set and the page is about to be
  // popped, so a load would be pointless. The empty check keeps two missing ids from counting as
  // equal.
  if (!leaving_ && !GameCommon::isEmtity(roomId) && roomId == itemInfoField(m_mainDict_, "roomId"))
    GETInfoWithNet(true);
}

void ItemInfoViewController::leaveToRootWithMessage(const std::string& text, int64_t imageType) {
  // The message takes its place from the page's view: shown before the page slides away, it
  // stands in the middle of the screen the stack returns to.
  showMessageWindowWithContent(text, imageType);
  if (auto* navigation = navigationController()) navigation->popToRootViewController(true);
}

// ---- Actions and alerts ----

std::shared_ptr<ui::AlertView> ItemInfoViewController::showTaggedAlert(int64_t tag,
                                                                       const std::string& message,
                                                                       const std::string& cancel,
                                                                       const std::string& other) {
  // The page is the alert's delegate, and the tag is what clickedButtonAtIndex goes by to tell the
  // questions apart. A new kind of question needs a tag of its own and a case there.
  const auto delegate = std::static_pointer_cast<ui::AlertViewDelegate>(weakPage().lock());
  std::vector<std::string> others;
  // An empty text means an alert with the cancel button alone, as used for plain notices.
  if (!other.empty()) others.push_back(other);
  auto alert = std::make_shared<ui::AlertView>("提示", message, delegate, cancel, others);
  alert->setTag(tag);
  alert->show();
  alert_ = alert;
  return alert;
}

// Only asks; nothing is sent until the second button is chosen. The role is read at the moment of
// the tap, so the question matches the last answer taken.
void ItemInfoViewController::didClickShareItem() {
  switch (base::integerValue(role())) {
    case 0:
      showTaggedAlert(kDissolveShownTag, "您确定要解散队伍吗？", "取消", "解散");
      break;
    case 1:
      showTaggedAlert(kQuitShownTag, "您确定要退出该队伍吗？", "取消", "退出");
      break;
    case 4:
      showTaggedAlert(kWithdrawTag, "您确定要撤回申请吗？", "取消", "撤回");
      break;
    default:
      break;
  }
}

// The bar's available value decides first: 1 shows the text for a dissolved team and 2 the text
// for a user no longer in it, both as plain notices. With any other value the group chat of the
// bar's team opens, which need not be the team shown on the page.
void ItemInfoViewController::onClickViewAction(TeamMessageView& bar) {
  if (bar.available() == 1) {
    showTaggedAlert(kNoticeTag, kDissolvedText, "确定", "");
    return;
  }
  if (bar.available() == 2) {
    showTaggedAlert(kNoticeTag, kNotInTeamText, "确定", "");
    return;
  }
  const base::Json& own = bar.teamInfo();
  auto chat = ScreenRegistry::make("KKChatController", base::Json{{"unreadMsgCount", 0},
                                                                  {"chatWithUser", itemInfoField(own, "groupId")},
                                                                  {"type", "group"},
                                                                  {"roomId", itemInfoField(own, "roomId")},
                                                                  {"gameId", itemInfoField(own, "gameId")},
                                                                  {"isTeam", true}});
  if (!chat) return;
  if (auto* navigation = navigationController()) navigation->pushViewController(chat, true);
}

// Uses the same marks as onClickViewAction, but the alert's tag differs: confirming it runs
// forgetOwn, which removes the bar. There is no membership left to end on the server, so no
// request is made.
void ItemInfoViewController::onClickOutAction(TeamMessageView& bar) {
  if (bar.available() == 1) {
    showTaggedAlert(kForgetOwnTag, kDissolvedText, "确定", "");
    return;
  }
  if (bar.available() == 2) {
    showTaggedAlert(kForgetOwnTag, kNotInTeamText, "确定", "");
    return;
  }
  // The bar's record spells this key with a capital S, "teamUserShipType", while the server's
  // answers use "teamUsershipType". Mixing them up would read a missing field.
  handlerTeam(base::integerValue(itemInfoField(bar.teamInfo(), "teamUserShipType")));
}

// Roles other than captain and member get no question, since there is nothing for them to leave.
// The tags differ from those of didClickShareItem so that the confirmed action hits the bar's team
// and not the shown one.
void ItemInfoViewController::handlerTeam(int64_t ownRole) {
  if (ownRole == 0) {
    showTaggedAlert(kDissolveOwnTag, "您确定要解散队伍吗？", "取消", "解散");
  } else if (ownRole == 1) {
    showTaggedAlert(kQuitOwnTag, "您确定要退出该队伍吗？", "取消", "退出");
  }
}

// Index 0 is the cancel button and 1 the other one, so questions with two buttons act on 1 alone.
// The cases for a vanished team and for forgetting the own team don't test the index, because
// their alerts have a single button. Plain notices end in the default case.
void ItemInfoViewController::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  switch (alert.tag()) {
    case kDissolveShownTag:
      if (buttonIndex == 1) dissolveShown();
      break;
    case kQuitShownTag:
      if (buttonIndex == 1) quitShown();
      break;
    case kWithdrawTag:
      if (buttonIndex == 1) onDisAgreeClick(m_mainDict_);
      break;
    case kTeamGoneTag:
      if (auto* navigation = navigationController()) navigation->popViewController(true);
      break;
    case kJoinRefusedTag:
      if (buttonIndex == 1) {
        base::NotificationCenter::defaultCenter().post("refreshTeamList_tq");
        if (auto* navigation = navigationController()) navigation->popViewController(true);
      }
      break;
    case kDissolveOwnTag:
      if (buttonIndex == 1) dissolveOwn();
      break;
    case kQuitOwnTag:
      if (buttonIndex == 1) quitOwn();
      break;
    case kForgetOwnTag:
      forgetOwn();
      break;
    default:
      break;
  }
}

// Describes the shown team for the "exitTeamChatRoom" notification. The room and game ids are the
// page's own, the rest comes from the last answer, where the team's name is stored as
// "description".
base::Json ItemInfoViewController::shownExit() const {
  return base::Json{{"groupId", itemInfoField(m_mainDict_, "groupId")},
                    {"roomId", itemId_},
                    {"gameId", gameid_},
                    {"roomName", itemInfoField(m_mainDict_, "description")},
                    {"teamUsershipType", itemInfoField(m_mainDict_, "teamUsershipType")},
                    {"myMemberId", itemInfoField(m_mainDict_, "myMemberId")}};
}

// Gives the same keys as shownExit, so observers needn't know which team was left. The role is
// read from "teamUserShipType" and written as "teamUsershipType"; that change of spelling is
// needed.
base::Json ItemInfoViewController::ownExit() const {
  // The user's own team as its chat room was announced ("joinTeamChatRoom"): its name is "roomName".
  const base::Json& own = teamMessageView_->teamInfo();
  return base::Json{{"groupId", itemInfoField(own, "groupId")},
                    {"roomId", itemInfoField(own, "roomId")},
                    {"gameId", itemInfoField(own, "gameId")},
                    {"roomName", itemInfoField(own, "roomName")},
                    {"teamUsershipType", itemInfoField(own, "teamUserShipType")},
                    {"myMemberId", itemInfoField(own, "myMemberId")}};
}

// Records the state under the shown room's id for later and updates the bar only if it shows the
// same room. After markShownTeam(1) a tap on that bar gives the notice for a dissolved team
// instead of opening the chat.
void ItemInfoViewController::markShownTeam(int64_t available) {
  base::UserDefaults::standard().setInteger(itemInfoAvailableKey(itemId_), available);
  // The bar shows the user's own team, in general another one.
  if (teamMessageView_ && itemInfoField(teamMessageView_->teamInfo(), "roomId") == itemId_)
    teamMessageView_->setAvailable(available);
}

// Takes three handlers: one puts up the overlay when the request starts, the others handle success
// and failure. On success the page leaves for the root screen, on failure it stays as it was.
void ItemInfoViewController::dissolveShown() {
  std::weak_ptr<ItemInfoViewController> weak = weakPage();
  ItemManager::singleton().dissoTeam(
      itemId_, gameid_,
      [weak] {
        auto page = weak.lock();
        if (!page || !page->hud) return;
        page->hud->setLabelText("解散中...");
        page->hud->show(true);
      },
      [weak](const base::Json&) {
        auto page = weak.lock();
        if (!page) return;
        // Built before anything is posted, while m_mainDict_ still describes the team. Observers
        // get the address of this local, so it has to live until the post returns.
        const base::Json exit = page->shownExit();
        const std::string groupId = itemInfoField(page->m_mainDict_, "groupId");
        // The page goes with its team: its own announcement reloads nothing.
        page->leaving_ = true;
        auto& center = base::NotificationCenter::defaultCenter();
        center.post("refreshTeamList_tq");
        center.post("exitTeamChatRoom", &exit);
        TeamManager::singleton().clearTeamMessage(groupId);
        if (page->hud) page->hud->hide(true);
        page->leaveToRootWithMessage("已解散", 0);
      },
      [weak](const base::Json& error) {
        auto page = weak.lock();
        if (!page) return;
        if (page->hud) page->hud->hide(true);
        page->showAlertDialog(error);
      },
      className());
}

// Follows dissolveShown, but names the user's own membership by "myMemberId" from the last answer.
// A refusal by the server also marks the team, so the own bar can then offer to drop it.
void ItemInfoViewController::quitShown() {
  std::weak_ptr<ItemInfoViewController> weak = weakPage();
  ItemManager::singleton().exitTeam(
      itemId_, gameid_, itemInfoField(m_mainDict_, "myMemberId"),
      [weak] {
        auto page = weak.lock();
        if (!page || !page->hud) return;
        page->hud->setLabelText("退出中...");
        page->hud->show(true);
      },
      [weak](const base::Json&) {
        auto page = weak.lock();
        if (!page) return;
        // The exit is announced once the server has let the user go.
        const base::Json exit = page->shownExit();
        page->leaving_ = true;
        auto& center = base::NotificationCenter::defaultCenter();
        center.post("refreshTeamList_tq");
        center.post("exitTeamChatRoom", &exit);
        // The chat server's notice of his leaving may have come first, while the team was still
        // his current one, and then it left the team's traces (its conversation row) alone.
        TeamManager::singleton().clearTeamMessage(itemInfoField(exit, "groupId"));
        if (page->hud) page->hud->hide(true);
        page->leaveToRootWithMessage("已退出", 1);
      },
      [weak](const base::Json& error) {
        auto page = weak.lock();
        if (!page) return;
        // Without an answer the server may still count the user in.
        if (ItemManager::isAnswer(error)) page->markShownTeam(2);
        if (page->hud) page->hud->hide(true);
        page->showAlertDialog(error);
      },
      className());
}

void ItemInfoViewController::dissolveOwn() {
  // Copies, because the bar may be given another team before the server answers, and the success
  // handler must still announce the one that was dissolved.
  const base::Json own = teamMessageView_->teamInfo();
  const base::Json exit = ownExit();
  const std::string groupId = itemInfoField(own, "groupId");
  std::weak_ptr<ItemInfoViewController> weak = weakPage();
  ItemManager::singleton().dissoTeam(
      itemInfoField(own, "roomId"), itemInfoField(own, "gameId"),
      [weak] {
        auto page = weak.lock();
        if (!page || !page->hud) return;
        page->hud->setLabelText("解散中...");
        page->hud->show(true);
      },
      [weak, exit, groupId](const base::Json&) {
        // Unlike dissolveShown this leaves the page open. If the bar's team is also the one shown,
        // the posted exit makes the page load it again through end.
        auto page = weak.lock();
        if (!page) return;
        auto& center = base::NotificationCenter::defaultCenter();
        center.post("refreshTeamList_tq");
        center.post("exitTeamChatRoom", &exit);
        TeamManager::singleton().clearTeamMessage(groupId);
        if (page->hud) page->hud->hide(true);
        page->showMessageWindowWithContent("已解散", 0);
      },
      [weak](const base::Json& error) {
        auto page = weak.lock();
        if (!page) return;
        if (error.is_object() && itemInfoField(error, "failErrorCode") == kItemInfoGoneCode)
          page->showTaggedAlert(kNoticeTag, kDissolvedText, "确定", "");
        page->showErrorMsg(error);
        if (page->hud) page->hud->hide(true);
      },
      className());
}

void ItemInfoViewController::quitOwn() {
  const base::Json own = teamMessageView_->teamInfo();
  const std::string memberId = itemInfoField(own, "myMemberId");
  const std::string roomId = itemInfoField(own, "roomId");
  std::weak_ptr<ItemInfoViewController> weak = weakPage();
  // Without a member id the request can't say who leaves, so none is sent and the user gets a
  // message half a second later. The delayed block holds the page weakly, as it may be closed in
  // the meantime.
  if (GameCommon::isEmtity(memberId)) {
    base::Queue::main().after(0.5, [weak] {
      if (auto page = weak.lock()) page->showMessageWithContent("请求参数错误");
    });
    return;
  }
  // Taken before the request starts, so the announcement describes the team that was asked about
  // even if the bar has changed since.
  const base::Json exit = ownExit();
  ItemManager::singleton().exitTeam(
      roomId, itemInfoField(own, "gameId"), memberId,
      [weak] {
        auto page = weak.lock();
        if (!page || !page->hud) return;
        page->hud->setLabelText("退出中...");
        page->hud->show(true);
      },
      [weak, exit](const base::Json&) {
        auto page = weak.lock();
        if (!page) return;
        auto& center = base::NotificationCenter::defaultCenter();
        center.post("refreshTeamList_tq");
        center.post("exitTeamChatRoom", &exit);
        // As for the page's own team above: the traces go whichever came first.
        TeamManager::singleton().clearTeamMessage(itemInfoField(exit, "groupId"));
        if (page->hud) page->hud->hide(true);
        page->showMessageWindowWithContent("已退出", 1);
      },
      [weak, roomId](const base::Json& error) {
        auto page = weak.lock();
        if (!page) return;
        // An answer from the server, even a refusal, sets the own team to 2, so the next tap on
        // the bar's exit offers to forget it. A transport failure proves nothing about the
        // membership and leaves the mark alone. The key is built from the bar's room, which is why
        // markShownTeam isn't used.
        if (ItemManager::isAnswer(error)) {
          page->teamMessageView_->setAvailable(2);
          base::UserDefaults::standard().setInteger(itemInfoAvailableKey(roomId), 2);
        }
        if (page->hud) page->hud->hide(true);
        page->showErrorMsg(error);
      },
      className());
}

// Works on the device alone: it drops the availability mark, the read mark, the running time and
// the saved record. The ids are read from a copy first, since both keys depend on them.
void ItemInfoViewController::forgetOwn() {
  const base::Json own = teamMessageView_->teamInfo();
  const std::string groupId = itemInfoField(own, "groupId");
  const std::string roomId = itemInfoField(own, "roomId");
  teamMessageView_->setAvailable(0);
  auto& defaults = base::UserDefaults::standard();
  defaults.removeObjectForKey(itemInfoAvailableKey(roomId));
  defaults.removeObjectForKey("readAllTeamMessage_" + groupId + "_" + itemInfoUid());
  teamMessageView_->endTiming();
  slideBarOut();
  GameCommon::removeDefaultsInfo("newTeamInfo");
}

// The edit page calls this as its delegate. The load is quiet, so the team is refreshed without an
// overlay.
void ItemInfoViewController::refreshMyTeamInfoWithViewController(EditInfoViewController&) {
  GETInfoWithNet(true);
}

void ItemInfoViewController::showAlertDialog(const base::Json& error) {
  // No answer (nothing, or the transport's own error) is a network failure, not a message.
  if (!ItemManager::isAnswer(error)) {
    showMessageWithContent(kNoNetworkText);
    return;
  }
  const std::string code = itemInfoField(error, "failErrorCode");
  // Ends without a message; the callers have already hidden the overlay.
  if (code == kItemInfoExpiredCode) return;
  const std::string message = itemInfoField(error, "failMessage");
  if (code == kItemInfoUnknownCode || code == kItemInfoGoneCode) {
    // Marked and announced before the alert appears, so the rest of the app learns of it even if
    // the user leaves the alert open. Confirming the alert pops the page.
    markShownTeam(1);
    base::NotificationCenter::defaultCenter().post("unkonwRoom", nullptr,
                                                   base::Json{{"gameId", gameid_}, {"roomId", itemId_}});
    popAlertView_ = showTaggedAlert(kTeamGoneTag, message, "确定", "");
    return;
  }
  // This alert has no delegate and no tag, so confirming it just closes it.
  auto alert =
      std::make_shared<ui::AlertView>("提示", message, std::weak_ptr<ui::AlertViewDelegate>(), "确定");
  alert->show();
  alert_ = alert;
}

// Repeats the role test although the button is hidden from others, because the role can change
// between two answers. The game and character passed on are those of the team's creator.
void ItemInfoViewController::changeInfo1() {
  if (base::integerValue(role()) != 0) return;
  const base::Json creator = itemInfoNested(m_mainDict_, "createTeamUser");
  auto edit = std::make_shared<EditInfoViewController>();
  edit->setItemId(itemInfoField(m_mainDict_, "roomId"));
  edit->setFirstStr(itemInfoField(m_mainDict_, "description"));
  edit->setGameid(itemInfoField(creator, "gameid"));
  edit->setCharacterId(itemInfoField(creator, "characterId"));
  edit->setTypeId(itemInfoField(itemInfoNested(m_mainDict_, "type"), "constId"));
  // The edit page gets the page itself as delegate and reports back through
  // refreshMyTeamInfoWithViewController.
  edit->setDelegate(this);
  if (auto* navigation = navigationController()) navigation->pushViewController(edit, true);
}

// ---- The member table ----

int64_t ItemInfoViewController::numberOfSections(ui::TableView&) { return 3; }

// Section 0 holds the members, 1 the open applications and 2 the claimed places. The same order is
// repeated in cellForRow, didSelectRow, headImgClick, the delete title and commitEditingStyle, so
// a new or moved section has to be changed in all of them.
int64_t ItemInfoViewController::numberOfRows(ui::TableView&, int64_t section) {
  switch (section) {
    case 0:
      return static_cast<int64_t>(memberList_.size());
    case 1:
      return static_cast<int64_t>(requestList_.size());
    case 2:
      return static_cast<int64_t>(claimedList_.size());
    default:
      return 0;
  }
}

std::shared_ptr<ui::TableViewCell> ItemInfoViewController::cellForRow(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) {
  const base::Json& list = indexPath.section == 0   ? memberList_
                           : indexPath.section == 1 ? requestList_
                                                    : claimedList_;
  // A row beyond the list gets a null entry and still yields a cell, instead of reading past the
  // end of the array.
  const base::Json entry = indexPath.row < static_cast<int64_t>(list.size())
                               ? list[static_cast<size_t>(indexPath.row)]
                               : base::Json();
  std::shared_ptr<TeamInfoUserCell> cell;
  // Applications use their own cell class, so each section has its own reuse identifier. With a
  // shared one, a recycled cell of the wrong class could turn up in another section.
  if (indexPath.section == 1) {
    cell = std::dynamic_pointer_cast<TeamInfoUserCell>(tableView.dequeueReusableCell("cell2"));
    if (!cell) cell = std::make_shared<TeamInfoUserForAppleCell>(ui::TableViewCellStyle::Default, "cell2");
  } else {
    const std::string identifier = indexPath.section == 0 ? "cell" : "cell3";
    cell = std::dynamic_pointer_cast<TeamInfoUserCell>(tableView.dequeueReusableCell(identifier));
    if (!cell) cell = std::make_shared<TeamInfoUserCell>(ui::TableViewCellStyle::Default, identifier);
  }
  cell->setDelegate(this);
  // The cell carries its place with it, and headImgClick and agreedClick use that to find the
  // entry again.
  cell->setIndexPath(indexPath);
  cell->setUserInfo(entry);
  if (indexPath.section == 1) {
    // Both controls are set for either role, because a recycled cell keeps the state of its last
    // use. The captain sees the button to agree, others the label in its place.
    const bool captain = base::integerValue(role()) == 0;
    cell->editButton()->setHidden(!captain);
    cell->shipLabel()->setHidden(captain);
  } else {
    cell->editButton()->setHidden(true);
  }
  return cell;
}

double ItemInfoViewController::heightForRow(ui::TableView&, const ui::IndexPath&) { return kRowHeight; }

// Returns 0 for an empty section, so the title made by viewForHeader takes no room when there is
// nobody to list. Members have no title.
double ItemInfoViewController::heightForHeader(ui::TableView&, int64_t section) {
  if (section == 1) return requestList_.is_array() && !requestList_.empty() ? kSectionHeaderHeight : 0;
  if (section == 2) return claimedList_.is_array() && !claimedList_.empty() ? kSectionHeaderHeight : 0;
  return 0;
}

std::shared_ptr<ui::View> ItemInfoViewController::viewForHeader(ui::TableView&, int64_t section) {
  if (section != 1 && section != 2) return nullptr;
  const double W = itemInfoW();
  auto header = std::make_shared<ui::View>(ui::Rect::make(0, 0, W, 30));
  header->setBackgroundColor(itemInfoGrey());
  auto label = GameCommon::buildLabelinitWithFrame(ui::Rect::make(10, 0, W - 20, 29),
                                                   ui::Font::systemFont(12), ui::Color::rgb255(153, 153, 153),
                                                   ui::Color::clear(), ui::TextAlignment::Left);
  label->setText(section == 1 ? "等待处理" : "预约的人");
  header->addSubview(label);
  return header;
}

void ItemInfoViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  const base::Json& list = indexPath.section == 0   ? memberList_
                           : indexPath.section == 1 ? requestList_
                                                    : claimedList_;
  if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(list.size())) return;
  const base::Json entry = list[static_cast<size_t>(indexPath.row)];
  const base::Json teamUser = itemInfoNested(entry, "teamUser");
  std::string characterId;
  std::string realm;
  std::string characterName;
  // The three lists keep the character in different places. A member has all of it under
  // "teamUser", an application has it in the entry itself, and a claimed place has the id in the
  // entry but realm and name under "teamUser".
  if (indexPath.section == 0) {
    characterId = itemInfoField(teamUser, "characterId");
    realm = itemInfoField(teamUser, "cachedRealm");
    characterName = itemInfoField(teamUser, "characterName");
  } else if (indexPath.section == 1) {
    characterId = itemInfoField(entry, "characterId");
    realm = itemInfoField(entry, "realm");
    characterName = itemInfoField(entry, "characterName");
  } else {
    characterId = itemInfoField(entry, "characterId");
    realm = itemInfoField(teamUser, "cachedRealm");
    characterName = itemInfoField(teamUser, "characterName");
  }
  toH5CharacterDetailPage(itemInfoField(entry, "userid"), itemInfoField(entry, "gameid"),
                          itemInfoField(entry, "failedmsg"), characterId, realm, characterName);
}

// Turns away characters that can't be shown, then chooses between two detail screens by game.
void ItemInfoViewController::toH5CharacterDetailPage(const std::string& userId, const std::string& gameId,
                                                     const std::string& failMsg,
                                                     const std::string& characterId, const std::string& realm,
                                                     const std::string& characterName) {
  if (failMsg == "404" || failMsg == "notSupport" || gameId == "3") {
    // Game "3" has a message of its own and is tested first, so an entry with game "3" and "404"
    // gets that one. A "404" in game "2" gets the general text, placed in the middle of the
    // screen.
    if (gameId == "3") {
      showMessageWithContent("该游戏暂不支持角色详情展示");
    } else {
      showMessageWithContent(kCannotShowCharacterText, ui::Point{itemInfoW() / 2, itemInfoH() / 2});
    }
    return;
  }
  auto* navigation = navigationController();
  if (!navigation) return;
  // Decides how the detail screens open: for the user's own character "isSwitch" is false on the
  // one and "myViewType" is 1 on the other.
  const bool mine = userId == itemInfoUid();
  // The two screens take the game under different keys, "gameID" here and "gameId" below.
  if (gameId == "2") {
    auto page = ScreenRegistry::make("ViewController", base::Json{{"isSwitch", !mine},
                                                                  {"isbtn", true},
                                                                  {"characterName", characterName},
                                                                  {"realm", realm},
                                                                  {"characterId", characterId},
                                                                  {"gameID", gameId}});
    if (page) navigation->pushViewController(page, true);
    return;
  }
  auto page = ScreenRegistry::make("H5CharacterDetailsViewController", base::Json{{"characterId", characterId},
                                                                                  {"realm", realm},
                                                                                  {"myViewType", mine ? 1 : 0},
                                                                                  {"characterName", characterName},
                                                                                  {"gameId", gameId}});
  if (page) navigation->pushViewController(page, true);
}

void ItemInfoViewController::toUserInfoPage(const std::string& userId) {
  auto page = ScreenRegistry::make("NewUserInfoController",
                                   base::Json{{"userId", userId}, {"className", "ItemInfoViewController"}});
  if (!page) return;
  if (auto* navigation = navigationController()) navigation->pushViewController(page, true);
}

void ItemInfoViewController::headImgClick(TeamInfoUserCell& cell) {
  const ui::IndexPath& indexPath = cell.indexPath();
  const base::Json& list = indexPath.section == 0   ? memberList_
                           : indexPath.section == 1 ? requestList_
                                                    : claimedList_;
  // The path was stored when the cell was filled, and a list may have become shorter since, so it
  // is checked again before use.
  if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(list.size())) return;
  toUserInfoPage(itemInfoField(list[static_cast<size_t>(indexPath.row)], "userid"));
}

// Looks in requestList_ without checking the section, which holds because cellForRow shows this
// button in section 1 alone.
void ItemInfoViewController::agreedClick(TeamInfoUserCell& cell) {
  const int64_t row = cell.indexPath().row;
  if (row < 0 || row >= static_cast<int64_t>(requestList_.size())) return;
  onAgreeClick(requestList_[static_cast<size_t>(row)]);
}

// Swiping a row to remove someone is reserved for the captain. It opens for every section, and
// commitEditingStyle decides what removal means there.
bool ItemInfoViewController::canEditRow(ui::TableView&, const ui::IndexPath&) {
  return base::integerValue(role()) == 0;
}

std::string ItemInfoViewController::titleForDeleteConfirmationButton(ui::TableView&,
                                                                     const ui::IndexPath& indexPath) {
  if (indexPath.section == 1) return "拒绝";
  if (indexPath.section == 2) return "踢出";
  // The captain's own row offers to dissolve the team, matching removeItemer, which asks that
  // question for his row instead of removing him.
  if (indexPath.row >= 0 && indexPath.row < static_cast<int64_t>(memberList_.size()) &&
      itemInfoField(memberList_[static_cast<size_t>(indexPath.row)], "userid") == itemInfoUid())
    return "解散";
  return "踢出";
}

void ItemInfoViewController::commitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                                                const ui::IndexPath& indexPath) {
  if (style != ui::TableViewCellEditingStyle::Delete) return;
  // The swiped row is closed first, since the list changes only once the server has answered, or
  // not at all.
  tableView.setEditing(false);
  if (indexPath.section == 0) {
    removeItemer(indexPath.row);
  } else if (indexPath.section == 1) {
    if (indexPath.row >= 0 && indexPath.row < static_cast<int64_t>(requestList_.size()))
      onDisAgreeClick2(requestList_[static_cast<size_t>(indexPath.row)]);
  } else if (indexPath.section == 2) {
    removeClaimed(indexPath.row);
  }
}

// For the captain's own row this raises the same tagged question as the top button, so
// dissolveShown does the work after confirmation. Other members are removed without a further
// question.
void ItemInfoViewController::removeItemer(int64_t row) {
  if (row < 0 || row >= static_cast<int64_t>(memberList_.size())) return;
  const base::Json member = memberList_[static_cast<size_t>(row)];
  if (itemInfoField(member, "userid") == itemInfoUid()) {
    showTaggedAlert(kDissolveShownTag, "您确定要解散队伍吗？", "取消", "必须解散");
    return;
  }
  deleteMenberFromList(itemInfoField(member, "roomId"), gameid_, itemInfoField(member, "memberId"),
                       itemInfoField(member, "memberTeamUserId"));
}

// A claimed place has no team user id to pass. The empty text also matters after success, as
// deleteMember goes by it to pick the list.
void ItemInfoViewController::removeClaimed(int64_t row) {
  if (row < 0 || row >= static_cast<int64_t>(claimedList_.size())) return;
  const base::Json place = claimedList_[static_cast<size_t>(row)];
  deleteMenberFromList(itemInfoField(place, "roomId"), gameid_, itemInfoField(place, "memberId"), "");
}

void ItemInfoViewController::deleteMenberFromList(const std::string& roomId, const std::string& gameId,
                                                  const std::string& memberId,
                                                  const std::string& memberTeamUserId) {
  if (hud) hud->show(true);
  // The ids are normalised once, and the same strings go to the server and into the success
  // handler, which uses them to find the entry to drop.
  const std::string room = GameCommon::getNewStringWithId(roomId);
  const std::string game = GameCommon::getNewStringWithId(gameId);
  const std::string member = GameCommon::getNewStringWithId(memberId);
  const std::string teamUser = GameCommon::getNewStringWithId(memberTeamUserId);
  std::weak_ptr<ItemInfoViewController> weak = weakPage();
  ItemManager::singleton().removeFromTeam(
      room, game, member, teamUser,
      [weak, room, game, member, teamUser](const base::Json&) {
        auto page = weak.lock();
        if (!page) return;
        if (page->hud) page->hud->hide(true);
        // The entry is taken out locally, without loading the team again. The table must be
        // reloaded afterwards, because its rows are counted from the list.
        page->deleteMember(member, game, room, teamUser);
        page->m_myTableView_->reloadData();
        page->showMessageWindowWithContent("删除成功", 0);
      },
      [weak](const base::Json& error) {
        auto page = weak.lock();
        if (!page) return;
        if (page->hud) page->hud->hide(true);
        page->showAlertDialog(error);
      });
}

void ItemInfoViewController::deleteMember(const std::string& memberId, const std::string& gameId,
                                          const std::string& roomId, const std::string& memberTeamUserId) {
  // A missing team user id means a claimed place, otherwise the entry is a member. The reference
  // makes the assignment at the end replace the chosen list.
  base::Json& list = GameCommon::isEmtity(memberTeamUserId) ? claimedList_ : memberList_;
  const base::Json copy = list;
  base::Json kept = base::Json::array();
  for (const auto& entry : copy) {
    // Game, member and room must all agree for an entry to go. With game "2", member "7" and room
    // "5", an entry for member "7" in room "6" stays. If nothing matches, the list keeps its
    // content.
    const bool matches = itemInfoField(entry, "gameid") == gameId &&
                         itemInfoField(entry, "memberId") == memberId &&
                         itemInfoField(entry, "roomId") == roomId;
    if (!matches) kept.push_back(entry);
  }
  list = std::move(kept);
}

// The parameters are in a different order from the store's call, which takes the user, the state
// and then the group. All are strings, so the compiler wouldn't notice a swap.
void ItemInfoViewController::changState(const std::string& groupId, const std::string& userId,
                                        const std::string& state) {
  DataStoreManager::updateTeamNotifityMsgState(userId, state, groupId);
}

namespace {

// Sends an answer to an application ("288" agree, else "273"), then records it and reloads.
void itemInfoAnswerApplication(const std::weak_ptr<ItemInfoViewController>& weak, bool agree,
                               const std::string& gameId, const std::string& userId,
                               const std::string& roomId, const std::string& groupId,
                               const std::string& doneState) {
  // One pair of handlers serves both kinds of answer. The ids are captured by value, since they
  // must last until the server replies.
  auto success = [weak, groupId, userId, doneState](const base::Json&) {
    auto page = weak.lock();
    if (!page) return;
    if (page->hud) page->hud->hide(true);
    // Records "1" after agreeing and "2" after refusing or withdrawing, and then loads the team,
    // so the lists come from the server and are not edited here.
    page->changState(groupId, userId, doneState);
    page->GETInfoWithNet(true);
  };
  auto failure = [weak, groupId, userId](const base::Json& error) {
    auto page = weak.lock();
    if (!page) return;
    if (page->hud) page->hud->hide(true);
    // Marks the stored message "5" for any failure, including one without an answer from the
    // server.
    page->changState(groupId, userId, "5");
    page->showErrorMsg(error);
    // Nothing tells the page when the other side withdrew or answered first: a refusal by the
    // server means the application it shows may be gone, so it asks for the team again.
    const std::string code = itemInfoField(error, "failErrorCode");
    // A transport error has no failErrorCode and so causes no reload, which would probably fail as
    // well. The excluded code equals kItemInfoExpiredCode.
    if (error.is_object() && !code.empty() && code != "100001") page->GETInfoWithNet(true);
  };
  if (agree) {
    ItemManager::singleton().agreeJoinTeam(gameId, userId, roomId, success, failure);
  } else {
    ItemManager::singleton().disAgreeJoinTeam(gameId, userId, roomId, success, failure);
  }
}

}  // namespace

// The applicant's ids come from the row's entry, but the group comes from the shown team, since
// changState needs it to find the stored message.
void ItemInfoViewController::onAgreeClick(const base::Json& application) {
  if (hud) hud->show(true);
  itemInfoAnswerApplication(weakPage(), true, itemInfoField(application, "gameid"),
                            itemInfoField(application, "userid"), itemInfoField(application, "roomId"),
                            itemInfoField(m_mainDict_, "groupId"), "1");
}

// Sends the refusal for another user's application; it differs from onAgreeClick in the flag and
// in the state "2".
void ItemInfoViewController::onDisAgreeClick2(const base::Json& application) {
  if (hud) hud->show(true);
  itemInfoAnswerApplication(weakPage(), false, itemInfoField(application, "gameid"),
                            itemInfoField(application, "userid"), itemInfoField(application, "roomId"),
                            itemInfoField(m_mainDict_, "groupId"), "2");
}

// Withdrawing is sent as a refusal of the user's own application, with his own id as the
// applicant. It gets the whole team answer instead of a table entry, so the game is read from
// "createTeamUser".
void ItemInfoViewController::onDisAgreeClick(const base::Json& team) {
  if (hud) hud->show(true);
  itemInfoAnswerApplication(weakPage(), false,
                            itemInfoField(itemInfoNested(team, "createTeamUser"), "gameid"), itemInfoUid(),
                            itemInfoField(team, "roomId"), itemInfoField(team, "groupId"), "2");
}

void ItemInfoViewController::updateMemberList() { GETInfoWithNet(true); }

void ItemInfoViewController::joinTeamReceived(const base::Json& message) {
  // The payload is JSON held as text. If it doesn't parse, a null value takes its place and the
  // lookups run on that.
  const base::Json payload = base::parseJson(itemInfoField(message, "payload")).value_or(base::Json());
  const std::string roomId = itemInfoField(payload, "roomId");
  // The empty test is needed because both ids can be missing, for example before the first answer,
  // and would then compare equal.
  if (!roomId.empty() && roomId == itemInfoField(m_mainDict_, "roomId")) GETInfoWithNet(true);
}

// Reloads if three things hold: the message is of type "teamAddType", the user who joined is the
// one signed in, and the room is the one shown. Other members' arrivals are left to
// "changMemberList".
void ItemInfoViewController::teamMessageReceived(const base::Json& message) {
  const base::Json payload = base::parseJson(itemInfoField(message, "payload")).value_or(base::Json());
  if (itemInfoField(payload, "type") != "teamAddType") return;
  if (itemInfoField(itemInfoNested(payload, "teamUser"), "userid") != itemInfoUid()) return;
  const std::string roomId = itemInfoField(payload, "roomId");
  if (!roomId.empty() && roomId == itemInfoField(m_mainDict_, "roomId")) GETInfoWithNet(true);
}

// ---- Joining ----

void ItemInfoViewController::setCharacterInfo(const base::Json& character) {
  // A character that can't be used is refused before infoDict_ is touched, so an earlier choice
  // stays valid for joining.
  if (itemInfoField(character, "failedmsg") == "404" || itemInfoField(character, "gameid") == "3") {
    showMessageWithContent(kCannotShowCharacterText);
    return;
  }
  // infoDict_ is an object from here on. An empty one means that nothing is chosen, which
  // joinInItem tests.
  infoDict_ = character.is_object() ? character : base::Json::object();
  // The bar keeps its prompt until there is a character to show.
  if (character.is_object() && bView_) bView_->setCharacterInfo(character);
}

void ItemInfoViewController::chooseRoles() { showSelectCharacterViewForFullScreen(); }

// A choice made by the user passes the same checks as the character set while the page was
// loading.
void ItemInfoViewController::selectCharacter(CharacterView&, const base::Json& characterInfo) {
  base::log::debug("characterDic-->>" + characterInfo.dump());
  setCharacterInfo(characterInfo);
}

// Checks what can be decided on the device before a request is made: a character must be chosen
// and must belong to the game of the team's creator. The limit and the character's state are
// checked in JoinInThisItemWithNet.
void ItemInfoViewController::joinInItem() {
  if (!infoDict_.is_object() || infoDict_.empty()) {
    showAlertViewWithTitle("提示", "请点击左下角选择角色, 再次申请!", "确定");
    return;
  }
  const std::string characterGame = itemInfoField(infoDict_, "gameid");
  const std::string teamGame = itemInfoField(itemInfoNested(m_mainDict_, "createTeamUser"), "gameid");
  // Before the first answer the team's game is unknown, so a tap then does nothing.
  if (characterGame.empty() || teamGame.empty()) return;
  if (characterGame == teamGame) {
    JoinInThisItemWithNet();
    return;
  }
  auto alert = std::make_shared<ui::AlertView>(
      "提示", "不能使用其它游戏的角色申请这只队伍, 请点击左下角切换角色, 再次申请!",
      std::weak_ptr<ui::AlertViewDelegate>(), "确定");
  alert->show();
  alert_ = alert;
}

void ItemInfoViewController::JoinInThisItemWithNet() {
  if (Teamlimit::sharedTeamlimit().teamLimit() == 0) {
    showAlertViewWithTitle("提示", "您已创建了1个队伍，加入新的队伍之前请先解散当前队伍", "确定");
    return;
  }
  // Keeps a second tap from sending another application while one is under way. Both handlers
  // clear the flag.
  if (shenQing_) return;
  const std::string gameId = itemInfoField(infoDict_, "gameid");
  const std::string failMsg = itemInfoField(infoDict_, "failedmsg");
  // A chosen character has its id under "id", unlike the table's entries, which use "characterId".
  const std::string characterId = itemInfoField(infoDict_, "id");
  if (failMsg == "404" || failMsg == "notSupport" || gameId == "3") {
    showMessageWithContent(kCannotShowCharacterText);
    return;
  }
  // Set after the checks above, because a return between here and the request would leave joining
  // blocked.
  shenQing_ = true;
  const base::Json params{
      {"roomId", GameCommon::getNewStringWithId(itemId_)}, {"characterId", characterId}, {"gameid", gameId}};
  // Read now and captured, so that the chat opened later doesn't depend on what the page has
  // loaded by then.
  const std::string teamGame = itemInfoField(itemInfoNested(m_mainDict_, "createTeamUser"), "gameid");
  std::weak_ptr<ItemInfoViewController> weak = weakPage();
  RequestForResultManager::singleton().requestResult(
      params,
      [weak] {
        auto page = weak.lock();
        if (!page || !page->hud) return;
        page->hud->setLabelText("操作中...");
        page->hud->show(true);
      },
      kItemInfoJoinCode,
      [weak, gameId, characterId, teamGame](const io::HttpOperationRef&, const base::Json& entity) {
        auto page = weak.lock();
        if (!page) return;
        if (page->hud) page->hud->hide(true);
        const std::string groupId = itemInfoField(entity, "groupId");
        const std::string roomId = itemInfoField(entity, "roomId");
        TeamManager::singleton().upDateTeamMemBerCount(gameId, roomId, itemInfoField(entity, "memberCount"));
        auto& center = base::NotificationCenter::defaultCenter();
        center.post("refreshTeamList_tq");
        // This record becomes the bar's team, so its keys are those that ownExit and
        // onClickOutAction read, including "teamUserShipType" with a capital S. The answer's
        // spelling differs.
        const base::Json room{{"groupId", groupId},
                              {"roomId", roomId},
                              {"gameId", gameId},
                              {"roomName", itemInfoField(entity, "description")},
                              {"characterId", characterId},
                              {"teamUserShipType", itemInfoField(entity, "teamUsershipType")},
                              {"myMemberId", itemInfoField(entity, "myMemberId")}};
        // The page's own observer receives this too and, for gameId "2", saves the record and
        // starts the bar's time. The record is passed by address and must outlive the post.
        center.post("joinTeamChatRoom", &room);
        GroupManager::singleton().changGroupState(groupId, "0", "3");
        // Stores role "1", the member's value in setRightBtn. The chat is opened from the
        // callback, after the store has reported back.
        DataStoreManager::updataTeamListTeamUserShipType(
            gameId, roomId, "1", [weak, gameId, groupId, roomId, teamGame](bool, const std::string&) {
              // Locked anew, because the page may have been closed between the server's answer and
              // the store's.
              auto joined = weak.lock();
              if (!joined) return;
              base::NotificationCenter::defaultCenter().post(
                  "updateRoomState", nullptr, base::Json{{"roomId", joined->itemId_}, {"gameid", gameId}});
              auto chat = ScreenRegistry::make("KKChatController", base::Json{{"unreadMsgCount", 0},
                                                                              {"chatWithUser", groupId},
                                                                              {"type", "group"},
                                                                              {"roomId", roomId},
                                                                              {"gameId", teamGame},
                                                                              {"isTeam", true}});
              if (!chat) return;
              if (auto* navigation = joined->navigationController())
                navigation->pushViewController(chat, true);
            });
        // Cleared here and not in the store's callback, so joining isn't blocked by a callback
        // that has yet to come.
        page->shenQing_ = false;
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto page = weak.lock();
        if (!page) return;
        page->shenQing_ = false;
        if (page->hud) page->hud->hide(true);
        page->showErrorDialog(error);
      },
      className());
}

// Differs from showAlertDialog in two ways: an error that is no object is passed over silently,
// and kItemInfoFullCode offers a way back. Confirming that alert refreshes the list and pops the
// page, while cancel stays.
void ItemInfoViewController::showErrorDialog(const base::Json& error) {
  if (!error.is_object()) return;
  const std::string code = itemInfoField(error, "failErrorCode");
  if (code == kItemInfoExpiredCode) return;
  const std::string message = itemInfoField(error, "failMessage");
  if (code == kItemInfoFullCode) {
    backAlert_ = showTaggedAlert(kJoinRefusedTag, message, "取消", "确定");
    return;
  }
  auto alert =
      std::make_shared<ui::AlertView>("提示", message, std::weak_ptr<ui::AlertViewDelegate>(), "确定");
  alert->show();
  alert_ = alert;
}

// Joining another room leaves the bar alone. For the shown one the offer to join no longer
// applies, so the bar slides away and the table gets its height back.
void ItemInfoViewController::meJoinTeam(const base::Json& member) {
  const std::string roomId = itemInfoField(member, "roomId");
  if (!roomId.empty() && roomId == GameCommon::getNewStringWithId(itemId_)) hideBottomView();
}
