/*
 * Shows the locally stored block list and keeps it in step with the server. m_dataArray is a copy
 * of the store that the table reads by row; reloadFromStore refreshes both together. Single
 * removals and the clear-all both go through removeUser, which deletes the stored record only
 * after the server's success answer and then reports to its caller. The clear-all counts these
 * reports in a shared Clearing and shows one result at the end.
 */
#include "profile/relations/BlackListViewController.h"

#include <fmt/format.h>

#include <functional>
#include <optional>
#include <vector>

#include "app/DateTimeManager.h"
#include "app/GameCommon.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "profile/page/NewUserInfoController.h"
#include "profile/relations/BlackListCell.h"
#include "store/DataStoreManager.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

// The table was given this as data source and delegate and is itself shared, so it may outlive the
// screen; clearing both keeps it from calling a destroyed object.
BlackListViewController::~BlackListViewController() {
  if (m_myTableView) {
    m_myTableView->setDataSource(nullptr);
    m_myTableView->setDelegate(nullptr);
  }
}

void BlackListViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle(kTitle, true);
  m_dataArray = base::Json::array();
  const ui::Size screen = ui::Screen::main().size();
  m_myTableView = std::make_shared<ui::TableView>(
      ui::Rect::make(0, startX, screen.width, screen.height - startX), ui::TableViewStyle::Plain);
  m_myTableView->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  m_myTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  m_myTableView->setDataSource(this);
  m_myTableView->setDelegate(this);
  view()->addSubview(m_myTableView);

  clearButton = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                             ui::Rect::make(screen.width - 85, 29, 85, 25));
  clearButton->setTitle("清空黑名单", ui::ControlState::Normal);
  clearButton->titleLabel()->setFont(ui::Font::boldSystemFont(15));
  clearButton->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
  clearButton->setTitleColor(ui::Color::gray(), ui::ControlState::Highlighted);
  // The handler holds the screen weakly, because the screen owns the button and a strong reference
  // would keep both alive. shared_from_this also requires that the screen is already owned by a
  // shared_ptr when it loads.
  std::weak_ptr<BlackListViewController> weak = std::static_pointer_cast<BlackListViewController>(shared_from_this());
  clearButton->addTarget(
      [weak](ui::Control&) {
        if (auto self = weak.lock()) self->removeBlackList();
      },
      ui::ControlEvents::TouchUpInside);
  view()->addSubview(clearButton);
}

// The base screens' appearance work is left out on this screen.
void BlackListViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  // Read on each appearance, so a change made to the store while another screen was on top shows
  // on return. The table must exist by now, which viewDidLoad sees to.
  reloadFromStore();
  if (m_dataArray.empty()) showAlertViewWithTitle("提示", "您的黑名单是空的哟", "确定");
}

void BlackListViewController::viewDidDisappear(bool animated) {
  BaseViewController::viewDidDisappear(animated);
}

void BlackListViewController::reloadFromStore() {
  m_dataArray = DataStoreManager::queryAllBlackListInfo();
  // The table callbacks count and index this value as an array, so any other kind of answer is
  // replaced by an empty one.
  if (!m_dataArray.is_array()) m_dataArray = base::Json::array();
  m_myTableView->reloadData();
}

// Empties the visible list at once and sends one removal per user. The ids are collected first
// because the array they come from is cleared before the requests start.
void BlackListViewController::removeBlackList() {
  std::vector<std::string> userIds;
  for (const auto& record : m_dataArray) userIds.push_back(GameCommon::fieldText(record, "userid"));
  m_dataArray = base::Json::array();
  m_myTableView->reloadData();
  std::weak_ptr<BlackListViewController> weak = std::static_pointer_cast<BlackListViewController>(shared_from_this());
  auto finish = [weak](const Clearing& clearing) {
    auto self = weak.lock();
    if (!self) return;
    // Users whose removal succeeded are already gone from the store, so reloading brings back just
    // the ones that remain. With three users and one failure, one row returns and the first error
    // is shown.
    if (clearing.failed) {
      self->reloadFromStore();
      self->showErrorMsg(clearing.firstError);
      return;
    }
    const std::shared_ptr<ui::AlertViewDelegate> delegate = self;
    auto alert = std::make_shared<ui::AlertView>("清空了黑名单", "黑名单清空完成", delegate,
                                                 std::optional<std::string>("确定"));
    alert->setTag(kClearedAlertTag);
    alert->show();
  };
  // With no users the loop below would send nothing and finish would never run, so the completion
  // alert is raised directly.
  if (userIds.empty()) {
    finish(Clearing{});
    return;
  }
  // Shared by the callbacks, which may run after this method has returned. The full count is set
  // before the first request, so an early answer cannot bring it to zero while others are still to
  // be sent.
  auto clearing = std::make_shared<Clearing>();
  clearing->pending = userIds.size();
  for (const std::string& userId : userIds) {
    removeUser(userId, [clearing, finish](bool removed, const base::Json& error) {
      // Keeps the first error only; later failures still count down.
      if (!removed && !clearing->failed) {
        clearing->failed = true;
        clearing->firstError = error;
      }
      // Reached on success and failure alike, so finish runs once, with the last answer.
      if (--clearing->pending == 0) finish(*clearing);
    });
  }
}

// Despite its name this removes a user. The row stays until the server agrees; on success the
// reload no longer finds the record, on failure the list is untouched and the error is shown.
void BlackListViewController::getUserInfoByNetWithUserid(const std::string& userId) {
  std::weak_ptr<BlackListViewController> weak = std::static_pointer_cast<BlackListViewController>(shared_from_this());
  removeUser(userId, [weak](bool removed, const base::Json& error) {
    auto self = weak.lock();
    if (!self) return;
    if (removed) {
      self->reloadFromStore();
    } else {
      self->showErrorMsg(error);
    }
  });
}

void BlackListViewController::removeUser(const std::string& userId, Done done) {
  RequestForResultManager::singleton().requestResult(
      base::Json{{"userid", userId}}, [] {}, RequestCode::kProfile227,
      [userId, done](const io::HttpOperationRef&, const base::Json&) {
        // The record is deleted before done runs, since the callers' reload reads the store.
        // Neither handler needs the screen, so the store is updated even if the screen has been
        // closed meanwhile.
        DataStoreManager::deletePersonFromBlackListWithUserid(userId);
        done(true, nullptr);
      },
      [done](const io::HttpOperationRef&, const base::Json& error) { done(false, error); },
      className());
}

void BlackListViewController::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  // Only the alert of a finished clear-all leaves the screen; others, such as the notice for an
  // empty list, go to the base class.
  if (alert.tag() != kClearedAlertTag) {
    BaseViewController::clickedButtonAtIndex(alert, buttonIndex);
    return;
  }
  if (auto* navigation = navigationController()) navigation->popViewController(true);
}

// ---- Table ----

int64_t BlackListViewController::numberOfRows(ui::TableView&, int64_t) {
  return static_cast<int64_t>(m_dataArray.size());
}

double BlackListViewController::heightForRow(ui::TableView&, const ui::IndexPath&) { return kRowHeight; }

std::shared_ptr<ui::TableViewCell> BlackListViewController::cellForRow(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<BlackListCell>(tableView.dequeueReusableCell("cell"));
  if (!cell) cell = std::make_shared<BlackListCell>(ui::TableViewCellStyle::Default, "cell");
  const base::Json& record = m_dataArray.at(static_cast<size_t>(indexPath.row));
  const std::string images = GameCommon::fieldText(record, "headimg");
  // Only the first of the comma-separated pictures is used: "a.png,b.png" gives "a.png". Without a
  // comma find returns npos and substr keeps the whole text.
  UIImageViewNetImage::setImageWithURL(*cell->headImageV,
                                       ImageService::getImageStr(images.substr(0, images.find(',')), 80),
                                       ui::Image::named("people_man.png"));
  cell->nameLabel->setText(GameCommon::fieldText(record, "nickname"));
  cell->distLabel->setText(fmt::format(
      "拉黑时间:{}", DateTimeManager::singleton().compareRegisteredTime(GameCommon::fieldText(record, "time"))));
  return cell;
}

void BlackListViewController::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                 const ui::IndexPath& indexPath) {
  if (style != ui::TableViewCellEditingStyle::Delete) return;
  // The list can be emptied by a clear-all, so the row is checked against the present array before
  // it is used as an index.
  if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(m_dataArray.size())) return;
  // The row is not taken out here; it goes with the reload after the server's answer.
  getUserInfoByNetWithUserid(GameCommon::fieldText(m_dataArray[static_cast<size_t>(indexPath.row)], "userid"));
}

void BlackListViewController::didSelectRow(ui::TableView&, const ui::IndexPath& indexPath) {
  if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(m_dataArray.size())) return;
  auto page = std::make_shared<NewUserInfoController>();
  page->setUserId(GameCommon::fieldText(m_dataArray[static_cast<size_t>(indexPath.row)], "userid"));
  page->setClassName("BlackListViewController");
  if (auto* navigation = navigationController()) navigation->pushViewController(page, true);
}
