/*
 * Lists the user's groups in a table, filled first from the local store and then from the server.
 * Both paths end in setGroupList, which sorts the groups into myGroupArray_ and reloads the table,
 * and the table reads them back through numberOfRows and cellForRow. A server answer also rewrites
 * the store and clears the cached entry of each group it names. The view has to be made through
 * initWithFrame, because the table exists only after setUp and the network callbacks need a view
 * held by a shared pointer.
 */
#include "groups/MyGroupView.h"

#include <algorithm>
#include <vector>

#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "base/NumberText.h"
#include "groups/GroupManager.h"
#include "groups/NewGroupCell.h"
#include "net/RequestForResultManager.h"
#include "store/DataStoreManager.h"
#include "ui/Color.h"

std::shared_ptr<MyGroupView> MyGroupView::initWithFrame(const ui::Rect& frame) {
  auto view = std::make_shared<MyGroupView>(frame);
  view->setUp();
  return view;
}

MyGroupView::MyGroupView(const ui::Rect& frame) : BaseScrollerTableVIew(frame) {}

MyGroupView::~MyGroupView() {
  if (m_myTableView_) {
    // The table was given plain pointers to this view, and m_myTableView() lets others share the
    // table, so it can outlive the view. Clearing both links keeps it from calling a destroyed
    // object.
    m_myTableView_->setDataSource(nullptr);
    m_myTableView_->setDelegate(nullptr);
  }
}

void MyGroupView::setUp() {
  const ui::Rect box = bounds();
  m_myTableView_ = std::make_shared<ui::TableView>(box, ui::TableViewStyle::Plain);
  m_myTableView_->setBackgroundColor(ui::Color::white(1));
  m_myTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  GameCommon::setExtraCellLineHidden(*m_myTableView_);
  auto spacer = std::make_shared<ui::View>(ui::Rect::make(0, 0, box.width(), kSpacerHeight));
  spacer->setBackgroundColor(ui::Color::clear());
  m_myTableView_->setTableHeaderView(spacer);
  m_myTableView_->setDataSource(this);
  m_myTableView_->setDelegate(this);
  addSubview(m_myTableView_);
  baseViewAddFriendlyLoadingView(ui::Rect::make(0, kLoadingTop, box.width(), box.height() - kLoadingTop));
  showfriendlyLoadingText();
}

void MyGroupView::upLoadData() {
  // Without setIsLoad(true) beforehand the call does nothing, neither from the store nor from the
  // network.
  if (!isLoad_) return;
  loadCacheGroupList();
  getGroupListFromNet();
}

void MyGroupView::loadCacheGroupList() { setGroupList(DataStoreManager::queryGroupInfoList()); }

void MyGroupView::refreshGroupListNet() { getGroupListFromNet(); }
void MyGroupView::baseViewReloadData() { getGroupListFromNet(); }

void MyGroupView::getGroupListFromNet() {
  std::weak_ptr<ui::View> weak = weak_from_this();
  auto page = [weak] { return std::static_pointer_cast<MyGroupView>(weak.lock()); };
  RequestForResultManager::singleton().requestResult(
      base::Json(nullptr), nullptr, "230",
      [page](const io::HttpOperationRef&, const base::Json& content) {
        auto view = page();
        // An answer for a view that is gone is dropped whole, so the store and the group cache
        // stay untouched too.
        if (!view) return;
        view->hidefriendlyLoadingText();
        if (content.is_array()) {
          // The old rows go first, so a group missing from the answer does not linger in the
          // store. An answer that is not an array skips this block and leaves both the store and
          // the shown rows as they were.
          DataStoreManager::deleteDSGroupListBeforeRefresh();
          view->setGroupList(content);
          for (const auto& group : content) {
            GroupManager::singleton().clearGroupCache(GameCommon::fieldText(group, "groupId"));
            DataStoreManager::saveDSGroupList(group);
          }
        }
        view->m_myTableView_->reloadData();
      },
      [page](const io::HttpOperationRef&, const base::Json&) {
        if (auto view = page()) view->errorfriendlyLoadingText();
      },
      "MyGroupView");
}

void MyGroupView::setGroupList(const base::Json& list) {
  if (!list.is_array()) return;
  // An empty list returns before the loading text is hidden. With an empty store the text
  // therefore stays up until the server has answered.
  if (list.empty()) {
    myGroupArray_ = base::Json::array();
    m_myTableView_->reloadData();
    return;
  }
  std::vector<base::Json> rows(list.begin(), list.end());
  // The ids are compared as numbers, so "9" comes before "10", which a text comparison would
  // reverse. Groups with equal ids keep their incoming order.
  std::stable_sort(rows.begin(), rows.end(), [](const base::Json& a, const base::Json& b) {
    return base::integerValue(GameCommon::fieldText(a, "groupId")) <
           base::integerValue(GameCommon::fieldText(b, "groupId"));
  });
  myGroupArray_ = base::Json::array();
  for (auto& row : rows) myGroupArray_.push_back(std::move(row));
  m_myTableView_->reloadData();
  hidefriendlyLoadingText();
}

int64_t MyGroupView::numberOfRows(ui::TableView&, int64_t) { return static_cast<int64_t>(myGroupArray_.size()); }

std::shared_ptr<ui::TableViewCell> MyGroupView::cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<NewGroupCell>(tableView.dequeueReusableCell(NewGroupCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<NewGroupCell>();
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
  // A negative row turns into a huge unsigned value, so the single size check below covers it as
  // well.
  const auto row = static_cast<size_t>(indexPath.row);
  cell->fillMyGroup(row < myGroupArray_.size() ? myGroupArray_[row] : base::Json());
  return cell;
}

double MyGroupView::heightForRow(ui::TableView&, const ui::IndexPath&) { return kRowHeight; }

void MyGroupView::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  const auto row = static_cast<size_t>(indexPath.row);
  auto chat = ScreenRegistry::make(
      "KKChatController",
      base::Json{{"chatWithUser", row < myGroupArray_.size() ? GameCommon::fieldText(myGroupArray_[row], "groupId") : ""},
                 {"type", "group"}});
  // The view only hands the chat over; without a delegate a tap does no more than clear the
  // highlight.
  if (delegate_ && chat) delegate_->tagOnClick(*this, chat, false);
}
