/*
 * Keeps one grouped table in step with four pieces of JSON state: the banners, the
 * followed-channels dictionary, the recommended list and the further list. Server answers and
 * posted notifications replace or edit that state and then reload the table, whose data source
 * methods build the rows from it. Network and delayed callbacks hold the view weakly and do
 * nothing once it is gone. A tapped row or banner is turned into a screen here, but pushing it is
 * left to the delegate. Instances come from initWithFrame, because the other methods count on the
 * table and empty view that setUp creates.
 */
#include "channels/ChannelListView.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/ChannelGuideView.h"
#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "app/TempData.h"
#include "base/NotificationCenter.h"
#include "base/NumberText.h"
#include "base/Queue.h"
#include "base/UserDefaults.h"
#include "channels/AttentionChannelListViewController.h"
#include "channels/ChannelContentControllFactory.h"
#include "channels/ChannelIconImageFactory.h"
#include "channels/ChannelListCell.h"
#include "channels/ChannelSearchView.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "sdk/Analytics.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"
#include "web/H5PublicViewController.h"
#include "web/OtherWebViewController.h"

namespace {

// The notification's value: its object, or (as the pull service posts) its user info.
const base::Json& channelListObject(const base::Notification& note) {
  // The cast is unchecked, so whoever posts a name observed in setUp with an object must pass a
  // pointer to a base::Json. The result refers to the poster's object or into the notification and
  // must not be kept beyond the handler.
  return note.object ? *static_cast<const base::Json*>(note.object) : note.userInfo;
}

}  // namespace

// Construction and set-up are separate steps because shared_from_this, on which weakList depends,
// works only once make_shared has finished.
std::shared_ptr<ChannelListView> ChannelListView::initWithFrame(const ui::Rect& frame) {
  auto view = std::make_shared<ChannelListView>(frame);
  view->setUp();
  return view;
}

ChannelListView::ChannelListView(const ui::Rect& frame) : BaseView(frame) {
  setBackgroundColor(ui::Color::rgb255(243, 243, 243));
}

// The observers capture a bare this, and the table was given this as data source and delegate, so
// both ties are cut here. The table is shared through m_tableView() and may outlive the list. The
// test covers a list on which setUp never ran.
ChannelListView::~ChannelListView() {
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (m_tableView_) {
    m_tableView_->setDataSource(nullptr);
    m_tableView_->setDelegate(nullptr);
  }
}

// Request and timer callbacks capture this weak pointer instead of a bare this, so a late answer
// neither keeps a closed list alive nor touches a destroyed one.
std::weak_ptr<ChannelListView> ChannelListView::weakList() {
  return std::static_pointer_cast<ChannelListView>(shared_from_this());
}

void ChannelListView::setUp() {
  auto& center = base::NotificationCenter::defaultCenter();
  // All six observers are registered under this, which is the key the destructor removes them by.
  center.addObserver(this, "requestBanner", nullptr,
                     [this](const base::Notification& note) { resetBanner(channelListObject(note)); });
  center.addObserver(this, "requestChannelList", nullptr, [this](const base::Notification& note) {
    handlerChannelList(channelListObject(note), false);
  });
  // The delegate hears first, then the channel leaves both lists at once, and the new request
  // brings the followed-channels row up to date. A channel that arrives as user info instead of as
  // the object skips the removal, so its row stays until the answer replaces the lists.
  center.addObserver(this, "attentionChannelSuccessful", nullptr, [this](const base::Notification& note) {
    const base::Json channel = channelListObject(note);
    if (delegate_) delegate_->attentionChannel(*this, channel);
    if (note.object) removeChannelFromList(GameCommon::fieldText(channel, "id"));
    requestListAgain();
  });
  // Without a usable id the text becomes empty, removeChannelFromList returns at once, and only
  // the new request has an effect.
  center.addObserver(this, "cancelAttentionChannelSuccessful", nullptr, [this](const base::Notification& note) {
    removeChannelFromList(GameCommon::getNewStringWithId(channelListObject(note)).value_or(""));
    requestListAgain();
  });
  // This notification and the next share one function; the flag selects which fields are copied
  // into the matching rows.
  center.addObserver(this, "updataChannelInfo", nullptr,
                     [this](const base::Notification& note) { applyChannelInfo(channelListObject(note), true); });
  center.addObserver(this, "channelInfoSuccessful", nullptr,
                     [this](const base::Notification& note) { applyChannelInfo(channelListObject(note), false); });

  const double W = ui::Screen::main().bounds().width();
  m_tableView_ = std::make_shared<ui::TableView>(bounds(), ui::TableViewStyle::Grouped);
  m_tableView_->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  m_tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  m_tableView_->setDataSource(this);
  m_tableView_->setDelegate(this);
  addSubview(m_tableView_);

  searchView_ = std::make_shared<ChannelSearchView>(ui::Rect::make(0, 0, W, kSearchHeight));
  // The clear button covers the whole strip and takes the tap, which is why didSelectRow does
  // nothing for section 0 beyond deselecting.
  searchButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, searchView_->bounds());
  searchButton_->setBackgroundColor(ui::Color::clear());
  searchButton_->addTarget([this](ui::Control&) { searchResultShow(); }, ui::ControlEvents::TouchUpInside);
  searchView_->addSubview(searchButton_);

  // The empty view is only built here. detailEmtyView puts it into the table when both channel
  // lists are empty and takes it out again.
  eView_ = std::make_shared<ui::View>(ui::Rect::make(0, 0, W, bounds().height()));
  eView_->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  msgLabel_ = std::make_shared<ui::Label>(ui::Rect::make(0, 0, W, 30));
  msgLabel_->setFont(ui::Font::systemFont(12));
  msgLabel_->setTextColor(ui::Color::rgb255(178, 178, 178));
  msgLabel_->setBackgroundColor(ui::Color::clear());
  msgLabel_->setTextAlignment(ui::TextAlignment::Center);
  msgLabel_->setNumberOfLines(0);
  msgLabel_->setText(kEmptyText);
  eView_->addSubview(msgLabel_);

  // The loading overlay starts below the first 44 points, so it leaves the search strip uncovered.
  baseViewAddFriendlyLoadingView(ui::Rect::make(0, kSearchHeight, bounds().width(), bounds().height() - kSearchHeight));
  addheadView(m_tableView_);
  addFootView(m_tableView_);

  // Added last, so the guide lies above the table.
  if (!base::UserDefaults::standard().boolForKey(ChannelGuideView::kGuideChannelKey)) {
    addSubview(std::make_shared<ChannelGuideView>(bounds()));
  }
}

// ---- Loading ----

void ChannelListView::selectCharacter(const base::Json& character) {
  requestChannelList(GameCommon::fieldText(character, "gameid"), GameCommon::fieldText(character, "id"), true);
}

void ChannelListView::requestChannelList(const std::string& gameId, const std::string& characterId) {
  requestChannelList(gameId, characterId, false);
}

void ChannelListView::requestChannelList(const std::string& gameId, const std::string& characterId,
                                         bool isRefer) {
  // With either id empty no request starts and none of the callbacks run, so a caller that shows a
  // refresh indicator has to end it itself, as headerRefreshing does.
  if (GameCommon::isEmtity(characterId) || GameCommon::isEmtity(gameId)) return;
  requestBanner(gameId);
  auto weak = weakList();
  // Banners and list are two independent requests whose answers may come in either order; each
  // handler reloads the table on its own. A failed list request leaves the stored lists as they
  // were.
  RequestForResultManager::singleton().requestResult(
      base::Json{{"gameid", gameId}, {"characterId", characterId}},
      [weak] {
        if (auto list = weak.lock()) list->showfriendlyLoadingText();
      },
      RequestCode::kChannels799,
      [weak, isRefer](const io::HttpOperationRef&, const base::Json& entity) {
        auto list = weak.lock();
        if (!list) return;
        list->hidefriendlyLoadingText();
        list->endHeaderFreshing(*list->m_tableView_);
        list->handlerChannelList(entity, isRefer);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto list = weak.lock();
        if (!list) return;
        list->errorfriendlyLoadingText();
        list->endHeaderFreshing(*list->m_tableView_);
        list->showErrorMsg(error);
      },
      "");
}

// An answer that is not an object changes nothing. Within an object, a missing or empty
// "attentionChannel" keeps the followed-channels row already held, while a missing or empty list
// empties its section.
void ChannelListView::handlerChannelList(const base::Json& answer, bool isRefer) {
  if (!answer.is_object()) return;
  const auto attention = answer.find("attentionChannel");
  if (attention != answer.end() && attention->is_object() && !attention->empty()) {
    attentionDict_ = *attention;
    // Replaces whatever type the answer carried, because fillChannelCell chooses the icon and
    // label of this row by "type" just as it does for an ordinary channel.
    attentionDict_["type"] = "1001";
  }
  // Turns a missing, empty or wrongly typed value into an empty array, so the row counts, back()
  // and push_back elsewhere can rely on both lists being arrays.
  const auto listOf = [&answer](const char* key) {
    const auto found = answer.find(key);
    return found != answer.end() && found->is_array() && !found->empty() ? *found : base::Json::array();
  };
  m_resultArray_ = listOf("recommendChannelList");
  m_resultArray2_ = listOf("moreChannelList");
  m_tableView_->reloadData();
  if (isRefer) {
    // The layout must be brought up to date first, or contentSize could still describe the rows
    // from before the reload. The search row is scrolled away only if the content is tall enough:
    // with a 667-point screen and a startX of 64, it must reach 667 - 64 + 44 = 647 points.
    // Shorter content stays at the top with the search row visible.
    m_tableView_->layoutIfNeeded();
    if (m_tableView_->contentSize().height >= ui::Screen::main().bounds().height() - startX() + kSearchHeight)
      m_tableView_->setContentOffset({0, kSearchHeight}, false);
  }
  detailEmtyView();
}

// While the list lives, each way out ends the footer indicator: the early return, the answer and
// the error.
void ChannelListView::loadMoreChannel() {
  // The next page is asked for by the id of the last further channel, so without one there is
  // nothing to continue from.
  if (m_resultArray2_.empty()) {
    endFooterFreshing(*m_tableView_);
    return;
  }
  const base::JsonRef characterRef = TempData::sharedInstance().getCharacterInfo();
  const base::Json character = characterRef ? *characterRef : base::Json();
  // "lastResultId" makes the order of m_resultArray2_ matter: new pages go to its end, and
  // removing a channel keeps the order of the rest.
  const base::Json params{{"gameid", GameCommon::fieldText(character, "gameid")},
                          {"lastResultId", GameCommon::fieldText(m_resultArray2_.back(), "id")},
                          {"characterId", GameCommon::fieldText(character, "id")}};
  auto weak = weakList();
  RequestForResultManager::singleton().requestResult(
      params, nullptr, RequestCode::kChannels773,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto list = weak.lock();
        if (!list) return;
        list->endFooterFreshing(*list->m_tableView_);
        const base::Json page =
            entity.is_object() && entity.contains("channelList") ? entity["channelList"] : base::Json();
        // An empty or missing page means the end was reached. The toast then shows only if the
        // further list still has rows, since a notification may have emptied it while the request
        // was running.
        if (page.is_array() && !page.empty()) {
          for (const auto& channel : page) list->m_resultArray2_.push_back(channel);
          list->m_tableView_->reloadData();
        } else if (!list->m_resultArray2_.empty()) {
          list->showNoMoreChannels();
        }
        list->detailEmtyView();
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto list = weak.lock();
        if (!list) return;
        list->endFooterFreshing(*list->m_tableView_);
        list->showErrorMsg(error);
      },
      "");
}

void ChannelListView::showNoMoreChannels() {
  auto weak = weakList();
  // Remembers how often the list had left the screen when the toast was asked for. If leaves_ is 2
  // now and the user goes away and returns within the delay, showing_ is true again but leaves_ is
  // 3, so the toast is dropped.
  const uint64_t asked = leaves_;
  base::Queue::main().after(kToastDelay, [weak, asked] {
    auto list = weak.lock();
    if (!list || !list->showing_ || list->leaves_ != asked) return;
    const ui::Size screen = ui::Screen::main().size();
    list->showMessageWithContent2("没有更多适合您的频道", {screen.width / 2, screen.height / 2 - 20});
  });
}

void ChannelListView::setShowing(bool showing) {
  // Only the change from shown to hidden counts; a repeated false neither raises the counter nor
  // hides the toast again.
  if (showing_ && !showing) {
    ++leaves_;
    hideToastView();
  }
  showing_ = showing;
}

// The start callback is empty because the list request sent right after this one in
// requestChannelList shows the loading text for both.
void ChannelListView::requestBanner(const std::string& gameId) {
  auto weak = weakList();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"gameid", gameId}, {"pos", 1}, {"paramNames", base::Json::array()},
                 {"paramValues", base::Json::array()}},
      [] {}, RequestCode::kBanners,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        if (auto list = weak.lock()) list->resetBanner(entity);
      },
      [weak](const io::HttpOperationRef&, const base::Json&) {
        if (auto list = weak.lock()) list->banners_ = base::Json::array();
      },
      "");
}

// Anything but a filled array is stored as an empty one. The empty view is placed below the banner
// row, so it has to be laid out again whenever the banners change.
void ChannelListView::resetBanner(const base::Json& banners) {
  banners_ = banners.is_array() && !banners.empty() ? banners : base::Json::array();
  m_tableView_->reloadData();
  detailEmtyView();
}

void ChannelListView::headerRefreshing() {
  const base::JsonRef character = TempData::sharedInstance().getCharacterInfo();
  const base::Json selected = character ? *character : base::Json();
  requestChannelList(GameCommon::fieldText(selected, "gameid"), GameCommon::fieldText(selected, "id"));
  // For these ids requestChannelList returned without a request, so no callback will stop the
  // indicator. In the other case it keeps turning until the answer or error arrives.
  if (GameCommon::isEmtity(GameCommon::fieldText(selected, "id")) ||
      GameCommon::isEmtity(GameCommon::fieldText(selected, "gameid")))
    endHeaderFreshing(*m_tableView_);
}

void ChannelListView::footerRefreshing() { loadMoreChannel(); }

void ChannelListView::baseViewReloadData() {
  const base::JsonRef character = TempData::sharedInstance().getCharacterInfo();
  const base::Json selected = character ? *character : base::Json();
  requestChannelList(GameCommon::fieldText(selected, "gameid"), GameCommon::fieldText(selected, "id"));
}

// ---- Notifications ----

void ChannelListView::requestListAgain() {
  // The character is read at the time of the call, so the request follows a switch made since the
  // last load. The banners are asked for again too.
  const base::JsonRef character = TempData::sharedInstance().getCharacterInfo();
  const base::Json selected = character ? *character : base::Json();
  requestChannelList(GameCommon::fieldText(selected, "gameid"), GameCommon::fieldText(selected, "id"));
}

void ChannelListView::removeChannelFromList(const std::string& channelId) {
  // An empty id would match every row whose own "id" reads as empty text and remove them all.
  if (GameCommon::isEmtity(channelId)) return;
  for (base::Json* list : {&m_resultArray_, &m_resultArray2_}) {
    // The rows to keep are copied into a new array, which avoids erasing during iteration and
    // preserves their order. The followed-channels dictionary is not touched.
    base::Json kept = base::Json::array();
    for (const auto& channel : *list) {
      if (GameCommon::fieldText(channel, "id") != channelId) kept.push_back(channel);
    }
    *list = std::move(kept);
  }
  m_tableView_->reloadData();
  detailEmtyView();
}

// Updates rows already listed and adds none, so the row count and the empty state stay the same
// and only a reload is needed. An edit copies icon, name and "persistIntro"; the other
// notification copies "intro" and "color", the two fields fillChannelCell uses for the second
// line. The rest of the row, such as its unread count, is kept.
void ChannelListView::applyChannelInfo(const base::Json& object, bool edited) {
  const std::string id = GameCommon::fieldText(object, "id");
  for (base::Json* list : {&m_resultArray_, &m_resultArray2_}) {
    for (auto& channel : *list) {
      if (!channel.is_object() || GameCommon::fieldText(channel, "id") != id) continue;
      if (edited) {
        for (const char* key : {"channelIcon", "name", "persistIntro"})
          channel[key] = GameCommon::fieldText(object, key);
      } else {
        for (const char* key : {"intro", "color"}) channel[key] = GameCommon::fieldText(object, key);
      }
    }
  }
  m_tableView_->reloadData();
}

// ---- The empty state ----

void ChannelListView::detailEmtyView() {
  // Only the recommended and further lists decide; a followed-channels row or banners alone still
  // count as empty.
  if (!m_resultArray_.empty() || !m_resultArray2_.empty()) {
    eView_->removeFromSuperview();
    return;
  }
  const double b = BannerCell::rowHeight(banners_);
  const double tableHeight = m_tableView_->frame().height();
  eView_->setFrame(ui::Rect::make(0, b + kSearchHeight, eView_->frame().width(), tableHeight - b));
  // 30 points, or as much as the two lines take in the font here, centred all the same.
  const double width = msgLabel_->frame().width();
  const double text = std::max(30.0, msgLabel_->sizeThatFits({width, ui::TextLayout::kUnlimited}).height);
  // Centres the text in the part of the table below the search strip and banners. With a table
  // height of 500, banners of 100 and a text of 30, y is (500 - 44 - 100 - 30) / 2 = 163, which
  // leaves 163 points above and below within the 356 visible ones.
  msgLabel_->setFrame(ui::Rect::make(0, (tableHeight - kSearchHeight - b - text) / 2, width, text));
  // Called after nearly every change of the lists, so the view is added only if the table does not
  // hold it yet.
  if (eView_->superview() != m_tableView_.get()) m_tableView_->addSubview(eView_);
}

// ---- Table ----

int64_t ChannelListView::numberOfRows(ui::TableView&, int64_t section) {
  // These section numbers are repeated in the height, header, cell and selection methods and have
  // to change together. Section 0 keeps its banner row even without banners; BannerCell::rowHeight
  // then decides its height.
  switch (section) {
    case 0: return 2;
    case 1: return attentionDict_.is_object() && !attentionDict_.empty() ? 1 : 0;
    case 2: return static_cast<int64_t>(m_resultArray_.size());
    case 3: return static_cast<int64_t>(m_resultArray2_.size());
    default: return 0;
  }
}

double ChannelListView::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  if (indexPath.section == 0) return indexPath.row == 0 ? kSearchHeight : BannerCell::rowHeight(banners_);
  return kRowHeight;
}

// Has to agree with viewForHeader: an empty section gets neither height nor view, so its title
// does not stand over nothing.
double ChannelListView::heightForHeader(ui::TableView&, int64_t section) {
  if (section == 2) return m_resultArray_.empty() ? 0 : kHeaderHeight;
  if (section == 3) return m_resultArray2_.empty() ? 0 : kHeaderHeight;
  return 0;
}

std::shared_ptr<ui::View> ChannelListView::viewForHeader(ui::TableView&, int64_t section) {
  if (section != 2 && section != 3) return nullptr;
  if ((section == 2 ? m_resultArray_ : m_resultArray2_).empty()) return nullptr;
  const double W = ui::Screen::main().bounds().width();
  auto header = std::make_shared<ui::View>(ui::Rect::make(0, 0, W, kHeaderHeight));
  header->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  auto label = std::make_shared<ui::Label>(ui::Rect::make(10, 0, W - 20, kHeaderHeight));
  label->setTextColor(ui::Color::rgb255(178, 178, 178));
  label->setBackgroundColor(ui::Color::clear());
  label->setFont(section == 2 ? ui::Font::systemFont(11) : ui::Font::boldSystemFont(11));
  label->setText(section == 2 ? "推荐频道" : "更新频道");
  header->addSubview(label);
  return header;
}

// Cells are reused, so both branches set the hidden state of all three left-hand views; otherwise
// a row could show the icon or count of the channel drawn before it. A total of "0" shows the
// icon, "7" and "99" show as they are, and "100" becomes "99+".
void ChannelListView::fillChannelCell(ChannelListCell& cell, const base::Json& channel) {
  UIImageViewNetImage::setImageWithURL(
      *cell.headImageView, ImageService::getImageUrl(GameCommon::fieldText(channel, "channelIcon"), 52, 52),
      ui::Image::named("placeholder.png"));
  cell.nameLable->setText(GameCommon::fieldText(channel, "name"));
  cell.contentLable->setText(GameCommon::fieldText(channel, "intro"));
  cell.contentLable->setTextColor(GameCommon::colorWithHexString(GameCommon::fieldText(channel, "color")));
  const int64_t type = base::integerValue(GameCommon::fieldText(channel, "type"));
  const std::string total = GameCommon::fieldText(channel, "contentTotal");
  const int64_t count = base::integerValue(total);
  if (!GameCommon::isEmtity(total) && count >= 1) {
    cell.pictureImageView->setImage(nullptr);
    cell.pictureImageView->setHidden(true);
    cell.channelTypeLable->setHidden(false);
    cell.countLable->setHidden(false);
    cell.channelTypeLable->setText(ChannelIconImageFactory::getChannelTextForChannelType(type));
    cell.countLable->setText(count >= 100 ? "99+" : std::to_string(count));
  } else {
    cell.pictureImageView->setHidden(false);
    cell.pictureImageView->setImage(ChannelIconImageFactory::getChannelIconImageForChannelType(type));
    cell.channelTypeLable->setHidden(true);
    cell.countLable->setHidden(true);
  }
}

std::shared_ptr<ui::TableViewCell> ChannelListView::cellForRow(ui::TableView& tableView,
                                                               const ui::IndexPath& indexPath) {
  if (indexPath.section == 0 && indexPath.row == 0) {
    auto cell = tableView.dequeueReusableCell("CELL_SEARCH");
    if (!cell) {
      cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "CELL_SEARCH");
      cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    }
    // There is a single search view, so it moves into whichever cell the table uses for this row;
    // the test avoids adding it again to the cell it is already in.
    if (searchView_->superview() != cell->contentView().get()) cell->contentView()->addSubview(searchView_);
    return cell;
  }
  if (indexPath.section == 0) {
    // The cast gives null both when nothing was dequeued and when the cell has another type, and a
    // new cell is made in either case.
    auto cell = std::dynamic_pointer_cast<BannerCell>(tableView.dequeueReusableCell("CELL_BANNER"));
    if (!cell) cell = std::make_shared<BannerCell>(ui::TableViewCellStyle::Default, "CELL_BANNER");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setDelegate(this);
    cell->setBannerImages(banners_);
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<ChannelListCell>(tableView.dequeueReusableCell("CELL"));
  if (!cell) cell = std::make_shared<ChannelListCell>(ui::TableViewCellStyle::Default, "CELL");
  const size_t row = static_cast<size_t>(indexPath.row);
  if (indexPath.section == 1) {
    fillChannelCell(*cell, attentionDict_);
  } else {
    const base::Json& list = indexPath.section == 2 ? m_resultArray_ : m_resultArray2_;
    if (row < list.size()) fillChannelCell(*cell, list[row]);
  }
  return cell;
}

void ChannelListView::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, false);
  const size_t row = static_cast<size_t>(indexPath.row);
  if (indexPath.section == 1) {
    // Clears the count in the local copy so the row goes back to its icon at once, before the
    // server sends a new dictionary.
    attentionDict_["contentTotal"] = "0";
    m_tableView_->reloadData();
    Custom_tabbar::showTabBar().hideTabBar(true);
    jumpController(std::make_shared<AttentionChannelListViewController>());
    return;
  }
  // The element is passed as a mutable reference, which picks the overload that writes into the
  // stored list. A const element would be copied and its row would keep its count.
  if (indexPath.section == 2 && row < m_resultArray_.size()) actionChannelInfo(m_resultArray_[row]);
  if (indexPath.section == 3 && row < m_resultArray2_.size()) actionChannelInfo(m_resultArray2_[row]);
}

// ---- Opening ----

void ChannelListView::actionChannelInfo(base::Json& channelInfo) {
  // Stored as text, like the totals fillChannelCell reads. The count is cleared before the screen
  // is made, so it disappears even for a channel that only leads to the alert below.
  if (channelInfo.is_object()) channelInfo["contentTotal"] = "0";
  m_tableView_->reloadData();
  auto screen = ChannelContentControllFactory::bubbleChannelContrntController(channelInfo);
  if (!screen) {
    showAlertViewWithTitle("您的版本太旧啦", "这是一个新的频道种类, 只有更新版本才能为您展示哦.", "知道啦");
    return;
  }
  Custom_tabbar::showTabBar().hideTabBar(true);
  jumpController(std::move(screen));
}

void ChannelListView::actionChannelInfo(const base::Json& channelInfo) {
  // Works on a copy for channels that are not rows of this list; the caller's dictionary and the
  // stored rows stay unchanged.
  base::Json channel = channelInfo;
  actionChannelInfo(channel);
}

void ChannelListView::onClickBannerWithIndex(BannerCell&, const base::Json& bannerInfo) {
  actionBannerInfo(bannerInfo);
}

void ChannelListView::actionBannerInfo(const base::Json& bannerInfo) {
  const int64_t type = base::integerValue(GameCommon::fieldText(bannerInfo, "type"));
  const std::string url = GameCommon::fieldText(bannerInfo, "url");
  static constexpr const char* kWords[] = {"publish", "RRSChannel", "onceDynamic", "channelContent"};
  // Must come before kWords is indexed, as it has only four entries. Type 2, for example, reports
  // "banner_onceDynamic_Click".
  if (type < 0 || type > 3) return;
  sdk::Analytics::shared().event(fmt::format("banner_{}_Click", kWords[type]));
  const base::Json shareParams =
      bannerInfo.is_object() && bannerInfo.contains("shareParams") ? bannerInfo["shareParams"] : base::Json();
  std::shared_ptr<ui::ViewController> screen;
  // Type 0 prefers the page described by "shareParams" and falls back to the plain "url" when
  // there is none.
  if (type == 0) {
    if (shareParams.is_object()) {
      auto page = std::make_shared<H5PublicViewController>();
      page->setDataDic(shareParams);
      page->setMmType(ChannelContentControllFactory::kActivityMmType);
      screen = page;
    } else {
      auto page = std::make_shared<OtherWebViewController>();
      page->setUrlLink(url);
      page->setTitletext("活动");
      page->setIsShowTitle("1");
      screen = page;
    }
  } else {
    // The other three types take their target from "params" inside "shareParams"; without it the
    // tap opens nothing, though the event has already been reported.
    if (!shareParams.is_object() || !shareParams.contains("params") || !shareParams["params"].is_object()) return;
    const base::Json& params = shareParams["params"];
    if (type == 1) {
      screen = ScreenRegistry::make("RSSChannelDetailsViewController",
                                    base::Json{{"detailMsgId", GameCommon::fieldText(params, "id")}});
    } else if (type == 2) {
      screen = ScreenRegistry::make("OnceDynamicViewController",
                                    base::Json{{"messageid", GameCommon::fieldText(params, "id")}});
    } else {
      // Builds the small channel dictionary the factory needs from the banner's own names,
      // "channelId" and "channelType". It goes straight to the factory, so a listed row of the
      // same channel keeps its unread count.
      const base::Json channel{
          {"id", GameCommon::fieldText(params, "channelId")},
          {"type", std::to_string(base::integerValue(GameCommon::fieldText(params, "channelType")))},
          {"shareParams", shareParams}};
      screen = ChannelContentControllFactory::bubbleChannelContrntController(channel);
      if (!screen) {
        showAlertViewWithTitle("您的版本太旧啦", "这是一个新的频道种类, 只有更新版本才能为您展示哦.", "知道啦");
        return;
      }
    }
  }
  // The tab bar is hidden only after a screen exists; hiding it earlier would leave the user on
  // this list without a bar.
  if (!screen) return;
  Custom_tabbar::showTabBar().hideTabBar(true);
  jumpController(std::move(screen));
}

void ChannelListView::jumpController(std::shared_ptr<ui::ViewController> controller) {
  if (delegate_) delegate_->didJumpPageWithControllerView(*this, std::move(controller));
}

void ChannelListView::searchResultShow() {
  if (delegate_) delegate_->doSearchAction(*this);
}
