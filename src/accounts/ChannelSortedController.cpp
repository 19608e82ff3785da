/*
 * Loads a ranked list and shows it as a table. viewDidLoad builds the table, then the hud, then
 * sends the first request; an array that comes back replaces iDataSouce_ and reloads the table,
 * whose callbacks read their rows from it. The place is nothing but the row index, so the order of
 * the reply decides the medals. The request callbacks hold a weak pointer and do nothing once the
 * screen is gone.
 */
#include "accounts/ChannelSortedController.h"

#include "accounts/ChannelSortedCell.h"
#include "accounts/ChannelViewController.h"
#include "accounts/OwnBackButton.h"
#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"

// The table was given this object as a raw pointer and may have another owner that keeps it
// longer, so both links are cut here. The check covers a screen whose view was never loaded.
ChannelSortedController::~ChannelSortedController() {
  if (m_tabView_) {
    m_tabView_->setDataSource(nullptr);
    m_tabView_->setDelegate(nullptr);
  }
}

// Works only while a shared_ptr owns the screen, so not from the constructor or destructor.
std::weak_ptr<ChannelSortedController> ChannelSortedController::weakRanking() {
  return std::static_pointer_cast<ChannelSortedController>(shared_from_this());
}

void ChannelSortedController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle(kTitle, false);
  Custom_tabbar::showTabBar().hideTabBar(true);
  setupTabView();
  // Made before the request below, whose start callback shows it on the first load.
  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("加载中...");
  view()->addSubview(hud);
  OwnBackButton::addTo(*this);
  getDataFromNet(false);
}

void ChannelSortedController::setupTabView() {
  const ui::Size screen = ui::Screen::main().size();
  m_tabView_ = std::make_shared<ui::TableView>(
      ui::Rect::make(0, startX, screen.width, view()->bounds().size.height - startX), ui::TableViewStyle::Plain);
  m_tabView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  m_tabView_->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  m_tabView_->setDataSource(this);
  m_tabView_->setDelegate(this);
  setExtraCellLineHidden(*m_tabView_);
  view()->addSubview(m_tabView_);
  addheadView(m_tabView_);

  auto footer = std::make_shared<ui::Label>(ui::Rect::make(0, 0, screen.width, 40));
  footer->setFont(ui::Font::boldSystemFont(12));
  footer->setTextAlignment(ui::TextAlignment::Center);
  footer->setText(kFooterText);
  footer->setTextColor(GameCommon::colorWithHexString("#999"));
  m_tabView_->setTableFooterView(footer);
}

// Asks from the first row again rather than for the next page: with nothing shown maxSize is 20,
// with 40 shown it is 60. The reply can therefore replace the list as a whole, with no merging of
// pages.
void ChannelSortedController::getDataFromNet(bool refresh) {
  const size_t shown = iDataSouce_.is_array() ? iDataSouce_.size() : 0;
  const base::Json params{{"firstResult", "0"},
                          {"maxSize", std::to_string(shown == 0 ? kPageSize : static_cast<int64_t>(shown) + kPageSize)},
                          {"gameid", gameId_}};
  // Without a game id no request goes out and no callback would end the pull-down, so it is ended
  // here.
  if (GameCommon::isEmtity(gameId_)) {
    if (m_tabView_) endHeaderFreshing(*m_tabView_);
    return;
  }
  const auto weak = weakRanking();
  RequestForResultManager::singleton().requestResult(
      params,
      [weak, refresh] {
        auto self = weak.lock();
        // A pull-down passes refresh as true and keeps the hud out of the way; only the first load
        // shows it.
        if (self && !refresh && self->hud) self->hud->show(true);
      },
      RequestCode::kPublicAccounts358,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        self->endHeaderFreshing(*self->m_tabView_);
        // Another kind of reply leaves the old rows in place, so iDataSouce_ stays an array, as
        // the table callbacks expect.
        if (!entity.is_array()) return;
        self->iDataSouce_ = entity;
        self->m_tabView_->reloadData();
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        self->endHeaderFreshing(*self->m_tabView_);
        self->showErrorMsg(error);
      },
      className());
}

int64_t ChannelSortedController::numberOfRows(ui::TableView&, int64_t) {
  return static_cast<int64_t>(iDataSouce_.size());
}

double ChannelSortedController::heightForRow(ui::TableView&, const ui::IndexPath&) {
  return ChannelSortedCell::kRowHeight;
}

std::shared_ptr<ui::TableViewCell> ChannelSortedController::cellForRow(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ChannelSortedCell>(tableView.dequeueReusableCell("cellRSS"));
  if (!cell) {
    cell = std::make_shared<ChannelSortedCell>(ui::TableViewCellStyle::Default, "cellRSS");
    // A reused cell has been widened already. The medal below depends on the row, so it is set
    // each time.
    cell->setSizeToNormal();
  }
  cell->setMoreSmallIcon(static_cast<int32_t>(indexPath.row));
  cell->setBackgroundColor(ui::Color::whiteColor());
  const auto row = static_cast<size_t>(indexPath.row);
  if (row < iDataSouce_.size()) {
    const base::Json& record = iDataSouce_[row];
    cell->iBigTitleLab()->setText(GameCommon::fieldText(record, "name"));
    cell->iSmallTitleLab()->setText(GameCommon::fieldText(record, "introduction"));
    UIImageViewNetImage::setImageWithURL(*cell->iChannelIconImg(),
                                         ImageService::getImageUrl3(GameCommon::fieldText(record, "img"), 80),
                                         ui::Image::named("channelPlaceholder"));
  }
  return cell;
}

void ChannelSortedController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  const auto row = static_cast<size_t>(indexPath.row);
  auto detail = std::make_shared<ChannelViewController>();
  // A row beyond the data opens the page with an empty id.
  detail->setChannelId(row < iDataSouce_.size() ? GameCommon::fieldText(iDataSouce_[row], "id") : std::string());
  if (auto* navigation = navigationController()) navigation->pushViewController(detail, true);
}
