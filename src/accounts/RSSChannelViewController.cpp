/*
 * Shows the channel list read from DataStoreManager in one table, with m_array_ as the copy the
 * table draws from. Each appearance and each "updatechannel" notification reads the store afresh
 * and reloads the table, and a drawn row with an empty name asks ChannelManager for that channel's
 * info. Taps, head clicks and deletions find their entry in m_array_ by position but carry its
 * "chilId" onward, so work that finishes later does not depend on a row number. Completions hold
 * the screen weakly and do nothing once it has gone.
 */
#include "accounts/RSSChannelViewController.h"

#include "accounts/ChannelManager.h"
#include "accounts/ChannelMsgViewController.h"
#include "accounts/ChannelViewController.h"
#include "accounts/RSSChannelListController.h"
#include "app/Custom_tabbar.h"
#include "app/DateTimeManager.h"
#include "app/GameCommon.h"
#include "app/TempData.h"
#include "base/NotificationCenter.h"
#include "base/NumberText.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "store/DataStoreManager.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

// The notification handler and the table refer to this screen by bare pointer, and tableView()
// hands out shared ownership, so the table may outlive the screen. Both ties are cut here;
// m_tabView_ is still null when viewDidLoad never ran.
RSSChannelViewController::~RSSChannelViewController() {
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (m_tabView_) {
    m_tabView_->setDataSource(nullptr);
    m_tabView_->setDelegate(nullptr);
  }
}

// Works only while a shared_ptr owns the screen: shared_from_this throws otherwise, so neither a
// constructor nor a screen on the stack may reach it. viewDidLoad already depends on this.
std::weak_ptr<RSSChannelViewController> RSSChannelViewController::weakList() {
  return std::static_pointer_cast<RSSChannelViewController>(shared_from_this());
}

void RSSChannelViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  m_array_ = base::Json::array();
  setTopViewWithTitle(kTitle, true);
  Custom_tabbar::showTabBar().hideTabBar(true);
  base::NotificationCenter::defaultCenter().addObserver(
      this, "updatechannel", nullptr, [this](const base::Notification&) { onChannelInfosMessage(); });
  const ui::Size screen = ui::Screen::main().size();
  // The height gives up what the top offset takes, which keeps the table's bottom on the screen's
  // bottom: a startX of 64 on a height of 568 leaves 504.
  m_tabView_ = std::make_shared<ui::TableView>(ui::Rect::make(0, startX, screen.width, screen.height - startX),
                                               ui::TableViewStyle::Plain);
  m_tabView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  m_tabView_->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  m_tabView_->setDataSource(this);
  m_tabView_->setDelegate(this);
  setExtraCellLineHidden(*m_tabView_);
  view()->addSubview(m_tabView_);

  // The button ends up inside this screen's own view, so a strong pointer in its handler would
  // form a cycle and the screen would never be released.
  const auto weak = weakList();
  auto more = rightButton(nullptr, nullptr, [weak](ui::Control&) {
    if (auto self = weak.lock()) self->openDirectory();
  });
  more->setTitle(std::string(kMoreTitle), ui::ControlState::Normal);
  more->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
  view()->addSubview(more);
}

void RSSChannelViewController::openDirectory() {
  auto directory = std::make_shared<ChannelMsgViewController>();
  directory->setGameId(TempData::sharedInstance().getGameid());
  if (auto* navigation = navigationController()) navigation->pushViewController(directory, true);
}

void RSSChannelViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  getDataFromDB();
}

// A store answer that is not an array becomes an empty list, so the row methods can always count
// and index m_array_. The list is replaced before the reload, because the table asks for its rows
// from the new one. Before viewDidLoad there is no table and only the list changes.
void RSSChannelViewController::getDataFromDB() {
  base::Json list = DataStoreManager::getChannelList();
  m_array_ = list.is_array() ? std::move(list) : base::Json::array();
  if (m_tabView_) m_tabView_->reloadData();
}

void RSSChannelViewController::onChannelInfosMessage() { getDataFromDB(); }

int64_t RSSChannelViewController::numberOfRows(ui::TableView&, int64_t) {
  return static_cast<int64_t>(m_array_.size());
}

std::shared_ptr<ui::TableViewCell> RSSChannelViewController::cellForRow(ui::TableView& tableView,
                                                                        const ui::IndexPath& indexPath) {
  // A reused cell still shows its former row, so every field below is set again, empty ones
  // included. The row index is used unchecked and relies on numberOfRows matching m_array_.
  auto cell = std::dynamic_pointer_cast<RSSChannelCell>(tableView.dequeueReusableCell("cellRSS"));
  if (!cell) cell = std::make_shared<RSSChannelCell>(ui::TableViewCellStyle::Default, "cellRSS");
  const base::Json& row = m_array_[static_cast<size_t>(indexPath.row)];
  const std::string name = GameCommon::fieldText(row, "name");
  const std::string img = GameCommon::fieldText(row, "img");
  const std::string chilId = GameCommon::fieldText(row, "chilId");
  cell->lineLabel1->setFrame(ui::Rect::make(0, 70, ui::Screen::main().size().width, 0.5));
  cell->myDelegate = this;
  // insert reports true only the first time an id goes in, so a nameless channel drawn three times
  // is asked for once. The name is tested first, which keeps named channels out of the set.
  if (GameCommon::isEmtity(name) && askedForName_.insert(chilId).second)
    ChannelManager::singleton().requestChannelInfo(chilId);
  UIImageViewNetImage::setImageWithURL(*cell->headImageV, ImageService::getImageStr(img, 90),
                                       ui::Image::named("channelPlaceholder"));
  cell->contentLabel->setText(GameCommon::fieldText(row, "title"));
  cell->nameLabel->setText(name);
  cell->timeLabel->setText(
      DateTimeManager::singleton().compareMessageTime(GameCommon::fieldText(row, "releaseTime"), true));
  cell->setMsgUnreadCount(base::integerValue(GameCommon::fieldText(row, "chlInfoCount")), false);
  return cell;
}

void RSSChannelViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  // The cast turns a negative row into a huge number, so this one comparison rejects both ends of
  // the range.
  if (static_cast<size_t>(indexPath.row) >= m_array_.size()) return;
  const base::Json& row = m_array_[static_cast<size_t>(indexPath.row)];
  const std::string chilId = GameCommon::fieldText(row, "chilId");
  const std::string name = GameCommon::fieldText(row, "name");
  // Id and name were copied out because m_array_ may be replaced before the completion runs. The
  // article list opens from the completion, whatever result it reports.
  const auto weak = weakList();
  DataStoreManager::changeChanelCount(chilId, [weak, chilId, name](bool, std::string) {
    auto self = weak.lock();
    if (!self) return;
    auto list = std::make_shared<RSSChannelListController>();
    list->setChannelId(chilId);
    list->setChannelName(name);
    if (auto* navigation = self->navigationController()) navigation->pushViewController(list, true);
  });
}

// Cells are reused and hold no channel id, so the cell's present position is looked up. A cell
// without a position, or one past the list's end, opens nothing.
void RSSChannelViewController::clickHeadImage(RSSChannelCell& cell) {
  const auto indexPath = m_tabView_->indexPathForCell(cell);
  if (!indexPath || static_cast<size_t>(indexPath->row) >= m_array_.size()) return;
  auto detail = std::make_shared<ChannelViewController>();
  detail->setChannelId(GameCommon::fieldText(m_array_[static_cast<size_t>(indexPath->row)], "chilId"));
  if (auto* navigation = navigationController()) navigation->pushViewController(detail, true);
}

void RSSChannelViewController::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                  const ui::IndexPath& indexPath) {
  if (style != ui::TableViewCellEditingStyle::Delete) return;
  if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= m_array_.size()) return;
  const std::string chilId = GameCommon::fieldText(m_array_[static_cast<size_t>(indexPath.row)], "chilId");
  // The row stays until the local deletion completes, and only the id is carried over. If "b"
  // stood at row 1 and a reload has since put a new entry on top, it is found at row 2.
  const auto weak = weakList();
  ChannelManager::deleteChannelLocally(chilId, [weak, chilId] {
    if (auto self = weak.lock()) self->deleteMsgObTable(chilId);
  });
}

// Stops at the first match. When a reload has already dropped the channel, nothing matches and the
// table is left alone.
void RSSChannelViewController::deleteMsgObTable(const std::string& chilId) {
  // The deleted account's row, wherever it stands now.
  for (size_t i = 0; i < m_array_.size(); ++i) {
    if (GameCommon::fieldText(m_array_[i], "chilId") != chilId) continue;
    // The entry must go before deleteRows, since the table takes its row count from m_array_ and
    // that count has to agree with the removal.
    m_array_.erase(i);
    m_tabView_->deleteRows({ui::IndexPath{0, static_cast<int64_t>(i)}}, ui::TableViewRowAnimation::Fade);
    return;
  }
}
