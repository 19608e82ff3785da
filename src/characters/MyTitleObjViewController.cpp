/*
 * Keeps one list, m_showDataArray, behind the table: filled from the store first, then replaced by
 * the server's answer. A tap on an eye goes through a guard to a request; once that succeeds, the
 * store is rewritten, then the list's "hide" fields, then the rows are reloaded. Two flags steer
 * the guard: flagCanClick blocks taps while a change is under way, and flagMoreThanOneLight lifts
 * that block when several titles are marked as shown. Request and timer callbacks hold the screen
 * weakly, so they do nothing to it once it is gone.
 */
#include "characters/MyTitleObjViewController.h"

#include "app/GameCommon.h"
#include "base/NumberText.h"
#include "base/Timer.h"
#include "characters/CharacterAndTitleService.h"
#include "characters/TitleObjDetailViewController.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "net/UserManager.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"

namespace {

// Gives a null value unless the entry is an object holding an object under "titleObj", so
// cellForRow can read its fields without checking the shape first.
base::Json titleObjOf(const base::Json& entry) {
  if (!entry.is_object()) return base::Json();
  const auto found = entry.find("titleObj");
  return found != entry.end() && found->is_object() ? *found : base::Json();
}

}  // namespace

MyTitleObjViewController::~MyTitleObjViewController() {
  // Pending timers are stopped, and the table's pointers back to this screen are cleared because
  // the table is shared and could outlive it.
  if (noticeTimer_) noticeTimer_->invalidate();
  if (tapPauseTimer_) tapPauseTimer_->invalidate();
  if (m_showTitleObjTable) {
    m_showTitleObjTable->setDataSource(nullptr);
    m_showTitleObjTable->setDelegate(nullptr);
  }
}

// Works only while the screen is held by a shared_ptr, so it must not be called from a constructor
// or the destructor.
std::weak_ptr<MyTitleObjViewController> MyTitleObjViewController::weakSelf() {
  return std::static_pointer_cast<MyTitleObjViewController>(shared_from_this());
}

void MyTitleObjViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  m_showDataArray = base::Json::array();
  const ui::Size screen = ui::Screen::main().size();
  m_showTitleObjTable = std::make_shared<ui::TableView>(ui::Rect::make(0, startX, screen.width, screen.height - startX));
  m_showTitleObjTable->setDelegate(this);
  m_showTitleObjTable->setDataSource(this);
  m_showTitleObjTable->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  setExtraCellLineHidden(*m_showTitleObjTable);
  m_showTitleObjTable->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  view()->addSubview(m_showTitleObjTable);

  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("查询中...");
  view()->addSubview(hud);

  // The table and the hud must exist by now: the first call reloads the table, and the second
  // one's start callback shows the hud. Stored rows come first so that there is something to see
  // while the request runs.
  loadTitlesFromDB();
  loadTitlesFromNet();
  flagCanClick = true;
  setTopViewWithTitle(kTitle, true);
}

void MyTitleObjViewController::viewDidAppear(bool animated) {
  BaseViewController::viewDidAppear(animated);
  // Runs at every appearance, on whichever rows are held then, and may itself send a change.
  checkDataSourceAdjust(m_showDataArray);
}

void MyTitleObjViewController::backButtonClick(ui::Control*) {
  if (auto* navigation = navigationController()) navigation->popViewController(true);
}

// ---- Loading ----

void MyTitleObjViewController::loadTitlesFromDB() {
  m_showDataArray = CharacterAndTitleService::singleton().getTitlesOrderdFromDBWithUserId(
      GameCommon::defaultsText("MyUserId"));
  // Anything but an array becomes an empty one, since the row count is taken directly from this
  // value's size.
  if (!m_showDataArray.is_array()) m_showDataArray = base::Json::array();
  m_showTitleObjTable->reloadData();
}

void MyTitleObjViewController::loadTitlesFromNet() {
  const std::string userId = GameCommon::defaultsText("MyUserId");
  auto weak = weakSelf();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"userid", userId}},
      [weak] {
        if (auto screen = weak.lock()) screen->hud->show(true);
      },
      RequestCode::kCharacterDetails352,
      [weak, userId](const io::HttpOperationRef&, const base::Json& entity) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->hud->hide(true);
        // An array replaces the rows even when empty, which clears the list and shows the notice;
        // only a non-empty one is written to the store. An answer of another shape leaves the
        // present rows in place.
        if (entity.is_array()) {
          screen->m_showDataArray = entity;
          if (!entity.empty()) {
            CharacterAndTitleService::singleton().saveTitlesOrdered(entity, userId);
          } else {
            screen->showMessageWithContent(kNoTitleText);
          }
        }
        screen->m_showTitleObjTable->reloadData();
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->hud->hide(true);
        screen->showErrorMsg(error);
      },
      className());
}

// ---- The shown title ----

void MyTitleObjViewController::checkDataSourceAdjust(const base::Json& titles) {
  // An empty list is left alone, as there is no first title to fall back on. With three titles,
  // two shown sets the flag that opens every eye, one shown changes nothing, and none shown sends
  // row 0 without a notice.
  if (!titles.is_array() || titles.empty()) return;
  size_t shown = 0;
  for (const auto& title : titles)
    if (CharacterAndTitleService::isShowTitleByDict(title)) ++shown;
  if (shown > 1) {
    flagMoreThanOneLight = true;
  } else if (shown == 0) {
    // Taps are blocked before sending, so that the user's own choice can't overlap this silent
    // change.
    flagCanClick = false;
    eyeBtnCickByRow(0, false);
    m_showTitleObjTable->reloadData();
  }
}

void MyTitleObjViewController::eyeBtnCick(MyTitleObjShowCell& cell) {
  if (!cell.myIndexPath) return;
  if (!flagMoreThanOneLight) {
    // The shown title is replaced, never switched off; a pending change takes no other tap.
    if (cell.isTitleShowLight || !flagCanClick) return;
  }
  // Cleared before the request goes out; eyeBtnCickByRow sets it again on each way out while the
  // screen lives: a bad row, a failure, or the pause after success.
  flagCanClick = false;
  eyeBtnCickByRow(cell.myIndexPath->row, true);
}

void MyTitleObjViewController::eyeBtnCickByRow(int64_t row, bool showIsChanging) {
  // The row may no longer exist if the list was replaced since the cell was filled. The callers
  // have already blocked taps, so they are allowed again before leaving.
  if (row < 0 || static_cast<size_t>(row) >= m_showDataArray.size()) {
    flagCanClick = true;
    return;
  }
  // The id is taken now and carried through the callbacks, so the change stays with this title
  // even if the rows are replaced before the answer.
  const std::string holdingId = GameCommon::fieldText(m_showDataArray[static_cast<size_t>(row)], "id");
  const std::string userId = GameCommon::defaultsText("MyUserId");
  auto weak = weakSelf();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"titleShipId", holdingId}},
      [weak, showIsChanging] {
        auto screen = weak.lock();
        if (!screen || !showIsChanging) return;
        screen->hud->setLabelText("修改中...");
        screen->hud->show(true);
      },
      RequestCode::kCharacterDetails353,
      [weak, holdingId, userId, showIsChanging](const io::HttpOperationRef&, const base::Json&) {
        // The user's own record names his shown title (the own tab's head row reads it): it is
        // asked for again now that the title changed, whether or not the screen is still there.
        UserManager::singleton().requestUserFromNet(base::Json(userId));
        auto screen = weak.lock();
        if (!screen) return;
        screen->hud->hide(true);
        screen->flagMoreThanOneLight = false;
        // The other stored titles are hidden first, so that the store, which the profile pages
        // read, holds one shown title as the list does once the change is written.
        auto& service = CharacterAndTitleService::singleton();
        // With holdings 5, 7 and 9 and 7 chosen, 5 and 9 are stored with "1" (hidden) here, then 7
        // with "0" (shown) below. Entries without an id are skipped.
        for (const auto& entry : screen->m_showDataArray) {
          const std::string other = GameCommon::fieldText(entry, "id");
          if (other != holdingId && !GameCommon::isEmtity(other)) service.changTitleHideState(other, "1", nullptr);
        }
        service.changTitleHideState(holdingId, "0", [weak, holdingId, showIsChanging](bool, const std::string&) {
          auto screen = weak.lock();
          if (!screen) return;
          // The list follows only after the store has reported back on the chosen title, and
          // changTitleState reloads the table itself.
          screen->changTitleState(holdingId);
          if (!showIsChanging) return;
          // A notice still waiting from an earlier change is dropped, so two quick changes don't
          // each announce themselves.
          if (screen->noticeTimer_) screen->noticeTimer_->invalidate();
          screen->noticeTimer_ = base::Timer::scheduled(kNoticeDelay, false, [weak](base::Timer&) {
            if (auto screen = weak.lock()) screen->showMessageWindowWithContent(kChangedText, 0);
          });
        });
        // After a success taps stay blocked for kTapPause, counted from the answer; restarting the
        // timer keeps an older one from ending the pause early. A failure allows taps at once.
        if (screen->tapPauseTimer_) screen->tapPauseTimer_->invalidate();
        screen->tapPauseTimer_ = base::Timer::scheduled(kTapPause, false, [weak](base::Timer&) {
          if (auto screen = weak.lock()) screen->flagCanClick = true;
        });
        if (!showIsChanging) screen->m_showTitleObjTable->reloadData();
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->hud->hide(true);
        screen->showErrorMsg(error);
        screen->flagCanClick = true;
      },
      className());
}

// Rewrites "hide" in each object entry, not just the two that differ, so any number of shown
// titles shrinks to one: for holding 7, rows 5, 7, 9 become "1", "0", "1". An id that matches no
// row hides them all.
void MyTitleObjViewController::changTitleState(const std::string& holdingId) {
  for (auto& entry : m_showDataArray) {
    if (!entry.is_object()) continue;
    entry["hide"] = GameCommon::fieldText(entry, "id") == holdingId ? "0" : "1";
  }
  m_showTitleObjTable->reloadData();
}

// ---- Rows ----

int64_t MyTitleObjViewController::numberOfRows(ui::TableView&, int64_t) {
  return static_cast<int64_t>(m_showDataArray.size());
}

std::shared_ptr<ui::TableViewCell> MyTitleObjViewController::cellForRow(ui::TableView& tableView,
                                                                        const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<MyTitleObjShowCell>(tableView.dequeueReusableCell("Cell"));
  if (!cell) {
    cell = std::make_shared<MyTitleObjShowCell>(ui::TableViewCellStyle::Value1, "Cell");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
  }
  const size_t row = static_cast<size_t>(indexPath.row);
  // A row beyond the list gives a null entry instead of an out-of-range read.
  const base::Json entry = row < m_showDataArray.size() ? m_showDataArray[row] : base::Json();
  const base::Json titleObj = titleObjOf(entry);
  const std::string rarenum = GameCommon::fieldText(titleObj, "rarenum");
  // A rarity of 3 picks "rarenum_smallN_3". Without one the image is set to null, which also
  // removes the badge a reused cell had before.
  cell->heardImg->setImage(GameCommon::isEmtity(rarenum) ? nullptr : ui::Image::named("rarenum_smallN_" + rarenum));
  cell->nameLabel->setText(GameCommon::fieldText(titleObj, "title"));
  cell->nameLabel->setTextColor(
      GameCommon::getAchievementColorWithLevel(static_cast<uint64_t>(std::max<int64_t>(0, base::integerValue(rarenum)))));
  UIImageViewNetImage::setImageWithURL(
      *cell->gameImg,
      ImageService::getImageUrl3(base::Json(GameCommon::putoutgameIconWithGameId(GameCommon::fieldText(entry, "gameid"))), 30));
  cell->characterLabel->setText(GameCommon::fieldText(entry, "charactername"));
  // Set on each fill because cells are reused: the taps report the cell, and its row is known only
  // from this path.
  cell->myIndexPath = indexPath;
  cell->myCellDelegate = this;
  const bool shown = CharacterAndTitleService::isShowTitleByDict(entry);
  cell->eyeBtn->setSelected(shown);
  // The same answer drives the eye's look and the flag eyeBtnCick reads, so the two must be set
  // together.
  cell->isTitleShowLight = shown;
  return cell;
}

void MyTitleObjViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  // The table may have no cell for the path; the cast then gives null and nothing opens.
  if (auto cell = std::dynamic_pointer_cast<MyTitleObjShowCell>(tableView.cellForRow(indexPath)))
    showCellSelectClick(*cell);
}

void MyTitleObjViewController::showCellSelectClick(MyTitleObjShowCell& cell) {
  auto details = std::make_shared<TitleObjDetailViewController>();
  // The whole list goes along with the index, so the details start at the tapped title but have
  // the others too. A cell without a path starts at the first.
  details->titleObjArray = m_showDataArray;
  details->showIndex = cell.myIndexPath ? cell.myIndexPath->row : 0;
  details->isFriendTitle = false;
  if (auto* navigation = navigationController()) navigation->pushViewController(details, true);
}
