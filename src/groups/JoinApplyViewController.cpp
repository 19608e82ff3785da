/*
 * Reads the group notices from the local store into m_applyArray_ and shows one table row for
 * each. A cell carries its row number as its tag, and the click handlers turn that tag back into a
 * notice through noticeAt. Accepting or rejecting goes to the server first and then through
 * changState, which updates the store, the notices in memory and the table in that order; ignoring
 * skips the server. Callbacks hold the page weakly, so a late answer finds it gone and does
 * nothing. Incoming group notifications cause the whole list to be read again.
 */
#include "groups/JoinApplyViewController.h"

#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "groups/MyGroupInfomationController2.h"
#include "groups/SimpleMsgCell.h"
#include "app/MImageCache.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "net/NetManager.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "store/DataStoreManager.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"

namespace {

// Names the entry whose unread count refreMsgList resets.
constexpr const char* kJoinApplyNoticesRow = "groupApplicationState";

// A null notice reads as an empty text, so the result of noticeAt can be passed straight in even
// when the row no longer exists.
std::string joinApplyText(const base::JsonRef& notice, const char* key) {
  return notice ? GameCommon::fieldText(*notice, key) : std::string();
}

// The state text of an answered application.
std::string joinApplyStateText(const std::string& state) {
  if (state == "1") return "已同意";
  if (state == "2") return "已拒绝";
  if (state == "3") return "已忽略";
  if (state == "4") return "已被其他管理员同意（或者拒绝）";
  // An unknown or missing state gives an empty text, which the row shows as a blank state strip.
  return "";
}

}  // namespace

// The table and its cells hold plain pointers to this page and may be kept alive by others, so the
// pointers are cleared here. The table is null if the view was never loaded. The cell kinds have
// different delegates, hence a separate cast for each.
JoinApplyViewController::~JoinApplyViewController() {
  for (auto token : tokens_) base::NotificationCenter::defaultCenter().removeObserver(token);
  if (m_ApplyTableView_) {
    m_ApplyTableView_->setDataSource(nullptr);
    m_ApplyTableView_->setDelegate(nullptr);
    for (const auto& cell : m_ApplyTableView_->visibleCells()) {
      if (auto* base = dynamic_cast<BaseGroupMsgCell*>(cell.get())) base->groupImageDeleGate = nullptr;
      if (auto* apply = dynamic_cast<JoinApplyCell*>(cell.get())) apply->detailDeleGate = nullptr;
      if (auto* group = dynamic_cast<CreateGroupMsgCell*>(cell.get())) group->detailDeleGate = nullptr;
    }
  }
}

void JoinApplyViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // Needs the page to be owned by a shared_ptr already. The observers and the button keep only
  // this weak pointer, because a strong one would let the page's own button keep the page alive
  // for good.
  std::weak_ptr<ui::ViewController> weak = shared_from_this();
  for (const char* name : {"joinGroupMessage", "joinGroupSuccessMessage",
                           "JoinGroupStateChangedNotification"}) {
    // The tokens are collected for the destructor, which needs them to unregister.
    tokens_.push_back(base::NotificationCenter::defaultCenter().addObserver(
        this, name, nullptr, [weak](const base::Notification& note) {
          if (auto page = std::static_pointer_cast<JoinApplyViewController>(weak.lock()))
            page->refreMsgList(note);
        }));
  }
  setTopViewWithTitle("群组通知页", true);
  const ui::Size screen = ui::Screen::main().bounds().size;
  auto clear = std::make_shared<ui::Button>(ui::Rect::make(screen.width - 65, 20, 65, 44));
  clear->setBackgroundImage(MImageCache::sharedImageCache().imageFromKey("deleteButton"),
                            ui::ControlState::Normal);
  clear->setBackgroundImage(MImageCache::sharedImageCache().imageFromKey("deleteButton2"),
                            ui::ControlState::Highlighted);
  clear->setBackgroundColor(ui::Color::clear());
  clear->addTarget([weak](ui::Control& sender) {
    if (auto page = std::static_pointer_cast<JoinApplyViewController>(weak.lock()))
      page->cleanBtnClick(&sender);
  }, ui::ControlEvents::TouchUpInside);
  view()->addSubview(clear);

  m_ApplyTableView_ = std::make_shared<ui::TableView>(
      ui::Rect::make(0, startX, screen.width, screen.height - startX));
  m_ApplyTableView_->setBackgroundColor(ui::Color::white(230.0 / 255, 0.7));
  m_ApplyTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  m_ApplyTableView_->setDataSource(this);
  m_ApplyTableView_->setDelegate(this);
  view()->addSubview(m_ApplyTableView_);

  // Added after the table so that it is drawn above the rows.
  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("加载中...");
  view()->addSubview(hud);
  // Comes last because it reloads m_ApplyTableView_, which has to exist by then.
  getJoinGroupMsg();
}

// Replaces the list with fresh copies from the store. A request still under way keeps its old
// notice alive through its own reference, but that object is no longer in the list, which is why
// changState finds notices by their fields and not by pointer.
void JoinApplyViewController::getJoinGroupMsg() {
  m_applyArray_.clear();
  for (const base::Json& notice : DataStoreManager::queryDSGroupApplyMsg())
    m_applyArray_.push_back(std::make_shared<base::Json>(notice));
  if (m_applyArray_.empty()) {
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    // The callback only reloads the table. Calling getJoinGroupMsg from it would start the same
    // deletion again for as long as the store stays empty.
    DataStoreManager::deleteJoinGroupApplication([weak](bool, std::string) {
      if (auto page = std::static_pointer_cast<JoinApplyViewController>(weak.lock()))
        page->m_ApplyTableView_->reloadData();
    });
  }
  m_ApplyTableView_->reloadData();
}

// The notification's content is not used: the list comes from the store, so a new notice shows
// only if it has been stored by then.
void JoinApplyViewController::refreMsgList(const base::Notification&) {
  // Notices that arrive while the page is open are read here, not counted as unread.
  DataStoreManager::blankMsgUnreadCountFormsgType(kJoinApplyNoticesRow);
  getJoinGroupMsg();
}

void JoinApplyViewController::cleanBtnClick(ui::Control*) {
  auto alert = std::make_shared<ui::AlertView>(
      "提示", "将会清除所有的消息",
      std::static_pointer_cast<ui::AlertViewDelegate>(
          std::static_pointer_cast<JoinApplyViewController>(shared_from_this())),
      "取消", std::vector<std::string>{"确定"});
  // The tag lets clickedButtonAtIndex tell this alert from those it passes on to the base class.
  alert->setTag(kClearAlertTag);
  alert->show();
}

void JoinApplyViewController::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  if (alert.tag() != kClearAlertTag) {
    BaseViewController::clickedButtonAtIndex(alert, buttonIndex);
    return;
  }
  if (buttonIndex == alert.cancelButtonIndex()) return;
  std::weak_ptr<ui::ViewController> weak = shared_from_this();
  // The list is read again once the store has reported back, whatever the result, so the page
  // shows what the store really holds.
  DataStoreManager::clearJoinGroupApplicationMsg([weak](bool, std::string) {
    if (auto page = std::static_pointer_cast<JoinApplyViewController>(weak.lock()))
      page->getJoinGroupMsg();
  });
}

// Returns the shared notice itself, not a copy, so a change made through it changes the list. With
// three notices, rows 0 to 2 give a notice, while -1 and 3 give null.
base::JsonRef JoinApplyViewController::noticeAt(int64_t row) const {
  if (row < 0 || static_cast<size_t>(row) >= m_applyArray_.size()) return nullptr;
  return m_applyArray_[static_cast<size_t>(row)];
}

// Everything but "1" counts as rejected, so this fits only the two answers msgEdit sends; an
// ignored application, "3", never passes through here.
std::string JoinApplyViewController::getSuccessMsg(const std::string& state) {
  return state == "1" ? "已同意" : "已拒绝";
}

// The tag is the row number set in cellForRow, so it is right only as long as the rows are
// reloaded after each change of the list.
void JoinApplyViewController::agreeMsg(JoinApplyCell& cell) { msgEdit(noticeAt(cell.tag()), "1"); }

void JoinApplyViewController::desAgreeMsg(JoinApplyCell& cell) {
  msgEdit(noticeAt(cell.tag()), "2");
}

// Stays on the device: no request is sent. The check for "0" is needed here because changState
// does not look at the state of the notice it is given; a missing notice reads as empty and stops
// here too.
void JoinApplyViewController::ignoreMsg(JoinApplyCell& cell) {
  const base::JsonRef notice = noticeAt(cell.tag());
  if (joinApplyText(notice, "state") != "0") return;
  changState(notice, "3");
}

// Only a notice in state "0" is sent, so a second tap after the answer is settled does nothing.
// The notice keeps its state until the server replies; success settles it and shows the message,
// failure shows the error and settles it only for the two known codes.
void JoinApplyViewController::msgEdit(const base::JsonRef& notice, const std::string& state) {
  if (!notice || joinApplyText(notice, "state") != "0") return;
  std::weak_ptr<ui::ViewController> weak = shared_from_this();
  // Locks the page anew in each callback, since it may have been closed between the start of the
  // request and the reply.
  const auto self = [weak] {
    return std::static_pointer_cast<JoinApplyViewController>(weak.lock());
  };
  RequestForResultManager::singleton().requestResult(
      base::Json{{"applicationId", joinApplyText(notice, "applicationId")}, {"state", state}},
      [self] {
        if (auto page = self(); page && page->hud) page->hud->show(true);
      },
      RequestCode::kGroupManagement233,
      [self, notice, state](const io::HttpOperationRef&, const base::Json&) {
        auto page = self();
        if (!page) return;
        if (page->hud) page->hud->hide(true);
        page->changState(notice, state);
        page->showMessageWindowWithContent(getSuccessMsg(state), 0);
      },
      [self, notice](const io::HttpOperationRef&, const base::Json& error) {
        auto page = self();
        if (!page) return;
        if (page->hud) page->hud->hide(true);
        page->showErrorMsg(error);
        // The code is looked up only in an error dictionary; other errors end here with the notice
        // still pending.
        if (!NetManager::isErrorDictionary(error)) return;
        // Answered before (here or by another administrator): settled as the server has it.
        const std::string code = GameCommon::fieldText(error, "failErrorCode");
        // The server's earlier answer wins over the one just chosen: pressing reject and getting
        // kAnsweredAccepted stores "1". With other codes the state stays "0", so the buttons
        // remain and the user can try again.
        if (code == kAnsweredAccepted) page->changState(notice, "1");
        if (code == kAnsweredRejected) page->changState(notice, "2");
      },
      className());
}

// The fields are copied out first because the store answers through a callback and the list may
// have been rebuilt meanwhile.
void JoinApplyViewController::changState(const base::JsonRef& notice, const std::string& state) {
  if (!notice) return;
  const std::string userId = joinApplyText(notice, "userid");
  const std::string msgType = joinApplyText(notice, "msgType");
  const std::string groupId = joinApplyText(notice, "groupId");
  std::weak_ptr<ui::ViewController> weak = shared_from_this();
  DataStoreManager::updateMsgState(
      userId, state, msgType, groupId, [weak, userId, msgType, groupId, state](bool, std::string) {
        auto page = std::static_pointer_cast<JoinApplyViewController>(weak.lock());
        if (!page) return;
        // Goes through the list as it is now. If one user has two pending applications to one
        // group and one is accepted, both become "1", while an older one already at "2" keeps its
        // state.
        for (const base::JsonRef& shown : page->m_applyArray_) {
          if (joinApplyText(shown, "userid") == userId &&
              joinApplyText(shown, "msgType") == msgType &&
              joinApplyText(shown, "groupId") == groupId && joinApplyText(shown, "state") == "0")
            (*shown)["state"] = state;
        }
        page->m_ApplyTableView_->reloadData();
      });
}

int64_t JoinApplyViewController::numberOfRows(ui::TableView&, int64_t) {
  return static_cast<int64_t>(m_applyArray_.size());
}

// The four kinds named here are rows of plain text without a bottom strip and take 125; everything
// else gets 155, even kinds that show no buttons, such as friendJoinGroup. A new kind with text
// only has to be added here, as cellForRow does not influence the height.
double JoinApplyViewController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  const std::string type = joinApplyText(noticeAt(indexPath.row), "msgType");
  if (type == "joinGroupApplicationReject" || type == "disbandGroup" ||
      type == "groupUsershipTypeChange" || type == "kickOffGroup")
    return 125;
  return 155;
}

// Chooses one of three cell classes by msgType. Each class has its own reuse identifier, so a
// dequeued cell is of the expected class, and a new one is made when none is waiting. A reused
// cell still holds another notice's content, so texts, buttons, tag and delegates are set on every
// call.
std::shared_ptr<ui::TableViewCell> JoinApplyViewController::cellForRow(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  const base::JsonRef notice = noticeAt(indexPath.row);
  const std::string type = joinApplyText(notice, "msgType");
  // The part common to all three classes. The tag set here is what the click handlers later pass
  // to noticeAt.
  const auto header = [&](BaseGroupMsgCell& cell) {
    cell.setTag(indexPath.row);
    cell.groupImageDeleGate = this;
    cell.setGroupMsg(joinApplyText(notice, "backgroundImg"), joinApplyText(notice, "groupName"),
                     joinApplyText(notice, "senTime"));
  };
  if (type == "joinGroupApplication" || type == "friendJoinGroup") {
    auto cell = std::dynamic_pointer_cast<JoinApplyCell>(tableView.dequeueReusableCell("ApplicationCell"));
    if (!cell) cell = std::make_shared<JoinApplyCell>(ui::TableViewCellStyle::Default, "ApplicationCell");
    header(*cell);
    cell->detailDeleGate = this;
    UIImageViewNetImage::setImageWithURL(
        *cell->userImageV, ImageService::getImageStr(base::Json(joinApplyText(notice, "userImg")), 160),
        MImageCache::sharedImageCache().imageFromKey("placeholder.png"));
    cell->userNameLable->setText(joinApplyText(notice, "nickname"));
    // A friend who joined needs no answer, so the row returns before the state is looked at. Its
    // text is in msgContent, while an application carries the applicant's reason in msg.
    if (type == "friendJoinGroup") {
      cell->joinReasonLable->setText(joinApplyText(notice, "msgContent"));
      cell->showNothing();
      return cell;
    }
    cell->joinReasonLable->setText(joinApplyText(notice, "msg"));
    const std::string state = joinApplyText(notice, "state");
    // Only "0" offers the buttons. A state of "2", for example, shows "已拒绝" in their place.
    if (state == "0") {
      cell->showButtons();
    } else {
      cell->showState(joinApplyStateText(state));
    }
    return cell;
  }
  // A kind listed here gets the cell with action buttons. One added to the list but not to the
  // branches below ends up with the fourth button.
  static const char* const kGroupRows[] = {
      "groupApplicationUnderReview", "groupApplicationAccept", "groupApplicationReject",
      "joinGroupApplicationAccept",  "groupLevelUp",           "groupRecommend"};
  if (std::find(std::begin(kGroupRows), std::end(kGroupRows), type) != std::end(kGroupRows)) {
    auto cell = std::dynamic_pointer_cast<CreateGroupMsgCell>(
        tableView.dequeueReusableCell("ApplicationUnderCell"));
    if (!cell)
      cell = std::make_shared<CreateGroupMsgCell>(ui::TableViewCellStyle::Default,
                                                  "ApplicationUnderCell");
    header(*cell);
    cell->detailDeleGate = this;
    cell->contentLable->setText(joinApplyText(notice, "msgContent"));
    // The fourth button's title is set for every kind that shows it: a reused row keeps none
    // of another kind's.
    cell->foreBtn->setTitle(type == "groupRecommend" ? "查看详情" : "开始聊天",
                            ui::ControlState::Normal);
    if (type == "groupApplicationUnderReview") {
      cell->showOnly({cell->threeBtn.get()});
    } else if (type == "groupApplicationAccept") {
      cell->showOnly({cell->oneBtn.get(), cell->twoBtn.get()});
    } else if (type == "groupApplicationReject") {
      // The empty list hides all the buttons; the call is still needed, as a reused cell may show
      // those of its last notice.
      cell->showOnly({});
    } else {
      // Reached by joinGroupApplicationAccept, groupLevelUp and groupRecommend.
      cell->showOnly({cell->foreBtn.get()});
    }
    return cell;
  }
  // Takes every remaining kind, including an unknown or empty one, so the table always gets a
  // cell.
  auto cell = std::dynamic_pointer_cast<SimpleMsgCell>(
      tableView.dequeueReusableCell("simpleApplicationCell"));
  if (!cell) cell = std::make_shared<SimpleMsgCell>(ui::TableViewCellStyle::Default, "simpleApplicationCell");
  header(*cell);
  cell->contentLable->setText(joinApplyText(notice, "msgContent"));
  return cell;
}

// Holds for pending applications too, which can thus be swiped away without an answer.
bool JoinApplyViewController::canEditRow(ui::TableView&, const ui::IndexPath&) { return true; }

void JoinApplyViewController::commitEditingStyle(ui::TableView& tableView,
                                                 ui::TableViewCellEditingStyle style,
                                                 const ui::IndexPath& indexPath) {
  if (style != ui::TableViewCellEditingStyle::Delete) return;
  const base::JsonRef notice = noticeAt(indexPath.row);
  if (!notice) return;
  // Read before the erase, while indexPath still points at this notice.
  const std::string msgId = joinApplyText(notice, "msgId");
  m_applyArray_.erase(m_applyArray_.begin() + indexPath.row);
  // Follows the erase so that numberOfRows already gives the smaller count when the table removes
  // the row.
  tableView.deleteRows({indexPath}, ui::TableViewRowAnimation::Right);
  DataStoreManager::deleteJoinGroupApplicationWithMsgId(msgId);
  if (m_applyArray_.empty()) {
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    DataStoreManager::deleteJoinGroupApplication([weak](bool, std::string) {
      if (auto page = std::static_pointer_cast<JoinApplyViewController>(weak.lock()))
        page->m_ApplyTableView_->reloadData();
    });
  } else {
    // While notices remain, the first of the list is handed to the store; the deletion above is
    // for an empty list only.
    DataStoreManager::uploadStoreMsg(*m_applyArray_.front());
  }
  // Gives the remaining cells new tags. After row 1 of three is deleted, the last cell still has
  // tag 2 though its notice is now at 1, and without the reload a tap on it would find nothing.
  tableView.reloadData();
}

void JoinApplyViewController::openGroupPage(const std::string& groupId) {
  auto* navigation = navigationController();
  if (!navigation) return;
  auto page = std::make_shared<MyGroupInfomationController2>();
  page->setGroupId(groupId);
  navigation->pushViewController(page, true);
}

// The chat page is made by its registered name and may come back null, in which case nothing is
// opened.
void JoinApplyViewController::openGroupChat(const std::string& groupId) {
  auto* navigation = navigationController();
  if (!navigation) return;
  if (auto chat = ScreenRegistry::make("KKChatController", base::Json{{"chatWithUser", groupId}, {"type", "group"}}))
    navigation->pushViewController(chat, true);
}

void JoinApplyViewController::groupImageClick(BaseGroupMsgCell& cell) {
  openGroupPage(joinApplyText(noticeAt(cell.tag()), "groupId"));
}

void JoinApplyViewController::userInfoClick(JoinApplyCell& cell) {
  auto* navigation = navigationController();
  if (!navigation) return;
  auto user = ScreenRegistry::make("NewUserInfoController",
                                   base::Json{{"userId", joinApplyText(noticeAt(cell.tag()), "userid")},
                                              {"className", "JoinApplyViewController"}});
  if (user) navigation->pushViewController(user, true);
}

void JoinApplyViewController::inviteClick(CreateGroupMsgCell& cell) {
  openGroupChat(joinApplyText(noticeAt(cell.tag()), "groupId"));
}

void JoinApplyViewController::skillClick(CreateGroupMsgCell&) {
  auto* navigation = navigationController();
  if (!navigation) return;
  if (auto help = ScreenRegistry::make("HelpViewController", base::Json{{"myUrl", "groupskill.html"}}))
    navigation->pushViewController(help, true);
}

void JoinApplyViewController::detailClick(CreateGroupMsgCell& cell) {
  openGroupPage(joinApplyText(noticeAt(cell.tag()), "groupId"));
}

// Makes the same distinction as the button title in cellForRow: a recommendation, "查看详情", leads to
// the group's page, and the other kinds lead to the chat.
void JoinApplyViewController::chatClick(CreateGroupMsgCell& cell) {
  const base::JsonRef notice = noticeAt(cell.tag());
  if (joinApplyText(notice, "msgType") == "groupRecommend") {
    openGroupPage(joinApplyText(notice, "groupId"));
    return;
  }
  openGroupChat(joinApplyText(notice, "groupId"));
}
