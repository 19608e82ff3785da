/*
 * Pages through the visits and shows them in a table. The refresh hooks only set the offset and
 * then share one request; its answer ends both refresh controls, settles the loading or empty
 * view, and then replaces or extends the record list that the table reads its rows from. The
 * offset thus decides twice: what is asked for, and how the answer is merged.
 */
#include "profile/relations/VisitorsRecordController.h"

#include "app/GameCommon.h"
#include "net/PullMsgManager.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "profile/page/NewUserInfoController.h"
#include "profile/relations/VisitorsEmtyView.h"
#include "profile/relations/VisitorsRecordCell.h"
#include "ui/Color.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

// The table was given this controller as a plain pointer and is shared with the view tree, so it
// could outlive the controller; both links are cut first.
VisitorsRecordController::~VisitorsRecordController() {
  if (m_messageTable) {
    m_messageTable->setDataSource(nullptr);
    m_messageTable->setDelegate(nullptr);
  }
}

void VisitorsRecordController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle(kTitle, true);
  const ui::Size screen = ui::Screen::main().size();
  m_messageTable = std::make_shared<ui::TableView>(
      ui::Rect::make(0, startX, screen.width, screen.height - startX), ui::TableViewStyle::Plain);
  m_messageTable->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  m_messageTable->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  GameCommon::setExtraCellLineHidden(*m_messageTable);
  m_messageTable->setDataSource(this);
  m_messageTable->setDelegate(this);
  view()->addSubview(m_messageTable);
  addheadView(m_messageTable);
  addFootView(m_messageTable);
  // Covers the same area as the table and is added before the first request, whose start callback
  // turns to the loading text.
  baseViewAddFriendlyLoadingView(ui::Rect::make(0, startX, screen.width, screen.height - startX));
  getRecordInfo();
}

void VisitorsRecordController::headerRefreshing() {
  // The old rows stay on show until a non-empty answer replaces them.
  pageindex = 0;
  getRecordInfo();
}

void VisitorsRecordController::footerRefreshing() {
  // The offset counts records, not pages: with 40 rows loaded the next request starts at 40. An
  // empty list gives 0, which is a first page again.
  pageindex = static_cast<int64_t>(dataList.size());
  getRecordInfo();
}

void VisitorsRecordController::getRecordInfo() {
  const base::Json params{{"firstResult", pageindex}, {"maxSize", std::to_string(kPageSize)}};
  // The callbacks hold the screen weakly, so a pending request doesn't keep it alive and an answer
  // that comes after it has gone is dropped. The controller must already be owned by a shared
  // pointer when this runs.
  std::weak_ptr<VisitorsRecordController> weak = std::static_pointer_cast<VisitorsRecordController>(shared_from_this());
  auto screen = [weak] { return weak.lock(); };
  RequestForResultManager::singleton().requestResult(
      params,
      [screen] {
        if (auto self = screen()) self->showfriendlyLoadingText();
      },
      RequestCode::kProfile721,
      [screen](const io::HttpOperationRef&, const base::Json& entity) {
        auto self = screen();
        if (!self) return;
        self->endHeaderFreshing(*self->m_messageTable);
        self->endFooterFreshing(*self->m_messageTable);
        // Zeroed after the pull, so later pages and refreshes don't repeat it unless the opener
        // sets a new count. An empty answer counts as well, since this comes before the emptiness
        // test.
        if (self->newCount_ > 0) {
          PullMsgManager::singleton().requestUserShipTypeNumber();
          self->newCount_ = 0;
        }
        self->hidefriendlyLoadingText(entity);
        // An empty answer leaves the list and the table as they are; past the first page it simply
        // means nothing more to add.
        if (!entity.is_array() || entity.empty()) return;
        // Offset 0 starts the list afresh, so a refresh doesn't duplicate rows; any other offset
        // appends.
        if (self->pageindex == 0) self->dataList = base::Json::array();
        for (const auto& record : entity) self->dataList.push_back(record);
        self->m_messageTable->reloadData();
      },
      [screen](const io::HttpOperationRef&, const base::Json& error) {
        auto self = screen();
        if (!self) return;
        self->endHeaderFreshing(*self->m_messageTable);
        self->endFooterFreshing(*self->m_messageTable);
        // Rows and offset survive a failure, so a reload through baseViewReloadData asks for the
        // same page again.
        self->errorfriendlyLoadingText();
        self->showErrorMsg(error);
      });
}

void VisitorsRecordController::hidefriendlyLoadingText(const base::Json& answer) {
  BaseViewController::hidefriendlyLoadingText();
  // Only a first page can show the empty view; an empty later page just ends the list.
  if ((!answer.is_array() || answer.empty()) && pageindex == 0) showEmtyView();
}

// One empty view for the screen's life: an empty answer to a later pull-down finds it there.
void VisitorsRecordController::showEmtyView() {
  if (emptyView) return;
  const ui::Size screen = ui::Screen::main().size();
  emptyView = std::make_shared<VisitorsEmtyView>(ui::Rect::make(0, startX, screen.width, screen.height - startX));
  emptyView->setBackgroundColor(ui::Color::whiteColor());
  view()->addSubview(emptyView);
}

// ---- Table ----

int64_t VisitorsRecordController::numberOfRows(ui::TableView&, int64_t) {
  return static_cast<int64_t>(dataList.size());
}

double VisitorsRecordController::heightForRow(ui::TableView&, const ui::IndexPath&) { return kRowHeight; }

std::shared_ptr<ui::TableViewCell> VisitorsRecordController::cellForRow(ui::TableView& tableView,
                                                                        const ui::IndexPath& indexPath) {
  // The cast gives null both when no cell is waiting and when it is of another type; either way a
  // new one is made.
  auto cell = std::dynamic_pointer_cast<VisitorsRecordCell>(tableView.dequeueReusableCell("userCell"));
  if (!cell) cell = std::make_shared<VisitorsRecordCell>(ui::TableViewCellStyle::Default, "userCell");
  cell->setMessageInfoDict(dataList.at(static_cast<size_t>(indexPath.row)));
  return cell;
}

void VisitorsRecordController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, false);
  // Checked against the current list, as indexing past its end would be undefined.
  if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(dataList.size())) return;
  auto page = std::make_shared<NewUserInfoController>();
  page->setUserId(GameCommon::fieldText(dataList[static_cast<size_t>(indexPath.row)], "userId"));
  page->setClassName("VisitorsRecordController");
  if (auto* navigation = navigationController()) navigation->pushViewController(page, true);
}
