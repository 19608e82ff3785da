/*
 * Shows a group's administrators and plain members, lets the user mark them by tapping rows, and
 * removes the marked ones with one request that carries their ids joined by commas. An answer from
 * the server fills sections_, allMembers_ and names_ together; the member table reads sections_,
 * while a search matches names_ and gathers results_ from allMembers_. The member lists refer to
 * the same dictionaries, so a mark set in one table is seen by the other and by the remove button.
 * After a successful removal the whole list is requested again instead of being edited in place.
 */
#include "groups/RemoveGroupMemberController.h"

#include <algorithm>

#include "app/DateTimeManager.h"
#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "groups/GroupMemberSections.h"
#include "base/Text.h"
#include "app/MImageCache.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "widgets/MySearchBar.h"

namespace {

// Shared by heightForHeader, the header view and its title label, so that the three stay equal.
constexpr double kRemoveMemberHeaderHeight = 20;

// An empty text and "0" both count as unmarked. Drawing a row and flipping it on a tap go through
// this same test, so the mark on show and the state that a tap reverses agree.
bool removeMemberMarked(const base::Json& member) {
  const std::string mark = GameCommon::fieldText(member, "isSelected");
  return !GameCommon::isEmtity(mark) && mark != "0";
}

}  // namespace

// The tables and the search bar were given this page as a plain pointer and are held through
// shared pointers, so they may outlive it; the links are cut here. The null checks cover a page
// that is destroyed before viewDidLoad has built its views.
RemoveGroupMemberController::~RemoveGroupMemberController() {
  if (table_) {
    table_->setDataSource(nullptr);
    table_->setDelegate(nullptr);
  }
  if (searchDisplay_) {
    searchDisplay_->setSearchResultsDataSource(nullptr);
    searchDisplay_->setSearchResultsDelegate(nullptr);
  }
  if (searchBar_) searchBar_->setDelegate(nullptr);
}

// Callbacks capture this weak pointer, so a pending request does not keep a closed page alive.
// shared_from_this needs the page to be owned by a shared_ptr already, which rules out calling
// this from the constructor.
std::weak_ptr<RemoveGroupMemberController> RemoveGroupMemberController::weakSelf() {
  return std::static_pointer_cast<RemoveGroupMemberController>(shared_from_this());
}

// Anything other than "1", an empty gender included, gets the man's picture.
std::string RemoveGroupMemberController::headPlaceholderImage(const std::string& gender) {
  return gender == "1" ? "people_woman.png" : "people_man.png";
}

// The build order matters: the search bar becomes the header of the table, and the search display
// is made from that bar, so the table comes first, then the bar, then the display.
void RemoveGroupMemberController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  sections_.clear();
  allMembers_.clear();
  names_.clear();
  results_.clear();
  pending_.clear();
  setTopViewWithTitle("移除群成员", true);
  const ui::Size screen = ui::Screen::main().bounds().size;
  table_ = std::make_shared<ui::TableView>(
      ui::Rect::make(0, startX, screen.width, screen.height - startX));
  table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  table_->setShowsVerticalScrollIndicator(false);
  table_->setShowsHorizontalScrollIndicator(false);
  table_->setDataSource(this);
  table_->setDelegate(this);
  setExtraCellLineHidden(*table_);
  view()->addSubview(table_);

  // The page owns the button and the button owns its handler. A strong pointer in the capture
  // would close that circle and the page would not be freed.
  auto weak = weakSelf();
  removeButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                               ui::Rect::make(screen.width - 65, 20, 65, 44));
  removeButton_->setImage(MImageCache::sharedImageCache().imageFromKey("removeGroupMember"),
                          ui::ControlState::Normal);
  removeButton_->addTarget(
      [weak](ui::Control& sender) {
        if (auto page = weak.lock()) page->didEditBtnAction(&sender);
      },
      ui::ControlEvents::TouchUpInside);
  view()->addSubview(removeButton_);

  searchBar_ = std::make_shared<MySearchBar>(ui::Rect::make(0, 0, screen.width, 44));
  searchBar_->setPlaceholder("请输入关键字");
  searchBar_->setDelegate(this);
  table_->setTableHeaderView(searchBar_);
  searchDisplay_ = std::make_unique<ui::SearchDisplay>(searchBar_, view());
  // The results table gets this same object as its source and delegate, so each callback that
  // serves both has to ask isResults before it picks its data.
  searchDisplay_->setSearchResultsDataSource(this);
  searchDisplay_->setSearchResultsDelegate(this);
  // The members found are drawn as in the list: each row draws its own line, none under the
  // space below the last one.
  const auto& results = searchDisplay_->searchResultsTableView();
  results->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  setExtraCellLineHidden(*results);

  getNearByDataByNet(true);
  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("请求中");
  view()->addSubview(hud);
  hud->show(true);
}

// Replaces the whole list, at the first load and again after a removal. The old lists are cleared
// only inside the callback, so the present rows stay usable while the request runs.
void RemoveGroupMemberController::getNearByDataByNet(bool showOverlay) {
  auto weak = weakSelf();
  requestGroupMemberSections(weak.lock(), groupId_, showOverlay, [weak](const base::Json& sections) {
    auto page = weak.lock();
    if (!page) return;
    page->sections_.clear();
    page->allMembers_.clear();
    for (const base::Json& entry : sections) {
      const std::string name = GameCommon::fieldText(entry, "name");
      // Sections are kept by their exact name. Members of any other section are dropped here and
      // so reach neither the tables nor the search nor a removal.
      if (name != "管理员" && name != "群成员") continue;
      // An entry whose "list" is absent or not an array still becomes a section: it has a header
      // and no rows.
      Section section{name, {}};
      if (entry.contains("list") && entry["list"].is_array())
        for (const base::Json& member : entry["list"]) section.list.push_back(base::makeJsonRef(member));
      // allMembers_ takes the same references as the section. This has to come before the move on
      // the next line, which takes the list out of section.
      page->allMembers_.insert(page->allMembers_.end(), section.list.begin(), section.list.end());
      page->sections_.push_back(std::move(section));
    }
    // Rebuilt together with allMembers_, because a search looks at these names first; a member
    // whose nickname is missing here could not be found.
    page->names_.clear();
    for (const base::JsonRef& member : page->allMembers_)
      page->names_.push_back(GameCommon::fieldText(*member, "nickname"));
    if (page->table_) page->table_->reloadData();
  });
}

// memberUserIds holds one id or several joined by commas. Each callback locks the weak pointer
// first and does nothing once the page is gone.
void RemoveGroupMemberController::removeGroupMember(const std::string& groupId,
                                                    const std::string& memberUserIds) {
  auto weak = weakSelf();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"groupId", GameCommon::getNewStringWithId(groupId)},
                 {"memberUserId", GameCommon::getNewStringWithId(memberUserIds)}},
      [weak] {
        auto page = weak.lock();
        if (!page || !page->hud) return;
        page->hud->setLabelText("操作中...");
        page->hud->show(true);
      },
      RequestCode::kGroupInfo711,
      [weak](const io::HttpOperationRef&, const base::Json&) {
        auto page = weak.lock();
        if (!page) return;
        if (page->hud) page->hud->hide(true);
        page->showMessageWindowWithContent("删除成功", 0);
        // The removed rows leave the table through this new answer; nothing is erased from the
        // lists locally.
        page->getNearByDataByNet(true);
        page->pending_.clear();
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto page = weak.lock();
        if (!page) return;
        if (page->hud) page->hud->hide(true);
        // A failure empties the queue as well. The marks in the dictionaries are left as they
        // were, so another press gathers the same members again.
        page->pending_.clear();
        page->BaseViewController::showErrorMsg(error);
      },
      className());
}

// Ids are gathered from the marks in sections_, not from the cells on screen, so members marked
// through a search or scrolled out of view are included. Nothing happens while sections_ is empty,
// and a message asks for a choice when no member is marked.
void RemoveGroupMemberController::didEditBtnAction(ui::Control*) {
  if (sections_.empty()) return;
  for (const Section& section : sections_)
    for (const base::JsonRef& member : section.list)
      if (GameCommon::fieldText(*member, "isSelected") == "1")
        pending_.push_back(GameCommon::fieldText(*member, "userid"));
  if (pending_.empty()) {
    showMessageWindowWithContent("请先选择", 0);
    return;
  }
  // The comma goes before each id but the first: "12", "15" and "18" become "12,15,18", and a
  // single id gets no comma.
  std::string joined;
  for (size_t i = 0; i < pending_.size(); ++i) joined += (i ? "," : "") + pending_[i];
  removeGroupMember(groupId_, joined);
}

// Works in two passes: first the nicknames that match the typed text are collected, then the
// members who bear one of them are taken in the order of allMembers_. An empty text matches
// nobody, so the results are empty until something is typed.
void RemoveGroupMemberController::rebuildResults() {
  results_.clear();
  const std::string text = searchBar_ ? searchBar_->text() : std::string();
  std::vector<std::string> found;
  for (const std::string& name : names_)
    if (!text.empty() && base::containsIgnoringCaseAndAccents(name, text)) found.push_back(name);
  if (found.empty()) return;
  // Members who share a nickname are all found. With the nicknames "Leo", "Mia", "Leo" and the
  // text "Leo", found holds "Leo" twice, and results_ gets the first and the third member, once
  // each.
  for (const base::JsonRef& member : allMembers_) {
    const std::string nickname = GameCommon::fieldText(*member, "nickname");
    if (std::find(found.begin(), found.end(), nickname) == found.end()) continue;
    if (std::find(results_.begin(), results_.end(), member) != results_.end()) continue;
    results_.push_back(member);
  }
}

// Turns a position in either table into its member, or null when the position lies outside the
// current data. The casts make a negative index a huge number, so the single upper bound test also
// rejects row -1.
base::JsonRef RemoveGroupMemberController::memberAt(ui::TableView& tableView,
                                                    const ui::IndexPath& indexPath) const {
  const auto row = static_cast<size_t>(indexPath.row);
  if (isResults(tableView)) return row < results_.size() ? results_[row] : nullptr;
  const auto section = static_cast<size_t>(indexPath.section);
  // The same limit of two sections as in numberOfRows, so both agree on which rows exist.
  if (section >= sections_.size() || section >= 2) return nullptr;
  return row < sections_[section].list.size() ? sections_[section].list[row] : nullptr;
}

int64_t RemoveGroupMemberController::numberOfSections(ui::TableView& tableView) {
  return isResults(tableView) ? 1 : static_cast<int64_t>(sections_.size());
}

// For the results table this call is what runs the search: results_ is rebuilt here, and the row
// callbacks then read it through memberAt.
int64_t RemoveGroupMemberController::numberOfRows(ui::TableView& tableView, int64_t section) {
  if (isResults(tableView)) {
    rebuildResults();
    return static_cast<int64_t>(results_.size());
  }
  // Only the first two sections list their members.
  if (section < 0 || section >= 2 || static_cast<size_t>(section) >= sections_.size()) return 0;
  return static_cast<int64_t>(sections_[static_cast<size_t>(section)].list.size());
}

double RemoveGroupMemberController::heightForRow(ui::TableView&, const ui::IndexPath&) {
  return RemoveGroupMemberCell::kHeight;
}

double RemoveGroupMemberController::heightForHeader(ui::TableView& tableView, int64_t) {
  return isResults(tableView) ? 0 : kRemoveMemberHeaderHeight;
}

// The results table gets no header view, in line with the zero height that heightForHeader gives
// it.
std::shared_ptr<ui::View> RemoveGroupMemberController::viewForHeader(ui::TableView& tableView,
                                                                     int64_t section) {
  if (isResults(tableView) || section < 0 || static_cast<size_t>(section) >= sections_.size())
    return nullptr;
  auto header = std::make_shared<ui::View>(
      ui::Rect::make(0, 0, ui::Screen::main().bounds().width(), kRemoveMemberHeaderHeight));
  header->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  auto title = std::make_shared<ui::Label>(ui::Rect::make(10, 0, 200, kRemoveMemberHeaderHeight));
  title->setFont(ui::Font::boldSystemFont(14));
  title->setBackgroundColor(ui::Color::clear());
  title->setText(sections_[static_cast<size_t>(section)].name);
  header->addSubview(title);
  return header;
}

std::shared_ptr<ui::TableViewCell> RemoveGroupMemberController::cellForRow(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  // The cast gives null both when no cell is waiting for reuse and when the cell is of another
  // class; a new one is made in either case.
  auto cell = std::dynamic_pointer_cast<RemoveGroupMemberCell>(tableView.dequeueReusableCell("cell"));
  if (!cell) cell = std::make_shared<RemoveGroupMemberCell>(ui::TableViewCellStyle::Default, "cell");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // didUserHead receives only the cell, so the position travels in two tags: the row on the cell,
  // the section on the head image. They are set before the early return below, so a reused cell
  // does not keep its former position.
  cell->setTag(indexPath.row);
  cell->headImg->setTag(indexPath.section);
  cell->delegate = this;
  const base::JsonRef member = memberAt(tableView, indexPath);
  if (!member) return cell;
  const std::string gender = GameCommon::fieldText(*member, "gender");
  UIImageViewNetImage::setImageWithURL(
      *cell->headImg,
      ImageService::getImageStr(base::Json(GameCommon::fieldText(*member, "img")), 120),
      MImageCache::sharedImageCache().imageFromKey(headPlaceholderImage(gender)));
  cell->nameLB->setText(GameCommon::fieldText(*member, "nickname"));
  // The section index is valid here because memberAt has just found a member in it. Results form
  // one section whatever the members' origin, so an administrator found by a search is drawn in
  // black.
  const bool administrator = !isResults(tableView) &&
                             sections_[static_cast<size_t>(indexPath.section)].name == "管理员";
  cell->nameLB->setTextColor(administrator ? ui::Color::rgb255(1, 187, 248) : ui::Color::black());
  cell->sexImg->setImage(
      MImageCache::sharedImageCache().imageFromKey(gender == "0" ? "boyboy" : "girlgirl"));
  // The text is worked out once and stored in the shared dictionary, so later draws in either
  // table reuse it.
  std::string time = GameCommon::fieldText(*member, "cTime");
  if (GameCommon::isEmtity(time)) {
    time = DateTimeManager::singleton().compareLastLoadingActiveTime(
        base::Json(GameCommon::fieldText(*member, "updateUserLocationDate")));
    if (member->is_object()) (*member)["cTime"] = time;
  }
  cell->timeLB->setText(time);
  cell->showMark(removeMemberMarked(*member));
  return cell;
}

// Flips the mark in the shared dictionary, then refreshes what is on screen: an unmarked member
// becomes "1", a marked one "0". The exact text "1" matters, since didEditBtnAction collects only
// members with that value.
void RemoveGroupMemberController::didSelectRow(ui::TableView& tableView,
                                               const ui::IndexPath& indexPath) {
  const base::JsonRef member = memberAt(tableView, indexPath);
  // A member that is not a JSON object has no place to keep a mark, so the tap is ignored.
  if (!member || !member->is_object()) return;
  const bool nowMarked = !removeMemberMarked(*member);
  (*member)["isSelected"] = nowMarked ? "1" : "0";
  if (!isResults(tableView)) {
    tableView.reloadData();
    return;
  }
  // The results table shows the new mark at once; the member table catches up when the
  // search ends.
  if (auto cell = std::dynamic_pointer_cast<RemoveGroupMemberCell>(tableView.cellForRow(indexPath)))
    cell->showMark(nowMarked);
}

// Finds the member from the tags that cellForRow left on the cell. Among results the row alone is
// enough; in the member table a section tag of 1 and a row tag of 2 mean sections_[1].list[2].
void RemoveGroupMemberController::didUserHead(RemoveGroupMemberCell& cell) {
  base::JsonRef member;
  // A row among those found, also once the typing has ended and they still show.
  const bool found = searchMode_ || (searchDisplay_ && searchDisplay_->searchResultsTableView()
                                                           ->indexPathForCell(cell)
                                                           .has_value());
  if (found) {
    const auto row = static_cast<size_t>(cell.tag());
    if (row < results_.size()) member = results_[row];
  } else {
    const auto section = static_cast<size_t>(cell.headImg->tag());
    const auto row = static_cast<size_t>(cell.tag());
    if (section < sections_.size() && row < sections_[section].list.size())
      member = sections_[section].list[row];
  }
  // member is still null when the tags point beyond the current lists, which can happen after the
  // data has shrunk; such a tap does nothing.
  auto* navigation = navigationController();
  if (!member || !navigation) return;
  auto user = ScreenRegistry::make("NewUserInfoController",
                                   base::Json{{"userId", GameCommon::fieldText(*member, "userid")},
                                              {"className", "RemoveGroupMemberController"}});
  if (user) navigation->pushViewController(user, true);
}

bool RemoveGroupMemberController::searchBarShouldBeginEditing(ui::SearchBar&) { return true; }

bool RemoveGroupMemberController::searchBarShouldEndEditing(ui::SearchBar&) { return true; }

// searchMode_ makes didUserHead read results_, and hiding the button keeps a removal from being
// started during typing.
void RemoveGroupMemberController::searchBarTextDidBeginEditing(ui::SearchBar&) {
  searchMode_ = true;
  if (removeButton_) removeButton_->setHidden(true);
}

// The reload brings marks set among the results into the member table; until now didSelectRow had
// changed only the dictionary and the one results cell.
void RemoveGroupMemberController::searchBarTextDidEndEditing(ui::SearchBar&) {
  searchMode_ = false;
  if (removeButton_) removeButton_->setHidden(false);
  if (table_) table_->reloadData();
}
