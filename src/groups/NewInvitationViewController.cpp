/*
 * Builds an invitation page from three sources: the stored contacts, the server's friend list and
 * the group's member list. viewDidLoad creates the views, shows the stored contacts and then
 * starts both requests; either answer ends in dropMembers, so their order of arrival does not
 * matter. A contact's "choose" field is "1" while unticked and "2" once ticked, and taps in the
 * table or the strip change it together with addMemArray_. That list keeps an extra end item in
 * last place, which the counter, the strip and the sending code leave out. Confirming joins the
 * ticked ids and sends them in one request.
 */
#include "groups/NewInvitationViewController.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "base/NumberText.h"
#include "app/MImageCache.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "net/UserListManager.h"
#include "store/DataStoreManager.h"
#include "ui/Button.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "widgets/ImgCollCell.h"

namespace {

// The entry that closes the ticked list. It has no "userid"; its "img" is an image cache key, not
// the id of a contact's picture.
const base::Json& invitationEndItem() {
  static const base::Json item = {{"img", "find_billboard"}};
  return item;
}

}  // namespace

// The table and the strip were given this page as a raw pointer and are shared objects that may
// outlive it, so the pointers are cleared here. If viewDidLoad never ran, the token is 0 and both
// views are null.
NewInvitationViewController::~NewInvitationViewController() {
  if (remarkToken_ != 0) base::NotificationCenter::defaultCenter().removeObserver(remarkToken_);
  if (tableView_) {
    tableView_->setDataSource(nullptr);
    tableView_->setDelegate(nullptr);
  }
  if (headsView_) {
    headsView_->setDataSource(nullptr);
    headsView_->setDelegate(nullptr);
  }
}

void NewInvitationViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // Callbacks hold the page weakly, so a late answer or a tap does not keep it alive or reach a
  // destroyed page. shared_from_this requires the page to be owned by a shared_ptr already.
  std::weak_ptr<NewInvitationViewController> weak =
      std::static_pointer_cast<NewInvitationViewController>(shared_from_this());
  remarkToken_ = base::NotificationCenter::defaultCenter().addObserver(
      this, "changeRemarkName", nullptr, [weak](const base::Notification& note) {
        if (auto page = weak.lock()) page->changeRemarkName(note);
      });
  keyArr_.clear();
  resultArray_.clear();
  m_rArray_.clear();
  // From here on addMemArray_ must never be empty: tickedCount is its size minus 1, and the
  // insertions and the choose-all code rely on a last element. With the end item alone the count
  // is 0.
  addMemArray_ = {base::makeJsonRef(invitationEndItem())};

  const ui::Size screen = ui::Screen::main().bounds().size;
  // The table takes the height between startX and the strip, so its last row is not hidden behind
  // the strip.
  tableView_ = std::make_shared<ui::TableView>(
      ui::Rect::make(0, startX, screen.width, screen.height - startX - kStripHeight),
      ui::TableViewStyle::Plain);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setBackgroundColor(ui::Color::white(247.0 / 255));
  tableView_->setSectionIndexColor(ui::Color::white(188.0 / 255));
  tableView_->setSectionIndexBackgroundColor(ui::Color::clear());
  tableView_->setSectionIndexTrackingBackgroundColor(ui::Color::clear());
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  setExtraCellLineHidden(*tableView_);
  view()->addSubview(tableView_);

  auto strip = std::make_shared<ui::View>(
      ui::Rect::make(0, screen.height - kStripHeight, screen.width, kStripHeight));
  strip->setBackgroundColor(ui::Color::white(240.0 / 255));
  view()->addSubview(strip);
  auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
  layout->setItemSize({34, 34});
  layout->setMinimumInteritemSpacing(15);
  layout->setMinimumLineSpacing(5);
  layout->setScrollDirection(ui::CollectionViewScrollDirection::Horizontal);
  headsView_ = std::make_shared<ui::CollectionView>(
      ui::Rect::make(10, 5, screen.width - 80, 40), layout);
  headsView_->setBackgroundColor(ui::Color::clear());
  // The name must match the one cellForItem dequeues with.
  headsView_->registerCellClass("ImageCell", [] { return std::make_shared<ImgCollCell>(); });
  headsView_->setDataSource(this);
  headsView_->setDelegate(this);
  strip->addSubview(headsView_);
  confirmButton_ = std::make_shared<ui::Button>(
      ui::ButtonType::Custom, ui::Rect::make(screen.width - 60, 10, 55, 25));
  confirmButton_->setBackgroundImage(MImageCache::sharedImageCache().imageFromKey("addmembers_ok"),
                                     ui::ControlState::Normal);
  confirmButton_->setTitle("确定", ui::ControlState::Normal);
  confirmButton_->titleLabel()->setFont(ui::Font::boldSystemFont(11));
  confirmButton_->addTarget(
      [weak](ui::Control& sender) {
        if (auto page = weak.lock()) page->addMembers(&sender);
      },
      ui::ControlEvents::TouchUpInside);
  strip->addSubview(confirmButton_);

  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("获取中...");
  view()->addSubview(hud);

  setTopViewWithTitle("邀请好友", true);
  // The two images follow the selected state, which didClickChooseAll also reads to decide between
  // ticking and unticking.
  chooseAllButton_ = std::make_shared<ui::Button>(
      ui::ButtonType::Custom, ui::Rect::make(screen.width - 65, 20, 65, 44));
  chooseAllButton_->setImage(MImageCache::sharedImageCache().imageFromKey("choose_all_normal"),
                             ui::ControlState::Normal);
  chooseAllButton_->setImage(MImageCache::sharedImageCache().imageFromKey("choose_no_normal"),
                             ui::ControlState::Selected);
  chooseAllButton_->addTarget(
      [weak](ui::Control& sender) {
        if (auto page = weak.lock()) page->didClickChooseAll(&sender);
      },
      ui::ControlEvents::TouchUpInside);
  view()->addSubview(chooseAllButton_);
  // Must come before the two requests, because it empties the lists that addFriends extends. It
  // also needs tableView_, and the answers need headsView_ and confirmButton_, so the views are
  // built first.
  getInfo();
  getFriendsFromNet();
  getMembersFromNet();
}

// A failed request is ignored and leaves the stored contacts on screen.
void NewInvitationViewController::getFriendsFromNet() {
  std::weak_ptr<NewInvitationViewController> weak =
      std::static_pointer_cast<NewInvitationViewController>(shared_from_this());
  UserListManager::singleton().getFriendListFromNet(
      nullptr,
      [weak](const base::Json& friends, const std::vector<std::string>&, const std::string& source) {
        auto page = weak.lock();
        // The stored list is shown already; the server's list adds the friends it lacks.
        if (page && source == "1") page->addFriends(friends);
      },
      [](const io::HttpOperationRef&, const base::Json&) {});
}

// Merges letter by letter into the lists already shown, leaving existing contacts and their ticks
// untouched. Anything but an object of letter arrays is skipped.
void NewInvitationViewController::addFriends(const base::Json& friends) {
  if (!friends.is_object()) return;
  std::vector<std::string> listed;
  // Starts with the ids shown now and grows with each accepted user, so a friend named twice in
  // one answer is added once.
  for (const auto& contact : m_rArray_) listed.push_back(GameCommon::fieldText(*contact, "userid"));
  for (const auto& [letter, list] : friends.items()) {
    if (!list.is_array()) continue;
    for (const base::Json& user : list) {
      const std::string userId = GameCommon::fieldText(user, "userid");
      if (!user.is_object() || userId.empty() || std::find(listed.begin(), listed.end(), userId) != listed.end())
        continue;
      listed.push_back(userId);
      // The same reference goes into the letter list and the full list below; two separate
      // dictionaries would let a tick show in one and be missed in the other.
      base::JsonRef contact = base::makeJsonRef(user);
      (*contact)["choose"] = "1";
      // Looked up again for each user, because emplace_back may move the vectors and leave an
      // older pointer dangling.
      std::vector<base::JsonRef>* contacts = listOf(letter);
      if (contacts == nullptr) {
        resultArray_.emplace_back(letter, std::vector<base::JsonRef>());
        contacts = &resultArray_.back().second;
      }
      // Checked apart from resultArray_: dropMembers takes an emptied letter out of keyArr_ but
      // leaves its empty list behind, so the list can exist while the letter is missing.
      if (std::find(keyArr_.begin(), keyArr_.end(), letter) == keyArr_.end()) keyArr_.push_back(letter);
      contacts->push_back(contact);
      m_rArray_.push_back(contact);
    }
  }
  std::sort(keyArr_.begin(), keyArr_.end());
  // The null value means no new member list, so the remembered ids are applied to the friends just
  // added. This covers the case where the members arrived first; the call also reloads both views.
  dropMembers(base::Json());
}

void NewInvitationViewController::getMembersFromNet() {
  std::weak_ptr<NewInvitationViewController> weak =
      std::static_pointer_cast<NewInvitationViewController>(shared_from_this());
  RequestForResultManager::singleton().requestResult(
      base::Json{{"groupId", groupId_}, {"type", "members"}}, nullptr,
      RequestCode::kGroupInfo238,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        if (auto page = weak.lock()) page->dropMembers(entity);
      },
      // Without the members the list stays as stored; the server still turns a member away.
      [](const io::HttpOperationRef&, const base::Json&) {}, className());
}

// An array replaces the remembered members, even when it is empty; any other value keeps them.
// Both cases then filter the letter lists, the full list and the ticked list, so a member cannot
// stay ticked after leaving the table.
void NewInvitationViewController::dropMembers(const base::Json& sections) {
  // Without a member list the members named before are taken off again.
  if (sections.is_array()) {
    members_.clear();
    for (const base::Json& section : sections) {
      if (!section.is_object() || !section.contains("list") || !section["list"].is_array()) continue;
      for (const base::Json& member : section["list"]) {
        const std::string userId = GameCommon::fieldText(member, "userid");
        // Empty ids are kept out, since they would match contacts whose id reads as empty, and the
        // end item as well.
        if (!userId.empty()) members_.push_back(userId);
      }
    }
  }
  const std::vector<std::string>& members = members_;
  const auto isMember = [&members](const base::JsonRef& contact) {
    return contact && std::find(members.begin(), members.end(),
                                GameCommon::fieldText(*contact, "userid")) != members.end();
  };
  const int64_t tickedBefore = tickedCount();
  for (auto& [letter, contacts] : resultArray_) {
    std::erase_if(contacts, isMember);
    // Only the index loses the letter. As sections are counted from keyArr_, the empty list left
    // in resultArray_ is not shown.
    if (contacts.empty()) std::erase(keyArr_, letter);
  }
  std::erase_if(m_rArray_, isMember);
  std::erase_if(addMemArray_, isMember);
  // The title changes only when a ticked contact was dropped: with three ticked and one of them a
  // member it becomes "确定(2)", while an untouched button keeps its plain title.
  if (tickedCount() != tickedBefore) setConfirmCount(tickedCount());
  reloadAll();
}

// Rebuilds the index, the letter lists and the full list from the store, with every contact
// unticked. Missing or wrongly typed parts count as empty.
void NewInvitationViewController::getInfo() {
  const base::Json sections = DataStoreManager::newQuerySections("1", "2");
  resultArray_.clear();
  keyArr_.clear();
  // A named object, so that both branches below yield a reference to something that lives until
  // the end of the method.
  const base::Json empty = base::Json::object();
  const base::Json& users =
      sections.is_object() && sections.contains("userList") && sections["userList"].is_object()
          ? sections["userList"]
          : empty;
  for (const auto& [letter, list] : users.items()) {
    std::vector<base::JsonRef> contacts;
    if (list.is_array())
      for (const base::Json& contact : list) {
        base::JsonRef shared = base::makeJsonRef(contact);
        if (shared->is_object()) (*shared)["choose"] = "1";
        contacts.push_back(shared);
      }
    resultArray_.emplace_back(letter, std::move(contacts));
  }
  if (sections.is_object() && sections.contains("nameKey") && sections["nameKey"].is_array())
    for (const base::Json& key : sections["nameKey"])
      if (key.is_string()) keyArr_.push_back(key.get<std::string>());
  // Rows are found through keyArr_ and not by position in resultArray_, so sorting the letters
  // alone is enough. The order is by character code, which puts "Z" before "a".
  std::sort(keyArr_.begin(), keyArr_.end());
  // Collects references to the same dictionaries, in the order of resultArray_ rather than of the
  // sorted letters.
  m_rArray_.clear();
  for (const auto& [letter, contacts] : resultArray_)
    m_rArray_.insert(m_rArray_.end(), contacts.begin(), contacts.end());
  tableView_->reloadData();
}

// Gives a pointer into resultArray_ for changing the list, or null for an unknown letter. Adding a
// letter may invalidate it, so fetch it again afterwards.
std::vector<base::JsonRef>* NewInvitationViewController::listOf(const std::string& letter) {
  for (auto& [key, contacts] : resultArray_)
    if (key == letter) return &contacts;
  return nullptr;
}

// Returns a copy of the references, empty for an unknown letter. Changing the copy does not change
// the list, but changing a contact through it does.
std::vector<base::JsonRef> NewInvitationViewController::contactsOf(const std::string& letter) const {
  for (const auto& [key, contacts] : resultArray_)
    if (key == letter) return contacts;
  return {};
}

// Maps a table position to a contact: the section picks the letter in keyArr_, the row picks the
// place in its list. Out of range gives null; a negative row turns into a huge unsigned number and
// fails the same test.
base::JsonRef NewInvitationViewController::contactAt(const ui::IndexPath& indexPath) const {
  if (indexPath.section < 0 || static_cast<size_t>(indexPath.section) >= keyArr_.size())
    return nullptr;
  const auto contacts = contactsOf(keyArr_[static_cast<size_t>(indexPath.section)]);
  const auto row = static_cast<size_t>(indexPath.row);
  return row < contacts.size() ? contacts[row] : nullptr;
}

bool NewInvitationViewController::isEndItem(const base::JsonRef& item) const {
  return item && *item == invitationEndItem();
}

// Compares references, not contents, so it removes exactly the shared contact and leaves the end
// item. A contact that is not ticked changes nothing.
void NewInvitationViewController::removeTicked(const base::JsonRef& contact) {
  std::erase_if(addMemArray_, [&contact](const base::JsonRef& item) { return item == contact; });
}

// Writes a zero as well, as "确定(0)"; a caller that wants the plain title sets it itself.
void NewInvitationViewController::setConfirmCount(int64_t count) {
  confirmButton_->setTitle(fmt::format("确定({})", count), ui::ControlState::Normal);
}

// A tick shows both as a mark in the table and as a head in the strip, so the two are refreshed
// together.
void NewInvitationViewController::reloadAll() {
  tableView_->reloadData();
  headsView_->reloadData();
}

int64_t NewInvitationViewController::numberOfSections(ui::TableView&) {
  return static_cast<int64_t>(keyArr_.size());
}

int64_t NewInvitationViewController::numberOfRows(ui::TableView&, int64_t section) {
  if (section < 0 || static_cast<size_t>(section) >= keyArr_.size()) return 0;
  return static_cast<int64_t>(contactsOf(keyArr_[static_cast<size_t>(section)]).size());
}

std::optional<std::string> NewInvitationViewController::titleForHeader(ui::TableView&,
                                                                        int64_t section) {
  if (section < 0 || static_cast<size_t>(section) >= keyArr_.size()) return std::nullopt;
  return keyArr_[static_cast<size_t>(section)];
}

double NewInvitationViewController::heightForHeader(ui::TableView&, int64_t) { return 30; }

std::vector<std::string> NewInvitationViewController::sectionIndexTitles(ui::TableView&) {
  return keyArr_;
}

double NewInvitationViewController::heightForRow(ui::TableView&, const ui::IndexPath&) {
  return AddGroupMemberCell::kHeight;
}

// Cells are reused, so the fields that depend on the row are written again on each pass. The index
// path matters beyond drawing: enterMembersInfoPageWithCell finds the contact through it.
std::shared_ptr<ui::TableViewCell> NewInvitationViewController::cellForRow(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<AddGroupMemberCell>(tableView.dequeueReusableCell("cell"));
  if (!cell) cell = std::make_shared<AddGroupMemberCell>(ui::TableViewCellStyle::Default, "cell");
  cell->myDelegate = this;
  cell->indexPath = indexPath;
  cell->disLabel->setHidden(true);
  const base::JsonRef contact = contactAt(indexPath);
  if (!contact) return cell;
  UIImageViewNetImage::setImageWithURL(
      *cell->headImg, ImageService::getImageStr(base::Json(GameCommon::fieldText(*contact, "img")), 80),
      GameCommon::headPlaceholderImage(GameCommon::fieldText(*contact, "gender")));
  const std::string alias = GameCommon::fieldText(*contact, "alias");
  // The user's own remark for the contact wins over the nickname when there is one.
  cell->nameLabel->setText(GameCommon::isEmtity(alias) ? GameCommon::fieldText(*contact, "nickname")
                                                       : alias);
  const bool unticked = base::integerValue(GameCommon::fieldText(*contact, "choose")) == 1;
  cell->chooseImg->setImage(
      MImageCache::sharedImageCache().imageFromKey(unticked ? "unchoose" : "choose"));
  return cell;
}

// Flips one contact's tick, keeping its "choose" field and its place in addMemArray_ in step.
void NewInvitationViewController::didSelectRow(ui::TableView&, const ui::IndexPath& indexPath) {
  const base::JsonRef contact = contactAt(indexPath);
  if (!contact || !contact->is_object()) return;
  if (GameCommon::fieldText(*contact, "choose") == "1") {
    (*contact)["choose"] = "2";
    // Inserted just before the end item: ticking b turns [a, end] into [a, b, end], and the count
    // goes from 1 to 2.
    addMemArray_.insert(addMemArray_.end() - 1, contact);
  } else {
    (*contact)["choose"] = "1";
    removeTicked(contact);
  }
  reloadAll();
  setConfirmCount(tickedCount());
}

// The button's selected state follows its own presses only; ticking rows by hand does not change
// it.
void NewInvitationViewController::didClickChooseAll(ui::Control*) {
  if (!chooseAllButton_->isSelected()) {
    chooseAllButton_->setSelected(true);
    for (const base::JsonRef& contact : m_rArray_) {
      if (contact->is_object()) (*contact)["choose"] = "2";
      // Contacts ticked earlier are taken out first, or they would stand twice once the full list
      // is appended. With b ticked among a, b and c, the result is [a, b, c, end].
      removeTicked(contact);
    }
    // The end item is set aside while the contacts are appended and then put back, so it stays
    // last.
    const base::JsonRef end = addMemArray_.back();
    addMemArray_.pop_back();
    addMemArray_.insert(addMemArray_.end(), m_rArray_.begin(), m_rArray_.end());
    addMemArray_.push_back(end);
  } else {
    chooseAllButton_->setSelected(false);
    for (const base::JsonRef& contact : m_rArray_) {
      if (contact->is_object()) (*contact)["choose"] = "1";
      removeTicked(contact);
    }
  }
  setConfirmCount(tickedCount());
  reloadAll();
}

// Counts the end item too, so the strip has one place more than there are ticked contacts.
int64_t NewInvitationViewController::numberOfItems(ui::CollectionView&, int64_t) {
  return static_cast<int64_t>(addMemArray_.size());
}

std::shared_ptr<ui::CollectionViewCell> NewInvitationViewController::cellForItem(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ImgCollCell>(
      collectionView.dequeueReusableCell("ImageCell", indexPath));
  if (!cell) return std::make_shared<ImgCollCell>();
  cell->setIndexPath(indexPath);
  const auto item = static_cast<size_t>(indexPath.row);
  if (item >= addMemArray_.size()) return cell;
  const base::Json& entry = *addMemArray_[item];
  // The last place is the end item, whose picture comes from the image cache; the others load a
  // contact's head over the network.
  if (item + 1 == addMemArray_.size()) {
    cell->imageView()->setImage(
        MImageCache::sharedImageCache().imageFromKey(GameCommon::fieldText(entry, "img")));
    return cell;
  }
  UIImageViewNetImage::setImageWithURL(
      *cell->imageView(), ImageService::getImageStr(base::Json(GameCommon::fieldText(entry, "img")), 80),
      GameCommon::headPlaceholderImage(GameCommon::fieldText(entry, "gender")));
  return cell;
}

void NewInvitationViewController::didSelectItem(ui::CollectionView&,
                                                const ui::IndexPath& indexPath) {
  const auto item = static_cast<size_t>(indexPath.row);
  // Ignores a tap on the end item. Adding 1 on the left avoids subtracting from an unsigned size.
  if (item + 1 >= addMemArray_.size()) return;
  // A copy of the reference, because removeTicked erases the element it came from and the contact
  // is still in use during that call.
  const base::JsonRef contact = addMemArray_[item];
  if (contact->is_object()) (*contact)["choose"] = "1";
  removeTicked(contact);
  reloadAll();
  if (tickedCount() == 0)
    confirmButton_->setTitle("确定", ui::ControlState::Normal);
  else
    setConfirmCount(tickedCount());
}

// Writes the new alias and moves the contact to the letter named by "nameKey". The full and ticked
// lists see the alias through the shared dictionary and need no change of their own.
void NewInvitationViewController::changeRemarkName(const base::Notification& note) {
  const std::string remarkName = GameCommon::fieldText(note.userInfo, "remarkName");
  const std::string userId = GameCommon::fieldText(note.userInfo, "userId");
  const std::string nameKey = GameCommon::fieldText(note.userInfo, "nameKey");
  for (size_t letter = 0; letter < keyArr_.size(); ++letter) {
    // Copied, since keyArr_ grows and shrinks inside the loop and a reference could dangle.
    const std::string key = keyArr_[letter];
    std::vector<base::JsonRef>* list = listOf(key);
    if (!list) continue;
    // Walks a copy, as the contact is erased from the real list on the way.
    for (const base::JsonRef& contact : std::vector<base::JsonRef>(*list)) {
      if (GameCommon::fieldText(*contact, "userid") != userId) continue;
      if (contact->is_object()) (*contact)["alias"] = remarkName;
      if (std::find(keyArr_.begin(), keyArr_.end(), nameKey) == keyArr_.end()) {
        keyArr_.push_back(nameKey);
        resultArray_.emplace_back(nameKey, std::vector<base::JsonRef>{});
        // The new entry may have moved the lists, so the pointer is fetched again. The added
        // letter is visited later in the loop, where the moved contact matches its own letter and
        // stays.
        list = listOf(key);
      } else if (key == nameKey) {
        continue;
      }
      // Last under its new letter; an emptied letter goes.
      listOf(nameKey)->push_back(contact);
      list = listOf(key);
      std::erase(*list, contact);
      if (list->empty()) {
        std::erase(keyArr_, key);
        // Steps back because the next letter slid into this place. If the only contact under "A"
        // in [A, B] moves to "C", the letters become [B, C] and the loop goes on with B. At index
        // 0 the unsigned value wraps and the increment brings it back to 0.
        --letter;
        break;
      }
    }
  }
  std::sort(keyArr_.begin(), keyArr_.end());
  tableView_->reloadData();
}

// The last id has its comma too: 7 and 9 give "7,9,". No ids give an empty string.
std::string NewInvitationViewController::getImageIdsStr(const std::vector<std::string>& ids) {
  std::string joined;
  for (const std::string& id : ids) joined += fmt::format("{},", id);
  return joined;
}

// Does nothing while no contact is ticked. Otherwise it collects the ids in ticking order, each
// once, and hands them on as one string.
void NewInvitationViewController::addMembers(ui::Control*) {
  if (tickedCount() <= 0) return;
  std::vector<std::string> ids;
  // The bound stops before the end item, which is not a contact.
  for (size_t i = 0; i + 1 < addMemArray_.size(); ++i) {
    const base::Json& contact = *addMemArray_[i];
    std::string id;
    if (contact.is_object() && contact.contains("userid") && !contact["userid"].is_null())
      id = GameCommon::getNewStringWithId(contact["userid"]).value_or("");
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
  updataInfoWithId(getImageIdsStr(ids));
}

// Both outcomes hide the progress display shown at the start. A failure shows the error and leaves
// the page and its ticks in place, so the user can confirm again.
void NewInvitationViewController::updataInfoWithId(const std::string& userids) {
  std::weak_ptr<NewInvitationViewController> weak =
      std::static_pointer_cast<NewInvitationViewController>(shared_from_this());
  RequestForResultManager::singleton().requestResult(
      base::Json{{"groupId", groupId_}, {"userids", userids}},
      [weak] {
        if (auto page = weak.lock(); page && page->hud) page->hud->show(true);
      },
      RequestCode::kGroupManagement258,
      [weak](const io::HttpOperationRef&, const base::Json&) {
        // This reference also keeps the page alive through the pop below, after which the message
        // is still shown on it.
        auto page = weak.lock();
        if (!page) return;
        if (page->hud) page->hud->hide(true);
        if (auto* navigation = page->navigationController()) navigation->popViewController(true);
        page->showMessageWindowWithContent("发送成功", 0);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto page = weak.lock();
        if (!page) return;
        if (page->hud) page->hud->hide(true);
        page->showErrorMsg(error);
      },
      className());
}

void NewInvitationViewController::enterMembersInfoPageWithCell(AddGroupMemberCell& cell) {
  // Null when the lists have shrunk since the cell was filled and its position no longer exists;
  // then no page is opened.
  const base::JsonRef contact = contactAt(cell.indexPath);
  cell.disLabel->setHidden(true);
  auto* navigation = navigationController();
  if (!contact || !navigation) return;
  auto user = ScreenRegistry::make(
      "NewUserInfoController",
      base::Json{{"userId", GameCommon::getNewStringWithId(GameCommon::fieldText(*contact, "userid"))},
                 {"className", "NewInvitationViewController"}});
  if (user) navigation->pushViewController(user, true);
}
