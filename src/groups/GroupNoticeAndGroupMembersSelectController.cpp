/*
 * Lets the user mark group members and hands the marked ids to the notice composer. Loaded members
 * sit in searAllArray_ as references, and the search results refer to the same objects, so a mark
 * set in one table shows in the other. The class serves both tables and tells them apart with
 * isResults. The "isSelected" mark in each member decides who is sent the notice; selsectNum_ only
 * drives the button title and the select-all state, and is recounted when a search ends.
 */
#include "groups/GroupNoticeAndGroupMembersSelectController.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/DateTimeManager.h"
#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "groups/GroupMemberSections.h"
#include "base/Text.h"
#include "groups/GroupNoticeController.h"
#include "app/MImageCache.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "widgets/MySearchBar.h"

namespace {

// A member counts as marked when the field is neither empty by isEmtity nor "0". This screen
// itself writes just "1" and "0".
bool noticePickMarked(const base::Json& member) {
  const std::string mark = GameCommon::fieldText(member, "isSelected");
  return !GameCommon::isEmtity(mark) && mark != "0";
}

}  // namespace

// The tables and the search bar were given this object as a plain pointer, and tableView() and
// searchBar() hand out shared owners that may outlive the screen. Unhooking here keeps them from
// calling into a destroyed object.
GroupNoticeAndGroupMembersSelectController::~GroupNoticeAndGroupMembersSelectController() {
  if (m_myTableView_) {
    m_myTableView_->setDataSource(nullptr);
    m_myTableView_->setDelegate(nullptr);
  }
  if (searchdispalyCtrl_) {
    searchdispalyCtrl_->setSearchResultsDataSource(nullptr);
    searchdispalyCtrl_->setSearchResultsDelegate(nullptr);
  }
  if (theSearchBar_) theSearchBar_->setDelegate(nullptr);
}

// Needs a shared_ptr that already owns the screen, so it cannot be used from a constructor.
std::weak_ptr<GroupNoticeAndGroupMembersSelectController>
GroupNoticeAndGroupMembersSelectController::weakSelf() {
  return std::static_pointer_cast<GroupNoticeAndGroupMembersSelectController>(shared_from_this());
}

void GroupNoticeAndGroupMembersSelectController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  searAllArray_.clear();
  nameArray_.clear();
  searchFinnalArray_.clear();
  deleArray_.clear();
  setTopViewWithTitle("选择群成员", true);
  const ui::Size screen = ui::Screen::main().bounds().size;
  // The button handlers are held by buttons this screen owns; capturing a strong pointer there
  // would form a cycle and the screen would never be freed.
  auto weak = weakSelf();

  editInfoBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                              ui::Rect::make(screen.width - 65, 20, 65, 44));
  editInfoBtn_->addTarget(
      [weak](ui::Control& sender) {
        if (auto page = weak.lock()) page->didEditBtnAction(&sender);
      },
      ui::ControlEvents::TouchUpInside);
  view()->addSubview(editInfoBtn_);
  // Nothing is marked yet, so the first tap has to mark everyone. The call needs editInfoBtn_ to
  // exist.
  showSelectAll(true);

  // Fills the space between the top bar and the bottom bar. With a screen height of 568 and a
  // startX of 64 the table is 568 - 64 - 54 = 450 high.
  m_myTableView_ = std::make_shared<ui::TableView>(ui::Rect::make(
      0, startX, screen.width, screen.height - startX - kBottomBarHeight));
  m_myTableView_->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  m_myTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  m_myTableView_->setShowsVerticalScrollIndicator(false);
  m_myTableView_->setDataSource(this);
  m_myTableView_->setDelegate(this);
  setExtraCellLineHidden(*m_myTableView_);
  view()->addSubview(m_myTableView_);

  theSearchBar_ = std::make_shared<MySearchBar>(ui::Rect::make(0, 0, screen.width, 44));
  theSearchBar_->setBackgroundColor(ui::Color::rgb255(27, 29, 35));
  theSearchBar_->setPlaceholder("请输入关键字");
  theSearchBar_->setDelegate(this);
  // As the table's header the search bar scrolls away with the list.
  m_myTableView_->setTableHeaderView(theSearchBar_);
  // Created after the search bar because it takes the bar. Its results table asks this same object
  // for rows, and isResults recognises it as any table other than m_myTableView_.
  searchdispalyCtrl_ = std::make_unique<ui::SearchDisplay>(theSearchBar_, view());
  searchdispalyCtrl_->setSearchResultsDataSource(this);
  searchdispalyCtrl_->setSearchResultsDelegate(this);

  auto bottom = std::make_shared<ui::View>(
      ui::Rect::make(0, screen.height - kBottomBarHeight, screen.width, kBottomBarHeight));
  bottom->setBackgroundColor(ui::Color::whiteColor());
  view()->addSubview(bottom);
  footButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                             ui::Rect::make(10, 5, screen.width - 20, 44));
  footButton_->setBackgroundImage(MImageCache::sharedImageCache().imageFromKey("group_list_btn1"),
                                  ui::ControlState::Normal);
  footButton_->setTitle("下一步", ui::ControlState::Normal);
  footButton_->addTarget(
      [weak](ui::Control& sender) {
        if (auto page = weak.lock()) page->didFinishBtn(&sender);
      },
      ui::ControlEvents::TouchUpInside);
  bottom->addSubview(footButton_);

  getNearByDataByNet(true);
  // The overlay is put up directly, as the prepare step of the request skips a screen that has no
  // hud. The answer reads `hud` when it arrives, and so hides this one.
  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("请求中");
  view()->addSubview(hud);
  hud->show(true);
}

// Sets what the next tap will do together with the matching icon. It changes no marks, so callers
// update those themselves.
void GroupNoticeAndGroupMembersSelectController::showSelectAll(bool marksAll) {
  btnSelected_ = marksAll;
  editInfoBtn_->setImage(
      MImageCache::sharedImageCache().imageFromKey(marksAll ? "allSelect" : "allNoSelect"),
      ui::ControlState::Normal);
}

// A count of 3 gives "下一步(3)". The plain title from viewDidLoad lasts until the first call.
void GroupNoticeAndGroupMembersSelectController::setFootTitle(int64_t count) {
  footButton_->setTitle(fmt::format("下一步({})", count), ui::ControlState::Normal);
}

void GroupNoticeAndGroupMembersSelectController::getNearByDataByNet(bool showOverlay) {
  auto weak = weakSelf();
  requestGroupMemberSections(weak.lock(), groupId_, showOverlay, [weak](const base::Json& sections) {
    auto page = weak.lock();
    if (!page) return;
    // Emptied only once an array has arrived, so a failed request leaves the present list in
    // place.
    page->searAllArray_.clear();
    for (const base::Json& section : sections) {
      const std::string name = GameCommon::fieldText(section, "name");
      // Only these three sections supply receivers; their members are joined into one flat list in
      // the order of the answer.
      if (name != "群主" && name != "管理员" && name != "群成员") continue;
      // The contains test comes first so that "list" is read only where it exists.
      if (!section.contains("list") || !section["list"].is_array()) continue;
      for (const base::Json& member : section["list"]) page->searAllArray_.push_back(base::makeJsonRef(member));
    }
    // The signed-in user sends the notice; he is never among its receivers.
    const std::string me = GameCommon::myUserId();
    std::erase_if(page->searAllArray_, [&me](const base::JsonRef& member) {
      return GameCommon::fieldText(*member, "userid") == me;
    });
    // Built after the signed-in user was removed, so a search cannot match that nickname on the
    // user's account, and the names follow the order of searAllArray_.
    page->nameArray_.clear();
    for (const base::JsonRef& member : page->searAllArray_)
      page->nameArray_.push_back(GameCommon::fieldText(*member, "nickname"));
    if (page->m_myTableView_) page->m_myTableView_->reloadData();
  });
}

// Works on the full list and can set the count without a recount: with 12 members it becomes 12,
// or 0 when clearing. showSelectAll flips btnSelected_, so the next tap does the opposite.
void GroupNoticeAndGroupMembersSelectController::didEditBtnAction(ui::Control*) {
  if (btnSelected_) {
    showSelectAll(false);
    for (const base::JsonRef& member : searAllArray_) (*member)["isSelected"] = "1";
    selsectNum_ = static_cast<int64_t>(searAllArray_.size());
  } else {
    showSelectAll(true);
    for (const base::JsonRef& member : searAllArray_) (*member)["isSelected"] = "0";
    selsectNum_ = 0;
  }
  setFootTitle(selsectNum_);
  m_myTableView_->reloadData();
}

// Recounts from the marks and stores the result in selsectNum_. This is needed because taps in the
// results table change marks without touching the counter: with 3 marked and two more picked in a
// search, the counter stays 3 until this makes it 5.
int64_t GroupNoticeAndGroupMembersSelectController::getCurrentSelectNum() {
  selsectNum_ = 0;
  for (const base::JsonRef& member : searAllArray_)
    if (GameCommon::fieldText(*member, "isSelected") == "1") ++selsectNum_;
  return selsectNum_;
}

// Collects the ids afresh on each tap, so coming back from the composer and changing marks gives a
// new set. An empty member list ends without a message, a list with no marks asks the user to
// choose.
void GroupNoticeAndGroupMembersSelectController::didFinishBtn(ui::Control*) {
  if (searAllArray_.empty()) return;
  deleArray_.clear();
  for (const base::JsonRef& member : searAllArray_)
    if (GameCommon::fieldText(*member, "isSelected") == "1")
      deleArray_.push_back(GameCommon::fieldText(*member, "userid"));
  if (deleArray_.empty()) {
    showMessageWindowWithContent("请先选择", 0);
    return;
  }
  auto* navigation = navigationController();
  if (!navigation) return;
  std::string joined;
  // A comma goes before each id but the first, so 7, 12 and 30 become "7,12,30". The composer
  // splits the string at the same commas.
  for (size_t i = 0; i < deleArray_.size(); ++i) joined += (i ? "," : "") + deleArray_[i];
  auto composer = std::make_shared<GroupNoticeController>();
  composer->setUsersId(joined);
  composer->setGroupId(groupId_);
  navigation->pushViewController(composer, true);
}

// Works in two passes: first the nicknames that contain the text, then the members that bear one
// of them. The text "an" finds Anna and Ivan but not Bob. An empty text finds nobody.
void GroupNoticeAndGroupMembersSelectController::rebuildResults() {
  searchFinnalArray_.clear();
  const std::string text = theSearchBar_ ? theSearchBar_->text() : std::string();
  std::vector<std::string> found;
  for (const std::string& name : nameArray_)
    if (!text.empty() && base::containsIgnoringCaseAndAccents(name, text)) found.push_back(name);
  for (const base::JsonRef& member : searAllArray_) {
    const std::string nickname = GameCommon::fieldText(*member, "nickname");
    // Matching goes by nickname, so several members with the same matching name are all listed.
    if (std::find(found.begin(), found.end(), nickname) == found.end()) continue;
    if (std::find(searchFinnalArray_.begin(), searchFinnalArray_.end(), member) !=
        searchFinnalArray_.end())
      continue;
    searchFinnalArray_.push_back(member);
  }
}

int64_t GroupNoticeAndGroupMembersSelectController::numberOfRows(ui::TableView& tableView,
                                                                 int64_t) {
  if (isResults(tableView)) {
    // The results are refreshed when the table asks for its row count. Cells and taps then index
    // the list that this count came from, so the refresh belongs here and not in cellForRow.
    rebuildResults();
    return static_cast<int64_t>(searchFinnalArray_.size());
  }
  return static_cast<int64_t>(searAllArray_.size());
}

double GroupNoticeAndGroupMembersSelectController::heightForRow(ui::TableView&,
                                                                const ui::IndexPath&) {
  return RemoveGroupMemberCell::kHeight;
}

std::shared_ptr<ui::TableViewCell> GroupNoticeAndGroupMembersSelectController::cellForRow(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<RemoveGroupMemberCell>(tableView.dequeueReusableCell("cell"));
  if (!cell) cell = std::make_shared<RemoveGroupMemberCell>(ui::TableViewCellStyle::Default, "cell");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // didUserHead receives only the cell and reads the row back from this tag, so it must be set
  // again on each reuse.
  cell->setTag(indexPath.row);
  cell->delegate = this;
  const auto& list = isResults(tableView) ? searchFinnalArray_ : searAllArray_;
  const auto row = static_cast<size_t>(indexPath.row);
  // A row past the end of the list gets its cell unfilled instead of an out-of-range read.
  if (row >= list.size()) return cell;
  base::Json& member = *list[row];
  const std::string gender = GameCommon::fieldText(member, "gender");
  UIImageViewNetImage::setImageWithURL(
      *cell->headImg, ImageService::getImageStr(base::Json(GameCommon::fieldText(member, "img")), 120),
      MImageCache::sharedImageCache().imageFromKey(gender == "1" ? "people_woman.png"
                                                                 : "people_man.png"));
  cell->nameLB->setText(GameCommon::fieldText(member, "nickname"));
  cell->sexImg->setImage(
      MImageCache::sharedImageCache().imageFromKey(gender == "0" ? "boyboy" : "girlgirl"));
  // The time text is worked out on first display and kept in the member, so later displays and the
  // other table reuse it. It does not move on until the members are loaded again.
  std::string time = GameCommon::fieldText(member, "cTime");
  if (GameCommon::isEmtity(time)) {
    time = DateTimeManager::singleton().compareLastLoadingActiveTime(
        base::Json(GameCommon::fieldText(member, "updateUserLocationDate")));
    if (member.is_object()) member["cTime"] = time;
  }
  cell->timeLB->setText(time);
  // Set on each pass, otherwise a reused cell would keep the mark of the member it showed before.
  cell->showMark(noticePickMarked(member));
  return cell;
}

void GroupNoticeAndGroupMembersSelectController::didSelectRow(ui::TableView& tableView,
                                                              const ui::IndexPath& indexPath) {
  const auto row = static_cast<size_t>(indexPath.row);
  if (isResults(tableView)) {
    if (row >= searchFinnalArray_.size()) return;
    // This is the same object the full list refers to, so the mark set here is there when the
    // search closes.
    const base::JsonRef member = searchFinnalArray_[row];
    // Read before the data changes, since the cell has to show the opposite of the old state.
    const bool wasMarked = noticePickMarked(*member);
    // This branch does not reload the table, so the visible cell is changed directly. The cast
    // gives null when there is no such cell, and only the drawing is skipped.
    if (auto cell = std::dynamic_pointer_cast<RemoveGroupMemberCell>(tableView.cellForRow(indexPath)))
      cell->showMark(!wasMarked);
    // The count and the button follow when the search ends.
    const std::string userId = GameCommon::fieldText(*member, "userid");
    for (const base::JsonRef& entry : searAllArray_)
      if (GameCommon::fieldText(*entry, "userid") == userId)
        (*member)["isSelected"] = noticePickMarked(*member) ? "0" : "1";
    return;
  }
  if (row >= searAllArray_.size()) return;
  base::Json& member = *searAllArray_[row];
  // In the full list the counter moves by one with each mark, which keeps the title right without
  // a recount.
  if (!noticePickMarked(member)) {
    member["isSelected"] = "1";
    ++selsectNum_;
    setFootTitle(selsectNum_);
  } else {
    member["isSelected"] = "0";
    --selsectNum_;
    setFootTitle(selsectNum_);
    // With the last mark gone there is nothing left to clear, so the select-all button goes back
    // to marking everyone.
    if (selsectNum_ == 0) showSelectAll(true);
  }
  tableView.reloadData();
}

void GroupNoticeAndGroupMembersSelectController::didUserHead(RemoveGroupMemberCell& cell) {
  // No table is passed in, so whichTableView_, set while the search bar is being edited, tells
  // which list the cell's row belongs to.
  const auto& list = whichTableView_ ? searchFinnalArray_ : searAllArray_;
  const auto row = static_cast<size_t>(cell.tag());
  auto* navigation = navigationController();
  // The row comes from a tag and the list may have changed since it was set, hence the range
  // check. A negative tag turns into a huge number and fails it too.
  if (row >= list.size() || !navigation) return;
  auto user = ScreenRegistry::make("NewUserInfoController",
                                   base::Json{{"userId", GameCommon::fieldText(*list[row], "userid")}});
  if (user) navigation->pushViewController(user, true);
}

bool GroupNoticeAndGroupMembersSelectController::searchBarShouldBeginEditing(ui::SearchBar&) {
  return true;
}

bool GroupNoticeAndGroupMembersSelectController::searchBarShouldEndEditing(ui::SearchBar&) {
  return true;
}

// Gives the table the room of the top and bottom bars during a search; a screen height of 568
// makes it 543 high. Select-all is hidden because it acts on the full list, not on the results.
void GroupNoticeAndGroupMembersSelectController::searchBarTextDidBeginEditing(ui::SearchBar&) {
  const ui::Size screen = ui::Screen::main().bounds().size;
  m_myTableView_->setFrame(ui::Rect::make(0, 25, screen.width, screen.height - 25));
  whichTableView_ = true;
  editInfoBtn_->setHidden(true);
}

// Undoes the layout of searchBarTextDidBeginEditing and catches up with the marks made in the
// results.
void GroupNoticeAndGroupMembersSelectController::searchBarTextDidEndEditing(ui::SearchBar&) {
  const ui::Size screen = ui::Screen::main().bounds().size;
  m_myTableView_->setFrame(ui::Rect::make(0, startX, screen.width,
                                          screen.height - startX - kBottomBarHeight));
  whichTableView_ = false;
  editInfoBtn_->setHidden(false);
  // The recount must run before setFootTitle, which uses the selsectNum_ it stores. If a search
  // cleared the last two marks, the title becomes "下一步(0)" and the button marks everyone again.
  if (getCurrentSelectNum() == 0) showSelectAll(true);
  setFootTitle(selsectNum_);
  m_myTableView_->reloadData();
}
