/*
 * Shows a channel's items in a table with banners above them, or a single item loaded by its id
 * when isSingleItem holds. Items live in m_dataArray_ as shared JSON references: a cached list is
 * shown first, the first page from the network replaces it and later pages are appended. Praise,
 * votes and comment counts are written into the item itself, and a table reload then refills the
 * rows. Row actions put the tapped item into m_currentDataDic_, where the action sheet's follow-up
 * finds it. contentRowHeight and fillContentCell compute the same layout separately and must be
 * changed together.
 */
#include "channels/ChannelDetailViewController.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "app/TempData.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/NumberText.h"
#include "base/Timer.h"
#include "base/UserDefaults.h"
#include "channels/ChannelCommentListViewController.h"
#include "channels/ChannelContentControllFactory.h"
#include "channels/ChannelInfoController.h"
#include "channels/OptionStateView.h"
#include "channels/PublishChannelContentController.h"
#include "media/PhotoGroupView.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "sdk/Analytics.h"
#include "ui/AttributedString.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/LinkTextLabel.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"
#include "channels/base/BaseChannelContentController.h"
#include "web/H5PublicViewController.h"
#include "web/OtherWebViewController.h"

namespace {

// Reads note.object as a base::Json without checking its type, so posters of the observed names
// must pass the address of one. A notification without an object yields a shared null value. The
// reference is no longer valid than the poster's own value.
const base::Json& channelDetailObject(const base::Notification& note) {
  static const base::Json none;
  return note.object ? *static_cast<const base::Json*>(note.object) : none;
}

// Takes the leading number of a text: "120.5px" gives 120.5. std::stod throws on empty,
// non-numeric or out of range text, and that becomes 0, a size handlerImageSize can cope with.
double channelDetailNumber(const std::string& text) {
  try {
    size_t used = 0;
    const double value = std::stod(text, &used);
    return used ? value : 0;
  } catch (...) {
    return 0;
  }
}

// The picture's address alone decides; a missing width or height still counts as a picture, with
// size 0.
bool channelDetailHasPicture(const base::Json& item) { return !GameCommon::isEmtity(GameCommon::fieldText(item, "img")); }

// Gives 0 unless the channel is of type 3 and the item has an array of options. A result above 0
// therefore tells callers that item["voteOptions"] exists and may be indexed below that count.
int64_t channelDetailOptionCount(const base::Json& item, int64_t type) {
  if (type != 3 || !item.is_object() || !item.contains("voteOptions")) return 0;
  const base::Json& options = item["voteOptions"];
  return options.is_array() ? static_cast<int64_t>(options.size()) : 0;
}

// Empty when no user id is stored, so callers comparing ids must rule out the empty text first.
std::string channelDetailMyUserId() { return base::UserDefaults::standard().stringForKey("MyUserId").value_or(""); }

// The flag is stored per user: for the id 42 the key is "meIsAnim_42". No stored flag means no
// administrator.
bool channelDetailIsAdministrator() {
  const auto flag = base::UserDefaults::standard().stringForKey("meIsAnim_" + channelDetailMyUserId());
  return flag && base::integerValue(*flag) == 1;
}

}  // namespace

// The observers and the table hold plain pointers to this screen, and the table may be kept alive
// by others a little longer. Each is detached here so that none calls into a destroyed object. In
// single-item mode bottomView_ was not made, hence the null test.
ChannelDetailViewController::~ChannelDetailViewController() {
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (m_tableView_) {
    m_tableView_->setDataSource(nullptr);
    m_tableView_->setDelegate(nullptr);
  }
  if (bottomView_) bottomView_->setDelegate(nullptr);
}

// Request callbacks capture this weak reference, so a late answer finds nothing instead of keeping
// a closed screen alive. shared_from_this needs an owning shared_ptr, so this must not be called
// from the constructor or the destructor.
std::weak_ptr<ChannelDetailViewController> ChannelDetailViewController::weakDetail() {
  return std::static_pointer_cast<ChannelDetailViewController>(shared_from_this());
}

// The list and the paging are reset before startUI, because startUI already sends the first
// request and reads both.
void ChannelDetailViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  m_dataArray_.clear();
  pages_.restart();
  startUI();
}

// ---- Set-up ----

void ChannelDetailViewController::startUI() {
  const ui::Size screen = ui::Screen::main().bounds().size;
  // Leaves room for the bottom bar. The loading view uses this frame in both modes, while the
  // table of a single item is stretched below, since that mode has no bar.
  const ui::Rect listFrame =
      ui::Rect::make(0, startX, screen.width, screen.height - startX - ChannelContentBottomView::kHeight);
  m_tableView_ = std::make_shared<ui::TableView>(listFrame, ui::TableViewStyle::Plain);
  m_tableView_->setBackgroundColor(ui::Color::white(243 / 255.0));
  m_tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  m_tableView_->setDataSource(this);
  m_tableView_->setDelegate(this);
  view()->addSubview(m_tableView_);
  if (isSingleItem()) {
    m_tableView_->setFrame(ui::Rect::make(0, startX, screen.width, screen.height - startX));
    baseViewAddFriendlyLoadingView(listFrame);
    channelDetailLoadSingleContent();
  } else {
    // Paging, notifications, the bottom bar and the cache belong to the channel's list; a single
    // item has none of them.
    addheadView(m_tableView_);
    addFootView(m_tableView_);
    registeredNotification();
    baseViewAddFriendlyLoadingView(listFrame);
    createBottom();
    // The last saved first page fills the table until the answer comes. It has to be set before
    // channelDetailLoadData, which shows the loading text only when the list is empty. Anything
    // but an array counts as an empty list.
    const base::Json cached = GameCommon::getDefaultsInfo(cacheKey());
    setItems(cached.is_array() ? cached : base::Json::array(), false);
    m_tableView_->reloadData();
    channelDetailLoadData();
    channelInfoViewLoadData();
  }
  // Added after the table and the bottom bar, so it is drawn above them.
  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("请稍等...");
  view()->addSubview(hud);
  setTopViewWithTitle("详情", true);
  // The title has two lines, parted by a line break in initTitleMsg; a label limited to one line
  // would drop the second.
  if (baseTitleLabel) baseTitleLabel->setNumberOfLines(0);
  if (!isSingleItem()) {
    rightButton_ = rightButton(ui::Image::named("channel_info_normal.png"), ui::Image::named("channel_info_click.png"),
                               [this](ui::Control&) { rightButtonAction(); });
    view()->addSubview(rightButton_);
  }
  // Banners are asked for in both modes, as section 0 of the table shows them in both.
  requestBanner();
  // Comes after setTopViewWithTitle, because it replaces the plain title set there with the
  // channel's name and member count.
  initTitleMsg();
}

// Joins the name at size 15 and a second line at size 10. The count and the two texts after it are
// joined without blanks, so any spacing must be part of comparison or memberNickName. Called again
// whenever the count changes.
void ChannelDetailViewController::initTitleMsg() {
  ui::AttributedString text;
  ui::TextAttributes nameAttributes;
  nameAttributes.font = ui::Font::systemFont(15);
  text.append(BaseChannelContentController::titleName(channelName), nameAttributes);
  ui::TextAttributes countAttributes;
  countAttributes.font = ui::Font::systemFont(10);
  text.append("\n" + std::to_string(subscriberTotal) + comparison + memberNickName, countAttributes);
  text.setLineSpacing(0);
  if (!baseTitleLabel) return;
  baseTitleLabel->setTextAlignment(ui::TextAlignment::Center);
  baseTitleLabel->setAttributedText(text);
}

// Runs when the list opens and again after a vote. An answer that is not an object leaves the
// present details as they are.
void ChannelDetailViewController::channelInfoViewLoadData() {
  auto weak = weakDetail();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"channelId", channelId}}, nullptr, RequestCode::kChannels789,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto screen = weak.lock();
        if (!screen || !entity.is_object()) return;
        screen->channelInfoDict_ = entity;
        screen->reInitChannelInfo(screen->channelInfoDict_);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        if (auto screen = weak.lock()) screen->showErrorMsg(error);
      },
      "");
}

// Takes the details over from the answer, replacing what the opening screen passed in, even by
// empty text. Only the follow state is kept when the answer lacks it. The title and the bottom bar
// are redrawn at the end because both show these fields.
void ChannelDetailViewController::reInitChannelInfo(const base::Json& info) {
  type = base::integerValue(GameCommon::fieldText(info, "type"));
  channelName = GameCommon::fieldText(info, "name");
  subscriberTotal = base::integerValue(GameCommon::fieldText(info, "subscriberTotal"));
  memberNickName = GameCommon::fieldText(info, "memberNickName");
  comparison = GameCommon::fieldText(info, "comparison");
  ownerUserId = GameCommon::fieldText(info, "masterId");
  const std::string following = GameCommon::fieldText(info, "isGuanZhu");
  if (!GameCommon::isEmtity(following)) isGuanZhu = following;
  initTitleMsg();
  referBottomView();
}

// Picture and text of the left button are chosen here once, so type has to be set before the view
// loads.
void ChannelDetailViewController::createBottom() {
  const ui::Size screen = ui::Screen::main().bounds().size;
  bottomView_ = std::make_shared<ChannelContentBottomView>(ui::Rect::make(
      0, screen.height - ChannelContentBottomView::kHeight, screen.width, ChannelContentBottomView::kHeight));
  bottomView_->setBackgroundColor(ui::Color::rgb255(38, 39, 36));
  bottomView_->setDelegate(this);
  if (type == 3) {
    bottomView_->setLeftBtnImage("toupiao.png");
    bottomView_->setLeftBtnText("发表投票");
  } else {
    bottomView_->setLeftBtnImage("fabiao.png");
    bottomView_->setLeftBtnText("发表");
  }
  view()->addSubview(bottomView_);
  referBottomView();
}

// Without a bar there is nothing to do. That happens in single-item mode, where a vote asks for
// the channel's details again and reInitChannelInfo ends up here.
void ChannelDetailViewController::referBottomView() {
  if (!bottomView_) return;
  bottomView_->referBottomView(true, base::integerValue(isGuanZhu) != 0, ownerUserId);
}

void ChannelDetailViewController::attentionChannel() {
  auto weak = weakDetail();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"channelId", channelId}},
      [weak] {
        if (auto screen = weak.lock(); screen && screen->hud) screen->hud->show(true);
      },
      RequestCode::kChannels779,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto screen = weak.lock();
        if (!screen) return;
        if (screen->hud) screen->hud->hide(true);
        // A successful answer is enough to count as following; the body is examined only
        // afterwards, for the member count and the channel.
        screen->isGuanZhu = "1";
        screen->referBottomView();
        if (!entity.is_object()) return;
        // When the answer has no channel, observers get a null JSON value and not a null pointer.
        const base::Json channel = entity.contains("channel") ? entity["channel"] : base::Json();
        // The answer counts the user among the members: the title says so at once.
        const std::string members = GameCommon::fieldText(channel, "subscriberTotal");
        if (!GameCommon::isEmtity(members)) {
          screen->subscriberTotal = base::integerValue(members);
          screen->initTitleMsg();
        }
        // Passes the address of a local value, so observers must read it during the call and copy
        // what they want to keep.
        base::NotificationCenter::defaultCenter().post("attentionChannelSuccessful", &channel);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto screen = weak.lock();
        if (!screen) return;
        if (screen->hud) screen->hud->hide(true);
        screen->showErrorMsg(error);
      },
      "");
}

// Reports that the user leaves the channel. The callbacks touch nothing of the screen, which is
// about to close, so no weak reference is needed; a failure is ignored. Without a channel id there
// is nothing to report.
void ChannelDetailViewController::backToChannelDetail() {
  if (GameCommon::isEmtity(channelId)) return;
  RequestForResultManager::singleton().requestResult(
      base::Json{{"channelId", channelId}}, nullptr, RequestCode::kChannels771,
      [](const io::HttpOperationRef&, const base::Json& entity) {
        base::log::debug("channel leave report: " + entity.dump());
      },
      [](const io::HttpOperationRef&, const base::Json&) {}, "");
}

// The ways out of the screen overridden here each send the leave report first and then let the
// base class do the closing. A new way out has to do the same, or the report is missed.
void ChannelDetailViewController::backButtonClick(ui::Control* sender) {
  backToChannelDetail();
  BaseViewController::backButtonClick(sender);
}

void ChannelDetailViewController::backTolastPage(ui::GestureRecognizer* sender) {
  backToChannelDetail();
  BaseViewController::backTolastPage(sender);
}

void ChannelDetailViewController::ceshi() {
  backToChannelDetail();
  BaseViewController::ceshi();
}

void ChannelDetailViewController::rightButtonAction() {
  auto info = std::make_shared<ChannelInfoController>();
  info->channelId = channelId;
  if (auto* navigation = navigationController()) navigation->pushViewController(info, true);
}

// The publishing screen needs the id to know where to post and the type to know what kind of
// content to take.
void ChannelDetailViewController::channelDetailCreateContent(ChannelContentBottomView&) {
  auto publish = std::make_shared<PublishChannelContentController>();
  publish->setChannelId(channelId);
  publish->setChannelType(type);
  if (auto* navigation = navigationController()) navigation->pushViewController(publish, true);
}

void ChannelDetailViewController::channelDetailAttentionChannel(ChannelContentBottomView&) { attentionChannel(); }

// ---- Loading ----

void ChannelDetailViewController::setItems(const base::Json& list, bool append) {
  // Clearing comes before the check for an array, so replacing with something else leaves an empty
  // list, while appending it changes nothing. Each element gets a reference of its own, which rows
  // and pending requests can share.
  if (!append) m_dataArray_.clear();
  if (!list.is_array()) return;
  for (const auto& item : list) m_dataArray_.push_back(base::makeJsonRef(item));
}

// Repeats the request that fits the mode. The paging is left where it stands, so a repeated list
// request asks for the same page.
void ChannelDetailViewController::baseViewReloadData() {
  if (isSingleItem())
    channelDetailLoadSingleContent();
  else
    channelDetailLoadData();
}

// The paging goes back to the start before the request, since the request reads it and the answer
// then replaces the list. The old rows stay visible until that answer.
void ChannelDetailViewController::headerRefreshing() {
  pages_.restart();
  channelDetailLoadData();
  requestBanner();
}

void ChannelDetailViewController::footerRefreshing() {
  if (m_dataArray_.empty()) {
    // Nothing to page after: the footer ends at once instead of spinning until another answer.
    endFooterFreshing(*m_tableView_);
    return;
  }
  // The next page is asked relative to the last item shown, so the paging must be moved before the
  // request is built. Items put in at the front by contentListRefresh do not disturb it.
  pages_.moveAfter(*m_dataArray_.back());
  channelDetailLoadData();
}

// Serves the first load, the pull to refresh and the paging; pages_ alone decides which page is
// asked for. The loading text appears only over an empty list, so rows already shown are not
// covered.
void ChannelDetailViewController::channelDetailLoadData() {
  const base::Json params = pages_.addedTo(base::Json{{"channelId", channelId}});
  if (!m_dataArray_.empty())
    hidefriendlyLoadingText();
  else
    showfriendlyLoadingText();
  auto weak = weakDetail();
  RequestForResultManager::singleton().requestResult(
      params, nullptr, RequestCode::kChannels760,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->hidefriendlyLoadingText();
        // Either the header or the footer may have started this request, so both are ended, here
        // and on failure.
        screen->endHeaderFreshing(*screen->m_tableView_);
        screen->endFooterFreshing(*screen->m_tableView_);
        if (entity.is_object()) {
          const base::Json list =
              entity.contains("contentList") && entity["contentList"].is_array() ? entity["contentList"] : base::Json();
          // On the first page the answer replaces the list and is saved for the next opening;
          // later pages are appended and not saved, so the cache holds one page. An answer object
          // without a contentList array empties the list on the first page but leaves the saved
          // copy alone.
          const bool first = screen->pages_.onFirstPage();
          if (first && list.is_array()) GameCommon::saveDefaultsInfo(list, screen->cacheKey());
          screen->setItems(list, !first);
          screen->m_tableView_->reloadData();
        }
        // Runs after the list is updated, because it looks at m_dataArray_ to show or remove the
        // empty view.
        screen->detailEmtyView();
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto screen = weak.lock();
        if (!screen) return;
        // A failure ends the refresh but keeps the rows shown so far.
        screen->endHeaderFreshing(*screen->m_tableView_);
        screen->endFooterFreshing(*screen->m_tableView_);
        screen->errorfriendlyLoadingText();
        screen->showErrorMsg(error);
      },
      "");
}

// The answer is the item itself, not a list holding it. It becomes the one row of the table and is
// not written to the cache.
void ChannelDetailViewController::channelDetailLoadSingleContent() {
  showfriendlyLoadingText();
  auto weak = weakDetail();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"contentId", contentId}}, nullptr, RequestCode::kChannels764,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->hidefriendlyLoadingText();
        if (entity.is_object()) {
          screen->m_dataArray_.push_back(base::makeJsonRef(entity));
          screen->m_tableView_->reloadData();
        }
        screen->detailEmtyView();
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->hidefriendlyLoadingText();
        screen->showErrorMsg(error);
      },
      "");
}

// ---- The empty view ----

void ChannelDetailViewController::createEmtyView() {
  // Built once and then reused; detailEmtyView adds, moves and removes it.
  if (eView_) return;
  const double W = ui::Screen::main().bounds().width();
  eView_ = std::make_shared<ui::View>(ui::Rect::make(0, 0, W, m_tableView_->frame().height()));
  eView_->setBackgroundColor(ui::Color::white(243 / 255.0));
  auto picture = std::make_shared<ui::ImageView>(ui::Rect::make((W - 320) / 2, 40, 320, 171.5));
  picture->setImage(ui::Image::named("channel_emty_image.jpg"));
  eView_->addSubview(picture);
  // 20 points below the picture: 40 + 171.5 + 20 = 231.5.
  emptyLabel_ = std::make_shared<ui::Label>(ui::Rect::make(0, 231.5, W, 40));
  emptyLabel_->setTextAlignment(ui::TextAlignment::Center);
  emptyLabel_->setTextColor(ui::Color::white(178 / 255.0));
  emptyLabel_->setFont(ui::Font::systemFont(12));
  emptyLabel_->setNumberOfLines(0);
  emptyLabel_->setText(kEmptyText);
  eView_->addSubview(emptyLabel_);
}

// Brings the empty view in line with the list, so it has to be called after each change to the
// items or the banners. The view is a child of the table and scrolls with it.
void ChannelDetailViewController::detailEmtyView() {
  if (!m_tableView_) return;
  if (!m_dataArray_.empty()) {
    if (eView_) eView_->removeFromSuperview();
    return;
  }
  createEmtyView();
  // With banners the view starts beneath their row, so they stay visible and can be tapped.
  const double top = banners_.is_array() && !banners_.empty() ? BannerCell::rowHeight(banners_) : 0;
  eView_->setFrame(ui::Rect::make(0, top, eView_->frame().width(), eView_->frame().height()));
  // Skips adding the view when it already hangs in the table; then only its frame has changed.
  if (eView_->superview() != m_tableView_.get()) m_tableView_->addSubview(eView_);
}

// ---- Notifications ----

void ChannelDetailViewController::registeredNotification() {
  // The handlers keep a bare this, which is sound only because the destructor removes the
  // observers. Only the list mode registers, so votes made on a single item's screen reach the
  // list beneath it through these notifications.
  auto& center = base::NotificationCenter::defaultCenter();
  const auto observe = [&](const char* name, std::function<void(const base::Notification&)> handler) {
    // Removes an earlier registration of the same name, so running this twice does not make a
    // handler fire twice.
    center.removeObserver(this, name);
    center.addObserver(this, name, nullptr, std::move(handler));
  };
  observe("channelDetailRefresh", [this](const base::Notification& note) {
    if (note.object) contentListRefresh(channelDetailObject(note));
  });
  observe("deleteChannelComment",
          [this](const base::Notification& note) { deleteChannelCommentNotification(channelDetailObject(note)); });
  observe("addChannelComment",
          [this](const base::Notification& note) { addChannelCommentNotification(channelDetailObject(note)); });
  observe("optopnAction", [this](const base::Notification& note) { optopnActionNotification(channelDetailObject(note)); });
  // Here the object is the channel's id itself, not an object with fields, so it is turned into
  // text first.
  observe("cancelAttentionChannelSuccessful", [this](const base::Notification& note) {
    cancelAttentionChannelSuccessfulNotification(GameCommon::getNewStringWithId(channelDetailObject(note)).value_or(""));
  });
}

// Compares ids as text and returns the first match. The reference is the one held by the list, so
// a change to it shows up at the next reload. Null when the item is not loaded, for instance
// because its page has not been fetched.
base::JsonRef ChannelDetailViewController::findItem(const std::string& id) const {
  for (const auto& item : m_dataArray_)
    if (GameCommon::fieldText(*item, "contentId") == id) return item;
  return nullptr;
}

// A newly published item goes to the top and the table scrolls there to show it. The empty view is
// removed in case this is the first item.
void ChannelDetailViewController::contentListRefresh(const base::Json& item) {
  if (item.is_null()) return;
  m_dataArray_.insert(m_dataArray_.begin(), base::makeJsonRef(item));
  m_tableView_->reloadData();
  m_tableView_->setContentOffset(ui::Point{0, 0}, true);
  detailEmtyView();
}

void ChannelDetailViewController::deleteChannelCommentNotification(const base::Json& comment) {
  if (comment.is_object()) {
    if (auto item = findItem(GameCommon::fieldText(comment, "contentId"))) {
      // Counts are kept as text: "3" becomes "2". A count below 1 is left alone, so it cannot turn
      // negative.
      const int64_t count = base::integerValue(GameCommon::fieldText(*item, "commentCount"));
      if (count >= 1) (*item)["commentCount"] = std::to_string(count - 1);
    }
  }
  m_tableView_->reloadData();
}

void ChannelDetailViewController::addChannelCommentNotification(const base::Json& comment) {
  if (comment.is_object()) {
    if (auto item = findItem(GameCommon::fieldText(comment, "contentId"))) {
      // The counterpart of the deletion above: "4" becomes "5". An item that is not in the list is
      // passed over.
      const int64_t count = base::integerValue(GameCommon::fieldText(*item, "commentCount"));
      (*item)["commentCount"] = std::to_string(count + 1);
    }
  }
  m_tableView_->reloadData();
}

// Takes over the result of a vote, found by contentId. The animtion flag is set for the next
// filling of the row, which hands it to the vote bars and then clears it. If this screen posted
// the vote itself, the same values are simply written again.
void ChannelDetailViewController::optopnActionNotification(const base::Json& vote) {
  if (vote.is_object()) {
    if (auto item = findItem(GameCommon::fieldText(vote, "contentId"))) {
      const base::Json options =
          vote.contains("voteOptions") && vote["voteOptions"].is_array() ? vote["voteOptions"] : base::Json::array();
      (*item)["voteOptions"] = options;
      (*item)["deliveredCount"] = GameCommon::fieldText(vote, "deliveredCount");
      (*item)["animtion"] = "1";
    }
  }
  m_tableView_->reloadData();
}

void ChannelDetailViewController::cancelAttentionChannelSuccessfulNotification(const std::string& id) {
  // The notification goes out for whichever channel was left, so other channels' ids are ignored,
  // as is an empty one.
  if (id.empty() || id != channelId) return;
  // A follow raised the head's count of members; leaving lowers it again.
  if (base::integerValue(isGuanZhu) == 1 && subscriberTotal > 0) {
    // Reached only while the state still says following, so a repeated notification does not lower
    // the count twice: 12 becomes 11 and stays 11. That is why isGuanZhu is reset after the test
    // and not before.
    --subscriberTotal;
    initTitleMsg();
  }
  isGuanZhu = "0";
  referBottomView();
}

// ---- Banners ----

void ChannelDetailViewController::requestBanner() { requestBanner(TempData::sharedInstance().getGameid(), channelId); }

// paramNames and paramValues are parallel arrays: the value at an index belongs to the name at the
// same index.
void ChannelDetailViewController::requestBanner(const std::string& gameId, const std::string& id) {
  auto weak = weakDetail();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"gameid", GameCommon::getNewStringWithId(gameId)},
                 {"pos", 2},
                 {"paramNames", base::Json::array({"channelId"})},
                 {"paramValues", base::Json::array({id})}},
      [] {}, RequestCode::kBanners,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto screen = weak.lock();
        if (!screen) return;
        // An answer that is not an array counts as no banners, and the table then drops the banner
        // row. The empty view is placed again afterwards because its top depends on that row's
        // height.
        screen->banners_ = entity.is_array() ? entity : base::Json::array();
        screen->m_tableView_->reloadData();
        screen->detailEmtyView();
      },
      [weak](const io::HttpOperationRef&, const base::Json&) {
        if (auto screen = weak.lock()) screen->banners_ = base::Json::array();
      },
      "");
}

void ChannelDetailViewController::onClickBannerWithIndex(BannerCell&, const base::Json& bannerInfo) {
  actionBannerInfo(bannerInfo);
}

// Opens what a banner points to. Type 0 leads to a web page, 1 and 2 to screens made by name, and
// 3 to a channel's content through the factory.
void ChannelDetailViewController::actionBannerInfo(const base::Json& bannerInfo) {
  const int64_t bannerType = base::integerValue(GameCommon::fieldText(bannerInfo, "type"));
  static constexpr const char* kWords[] = {"publish", "RRSChannel", "onceDynamic", "channelContent"};
  // Guards the index into kWords on the next line, so it must stay in front of it. Type 2 is
  // counted as "banner_onceDynamic_Click".
  if (bannerType < 0 || bannerType > 3) return;
  sdk::Analytics::shared().event(fmt::format("banner_{}_Click", kWords[bannerType]));
  const base::Json shareParams =
      bannerInfo.is_object() && bannerInfo.contains("shareParams") ? bannerInfo["shareParams"] : base::Json();
  std::shared_ptr<ui::ViewController> screen;
  if (bannerType == 0) {
    // Share parameters select the page that works from them; without them the banner's plain
    // address is opened in the general web page.
    if (shareParams.is_object()) {
      auto page = std::make_shared<H5PublicViewController>();
      page->setDataDic(shareParams);
      page->setMmType(ChannelContentControllFactory::kActivityMmType);
      screen = page;
    } else {
      auto page = std::make_shared<OtherWebViewController>();
      page->setUrlLink(GameCommon::fieldText(bannerInfo, "url"));
      page->setTitletext("活动");
      page->setIsShowTitle("1");
      screen = page;
    }
  } else {
    // The remaining types find their target id inside params. Without it nothing opens, although
    // the click has been counted.
    if (!shareParams.is_object() || !shareParams.contains("params") || !shareParams["params"].is_object()) return;
    const base::Json& params = shareParams["params"];
    if (bannerType == 1) {
      screen = ScreenRegistry::make("RSSChannelDetailsViewController",
                                    base::Json{{"detailMsgId", GameCommon::fieldText(params, "id")}});
    } else if (bannerType == 2) {
      screen = ScreenRegistry::make("OnceDynamicViewController",
                                    base::Json{{"messageid", GameCommon::fieldText(params, "id")}});
    } else {
      // The type goes through a number and back to text, so the factory gets plain digits.
      const base::Json channel{
          {"id", GameCommon::fieldText(params, "channelId")},
          {"type", std::to_string(base::integerValue(GameCommon::fieldText(params, "channelType")))},
          {"shareParams", shareParams}};
      screen = ChannelContentControllFactory::bubbleChannelContrntController(channel);
      // The factory gives nothing for a kind of channel it does not know, and the user is asked to
      // update the program.
      if (!screen) {
        showAlertViewWithTitle("您的版本太旧啦", "这是一个新的频道种类, 只有更新版本才能为您展示哦.", "知道啦");
        return;
      }
    }
  }
  // Screens made by name can also come back empty; nothing is pushed then.
  if (!screen) return;
  if (auto* navigation = navigationController()) navigation->pushViewController(screen, true);
}

// ---- Measures ----

ChannelDetailViewController::DisplaySize ChannelDetailViewController::handlerImageSize(double w, double h) {
  // Fits a picture into a square as wide as the screen without enlarging it. With S = 375, a wide
  // 750 x 500 becomes 375 x 250, a tall 500 x 1000 becomes 187.5 x 375, and 200 x 100 stays as it
  // is.
  const double S = ui::Screen::main().bounds().width();
  DisplaySize size;
  // Height 0 is tested first, so w / h does not divide by it. When both are 0, the divisor 1 below
  // gives 0 x 0 instead of an undefined number.
  if (h == 0 || w / h >= 1) {
    size.width = w < S ? w : S;
    size.height = h * size.width / (w == 0 ? 1 : w);
  } else {
    size.height = h < S ? h : S;
    size.width = w * size.height / h;
  }
  return size;
}

// Measures the full text with one label shared by all calls, so it must stay on the interface
// thread. Font size 15 and the width S - 20 match the cell's contentLable_; if they differ, the
// row height no longer fits the text.
double ChannelDetailViewController::heightForEmojiText(const std::string& text) {
  static const std::shared_ptr<ui::LinkTextLabel> measure = [] {
    auto label = std::make_shared<ui::LinkTextLabel>();
    label->setNumberOfLines(0);
    label->setFont(ui::Font::systemFont(15));
    label->setTextColor(ui::Color::rgb255(78, 78, 78));
    label->setBackgroundColor(ui::Color::clear());
    label->setDetectsLinks(true);
    label->setDetectsPhoneNumbers(true);
    label->setDetectsEmails(true);
    label->setDetectsUsersAndTopics(true);
    return label;
  }();
  measure->setText(text);
  const double S = ui::Screen::main().bounds().width();
  return measure->sizeThatFits(ui::Size{S - 20, ui::TextLayout::kUnlimited}).height;
}

// Adds up the heights that fillContentCell lays out. 110 is 50 for the head, 10 of space and 50
// for the strip; a picture adds its height and 15. Text 40 high without picture or votes gives 110
// + 40 + 10 = 160 for a row that is not the last.
double ChannelDetailViewController::contentRowHeight(const base::Json& item, int64_t type, int32_t mmType, bool last) {
  const bool picture = channelDetailHasPicture(item);
  double p = 110;
  if (picture) {
    const DisplaySize size = handlerImageSize(channelDetailNumber(GameCommon::fieldText(item, "width")),
                                              channelDetailNumber(GameCommon::fieldText(item, "height")));
    p = size.height + 15 + 110;
  }
  double t = heightForEmojiText(GameCommon::fieldText(item, "body"));
  double s = 0;
  // A single item shows its whole text; in the list long text is cut and 20 points are added for
  // the "全文" button.
  if (mmType != kSingleItemMode) {
    const double limit = picture ? kTextLimitWithPicture : kTextLimit;
    if (t > limit) {
      t = limit;
      s = 20;
    }
  }
  const int64_t options = channelDetailOptionCount(item, type);
  // 40 for each bar and 20 of space: three options take 140.
  const double v = options > 0 ? 40.0 * static_cast<double>(options) + 20 : 0;
  // The gap to the next row, which the last row does not need.
  const double g = last ? 0 : 10;
  return s + p + t + g + v;
}

// ---- Table ----

base::JsonRef ChannelDetailViewController::itemAt(int64_t row) const {
  // Gives null for a row outside the list, so callers must test the result. A tap can carry a row
  // number from before the list became shorter.
  if (row < 0 || row >= static_cast<int64_t>(m_dataArray_.size())) return nullptr;
  return m_dataArray_[static_cast<size_t>(row)];
}

// Relies on the indexPath that fillContentCell stored in the cell when the row was last filled.
base::JsonRef ChannelDetailViewController::itemOfCell(const ChannelDetailTableViewCell& cell) const {
  return itemAt(cell.indexPath.row);
}

int64_t ChannelDetailViewController::numberOfRows(ui::TableView&, int64_t section) {
  // Section 0 holds the banners in at most one row; the items are counted for the other section.
  if (section == 0) return banners_.is_array() && !banners_.empty() ? 1 : 0;
  return static_cast<int64_t>(m_dataArray_.size());
}

double ChannelDetailViewController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  if (indexPath.section == 0) return BannerCell::rowHeight(banners_);
  const auto item = itemAt(indexPath.row);
  if (!item) return 0;
  // The last row is recognised by its position, so adding items changes the height of the row that
  // was last before.
  return contentRowHeight(*item, type, mmType, indexPath.row + 1 == static_cast<int64_t>(m_dataArray_.size()));
}

std::shared_ptr<ui::TableViewCell> ChannelDetailViewController::cellForRow(ui::TableView& tableView,
                                                                           const ui::IndexPath& indexPath) {
  if (indexPath.section == 0) {
    auto cell = std::dynamic_pointer_cast<BannerCell>(tableView.dequeueReusableCell("CELL_BANNER"));
    if (!cell) cell = std::make_shared<BannerCell>(ui::TableViewCellStyle::Default, "CELL_BANNER");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setDelegate(this);
    cell->setBannerImages(banners_);
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<ChannelDetailTableViewCell>(tableView.dequeueReusableCell("CELL"));
  if (!cell) {
    cell = std::make_shared<ChannelDetailTableViewCell>(ui::TableViewCellStyle::Default, "CELL");
    // Set once when the cell is made; a reused cell still has it.
    cell->delegate = this;
  }
  if (auto item = itemAt(indexPath.row)) fillContentCell(*cell, *item, indexPath);
  return cell;
}

// Cells are reused, so what depends on the item is set in both directions here, shown as well as
// hidden. A new optional part needs both branches too, or it lingers in later rows. The item is
// not const because the animtion flag is cleared.
void ChannelDetailViewController::fillContentCell(ChannelDetailTableViewCell& cell, base::Json& item,
                                                  const ui::IndexPath& indexPath) {
  const double W = ui::Screen::main().bounds().width();
  cell.indexPath = indexPath;
  cell.deleteButton()->setHidden(isSingleItem());
  cell.setBackgroundColor(ui::Color::clear());
  // Praise.
  const bool praised = base::integerValue(GameCommon::fieldText(item, "isZan")) != 0;
  cell.countHealth(base::integerValue(GameCommon::fieldText(item, "health")), praised);
  // Praise can be given once; a praised item no longer takes the tap.
  cell.praseButton()->setUserInteractionEnabled(!praised);
  // Head, name, badge, line.
  UIImageViewNetImage::setImageWithURL(*cell.photoImageView(), ImageService::getImageStr(GameCommon::fieldText(item, "userIcon"), 40),
                                       GameCommon::headPlaceholderImage(GameCommon::fieldText(item, "gender")));
  auto& name = *cell.nameLable();
  name.setText(GameCommon::fieldText(item, "ownerName"));
  // The name's measured width places the badge: a name 60 wide ends at 54 + 60 = 114 and the badge
  // starts at 119.
  const ui::Size nameSize = name.sizeThatFits(ui::Size{W, 20});
  name.setFrame(ui::Rect::make(54, 10, nameSize.width, 20));
  const std::string state = GameCommon::fieldText(item, "state");
  const std::string daShen = GameCommon::fieldText(item, "daShen");
  auto& badge = *cell.dashenLable();
  // The badge needs both texts; with one of them missing it is hidden.
  if (!GameCommon::isEmtity(state) && !GameCommon::isEmtity(daShen)) {
    badge.setHidden(false);
    badge.setText(daShen + state);
    const ui::Size badgeSize = badge.sizeThatFits(ui::Size{W, 15});
    badge.setFrame(ui::Rect::make(name.frame().maxX() + 5, name.frame().y() + 2, badgeSize.width + 4, 15));
  } else {
    badge.setHidden(true);
  }
  cell.titleLable()->setText(GameCommon::fieldText(item, "roleInfo"));
  // Picture.
  double y0 = 50;
  auto& picture = *cell.contentImage();
  if (!channelDetailHasPicture(item)) {
    // Drops the earlier picture of a reused cell as well as hiding the view.
    picture.setImage(nullptr);
    picture.setHidden(true);
  } else {
    picture.setHidden(false);
    // Takes the size from the same fields and function as contentRowHeight, so the picture fits
    // the height reserved for it.
    const DisplaySize size = handlerImageSize(channelDetailNumber(GameCommon::fieldText(item, "width")),
                                              channelDetailNumber(GameCommon::fieldText(item, "height")));
    // Asks for twice the size in points, for sharper screens: 375 x 250 is requested as 750 x 500.
    UIImageViewNetImage::setImageWithURL(
        picture, ImageService::getImageUrl(GameCommon::fieldText(item, "img"), static_cast<int64_t>(size.width * 2),
                                           static_cast<int64_t>(size.height * 2)),
        nullptr);
    picture.setFrame(ui::Rect::make((W - size.width) / 2, 50, size.width, size.height));
    // The text starts beneath the picture and a gap of 15: a height of 250 gives 315 instead of
    // 50.
    y0 = 50 + size.height + 15;
  }
  // Text and "全文".
  auto& text = *cell.contentLable();
  text.setText(GameCommon::fieldText(item, "body"));
  double t = text.sizeThatFits(ui::Size{W - 20, ui::TextLayout::kUnlimited}).height;
  bool cut = false;
  if (!isSingleItem()) {
    // The same limits as in contentRowHeight; a difference would make the cell's content taller or
    // shorter than its row.
    const double limit = channelDetailHasPicture(item) ? kTextLimitWithPicture : kTextLimit;
    if (t > limit) {
      t = limit;
      cut = true;
    }
  }
  text.setFrame(ui::Rect::make(10, y0 + 3, W - 20, t));
  double s = 0;
  if (!isSingleItem() && cut) {
    cell.isSpread()->setHidden(false);
    // Placed right under the cut text. s then moves the votes and the strip down by the button's
    // 20 points.
    cell.isSpread()->setFrame(ui::Rect::make(10, y0 + t + 5, 28, 20));
    s = 20;
  } else {
    cell.isSpread()->setHidden(true);
    cell.isSpread()->setFrame(ui::Rect::make(10, y0 + t + 5, 28, 0));
  }
  // Votes. An item without options empties the vote view, so no bars of a reused row stay.
  double v = 0;
  auto& votes = *cell.voteOptionsView();
  // Walks over a copy, because removing a bar changes the list of subviews being read.
  for (const auto& bar : std::vector<std::shared_ptr<ui::View>>(votes.subviews())) bar->removeFromSuperview();
  const int64_t options = channelDetailOptionCount(item, type);
  if (options > 0) {
    const base::Json& list = item["voteOptions"];
    // One option marked as the user's own closes the whole vote: the bars then take no taps.
    bool voted = false;
    for (const auto& option : list)
      if (base::integerValue(GameCommon::fieldText(option, "isMyVote")) == 1) voted = true;
    v = 40.0 * static_cast<double>(options) + 20;
    // With three options v is 140. The bars start 20 below the text part and end at 140, and the
    // strip follows at 150.
    votes.setFrame(ui::Rect::make(0, y0 + s + t + 20, W, v));
    const int64_t animtion = base::integerValue(GameCommon::fieldText(item, "animtion"));
    for (int64_t i = 0; i < options; ++i) {
      auto bar = std::make_shared<OptionStateView>(ui::Rect::make(0, 40.0 * static_cast<double>(i), W, 40));
      // The tag carries the row number, by which optionAction finds the item again.
      bar->setTag(indexPath.row);
      if (voted) {
        bar->setUserInteractionEnabled(false);
      } else {
        // The closure is stored in the bar itself. Capturing the shared pointer would make the bar
        // own itself and it would not be freed, so a plain pointer is used.
        OptionStateView* raw = bar.get();
        bar->addTarget([this, raw](ui::Control&) { optionAction(*raw); }, ui::ControlEvents::TouchUpInside);
      }
      votes.addSubview(bar);
      // Only the first bar shows this line.
      bar->lineView1()->setHidden(i != 0);
      bar->setVoteOption(list[static_cast<size_t>(i)], voted, animtion);
    }
  } else {
    votes.setFrame(ui::Rect::make(0, 0, W, 0));
  }
  // Cleared after the bars have received the flag, so the next reload does not hand it over again.
  // Doing this earlier would lose it.
  if (item.is_object()) item["animtion"] = "";
  // Strip and panel.
  const double y = y0 + t + s + v + 10;
  cell.commentAndSkimBackView()->setFrame(ui::Rect::make(0, y, W, 50));
  // The panel ends with the strip. The 10 points more that contentRowHeight gives stay uncovered
  // and separate the rows.
  cell.bgView()->setFrame(ui::Rect::make(0, 0, W, y + 50));
  cell.skimCount()->setText(GameCommon::fieldText(item, "deliveredCount"));
  // Vote channels have no praise button, and the comment button moves into its place at W - 54.
  // The other branch puts both back for reused cells.
  if (type == 3) {
    cell.skimImageView()->setImage(ui::Image::named("channel-16.png"));
    cell.commemtButton()->setFrame(ui::Rect::make(W - 54, 0, 44, 44));
    cell.praseButton()->setHidden(true);
  } else {
    cell.skimImageView()->setImage(ui::Image::named("channel-15"));
    cell.commemtButton()->setFrame(ui::Rect::make(W - 108, 0, 44, 44));
    cell.praseButton()->setHidden(false);
  }
  const std::string comments = GameCommon::fieldText(item, "commentCount");
  auto& badgeLabel = *cell.commentCount();
  // No badge for a count below 1, which includes a count of 0.
  if (base::integerValue(comments) < 1) {
    badgeLabel.setHidden(true);
  } else {
    badgeLabel.setHidden(false);
    badgeLabel.setText(comments);
    const ui::Size measured = ui::TextLayout::measure(comments, ui::Font::systemFont(10), ui::Size{100, 20});
    const ui::Rect frame = badgeLabel.frame();
    // At least 5 for the digits plus 10 of padding: a text 3 wide gives 15, one 12 wide gives 22.
    // Position and height are kept, and half the height as radius rounds the ends.
    badgeLabel.setFrame(ui::Rect::make(frame.x(), frame.y(), std::max(measured.width, 5.0) + 10, frame.height()));
    badgeLabel.layer()->setCornerRadius(frame.height() / 2);
  }
  cell.setAccessoryType(ui::TableViewCellAccessoryType::None);
  cell.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void ChannelDetailViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, false);
  // Banner taps arrive through the banner cell's own delegate call, and a single item is already
  // open in full.
  if (indexPath.section != 1 || isSingleItem()) return;
  const auto item = itemAt(indexPath.row);
  if (!item) return;
  const double height = heightForEmojiText(GameCommon::fieldText(*item, "body"));
  const bool picture = channelDetailHasPicture(*item);
  // A tap opens the item when its text is too long for the row. Rows with a picture are compared
  // with a tap limit of their own, not with the one used for cutting the text.
  if ((!picture && height > kTextLimit) || (picture && height > kTapLimitWithPicture)) openSingleItem(item);
}

// ---- Row actions ----

void ChannelDetailViewController::openSingleItem(const base::JsonRef& item) {
  // The new screen gets the channel's details from here, because in single-item mode it does not
  // ask for them on opening, yet its title and the owner test need them. They are set before the
  // push, as loading the view reads the mode and contentId.
  auto single = std::make_shared<ChannelDetailViewController>();
  single->mmType = kSingleItemMode;
  single->contentId = GameCommon::fieldText(*item, "contentId");
  single->type = type;
  single->channelId = channelId;
  single->channelName = channelName;
  single->subscriberTotal = subscriberTotal;
  single->memberNickName = memberNickName;
  single->comparison = comparison;
  single->isGuanZhu = isGuanZhu;
  single->ownerUserId = ownerUserId;
  if (auto* navigation = navigationController()) navigation->pushViewController(single, true);
}

// Like the other row actions, it first looks up the item by the cell's row and stops when the row
// no longer exists.
void ChannelDetailViewController::lookForComments(ChannelDetailTableViewCell& cell) {
  m_currentDataDic_ = itemOfCell(cell);
  if (!m_currentDataDic_) return;
  auto comments = std::make_shared<ChannelCommentListViewController>();
  comments->contentId = GameCommon::fieldText(*m_currentDataDic_, "contentId");
  comments->contentUserId = GameCommon::fieldText(*m_currentDataDic_, "ownerId");
  if (auto* navigation = navigationController()) navigation->pushViewController(comments, true);
}

// Leads to the same screen as a tap on a row with long text.
void ChannelDetailViewController::spreadContent(ChannelDetailTableViewCell& cell) {
  m_currentDataDic_ = itemOfCell(cell);
  if (m_currentDataDic_) openSingleItem(m_currentDataDic_);
}

void ChannelDetailViewController::lookUserInfo(ChannelDetailTableViewCell& cell) {
  m_currentDataDic_ = itemOfCell(cell);
  if (!m_currentDataDic_) return;
  auto user = ScreenRegistry::make("NewUserInfoController",
                                   base::Json{{"userId", GameCommon::fieldText(*m_currentDataDic_, "ownerId")},
                                              {"className", "ChannelContentList"}});
  if (!user) return;
  if (auto* navigation = navigationController()) navigation->pushViewController(user, true);
}

void ChannelDetailViewController::lookBigImage(ChannelDetailTableViewCell& cell) {
  m_currentDataDic_ = itemOfCell(cell);
  if (!m_currentDataDic_) return;
  PhotoGroupView::showImages(GameCommon::fieldText(*m_currentDataDic_, "img"), cell.contentImage(), 0);
}

void ChannelDetailViewController::deleteOrReport(ChannelDetailTableViewCell& cell) {
  m_currentDataDic_ = itemOfCell(cell);
  if (!m_currentDataDic_) return;
  const std::string me = channelDetailMyUserId();
  // The channel's owner, the item's author and an administrator may delete; others get the report
  // choice. The test for an empty id matters: without it a missing stored id would equal a missing
  // ownerId and offer deletion.
  const bool mayDelete = (!me.empty() && (ownerUserId == me || GameCommon::fieldText(*m_currentDataDic_, "ownerId") == me)) ||
                         channelDetailIsAdministrator();
  sheet_ = std::make_shared<ui::ActionSheet>("提示", std::static_pointer_cast<ChannelDetailViewController>(shared_from_this()),
                                             "取消", mayDelete ? "删除" : "举报");
  // Both sheets have their action at the same index, so the tag tells the handler which one was
  // offered.
  sheet_->setTag(mayDelete ? kDeleteSheetTag : kReportSheetTag);
  sheet_->showInView(view().get());
}

// Index 0 is the delete or report button; other indexes, such as cancel, do nothing. The item is
// the one deleteOrReport left in m_currentDataDic_.
void ChannelDetailViewController::clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) {
  if (buttonIndex != 0) return;
  if (sheet.tag() == kDeleteSheetTag)
    channelInfoDeleteContent();
  else if (sheet.tag() == kReportSheetTag)
    channelDetailReport();
}

void ChannelDetailViewController::channelInfoDeleteContent() {
  // Holds on to the item for the callback, since m_currentDataDic_ may point to another row by the
  // time the answer comes.
  const base::JsonRef item = m_currentDataDic_;
  if (!item) return;
  if (hud) hud->show(true);
  auto weak = weakDetail();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"contentId", GameCommon::fieldText(*item, "contentId")},
                 {"channelId", channelId},
                 {"userId", channelDetailMyUserId()}},
      nullptr, RequestCode::kChannels768,
      [weak, item](const io::HttpOperationRef&, const base::Json&) {
        auto screen = weak.lock();
        if (!screen) return;
        if (screen->hud) screen->hud->hide(true);
        screen->showMessageWindowWithContent("删除成功", 0);
        auto& list = screen->m_dataArray_;
        const base::Json removed = *item;
        // The reference matches when the list is unchanged. If it was loaded again meanwhile, the
        // entries are new objects, and comparing the content still finds the deleted one.
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const base::JsonRef& entry) { return entry == item || *entry == removed; }),
                   list.end());
        screen->m_tableView_->reloadData();
        screen->detailEmtyView();
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto screen = weak.lock();
        if (!screen) return;
        if (screen->hud) screen->hud->hide(true);
        screen->showErrorMsg(error);
      },
      "");
}

void ChannelDetailViewController::channelDetailReport() {
  if (!m_currentDataDic_) return;
  auto report = ScreenRegistry::make(
      "ReportViewController",
      base::Json{{"repoType", "5"}, {"channelContentId", GameCommon::fieldText(*m_currentDataDic_, "contentId")}});
  if (!report) return;
  if (auto* navigation = navigationController()) navigation->pushViewController(report, true);
}

// Praise for one's own item is refused here with a message, before a request is sent.
void ChannelDetailViewController::praseContent(ChannelDetailTableViewCell& cell) {
  m_currentDataDic_ = itemOfCell(cell);
  if (!m_currentDataDic_) return;
  const std::string owner = GameCommon::fieldText(*m_currentDataDic_, "ownerId");
  if (owner == channelDetailMyUserId()) {
    showMessageWithContent("自己的不能点赞哦");
    return;
  }
  channelDetailPrase(GameCommon::fieldText(*m_currentDataDic_, "contentId"));
}

void ChannelDetailViewController::channelDetailPrase(const std::string& id) {
  // The tapped item is captured by the callback, so the new values go to it even if another row is
  // tapped while the request runs.
  const base::JsonRef item = m_currentDataDic_;
  auto weak = weakDetail();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"contentId", id}},
      [weak] {
        if (auto screen = weak.lock(); screen && screen->hud) screen->hud->show(true);
      },
      RequestCode::kChannels767,
      [weak, item](const io::HttpOperationRef&, const base::Json& entity) {
        auto screen = weak.lock();
        if (!screen) return;
        if (screen->hud) screen->hud->hide(true);
        if (item) {
          // The new counts need an answer object, but the item is marked as praised in either
          // case. After the reload its button takes no more taps.
          if (entity.is_object()) {
            (*item)["health"] = GameCommon::fieldText(entity, "health");
            (*item)["deliveredCount"] = GameCommon::fieldText(entity, "deliveredCount");
          }
          (*item)["isZan"] = "1";
        }
        screen->m_tableView_->reloadData();
        // The message follows after a delay, during which the screen may be closed; hence the weak
        // reference is locked once more inside the timer.
        base::Timer::scheduled(kPraiseMessageDelay, false, [weak](base::Timer&) {
          if (auto later = weak.lock()) later->showMessageWindowWithContent("点赞成功", 0);
        });
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto screen = weak.lock();
        if (!screen) return;
        if (screen->hud) screen->hud->hide(true);
        screen->showErrorMsg(error);
      },
      "");
}

void ChannelDetailViewController::optionAction(OptionStateView& option) {
  // The bar's tag is the row number set in fillContentCell. An item without an id cannot be voted
  // on and is left alone.
  const base::JsonRef item = itemAt(option.tag());
  if (!item) return;
  m_currentDataDic_ = item;
  const std::string id = GameCommon::fieldText(*item, "contentId");
  if (id.empty()) return;
  // Read before the request, because the reload that follows it removes the bars and option may no
  // longer exist in the callback.
  const std::string optionId = GameCommon::fieldText(option.voteOption(), "voteOptionId");
  auto weak = weakDetail();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"contentBaseId", id}, {"voteOptionId", optionId}},
      [weak] {
        if (auto screen = weak.lock(); screen && screen->hud) screen->hud->show(true);
      },
      RequestCode::kChannels783,
      [weak, item, id](const io::HttpOperationRef&, const base::Json& entity) {
        auto screen = weak.lock();
        if (!screen) return;
        if (screen->hud) screen->hud->hide(true);
        if (entity.is_object()) {
          // A copy with contentId added, since observers look up their item by it. The pointer
          // posted below is valid only until this block ends.
          base::Json vote = entity;
          vote["contentId"] = id;
          (*item)["voteOptions"] =
              entity.contains("voteOptions") && entity["voteOptions"].is_array() ? entity["voteOptions"] : base::Json::array();
          (*item)["deliveredCount"] = GameCommon::fieldText(entity, "deliveredCount");
          (*item)["animtion"] = "1";
          // Brings the result to list screens that hold their own copy of the item, such as the
          // one beneath a single item's screen.
          base::NotificationCenter::defaultCenter().post("optopnAction", &vote);
        }
        screen->m_tableView_->reloadData();
        // A voter counts among the channel's members: the title's count is asked again.
        screen->channelInfoViewLoadData();
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto screen = weak.lock();
        if (!screen) return;
        if (screen->hud) screen->hud->hide(true);
        screen->showErrorMsg(error);
      },
      "");
}
