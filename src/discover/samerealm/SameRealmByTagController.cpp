/*
 * Fetches player cards page by page and keeps them in one JSON array that the table reads its rows
 * from. A pull, a load-more or a tapped tag first sets the offset firstResult_ and then calls
 * getSameRealmDataByNet; the answer ends the loading indicators and reaches initData, which
 * replaces or extends the array. The request callbacks and the black-list observer hold the page
 * weakly, so an answer that comes after the page is gone does nothing.
 */
#include "discover/samerealm/SameRealmByTagController.h"

#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "base/NotificationCenter.h"
#include "discover/samerealm/TagColorManager.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "store/DataStoreManager.h"
#include "ui/Color.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "widgets/FriendlyLoadingView.h"

// The table is given plain pointers to this object, and mTableView() hands out shared ownership of
// it, so it may outlive the page; both pointers are cleared here. The table is null when
// viewDidLoad never ran.
SameRealmByTagController::~SameRealmByTagController() {
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (mTableView_) {
    mTableView_->setDataSource(nullptr);
    mTableView_->setDelegate(nullptr);
  }
}

std::weak_ptr<SameRealmByTagController> SameRealmByTagController::weakByTag() {
  return std::static_pointer_cast<SameRealmByTagController>(shared_from_this());
}

// gameid, characterId, realm and tagId must be set before the view loads, since the first request
// goes out at the end. It comes last because its callbacks use the table, the overlay and the hud
// built above.
void SameRealmByTagController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  m_tabelData_ = base::Json::array();
  const ui::Size screen = ui::Screen::main().size();
  mTableView_ = std::make_shared<ui::TableView>(ui::Rect::make(0, startX, screen.width, screen.height - startX),
                                                ui::TableViewStyle::Plain);
  mTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  mTableView_->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  mTableView_->setDataSource(this);
  mTableView_->setDelegate(this);
  view()->addSubview(mTableView_);
  addheadView(mTableView_);
  addFootView(mTableView_);
  hud = std::make_shared<ui::ProgressHUD>(*view());
  view()->addSubview(hud);
  baseViewAddFriendlyLoadingView(mTableView_->frame());
  friendlyLoadingView->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  setTopViewWithTitle("同服", true);
  // A player put on the black list from his page leaves the list the page goes back to.
  auto weak = weakByTag();
  base::NotificationCenter::defaultCenter().addObserver(
      this, "addBlackList", nullptr, [weak](const base::Notification& note) {
        auto self = weak.lock();
        const std::string userId = GameCommon::fieldText(note.userInfo, "userid");
        // The notification only names the user; the store decides whether the user really is on
        // the black list.
        if (!self || !DataStoreManager::isBlack(userId)) return;
        if (SameRealmCell::removeEntriesOfUser(self->m_tabelData_, userId)) self->mTableView_->reloadData();
      });
  getSameRealmDataByNet(false);
}

void SameRealmByTagController::getSameRealmDataByNet(bool isRefer) {
  getSameRealmDataByNet(gameid, characterId, realm, tagId, isRefer);
}

void SameRealmByTagController::getSameRealmDataByNet(const std::string& game, const std::string& character,
                                                     const std::string& realmName, const std::string& tag,
                                                     bool isRefer) {
  // A request needs all three values. Without them the refresh indicators still have to be ended,
  // as no callback will do it.
  if (GameCommon::isEmtity(game) || GameCommon::isEmtity(character) || GameCommon::isEmtity(realmName)) {
    endLoading();
    return;
  }
  base::Json params{{"gameid", game}, {"characterId", character}, {"realm", realmName}};
  if (!tag.empty()) params["tagId"] = tag;
  params["firstResult"] = std::to_string(firstResult_);
  params["maxSize"] = kPageSize;
  auto weak = weakByTag();
  RequestForResultManager::singleton().requestResult(
      params,
      [weak, isRefer] {
        auto self = weak.lock();
        if (!self) return;
        // While the overlay is on the page it reports the loading. Otherwise the hud does, except
        // on a pull or load-more, which pass isRefer and have their own indicators.
        if (self->friendlyLoadingView && self->friendlyLoadingView->superview() == self->view().get()) {
          self->showfriendlyLoadingText();
        } else if (!isRefer && self->hud) {
          self->hud->show(true);
        }
      },
      RequestCode::kDiscover383,
      [weak](const io::HttpOperationRef&, const base::Json& answer) {
        auto self = weak.lock();
        if (!self) return;
        self->hidefriendlyLoadingText(answer);
        if (self->hud) self->hud->hide(true);
        self->endLoading();
        self->initData(answer);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto self = weak.lock();
        if (!self) return;
        // The rows and tagSwitched_ stay as they were, so a retry from offset 0 still counts as
        // the tag switch.
        self->errorfriendlyLoadingText();
        if (self->hud) self->hud->hide(true);
        self->endLoading();
        self->showErrorMsg(error);
      },
      className());
}

// Offset 0 replaces the rows, a higher one appends: 10 rows held and an answer of 4 at offset 10
// make 14. An empty answer, or one that isn't an array, changes nothing unless it answers a tag
// switch; then it clears the rows, so that no cards of the former tag remain.
void SameRealmByTagController::initData(const base::Json& answer) {
  const bool rows = answer.is_array() && !answer.empty();
  const bool switched = tagSwitched_ && firstResult_ == 0;
  // Reset only after it is read above, and before the early return, so that the flag counts for
  // one answer.
  tagSwitched_ = false;
  if (!rows && !switched) return;
  if (firstResult_ == 0) m_tabelData_ = base::Json::array();
  if (rows) {
    for (const auto& entry : answer) m_tabelData_.push_back(entry);
  }
  mTableView_->reloadData();
}

// isRefer doesn't tell a pull from a load-more, so both indicators are ended.
void SameRealmByTagController::endLoading() {
  if (!mTableView_) return;
  endHeaderFreshing(*mTableView_);
  endFooterFreshing(*mTableView_);
}

void SameRealmByTagController::showfriendlyLoadingText() {
  if (!friendlyLoadingView || friendlyLoadingView->superview() != view().get()) return;
  friendlyLoadingView->showFriendlyLoadingViewWithText("加载中...", true);
}

void SameRealmByTagController::hidefriendlyLoadingText(const base::Json& answer) {
  if (!friendlyLoadingView) return;
  if (answer.is_array() && !answer.empty()) {
    friendlyLoadingView->hideLoadingView();
  } else {
    friendlyLoadingView->showPromptViewWithTextBtnEnable("暂无数据!");
  }
}

void SameRealmByTagController::errorfriendlyLoadingText() {
  if (friendlyLoadingView) friendlyLoadingView->showReloadViewWithText("加载失败，轻触屏幕重新加载");
}

// The old rows stay until an answer comes, so a failed or empty refresh leaves the list filled.
void SameRealmByTagController::headerRefreshing() {
  firstResult_ = 0;
  TagColorManager::singleton().clearColorCache();
  getSameRealmDataByNet(true);
}

// The offset is the count of rows held, not a page number: with 20 rows the next request starts at
// 20.
void SameRealmByTagController::footerRefreshing() {
  firstResult_ = static_cast<int64_t>(m_tabelData_.size());
  getSameRealmDataByNet(true);
}

void SameRealmByTagController::tagOnClick(SameRealmCell&, SameRealmTagVIew&, const std::string& newTagId) {
  TagColorManager::singleton().clearColorCache();
  tagId = newTagId;
  firstResult_ = 0;
  tagSwitched_ = true;
  getSameRealmDataByNet(false);
}

ui::Color SameRealmByTagController::getTagColor(SameRealmCell&, const std::string& id) {
  return TagColorManager::singleton().getTagColor(id);
}

int64_t SameRealmByTagController::numberOfRows(ui::TableView&, int64_t) {
  return static_cast<int64_t>(m_tabelData_.size());
}

// A row outside the array still gets a cell, filled from a null entry.
std::shared_ptr<ui::TableViewCell> SameRealmByTagController::cellForRow(ui::TableView& tableView,
                                                                        const ui::IndexPath& indexPath) {
  const base::Json entry = indexPath.row >= 0 && indexPath.row < static_cast<int64_t>(m_tabelData_.size())
                               ? m_tabelData_[indexPath.row]
                               : base::Json();
  return SameRealmCell::cellFor(tableView, entry, this, kDetailRightInset);
}

double SameRealmByTagController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(m_tabelData_.size())) return 0;
  return SameRealmCell::rowHeight(m_tabelData_[indexPath.row]);
}

void SameRealmByTagController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  if (m_tabelData_.empty() || indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(m_tabelData_.size())) return;
  const base::Json& entry = m_tabelData_[indexPath.row];
  const base::Json user = entry.is_object() && entry.contains("user") ? entry["user"] : base::Json();
  auto page = ScreenRegistry::make(
      "NewUserInfoController",
      base::Json{{"className", "SameRealmByTagController"}, {"userId", GameCommon::fieldText(user, "userid")}});
  // Either pointer may be null; the tap then only deselects the row.
  if (auto* navigation = navigationController(); navigation && page) navigation->pushViewController(page, true);
}
