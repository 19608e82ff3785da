/*
 * Lets the user choose one group member or the all-members row. The stored list is shown first,
 * then the server is asked with the stored version; a list that comes back replaces totalData_,
 * from which the search names and the sections are rebuilt, and is saved in the background. The
 * main table and the search results table share this object as data source and delegate, and
 * isResultsTable tells them apart. A choice ends in pick, which hands the member to the delegate
 * and closes the page.
 */
#include "chat/screen/GroupAtSelectUserController.h"

#include <algorithm>
#include <atomic>

#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/NumberText.h"
#include "base/Queue.h"
#include "base/Text.h"
#include "base/UserDefaults.h"
#include "chat/screen/AiAllCell.h"
#include "chat/screen/GroupAtSelectUserControllerDelegate.h"
#include "groups/GroupMemberInfoManager.h"
#include "app/MImageCache.h"
#include "media/UIButtonNetImage.h"
#include "net/ImageService.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "store/DataStoreManager.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"
#include "widgets/FriendlyLoadingView.h"
#include "widgets/MySearchBar.h"

using base::Json;

namespace {

// The stored member-list version of the group; nullopt when none or an empty one is stored.
std::optional<std::string> storedVersion(const std::string& key) {
  const std::optional<Json> value = base::UserDefaults::standard().objectForKey(key);
  if (!value || value->is_null()) return std::nullopt;
  std::optional<std::string> text = GameCommon::getNewStringWithId(*value);
  // An empty version counts as none, so the next request goes out without "groupUserMills" and its
  // answer cannot be taken for unchanged.
  if (!text || text->empty()) return std::nullopt;
  return text;
}

}  // namespace

// The tables, the search controller and the search bar were given a bare pointer to this page.
// They are detached here so that one which outlives the page does not call into a destroyed
// object.
GroupAtSelectUserController::~GroupAtSelectUserController() {
  if (contactsTable_) {
    contactsTable_->setDataSource(nullptr);
    contactsTable_->setDelegate(nullptr);
  }
  if (searchController_) {
    searchController_->setDelegate(nullptr);
    searchController_->setSearchResultsDataSource(nullptr);
    searchController_->setSearchResultsDelegate(nullptr);
  }
  if (mSearchBar_) mSearchBar_->setDelegate(nullptr);
}

// shared_from_this throws unless a shared_ptr already owns the page, so this must not be called
// from the constructor or the destructor.
std::weak_ptr<GroupAtSelectUserController> GroupAtSelectUserController::weakPicker() {
  return std::static_pointer_cast<GroupAtSelectUserController>(shared_from_this());
}

std::string GroupAtSelectUserController::versionKey(const std::string& groupId) {
  return "groupUserMills_" + groupId;
}

// The first usable name wins: alias, then "groupNickName", then "nickname". With no alias, a
// "groupNickName" of Leo and a "nickname" of Max, the result is Leo. Rows and search both use it,
// so a search matches the name that is shown.
std::string GroupAtSelectUserController::getGroupNickName(const Json& member) {
  if (!member.is_object()) return "";
  if (std::string alias = GameCommon::fieldText(member, "alias"); !GameCommon::isEmtity(alias)) return alias;
  if (std::string nick = GameCommon::fieldText(member, "groupNickName"); !GameCommon::isEmtity(nick)) return nick;
  return GameCommon::fieldText(member, "nickname");
}

Json GroupAtSelectUserController::createAiterAllDict() {
  return Json{{"userid", kAllMembersId}, {"nickname", "全体成员"}};
}

// The entry is an object, while the entries made by group are arrays. memberAt and numberOfRows
// rely on that difference to treat it as a section with a single row.
Json GroupAtSelectUserController::createAllDict(const Json& count) {
  return Json{{"aiCount", count}};
}

// ---- Set-up ----

void GroupAtSelectUserController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle(kTitle, true);
  sections_.clear();
  results_ = Json::array();
  totalData_ = Json::array();
  tempKeys_.clear();

  const ui::Size screen = ui::Screen::main().size();
  const ui::Rect area = ui::Rect::make(0, startX, screen.width, screen.height - startX);
  contactsTable_ = std::make_shared<ui::TableView>(area, ui::TableViewStyle::Plain);
  contactsTable_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  setExtraCellLineHidden(*contactsTable_);
  contactsTable_->setBackgroundColor(ui::Color::rgb255(247, 247, 247));
  contactsTable_->setSectionIndexColor(ui::Color::rgb255(188, 188, 188));
  contactsTable_->setSectionIndexBackgroundColor(ui::Color::clear());
  contactsTable_->setDataSource(this);
  contactsTable_->setDelegate(this);
  view()->addSubview(contactsTable_);

  mSearchBar_ = std::make_shared<MySearchBar>(ui::Rect::make(0, 0, screen.width, 44));
  mSearchBar_->setPlaceholder("关键字搜索");
  mSearchBar_->setDelegate(this);
  contactsTable_->setTableHeaderView(mSearchBar_);
  searchController_ = std::make_unique<ui::SearchDisplay>(mSearchBar_, view());
  searchController_->setDelegate(this);
  searchController_->setSearchResultsDataSource(this);
  searchController_->setSearchResultsDelegate(this);

  baseViewAddFriendlyLoadingView(area);
  std::weak_ptr<GroupAtSelectUserController> weak = weakPicker();
  // The page keeps the loading view, so the reload action holds the page weakly to avoid a cycle.
  if (friendlyLoadingView) {
    friendlyLoadingView->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
    friendlyLoadingView->setReloadButtonClickedCompleted([weak] {
      if (auto self = weak.lock()) self->getGroupUserMember(self->groupid);
    });
  }
  showfriendlyLoadingText();

  const std::string groupId = groupid;
  // The store is read off the main thread, and the result goes back to the main queue because it
  // changes the table and the lists behind it.
  base::Queue::global().async([weak, groupId] {
    Json stored = DataStoreManager::queryGroupUserList(groupId);
    base::Queue::main().async([weak, groupId, stored = std::move(stored)] {
      auto self = weak.lock();
      if (!self) return;
      self->totalData_ = stored.is_array() ? stored : Json::array();
      self->initContentForSearchText();
      self->group(self->totalData_);
      // Without stored members the version has to go too. Otherwise the server could answer with
      // that same version, the handler would return before taking the list, and the page would
      // stay empty.
      if (!stored.is_array() || stored.empty()) {
        base::UserDefaults::standard().removeObjectForKey(versionKey(groupId));
      }
      // Asked for only now, so the stored list cannot overwrite a newer one from the server.
      self->getGroupUserMember(self->groupid);
    });
  });
}

void GroupAtSelectUserController::showfriendlyLoadingText() {
  BaseViewController::showfriendlyLoadingText();
}

// ---- The list from the server ----

void GroupAtSelectUserController::getGroupUserMember(const std::string& groupId) {
  // Without a group there is nothing to ask for: the loading text stays and no request is sent.
  if (groupId.empty()) {
    showfriendlyLoadingText();
    return;
  }
  // Rows from the store are already usable, so the loading text goes and the request runs on
  // behind them.
  if (!sections_.empty()) hidefriendlyLoadingText();
  const std::optional<std::string> version = storedVersion(versionKey(groupId));
  Json params{{"groupId", groupId}};
  if (version) params["groupUserMills"] = *version;
  std::weak_ptr<GroupAtSelectUserController> weak = weakPicker();
  RequestForResultManager::singleton().requestResult(
      params, nullptr, RequestCode::kChatScreen670,
      [weak, groupId, version](const io::HttpOperationRef&, const Json& entity) {
        auto self = weak.lock();
        if (!self) return;
        self->hidefriendlyLoadingText();
        if (!entity.is_object()) return;
        const std::string newVersion = GameCommon::fieldText(entity, "groupUserMills");
        base::UserDefaults::standard().setObject(versionKey(groupId), newVersion);
        // If "100" was sent and "100" comes back, the rows on screen stay as they are. When no
        // version was sent this test cannot hold, and the list in the answer is looked at.
        if (version && *version == newVersion) return;
        const auto list = entity.find("groupUserList");
        if (list == entity.end() || !list->is_array() || list->empty()) return;
        const Json members = *list;
        self->totalData_ = members;
        self->initContentForSearchText();
        self->group(self->totalData_);
        // The saving works on its own copy of the members, so it neither holds up the main queue
        // nor depends on the page still being open.
        base::Queue::global().async([members, groupId] {
          GroupMemberInfoManager::singleton().clearUserCache();
          // The notice goes out once the last member is in the store.
          auto left = std::make_shared<std::atomic<size_t>>(members.size());
          for (const Json& member : members) {
            DataStoreManager::saveDSGroupUser(member, groupId, [left](bool, const std::string&) {
              // fetch_sub returns the value before the subtraction: with three members the calls
              // see 3, 2 and 1, and the one that sees 1 is the last. The success flag is not
              // looked at, so a failed save counts as well. The list is known not to be empty
              // here.
              if (left->fetch_sub(1) == 1) {
                base::NotificationCenter::defaultCenter().post("uploadFinishGroupMemberInfo");
              }
            });
          }
        });
      },
      [weak](const io::HttpOperationRef&, const Json&) {
        base::log::info("faile");
        if (auto self = weak.lock()) self->errorfriendlyLoadingText();
      });
}

// Rebuilds the sections from nothing, one array for each "nameSort", and members keep their
// incoming order within a section. An all-members entry from an earlier call is dropped too, which
// is why the count is asked for again below.
void GroupAtSelectUserController::group(const Json& members) {
  sections_.clear();
  for (const Json& member : members) sections_.try_emplace(GameCommon::fieldText(member, "nameSort"), Json::array());
  for (const Json& member : members) sections_[GameCommon::fieldText(member, "nameSort")].push_back(member);
  for (auto& [key, list] : sections_) {
    std::stable_sort(list.begin(), list.end(), [](const Json& a, const Json& b) {
      return base::localizedCompare(GameCommon::fieldText(a, "nameSort"), GameCommon::fieldText(b, "nameSort")) < 0;
    });
  }
  const int64_t role = base::integerValue(grouptype);
  if (role == 0 || role == 1) getAiTall();
  // The members are shown without waiting for the count; the all-members row joins them when its
  // answer arrives.
  if (contactsTable_) contactsTable_->reloadData();
}

// Asks for the count behind the all-members row and adds that row as a section of its own, storing
// the whole answer under "aiCount". On failure only a log line is written, and the row does not
// appear.
void GroupAtSelectUserController::getAiTall() {
  std::weak_ptr<GroupAtSelectUserController> weak = weakPicker();
  RequestForResultManager::singleton().requestResult(
      Json{{"groupId", groupid}}, nullptr, RequestCode::kChatScreen712,
      [weak](const io::HttpOperationRef&, const Json& entity) {
        auto self = weak.lock();
        if (!self) return;
        self->sections_[kAllMembersKey] = createAllDict(entity);
        if (self->contactsTable_) self->contactsTable_->reloadData();
      },
      [](const io::HttpOperationRef&, const Json&) { base::log::info("faile"); });
}

// ---- Search ----

void GroupAtSelectUserController::initContentForSearchText() {
  // tempKeys_ runs parallel to totalData_: the name at index i belongs to the member at index i.
  // This has to run after each change of totalData_, or a search would return the wrong members.
  tempKeys_.clear();
  for (const Json& member : totalData_) tempKeys_.push_back(getGroupNickName(member));
}

// Matches the shown names in tempKeys_ and copies the members at the same indexes into results_. A
// member with an alias is therefore found by the alias and not by the nickname it hides.
void GroupAtSelectUserController::filterContentForSearchText(const std::string& searchText) {
  results_ = Json::array();
  for (size_t i = 0; i < totalData_.size() && i < tempKeys_.size(); ++i) {
    if (base::containsIgnoringCaseAndAccents(tempKeys_[i], searchText)) results_.push_back(totalData_[i]);
  }
  if (contactsTable_) contactsTable_->reloadData();
}

// results_ is refilled before true is returned, since true makes the search display reload its
// table from it.
bool GroupAtSelectUserController::shouldReloadTableForSearchString(ui::SearchDisplay&,
                                                                   const std::string& searchString) {
  filterContentForSearchText(searchString);
  remakeTopView(kSearchTitle);
  return true;
}

bool GroupAtSelectUserController::shouldReloadTableForSearchScope(ui::SearchDisplay&, int64_t) {
  // A change of scope brings no text with it, so the query is read from the search bar.
  filterContentForSearchText(mSearchBar_ ? mSearchBar_->text() : std::string());
  return true;
}

void GroupAtSelectUserController::searchDisplayDidBeginSearch(ui::SearchDisplay&) {
  remakeTopView(kSearchTitle);
}

void GroupAtSelectUserController::remakeTopView(const std::string& title) {
  // The old bar is taken off first; otherwise each typed letter would stack another one on the
  // page.
  if (topImageView) topImageView->removeFromSuperview();
  setTopViewWithTitle(title, true);
}

// ---- Table ----

bool GroupAtSelectUserController::isResultsTable(const ui::TableView& tableView) const {
  // Whatever is not the main table counts as the results table, so contactsTable_ must be set
  // before the main table starts asking for data.
  return &tableView != contactsTable_.get();
}

// Defines the section order, so a section number has a meaning only through this list and not
// through the order of sections_. Keys that differ just in case compare as equal and keep the
// order sections_ gives them. The list is made anew on each call and so follows every change of
// sections_.
std::vector<std::string> GroupAtSelectUserController::sortedKeys() const {
  std::vector<std::string> keys;
  for (const auto& [key, list] : sections_) keys.push_back(key);
  std::stable_sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
    return base::localizedCompare(base::foldCase(a), base::foldCase(b)) < 0;
  });
  return keys;
}

std::string GroupAtSelectUserController::keyAt(int64_t section) const {
  const std::vector<std::string> keys = sortedKeys();
  if (section < 0 || section >= static_cast<int64_t>(keys.size())) return {};
  return keys[static_cast<size_t>(section)];
}

// Gives null for a row or section out of range, so callers have to test for an object before they
// use the entry. The all-members section holds one object instead of a list and answers for row 0
// only.
Json GroupAtSelectUserController::memberAt(ui::TableView& tableView, const ui::IndexPath& indexPath) const {
  if (isResultsTable(tableView)) {
    if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(results_.size())) return nullptr;
    return results_[static_cast<size_t>(indexPath.row)];
  }
  const std::vector<std::string> keys = sortedKeys();
  if (indexPath.section < 0 || indexPath.section >= static_cast<int64_t>(keys.size())) return nullptr;
  const Json& entry = sections_.at(keys[static_cast<size_t>(indexPath.section)]);
  if (!entry.is_array()) return indexPath.row == 0 ? entry : Json();
  if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(entry.size())) return nullptr;
  return entry[static_cast<size_t>(indexPath.row)];
}

int64_t GroupAtSelectUserController::numberOfSections(ui::TableView& tableView) {
  if (isResultsTable(tableView)) return 1;
  return static_cast<int64_t>(sections_.size());
}

int64_t GroupAtSelectUserController::numberOfRows(ui::TableView& tableView, int64_t section) {
  if (isResultsTable(tableView)) return static_cast<int64_t>(results_.size());
  const std::string key = keyAt(section);
  const auto found = sections_.find(key);
  if (found == sections_.end()) return 0;
  // A list has as many rows as members; the all-members object counts as one row.
  return found->second.is_array() ? static_cast<int64_t>(found->second.size()) : 1;
}

std::shared_ptr<ui::TableViewCell> GroupAtSelectUserController::cellForRow(ui::TableView& tableView,
                                                                           const ui::IndexPath& indexPath) {
  const bool search = isResultsTable(tableView);
  // The results table is ruled out first: its section 0 has nothing to do with the sorted keys,
  // and would otherwise be taken for the all-members section whenever that one sorts first.
  if (!search && keyAt(indexPath.section) == kAllMembersKey) {
    auto reused = std::dynamic_pointer_cast<AiAllCell>(tableView.dequeueReusableCell(kAllMembersCell));
    auto cell = reused ? reused : std::make_shared<AiAllCell>(ui::TableViewCellStyle::Default, kAllMembersCell);
    cell->nameLabel()->setText("全体成员");
    cell->headImageBtn()->setBackgroundImage(MImageCache::sharedImageCache().imageFromKey("group_icon"),
                                             ui::ControlState::Normal);
    const Json entry = memberAt(tableView, indexPath);
    cell->aicount()->setText("剩余" + GameCommon::fieldText(entry, "aiCount") + "次");
    return cell;
  }
  const char* identifier = search ? kSearchCell : kMemberCell;
  auto reused = std::dynamic_pointer_cast<GroupSelectUserCell>(tableView.dequeueReusableCell(identifier));
  auto cell = reused ? reused : std::make_shared<GroupSelectUserCell>(ui::TableViewCellStyle::Default, identifier);
  const Json member = memberAt(tableView, indexPath);
  UIButtonNetImage::setImageWithURL(*cell->headImageBtn(),
                                    ImageService::getImageStr(member.is_object() ? member.value("img", Json()) : Json(), 80),
                                    ui::ControlState::Normal,
                                    GameCommon::headPlaceholderImage(GameCommon::fieldText(member, "gender")));
  cell->nameLabel()->setText(getGroupNickName(member));
  // headImageOnClick finds the member through these two values. They have to be set each time a
  // cell is filled, or a reused cell would open the member of its former row.
  cell->isSearch = search;
  cell->indexPath = indexPath;
  cell->setDelegate(this);
  return cell;
}

std::vector<std::string> GroupAtSelectUserController::sectionIndexTitles(ui::TableView& tableView) {
  if (isResultsTable(tableView)) return {};
  std::vector<std::string> keys = sortedKeys();
  keys.erase(std::remove(keys.begin(), keys.end(), std::string(kAllMembersKey)), keys.end());
  return keys;
}

double GroupAtSelectUserController::heightForRow(ui::TableView&, const ui::IndexPath&) {
  return GroupSelectUserCell::kRowHeight;
}

double GroupAtSelectUserController::heightForHeader(ui::TableView& tableView, int64_t section) {
  // Has to agree with viewForHeader, which gives no view in the same two cases.
  if (isResultsTable(tableView) || keyAt(section) == kAllMembersKey) return 0;
  return kHeaderHeight;
}

std::shared_ptr<ui::View> GroupAtSelectUserController::viewForHeader(ui::TableView& tableView, int64_t section) {
  if (isResultsTable(tableView)) return nullptr;
  const std::string key = keyAt(section);
  if (key == kAllMembersKey) return nullptr;
  const double width = ui::Screen::main().size().width;
  auto header = std::make_shared<ui::View>(ui::Rect::make(0, 0, width, kHeaderHeight));
  header->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  auto label = std::make_shared<ui::Label>(ui::Rect::make(10, 0, width - 20, kHeaderHeight));
  label->setBackgroundColor(ui::Color::clear());
  label->setFont(ui::Font::boldSystemFont(13));
  label->setTextColor(ui::Color::rgb255(153, 153, 153));
  // Three members under L give "L(3人)".
  label->setText(key + "(" + std::to_string(numberOfRows(tableView, section)) + "人)");
  header->addSubview(label);
  return header;
}

void GroupAtSelectUserController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  const Json entry = memberAt(tableView, indexPath);
  if (!isResultsTable(tableView) && keyAt(indexPath.section) == kAllMembersKey) {
    // The count may come as a number or as text, and a missing one is 0. With "3" the whole group
    // is picked; with 0 the tap does nothing and the page stays open.
    const auto count = entry.is_object() ? entry.find("aiCount") : entry.end();
    const int64_t left = count == entry.end()          ? 0
                         : count->is_number()           ? count->get<int64_t>()
                                                        : base::integerValue(GameCommon::fieldText(entry, "aiCount"));
    if (left >= 1) pick(createAiterAllDict());
    return;
  }
  if (!entry.is_object()) return;
  // The signed-in user cannot pick himself; the tap is ignored and the page stays.
  if (GameCommon::fieldText(entry, "userid") == GameCommon::myUserId()) return;
  pick(entry);
}

void GroupAtSelectUserController::pick(const Json& member) {
  // Closing the page may release its last other owner, so this pointer keeps it alive until the
  // method returns. The delegate is told before the page closes; if it no longer exists, the page
  // closes all the same.
  auto keep = shared_from_this();
  if (auto listener = delegate_.lock()) listener->didSelectUser(*this, member);
  if (auto* navigation = navigationController()) navigation->popViewController(true);
}

void GroupAtSelectUserController::headImageOnClick(GroupSelectUserCell& cell) {
  Json member;
  // The cell does not say which table it is in, so isSearch chooses between the search results and
  // the sections. A row that no longer exists leaves the member null, and no page opens.
  if (cell.isSearch) {
    const int64_t row = cell.indexPath.row;
    if (row >= 0 && row < static_cast<int64_t>(results_.size())) member = results_[static_cast<size_t>(row)];
  } else if (contactsTable_) {
    member = memberAt(*contactsTable_, cell.indexPath);
  }
  const std::string userId = GameCommon::fieldText(member, "userid");
  if (userId.empty() || userId == kAllMembersId) return;
  auto page = ScreenRegistry::make("NewUserInfoController",
                                   Json{{"userId", userId}, {"className", "GroupAtSelectUserController"}});
  // Without a navigation controller, or when the registry gives no page, the tap has no effect.
  if (auto* navigation = navigationController(); navigation && page) navigation->pushViewController(page, true);
}
