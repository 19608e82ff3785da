/*
 * Lets the user choose a kind of group and opens the next page for it. The character info read in
 * viewDidLoad supplies the game and the character id, and the game decides whether three or five
 * kinds are listed. selectGroupsKindOfRow is the one mapping from a row to its kind and serves
 * both drawing and tapping, so what a row shows and what it opens stay in step. Type 4 leads to
 * BuildGroupViewController, the others to InviteManViewController, with a check of the fan count
 * before type 1.
 */
#include "groups/SelectGroupsPageController.h"

#include "app/GameCommon.h"
#include "app/TempData.h"
#include "base/NumberText.h"
#include "groups/BuildGroupViewController.h"
#include "groups/InviteManViewController.h"
#include "net/FansAndZanCountManager.h"
#include "ui/AlertView.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "discover/views/NewFindPageCell.h"

namespace {

// One row of the list. groupType is the number used for the next page and is not the row's
// position: the second entry has type 3.
struct SelectGroupsKind {
  int64_t groupType;
  const char* picture;
  const char* title;
  const char* line;
};

// The order here is the order on screen. kSelectGroupsShortRows refers to these entries by index,
// so moving or inserting one means adjusting those indexes as well.
constexpr SelectGroupsKind kSelectGroupsKinds[] = {
    {0, "sameCity", "同城群组", "聚集你附近的游戏玩家，爽快畅聊"},
    {3, "sameFuwuqi", "同服群组", "聚集同服务器伙伴，一起游戏"},
    {2, "sameJIe", "同阶群组", "相同水平，吐槽游戏经历"},
    {1, "sameFans", "粉丝群组", "粉丝后援团们凝聚起来"},
    {4, "sameHobby", "兴趣群组", "找到和自己有同样爱好的人"},
};
// The rows of games "1" and "3": same city, fans, interest.
constexpr size_t kSelectGroupsShortRows[] = {0, 3, 4};

bool selectGroupsShortList(const std::string& gameid) { return gameid == "1" || gameid == "3"; }

// For game "1", row 1 reads kSelectGroupsShortRows[1], which is 3, and so gives the fans entry
// with type 1; in the full list row 1 is the same-server entry with type 3. The remainder keeps an
// index beyond the end inside the arrays, so 3 and 5 have to match their lengths.
const SelectGroupsKind& selectGroupsKindOfRow(const std::string& gameid, int64_t row) {
  const auto index = static_cast<size_t>(row);
  if (selectGroupsShortList(gameid)) return kSelectGroupsKinds[kSelectGroupsShortRows[index % 3]];
  return kSelectGroupsKinds[index % 5];
}

}  // namespace

// Cuts the alert's and the table's links to this page, since either may outlive it.
SelectGroupsPageController::~SelectGroupsPageController() {
  if (goneAlert_) goneAlert_->setDelegate({});
  if (m_tableView_) {
    m_tableView_->setDataSource(nullptr);
    m_tableView_->setDelegate(nullptr);
  }
}

void SelectGroupsPageController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle("选择群组类型", true);
  const ui::Size screen = ui::Screen::main().size();
  m_tableView_ = std::make_shared<ui::TableView>(ui::Rect::make(0, startX, screen.width, screen.height - startX),
                                                 ui::TableViewStyle::Plain);
  m_tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  m_tableView_->setDataSource(this);
  m_tableView_->setDelegate(this);
  view()->addSubview(m_tableView_);
  // A null reference is replaced by a null Json, so it is not dereferenced. The table has to exist
  // by now, because the call below reloads it.
  const base::JsonRef character = TempData::sharedInstance().getCharacterInfo();
  initCharacterInfoForRequest(character ? *character : base::Json());
}

void SelectGroupsPageController::initCharacterInfoForRequest(const base::Json& characterInfo) {
  // In this case the game and the character id are not taken over and the table is not reloaded;
  // the button of the alert then closes the page.
  if (GameCommon::fieldText(characterInfo, "failedmsg") == "404") {
    std::shared_ptr<ui::AlertViewDelegate> delegate(shared_from_this(), static_cast<ui::AlertViewDelegate*>(this));
    goneAlert_ = std::make_shared<ui::AlertView>("提示", kGoneText, delegate, "知道了");
    goneAlert_->setTag(kGoneAlertTag);
    goneAlert_->show();
    return;
  }
  gameid_ = GameCommon::fieldText(characterInfo, "gameid");
  characterID_ = GameCommon::fieldText(characterInfo, "id");
  m_tableView_->reloadData();
}

void SelectGroupsPageController::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  // Only the alert with this tag closes the page; the others are left to the base class.
  if (alert.tag() != kGoneAlertTag) {
    BaseViewController::clickedButtonAtIndex(alert, buttonIndex);
    return;
  }
  if (auto* navigation = navigationController()) navigation->popViewController(true);
}

int64_t SelectGroupsPageController::groupTypeOfRow(int64_t row) const {
  return selectGroupsKindOfRow(gameid_, row).groupType;
}

// Has to agree with the lengths used in selectGroupsKindOfRow: a sixth row would wrap round and
// show the first kind again.
int64_t SelectGroupsPageController::numberOfRows(ui::TableView&, int64_t) {
  return selectGroupsShortList(gameid_) ? 3 : 5;
}

std::shared_ptr<ui::TableViewCell> SelectGroupsPageController::cellForRow(ui::TableView& tableView,
                                                                          const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<NewFindPageCell>(tableView.dequeueReusableCell("cell11"));
  if (!cell) cell = std::make_shared<NewFindPageCell>(ui::TableViewCellStyle::Default, "cell11");
  cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  const double width = ui::Screen::main().bounds().width();
  const SelectGroupsKind& kind = selectGroupsKindOfRow(gameid_, indexPath.row);
  // Starts at 79.5 and is 0.5 high, so the line ends at 80.
  cell->lineImg()->setFrame(ui::Rect::make(0, 79.5, width, 0.5));
  cell->headImageV()->setFrame(ui::Rect::make(10, 14, 50, 50));
  cell->headImageV()->setImage(ui::Image::named(kind.picture));
  cell->nameLabel()->setFrame(ui::Rect::make(65, 15, 200, 30));
  cell->nameLabel()->setText(kind.title);
  cell->distLabel()->setFrame(ui::Rect::make(65, 44, 200, 20));
  // Set on each draw, since a reused cell keeps the state it had before.
  cell->distLabel()->setHidden(false);
  cell->distLabel()->setText(kind.line);
  cell->iconView()->setHidden(true);
  return cell;
}

double SelectGroupsPageController::heightForRow(ui::TableView&, const ui::IndexPath&) { return kRowHeight; }

void SelectGroupsPageController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  auto* navigation = navigationController();
  const int64_t type = groupTypeOfRow(indexPath.row);
  // This kind skips the invitation page and goes straight to building the group, which gets its
  // type as the text "4".
  if (type == 4) {
    auto next = std::make_shared<BuildGroupViewController>();
    next->setGroupType("4");
    next->setGameId(gameid_);
    next->setCharacterId(characterID_);
    if (navigation) navigation->pushViewController(next, true);
    return;
  }
  // Fewer than kFansNeeded fans ends the tap with a message; exactly that many is enough to go on.
  // The other kinds do not look at the count.
  if (type == 1 &&
      base::integerValue(FansAndZanCountManager::singleton().getFansMemberCountStr()) < kFansNeeded) {
    showAlertViewWithTitle("提示", kFansText, "知道了");
    return;
  }
  auto next = std::make_shared<InviteManViewController>();
  next->setShiptypeCount(type);
  next->setGameid(gameid_);
  next->setCharacterId(characterID_);
  if (navigation) navigation->pushViewController(next, true);
}
