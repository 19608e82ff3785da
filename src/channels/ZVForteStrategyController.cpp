/*
 * Lists a channel's articles page by page, with refresh, load-more and a delete menu on a long
 * press. m_dataArray_ stands behind all of it: answers are merged into it through pages_, the row
 * callbacks read it, and the delete and the two notifications change it and then reload the table.
 * pages_ also adds the paging fields to each request, so it has to be placed, by restart or
 * moveAfterLastOf, before anayze runs. Request callbacks hold the screen weakly and do nothing
 * once it is gone.
 */
#include "channels/ZVForteStrategyController.h"

#include <algorithm>

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "base/NotificationCenter.h"
#include "base/NumberText.h"
#include "base/UserDefaults.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "ui/Color.h"
#include "ui/ImageView.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/MenuController.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "characters/views/ZVForteStategyCell.h"

namespace {

// The notification carries an untyped pointer, so whoever posts these two names must pass a
// base::Json. The fallback is static because a reference to it is returned.
const base::Json& strategyObject(const base::Notification& note) {
  static const base::Json none;
  return note.object ? *static_cast<const base::Json*>(note.object) : none;
}

std::string strategyMyUserId() { return base::UserDefaults::standard().stringForKey("MyUserId").value_or(""); }

}  // namespace

// The observer blocks capture this and the table keeps it as a plain pointer, so both ties must be
// cut before the screen's memory goes.
ZVForteStrategyController::~ZVForteStrategyController() {
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (tableView_) {
    tableView_->setDataSource(nullptr);
    tableView_->setDelegate(nullptr);
  }
}

std::weak_ptr<ZVForteStrategyController> ZVForteStrategyController::weakStrategy() {
  return std::static_pointer_cast<ZVForteStrategyController>(shared_from_this());
}

void ZVForteStrategyController::viewWillAppear(bool animated) {
  BaseChannelContentController::viewWillAppear(animated);
  Custom_tabbar::showTabBar().hideTabBar(true);
}

void ZVForteStrategyController::viewDidLoad() {
  BaseChannelContentController::viewDidLoad();
  const ui::Size screen = ui::Screen::main().bounds().size;
  tableView_ = std::make_shared<ui::TableView>(
      ui::Rect::make(0, startX, screen.width, screen.height - startX - ChannelContentBottomView::kHeight),
      ui::TableViewStyle::Plain);
  tableView_->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  addheadView(tableView_);
  addFootView(tableView_);
  setExtraCellLineHidden(*tableView_);
  view()->addSubview(tableView_);
  baseViewAddFriendlyLoadingView(tableView_->frame());
  auto& center = base::NotificationCenter::defaultCenter();
  center.addObserver(this, "addChannelComment", nullptr,
                     [this](const base::Notification& note) { addChannelCommentNotification(strategyObject(note)); });
  center.addObserver(this, "rssZanSuccessful", nullptr,
                     [this](const base::Notification& note) { rssZanSuccessfulNotification(strategyObject(note)); });
  isAllowPublish = false;
  createTopBarView();
  tableView_->setShowsVerticalScrollIndicator(false);
  // Both must be ready before anayze: the request takes its place from pages_, and the list has to
  // be an array for the rows to be counted and merged.
  pages_.restart();
  m_dataArray_ = base::Json::array();
  anayze();
  channelInfoViewLoadData(true);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
}

void ZVForteStrategyController::anayze() {
  const base::Json params = pages_.addedTo(base::Json{{"channelId", channelId}});
  // The loading text appears only while there are no rows, so a refresh leaves the loaded articles
  // readable.
  if (!m_dataArray_.empty())
    hidefriendlyLoadingText();
  else
    showfriendlyLoadingText();
  auto weak = weakStrategy();
  RequestForResultManager::singleton().requestResult(
      params, nullptr, RequestCode::kChannels760,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto screen = weak.lock();
        if (!screen) return;
        // The loading signs end before the answer is examined, so a malformed one cannot leave
        // them spinning. Both ends are stopped because this callback does not know whether the
        // header or the footer asked.
        screen->hidefriendlyLoadingText();
        screen->endHeaderFreshing(*screen->tableView_);
        screen->endFooterFreshing(*screen->tableView_);
        if (!entity.is_object()) return;
        // A missing contentList, or one that is not an array, counts as an empty page.
        const base::Json page =
            entity.contains("contentList") && entity["contentList"].is_array() ? entity["contentList"] : base::Json::array();
        screen->pages_.take(screen->m_dataArray_, page);
        screen->tableView_->reloadData();
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto screen = weak.lock();
        if (!screen) return;
        // A failure leaves m_dataArray_ alone, so articles loaded earlier stay in the list.
        screen->endHeaderFreshing(*screen->tableView_);
        screen->endFooterFreshing(*screen->tableView_);
        screen->errorfriendlyLoadingText();
        screen->showErrorMsg(error);
      },
      "");
}

// The rows are not cleared here; they stay on view until the answer to the first page arrives.
void ZVForteStrategyController::headerRefreshing() {
  pages_.restart();
  anayze();
}

void ZVForteStrategyController::footerRefreshing() {
  if (!pages_.moveAfterLastOf(m_dataArray_)) {
    // Nothing to page after: the footer ends at once instead of spinning until another answer.
    endFooterFreshing(*tableView_);
    return;
  }
  anayze();
}

void ZVForteStrategyController::referBottomView() {
  BaseChannelContentController::referBottomView();
  // The table may not exist yet when this runs, in which case viewDidLoad gives it its first
  // frame.
  if (!tableView_) return;
  const ui::Size screen = ui::Screen::main().bounds().size;
  // With isGuanZhu at 1 the table takes over the bottom bar's space. On a screen 568 high, with a
  // startX of 64 and a bar of 44, say, its height goes from 460 to 504.
  const bool barHidden = base::integerValue(isGuanZhu) == 1;
  tableView_->setFrame(ui::Rect::make(
      0, startX, screen.width, screen.height - startX - (barHidden ? 0 : ChannelContentBottomView::kHeight)));
}

// ---- Rows ----

int64_t ZVForteStrategyController::numberOfRows(ui::TableView&, int64_t) {
  return static_cast<int64_t>(m_dataArray_.size());
}

// Measures with a cell that is never shown: setting the title updates its cellHeight, which is
// then read. Only the title is filled in, so it must be the same field cellForRow shows. A row
// beyond the list is measured with an empty title.
double ZVForteStrategyController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  if (!sizingCell_) sizingCell_ = std::make_shared<ZVForteStategyCell>(ui::TableViewCellStyle::Default, "cellID");
  const auto row = static_cast<size_t>(indexPath.row);
  sizingCell_->setName(row < m_dataArray_.size() ? GameCommon::fieldText(m_dataArray_[row], "title") : "");
  return sizingCell_->cellHeight;
}

std::shared_ptr<ui::TableViewCell> ZVForteStrategyController::cellForRow(ui::TableView& tableView,
                                                                         const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ZVForteStategyCell>(tableView.dequeueReusableCell("cellID"));
  const bool fresh = !cell;
  if (fresh) cell = std::make_shared<ZVForteStategyCell>(ui::TableViewCellStyle::Default, "cellID");
  // The tag tells longPressToDo which row was pressed, so it is set on every use and not only for
  // new cells.
  cell->setTag(indexPath.row);
  const auto row = static_cast<size_t>(indexPath.row);
  if (row < m_dataArray_.size()) {
    const base::Json& article = m_dataArray_[row];
    cell->setName(GameCommon::fieldText(article, "title"));
    cell->setTime(GameCommon::fieldText(article, "createDate"));
    cell->setHeadImage(GameCommon::fieldText(article, "imgUrl"));
    cell->setContent(GameCommon::fieldText(article, "summary"));
    // nullopt is passed for articles without a video, so that a reused cell does not keep the
    // length from its former row.
    cell->setPlaytimestr(base::integerValue(GameCommon::fieldText(article, "isVideo")) == 1
                             ? std::optional<std::string>(GameCommon::fieldText(article, "videoLength"))
                             : std::nullopt);
  }
  // The recognizer is added only to new cells. A reused one still has its own, and adding another
  // each time would make one press fire repeatedly.
  if (fresh) {
    auto press = std::make_shared<ui::LongPressGestureRecognizer>([this](ui::GestureRecognizer& r) { longPressToDo(r); });
    press->setMinimumPressDuration(0.5);
    cell->addGestureRecognizer(press);
  }
  return cell;
}

void ZVForteStrategyController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, false);
  const auto row = static_cast<size_t>(indexPath.row);
  if (row >= m_dataArray_.size()) return;
  // The whole article goes to the page as its parameter. If the registry makes no page, the tap
  // only deselects the row.
  auto page = ScreenRegistry::make("ChannelRssContentController", m_dataArray_[row]);
  if (!page) return;
  if (auto* navigation = navigationController()) navigation->pushViewController(page, true);
}

// ---- The moderator's delete ----

void ZVForteStrategyController::longPressToDo(ui::GestureRecognizer& recognizer) {
  // The recognizer reports several states during one press; acting on Began alone opens the menu
  // once.
  if (recognizer.state() != ui::GestureRecognizerState::Began) return;
  // The delete right is stored per user: for the id "42" the key is "meIsAnim_42". A missing or
  // empty value, or a number other than 1, ends the press without a menu.
  const auto flag = base::UserDefaults::standard().stringForKey("meIsAnim_" + strategyMyUserId());
  if (!flag || flag->empty() || base::integerValue(*flag) != 1) return;
  auto* cell = dynamic_cast<ZVForteStategyCell*>(recognizer.view());
  if (!cell) return;
  // The menu item carries no row, so deleteAction finds it here.
  handlerIndex_ = cell->tag();
  onLongClickContext(*cell);
}

void ZVForteStrategyController::onLongClickContext(ZVForteStategyCell& cell) {
  auto& menu = ui::MenuController::shared();
  menu.setMenuItems({ui::MenuItem{"删除", [this] { deleteAction(); }}});
  const ui::Rect panel = cell.bgView->frame();
  // The target starts at the panel's middle: a panel at y = 10 with a height of 80 gives a target
  // from 50 to 130. It is given in the superview's coordinates, as the frame is.
  menu.setTargetRect(ui::Rect::make(panel.x(), panel.y() + panel.height() / 2, panel.width(), panel.height()),
                     cell.bgView->superview());
  menu.setMenuVisible(true, true);
}

void ZVForteStrategyController::deleteAction() {
  // The list can shrink while the menu is open, for instance after a refresh, so the remembered
  // row is checked again.
  if (handlerIndex_ < 0 || handlerIndex_ >= static_cast<int64_t>(m_dataArray_.size())) return;
  channelInfoDeleteContent(m_dataArray_[static_cast<size_t>(handlerIndex_)]);
}

void ZVForteStrategyController::channelInfoDeleteContent(const base::Json& article) {
  if (hud) hud->show(true);
  auto weak = weakStrategy();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"contentId", GameCommon::fieldText(article, "contentId")},
                 {"channelId", channelId},
                 {"userId", strategyMyUserId()}},
      nullptr, RequestCode::kChannels768,
      [weak, article](const io::HttpOperationRef&, const base::Json&) {
        auto screen = weak.lock();
        if (!screen) return;
        if (screen->hud) screen->hud->hide(true);
        screen->showMessageWindowWithContent("删除成功", 0);
        // The row is found by comparing articles, not by its index, which may have shifted during
        // the request. The list changes only after the server has confirmed; on failure it stays
        // as it was.
        base::Json kept = base::Json::array();
        for (const auto& entry : screen->m_dataArray_)
          if (entry != article) kept.push_back(entry);
        screen->m_dataArray_ = std::move(kept);
        screen->tableView_->reloadData();
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto screen = weak.lock();
        if (!screen) return;
        if (screen->hud) screen->hud->hide(true);
        screen->showErrorMsg(error);
      },
      "");
}

// ---- Notifications ----

void ZVForteStrategyController::addChannelCommentNotification(const base::Json& comment) {
  const std::string id = GameCommon::fieldText(comment, "contentId");
  for (auto& article : m_dataArray_) {
    if (GameCommon::fieldText(article, "contentId") != id) continue;
    article["commentCount"] = std::to_string(base::integerValue(GameCommon::fieldText(article, "commentCount")) + 1);
    break;
  }
  if (tableView_) tableView_->reloadData();
}

void ZVForteStrategyController::rssZanSuccessfulNotification(const base::Json& praise) {
  const std::string id = GameCommon::fieldText(praise, "contentId");
  for (auto& article : m_dataArray_) {
    if (GameCommon::fieldText(article, "contentId") != id) continue;
    // The like state and counts are taken over from the notification rather than added up, so
    // receiving the same one twice gives the same result.
    article["isZan"] = GameCommon::fieldText(praise, "isZan");
    article["deliveredCount"] = GameCommon::fieldText(praise, "deliveredCount");
    // The count an article's page is opened with: the like given there is in it next time.
    article["zanCount"] = GameCommon::fieldText(praise, "deliveredCount");
    break;
  }
  if (tableView_) tableView_->reloadData();
}
