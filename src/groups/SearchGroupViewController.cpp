/*
 * Runs one kind of group search, chosen by comeType_, and shows its answers in a table that grows
 * page by page. search builds the parameters from the fields that the opener has set; the
 * same-city kind waits for a location first, and both ways meet in getGroupListFromNetWithParam
 * and applyAnswer. offset_ drives the paging: a pull-down sets it to 0, an answer with groups
 * moves it on by kPageSize, and a failure leaves it alone. The fields have to be set before
 * viewDidLoad, which starts the first search.
 */
#include "groups/SearchGroupViewController.h"

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/TempData.h"
#include "discover/location/LocationManager.h"
#include "groups/MyGroupInfomationController2.h"
#include "groups/NewGroupCell.h"
#include "net/RequestForResultManager.h"
#include "ui/AlertView.h"
#include "ui/LoadMoreFooterView.h"
#include "ui/Color.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"

// The alert and the table are held through shared pointers and may outlive the page, so their
// links to it are cut. Either is null if it was never made.
SearchGroupViewController::~SearchGroupViewController() {
  if (noResultAlert_) noResultAlert_->setDelegate({});
  if (tableView_) {
    tableView_->setDataSource(nullptr);
    tableView_->setDelegate(nullptr);
  }
}

// comeType_ 0 and any value without a case of its own use the title given by the opener.
std::string SearchGroupViewController::tableTitle() const {
  switch (comeType_) {
    case 1: return "兴趣群";
    case 3: return "同服群";
    case 5: return "同阶群";
    case 6: return "同城群";
    case 7: return "粉丝群";
    default: return titleName_;
  }
}

void SearchGroupViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  DetectNetwork();
  groupList_ = base::Json::array();
  offset_ = 0;
  const ui::Size screen = ui::Screen::main().size();
  tableView_ = std::make_shared<ui::TableView>(ui::Rect::make(0, startX, screen.width, screen.height - startX),
                                               ui::TableViewStyle::Plain);
  tableView_->setBackgroundColor(ui::Color::white(1));
  setExtraCellLineHidden(*tableView_);
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  view()->addSubview(tableView_);
  addheadView(tableView_);
  addFootView(tableView_);

  // Made before search is called below, because the location step and the start of a request both
  // show it.
  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("搜索中...");
  view()->addSubview(hud);

  setTopViewWithTitle(titleName_, true);
  if (comeType_ != 0) setTitleText(tableTitle());
  search(false, true);
}

// Only the offset is reset. The old rows stay on screen until applyAnswer replaces them with a new
// first page.
void SearchGroupViewController::headerRefreshing() {
  offset_ = 0;
  search(true, false);
}

// offset_ already points past the last page received, so the same search asks for the next one.
// After a failure it is unchanged, and the failed page is asked for again.
void SearchGroupViewController::footerRefreshing() { search(true, false); }

void SearchGroupViewController::endRefershing() {
  endHeaderFreshing(*tableView_);
  endFooterFreshing(*tableView_);
}

// isRefre keeps the hud away when the search comes from a pull. firstLoad matters only for
// comeType_ 1.
void SearchGroupViewController::search(bool isRefre, bool firstLoad) {
  if (comeType_ == 6) {
    getLocationForNetForSameCity(isRefre);
    return;
  }
  base::Json params{{"firstResult", offset_}, {"maxSize", std::to_string(kPageSize)}};
  // A search by name or number sends just the text and the paging, without a game or a group type.
  if (comeType_ == 0) {
    params["param"] = conditiona_;
    getGroupListFromNetWithParam(params, "234", isRefre);
    return;
  }
  params["gameid"] = gameid_;
  params["groupType"] = groupType_;
  // These kinds share the key "tagId" and differ in the field that fills it.
  switch (comeType_) {
    case 1:
      // The first page of an interest search without a tag asks for every interest group.
      if (!firstLoad || !GameCommon::isEmtity(tagsId_)) params["tagId"] = tagsId_;
      break;
    case 3: params["tagId"] = realmStr_; break;
    case 5: params["tagId"] = groupJie_; break;
    case 7: params["tagId"] = groupOwner_; break;
    default: break;
  }
  getGroupListFromNetWithParam(params, "348", isRefre);
}

void SearchGroupViewController::getLocationForNetForSameCity(bool isRefre) {
  // The request would show the hud only when it starts, which is after the location has been
  // found, so the wait for the location needs it here.
  if (!isRefre && hud) hud->show(true);
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  LocationManager::sharedInstance().startLocation(
      [weak, isRefre](double, double) {
        auto page = std::static_pointer_cast<SearchGroupViewController>(weak.lock());
        if (!page) return;
        // Built once the location is known, so offset_ is read at that moment. The coordinates
        // sent come from TempData, not from the callback's arguments.
        base::Json params{{"firstResult", page->offset_},
                          {"maxSize", std::to_string(kPageSize)},
                          {"gameid", page->gameid_},
                          {"groupType", page->groupType_},
                          {"lat", TempData::sharedInstance().returnLat()},
                          {"lng", TempData::sharedInstance().returnLon()}};
        page->getGroupListFromNetWithParam(params, "348", isRefre);
      },
      [weak](const device::LocationError&) {
        auto page = std::static_pointer_cast<SearchGroupViewController>(weak.lock());
        if (!page) return;
        // No request was sent in this case, so none of its callbacks will hide the hud or end the
        // pull; both are done here.
        if (page->hud) page->hud->hide(true);
        page->endRefershing();
        page->showAlertViewWithTitle("提示", kLocationFailedText, "确定");
      });
}

void SearchGroupViewController::getGroupListFromNetWithParam(const base::Json& params, const std::string& method,
                                                             bool isRefre) {
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // Gives the callbacks the page, or null once it has been destroyed. The cast is needed because
  // the weak pointer is of the base type.
  auto page = [weak] { return std::static_pointer_cast<SearchGroupViewController>(weak.lock()); };
  RequestForResultManager::singleton().requestResult(
      params,
      [page, isRefre] {
        auto self = page();
        if (self && !isRefre && self->hud) self->hud->show(true);
      },
      method,
      [page](const io::HttpOperationRef&, const base::Json& content) {
        if (auto self = page()) self->applyAnswer(content);
      },
      [page](const io::HttpOperationRef&, const base::Json& error) {
        auto self = page();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        self->endRefershing();
        self->showErrorMsg(error);
      },
      "SearchGroupViewController");
}

// With 20 groups at offset 0, offset_ becomes 20 and the footer still offers more. If 7 follow,
// the list holds 27, offset_ becomes 40 and the footer is told that there is no more.
void SearchGroupViewController::applyAnswer(const base::Json& content) {
  if (hud) hud->hide(true);
  endRefershing();
  // An answer of another shape changes neither the rows nor the offset; the hud and the pull have
  // already been ended above.
  if (!content.is_array()) return;
  // The footer offers more only while the last page came full: a shorter one was the end.
  if (auto* footer = dynamic_cast<ui::LoadMoreFooterView*>(tableView_->tableFooterView().get()))
    footer->setNoMoreData(static_cast<int64_t>(content.size()) < kPageSize);
  if (!content.empty()) {
    // Emptied only when a first page has groups to put in its place; later pages are appended.
    if (offset_ == 0) groupList_ = base::Json::array();
    for (const auto& group : content) groupList_.push_back(group);
    offset_ += kPageSize;
    tableView_->reloadData();
    return;
  }
  // An empty later page only means the end, as when exactly 40 groups exist and a third page is
  // asked for. The alert is for an empty first page.
  if (offset_ != 0) return;
  // This shared_ptr shares ownership of the page but points to its AlertViewDelegate part.
  std::shared_ptr<ui::AlertViewDelegate> delegate(shared_from_this(), static_cast<ui::AlertViewDelegate*>(this));
  noResultAlert_ = std::make_shared<ui::AlertView>("提示", kNoResultText, delegate, "确定");
  noResultAlert_->setTag(kNoResultAlertTag);
  noResultAlert_->show();
}

void SearchGroupViewController::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  // Alerts of the base class arrive here too; the tag picks out the one whose button closes the
  // page.
  if (alert.tag() != kNoResultAlertTag) {
    BaseViewController::clickedButtonAtIndex(alert, buttonIndex);
    return;
  }
  if (auto* navigation = navigationController()) navigation->popViewController(true);
}

int64_t SearchGroupViewController::numberOfRows(ui::TableView&, int64_t) {
  return static_cast<int64_t>(groupList_.size());
}

std::shared_ptr<ui::TableViewCell> SearchGroupViewController::cellForRow(ui::TableView& tableView,
                                                                         const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<NewGroupCell>(tableView.dequeueReusableCell(NewGroupCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<NewGroupCell>();
  const auto row = static_cast<size_t>(indexPath.row);
  // A row beyond the list is filled from a null Json instead of reading past the end.
  cell->fillGroup(row < groupList_.size() ? groupList_[row] : base::Json());
  return cell;
}

double SearchGroupViewController::heightForRow(ui::TableView&, const ui::IndexPath&) { return kRowHeight; }

void SearchGroupViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  Custom_tabbar::showTabBar().hideTabBar(true);
  const auto row = static_cast<size_t>(indexPath.row);
  auto info = std::make_shared<MyGroupInfomationController2>();
  info->setGroupId(row < groupList_.size() ? GameCommon::fieldText(groupList_[row], "groupId") : "");
  if (auto* navigation = navigationController()) navigation->pushViewController(info, true);
}
