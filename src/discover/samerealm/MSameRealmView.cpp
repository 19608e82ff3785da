/*
 * Lists the cards for one game, character and realm, page by page. create() builds the view;
 * changCharacter(), a pull at the top or a changed card set firstResult_ to 0 and ask for the
 * first page, while footerRefreshing() sets it to the number of rows held. Loads go through
 * getSameRealmDataByNet(), and an answer through hidefriendlyLoadingText() and initData(), which
 * both read firstResult_ to tell a fresh list from a further page. The rows live in m_tabelData_,
 * from which cells, heights and taps are served. Opening other screens is left to the delegate.
 */
#include "discover/samerealm/MSameRealmView.h"

#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "base/NotificationCenter.h"
#include "discover/samerealm/SameRealmByTagController.h"
#include "discover/samerealm/TagColorManager.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "sdk/Analytics.h"
#include "store/DataStoreManager.h"
#include "ui/Color.h"
#include "ui/Label.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "widgets/FriendlyLoadingView.h"

// Two steps, because setUp() calls weakList(), and shared_from_this() does not work until the
// constructor is done and a shared_ptr owns the view.
std::shared_ptr<MSameRealmView> MSameRealmView::create(const ui::Rect& frame) {
  auto view = std::make_shared<MSameRealmView>(frame);
  view->setUp();
  return view;
}

MSameRealmView::MSameRealmView(const ui::Rect& frame) : BaseView(frame) {}

MSameRealmView::~MSameRealmView() {
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (mTableView_) {
    mTableView_->setDataSource(nullptr);
    mTableView_->setDelegate(nullptr);
  }
}

std::weak_ptr<MSameRealmView> MSameRealmView::weakList() {
  return std::static_pointer_cast<MSameRealmView>(shared_from_this());
}

void MSameRealmView::setUp() {
  auto weak = weakList();
  base::NotificationCenter::defaultCenter().addObserver(this, kChangedNotification, nullptr,
                                                        [weak](const base::Notification&) {
                                                          if (auto self = weak.lock()) self->changSameRealmData();
                                                        });
  // A player put on the black list from his page leaves the list the page goes back to.
  base::NotificationCenter::defaultCenter().addObserver(
      this, kBlackListedNotification, nullptr, [weak](const base::Notification& note) {
        if (auto self = weak.lock()) self->userBlackListed(GameCommon::fieldText(note.userInfo, "userid"));
      });
  setBackgroundColor(ui::Color::rgb255(247, 247, 247));
  firstResult_ = 0;
  m_tabelData_ = base::Json::array();
  mTableView_ = std::make_shared<ui::TableView>(bounds(), ui::TableViewStyle::Plain);
  mTableView_->setDataSource(this);
  mTableView_->setDelegate(this);
  mTableView_->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  mTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  mTableView_->setTableHeaderView(
      std::make_shared<ui::View>(ui::Rect::make(0, 0, ui::Screen::main().size().width, 31)));
  addSubview(mTableView_);
  addheadView(mTableView_);
  addFootView(mTableView_);
  auto progress = std::make_shared<ui::ProgressHUD>(*this);
  setHud(progress);
  addSubview(progress);
  baseViewAddFriendlyLoadingView(mTableView_->frame());
  friendlyLoadingView()->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  friendlyLoadingView()->setReloadButtonClickedCompleted(std::function<void()>([weak] {
    if (auto self = weak.lock()) self->getSameRealmDataByNet(false);
  }));
  TagColorManager::singleton().clearColorCache();
}

void MSameRealmView::changCharacter(const base::Json& character) {
  // Until isLoaded is set the character is neither stored nor loaded.
  if (!isLoaded) return;
  gameid = GameCommon::fieldText(character, "gameid");
  characterId = GameCommon::fieldText(character, "id");
  realm = GameCommon::fieldText(character, "simpleRealm");
  firstResult_ = 0;
  TagColorManager::singleton().clearColorCache();
  getSameRealmDataByNet(false);
}

void MSameRealmView::userBlackListed(const std::string& userId) {
  // The notification alone is not enough: the user has to be on the stored black list as well. The
  // table is reloaded only when rows were taken out.
  if (!DataStoreManager::isBlack(userId)) return;
  if (SameRealmCell::removeEntriesOfUser(m_tabelData_, userId)) mTableView_->reloadData();
}

void MSameRealmView::changSameRealmData() {
  firstResult_ = 0;
  TagColorManager::singleton().clearColorCache();
  getSameRealmDataByNet(true);
}

void MSameRealmView::getSameRealmDataByNet(bool isRefer) {
  getSameRealmDataByNet(gameid, characterId, realm, "", isRefer);
}

void MSameRealmView::getSameRealmDataByNet(const std::string&, const std::string&, const std::string&,
                                           const std::string& tagId, bool isRefer) {
  // No request goes out unless all three are there, so no callback would stop the header and
  // footer indicators; that is done here.
  if (GameCommon::isEmtity(gameid) || GameCommon::isEmtity(characterId) || GameCommon::isEmtity(realm)) {
    endLoading();
    return;
  }
  base::Json params{{"gameid", gameid}, {"characterId", characterId}, {"realm", realm}};
  if (!tagId.empty()) params["tagId"] = tagId;
  // With 20 rows held the footer asks from "20"; a load from the top asks from "0".
  params["firstResult"] = std::to_string(firstResult_);
  params["maxSize"] = kPageSize;
  auto weak = weakList();
  RequestForResultManager::singleton().requestResult(
      params,
      [weak, isRefer] {
        auto self = weak.lock();
        if (!self) return;
        // Shows one sign of loading: the overlay while it is on the view, otherwise the HUD. With
        // isRefer true and the overlay gone, nothing is shown here.
        if (self->friendlyLoadingView() && self->friendlyLoadingView()->superview() == self.get()) {
          self->showfriendlyLoadingText();
        } else if (!isRefer && self->hud()) {
          self->hud()->show(true);
        }
      },
      RequestCode::kDiscover383,
      [weak](const io::HttpOperationRef&, const base::Json& answer) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud()) self->hud()->hide(true);
        self->endLoading();
        // The overlay is settled from the answer and firstResult_, not from the rows, so it may
        // come before initData().
        self->hidefriendlyLoadingText(answer);
        self->initData(answer);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud()) self->hud()->hide(true);
        self->errorfriendlyLoadingText();
        self->endLoading();
        self->showErrorMsg(error);
      },
      "MSameRealmView");
}

// There are four outcomes: a first page replaces the rows, a later page is added at the end, an
// empty first page clears the table, and an empty later page changes nothing, not even by a
// reload. An answer that is not an array counts as empty.
void MSameRealmView::initData(const base::Json& answer) {
  if (answer.is_array() && !answer.empty()) {
    if (firstResult_ == 0) m_tabelData_ = base::Json::array();
    for (const auto& entry : answer) m_tabelData_.push_back(entry);
  } else if (firstResult_ == 0) {
    m_tabelData_ = base::Json::array();
  } else {
    return;
  }
  mTableView_->reloadData();
}

void MSameRealmView::endLoading() {
  if (!mTableView_) return;
  endHeaderFreshing(*mTableView_);
  endFooterFreshing(*mTableView_);
}

void MSameRealmView::showfriendlyLoadingText() {
  if (!friendlyLoadingView() || friendlyLoadingView()->superview() != this) return;
  friendlyLoadingView()->showFriendlyLoadingViewWithText("加载中...", true);
}

void MSameRealmView::hidefriendlyLoadingText(const base::Json& answer) {
  if (!friendlyLoadingView()) return;
  // An empty page after the first is no reason for the prompt, as rows came before it.
  if ((answer.is_array() && !answer.empty()) || firstResult_ != 0) {
    friendlyLoadingView()->hideLoadingView();
  } else {
    // A refresh that empties the list after the overlay left with the first rows brings it back
    // over the table, so that the prompt is seen.
    const auto& overlay = friendlyLoadingView();
    if (overlay->superview() != this) {
      overlay->setFrame(mTableView_->frame());
      overlay->setAlpha(1);
      addSubview(overlay);
    }
    overlay->showPromptViewWithTextBtnEnable("暂无数据!");
  }
}

void MSameRealmView::errorfriendlyLoadingText() {
  if (friendlyLoadingView()) friendlyLoadingView()->showReloadViewWithText("加载失败，轻触屏幕重新加载");
}

void MSameRealmView::headerRefreshing() {
  // Only the offset is reset; the rows stay until initData() has the new page, so a failed refresh
  // keeps the old list.
  firstResult_ = 0;
  TagColorManager::singleton().clearColorCache();
  sdk::Analytics::shared().event("request_sameRealmDataDown");
  getSameRealmDataByNet(true);
}

void MSameRealmView::footerRefreshing() {
  // Unlike the loads from the top, this one keeps the colour cache, as the rows already shown
  // stay.
  firstResult_ = static_cast<int64_t>(m_tabelData_.size());
  sdk::Analytics::shared().event("request_sameRealmDataUp");
  getSameRealmDataByNet(true);
}

// Finds the user's card for the character now chosen. If he has cards for characters 7 and 9 of
// this game and characterId is 9, the first is passed over and the second returned. The result is
// a copy, so changing it leaves the list alone; null stands for no card.
base::Json MSameRealmView::getMySameRealm() const {
  if (!m_tabelData_.is_array() || m_tabelData_.empty()) return nullptr;
  const std::string me = GameCommon::myUserId();
  for (const auto& entry : m_tabelData_) {
    const base::Json user = entry.is_object() && entry.contains("user") ? entry["user"] : base::Json();
    if (GameCommon::fieldText(user, "userid") != me) continue;
    if (GameCommon::fieldText(entry, "sameRealmId").empty()) return nullptr;
    if (GameCommon::fieldText(entry, "gameid") == gameid && GameCommon::fieldText(entry, "characterId") == characterId) {
      return entry;
    }
  }
  return nullptr;
}

int64_t MSameRealmView::numberOfRows(ui::TableView&, int64_t) { return static_cast<int64_t>(m_tabelData_.size()); }

std::shared_ptr<ui::TableViewCell> MSameRealmView::cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  // A row outside the list gets a cell for a null entry instead of an index error.
  const base::Json entry = indexPath.row >= 0 && indexPath.row < static_cast<int64_t>(m_tabelData_.size())
                               ? m_tabelData_[indexPath.row]
                               : base::Json();
  auto cell = SameRealmCell::cellFor(tableView, entry, this);
  const base::Json user = entry.is_object() && entry.contains("user") ? entry["user"] : base::Json();
  // The own card shows no time.
  cell->timeLabel->setHidden(GameCommon::fieldText(user, "userid") == GameCommon::myUserId());
  return cell;
}

double MSameRealmView::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(m_tabelData_.size())) return 0;
  return SameRealmCell::rowHeight(m_tabelData_[indexPath.row]);
}

void MSameRealmView::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  if (m_tabelData_.empty() || indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(m_tabelData_.size())) return;
  sdk::Analytics::shared().event("request_sameRealmOnePersonInfo");
  const base::Json& entry = m_tabelData_[indexPath.row];
  const base::Json user = entry.is_object() && entry.contains("user") ? entry["user"] : base::Json();
  // The page is looked up by name with its inputs as JSON, and the delegate gets it only if one
  // was made.
  auto page = ScreenRegistry::make(
      "NewUserInfoController", base::Json{{"userId", GameCommon::fieldText(user, "userid")}, {"className", "MSameRealmView"}});
  if (delegate != nullptr && page) delegate->didEnterNextPageWithController(*this, page);
}

void MSameRealmView::tagOnClick(SameRealmCell&, SameRealmTagVIew&, const std::string& tagId) {
  // The tag's list starts from the game, character and realm shown now, with the tag added.
  // Without a delegate it is dropped unopened.
  auto list = std::make_shared<SameRealmByTagController>();
  list->gameid = gameid;
  list->characterId = characterId;
  list->realm = realm;
  list->tagId = tagId;
  if (delegate != nullptr) delegate->tagOnClick(*this, list, false);
}

// Cells ask here for a tag's colour; the editor in CreateSameRealmController takes it from the
// same shared manager.
ui::Color MSameRealmView::getTagColor(SameRealmCell&, const std::string& tagId) {
  return TagColorManager::singleton().getTagColor(tagId);
}
