/*
 * Fills a two-section table: one row for all the banners, then a row for each sub-channel.
 * viewDidLoad subscribes to notices, builds the table and the bars, then sends three independent
 * requests (channel information, banners, sub-channels) whose answers may come in any order. The
 * list and banner answers each replace their own array and reload the table, while notices from
 * other screens patch matching entries in m_resultArray2_ in place. Callbacks hold the screen
 * weakly, so an answer that arrives after it is gone does nothing. The follow state decides how
 * much height the table gets.
 */
#include "channels/ZVSonChannelViewController.h"

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "app/TempData.h"
#include "base/NotificationCenter.h"
#include "base/NumberText.h"
#include "channels/ChannelContentControllFactory.h"
#include "channels/ChannelListCell.h"
#include "channels/ChannelListView.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "web/H5PublicViewController.h"
#include "web/OtherWebViewController.h"

namespace {

// The note carries an untyped pointer, so the cast relies on the poster having passed a
// base::Json. A note without an object yields a shared null value, which lets the handlers run
// without a pointer check. The reference belongs to the poster: copy fields out of it and do not
// keep it.
const base::Json& sonChannelObject(const base::Notification& note) {
  static const base::Json none;
  return note.object ? *static_cast<const base::Json*>(note.object) : none;
}

}  // namespace

// The observers capture a bare this, so they must go before the object does. The table is shared
// and may outlive the screen, hence its data source and delegate are cleared too. It is null if
// viewDidLoad never ran.
ZVSonChannelViewController::~ZVSonChannelViewController() {
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (mytableView_) {
    mytableView_->setDataSource(nullptr);
    mytableView_->setDelegate(nullptr);
  }
}

// Needs the screen to be owned by a shared_ptr already, so it cannot be used from a constructor or
// the destructor.
std::weak_ptr<ZVSonChannelViewController> ZVSonChannelViewController::weakSon() {
  return std::static_pointer_cast<ZVSonChannelViewController>(shared_from_this());
}

void ZVSonChannelViewController::viewDidLoad() {
  BaseChannelContentController::viewDidLoad();
  registeredNotification();
  // Must follow the base's viewDidLoad, which sets this to true, and precede createTopBarView,
  // which hands the value to the bottom bar.
  isAllowPublish = false;
  m_resultArray2_ = base::Json::array();
  // The table comes first because the steps below use it: createTopBarView ends up in
  // referBottomView, which sets the table's frame, the loading view copies that frame, and anayze
  // dereferences the table unchecked.
  ctreateTableView();
  createTopBarView();
  baseViewAddFriendlyLoadingView(mytableView_->frame());
  // Forced, so the information is fetched even when the opener already passed a follow state.
  channelInfoViewLoadData(true);
  anayze();
}

void ZVSonChannelViewController::registeredNotification() {
  auto& center = base::NotificationCenter::defaultCenter();
  center.addObserver(this, "updataChannelInfo", nullptr, [this](const base::Notification& note) {
    const base::Json& object = sonChannelObject(note);
    const std::string id = GameCommon::fieldText(object, "id");
    // No break after a match: an id listed twice is updated in both places. Entries that are not
    // objects are skipped because the fields are written by key.
    for (auto& channel : m_resultArray2_) {
      if (!channel.is_object() || GameCommon::fieldText(channel, "id") != id) continue;
      for (const char* key : {"channelIcon", "name", "persistIntro"}) channel[key] = GameCommon::fieldText(object, key);
    }
    if (mytableView_) mytableView_->reloadData();
  });
  // The base class posts this on each usable "789" answer, so information fetched by another
  // channel's screen also refreshes that channel's row here.
  center.addObserver(this, "channelInfoSuccessful", nullptr, [this](const base::Notification& note) {
    const base::Json& object = sonChannelObject(note);
    const std::string id = GameCommon::fieldText(object, "id");
    for (auto& channel : m_resultArray2_) {
      if (!channel.is_object() || GameCommon::fieldText(channel, "id") != id) continue;
      for (const char* key : {"intro", "color"}) channel[key] = GameCommon::fieldText(object, key);
    }
    if (mytableView_) mytableView_->reloadData();
  });
}

void ZVSonChannelViewController::ctreateTableView() {
  const ui::Size screen = ui::Screen::main().bounds().size;
  mytableView_ = std::make_shared<ui::TableView>(
      ui::Rect::make(0, startX, screen.width, screen.height - startX - ChannelContentBottomView::kHeight),
      ui::TableViewStyle::Plain);
  mytableView_->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  mytableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  mytableView_->setDataSource(this);
  mytableView_->setDelegate(this);
  view()->addSubview(mytableView_);
  addheadView(mytableView_);
  setExtraCellLineHidden(*mytableView_);
}

// Serves the first load, pull to refresh and the reload after a failure. The banners need no
// character and are asked for first; the list is asked for only when there is one.
void ZVSonChannelViewController::anayze() {
  requestBanner(TempData::sharedInstance().getGameid(), channelId);
  const base::JsonRef character = TempData::sharedInstance().getCharacterInfo();
  if (!character) {
    // No list request goes out on this path, so no answer would end the pulled header; it has to
    // be ended here.
    endHeaderFreshing(*mytableView_);
    return;
  }
  showfriendlyLoadingText();
  auto weak = weakSon();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"gameid", GameCommon::fieldText(*character, "gameid")},
                 {"channelId", channelId},
                 {"characterId", GameCommon::fieldText(*character, "id")}},
      RequestCode::kChannels798,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->endHeaderFreshing(*screen->mytableView_);
        screen->hidefriendlyLoadingText();
        // An answer that is not an array counts as an empty list. The whole array is replaced, so
        // references to its old elements end here. On failure the array is left alone and the
        // earlier rows stay.
        screen->m_resultArray2_ = entity.is_array() ? entity : base::Json::array();
        screen->mytableView_->reloadData();
        screen->detailEmtyView();
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->endHeaderFreshing(*screen->mytableView_);
        screen->errorfriendlyLoadingText();
        screen->showErrorMsg(error);
      });
}

// paramNames and paramValues are parallel arrays: the name at index 0 belongs to the value at
// index 0. A further parameter has to be added to both, in the same position.
void ZVSonChannelViewController::requestBanner(const std::string& gameId, const std::string& id) {
  auto weak = weakSon();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"gameid", GameCommon::getNewStringWithId(gameId)},
                 {"pos", 2},
                 {"paramNames", base::Json::array({"channelId"})},
                 {"paramValues", base::Json::array({id})}},
      [] {}, RequestCode::kBanners,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto screen = weak.lock();
        if (!screen) return;
        // Section 0 has a row only when this array is filled, so the table must be reloaded after
        // the change for the row to appear or go.
        screen->banners_ = entity.is_array() ? entity : base::Json::array();
        screen->detailEmtyView();
        screen->mytableView_->reloadData();
      },
      [weak](const io::HttpOperationRef&, const base::Json&) {
        if (auto screen = weak.lock()) screen->banners_ = base::Json::array();
      },
      "");
}

// ---- Table ----

int64_t ZVSonChannelViewController::numberOfRows(ui::TableView&, int64_t section) {
  // The banners share a single row: three banners give 1, none gives 0. Before the first answer
  // banners_ is null rather than an array, which also gives 0.
  if (section == 0) return banners_.is_array() && !banners_.empty() ? 1 : 0;
  return static_cast<int64_t>(m_resultArray2_.size());
}

double ZVSonChannelViewController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  return indexPath.section == 0 ? BannerCell::rowHeight(banners_) : ChannelListCell::kHeight;
}

std::shared_ptr<ui::TableViewCell> ZVSonChannelViewController::cellForRow(ui::TableView& tableView,
                                                                          const ui::IndexPath& indexPath) {
  if (indexPath.section == 0) {
    // The cast gives null both when no cell is waiting for reuse and when it is of another class;
    // either way a new one is made.
    auto cell = std::dynamic_pointer_cast<BannerCell>(tableView.dequeueReusableCell("CELL_BANNER"));
    if (!cell) cell = std::make_shared<BannerCell>(ui::TableViewCellStyle::Default, "CELL_BANNER");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // Banner taps arrive through onClickBannerWithIndex, not through didSelectRow, so the cell
    // needs this screen as its delegate.
    cell->setDelegate(this);
    cell->setBannerImages(banners_);
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<ChannelListCell>(tableView.dequeueReusableCell("CELL"));
  if (!cell) cell = std::make_shared<ChannelListCell>(ui::TableViewCellStyle::Default, "CELL");
  const size_t row = static_cast<size_t>(indexPath.row);
  // A row beyond the array leaves the cell as it is instead of reading out of range.
  if (row < m_resultArray2_.size()) ChannelListView::fillChannelCell(*cell, m_resultArray2_[row]);
  return cell;
}

void ZVSonChannelViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, false);
  const size_t row = static_cast<size_t>(indexPath.row);
  // Taps on the banner row stop here. The element is then passed on by reference, because
  // actionChannelInfo changes it inside the list.
  if (indexPath.section != 1 || row >= m_resultArray2_.size()) return;
  actionChannelInfo(m_resultArray2_[row]);
}

// ---- Opening ----

void ZVSonChannelViewController::actionChannelInfo(base::Json& channelInfo) {
  // Writes through the reference into m_resultArray2_, so it has to come before the reload that
  // redraws the row. The zero stays even when no screen can be made below.
  if (channelInfo.is_object()) channelInfo["contentTotal"] = "0";
  mytableView_->reloadData();
  auto screen = ChannelContentControllFactory::bubbleChannelContrntController(channelInfo);
  if (!screen) {
    showAlertViewWithTitle("您的版本太旧啦", "这是一个新的频道种类, 只有更新版本才能为您展示哦.", "知道啦");
    return;
  }
  // Reached only with a screen in hand, so the alert path leaves the tab bar as it was.
  Custom_tabbar::showTabBar().hideTabBar(true);
  if (auto* navigation = navigationController()) navigation->pushViewController(screen, true);
}

void ZVSonChannelViewController::onClickBannerWithIndex(BannerCell&, const base::Json& bannerInfo) {
  actionBannerInfo(bannerInfo);
}

// Type 0 opens a web page, and 1 to 3 open an app screen from the params nested inside
// shareParams. Any other type, or 1 to 3 without a params object, leaves screen null and opens
// nothing.
void ZVSonChannelViewController::actionBannerInfo(const base::Json& bannerInfo) {
  const int64_t bannerType = base::integerValue(GameCommon::fieldText(bannerInfo, "type"));
  const std::string url = GameCommon::fieldText(bannerInfo, "url");
  const base::Json shareParams =
      bannerInfo.is_object() && bannerInfo.contains("shareParams") ? bannerInfo["shareParams"] : base::Json();
  const base::Json params = shareParams.is_object() && shareParams.contains("params") ? shareParams["params"] : base::Json();
  std::shared_ptr<ui::ViewController> screen;
  if (bannerType == 0) {
    // With a shareParams object the page is built from that object alone; url serves only the
    // plain page in the other branch.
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
  } else if (bannerType >= 1 && bannerType <= 3 && params.is_object()) {
    if (bannerType == 1) {
      screen = ScreenRegistry::make("RSSChannelDetailsViewController",
                                    base::Json{{"detailMsgId", GameCommon::fieldText(params, "id")}});
    } else if (bannerType == 2) {
      screen = ScreenRegistry::make("OnceDynamicViewController",
                                    base::Json{{"messageid", GameCommon::fieldText(params, "id")}});
    } else {
      // A channel opens by its type, as everywhere else.
      const base::Json channel{
          {"id", GameCommon::fieldText(params, "channelId")},
          {"type", std::to_string(base::integerValue(GameCommon::fieldText(params, "channelType")))},
          {"shareParams", shareParams}};
      screen = ChannelContentControllFactory::bubbleChannelContrntController(channel);
      // This case tells the user and returns, whereas a null screen from the registry branches
      // ends silently at the check below.
      if (!screen) {
        showAlertViewWithTitle("您的版本太旧啦", "这是一个新的频道种类, 只有更新版本才能为您展示哦.", "知道啦");
        return;
      }
    }
  }
  if (!screen) return;
  Custom_tabbar::showTabBar().hideTabBar(true);
  if (auto* navigation = navigationController()) navigation->pushViewController(screen, true);
}

// ---- Follow state ----

void ZVSonChannelViewController::cancelAttentionChannelSuccessfulNotification(const std::string& id) {
  // The id may name this collection or one of its rows, so both steps run. The base acts only on
  // this screen's own channelId; the second call looks for a row.
  BaseChannelContentController::cancelAttentionChannelSuccessfulNotification(id);
  removeChannelFromList(id);
}

// Stops at the first match, unlike the notice handlers, which go through the whole list. The table
// is reloaded even when no row matched.
void ZVSonChannelViewController::removeChannelFromList(const std::string& id) {
  for (auto& channel : m_resultArray2_) {
    if (channel.is_object() && GameCommon::fieldText(channel, "id") == id) {
      channel["isGuanZhu"] = "0";
      break;
    }
  }
  if (mytableView_) mytableView_->reloadData();
  detailEmtyView();
}

// The base version runs first so that the hiding below has the last word on the bar. It is also
// called from createBottom and after each change of follow state, so the table's height keeps up
// with the bar.
void ZVSonChannelViewController::referBottomView() {
  BaseChannelContentController::referBottomView();
  if (!mytableView_) return;
  const ui::Size screen = ui::Screen::main().bounds().size;
  double height = screen.height - startX - ChannelContentBottomView::kHeight;
  // With a screen 568 high and startX at 64, a followed collection gets a table 504 high;
  // otherwise it is shorter by the bar's kHeight.
  if (!isAllowPublish && base::integerValue(isGuanZhu) == 1) {
    if (bottomView()) bottomView()->setHidden(true);
    height = screen.height - startX;
  }
  mytableView_->setFrame(ui::Rect::make(0, startX, screen.width, height));
}

// ---- The empty view ----

void ZVSonChannelViewController::createEmtyView() {
  if (eView_) return;
  const double W = ui::Screen::main().bounds().width();
  eView_ = std::make_shared<ui::View>(ui::Rect::make(0, 0, W, mytableView_->frame().height()));
  eView_->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  msgLabel_ = std::make_shared<ui::Label>(ui::Rect::make(10, 40, W - 20, 30));
  msgLabel_->setFont(ui::Font::systemFont(12));
  msgLabel_->setTextColor(ui::Color::rgb255(178, 178, 178));
  msgLabel_->setBackgroundColor(ui::Color::clear());
  msgLabel_->setTextAlignment(ui::TextAlignment::Center);
  msgLabel_->setNumberOfLines(0);
  msgLabel_->setText(kEmptyText);
  eView_->addSubview(msgLabel_);
}

// Call after each change to m_resultArray2_. Only the sub-channels decide; banners do not count.
void ZVSonChannelViewController::detailEmtyView() {
  if (!mytableView_) return;
  if (m_resultArray2_.is_array() && !m_resultArray2_.empty()) {
    if (eView_) eView_->removeFromSuperview();
    return;
  }
  createEmtyView();
  // The height is set again each time, since referBottomView may have resized the table after the
  // view was built.
  eView_->setFrame(ui::Rect::make(0, 0, eView_->frame().width(), mytableView_->frame().height()));
  if (eView_->superview() != mytableView_.get()) mytableView_->addSubview(eView_);
  // A reload can put cells above the view, so it is raised even when already attached.
  mytableView_->bringSubviewToFront(eView_.get());
}
