/*
 * Matches the phone's address book against the server's users and lists the result in two
 * sections: contacts who already have an account, with a button to add them, and the rest, who can
 * be invited. A read runs on a background queue, returns to the main queue, shows the raw contacts
 * at once and sends them to the server; answered() then splits them and caches the matched users.
 * The same controller feeds the main table and the search results table. Search results are
 * copies, so a change to a user's state has to be written to both lists.
 */
#include "discover/friends/MessageAddressViewController.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "app/screen/TeachMeViewController.h"
#include "base/NotificationCenter.h"
#include "base/NumberText.h"
#include "base/Queue.h"
#include "base/Text.h"
#include "base/UserDefaults.h"
#include "device/AddressBook.h"
#include "discover/friends/MyHeadView.h"
#include "discover/friends/PuthMessageViewController.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "widgets/MySearchBar.h"

namespace {

// Twice the 40-point width of the row's head picture.
constexpr int64_t kAddressHeadWidth = 80;

// Gives one text per item, with an empty text where an item has none, so the positions still match
// the source list. Anything but an array gives an empty list.
std::vector<std::string> addressTexts(const base::Json& list) {
  std::vector<std::string> texts;
  if (!list.is_array()) return texts;
  for (const auto& item : list) texts.push_back(GameCommon::getNewStringWithId(item).value_or(""));
  return texts;
}

// Stands in for a missing outside list. It returns a reference to a static vector so that the
// conditional expressions using it yield a reference too; a temporary would leave addressEntryAt's
// pointer dangling.
const std::vector<base::Json>& addressNoContacts() {
  static const std::vector<base::Json> none;
  return none;
}

// Gives null for a row outside the list: with three entries, rows 0 to 2 are found, while -1 and 3
// are not. The pointer goes into the vector, so it is good only until that list is changed or
// replaced.
const base::Json* addressEntryAt(const std::vector<base::Json>& list, int64_t row) {
  return row >= 0 && row < static_cast<int64_t>(list.size()) ? &list[static_cast<size_t>(row)] : nullptr;
}

}  // namespace

MessageAddressViewController::MessageAddressViewController() {
  const auto status = device::AddressBook::authorizationStatus();
  // A user who has not been asked yet counts as allowed, because the question comes later, in
  // getAddressBook. With any other status the table has no sections, so cached users are not shown
  // either.
  systemAllowGetAddress_ = status == device::AddressBookAuthorizationStatus::NotDetermined ||
                           status == device::AddressBookAuthorizationStatus::Authorized;
  appAllowGetAddress_ = systemAllowGetAddress_;
}

MessageAddressViewController::~MessageAddressViewController() {
  // The observers were registered under this pointer and are removed by it. The tables and the
  // search display hold plain pointers to the controller, which are cleared before it goes.
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (tableView_) {
    tableView_->setDataSource(nullptr);
    tableView_->setDelegate(nullptr);
  }
  if (searchController_) {
    searchController_->setDelegate(nullptr);
    searchController_->setSearchResultsDataSource(nullptr);
    searchController_->setSearchResultsDelegate(nullptr);
  }
}

std::weak_ptr<MessageAddressViewController> MessageAddressViewController::weakAddress() {
  return std::static_pointer_cast<MessageAddressViewController>(shared_from_this());
}

void MessageAddressViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  auto& center = base::NotificationCenter::defaultCenter();
  // Observers, queue jobs and request handlers share this pattern: they hold the controller weakly
  // and do nothing once it is gone.
  auto weak = weakAddress();
  center.addObserver(this, "friendState", nullptr, [weak](const base::Notification& note) {
    if (auto self = weak.lock())
      self->reloadUserState(GameCommon::fieldText(note.userInfo, "userid"), GameCommon::fieldText(note.userInfo, "shiptype"));
  });
  // The cache is the signed-in user's own: another account never sees it.
  const base::Json cached = GameCommon::getDefaultsInfo("addressArray");
  // The users matched last time fill the first section until the server has answered the new read.
  // Their keys are loaded along with them, since the search needs both lists.
  if (cached.is_array()) addressArray_.assign(cached.begin(), cached.end());
  const base::Json keys = GameCommon::getDefaultsInfo("keysAddressArray");
  if (keys.is_array()) keysAddressArray_ = addressTexts(keys);
  center.addObserver(this, "reloadContactList", nullptr, [weak](const base::Notification&) {
    auto self = weak.lock();
    if (!self) return;
    // Beneath another screen or on a tab not shown, the finder reads again once it shows.
    if (self->view()->window() == nullptr) {
      // Remembers the request instead of acting on it. Several notifications while hidden lead to
      // a single read in viewDidAppear.
      self->readWhenShown_ = true;
      return;
    }
    self->setLocalAddressBook();
  });

  const ui::Size screen = ui::Screen::main().size();
  tableView_ = std::make_shared<ui::TableView>(ui::Rect::make(0, startX, screen.width, screen.height - startX),
                                               ui::TableViewStyle::Plain);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setBackgroundColor(ui::Color::clear());
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  view()->addSubview(tableView_);
  mSearchBar_ = std::make_shared<MySearchBar>(ui::Rect::make(0, 0, screen.width, 44));
  mSearchBar_->setPlaceholder("关键字搜索");
  mSearchBar_->setDelegate(this);
  searchController_ = std::make_unique<ui::SearchDisplay>(mSearchBar_, view());
  searchController_->setDelegate(this);
  // The results table gets the same data source and delegate as the main one, so those methods
  // must ask isResultsTable which lists to use.
  searchController_->setSearchResultsDataSource(this);
  searchController_->setSearchResultsDelegate(this);
  tableView_->setTableHeaderView(mSearchBar_);
  hud = std::make_shared<ui::ProgressHUD>(*view());
  view()->addSubview(hud);
  setTopViewWithTitle(kTitle, true);
  // Comes after the table, the search display and the HUD exist, because the read shows the HUD
  // and later reloads the tables.
  setLocalAddressBook();
}

void MessageAddressViewController::viewDidAppear(bool animated) {
  BaseViewController::viewDidAppear(animated);
  if (!readWhenShown_) return;
  // Cleared before the read, so a later appearance does not read again without a new notification.
  readWhenShown_ = false;
  setLocalAddressBook();
}

// A table that is not the main one counts as the results table, so no reference to the results
// table has to be kept.
bool MessageAddressViewController::isResultsTable(const ui::TableView& tableView) const {
  return &tableView != tableView_.get();
}

void MessageAddressViewController::reloadResults() {
  // The results table is touched only while a search is active.
  if (searchController_ && searchController_->isActive()) searchController_->searchResultsTableView()->reloadData();
}

// Starts one full round: read, show, upload. The HUD shown here stays up across the queue change
// and is hidden by uploadContacts when there is nothing to send, or by the request's success or
// failure handler.
void MessageAddressViewController::setLocalAddressBook() {
  if (hud) hud->show(true);
  auto queue = base::Queue::createSerial(kReadQueueLabel);
  readQueues_.push_back(queue);
  auto weak = weakAddress();
  // Off the main queue because getAddressBook blocks until the user has answered the permission
  // question. The job needs no controller until its result is back on the main queue, where the
  // lists and views are changed.
  queue->async([weak] {
    auto contacts = getAddressBook();
    base::Queue::main().async([weak, contacts = std::move(contacts)] {
      auto self = weak.lock();
      if (!self) return;
      // For now this holds all contacts, including those with an account; answered() takes the
      // matched ones out. Without access it is empty as an optional, and the second section has no
      // rows.
      self->outAddressArray_ = contacts;
      self->getKeys();
      self->tableView_->reloadData();
      self->reloadResults();
      self->uploadContacts(self->outAddressArray_);
    });
  });
}

// Tells two cases apart for uploadContacts: no value means the book could not be opened or access
// was refused, an empty vector means access was given but no contact has both a name and a number.
std::optional<std::vector<base::Json>> MessageAddressViewController::getAddressBook() {
  auto book = device::AddressBook::create();
  if (!book) return std::nullopt;
  std::mutex mutex;
  std::condition_variable answered;
  std::optional<bool> granted;
  // The callback writes to locals of this function by reference, which is sound because the
  // function waits below until the answer is there. Notifying under the lock keeps the waiting
  // side from returning, and destroying the condition variable, before the notification is done.
  book->requestAccess([&](bool yes) {
    std::lock_guard lock(mutex);
    granted = yes;
    answered.notify_one();
  });
  {
    std::unique_lock lock(mutex);
    // The predicate covers an answer given before the wait begins as well as wakeups without an
    // answer.
    answered.wait(lock, [&] { return granted.has_value(); });
  }
  // Without the user's yes nothing of the book is read.
  if (!*granted) return std::nullopt;
  std::vector<base::Json> contacts;
  for (const auto& person : book->copyArrayOfAllPeople()) {
    std::string name = person.lastName + person.firstName;
    // Makes one record per number, so a person with two numbers appears twice under the same name.
    // A person without a name is left out.
    for (const auto& phone : person.phoneNumbers) {
      if (name.empty()) continue;
      std::string number = phone;
      // Removes the hyphens so that the text can equal a "username" in detail(): "555-0100"
      // becomes "5550100". Spaces and a leading plus sign stay.
      std::erase(number, '-');
      contacts.push_back(base::Json{{"name", name}, {"mobileid", number}});
    }
  }
  return contacts;
}

// Appends without clearing; answered() empties the list first. A surplus key cannot produce a
// surplus search result, because the search walks the contacts and uses the keys only as a test.
void MessageAddressViewController::getKeys() {
  if (!outAddressArray_) return;
  for (const auto& contact : *outAddressArray_) keysOutAddressArray_.push_back(GameCommon::fieldText(contact, "name"));
}

void MessageAddressViewController::uploadContacts(const std::optional<std::vector<base::Json>>& contacts) {
  if (!contacts) {
    if (hud) hud->hide(true);
    // This controller is the alert's delegate, and the tag set below lets clickedButtonAtIndex
    // recognise it. The alert for an empty book has no delegate, as its one button needs no
    // action.
    auto alert = std::make_shared<ui::AlertView>("提示", std::string(kNoBookText) + "\n" + device::AddressBook::contactsFilePath(),
                                                 std::static_pointer_cast<BaseViewController>(shared_from_this()),
                                                 "放弃", std::vector<std::string>{"告诉我怎么做"});
    alert->setTag(kNoBookAlertTag);
    alert->show();
    return;
  }
  if (contacts->empty()) {
    if (hud) hud->hide(true);
    auto alert = std::make_shared<ui::AlertView>("提示", kEmptyBookText, std::weak_ptr<ui::AlertViewDelegate>(), "知道啦");
    alert->show();
    return;
  }
  // A copy, as the argument may be outAddressArray_ itself, which a newer read can replace before
  // the answer comes. The answer is thus matched with the very contacts that were sent.
  const std::vector<base::Json> sent = *contacts;
  auto weak = weakAddress();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"contacts", base::Json(sent)}}, [] {}, RequestCode::kDiscover162,
      [weak, sent](const io::HttpOperationRef&, const base::Json& entity) {
        if (auto self = weak.lock()) self->answered(entity, sent);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        self->showErrorMsg(error);
      },
      className());
}

// Joins by phone number: a contact whose "mobileid" equals a user's "username" gives that user its
// name as "addressName" and is dropped from the result. With contacts "5550100" and "5550101" and
// a user "5550100", the user is named and "5550101" is returned. If two contacts share a number,
// the later name wins.
std::vector<base::Json> MessageAddressViewController::detail(const std::vector<base::Json>& contacts,
                                                             std::vector<base::Json>& joined) {
  std::vector<base::Json> left;
  for (const auto& contact : contacts) {
    const std::string number = GameCommon::fieldText(contact, "mobileid");
    bool matched = false;
    // The loop goes on after a match, so several users with the same number would all be named.
    for (auto& user : joined) {
      if (GameCommon::fieldText(user, "username") != number) continue;
      user["addressName"] = GameCommon::fieldText(contact, "name");
      matched = true;
    }
    if (!matched) left.push_back(contact);
  }
  return left;
}

void MessageAddressViewController::answered(const base::Json& entity, const std::vector<base::Json>& sent) {
  if (hud) hud->hide(true);
  std::vector<base::Json> joined;
  std::vector<std::string> keys;
  if (entity.is_array()) {
    for (const auto& user : entity) {
      base::Json entry = user.is_object() ? user : base::Json::object();
      // Starts as not yet asked in this session; cellForRow needs "0" here to offer the add
      // button. An item that is no object still becomes an entry, with empty fields.
      entry["iCare"] = "0";
      keys.push_back(GameCommon::fieldText(entry, "nickname"));
      joined.push_back(std::move(entry));
    }
  }
  // Must run before joined is moved away, since it also writes the contact names into it. If the
  // answer was no array, joined is empty and all sent contacts end up in the outside list.
  outAddressArray_ = detail(sent, joined);
  addressArray_ = std::move(joined);
  keysAddressArray_ = std::move(keys);
  // Cleared and rebuilt after outAddressArray_ has its final content, so the keys no longer
  // include the contacts that turned out to be users.
  keysOutAddressArray_.clear();
  getKeys();
  // Saved after the join, so the cached users already carry "addressName" and the next visit can
  // show the contact's name before any answer.
  GameCommon::saveDefaultsInfo(base::Json(addressArray_), "addressArray");
  GameCommon::saveDefaultsInfo(base::Json(keysAddressArray_), "keysAddressArray");
  GameCommon::saveDefaultsInfo(base::Json(keysOutAddressArray_), "keysOutAddressArray");
  tableView_->reloadData();
}

// Rebuilds both result lists from the full lists on each call, so shortening the text brings
// entries back. An entry passes when its own name is among the keys and contains the text: "an"
// finds "Dan" and "Anna".
void MessageAddressViewController::filterContentForSearchText(const std::string& text) {
  searchAddressArray_.clear();
  searchOutAddressArray_.clear();
  // A key holds the text ignoring case and accents; an empty text is held by none.
  const auto matches = [&text](const std::vector<std::string>& keys, const std::string& value) {
    return std::any_of(keys.begin(), keys.end(), [&](const std::string& key) {
      return key == value && base::containsIgnoringCaseAndAccents(key, text);
    });
  };
  for (const auto& entry : addressArray_)
    if (matches(keysAddressArray_, GameCommon::fieldText(entry, "nickname"))) searchAddressArray_.push_back(entry);
  // Before the first read, or without access to the book, there are no outside contacts to search.
  if (outAddressArray_) {
    for (const auto& contact : *outAddressArray_)
      if (matches(keysOutAddressArray_, GameCommon::fieldText(contact, "name"))) searchOutAddressArray_.push_back(contact);
  }
  tableView_->reloadData();
}

// Writes the mark into the search copies and the full list, because either table may be showing
// the user. The entries are changed in place, so row numbers stay valid.
void MessageAddressViewController::markCare(const std::string& userId, const std::string& care) {
  for (auto& entry : searchAddressArray_)
    if (GameCommon::fieldText(entry, "userid") == userId) entry["iCare"] = care;
  reloadResults();
  for (auto& entry : addressArray_)
    if (GameCommon::fieldText(entry, "userid") == userId) entry["iCare"] = care;
  tableView_->reloadData();
}

// Marks the user as asked, which turns the row's button into the waiting text.
void MessageAddressViewController::reloadTableView(const std::string& userId) { markCare(userId, "1"); }

// Applies a relation changed elsewhere in the app. With "2" the row shows the waiting text; with
// "3" it gets "3" and an "iCare" of "0", the pair for which cellForRow offers the add button
// again.
void MessageAddressViewController::reloadUserState(const std::string& userId, const std::string& shipType) {
  const auto update = [&](std::vector<base::Json>& list) {
    for (auto& entry : list) {
      if (GameCommon::fieldText(entry, "userid") != userId) continue;
      entry["friendShipType"] = shipType;
      entry["iCare"] = shipType == "2" ? "1" : "0";
    }
  };
  update(addressArray_);
  tableView_->reloadData();
  // With no search results there is no copy to update.
  if (!searchAddressArray_.empty()) {
    update(searchAddressArray_);
    reloadResults();
  }
}

void MessageAddressViewController::DodeAddressCellTouchButtonWithIndexPath(const ui::IndexPath& indexPath, bool isSearch) {
  // The position refers to the list the cell was filled from, so isSearch has to choose the same
  // one. A row that has since vanished is ignored.
  const base::Json* entry = addressEntryAt(isSearch ? searchAddressArray_ : addressArray_, indexPath.row);
  if (!entry) return;
  const std::string userId = GameCommon::fieldText(*entry, "userid");
  // The row changes at once, before the request is sent, which also disables its button against a
  // second tap. The failure handler takes the mark back.
  reloadTableView(userId);
  auto weak = weakAddress();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"frienduserid", userId}, {"type", "5"}},
      [weak] {
        if (auto self = weak.lock(); self && self->hud) self->hud->show(true);
      },
      RequestCode::kFollowOrAddFriend,
      [weak](const io::HttpOperationRef&, const base::Json&) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        // The key ends in the signed-in user's id, so the flag is kept apart for each account.
        base::UserDefaults::standard().setBool("userShipTypeHaveChange_" + GameCommon::myUserId(), true);
        self->showMessageWindowWithContent("添加成功", 0);
      },
      [weak, userId](const io::HttpOperationRef&, const base::Json& error) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        // The request did not go through: the row offers the add button again.
        self->markCare(userId, "0");
        self->showErrorMsg(error);
      },
      className());
}

void MessageAddressViewController::OutDodeAddressCellTouchButtonWithIndexPath(const ui::IndexPath& indexPath,
                                                                              bool isSearch) {
  const base::Json* contact = addressEntryAt(
      isSearch ? searchOutAddressArray_ : (outAddressArray_ ? *outAddressArray_ : addressNoContacts()), indexPath.row);
  if (!contact) return;
  // The composer member is passed along so that it can outlast this call; messageComposeDidFinish
  // releases it.
  PuthMessageViewController::invite(*this, *contact, composer_);
}

void MessageAddressViewController::messageComposeDidFinish(device::MessageComposer&, device::MessageComposeResult result) {
  // The composer argument is left unnamed and unused, as it may refer to the object released here.
  composer_.reset();
  PuthMessageViewController::showComposeResult(*this, result);
}

// Without an id there is no page to open. The page is pushed only if the registry returned one.
void MessageAddressViewController::toUserInfoAction(const std::string& userId) {
  if (GameCommon::isEmtity(userId)) return;
  auto page = ScreenRegistry::make("NewUserInfoController",
                                   base::Json{{"userId", userId}, {"className", "MessageAddressViewController"}});
  if (auto* navigation = navigationController(); navigation && page) navigation->pushViewController(page, true);
}

void MessageAddressViewController::showErrorMsg(const base::Json& failure) {
  // Two failures stay silent: one that is no object, and one with the code "100001".
  if (!failure.is_object() || GameCommon::fieldText(failure, "failErrorCode") == "100001") return;
  showAlertViewWithTitle("提示", GameCommon::fieldText(failure, "failMessage"), "确定");
}

void MessageAddressViewController::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  // Alerts with another tag belong to the base class and are handed on to it.
  if (alert.tag() != kNoBookAlertTag) {
    BaseViewController::clickedButtonAtIndex(alert, buttonIndex);
    return;
  }
  // "放弃" just closes the alert; the other button opens the instructions.
  if (buttonIndex == alert.cancelButtonIndex()) return;
  if (auto* navigation = navigationController())
    navigation->pushViewController(std::make_shared<TeachMeViewController>(), true);
}

// Section 0 holds the users with an account, section 1 the contacts without one. The row, cell and
// selection methods all depend on this order.
int64_t MessageAddressViewController::numberOfSections(ui::TableView&) { return appAllowGetAddress_ ? 2 : 0; }

int64_t MessageAddressViewController::numberOfRows(ui::TableView& tableView, int64_t section) {
  if (!appAllowGetAddress_) return 0;
  const bool results = isResultsTable(tableView);
  if (section == 0) return static_cast<int64_t>(results ? searchAddressArray_.size() : addressArray_.size());
  if (results) return static_cast<int64_t>(searchOutAddressArray_.size());
  return outAddressArray_ ? static_cast<int64_t>(outAddressArray_->size()) : 0;
}

double MessageAddressViewController::heightForRow(ui::TableView&, const ui::IndexPath&) { return kRowHeight; }

double MessageAddressViewController::heightForHeader(ui::TableView&, int64_t section) {
  // The first section has no title; its header takes no space, so the text set in viewForHeader is
  // seen over the second section alone.
  return section == 0 ? 0 : MyHeadView::kHeight;
}

std::shared_ptr<ui::View> MessageAddressViewController::viewForHeader(ui::TableView&, int64_t) {
  auto header = std::make_shared<MyHeadView>(ui::Rect::make(0, 0, ui::Screen::main().size().width, MyHeadView::kHeight));
  header->titleL()->setText(kOutTitle);
  return header;
}

std::shared_ptr<ui::TableViewCell> MessageAddressViewController::cellForRow(ui::TableView& tableView,
                                                                            const ui::IndexPath& indexPath) {
  const bool results = isResultsTable(tableView);
  const double width = ui::Screen::main().size().width;
  if (indexPath.section == 0) {
    auto cell = std::dynamic_pointer_cast<InDoduAddressTableViewCell>(
        tableView.dequeueReusableCell(InDoduAddressTableViewCell::kIdentifier));
    if (!cell)
      cell = std::make_shared<InDoduAddressTableViewCell>(ui::TableViewCellStyle::Default,
                                                          InDoduAddressTableViewCell::kIdentifier);
    cell->setBackgroundColor(ui::Color::whiteColor());
    cell->indexPath = indexPath;
    // Tells the button handler later whether the row number counts in the search results or in the
    // full list.
    cell->isSearch = results;
    cell->delegate = this;
    const base::Json* found = addressEntryAt(results ? searchAddressArray_ : addressArray_, indexPath.row);
    // A row outside the list is drawn from an empty object, so the table still gets a cell, with
    // empty fields.
    const base::Json entry = found ? *found : base::Json::object();
    cell->nameL->setText(GameCommon::fieldText(entry, "nickname"));
    cell->photoNoL->setText("手机联系人:" + GameCommon::fieldText(entry, "addressName"));
    auto& button = *cell->addFriendB;
    // Sets the frame for the text states. A reused cell may still have the smaller frame of the
    // add button, which the branch below sets.
    button.setFrame(ui::Rect::make(width - 76, 18, 66, 24));
    UIImageViewNetImage::setImageWithURL(*cell->headerImage,
                                         ImageService::getImageStr(GameCommon::fieldText(entry, "img"), kAddressHeadWidth),
                                         ui::Image::named("people_man"));
    const std::string shipType = GameCommon::fieldText(entry, "friendShipType");
    // A reused button may still carry the add pictures, so the text states have to remove both of
    // them.
    const auto noBackground = [&button] {
      button.setBackgroundImage(nullptr, ui::ControlState::Normal);
      button.setBackgroundImage(nullptr, ui::ControlState::Highlighted);
    };
    const auto waiting = [&] {
      button.setTitle("等待验证", ui::ControlState::Normal);
      button.setUserInteractionEnabled(false);
      button.setTitleColor(ui::Color::gray(), ui::ControlState::Normal);
      noBackground();
    };
    // Each branch sets title, colour, interaction and background, because the cell may last have
    // shown another state.
    if (base::integerValue(shipType) == 1) {
      button.setTitle("已添加", ui::ControlState::Normal);
      button.setUserInteractionEnabled(false);
      // Grey as "等待验证": without a background the row behind the title is white.
      button.setTitleColor(ui::Color::gray(), ui::ControlState::Normal);
      noBackground();
    } else if (base::integerValue(shipType) == 2) {
      waiting();
    } else if ((shipType == "unkown" || shipType == "3") &&
               base::integerValue(GameCommon::fieldText(entry, "iCare")) == 0) {
      button.setFrame(ui::Rect::make(width - 57.5, 18, 47.5, 28));
      button.setTitle("", ui::ControlState::Normal);
      button.setUserInteractionEnabled(true);
      button.setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
      button.setBackgroundImage(ui::Image::named("add_friend_normal_message"), ui::ControlState::Normal);
      button.setBackgroundImage(ui::Image::named("add_friend_click_message"), ui::ControlState::Highlighted);
    } else {
      waiting();
    }
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<OutDodeAddressTableViewCell>(
      tableView.dequeueReusableCell(OutDodeAddressTableViewCell::kIdentifier));
  if (!cell)
    cell = std::make_shared<OutDodeAddressTableViewCell>(ui::TableViewCellStyle::Default,
                                                         OutDodeAddressTableViewCell::kIdentifier);
  // The row number is also put on the invite view, beside the index path kept in the cell.
  cell->inviteV->setTag(indexPath.row);
  cell->indexPath = indexPath;
  cell->isSearch = results;
  cell->delegate = this;
  // Must choose the list in the same way as numberOfRows, or the rows and their contents would not
  // match.
  const base::Json* found = addressEntryAt(
      results ? searchOutAddressArray_ : (outAddressArray_ ? *outAddressArray_ : addressNoContacts()), indexPath.row);
  const base::Json contact = found ? *found : base::Json::object();
  cell->nameL->setText(GameCommon::fieldText(contact, "name"));
  cell->photoNoL->setText(GameCommon::fieldText(contact, "mobileid"));
  return cell;
}

void MessageAddressViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  const bool results = isResultsTable(tableView);
  // A contact without an account leads to the message screen, a user to the user page. In both
  // cases a row that is no longer in its list does nothing.
  if (indexPath.section == 1) {
    const base::Json* contact = addressEntryAt(
        results ? searchOutAddressArray_ : (outAddressArray_ ? *outAddressArray_ : addressNoContacts()), indexPath.row);
    if (!contact) return;
    auto screen = std::make_shared<PuthMessageViewController>();
    screen->setAddressDic(*contact);
    if (auto* navigation = navigationController()) navigation->pushViewController(screen, true);
    return;
  }
  const base::Json* entry = addressEntryAt(results ? searchAddressArray_ : addressArray_, indexPath.row);
  if (entry) toUserInfoAction(GameCommon::fieldText(*entry, "userid"));
}

bool MessageAddressViewController::searchBarShouldEndEditing(ui::SearchBar& searchBar) {
  searchBar.resignFirstResponder();
  return true;
}

bool MessageAddressViewController::shouldReloadTableForSearchString(ui::SearchDisplay&, const std::string& searchString) {
  // Filters first, so the result lists already fit the new text when the caller is told to reload.
  filterContentForSearchText(searchString);
  setTopViewWithTitle("手机通讯录", true);
  return true;
}

bool MessageAddressViewController::shouldReloadTableForSearchScope(ui::SearchDisplay&, int64_t) {
  // The scope change brings no text with it, so the current one is read from the search bar. The
  // scope itself does not affect the filter.
  filterContentForSearchText(mSearchBar_ ? mSearchBar_->text() : std::string());
  return true;
}
