/*
 * Shows an account's stored messages with the latest page at the bottom and earlier pages added on
 * top. viewDidLoad reads page 0 from the local store, and each pull on the header reads the next
 * page. The read runs on a background queue and hands its result to pageRead on the main queue,
 * where m_array_ and the table change together. isCard decides between an article card and a chat
 * bubble, for the height as well as the cell. The channel's id and name are needed before the view
 * loads.
 */
#include "accounts/RSSChannelListController.h"

#include "accounts/ChannelManager.h"
#include "accounts/ChannelViewController.h"
#include "accounts/RSSChannelDetailsViewController.h"
#include "accounts/RSSListCell.h"
#include "app/Custom_tabbar.h"
#include "app/DateTimeManager.h"
#include "app/GameCommon.h"
#include "base/Queue.h"
#include "base/Timer.h"
#include "chat/bubbles/RSSChatCell.h"
#include "media/UIImageViewNetImage.h"
#include "messages/views/UILabelPBEmojiLabel.h"
#include "net/ImageService.h"
#include "store/DataStoreManager.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

// The table holds plain pointers to this controller and may outlive it, so they are cleared first.
RSSChannelListController::~RSSChannelListController() {
  if (m_myTableView_) {
    m_myTableView_->setDataSource(nullptr);
    m_myTableView_->setDelegate(nullptr);
  }
}

std::weak_ptr<RSSChannelListController> RSSChannelListController::weakList() {
  return std::static_pointer_cast<RSSChannelListController>(shared_from_this());
}

void RSSChannelListController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  m_array_ = base::Json::array();
  m_currentPage_ = 0;
  dateIsNull_ = false;
  setTopViewWithTitle(channelName_, true);
  const ui::Size screen = ui::Screen::main().size();
  m_myTableView_ = std::make_shared<ui::TableView>(ui::Rect::make(0, startX, screen.width, screen.height - startX),
                                                   ui::TableViewStyle::Plain);
  m_myTableView_->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  m_myTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  m_myTableView_->setDataSource(this);
  m_myTableView_->setDelegate(this);
  view()->addSubview(m_myTableView_);
  addheadView(m_myTableView_);
  // The rows arrive later through the main queue, so the table is still empty when this returns.
  getInfoFromLocol();
  const auto weak = weakList();
  auto more = rightButton(ui::Image::named("personInfo"), nullptr, [weak](ui::Control&) {
    if (auto self = weak.lock()) self->moreButtonClick();
  });
  more->setBackgroundColor(ui::Color::clear());
  view()->addSubview(more);
}

void RSSChannelListController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  Custom_tabbar::showTabBar().hideTabBar(true);
}

void RSSChannelListController::viewDidAppear(bool animated) {
  BaseViewController::viewDidAppear(animated);
  // The unread count is cleared under the key kChannelsRow, not under this account's id.
  DataStoreManager::clearUnReadMsg(ChannelManager::kChannelsRow);
}

void RSSChannelListController::headerRefreshing() {
  // Raised before the read, because getInfoFromLocol takes the page number from this member.
  ++m_currentPage_;
  getInfoFromLocol();
}

void RSSChannelListController::getInfoFromLocol() {
  // The page and the channel id are copied, so the background read touches no members and the
  // result still knows which page it belongs to.
  const int64_t page = m_currentPage_;
  const std::string channelId = channelId_;
  // The read holds the screen weakly: the screen is only ever let go on the main thread, and a
  // page read for a screen the user left is dropped.
  const std::weak_ptr<RSSChannelListController> weak =
      std::static_pointer_cast<RSSChannelListController>(shared_from_this());
  auto read = [weak, page, channelId] {
    base::Queue::global().async([weak, page, channelId] {
      // The second argument is how many entries to skip: if kPageSize were 20, page 2 would skip
      // 40 and read up to 20.
      base::Json entries = DataStoreManager::qureyMoreRRSWithChannelID(channelId, page * kPageSize, kPageSize);
      // The array and the table are changed on the main queue only, so the entries are moved over
      // there instead of being stored from the background.
      base::Queue::main().async([weak, page, entries = std::move(entries)] {
        if (auto self = weak.lock()) self->pageRead(page, entries);
      });
    });
  };
  if (page <= 0) {
    read();
    return;
  }
  // A later page comes a second after the pull, so that the header shows it is refreshing.
  base::Timer::scheduled(kLaterPageDelay, false, [read](base::Timer&) { read(); });
}

void RSSChannelListController::pageRead(int64_t page, const base::Json& entries) {
  if (page <= 0) {
    // Page 0 replaces the whole list, and a result that is not an array counts as an empty one.
    // The list then scrolls to its last row; with no entries that row would be -1, hence the test.
    m_array_ = entries.is_array() ? entries : base::Json::array();
    m_myTableView_->reloadData();
    if (!m_array_.empty())
      m_myTableView_->scrollToRow({0, static_cast<int64_t>(m_array_.size()) - 1}, ui::TableViewScrollPosition::Bottom,
                                  false);
    return;
  }
  // Called for an empty page too, since that call is what ends the header's refresh.
  appendMessagesToTable(entries);
  // An empty array means the store has nothing earlier. A result that is not an array proves
  // nothing of the kind, so it does not set the flag.
  if (entries.is_array() && entries.empty()) {
    dateIsNull_ = true;
    // Draws the top row again, so that cellForRow can put the notice there now that dateIsNull_ is
    // set.
    m_myTableView_->reloadData();
    if (!m_array_.empty()) m_myTableView_->scrollToRow({0, 0}, ui::TableViewScrollPosition::Bottom, false);
  }
}

// Puts an earlier page in front of the rows already shown without moving what the user sees. A
// page [a, b] before [c] gives [a, b, c], with rows 0 and 1 inserted.
void RSSChannelListController::appendMessagesToTable(const base::Json& page) {
  if (!page.is_array() || page.empty()) {
    endHeaderFreshing(*m_myTableView_);
    return;
  }
  base::Json entries = page;
  for (const auto& shown : m_array_) entries.push_back(shown);
  ui::Point offset = m_myTableView_->contentOffset();
  std::vector<ui::IndexPath> inserted;
  for (size_t i = 0; i < page.size(); ++i) {
    inserted.push_back({0, static_cast<int64_t>(i)});
    // The offset grows by the height of the new rows: two rows of 100 and 160 push the old ones
    // down by 260, and so the offset too. rowHeight also serves heightForRow, which keeps the sum
    // equal to the real layout.
    offset.y += rowHeight(page[i]);
  }
  // Without this the insert and the change of offset could be seen as a jump. The switch is static
  // and affects other views, so it has to be turned on again below.
  ui::View::setAnimationsEnabled(false);
  m_myTableView_->beginUpdates();
  // Swapped inside the update block, so that by endUpdates numberOfRows equals the old count plus
  // the inserted rows. A mismatch would break the table's update.
  m_array_ = std::move(entries);
  m_myTableView_->insertRows(inserted, ui::TableViewRowAnimation::None);
  m_myTableView_->endUpdates();
  m_myTableView_->setContentOffset(offset, false);
  ui::View::setAnimationsEnabled(true);
  endHeaderFreshing(*m_myTableView_);
}

// An entry without a msgType counts as a card. rowHeight and cellForRow both ask here, so a row's
// height always fits the kind of cell it gets.
bool RSSChannelListController::isCard(const base::Json& entry) {
  const std::string msgType = GameCommon::fieldText(entry, "msgType");
  return msgType.empty() || msgType == "channelDetails";
}

double RSSChannelListController::rowHeight(const base::Json& entry) const {
  if (isCard(entry)) return kCardHeight;
  // A bubble's height follows its text: a title measured at 40 high gives a row of 100.
  return RSSChatCell::sizeForEmojiText(UILabelPBEmojiLabel::getStr(GameCommon::fieldText(entry, "title"))).height + 60;
}

std::string RSSChannelListController::getMessageTime(const std::string& time) const {
  return DateTimeManager::singleton().compareMessageTime(time, false);
}

int64_t RSSChannelListController::numberOfRows(ui::TableView&, int64_t) {
  return static_cast<int64_t>(m_array_.size());
}

double RSSChannelListController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  return rowHeight(m_array_[static_cast<size_t>(indexPath.row)]);
}

std::shared_ptr<ui::TableViewCell> RSSChannelListController::cellForRow(ui::TableView& tableView,
                                                                        const ui::IndexPath& indexPath) {
  const base::Json& entry = m_array_[static_cast<size_t>(indexPath.row)];
  if (!isCard(entry)) {
    // Bubbles and cards are reused under separate identifiers, so a waiting cell of one kind is
    // not offered for the other.
    auto cell = std::dynamic_pointer_cast<RSSChatCell>(tableView.dequeueReusableCell("normalMsgCell"));
    if (!cell) cell = std::make_shared<RSSChatCell>(ui::TableViewCellStyle::Value1, "normalMsgCell");
    cell->senderAndTimeLabel()->setHidden(false);
    cell->senderAndTimeLabel()->setText(getMessageTime(GameCommon::fieldText(entry, "releaseTime")));
    cell->setMyChatCellDelegate(this);
    cell->setMessageDictionary(base::makeJsonRef(entry));
    cell->setMyself(false);
    cell->setTeamChat(false);
    cell->setChatType("normal");
    cell->setRowNumber(indexPath.row);
    cell->setInfoDict(base::makeJsonRef(entry));
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<RSSListCell>(tableView.dequeueReusableCell("myCell"));
  if (!cell) cell = std::make_shared<RSSListCell>(ui::TableViewCellStyle::Default, "myCell");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->setTag(indexPath.row);
  cell->titleLB->setText(GameCommon::fieldText(entry, "title"));
  // The time goes into topTimeLabel on this screen, so the card's own time label is hidden.
  cell->timeLB->setHidden(true);
  const double w = ui::Screen::main().size().width;
  // The picture is requested at twice the screen width less 50: a screen 375 wide asks for 650 by
  // 300.
  UIImageViewNetImage::setImageWithURL(
      *cell->topImage, ImageService::getImageUrl(GameCommon::fieldText(entry, "img"), static_cast<int64_t>((w - 50) * 2), 300),
      ui::Image::named("bg_20150109B"));
  cell->describLB->setText(GameCommon::fieldText(entry, "introduction"));
  cell->delegate = this;
  cell->topTimeLabel->setText(
      DateTimeManager::singleton().compareMessageTime(GameCommon::fieldText(entry, "releaseTime"), true));
  cell->useListLayout();
  // Replaces the time set just above, so it must come after it. Because that time is set for each
  // card, a reused cell does not carry the notice to another row.
  if (dateIsNull_ && indexPath.row == 0) cell->topTimeLabel->setText(kAllShownText);
  return cell;
}

void RSSChannelListController::didCellActionWith(RSSListCell& cell) {
  // The row the card shows now (rows above it may have come since it was drawn).
  const auto indexPath = m_myTableView_->indexPathForCell(cell);
  // There is no index path when the table no longer shows the cell, and the row must still lie
  // within the array.
  if (!indexPath || static_cast<size_t>(indexPath->row) >= m_array_.size()) return;
  auto page = std::make_shared<RSSChannelDetailsViewController>();
  page->setDetailMsgId(GameCommon::fieldText(m_array_[static_cast<size_t>(indexPath->row)], "id"));
  if (auto* navigation = navigationController()) navigation->pushViewController(page, true);
}

void RSSChannelListController::chatUserHeadImgClicked(KKChatCell& cell) {
  auto detail = std::make_shared<ChannelViewController>();
  const base::JsonRef message = cell.message();
  // The channel comes from the message in the cell; a cell without one passes an empty value
  // rather than dereferencing null.
  detail->setChannelId(GameCommon::fieldText(message ? *message : base::Json(), "chlId"));
  if (auto* navigation = navigationController()) navigation->pushViewController(detail, true);
}

// Opens the same kind of page as a tap on a bubble's head, but for the screen's own channel id, so
// it does not depend on a message being loaded.
void RSSChannelListController::moreButtonClick() {
  auto detail = std::make_shared<ChannelViewController>();
  detail->setChannelId(channelId_);
  if (auto* navigation = navigationController()) navigation->pushViewController(detail, true);
}
