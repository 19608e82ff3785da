/*
 * Loads one channel, turns it into table rows and lets the user open, leave or delete it.
 * viewDidLoad builds the views and starts the request; its answer, or an "updataChannelInfo"
 * notification, goes through setCHannelInfoToView, which replaces m_dic_ and rebuilds the member
 * and information arrays. The table callbacks read that stored state, so a change to it has to end
 * in a reload. Leaving and deleting share removeChannelByChannelId and finish in channelLeft.
 * Network callbacks hold the screen weakly, since an answer can arrive after it has gone.
 */
#include "channels/ChannelInfoController.h"

#include <algorithm>

#include "app/GameCommon.h"
#include "app/NSStringStringFrame.h"
#include "app/ScreenRegistry.h"
#include "base/NotificationCenter.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "base/UserDefaults.h"
#include "channels/ChannelEditControler.h"
#include "channels/ChannelInfoCell.h"
#include "channels/ChannelMemberCell.h"
#include "channels/ChannelMemberViewController.h"
#include "channels/ManagerChannelCell.h"
#include "channels/ManagerChannelController.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/TextField.h"
#include "widgets/ZVButton.h"

namespace {

// Gives an empty string when no id is stored, which isOwner takes as owning nothing.
std::string channelInfoMyUserId() { return base::UserDefaults::standard().stringForKey("MyUserId").value_or(""); }

}  // namespace

// The notification handler captures a plain this and the table is given plain pointers to the
// screen, so both links are cut here: a table held elsewhere could outlive it. The table is still
// null if viewDidLoad never ran.
ChannelInfoController::~ChannelInfoController() {
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (m_tableView_) {
    m_tableView_->setDataSource(nullptr);
    m_tableView_->setDelegate(nullptr);
  }
}

// A shared_ptr must already own the screen when this is called, so it can't be used from the
// constructor or the destructor.
std::weak_ptr<ChannelInfoController> ChannelInfoController::weakInfo() {
  return std::static_pointer_cast<ChannelInfoController>(shared_from_this());
}

// channelId has to be set before the view loads, because the request goes out at the end of this
// method. It goes last since its callbacks use the table, the overlay and the edit button made
// above.
void ChannelInfoController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // The object is cast without a type check, so a poster of this name must pass a base::Json
  // pointer. It should hold the whole channel: it replaces m_dic_ rather than being merged, and
  // without masterId the owner's controls would vanish.
  base::NotificationCenter::defaultCenter().addObserver(this, "updataChannelInfo", nullptr,
                                                        [this](const base::Notification& note) {
                                                          if (note.object)
                                                            setCHannelInfoToView(*static_cast<const base::Json*>(note.object));
                                                        });
  m_infoArray_ = base::Json::array();
  headStr_ = ui::AttributedString();
  const ui::Size screen = ui::Screen::main().bounds().size;
  m_tableView_ = std::make_shared<ui::TableView>(ui::Rect::make(0, startX, screen.width, screen.height - startX),
                                                 ui::TableViewStyle::Plain);
  m_tableView_->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  m_tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  m_tableView_->setDataSource(this);
  m_tableView_->setDelegate(this);
  view()->addSubview(m_tableView_);
  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("请稍等...");
  view()->addSubview(hud);
  setTopViewWithTitle("频道详情", true);
  rightButton_ = rightButton(ui::Image::named("bianji-a.png"), ui::Image::named("bianji-b.png"),
                             [this](ui::Control&) { rightButtonAction(); });
  // Ownership isn't known until the channel has arrived, so the button starts hidden and
  // setCHannelInfoToView decides.
  rightButton_->setHidden(true);
  view()->addSubview(rightButton_);
  channelInfoViewLoadData();
}

// Can be called again to refresh, as the answer rebuilds the rows instead of adding to them.
void ChannelInfoController::channelInfoViewLoadData() {
  if (hud) hud->show(true);
  auto weak = weakInfo();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"channelId", channelId}}, RequestCode::kChannels789,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto screen = weak.lock();
        if (!screen) return;
        if (screen->hud) screen->hud->hide(true);
        // An answer that isn't an object leaves the present rows alone; only the overlay goes.
        if (entity.is_object()) screen->setCHannelInfoToView(entity);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto screen = weak.lock();
        if (!screen) return;
        if (screen->hud) screen->hud->hide(true);
        screen->showErrorMsg(error);
      });
}

// isOnclick "1" gives the row an arrow and a highlight in cellForRow. It doesn't route the tap:
// didSelectRow goes by the row's position and title.
base::Json ChannelInfoController::createChannelInfo(const std::string& title, const std::string& intro,
                                                    const std::string& isOnclick) {
  return base::Json{{"title", title}, {"intro", intro}, {"isOnclick", isOnclick}};
}

std::string ChannelInfoController::tagText(const base::Json& tags) {
  std::string text;
  if (!tags.is_array()) return text;
  // A tag whose lookup finds nothing still adds its " #", so there are as many marks as tags.
  for (const auto& tag : tags) text += " #" + GameCommon::getNewStringWithId(tag).value_or("");
  return text;
}

// Without the test for an empty id, a user with no stored id would own a channel whose masterId is
// empty too.
bool ChannelInfoController::isOwner() const {
  const std::string me = channelInfoMyUserId();
  return !me.empty() && GameCommon::fieldText(m_dic_, "masterId") == me;
}

// Rows 0 to 2 are the owner, the introduction and the tags; the optional ones follow, management
// before leaving. heightForRow, cellForRow and didSelectRow depend on these positions, so a row
// put among the first three needs changes there too. An owner who follows his channel gets five
// rows, a follower four, anyone else three.
void ChannelInfoController::setCHannelInfoToView(const base::Json& info) {
  if (!info.is_object()) return;
  m_dic_ = info;
  // Started afresh because append would add to the text of the previous load.
  headStr_ = ui::AttributedString();
  ui::TextAttributes count;
  count.font = ui::Font::systemFont(11);
  count.foregroundColor = ui::Color::rgb255(142, 176, 206);
  headStr_.append(GameCommon::fieldText(info, "subscriberTotal"), count);
  ui::TextAttributes rest;
  rest.font = ui::Font::systemFont(11);
  rest.foregroundColor = ui::Color::rgb255(178, 178, 178);
  headStr_.append(GameCommon::fieldText(info, "comparison") + GameCommon::fieldText(info, "memberNickName") + "关注本频道",
                  rest);
  m_memberArray_ = base::Json::array();
  if (info.contains("memberList") && info["memberList"].is_array()) {
    for (const auto& member : info["memberList"]) {
      // Keeps the first members in the order received: a list of five gives three rows, a list of
      // two gives both. Without a list the section stays empty and loses its header.
      if (m_memberArray_.size() >= kShownMembers) break;
      m_memberArray_.push_back(member);
    }
  }
  m_infoArray_ = base::Json::array();
  m_infoArray_.push_back(
      createChannelInfo(GameCommon::fieldText(info, "masterNickName"), GameCommon::fieldText(info, "masterName"), "1"));
  m_infoArray_.push_back(createChannelInfo("简介", GameCommon::fieldText(info, "persistIntro"), "0"));
  m_infoArray_.push_back(createChannelInfo("标签", tagText(info.contains("tags") ? info["tags"] : base::Json()), "0"));
  // The owner reaches the management menu of his channel here.
  if (isOwner()) m_infoArray_.push_back(createChannelInfo(kManageRowTitle, "", "1"));
  // This row has to stay the last one, because channelLeft removes the last entry.
  if (base::integerValue(GameCommon::fieldText(info, "isGuanZhu")) == 1)
    m_infoArray_.push_back(createChannelInfo("取消关注", "", "0"));
  m_tableView_->reloadData();
  rightButton_->setHidden(!isOwner());
}

void ChannelInfoController::rightButtonAction() {
  auto edit = std::make_shared<ChannelEditControler>();
  edit->setChannelInfo(m_dic_);
  if (auto* navigation = navigationController()) navigation->pushViewController(edit, true);
}

// The title repeats the member header's text without its closing "关注本频道".
void ChannelInfoController::zoomInAction() {
  auto members = std::make_shared<ChannelMemberViewController>();
  members->setChannelId(channelId);
  members->setTitleStr(GameCommon::fieldText(m_dic_, "subscriberTotal") + GameCommon::fieldText(m_dic_, "comparison") +
                       GameCommon::fieldText(m_dic_, "memberNickName"));
  if (auto* navigation = navigationController()) navigation->pushViewController(members, true);
}

// ---- Leaving and deleting ----

void ChannelInfoController::attentionChannel(ChannelAttentionCell&) {
  // One button serves both roles. The owner's tap only opens the alert, and the request is sent
  // from clickedButtonAtIndex; a follower's request goes out at once.
  if (isOwner()) {
    auto alert = std::make_shared<ui::AlertView>("提示", "请输入\"我要删除\"后删除频道",
                                                 std::static_pointer_cast<ChannelInfoController>(shared_from_this()),
                                                 "取消", std::vector<std::string>{"确定"});
    // The tag is how clickedButtonAtIndex tells this alert from those it passes on to the base
    // class.
    alert->setTag(kDeleteAlertTag);
    alert->setAlertViewStyle(ui::AlertViewStyle::PlainTextInput);
    if (auto* field = alert->textFieldAtIndex(0)) field->setPlaceholder(kDeleteWord);
    alert->show();
    return;
  }
  auto weak = weakInfo();
  removeChannelByChannelId(channelId, [weak] {
    if (auto screen = weak.lock()) screen->channelLeft("取消关注成功", false);
  });
}

void ChannelInfoController::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  if (alert.tag() != kDeleteAlertTag) {
    BaseViewController::clickedButtonAtIndex(alert, buttonIndex);
    return;
  }
  // Tested before the text, so that cancelling with an empty field brings no complaint.
  if (buttonIndex == alert.cancelButtonIndex()) return;
  const auto* field = alert.textFieldAtIndex(0);
  const std::string text = field ? field->text() : "";
  // A missing text field reads as empty and is refused here, so the delete request needs the word
  // actually typed.
  if (GameCommon::isEmtity(text) || !base::equalsIgnoringCase(text, kDeleteWord)) {
    showMessageWithContent("请输入\"我要删除\"后删除");
    return;
  }
  auto weak = weakInfo();
  removeChannelByChannelId(channelId, [weak] {
    if (auto screen = weak.lock()) screen->channelLeft("删除成功", true);
  });
}

// Reached only through the button of the last row, so the entry erased is that row. The array
// shrinks before reloadData because numberOfRows reads its size: of five rows, row 4 goes and four
// remain. Observers are told before the screen is popped. toRoot drops the whole stack above the
// root, otherwise just this screen goes.
void ChannelInfoController::channelLeft(const std::string& message, bool toRoot) {
  if (!m_infoArray_.empty()) m_infoArray_.erase(m_infoArray_.size() - 1);
  showMessageWindowWithContent(message, 0);
  m_dic_["isGuanZhu"] = "0";
  m_tableView_->reloadData();
  // The notification carries a pointer to this local value, so a receiver must copy the id if it
  // needs it after post returns.
  const base::Json id = channelId;
  base::NotificationCenter::defaultCenter().post("cancelAttentionChannelSuccessful", &id);
  auto* navigation = navigationController();
  if (!navigation) return;
  if (toRoot)
    navigation->popToRootViewController(true);
  else
    navigation->popViewController(true);
}

// Both endings take down the overlay that the request's own callback put up. When the screen has
// gone by then, success is not called, so channelLeft posts no notification either.
void ChannelInfoController::removeChannelByChannelId(const std::string& id, std::function<void()> success) {
  auto weak = weakInfo();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"channelId", id}},
      [weak] {
        if (auto screen = weak.lock(); screen && screen->hud) screen->hud->show(true);
      },
      RequestCode::kChannels757,
      [weak, success](const io::HttpOperationRef&, const base::Json&) {
        auto screen = weak.lock();
        if (!screen) return;
        if (screen->hud) screen->hud->hide(true);
        // Runs after the overlay is hidden, as success may pop the screen.
        if (success) success();
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto screen = weak.lock();
        if (!screen) return;
        if (screen->hud) screen->hud->hide(true);
        screen->showErrorMsg(error);
      },
      "");
}

// ---- Table ----

int64_t ChannelInfoController::numberOfRows(ui::TableView&, int64_t section) {
  // Both counts are 0 until the first answer arrives.
  return static_cast<int64_t>(section == 0 ? m_memberArray_.size() : m_infoArray_.size());
}

// Measures the value wrapped at W - 97, which is 223 on a screen 320 wide; the 10000 leaves the
// height practically free. heightForRow and cellForRow both use it, so that row, label and
// separator agree.
double ChannelInfoController::introHeight(const base::Json& row) const {
  const double W = ui::Screen::main().bounds().width();
  // An empty value still keeps a line: the row's title needs it (the edit screen's rows do the same).
  return std::max(kMinTextHeight, NSStringStringFrame::boundingRectWithSize(GameCommon::fieldText(row, "intro"),
                                                                             ui::Size{W - 97, 10000},
                                                                             ui::Font::systemFont(14))
                                      .height);
}

// The first three rows are ruled out because row 0's title is the owner's nickname: an owner
// called "管理频道" would otherwise be taken for the management row.
bool ChannelInfoController::isInfoRowTitled(int64_t row, const char* title) const {
  return row >= 3 && row < static_cast<int64_t>(m_infoArray_.size()) &&
         GameCommon::fieldText(m_infoArray_[static_cast<size_t>(row)], "title") == title;
}

// The management row must be tested before the general case for row 3 and up, or it would get the
// 66 of the leave row. A value 34 high gives 34 + 13 + 13 + 0.5 = 60.5; the least height of 14
// gives 40.5, the same as the fixed rows.
double ChannelInfoController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  if (indexPath.section == 0) return 50.5;
  if (indexPath.row == 0) return 40.5;
  if (isInfoRowTitled(indexPath.row, kManageRowTitle)) return 40.5;
  if (indexPath.row >= 3) return 66;
  if (indexPath.row >= static_cast<int64_t>(m_infoArray_.size())) return 0;
  return introHeight(m_infoArray_[static_cast<size_t>(indexPath.row)]) + 13 + 13 + 0.5;
}

// Uses the same condition as viewForHeader, so no empty band of 35 is left where that returns no
// view.
double ChannelInfoController::heightForHeader(ui::TableView&, int64_t section) {
  return section == 0 && m_memberArray_.empty() ? 0 : 35;
}

std::shared_ptr<ui::View> ChannelInfoController::viewForHeader(ui::TableView&, int64_t section) {
  const double W = ui::Screen::main().bounds().width();
  if (section == 0 && m_memberArray_.empty()) return nullptr;
  auto header = std::make_shared<ui::View>(ui::Rect::make(0, 0, W, 35));
  header->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  auto label = std::make_shared<ui::Label>(ui::Rect::make(10, 10, W - 20, 25));
  label->setFont(ui::Font::systemFont(11));
  if (section == 0) {
    label->setAttributedText(headStr_);
    header->addSubview(label);
    // Sits at the right edge, from 262 to 320 on a screen 320 wide. The label runs beneath it up
    // to W - 10, so the button is added after it to lie on top and get the taps.
    auto all = std::make_shared<ui::Button>(ui::Rect::make(W - 58, 10, 58, 25));
    all->setTitle("全部", ui::ControlState::Normal);
    all->setTitleColor(ui::Color::rgb255(142, 176, 206), ui::ControlState::Normal);
    all->titleLabel()->setFont(ui::Font::systemFont(11));
    all->addTarget([this](ui::Control&) { zoomInAction(); }, ui::ControlEvents::TouchUpInside);
    header->addSubview(all);
  } else {
    label->setText("频道信息");
    label->setTextColor(ui::Color::rgb255(178, 178, 178));
    header->addSubview(label);
  }
  return header;
}

std::shared_ptr<ui::TableViewCell> ChannelInfoController::cellForRow(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) {
  const double W = ui::Screen::main().bounds().width();
  const auto row = static_cast<size_t>(indexPath.row);
  if (indexPath.section == 0) {
    auto cell = std::dynamic_pointer_cast<ChannelMemberCell>(tableView.dequeueReusableCell("ChannelMemberCell"));
    if (!cell) cell = std::make_shared<ChannelMemberCell>(ui::TableViewCellStyle::Default, "ChannelMemberCell");
    if (row < m_memberArray_.size()) {
      const base::Json& member = m_memberArray_[row];
      UIImageViewNetImage::setImageWithURL(*cell->headImageView(),
                                           ImageService::getImageStr(GameCommon::fieldText(member, "memberImg"), 60),
                                           ui::Image::named("people_man.png"));
      cell->nickNameLabel()->setText(GameCommon::fieldText(member, "memberName"));
    }
    return cell;
  }
  if (isInfoRowTitled(indexPath.row, kManageRowTitle)) {
    auto cell = std::dynamic_pointer_cast<ManagerChannelCell>(tableView.dequeueReusableCell("ManagerChannelCell"));
    if (!cell) cell = std::make_shared<ManagerChannelCell>(ui::TableViewCellStyle::Default, "ManagerChannelCell");
    cell->contentLable()->setText(kManageRowTitle);
    return cell;
  }
  // The management row has already returned, so what is left from row 3 on is the leave or delete
  // row.
  if (indexPath.row >= 3) {
    auto cell = std::dynamic_pointer_cast<ChannelAttentionCell>(tableView.dequeueReusableCell("ChannelAttentionCell"));
    if (!cell) cell = std::make_shared<ChannelAttentionCell>(ui::TableViewCellStyle::Default, "ChannelAttentionCell");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // Set on every pass, since a reused cell keeps the state of its last use.
    cell->delegate = this;
    cell->logOutBtn()->setEnabled(true);
    cell->logOutBtn()->setUserInteractionEnabled(true);
    cell->logOutBtn()->setTitle(isOwner() ? "删除频道" : "取消关注", ui::ControlState::Normal);
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<ChannelInfoCell>(tableView.dequeueReusableCell("ChannelInfoCell"));
  if (!cell) cell = std::make_shared<ChannelInfoCell>(ui::TableViewCellStyle::Default, "ChannelInfoCell");
  if (row >= m_infoArray_.size()) return cell;
  const base::Json& info = m_infoArray_[row];
  const double height = introHeight(info);
  cell->nameLable()->setTextAlignment(ui::TextAlignment::Left);
  cell->nameLable()->setText(GameCommon::fieldText(info, "title"));
  cell->contentLable()->setText(GameCommon::fieldText(info, "intro"));
  // Only the height changes; position and width stay as the cell laid them out.
  const ui::Rect content = cell->contentLable()->frame();
  cell->contentLable()->setFrame(ui::Rect::make(content.x(), content.y(), content.width(), height));
  const bool tappable = GameCommon::fieldText(info, "isOnclick") == "1";
  cell->setSelectionStyle(tappable ? ui::TableViewCellSelectionStyle::Default : ui::TableViewCellSelectionStyle::None);
  cell->rightImage()->setHidden(!tappable);
  // The separator takes the last half point of the row: a value 34 high puts it at 60 in a row of
  // 60.5. Under the introduction it starts at 70, the other two span the full width.
  if (indexPath.row == 0)
    cell->lineView()->setFrame(ui::Rect::make(0, 40, W, 0.5));
  else if (indexPath.row == 1)
    cell->lineView()->setFrame(ui::Rect::make(70, height + 26, W - 70, 0.5));
  else
    cell->lineView()->setFrame(ui::Rect::make(0, height + 26, W, 0.5));
  return cell;
}

void ChannelInfoController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, false);
  std::string userId;
  // The first two cases pick a user and go on to the user screen below; the management row opens
  // its menu and returns. Other rows do nothing here, as leaving is handled by the button inside
  // its cell.
  if (indexPath.section == 0 && static_cast<size_t>(indexPath.row) < m_memberArray_.size())
    userId = GameCommon::fieldText(m_memberArray_[static_cast<size_t>(indexPath.row)], "memberId");
  else if (indexPath.section == 1 && indexPath.row == 0)
    userId = GameCommon::fieldText(m_dic_, "masterId");
  else if (indexPath.section == 1 && isInfoRowTitled(indexPath.row, kManageRowTitle)) {
    auto menu = std::make_shared<ManagerChannelController>();
    menu->setChannelInfo(m_dic_);
    if (auto* navigation = navigationController()) navigation->pushViewController(menu, true);
    return;
  } else
    return;
  auto user = ScreenRegistry::make("NewUserInfoController",
                                   base::Json{{"userId", userId}, {"className", "ChannelMemberViewController"}});
  // Without a screen made for that name the tap has no effect.
  if (!user) return;
  if (auto* navigation = navigationController()) navigation->pushViewController(user, true);
}
