/*
 * Loads users page by page and shows them in a table. viewDidLoad sets up the views and asks for
 * page 0; getNearByDataByNet sends the current page number, and answered appends the users and
 * moves the number on. Pulling the header starts again at page 0, while the footer asks for the
 * next page. The rows, the row count and the tap handler all read m_tabelData_, so each change to
 * it is followed by a reload of the table.
 */
#include "discover/search/SearchResultViewController.h"

#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "base/NotificationCenter.h"
#include "base/NumberText.h"
#include "discover/search/PersonTableCell.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "store/DataStoreManager.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/LoadMoreFooterView.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"

SearchResultViewController::~SearchResultViewController() {
  // The observer is registered under this pointer, and the table holds plain pointers to the
  // controller; both are cut before the object goes.
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (m_myTableView_) {
    m_myTableView_->setDataSource(nullptr);
    m_myTableView_->setDelegate(nullptr);
  }
}

std::weak_ptr<SearchResultViewController> SearchResultViewController::weakResults() {
  return std::static_pointer_cast<SearchResultViewController>(shared_from_this());
}

void SearchResultViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // Set before the table gets its data source, since the row count is taken from it.
  m_tabelData_ = base::Json::array();
  const ui::Size screen = ui::Screen::main().size();
  m_myTableView_ = std::make_shared<ui::TableView>(ui::Rect::make(0, startX, screen.width, screen.height - startX),
                                                   ui::TableViewStyle::Plain);
  m_myTableView_->setDataSource(this);
  m_myTableView_->setDelegate(this);
  setExtraCellLineHidden(*m_myTableView_);
  view()->addSubview(m_myTableView_);
  m_pageNum_ = 0;
  addheadView(m_myTableView_);
  addFootView(m_myTableView_);

  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("获取中...");
  view()->addSubview(hud);

  setTopViewWithTitle("", true);
  m_titleLabel_ = std::make_shared<ui::Label>(ui::Rect::make((screen.width - 220) / 2, marginTop, 220, 44));
  m_titleLabel_->setTextColor(ui::Color::whiteColor());
  m_titleLabel_->setFont(ui::Font::boldSystemFont(20));
  m_titleLabel_->setTextAlignment(ui::TextAlignment::Center);
  m_titleLabel_->setBackgroundColor(ui::Color::clear());
  m_titleLabel_->setText("查询结果");
  view()->addSubview(m_titleLabel_);

  // A player put on the black list from his page leaves the results the page goes back to.
  auto weak = weakResults();
  base::NotificationCenter::defaultCenter().addObserver(
      this, "addBlackList", nullptr, [weak](const base::Notification& note) {
        auto self = weak.lock();
        const std::string userId = GameCommon::fieldText(note.userInfo, "userid");
        // The notice alone is not enough: the user must have an id and really be on the stored
        // black list before a row is dropped.
        if (!self || GameCommon::isEmtity(userId) || !DataStoreManager::isBlack(userId)) return;
        base::Json kept = base::Json::array();
        for (const auto& user : self->m_tabelData_)
          if (GameCommon::fieldText(user, "userid") != userId) kept.push_back(user);
        // Equal sizes mean the user was not listed, so the table is left as it is.
        if (kept.size() == self->m_tabelData_.size()) return;
        self->m_tabelData_ = std::move(kept);
        self->m_myTableView_->reloadData();
      });
  // Comes last, because the answer writes to the title label and the table without checking that
  // they exist.
  getNearByDataByNet();
}

void SearchResultViewController::endRefreshing() {
  endHeaderFreshing(*m_myTableView_);
  endFooterFreshing(*m_myTableView_);
}

void SearchResultViewController::getNearByDataByNet() {
  // The page number goes out as text. It moves on only after a successful answer, so a failed page
  // is requested again at the next pull.
  const base::Json params{{"argument", nickNameList_}, {"pageIndex", std::to_string(m_pageNum_)}};
  auto weak = weakResults();
  RequestForResultManager::singleton().requestResult(
      params,
      [weak] {
        if (auto self = weak.lock(); self && self->hud) self->hud->show(true);
      },
      RequestCode::kDiscover214,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        if (auto self = weak.lock()) self->answered(entity);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto self = weak.lock();
        if (!self) return;
        // Code 100001 ends quietly, as does an error that is not an object; others show the
        // server's message. The progress view and the refresh controls are reset in every case.
        if (error.is_object() && GameCommon::fieldText(error, "failErrorCode") != "100001") {
          self->showAlertViewWithTitle("提示", GameCommon::fieldText(error, "failMessage"), "确定");
        }
        if (self->hud) self->hud->hide(true);
        self->endRefreshing();
      },
      className());
}

void SearchResultViewController::answered(const base::Json& entity) {
  if (hud) hud->hide(true);
  endRefreshing();
  // An answer without "users" gives a null page, which adds no rows below.
  const base::Json page = entity.is_object() && entity.contains("users") ? entity["users"] : base::Json();
  m_titleLabel_->setText("查询结果(" + GameCommon::fieldText(entity, "userTotalNum") + ")");
  if (m_pageNum_ == 0) {
    if (!page.is_array() || page.empty()) showMessageWithContent(kNobodyText);
    // The old rows are dropped only now, when page 0 has arrived, so they stay visible during a
    // refresh and survive a failed one.
    m_tabelData_ = base::Json::array();
  }
  const bool pageBroughtSome = page.is_array() && !page.empty();
  if (page.is_array()) {
    for (const auto& user : page) m_tabelData_.push_back(user);
  }
  m_myTableView_->reloadData();
  // The footer offers more only while the server holds users the list does not show yet.
  const std::string total = GameCommon::fieldText(entity, "userTotalNum");
  // Two signs mark the end: a later page without users, or as many rows as the stated total. With
  // a total of 25 and pages of 20, the first answer leaves 20 rows and more to load, and the
  // second brings 5 and reaches 25. When the total is missing, only the empty later page counts.
  const bool allShown = (m_pageNum_ > 0 && !pageBroughtSome) ||
                        (!GameCommon::isEmtity(total) &&
                         static_cast<int64_t>(m_tabelData_.size()) >= base::integerValue(total));
  // The cast gives null when the table has no footer or one of another type; the step is then
  // skipped.
  if (auto* footer = dynamic_cast<ui::LoadMoreFooterView*>(m_myTableView_->tableFooterView().get()))
    footer->setNoMoreData(allShown);
  // Must stay after the tests above, which need the number of the page just received.
  ++m_pageNum_;
}

void SearchResultViewController::headerRefreshing() {
  // The next answer then replaces the list instead of adding to it.
  m_pageNum_ = 0;
  getNearByDataByNet();
}

void SearchResultViewController::footerRefreshing() { getNearByDataByNet(); }

int64_t SearchResultViewController::numberOfRows(ui::TableView&, int64_t) {
  return static_cast<int64_t>(m_tabelData_.size());
}

double SearchResultViewController::heightForRow(ui::TableView&, const ui::IndexPath&) { return kRowHeight; }

std::shared_ptr<ui::TableViewCell> SearchResultViewController::cellForRow(ui::TableView& tableView,
                                                                          const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<PersonTableCell>(tableView.dequeueReusableCell(kCellIdentifier));
  if (!cell) cell = std::make_shared<PersonTableCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
  cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  const bool known = indexPath.row >= 0 && indexPath.row < static_cast<int64_t>(m_tabelData_.size());
  // A row outside the list is filled from an empty object, so a reused cell does not keep showing
  // its former user.
  cell->setMessageInfoDict(known ? m_tabelData_[indexPath.row] : base::Json::object());
  return cell;
}

void SearchResultViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  // The list can shrink through the black list or a refresh, so the row is checked again before it
  // is used as an index.
  if (m_tabelData_.empty() || indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(m_tabelData_.size())) return;
  auto page = ScreenRegistry::make(
      "NewUserInfoController", base::Json{{"className", "SearchResultViewController"},
                                          {"userId", GameCommon::fieldText(m_tabelData_[indexPath.row], "userid")}});
  // Pushes only if the registry returned a page and this controller sits in a navigation stack.
  if (auto* navigation = navigationController(); navigation && page) navigation->pushViewController(page, true);
}
