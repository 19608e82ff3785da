/*
 * Lists the recommended users held in the local store and lets the user tick several and follow
 * them in one request. getInfo turns the store's records into shared JSON entries; m_dataArray_
 * holds them all, while addMemArray_ holds the ticked ones for the strip at the bottom, closed by
 * endMark_. An entry is ticked when its "state" is "0", so a tick has to change both that field
 * and the strip. Changes then go through reloadAll and setButtonTitle, which bring the views and
 * buttons in line. After a successful request followed() writes the outcome to the store and reads
 * the list again.
 */
#include "discover/friends/NewFriendRecommendViewController.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "store/DataStoreManager.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "widgets/ImgCollCell.h"

namespace {

constexpr const char* kRecommendCellIdentifier = "cell";
constexpr const char* kRecommendStripIdentifier = "ImageCell";
// Row r carries the tag 100 + r, so row 4 has 104; chooseWithCell subtracts the base again to find
// the entry.
constexpr int64_t kRecommendRowTagBase = 100;

// The store's attribute behind each key of a recommendation entry.
struct RecommendKey {
  const char* key;
  const char* attribute;
};
// getInfo copies these attributes and no others, so a field has to be listed here to get from the
// store into an entry. Some change their name on the way: "fromID" becomes "type", which
// addMembers sends with the request.
constexpr RecommendKey kRecommendKeys[] = {
    {"headImgID", "headImgID"}, {"nickname", "nickName"}, {"username", "userName"},
    {"state", "state"},         {"type", "fromID"},       {"dis", "fromStr"},
    {"userid", "userid"},       {"recommendMsg", "recommendMsg"}, {"recommendReason", "recommendReason"},
};

}  // namespace

// The list and the strip hold this controller as a plain pointer but are themselves shared, so
// they could outlive it. Clearing the pointers keeps them from calling a destroyed object.
NewFriendRecommendViewController::~NewFriendRecommendViewController() {
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (m_myTableView_) {
    m_myTableView_->setDataSource(nullptr);
    m_myTableView_->setDelegate(nullptr);
  }
  if (m_customCollView_) {
    m_customCollView_->setDataSource(nullptr);
    m_customCollView_->setDelegate(nullptr);
  }
}

// Needs a controller already owned by a shared_ptr, so it can't be used in the constructor.
// Callbacks keep the weak pointer and do nothing once the controller is gone.
std::weak_ptr<NewFriendRecommendViewController> NewFriendRecommendViewController::weakRecommend() {
  return std::static_pointer_cast<NewFriendRecommendViewController>(shared_from_this());
}

// Any text other than "0", the empty one included, gives the picture of a woman.
std::shared_ptr<ui::Image> NewFriendRecommendViewController::headPlaceholderImage(const std::string& gender) {
  return ui::Image::named(gender == "0" ? "people_man.png" : "people_woman.png");
}

// The order matters at the end: getInfo comes last because it inserts into the strip, sets the
// text of hud and updates the buttons and the empty label, all of which have to exist by then.
void NewFriendRecommendViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  isChoose_ = true;
  m_dataArray_.clear();
  // Puts the end mark in place before getInfo inserts in front of it.
  resetStrip();

  // The list's height leaves out both startX and the bar, so its lower edge meets the top of the
  // bar at screen.height - kBarHeight.
  const ui::Size screen = ui::Screen::main().size();
  m_myTableView_ = std::make_shared<ui::TableView>(
      ui::Rect::make(0, startX, screen.width, screen.height - kBarHeight - startX), ui::TableViewStyle::Grouped);
  m_myTableView_->setDataSource(this);
  m_myTableView_->setDelegate(this);
  m_myTableView_->setSectionIndexBackgroundColor(ui::Color::clear());
  view()->addSubview(m_myTableView_);
  // On the list itself, where its rows would be.
  emptyLabel_ = std::make_shared<ui::Label>(ui::Rect::make(0, 60, screen.width, 30));
  emptyLabel_->setText(kEmptyText);
  emptyLabel_->setFont(ui::Font::systemFont(15));
  emptyLabel_->setTextColor(ui::Color::rgb255(153, 153, 153));
  emptyLabel_->setTextAlignment(ui::TextAlignment::Center);
  emptyLabel_->setBackgroundColor(ui::Color::clear());
  emptyLabel_->setHidden(true);
  m_myTableView_->addSubview(emptyLabel_);

  buildAddMembersScroll();

  hud = std::make_shared<ui::ProgressHUD>(*view());
  view()->addSubview(hud);

  setTopViewWithTitle(kTitle, true);
  chooseAllButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(screen.width - 65, marginTop, 65, 44));
  chooseAllButton_->setImage(ui::Image::named("choose_no_normal"), ui::ControlState::Normal);
  auto weak = weakRecommend();
  chooseAllButton_->addTarget(
      [weak](ui::Control& sender) {
        if (auto self = weak.lock()) self->didClickChooseAll(static_cast<ui::Button&>(sender));
      },
      ui::ControlEvents::TouchUpInside);
  view()->addSubview(chooseAllButton_);

  // A player put on the black list from his page leaves the list the page goes back to.
  base::NotificationCenter::defaultCenter().addObserver(
      this, "addBlackList", nullptr, [weak](const base::Notification& note) {
        if (auto self = weak.lock()) self->removeBlackListed(GameCommon::fieldText(note.userInfo, "userid"));
      });
  getInfo();
}

// The id must already be on the store's black list when the notification arrives; otherwise the
// call changes nothing.
void NewFriendRecommendViewController::removeBlackListed(const std::string& userId) {
  if (GameCommon::isEmtity(userId) || !DataStoreManager::isBlack(userId)) return;
  const auto theirs = [&](const base::JsonRef& entry) { return GameCommon::fieldText(*entry, "userid") == userId; };
  const size_t before = m_dataArray_.size();
  std::erase_if(m_dataArray_, theirs);
  std::erase_if(addMemArray_, theirs);
  // The strip holds only entries of the list, so if the list lost none, neither did the strip and
  // nothing needs redrawing.
  if (m_dataArray_.size() == before) return;
  reloadAll();
  setButtonTitle();
}

void NewFriendRecommendViewController::buildAddMembersScroll() {
  const ui::Size screen = ui::Screen::main().size();
  auto bar = std::make_shared<ui::View>(ui::Rect::make(0, screen.height - kBarHeight, screen.width, kBarHeight));
  bar->setBackgroundColor(ui::Color::whiteColor());
  view()->addSubview(bar);
  auto light = std::make_shared<ui::View>(ui::Rect::make(0, 0, screen.width, 0.5));
  light->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  bar->addSubview(light);
  auto grey = std::make_shared<ui::View>(ui::Rect::make(0, 0.5, screen.width, 0.5));
  grey->setBackgroundColor(ui::Color::lightGray());
  bar->addSubview(grey);

  // The strip is a single sideways row. Its line spacing of 5 enters the width worked out in
  // stripRestOffset, which reads it back from the layout.
  m_layout_ = std::make_shared<ui::CollectionViewFlowLayout>();
  m_layout_->setItemSize({kItemSize, kItemSize});
  m_layout_->setMinimumInteritemSpacing(kItemSpacing);
  m_layout_->setMinimumLineSpacing(5);
  m_layout_->setScrollDirection(ui::CollectionViewScrollDirection::Horizontal);
  // The strip ends where the button starts: 10 + (width - 75) is width - 65. On a screen 320 wide
  // it covers 10 to 255 and the button 255 to 310.
  m_customCollView_ = std::make_shared<ui::CollectionView>(ui::Rect::make(10, 5, screen.width - 75, 40), m_layout_);
  m_customCollView_->setBackgroundColor(ui::Color::clear());
  // The head fills the item: the cell is made at the item's size.
  m_customCollView_->registerCellClass(kRecommendStripIdentifier, [] {
    return std::make_shared<ImgCollCell>(ui::Rect::make(0, 0, kItemSize, kItemSize));
  });
  m_customCollView_->setDataSource(this);
  m_customCollView_->setDelegate(this);
  bar->addSubview(m_customCollView_);

  m_button_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(screen.width - 65, 10, 55, 25));
  m_button_->setBackgroundImage(ui::Image::named("addmembers_ok"), ui::ControlState::Normal);
  m_button_->setTitle("关注", ui::ControlState::Normal);
  m_button_->titleLabel()->setFont(ui::Font::boldSystemFont(11));
  auto weak = weakRecommend();
  m_button_->addTarget(
      [weak](ui::Control& sender) {
        if (auto self = weak.lock()) self->addMembers(static_cast<ui::Button&>(sender));
      },
      ui::ControlEvents::TouchUpInside);
  bar->addSubview(m_button_);
}

// Empties the strip down to the end mark. The mark must stay last and must not be removed, because
// the counts here are taken as size() - 1, which would wrap round on an empty vector.
void NewFriendRecommendViewController::resetStrip() { addMemArray_ = {endMark_}; }

// Needs the end mark in place, since end() - 1 is not valid on an empty vector. A newly ticked
// user therefore becomes the last head before the mark.
void NewFriendRecommendViewController::insertBeforeEndMark(const base::JsonRef& entry) {
  addMemArray_.insert(addMemArray_.end() - 1, entry);
}

// To be called after each change of ticks or list, as it also runs showState. A strip of four
// entries is three users and the mark, giving "关注(3)"; with the mark alone the number is dropped.
void NewFriendRecommendViewController::setButtonTitle() {
  if (!m_button_) return;
  m_button_->setTitle(addMemArray_.size() <= 1 ? std::string("关注") : fmt::format("关注({})", addMemArray_.size() - 1),
                      ui::ControlState::Normal);
  showState();
}

// Derives the buttons and the empty label from the two arrays, so callers needn't track them
// separately.
void NewFriendRecommendViewController::showState() {
  const bool ticked = addMemArray_.size() > 1;
  if (m_button_) {
    m_button_->setEnabled(ticked);
    m_button_->setAlpha(ticked ? 1.0 : 0.4);
  }
  if (chooseAllButton_) {
    chooseAllButton_->setHidden(m_dataArray_.empty());
    // The header offers what its tap does: nobody ticked, it ticks everyone; everyone ticked, it
    // unticks them (a list ticked in part keeps the offer it had).
    const size_t tickedCount = addMemArray_.size() - 1;
    // With three users listed, zero ticked sets isChoose_ to false and three ticked sets it to
    // true; one or two leave it alone. An empty list is excluded because there 0 would count as
    // both nobody and everyone.
    if (!m_dataArray_.empty() && (tickedCount == 0 || tickedCount == m_dataArray_.size())) {
      isChoose_ = tickedCount != 0;
      chooseAllButton_->setImage(ui::Image::named(isChoose_ ? "choose_no_normal" : "choose_all_normal"),
                                 ui::ControlState::Normal);
    }
  }
  if (emptyLabel_) emptyLabel_->setHidden(!m_dataArray_.empty());
}

// The offset at which the end of the strip is in view. Three items take 3 * kItemSize plus two
// gaps of 5; whatever exceeds the strip's width is scrolled away to the left.
double NewFriendRecommendViewController::stripRestOffset() const {
  if (!m_customCollView_) return 0;
  const double count = static_cast<double>(addMemArray_.size());
  // Scrolling sideways, the items of the strip stand a line's spacing apart.
  const double content = count * kItemSize + std::max(0.0, count - 1) * m_layout_->minimumLineSpacing();
  // A strip shorter than its view gives a negative difference, which becomes 0 so that the heads
  // stay at the left edge.
  return std::max(0.0, content - m_customCollView_->bounds().width());
}

void NewFriendRecommendViewController::scrollStrip(bool animated) {
  if (m_customCollView_) m_customCollView_->setContentOffset({stripRestOffset(), 0}, animated);
}

void NewFriendRecommendViewController::reloadAll() {
  if (m_myTableView_) m_myTableView_->reloadData();
  if (m_customCollView_) m_customCollView_->reloadData();
}

// Rebuilds the list from the store but only adds to the strip, so resetStrip has to run first;
// otherwise users ticked before would stay in it from the old list.
void NewFriendRecommendViewController::getInfo() {
  if (hud) hud->setLabelText("获取中...");
  m_dataArray_.clear();
  for (const auto& record : DataStoreManager::queryAllRecommend()) {
    base::Json entry = base::Json::object();
    for (const auto& known : kRecommendKeys) {
      // An attribute the record lacks is left out of the entry instead of being stored as null.
      if (record.contains(known.attribute)) entry[known.key] = record[known.attribute];
    }
    // Those on the black list are recommended no more.
    if (const std::string userId = GameCommon::fieldText(entry, "userid");
        !GameCommon::isEmtity(userId) && DataStoreManager::isBlack(userId))
      continue;
    // Inserting at the front reverses the store's order: records A, B, C are listed as C, B, A.
    m_dataArray_.insert(m_dataArray_.begin(), base::makeJsonRef(std::move(entry)));
  }
  // A separate pass over the finished list, so the strip starts in the order the rows are shown.
  // The entries are shared, not copied, which lets a later change of "state" show in both.
  for (const auto& entry : m_dataArray_) {
    if (GameCommon::fieldText(*entry, "state") == "0") insertBeforeEndMark(entry);
  }
  reloadAll();
  scrollStrip(true);
  setButtonTitle();
}

// Toggles the tick of the row whose cell was tapped. A "state" other than "0" counts as unticked,
// so a tap on it ticks the user.
void NewFriendRecommendViewController::chooseWithCell(NewRecommendCell& cell) {
  const int64_t index = cell.tag() - kRecommendRowTagBase;
  // Drops a tag that no longer matches a row, for instance when the list has become shorter since
  // the cell was filled.
  if (index < 0 || index >= static_cast<int64_t>(m_dataArray_.size())) return;
  const base::JsonRef& entry = m_dataArray_[index];
  if (GameCommon::fieldText(*entry, "state") == "0") {
    std::erase(addMemArray_, entry);
    (*entry)["state"] = "1";
  } else {
    (*entry)["state"] = "0";
    insertBeforeEndMark(entry);
  }
  reloadAll();
  setButtonTitle();
  scrollStrip(true);
}

void NewFriendRecommendViewController::didClickChooseAll(ui::Button& button) {
  // Starting from the bare mark keeps users who were already ticked from entering the strip twice
  // when everyone is ticked.
  resetStrip();
  // isChoose_ true means the tap unticks everyone. The closing setButtonTitle works the flag out
  // again from the counts and agrees with the value set here.
  if (isChoose_) {
    isChoose_ = false;
    button.setImage(ui::Image::named("choose_all_normal"), ui::ControlState::Normal);
    for (const auto& entry : m_dataArray_) (*entry)["state"] = "1";
  } else {
    isChoose_ = true;
    button.setImage(ui::Image::named("choose_no_normal"), ui::ControlState::Normal);
    for (const auto& entry : m_dataArray_) {
      (*entry)["state"] = "0";
      insertBeforeEndMark(entry);
    }
  }
  reloadAll();
  scrollStrip(true);
  setButtonTitle();
}

void NewFriendRecommendViewController::addMembers(ui::Button&) {
  // The mark alone means nobody is ticked, so no request is sent.
  if (addMemArray_.size() <= 1) return;
  base::Json items = base::Json::array();
  // The i + 1 bound leaves out the mark: a strip of four entries sends items 0 to 2.
  for (size_t i = 0; i + 1 < addMemArray_.size(); ++i) {
    const base::Json& entry = *addMemArray_[i];
    items.push_back({{"type", GameCommon::fieldText(entry, "type")},
                     {"recommendReason", GameCommon::fieldText(entry, "recommendReason")},
                     {"userid", GameCommon::fieldText(entry, "userid")}});
  }
  updataInfoWithId(items);
}

// Sends the chosen users. The progress view appears when the request starts and is hidden on
// either outcome. A failure leaves ticks and list as they were, so the button can be tapped again.
void NewFriendRecommendViewController::updataInfoWithId(const base::Json& items) {
  auto weak = weakRecommend();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"params", items}},
      [weak] {
        if (auto self = weak.lock(); self && self->hud) self->hud->show(true);
      },
      RequestCode::kDiscover292,
      [weak](const io::HttpOperationRef&, const base::Json&) {
        if (auto self = weak.lock()) self->followed();
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        self->showErrorMsg(error);
      },
      className());
}

// Brings the store up to date before getInfo, because the list is rebuilt from there and changes
// made only to the entries in memory would be lost.
void NewFriendRecommendViewController::followed() {
  if (hud) hud->hide(true);
  m_myTableView_->setEditing(false, true);
  // A copy of the handles, from which the followed users are struck out, leaving those who were
  // listed but not ticked.
  std::vector<base::JsonRef> rest = m_dataArray_;
  for (size_t i = 0; i + 1 < addMemArray_.size(); ++i) {
    DataStoreManager::deleteMemberFromListWithUserid(GameCommon::fieldText(*addMemArray_[i], "userid"));
    std::erase(rest, addMemArray_[i]);
  }
  // Storing "1" for the others keeps getInfo from ticking them again, as it puts a user whose
  // stored state is "0" into the strip.
  for (const auto& entry : rest) DataStoreManager::updateRecommendStatus("1", GameCommon::fieldText(*entry, "userid"));
  // The own page's relation counters are stale now.
  base::UserDefaults::standard().setBool("userShipTypeHaveChange_" + GameCommon::myUserId(), true);
  // Must come before getInfo, which would otherwise add to a strip still holding the users just
  // followed.
  resetStrip();
  getInfo();
  scrollStrip(false);
  showMessageWindowWithContent("发送成功", 0);
}

int64_t NewFriendRecommendViewController::numberOfRows(ui::TableView&, int64_t) {
  return static_cast<int64_t>(m_dataArray_.size());
}

double NewFriendRecommendViewController::heightForRow(ui::TableView&, const ui::IndexPath&) { return kRowHeight; }

std::shared_ptr<ui::TableViewCell> NewFriendRecommendViewController::cellForRow(ui::TableView& tableView,
                                                                                const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<NewRecommendCell>(tableView.dequeueReusableCell(kRecommendCellIdentifier));
  if (!cell) cell = std::make_shared<NewRecommendCell>(ui::TableViewCellStyle::Default, kRecommendCellIdentifier);
  // Set on each use, since a reused cell still carries the tag of its former row and a tap would
  // toggle the wrong user.
  cell->setTag(indexPath.row + kRecommendRowTagBase);
  cell->myDelegate = this;
  const bool known = indexPath.row >= 0 && indexPath.row < static_cast<int64_t>(m_dataArray_.size());
  // A row outside the list gets an empty entry, so a reused cell is still overwritten and doesn't
  // keep the former user's data.
  const base::Json entry = known ? *m_dataArray_[indexPath.row] : base::Json::object();
  UIImageViewNetImage::setImageWithURL(*cell->headImg,
                                       ImageService::getImageStr(GameCommon::fieldText(entry, "headImgID"), kHeadWidth),
                                       headPlaceholderImage(GameCommon::fieldText(entry, "gender")));
  cell->chooseImg->setImage(ui::Image::named(GameCommon::fieldText(entry, "state") == "0" ? "choose" : "unchoose"),
                            ui::ControlState::Normal);
  cell->disLb->setText(GameCommon::fieldText(entry, "recommendMsg"));
  const std::string alias = GameCommon::fieldText(entry, "alias");
  // An alias takes precedence over the nickname when there is one.
  cell->nameLabel->setText(GameCommon::isEmtity(alias) ? GameCommon::fieldText(entry, "nickname") : alias);
  return cell;
}

void NewFriendRecommendViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  // The row is checked before the entry is read for the user id that the profile page is opened
  // with.
  if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(m_dataArray_.size())) return;
  auto page = ScreenRegistry::make("NewUserInfoController",
                                   base::Json{{"className", "NewFriendRecommendViewController"},
                                              {"userId", GameCommon::fieldText(*m_dataArray_[indexPath.row], "userid")}});
  if (auto* navigation = navigationController(); navigation && page) navigation->pushViewController(page, true);
}

// Counts the end mark too, so with nobody ticked the strip still shows one item.
int64_t NewFriendRecommendViewController::numberOfItems(ui::CollectionView&, int64_t) {
  return static_cast<int64_t>(addMemArray_.size());
}

std::shared_ptr<ui::CollectionViewCell> NewFriendRecommendViewController::cellForItem(ui::CollectionView& collectionView,
                                                                                      const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ImgCollCell>(collectionView.dequeueReusableCell(kRecommendStripIdentifier, indexPath));
  if (!cell) cell = std::make_shared<ImgCollCell>(ui::Rect::make(0, 0, kItemSize, kItemSize));
  const bool known = indexPath.row >= 0 && indexPath.row < static_cast<int64_t>(addMemArray_.size());
  const base::Json item = known ? *addMemArray_[indexPath.row] : base::Json::object();
  const std::string head = GameCommon::fieldText(item, "headImgID");
  // The mark is told apart by its "headImgID", which holds the name of a bundled picture instead
  // of an image id.
  if (head == kEndMark) {
    // Through the loader too, so that a head still loading for the reused cell does not replace it.
    UIImageViewNetImage::setImageWithURL(*cell->imageView(), ImageService::getImageStr("", kHeadWidth),
                                         ui::Image::named(kEndMark));
  } else {
    UIImageViewNetImage::setImageWithURL(*cell->imageView(), ImageService::getImageStr(head, kHeadWidth),
                                         headPlaceholderImage(GameCommon::fieldText(item, "gender")));
  }
  return cell;
}

// A tap on a head in the strip unticks that user, the counterpart of tapping the row in the list.
void NewFriendRecommendViewController::didSelectItem(ui::CollectionView&, const ui::IndexPath& indexPath) {
  // The + 1 also turns away the mark: with three users ticked it is row 3 of 4 and can't be
  // removed.
  if (indexPath.row < 0 || indexPath.row + 1 >= static_cast<int64_t>(addMemArray_.size())) return;
  // The handle is copied because it is needed for the erase below, which shifts the vector's
  // elements; a reference into the vector could change its target midway.
  const base::JsonRef item = addMemArray_[indexPath.row];
  const std::string userId = GameCommon::fieldText(*item, "userid");
  for (const auto& entry : m_dataArray_) {
    if (GameCommon::fieldText(*entry, "userid") == userId) (*entry)["state"] = "1";
  }
  m_myTableView_->reloadData();
  std::erase(addMemArray_, item);
  // The offset is computed from addMemArray_, so it already fits the shortened strip before the
  // reload.
  scrollStrip(false);
  m_customCollView_->reloadData();
  setButtonTitle();
  scrollStrip(true);
}
