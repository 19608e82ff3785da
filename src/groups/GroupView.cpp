/*
 * Browses groups page by page, with tagsId_, offset_ and generation_ describing the current load.
 * A new character, a refresh, a pull or a filter choice sets the kind or offset and then calls
 * reloadData, which builds the request; the nearby kind first waits for a location fix. Answers
 * that still match kind and generation reach applyAnswer, which replaces or extends groupList_,
 * the array the table methods read. Searches and chosen rows build a page and hand it to the
 * delegate.
 */
#include "groups/GroupView.h"

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/TempData.h"
#include "base/NotificationCenter.h"
#include "discover/location/LocationManager.h"
#include "groups/MyGroupInfomationController2.h"
#include "groups/NewGroupCell.h"
#include "groups/SearchGroupViewController.h"
#include "net/RequestForResultManager.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/Layer.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextField.h"
#include "widgets/FriendlyLoadingView.h"
#include "widgets/MySearchBar.h"

namespace {

// The kinds of the filter sheet: {tagId, tagName}.
base::Json groupViewKind(const char* tagId, const char* tagName) {
  return base::Json{{"tagId", tagId}, {"tagName", tagName}};
}

}  // namespace

std::shared_ptr<GroupView> GroupView::initWithFrame(const ui::Rect& frame) {
  auto view = std::make_shared<GroupView>(frame);
  // Runs after make_shared because a constructor has no shared owner yet, and the loads rely on
  // weak_from_this. A view made with the constructor alone has no table, bar or sheet.
  view->setUp();
  return view;
}

GroupView::GroupView(const ui::Rect& frame) : BaseScrollerTableVIew(frame) {}

GroupView::~GroupView() {
  // The observer's callback holds a plain this, so it must be gone before the object is.
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (sortView_) sortView_->setDelegate(nullptr);
  if (searchBar_) searchBar_->setDelegate(nullptr);
  // The children are null when setUp never ran, hence the checks. The accessors share them, so
  // they may outlive this view and must not keep pointing at it.
  if (m_GroupTableView_) {
    m_GroupTableView_->setDataSource(nullptr);
    m_GroupTableView_->setDelegate(nullptr);
  }
}

void GroupView::setUp() {
  const ui::Rect box = bounds();
  m_GroupTableView_ = std::make_shared<ui::TableView>(box, ui::TableViewStyle::Plain);
  m_GroupTableView_->setBackgroundColor(ui::Color::white(1));
  m_GroupTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  m_GroupTableView_->setShowsVerticalScrollIndicator(false);
  m_GroupTableView_->setShowsHorizontalScrollIndicator(false);
  GameCommon::setExtraCellLineHidden(*m_GroupTableView_);
  // The spacer is the table's own header and scrolls away with the rows, while the bar is the
  // section header, which a plain table keeps pinned.
  auto spacer = std::make_shared<ui::View>(ui::Rect::make(0, 0, box.width(), kSpacerHeight));
  spacer->setBackgroundColor(ui::Color::clear());
  m_GroupTableView_->setTableHeaderView(spacer);
  m_GroupTableView_->setDataSource(this);
  m_GroupTableView_->setDelegate(this);
  addSubview(m_GroupTableView_);
  addheadView(m_GroupTableView_);
  addFootView(m_GroupTableView_);

  const double screenWidth = ui::Screen::main().bounds().width();
  // Not added as a subview here: the table receives it through viewForHeader.
  barView_ = std::make_shared<ui::View>(ui::Rect::make(0, 0, box.width(), kBarHeight));
  barView_->setBackgroundColor(ui::Color::rgb255(230, 231, 232));
  // On a 320 wide screen with a view as wide, the field runs from 2 to 242 and the filter button
  // starts at 320 - 74.5 = 245.5, so the two do not overlap.
  searchBar_ = std::make_shared<MySearchBar>(ui::Rect::make(2, 0, screenWidth - 80, kBarHeight));
  searchBar_->changeBarTextfieldWithColor();
  searchBar_->setPlaceholder(kPlaceholder);
  searchBar_->setDelegate(this);
  barView_->addSubview(searchBar_);
  sortButton_ = std::make_shared<ui::Button>(ui::Rect::make(box.width() - 10 - 64.5, 8, 64.5, 28));
  sortButton_->setImage(ui::Image::named("screening_icon"), ui::ControlState::Normal);
  sortButton_->layer()->setCornerRadius(3);
  sortButton_->addTarget([this](ui::Control&) { ssortButtonOK(); }, ui::ControlEvents::TouchUpInside);
  barView_->addSubview(sortButton_);

  // 75 is kSpacerHeight + kBarHeight (31 + 44), so the loading view starts under the bar and
  // leaves the search field and filter button uncovered. A change to either constant has to be
  // carried over here.
  baseViewAddFriendlyLoadingView(ui::Rect::make(0, 75, box.width(), box.height() - 75));

  sortView_ = std::make_shared<GroupSearchTypeView>(box);
  sortView_->setDelegate(this);
  addSubview(sortView_);

  bgView_ = std::make_shared<ui::View>(box);
  bgView_->setBackgroundColor(ui::Color::black());
  bgView_->setAlpha(0);
  bgView_->setHidden(true);
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->addTarget([this](ui::GestureRecognizer&) { hideBgView(); });
  bgView_->addGestureRecognizer(tap);
  addSubview(bgView_);

  auto overlay = std::make_shared<ui::ProgressHUD>(*this);
  addSubview(overlay);
  setHud(overlay);

  base::NotificationCenter::defaultCenter().addObserver(
      this, "RefreshMyGroupList", nullptr, [this](const base::Notification&) { refreshGroupList(); });
}

void GroupView::setFriendlyViewFrame(const ui::Rect& frame) {
  if (friendlyLoadingView()) friendlyLoadingView()->setFrame(frame);
}

// ---- Loading ----

void GroupView::changCharacter(const base::Json& characterInfo) {
  // A character passed while isLoaded is false is not kept for later, so the host has to set the
  // flag first.
  if (!isLoaded() || characterInfo.is_null()) return;
  currentCharacterInfo_ = characterInfo;
  gameid_ = GameCommon::fieldText(characterInfo, "gameid");
  realmStr_ = GameCommon::fieldText(characterInfo, "simpleRealm");
  initSearchGroupData();
}

void GroupView::initSearchGroupData() {
  // Starting over also drops the chosen filter: a refresh while "fans" is shown comes back with
  // "hot".
  tagsId_ = "hot";
  offset_ = 0;
  reloadData(false);
}

void GroupView::refreshGroupList() { initSearchGroupData(); }
void GroupView::baseViewReloadData() { initSearchGroupData(); }

void GroupView::headerRefreshing() {
  // A pull-down keeps the kind and only goes back to the first page.
  offset_ = 0;
  reloadData(true);
}

void GroupView::footerRefreshing() {
  // The next page starts at the number of rows held: after pages of 20 and 7 the request asks from
  // 27. With no rows this is 0, which counts as a new start.
  offset_ = static_cast<int64_t>(groupList_.size());
  reloadData(true);
}

void GroupView::endRefershing() {
  endHeaderFreshing(*m_GroupTableView_);
  endFooterFreshing(*m_GroupTableView_);
}

// The offset travels as a number and the page size as text.
base::Json GroupView::pageParams() const {
  return base::Json{{"firstResult", offset_}, {"maxSize", std::to_string(kPageSize)}};
}

// Turns the current kind into parameters and a method: "hot" uses "257", "class" uses "387" and
// the others "348", told apart by their group type. "fans", for example, sends groupType "1" and
// childGroupType "-2". Exits that send nothing end the pull indicators themselves, because no
// answer will come to do it.
void GroupView::reloadData(bool isRefre) {
  // Every load at offset 0 is a new start: what earlier starts still bring is dropped.
  if (offset_ == 0) ++generation_;
  if (tagsId_.empty()) {
    endRefershing();
    return;
  }
  // Leaves before the game check below; reloadNearByData repeats that check once the position is
  // known.
  if (tagsId_ == "nearby") {
    getLocationForNet(isRefre);
    return;
  }
  base::Json params = pageParams();
  if (tagsId_ == "realm") {
    // Before the first load there is no game or realm to ask for.
    if (GameCommon::isEmtity(gameid_)) {
      endRefershing();
      return;
    }
    params["gameid"] = gameid_;
    // For this kind tagId carries the character's realm, not the kind's own id.
    params["tagId"] = realmStr_;
    params["groupType"] = "3";
    loadKind(params, "348", isRefre);
    return;
  }
  // Lets only the four kinds handled below pass, which is why the last else can stand for "class".
  // A new kind has to be added here as well as given a branch.
  if (tagsId_ != "hot" && tagsId_ != "fans" && tagsId_ != "interest" && tagsId_ != "class") {
    endRefershing();
    return;
  }
  if (GameCommon::isEmtity(gameid_)) {
    endRefershing();
    return;
  }
  params["gameid"] = gameid_;
  if (tagsId_ == "hot") {
    loadKind(params, "257", isRefre);
  } else if (tagsId_ == "fans") {
    params["groupType"] = "1";
    params["childGroupType"] = "-2";
    loadKind(params, "348", isRefre);
  } else if (tagsId_ == "interest") {
    params["groupType"] = "4";
    loadKind(params, "348", isRefre);
  } else {
    params["characterId"] = GameCommon::fieldText(currentCharacterInfo_, "id");
    loadKind(params, "387", isRefre);
  }
}

void GroupView::getLocationForNet(bool isRefre) {
  if (!isRefre) showLoadingOverlay("正在定位...");
  // The fix may arrive after the view is gone, so the callbacks hold it weakly and keep their own
  // copies of kind and generation to compare with.
  std::weak_ptr<ui::View> weak = weak_from_this();
  const std::string kind = tagsId_;
  const uint64_t generation = generation_;
  LocationManager::sharedInstance().startLocation(
      [weak, kind, generation, isRefre](double, double) {
        auto view = std::static_pointer_cast<GroupView>(weak.lock());
        // A stale fix returns without touching the overlay or the pull indicators, since a newer
        // load may be using them.
        if (!view || view->tagsId_ != kind || view->generation_ != generation) return;
        view->reloadNearByData(isRefre, TempData::sharedInstance().returnLat(),
                               TempData::sharedInstance().returnLon());
      },
      [weak, kind, generation](const device::LocationError&) {
        auto view = std::static_pointer_cast<GroupView>(weak.lock());
        if (!view || view->tagsId_ != kind || view->generation_ != generation) return;
        // A failed fix leaves the rows as they were and only ends the progress display before the
        // alert.
        if (view->hud()) view->hud()->hide(true);
        view->endRefershing();
        view->showAlertViewWithTitle("提示", kLocationFailedText, "确定");
      });
}

void GroupView::reloadNearByData(bool isRefre, double latitude, double longitude) {
  if (GameCommon::isEmtity(gameid_)) {
    // Nothing to ask for: the indicator of the fix goes too.
    if (hud()) hud()->hide(true);
    endRefershing();
    return;
  }
  base::Json params = pageParams();
  params["gameid"] = gameid_;
  params["latitude"] = latitude;
  params["longitude"] = longitude;
  params["groupType"] = "0";
  params["childGroupType"] = "-1";
  loadKind(params, "348", isRefre);
}

void GroupView::loadKind(const base::Json& params, const std::string& method, bool isRefre) {
  getGroupListFromNetWithParam(params, method, isRefre);
}

void GroupView::getGroupListFromNetWithParam(const base::Json& params, const std::string& method, bool isRefre) {
  std::weak_ptr<ui::View> weak = weak_from_this();
  // Kind and generation are copied when the request is made and compared when the answer comes. If
  // "hot" was asked at generation 3 and "fans" is then chosen, generation becomes 4 and the late
  // "hot" answer gets null here. A pull-up past offset 0 keeps the generation, so a new start also
  // discards its answer.
  auto current = [weak, kind = tagsId_, generation = generation_]() -> std::shared_ptr<GroupView> {
    auto view = std::static_pointer_cast<GroupView>(weak.lock());
    if (!view || view->tagsId_ != kind || view->generation_ != generation) return nullptr;
    return view;
  };
  RequestForResultManager::singleton().requestResult(
      params,
      [weak, isRefre] {
        auto view = std::static_pointer_cast<GroupView>(weak.lock());
        if (!view) return;
        const auto& overlay = view->friendlyLoadingView();
        // While the loading view is still attached it shows the progress itself. Once it is gone,
        // a load not started by a pull uses the overlay and scrolls to the top; a pull already has
        // its own indicator.
        if (overlay && overlay->superview() == view.get()) {
          view->showfriendlyLoadingText();
        } else if (!isRefre) {
          view->showLoadingOverlay("正在请求...");
          view->m_GroupTableView_->setContentOffset({0, 0}, false);
        }
      },
      method,
      [current, isRefre](const io::HttpOperationRef&, const base::Json& content) {
        if (auto view = current()) view->applyAnswer(content, isRefre);
      },
      [current](const io::HttpOperationRef&, const base::Json& error) {
        auto view = current();
        if (!view) return;
        // The rows stay after an error. The offset needs no rollback, because footerRefreshing
        // works it out again from the rows held.
        if (view->hud()) view->hud()->hide(true);
        const auto& overlay = view->friendlyLoadingView();
        if (overlay && overlay->superview() == view.get()) view->errorfriendlyLoadingText();
        view->endRefershing();
        view->showErrorMsg(error);
      },
      "GroupView");
}

void GroupView::showLoadingOverlay(const std::string& text) {
  if (!hud()) return;
  // The delegate is asked at run time whether it is a screen. With no delegate, one that is no
  // screen, or a screen outside a navigation stack, the overlay is shown; only a screen covered by
  // another in its stack suppresses it.
  if (auto* screen = dynamic_cast<ui::ViewController*>(delegate_)) {
    auto* navigation = screen->navigationController();
    if (navigation != nullptr && navigation->topViewController() != screen) return;
  }
  hud()->setLabelText(text);
  hud()->show(true);
}

// Rows at offset 0 replace the list and rows at a later offset extend it: 7 rows answered at
// offset 40 make 47. An empty first page clears the list unless it came from a pull, and an empty
// later page leaves it unchanged.
void GroupView::applyAnswer(const base::Json& content, bool isRefre) {
  if (hud()) hud()->hide(true);
  endRefershing();
  // An answer that is not an array is treated like an empty page.
  const bool rows = content.is_array() && !content.empty();
  if (!rows && offset_ == 0) {
    // An empty first page says so also after the overlay left with the first rows (a kind chosen
    // later that has no group), unless a pull-down keeps the rows it showed.
    const auto& overlay = friendlyLoadingView();
    if (overlay && overlay->superview() != this && (!isRefre || groupList_.empty())) {
      overlay->setAlpha(1);
      // Placed below the filter sheet so that an open sheet is not covered by the empty text.
      insertSubviewBelow(overlay, sortView_.get());
    }
    showPromptViewWithTextBtnEnable(kEmptyText);
  } else {
    hidefriendlyLoadingText();
  }
  if (rows) {
    // Cleared only now that new rows are here, so the old ones stay visible while the first page
    // loads.
    if (offset_ == 0) groupList_ = base::Json::array();
    for (const auto& group : content) groupList_.push_back(group);
    m_GroupTableView_->reloadData();
    return;
  }
  if (offset_ == 0) {
    if (!isRefre) groupList_ = base::Json::array();
    m_GroupTableView_->reloadData();
  }
}

// ---- Kinds ----

base::Json GroupView::showScreeningView() const {
  // These ids are the strings reloadData compares with; one it does not know would end the load
  // without a request.
  base::Json rows = base::Json::array({groupViewKind("hot", "热门"), groupViewKind("nearby", "同城群"),
                                       groupViewKind("realm", "同服群"), groupViewKind("fans", "粉丝群"),
                                       groupViewKind("interest", "兴趣群")});
  if (gameid_ == "2" || gameid_ == "4") rows.push_back(groupViewKind("class", "同阶群"));
  return rows;
}

void GroupView::ssortButtonOK() {
  // Ends any search first, and the sheet is then raised because showBgView may have put the dim
  // layer above it. Handing over the rows also shows the sheet.
  hideBgView();
  bringSubviewToFront(sortView_.get());
  sortView_->setTypeInfosArray(showScreeningView());
}

void GroupView::onClick(GroupSearchTypeView&, const base::Json& info) {
  tagsId_ = GameCommon::fieldText(info, "tagId");
  // Without this reset the new kind would be asked from the old kind's offset, and the generation
  // would not grow. Choosing the current kind again loads it afresh.
  offset_ = 0;
  reloadData(false);
}

// ---- Search ----

void GroupView::showBgView() {
  const ui::Rect box = bounds();
  // The dim layer starts at 31 + 44 = 75, so the bar with the search field stays bright and
  // usable; in a view 480 high it covers the lower 405.
  const double top = kSpacerHeight + kBarHeight;
  bgView_->setFrame(ui::Rect::make(0, top, box.width(), box.height() - top));
  bringSubviewToFront(bgView_.get());
  bgView_->setHidden(false);
  // The animation holds the layer itself rather than this view, so it does not depend on the view
  // still existing.
  auto dim = bgView_;
  ui::View::animate(kFade, [dim] { dim->setAlpha(0.5); });
}

void GroupView::hideBgView() {
  if (!bgView_->isHidden()) {
    auto dim = bgView_;
    ui::View::animate(
        kFade, [dim] { dim->setAlpha(0); },
        [dim](bool) {
          // If editing began again during the fade, showBgView has set the alpha back to 0.5 and
          // the layer must stay visible.
          if (dim->alpha() <= 0) dim->setHidden(true);
        });
  }
  // Ending the edit can lead back here through searchBarTextDidEndEditing; such a repeated call at
  // most starts the same fade again.
  if (searchBar_->isFirstResponder()) searchBar_->resignFirstResponder();
}

void GroupView::doSearch(const std::string& text) {
  hideBgView();
  // An empty search opens no page and only shows the alert.
  if (GameCommon::isEmtity(text)) {
    showAlertViewWithTitle("提示", kEmptySearchText, "确定");
    return;
  }
  auto page = std::make_shared<SearchGroupViewController>();
  page->setConditiona(text);
  page->setComeType(0);
  page->setTitleName("搜索结果");
  // Cleared after the page has been given the text, so the field is empty on return.
  searchBar_->setText("");
  if (delegate_) delegate_->tagOnClick(*this, page, false);
}

void GroupView::searchBarTextDidBeginEditing(ui::SearchBar&) { showBgView(); }
void GroupView::searchBarTextDidEndEditing(ui::SearchBar&) { hideBgView(); }

void GroupView::searchButtonClicked(ui::SearchBar& searchBar) {
  // A copy taken before the field gives up focus, since doSearch clears the field while still
  // working with this text.
  const std::string text = searchBar.text();
  searchBar.resignFirstResponder();
  doSearch(text);
}

void GroupView::cancelButtonClicked(ui::SearchBar& searchBar) {
  searchBar.setText("");
  hideBgView();
}

// ---- Table ----

int64_t GroupView::numberOfRows(ui::TableView&, int64_t) { return static_cast<int64_t>(groupList_.size()); }

std::shared_ptr<ui::TableViewCell> GroupView::cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  // The cast yields null both when nothing can be reused and when the cell has another type;
  // either way a new cell is made.
  auto cell = std::dynamic_pointer_cast<NewGroupCell>(tableView.dequeueReusableCell(NewGroupCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<NewGroupCell>();
  const auto row = static_cast<size_t>(indexPath.row);
  // A row beyond the list is filled with a null value instead of reading past the end.
  cell->fillGroup(row < groupList_.size() ? groupList_[row] : base::Json());
  return cell;
}

double GroupView::heightForRow(ui::TableView&, const ui::IndexPath&) { return kRowHeight; }
double GroupView::heightForHeader(ui::TableView&, int64_t) { return kBarHeight; }
// The same bar is returned on each call, so the search field and its text survive a table reload.
std::shared_ptr<ui::View> GroupView::viewForHeader(ui::TableView&, int64_t) { return barView_; }

void GroupView::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  Custom_tabbar::showTabBar().hideTabBar(true);
  const auto row = static_cast<size_t>(indexPath.row);
  auto page = std::make_shared<MyGroupInfomationController2>();
  // A row no longer in the list gives an empty id, and the page is still handed to the delegate.
  page->setGroupId(row < groupList_.size() ? GameCommon::fieldText(groupList_[row], "groupId") : "");
  if (delegate_) delegate_->tagOnClick(*this, page, false);
}
