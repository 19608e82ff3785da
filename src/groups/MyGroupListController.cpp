/*
 * Shows one user's groups in a table that fills the screen below the title bar. viewDidLoad builds
 * the table and sends the request; the reply replaces myGroupArray_ and reloads the table, whose
 * cells and taps look up their group by row. baseViewReloadData sends the same request again.
 * userId has to be set before the view loads, since an empty one ends the request before it
 * starts.
 */
#include "groups/MyGroupListController.h"

#include "app/GameCommon.h"
#include "groups/MyGroupInfomationController2.h"
#include "groups/NewGroupCell.h"
#include "net/RequestForResultManager.h"
#include "ui/Color.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

MyGroupListController::~MyGroupListController() {
  // The table was given this page as a plain pointer and is itself shared through m_myTableView(),
  // so it may outlive the page. It is null if the view never loaded.
  if (m_myTableView_) {
    m_myTableView_->setDataSource(nullptr);
    m_myTableView_->setDelegate(nullptr);
  }
}

void MyGroupListController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle("群组", true);
  const ui::Size screen = ui::Screen::main().size();
  const ui::Rect area = ui::Rect::make(0, startX, screen.width, screen.height - startX);
  m_myTableView_ = std::make_shared<ui::TableView>(area, ui::TableViewStyle::Plain);
  m_myTableView_->setBackgroundColor(ui::Color::white(1));
  m_myTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  setExtraCellLineHidden(*m_myTableView_);
  m_myTableView_->setDataSource(this);
  m_myTableView_->setDelegate(this);
  view()->addSubview(m_myTableView_);
  // Added after the table and with the same area, so the loading view covers it.
  baseViewAddFriendlyLoadingView(area);
  requestChannelList(userId);
}

void MyGroupListController::baseViewReloadData() { requestChannelList(userId); }

void MyGroupListController::requestChannelList(const std::string& userid) {
  if (GameCommon::isEmtity(userid)) return;
  showfriendlyLoadingText();
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // Locks the page anew in each callback; a reply that comes after the page is gone finds null and
  // is dropped.
  auto page = [weak] { return std::static_pointer_cast<MyGroupListController>(weak.lock()); };
  RequestForResultManager::singleton().requestResult(
      base::Json{{"userid", userid}},
      [page] {
        if (auto self = page()) self->showfriendlyLoadingText();
      },
      "671",
      [page](const io::HttpOperationRef&, const base::Json& content) {
        auto self = page();
        if (!self) return;
        self->hidefriendlyLoadingText();
        // An empty reply, or one that isn't an array, leaves the earlier list in place, so
        // myGroupArray_ is an array at all times.
        if (content.is_array() && !content.empty()) self->myGroupArray_ = content;
        self->m_myTableView_->reloadData();
      },
      [page](const io::HttpOperationRef&, const base::Json& error) {
        auto self = page();
        if (!self) return;
        self->errorfriendlyLoadingText();
        self->showErrorMsg(error);
      },
      "MyGroupListController");
}

int64_t MyGroupListController::numberOfRows(ui::TableView&, int64_t) {
  return static_cast<int64_t>(myGroupArray_.size());
}

std::shared_ptr<ui::TableViewCell> MyGroupListController::cellForRow(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<NewGroupCell>(tableView.dequeueReusableCell(NewGroupCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<NewGroupCell>();
  const auto row = static_cast<size_t>(indexPath.row);
  // A row beyond the list gets an empty value instead of reading past the end.
  cell->fillMyGroup(row < myGroupArray_.size() ? myGroupArray_[row] : base::Json());
  return cell;
}

double MyGroupListController::heightForRow(ui::TableView&, const ui::IndexPath&) { return kRowHeight; }

void MyGroupListController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  const auto row = static_cast<size_t>(indexPath.row);
  auto info = std::make_shared<MyGroupInfomationController2>();
  // The id is set before the push because the information page uses it as soon as its view loads.
  info->setGroupId(row < myGroupArray_.size() ? GameCommon::fieldText(myGroupArray_[row], "groupId") : "");
  if (auto* navigation = navigationController()) navigation->pushViewController(info, true);
}
