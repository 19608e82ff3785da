/*
 * Fetches a group's member sections, lists them under their names and lets the user search them by
 * nickname. One object feeds both the list and the search display's results table, and isResults
 * tells which of the two is asking. An answer goes two ways: savew copies the members to the store
 * in the background and posts a notification when done, while showSections keeps the sections for
 * the list and a flat pool for the search. The search results are built when the results table
 * asks for its row count, and memberAt then serves drawing and taps for either table.
 */
#include "groups/MembersListViewController.h"

#include <algorithm>
#include <atomic>

#include "app/DateTimeManager.h"
#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "base/NotificationCenter.h"
#include "base/Queue.h"
#include "base/Text.h"
#include "groups/GroupMemberInfoManager.h"
#include "groups/NewGroupMemberCell.h"
#include "app/MImageCache.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "store/DataStoreManager.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "widgets/MySearchBar.h"

namespace {

// The sections whose members the search finds.
bool membersListSearchable(const std::string& name) {
  // Sections with other names are still listed, but their members stay out of the search.
  return name == "群主" || name == "管理员" || name == "群成员";
}

}  // namespace

MembersListViewController::~MembersListViewController() {
  if (table_) {
    table_->setDataSource(nullptr);
    table_->setDelegate(nullptr);
  }
  if (searchDisplay_) {
    searchDisplay_->setDelegate(nullptr);
    searchDisplay_->setSearchResultsDataSource(nullptr);
    searchDisplay_->setSearchResultsDelegate(nullptr);
  }
  if (searchBar_) searchBar_->setDelegate(nullptr);
}

// Later assignments win, so the order of precedence runs from the bottom up: alias, then
// groupNickName, then nickname. With nickname "A", groupNickName "B" and no alias, "B" is passed
// on.
std::string MembersListViewController::getGroupNickName(const base::Json& member) {
  const std::string alias = GameCommon::fieldText(member, "alias");
  const std::string groupNickName = GameCommon::fieldText(member, "groupNickName");
  std::string name = GameCommon::fieldText(member, "nickname");
  if (!GameCommon::isEmtity(groupNickName)) name = groupNickName;
  if (!GameCommon::isEmtity(alias)) name = alias;
  return GameCommon::getNewStringWithId(name);
}

// Only "1" gives the woman's picture, spaces around it ignored; an empty or unknown gender gets
// the man's.
std::string MembersListViewController::headPlaceholderImage(const std::string& gender) {
  return base::trimWhitespace(gender) == "1" ? "people_woman.png" : "people_man.png";
}

void MembersListViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle("群组成员", true);
  const ui::Size screen = ui::Screen::main().bounds().size;
  table_ = std::make_shared<ui::TableView>(
      ui::Rect::make(0, startX, screen.width, screen.height - startX));
  table_->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  table_->setDataSource(this);
  table_->setDelegate(this);
  setExtraCellLineHidden(*table_);
  view()->addSubview(table_);

  searchBar_ = std::make_shared<MySearchBar>(ui::Rect::make(0, 0, screen.width, 44));
  searchBar_->setPlaceholder("请输入关键字");
  searchBar_->setBackgroundColor(ui::Color::rgb255(27, 29, 35));
  searchBar_->setDelegate(this);
  table_->setTableHeaderView(searchBar_);
  searchDisplay_ = std::make_unique<ui::SearchDisplay>(searchBar_, view());
  searchDisplay_->setSearchResultsDataSource(this);
  searchDisplay_->setSearchResultsDelegate(this);
  // The members found are drawn as in the list: each row draws its own line, none under the
  // space below the last one.
  const auto& results = searchDisplay_->searchResultsTableView();
  results->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  setExtraCellLineHidden(*results);

  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("获取中...");
  view()->addSubview(hud);
  // Comes last because the answer's handler reloads table_ without a null check, and the hud must
  // exist to be shown while loading.
  loadMembers();
}

void MembersListViewController::loadMembers() {
  std::weak_ptr<ui::ViewController> weak = shared_from_this();
  // Turns the weak pointer into the page at the moment a callback runs. The request therefore
  // doesn't keep a closed page alive, and each callback has to stop on null.
  const auto self = [weak] {
    return std::static_pointer_cast<MembersListViewController>(weak.lock());
  };
  RequestForResultManager::singleton().requestResult(
      base::Json{{"groupId", groupId_}},
      [self] {
        if (auto page = self(); page && page->hud) page->hud->show(true);
      },
      RequestCode::kGroupInfo332,
      [self](const io::HttpOperationRef&, const base::Json& entity) {
        auto page = self();
        if (!page) return;
        if (page->hud) page->hud->hide(true);
        if (!entity.is_array()) return;
        page->savew(entity);
        page->showSections(entity);
      },
      [self](const io::HttpOperationRef&, const base::Json& error) {
        auto page = self();
        if (!page) return;
        if (page->hud) page->hud->hide(true);
        page->showErrorMsg(error);
      },
      className());
}

void MembersListViewController::showSections(const base::Json& sections) {
  sections_ = sections;
  // The pool is flat and holds copies in section order: 1 owner, 2 administrators and 30 members
  // give 33 entries. What a list row later writes into its own member does not reach the pool.
  // names_ has one nickname per pool entry, so the two must be rebuilt together.
  pool_.clear();
  names_.clear();
  for (const base::Json& section : sections_) {
    if (!membersListSearchable(GameCommon::fieldText(section, "name"))) continue;
    const auto list = section.is_object() ? section.find("list") : section.end();
    if (!section.is_object() || list == section.end() || !list->is_array()) continue;
    for (const base::Json& member : *list) pool_.push_back(member);
  }
  for (const base::Json& member : pool_) names_.push_back(GameCommon::fieldText(member, "nickname"));
  table_->reloadData();
}

void MembersListViewController::savew(const base::Json& sections) {
  // The store gets copies: the rows write "cTime" into the page's own dictionaries meanwhile.
  const std::string groupId = groupId_;
  base::Queue::global().async([sections, groupId] {
    // The old cache goes before the first new member is saved; the other way round it could drop
    // what was just written.
    GroupMemberInfoManager::singleton().clearUserCache();
    std::vector<base::Json> members;
    for (const base::Json& section : sections) {
      if (!section.is_object() || !section.contains("list") || !section["list"].is_array())
        continue;
      for (const base::Json& member : section["list"]) members.push_back(member);
    }
    const auto announce = [] {
      base::NotificationCenter::defaultCenter().post("uploadFinishGroupMemberInfo");
    };
    if (members.empty()) {
      // With nothing to save no callback would ever count down, so the notification is posted
      // directly.
      base::Queue::main().async(announce);
      return;
    }
    // Announced once the last member is in the store, so no reader finds it without them.
    auto left = std::make_shared<std::atomic<size_t>>(members.size());
    // Each save's callback takes one off the counter, whether it succeeded or not. fetch_sub
    // returns the value before the subtraction, so with 3 members the callbacks see 3, 2 and 1,
    // and the one that sees 1 announces. The counter is atomic because callbacks may overlap, and
    // it starts at the full count so early ones can't end it too soon.
    for (const base::Json& member : members) {
      DataStoreManager::saveDSGroupUser(member, groupId, [left, announce](bool, const std::string&) {
        if (left->fetch_sub(1) == 1) base::Queue::main().async(announce);
      });
    }
  });
}

// Searches in two steps: first the nicknames that contain the text, with case and accents ignored,
// then the pool members who bear one of them. For "an", both "Ann" and "Dan" are found, and two
// different members named "Ann" both appear. The old results are cleared, so pointers that
// memberAt gave into them are no longer valid.
void MembersListViewController::rebuildResults() {
  results_.clear();
  const std::string text = searchBar_ ? searchBar_->text() : std::string();
  std::vector<std::string> found;
  for (const std::string& name : names_)
    if (base::containsIgnoringCaseAndAccents(name, text)) found.push_back(name);
  for (const base::Json& member : pool_) {
    const std::string nickname = GameCommon::fieldText(member, "nickname");
    if (std::find(found.begin(), found.end(), nickname) == found.end()) continue;
    // Compares whole members, so someone listed with identical data in two sections appears once,
    // while namesakes stay apart.
    if (std::find(results_.begin(), results_.end(), member) != results_.end()) continue;
    results_.push_back(member);
  }
}

int64_t MembersListViewController::numberOfSections(ui::TableView& tableView) {
  return isResults(tableView) ? 1 : static_cast<int64_t>(sections_.size());
}

int64_t MembersListViewController::numberOfRows(ui::TableView& tableView, int64_t section) {
  if (isResults(tableView)) {
    // The results are refreshed here, on the table's question for its row count, and memberAt
    // relies on that having happened before rows are drawn or tapped.
    rebuildResults();
    return static_cast<int64_t>(results_.size());
  }
  if (section < 0 || static_cast<size_t>(section) >= sections_.size()) return 0;
  const base::Json& entry = sections_[static_cast<size_t>(section)];
  const auto list = entry.is_object() ? entry.find("list") : entry.end();
  return entry.is_object() && list != entry.end() && list->is_array()
             ? static_cast<int64_t>(list->size())
             : 0;
}

base::Json* MembersListViewController::memberAt(ui::TableView& tableView,
                                                const ui::IndexPath& indexPath) {
  // A negative row or section turns into a huge unsigned number and fails the bounds checks below,
  // so it ends as null without a test of its own. The pointer is writable because cellForRow
  // stores the time text in the member.
  const auto row = static_cast<size_t>(indexPath.row);
  if (isResults(tableView)) return row < results_.size() ? &results_[row] : nullptr;
  const auto section = static_cast<size_t>(indexPath.section);
  if (section >= sections_.size() || !sections_[section].is_object()) return nullptr;
  auto list = sections_[section].find("list");
  if (list == sections_[section].end() || !list->is_array() || row >= list->size()) return nullptr;
  return &(*list)[row];
}

double MembersListViewController::heightForRow(ui::TableView&, const ui::IndexPath&) {
  return NewGroupMemberCell::kHeight;
}

double MembersListViewController::heightForHeader(ui::TableView& tableView, int64_t section) {
  if (isResults(tableView)) return 0;
  // The list's standard header height: each section is headed by its name.
  return tableView.sectionHeaderHeight();
}

std::shared_ptr<ui::View> MembersListViewController::viewForHeader(ui::TableView& tableView,
                                                                   int64_t section) {
  if (isResults(tableView) || section < 0 || static_cast<size_t>(section) >= sections_.size())
    return nullptr;
  const double height = heightForHeader(tableView, section);
  auto header = std::make_shared<ui::View>(ui::Rect::make(0, 0, ui::Screen::main().bounds().width(), height));
  header->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  // The name stands whole in the header's height, above the section's first row.
  auto title = std::make_shared<ui::Label>(ui::Rect::make(10, 0, 200, height));
  title->setText(GameCommon::fieldText(sections_[static_cast<size_t>(section)], "name"));
  title->setFont(ui::Font::boldSystemFont(14));
  title->setBackgroundColor(ui::Color::clear());
  header->addSubview(title);
  return header;
}

std::shared_ptr<ui::TableViewCell> MembersListViewController::cellForRow(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<NewGroupMemberCell>(tableView.dequeueReusableCell("myCell"));
  if (!cell) cell = std::make_shared<NewGroupMemberCell>(ui::TableViewCellStyle::Default, "myCell");
  base::Json* member = memberAt(tableView, indexPath);
  if (!member) return cell;
  const std::string gender = GameCommon::fieldText(*member, "gender");
  UIImageViewNetImage::setImageWithURL(
      *cell->heardImg, ImageService::getImageStr(base::Json(GameCommon::fieldText(*member, "img")), 120),
      MImageCache::sharedImageCache().imageFromKey(headPlaceholderImage(gender)));
  cell->nameLabel->setText(getGroupNickName(*member));
  cell->sexImage->setImage(MImageCache::sharedImageCache().imageFromKey(
      base::trimWhitespace(gender) == "0" ? "boyboy" : "girlgirl"));
  UIImageViewNetImage::setImageWithURL(
      *cell->gameImg, ImageService::getImageUrl4(base::Json(GameCommon::putoutgameIconWithGameId(
                          GameCommon::fieldText(*member, "gameid")))));
  cell->roleNameLabel->setText(GameCommon::fieldText(*member, "simpleRealm"));
  const std::string dynamic = GameCommon::fieldText(*member, "msg");
  cell->dynamicLabel->setText(GameCommon::isEmtity(dynamic) ? "暂无动态" : dynamic);
  std::string time = GameCommon::fieldText(*member, "cTime");
  // The text is stored in the member this table reads. Result rows are fresh copies from the pool,
  // so unless the server sent a "cTime" theirs is worked out again after each new search.
  if (time.empty()) {
    time = DateTimeManager::singleton().compareLastLoadingActiveTime(
        base::Json(GameCommon::fieldText(*member, "updateUserLocationDate")));
    // Worked out once per member while the page lives.
    if (member->is_object()) (*member)["cTime"] = time;
  }
  cell->timeLabel->setText(time);
  return cell;
}

void MembersListViewController::didSelectRow(ui::TableView& tableView,
                                             const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  const base::Json* member = memberAt(tableView, indexPath);
  auto* navigation = navigationController();
  if (!member || !navigation) return;
  auto user = ScreenRegistry::make("NewUserInfoController",
                                   base::Json{{"userId", GameCommon::fieldText(*member, "userid")},
                                              {"className", "MembersListViewController"}});
  if (user) navigation->pushViewController(user, true);
}

void MembersListViewController::searchBarTextDidBeginEditing(ui::SearchBar&) {
  const ui::Size screen = ui::Screen::main().bounds().size;
  table_->setFrame(ui::Rect::make(0, 20, screen.width, screen.height - 20));
}

void MembersListViewController::searchBarTextDidEndEditing(ui::SearchBar&) {
  const ui::Size screen = ui::Screen::main().bounds().size;
  // Restores the frame that editing had stretched up to 20. This has to come before the search bar
  // is measured below, since the bar lies in the table's header and moves with it.
  table_->setFrame(ui::Rect::make(0, startX, screen.width, screen.height - startX));
  table_->reloadData();
  // The search goes on when only its typing ended (a member found was opened): what it found
  // moves down with the field, which it would otherwise cover with its 取消.
  const auto& results = searchDisplay_->searchResultsTableView();
  // Results that are in no view mean no search is open, so there is nothing to move.
  if (results->superview() == nullptr) return;
  const ui::Rect bar = searchBar_->convertRectToView(searchBar_->bounds(), view().get());
  // If the bar ends at 108 in a view from 0 to 568, the results start at 108 and are 460 high. If
  // the bar is scrolled out above the view, the results start at the view's top instead. The
  // height is kept from going below 0.
  const double top = std::max(view()->bounds().minY(), bar.maxY());
  results->setFrame(ui::Rect::make(0, top, screen.width, std::max(0.0, view()->bounds().maxY() - top)));
}
