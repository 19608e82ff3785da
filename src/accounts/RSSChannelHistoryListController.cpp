/*
 * Fetches an account's articles page by page and shows them as cards in a table. viewDidLoad
 * resets the paging state and sends the first request; the table's foot and the base's reload hook
 * send the later ones through the same getInfoFromNet. pageArrived appends the reply to m_array_,
 * which the table reads by row, and notes in infoId_ where the next page starts. The account's id
 * must be set before the view loads.
 */
#include "accounts/RSSChannelHistoryListController.h"

#include "accounts/RSSChannelDetailsViewController.h"
#include "accounts/RSSListCell.h"
#include "app/Custom_tabbar.h"
#include "app/DateTimeManager.h"
#include "app/GameCommon.h"
#include "base/UserDefaults.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "widgets/FriendlyLoadingView.h"

// The table is shared and may outlive the controller, yet it points back to it as data source and
// delegate, so both links are cut here.
RSSChannelHistoryListController::~RSSChannelHistoryListController() {
  if (m_myTableView_) {
    m_myTableView_->setDataSource(nullptr);
    m_myTableView_->setDelegate(nullptr);
  }
}

std::weak_ptr<RSSChannelHistoryListController> RSSChannelHistoryListController::weakHistory() {
  return std::static_pointer_cast<RSSChannelHistoryListController>(shared_from_this());
}

void RSSChannelHistoryListController::viewDidLoad() {
  BaseChannelContentController::viewDidLoad();
  // Page 0 marks the first request, which goes out without an infoId.
  m_currentPage_ = 0;
  m_array_ = base::Json::array();
  const ui::Size screen = ui::Screen::main().size();
  // The base's own channel id stays empty: no bar below, so the list reaches the bottom.
  const ui::Rect frame = ui::Rect::make(0, startX, screen.width, screen.height - startX);
  m_myTableView_ = std::make_shared<ui::TableView>(frame, ui::TableViewStyle::Plain);
  m_myTableView_->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  m_myTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  m_myTableView_->setDataSource(this);
  m_myTableView_->setDelegate(this);
  view()->addSubview(m_myTableView_);
  addFootView(m_myTableView_);
  baseViewAddFriendlyLoadingView(frame);
  createTopBarView();
  setTitleText(kTitle);
  // This list has no use for the base's info button and bottom bar; either may be null, hence the
  // tests.
  if (infoButton()) infoButton()->setHidden(true);
  if (bottomView()) bottomView()->setHidden(true);
  // Comes last because the callbacks use the table and the loading view set up above.
  getInfoFromNet();
}

void RSSChannelHistoryListController::viewWillAppear(bool animated) {
  BaseChannelContentController::viewWillAppear(animated);
  Custom_tabbar::showTabBar().hideTabBar(true);
}

// Asks for the page after the last one received. The replies dereference the table, so viewDidLoad
// must have made it first.
void RSSChannelHistoryListController::getInfoFromNet() {
  base::Json params{{"userid", base::UserDefaults::standard().stringForKey("MyUserId").value_or("")},
                    {"chlId", rss_channelId_},
                    {"maxSize", "10"}};
  // If the first page ended with article 21, the second request carries infoId 21 and the server
  // goes on from there.
  if (m_currentPage_ != 0) params["infoId"] = infoId_.value_or("");
  const auto weak = weakHistory();
  RequestForResultManager::singleton().requestResult(
      params,
      [weak] {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->show(true);
        self->showfriendlyLoadingText();
      },
      RequestCode::kPublicAccounts360,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        if (auto self = weak.lock()) self->pageArrived(entity);
      },
      [weak](const io::HttpOperationRef&, const base::Json&) {
        auto self = weak.lock();
        if (!self) return;
        // A failure leaves m_currentPage_ and infoId_ as they were, so the next try asks for the
        // same page.
        if (self->hud) self->hud->hide(true);
        self->endFooterFreshing(*self->m_myTableView_);
        self->errorfriendlyLoadingText();
      },
      className());
}

void RSSChannelHistoryListController::pageArrived(const base::Json& entity) {
  if (hud) hud->hide(true);
  // Ended before the reply's shape is checked, so that an unusable reply does not leave the foot
  // refreshing.
  endFooterFreshing(*m_myTableView_);
  if (!entity.is_array()) return;
  for (const auto& item : entity) m_array_.push_back(item);
  // Tests the whole list rather than this page: an empty later page leaves the cards in place, and
  // the prompt appears only when there is nothing at all to show.
  if (!m_array_.empty()) {
    hidefriendlyLoadingText();
    infoId_ = GameCommon::fieldText(m_array_.back(), "id");
  } else {
    showPromptViewWithTextBtnEnable(kEmptyText);
  }
  m_myTableView_->reloadData();
  // Counts array replies, even empty ones; a reply of another shape has returned above and does
  // not move the paging on.
  ++m_currentPage_;
}

int64_t RSSChannelHistoryListController::numberOfRows(ui::TableView&, int64_t) {
  return static_cast<int64_t>(m_array_.size());
}

std::shared_ptr<ui::TableViewCell> RSSChannelHistoryListController::cellForRow(ui::TableView& tableView,
                                                                               const ui::IndexPath& indexPath) {
  // The cast gives null both when no cell is waiting and when it is of another type; a new one is
  // made in either case.
  auto cell = std::dynamic_pointer_cast<RSSListCell>(tableView.dequeueReusableCell("myCell"));
  if (!cell) cell = std::make_shared<RSSListCell>(ui::TableViewCellStyle::Default, "myCell");
  cell->delegate = this;
  // didCellActionWith reads the row back from this tag. It stays right because new articles are
  // only added at the end, so earlier rows keep their numbers.
  cell->setTag(indexPath.row);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  const base::Json& article = m_array_[static_cast<size_t>(indexPath.row)];
  cell->titleLB->setText(GameCommon::fieldText(article, "title"));
  // The card stands 15 in from the row's top and sides, so that its foot ends inside the row.
  cell->topImageView->setFrame(ui::Rect::make(kCardInset, kCardInset, ui::Screen::main().size().width - 2 * kCardInset,
                                              kCardHeight));
  cell->timeLB->setText(DateTimeManager::singleton().compareMessageTime(GameCommon::fieldText(article, "releaseTime"), true));
  // The picture is asked for at twice its frame: a frame of 300 by 150 requests 600 by 300.
  const ui::Rect picture = cell->topImage->frame();
  UIImageViewNetImage::setImageWithURL(
      *cell->topImage,
      ImageService::getImageUrl(GameCommon::fieldText(article, "img"), static_cast<int64_t>(picture.size.width * 2),
                                static_cast<int64_t>(picture.size.height * 2)),
      ui::Image::named("bg_20150109B"));
  cell->describLB->setText(GameCommon::fieldText(article, "introduction"));
  cell->topTimeLabel->setHidden(true);
  return cell;
}

// Selecting a row only clears the selection; the article opens through the card's own action,
// didCellActionWith.
void RSSChannelHistoryListController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
}

void RSSChannelHistoryListController::didCellActionWith(RSSListCell& cell) {
  const auto row = static_cast<size_t>(cell.tag());
  // A negative tag turns into a huge unsigned number, so this one test stops both ends of the
  // range.
  if (row >= m_array_.size()) return;
  auto page = std::make_shared<RSSChannelDetailsViewController>();
  page->setDetailMsgId(GameCommon::fieldText(m_array_[row], "id"));
  if (auto* navigation = navigationController()) navigation->pushViewController(page, true);
}
