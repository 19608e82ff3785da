/*
 * Fills a three-section table from one directory answer and keeps it in step with later refreshes,
 * pages and subscriptions. The directory reaches the lists through applyDirectory, first from the
 * user's cache file and then from the "355" answer, which also rewrites that file; the table reads
 * section 0 from the ranked or recommended accounts, section 1 from the hot articles and section 2
 * from the latest ones. The table methods share one row layout, so a change to it has to be made
 * in the counts, heights, cells and taps alike. A changed list needs reloadData in the same step,
 * because rows are looked up by index. Button changes travel as a notification that this screen
 * both posts and observes.
 */
#include "accounts/ChannelMsgViewController.h"

#include <algorithm>

#include "accounts/ChannelEndCellView.h"
#include "accounts/ChannelHotMsgCell.h"
#include "accounts/ChannelRecommendCell.h"
#include "accounts/ChannelSortedCell.h"
#include "accounts/ChannelSortedController.h"
#include "accounts/ChannelViewController.h"
#include "accounts/OwnBackButton.h"
#include "accounts/RSSChannelDetailsViewController.h"
#include "app/GameCommon.h"
#include "app/PageCursor.h"
#include "base/Folders.h"
#include "base/NotificationCenter.h"
#include "base/PropertyList.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "net/RequestTaskService.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"

namespace {

// Used by both the directory and the latest-articles request, each of which has its own flag
// below.
constexpr const char* kNoNetworkText = "网络异常，请检查网络";
// Each request says it has no network once in a run of the program.
bool directoryToldOffline = false;
// At file level and not in the object, so a second directory screen opened in the same run stays
// silent too.
bool latestToldOffline = false;

// Gives a copy of the list under the key, or an empty array when the directory is no object or the
// key is missing, null or of another type. The member lists are therefore always arrays, which the
// size and index look-ups of the table rely on.
base::Json listOf(const base::Json& directory, const char* key) {
  if (!directory.is_object()) return base::Json::array();
  const auto found = directory.find(key);
  return found != directory.end() && found->is_array() ? *found : base::Json::array();
}

// Removes the plain space character only; tabs and full-width spaces stay. UTF-8 characters of
// several bytes hold no byte of that value, so Chinese text is not broken.
std::string withoutSpaces(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  return text;
}

}  // namespace

// The observer was registered under this object's address, so it is taken out before the address
// becomes invalid.
ChannelMsgViewController::~ChannelMsgViewController() {
  base::NotificationCenter::defaultCenter().removeObserver(this);
  // The table is shared and can outlive the screen, yet it was given plain pointers to it as data
  // source and delegate. It is null when viewDidLoad never ran.
  if (iTabView_) {
    iTabView_->setDataSource(nullptr);
    iTabView_->setDelegate(nullptr);
  }
}

// Callbacks take this pointer so that a pending request or a cell's target does not keep the
// screen alive. It needs a screen owned by a shared_ptr, so it cannot serve in the constructor or
// the destructor.
std::weak_ptr<ChannelMsgViewController> ChannelMsgViewController::weakDirectory() {
  return std::static_pointer_cast<ChannelMsgViewController>(shared_from_this());
}

// The stored choice is looked up on the first call and the result kept, even an empty one. A
// choice changed later is not noticed by this screen; setGameId replaces the value.
const std::string& ChannelMsgViewController::gameId() {
  if (!gameId_) {
    const base::Json choice = GameCommon::getDefaultsInfo("find_initial_gamess_" + GameCommon::myUserId());
    gameId_ = GameCommon::fieldText(choice, "id");
  }
  return *gameId_;
}

// User "1001" gets the file "ChannelAll_activeDic_1001" in the documents folder. With no path,
// saving does nothing and reading gives an empty directory.
std::optional<std::filesystem::path> ChannelMsgViewController::pathSaveData() const {
  // A user id never leads the file out of the documents folder, nor names another file.
  const std::string userId = GameCommon::myUserId();
  if (userId.find("..") != std::string::npos || userId.find('\0') != std::string::npos) return std::nullopt;
  return base::safeJoin(base::Folders::documents(), kCacheFilePrefix + userId);
}

// The order matters: getDataFromNet uses the table and the progress view, even when there is no
// network, so both exist before it is called. The cached lists are read before the request, so a
// fresh answer replaces them and not the other way round.
void ChannelMsgViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setupTabView();
  getDataFromFile();
  setTopViewWithTitle(kTitle, false);
  isFirstComeIn_ = true;
  const auto weak = weakDirectory();
  // Lets any poster of this notification switch an account's subscribe button here, including
  // rssBtnClick of this very screen.
  base::NotificationCenter::defaultCenter().addObserver(
      this, "RssChannel_ToChannelMsgViewController", nullptr, [weak](const base::Notification& note) {
        if (auto self = weak.lock()) self->resetRssBtnUsingChlId(note.userInfo);
      });
  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("加载中..");
  view()->addSubview(hud);
  OwnBackButton::addTo(*this);
  getDataFromNet();
}

void ChannelMsgViewController::setupTabView() {
  const ui::Size screen = ui::Screen::main().size();
  // The table takes what is left of the screen below startX, the height kept for the title bar.
  iTabView_ = std::make_shared<ui::TableView>(ui::Rect::make(0, startX, screen.width, screen.height - startX),
                                              ui::TableViewStyle::Plain);
  iTabView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  iTabView_->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  iTabView_->setDataSource(this);
  iTabView_->setDelegate(this);
  view()->addSubview(iTabView_);
  setExtraCellLineHidden(*iTabView_);
  addheadView(iTabView_);
  addFootView(iTabView_);
}

// ---- Requests ----

void ChannelMsgViewController::getDataFromNet() {
  // Without a network no callback will run, so the refresh indicators and the progress view have
  // to be ended here, on repeated silent failures as well.
  if (!isEnableNetwork()) {
    endHeaderFreshing(*iTabView_);
    endFooterFreshing(*iTabView_);
    if (hud) hud->hide(true);
    if (!directoryToldOffline) showErrorMsg(kNoNetworkText);
    directoryToldOffline = true;
    return;
  }
  const auto weak = weakDirectory();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"gameid", gameId()}},
      [weak] {
        auto self = weak.lock();
        // The progress view belongs to the first load only. Later refreshes have the table's own
        // header indicator, so the flag is cleared as soon as one request has started.
        if (!self || !self->isFirstComeIn_) return;
        if (self->hud) self->hud->show(true);
        self->isFirstComeIn_ = false;
      },
      RequestCode::kPublicAccounts355,
      // The answer holds the screen: one that comes after the user left still becomes the cache
      // file the next visit starts from.
      [self = weakDirectory().lock()](const io::HttpOperationRef&, const base::Json& entity) {
        if (self->hud) self->hud->hide(true);
        // An empty array, a null or a bare value leaves the shown lists and the cache file as they
        // were.
        if (entity.is_object() || ((entity.is_array()) && !entity.empty())) {
          // The lists are replaced before reloadData, as the table asks for its rows from them.
          // The latest articles are emptied too, so section 2 disappears and paging starts again
          // from the beginning.
          self->applyDirectory(entity);
          self->iLastMsgArr_ = base::Json::array();
          self->saveDataToFile(entity);
          self->iTabView_->reloadData();
        }
        // Stands outside the condition, so the header indicator also ends after an answer that was
        // not usable.
        self->endHeaderFreshing(*self->iTabView_);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto self = weak.lock();
        if (!self) return;
        // A failure touches no list: the cached or earlier directory stays on screen under the
        // message.
        self->endHeaderFreshing(*self->iTabView_);
        if (self->hud) self->hud->hide(true);
        self->showErrorMsg(error);
      });
}

void ChannelMsgViewController::addHistoryDataSource() {
  if (!isEnableNetwork()) {
    endHeaderFreshing(*iTabView_);
    endFooterFreshing(*iTabView_);
    if (!latestToldOffline) showErrorMsg(kNoNetworkText);
    latestToldOffline = true;
    return;
  }
  // The latest articles page after the last one shown.
  PageCursor pages("id");
  // The cursor takes its position from the last latest article and goes into the request as
  // "infoId". After a directory refresh the list is empty, so the next request has no article to
  // follow.
  pages.moveAfterLastOf(iLastMsgArr_);
  const base::Json params =
      pages.addedTo(base::Json{{"gameid", gameId()}, {"userid", GameCommon::myUserId()}, {"maxSize", "10"}}, "infoId");
  const auto weak = weakDirectory();
  RequestForResultManager::singleton().requestResult(
      params, [] {}, RequestCode::kPublicAccounts363,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto self = weak.lock();
        if (!self) return;
        if (entity.is_array()) {
          // Compared with the hot articles, so that one shown in section 1 does not appear again
          // in section 2. With hot ids 1 and 2 and a page of 2 and 3, only 3 is added.
          for (const auto& item : getDifferentByCurrData(self->iHotMsgArr_, entity)) self->iLastMsgArr_.push_back(item);
          self->iTabView_->reloadData();
        }
        self->endFooterFreshing(*self->iTabView_);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto self = weak.lock();
        if (!self) return;
        self->endFooterFreshing(*self->iTabView_);
        self->showErrorMsg(error);
      },
      className());
}

// Each page item is checked against all current ones, and the page's order is kept. Items of the
// page are not compared with one another, and a current value that is no array makes the whole
// page count as new.
base::Json ChannelMsgViewController::getDifferentByCurrData(const base::Json& current, const base::Json& page) {
  if (!page.is_array()) return current;
  base::Json fresh = base::Json::array();
  for (const auto& item : page) {
    const bool known = current.is_array() && std::any_of(current.begin(), current.end(), [&](const base::Json& held) {
                         return compareHotMsgDict1(held, item);
                       });
    if (!known) fresh.push_back(item);
  }
  return fresh;
}

// Only the id decides: a record whose title or picture has changed since still counts as the same
// article.
bool ChannelMsgViewController::compareHotMsgDict1(const base::Json& first, const base::Json& second) {
  return GameCommon::fieldText(first, "id") == GameCommon::fieldText(second, "id");
}

// ---- The cache file ----

void ChannelMsgViewController::applyDirectory(const base::Json& directory) {
  iDataSource_ = directory.is_object() ? directory : base::Json::object();
  isShowMoreChannel_ = GameCommon::fieldText(directory, "category") != "recommend";
  iHotMsgArr_ = listOf(directory, "chlInfoes");
  iSortedArr_ = listOf(directory, "chlsRank");
  iRecomArr_ = listOf(directory, "recChls");
}

void ChannelMsgViewController::saveDataToFile(const base::Json& directory) {
  if (const auto path = pathSaveData()) base::plist::writeFile(*path, directory);
}

// A missing file, an unreadable one or content that is no dictionary all end as an empty
// directory: the lists are empty and the screen waits for the network.
void ChannelMsgViewController::getDataFromFile() {
  const auto path = pathSaveData();
  const auto stored = path ? base::plist::readFile(*path) : std::nullopt;
  applyDirectory(stored && stored->is_object() ? *stored : base::Json::object());
}

// ---- Subscribing ----

void ChannelMsgViewController::rssBtnClick(RSSButton& button) {
  // The tag is only a row number; isHistoryCell tells which of the two article lists it counts in.
  // articleCell sets both together.
  const base::Json& list = button.isHistoryCell ? iLastMsgArr_ : iHotMsgArr_;
  // A negative tag turns into a huge index here and so falls under the size check below, giving an
  // empty account id.
  const auto index = static_cast<size_t>(button.tag());
  const std::string chlId = index < list.size() ? GameCommon::fieldText(list[index], "chlId") : std::string();
  const auto weak = weakDirectory();
  // The button is held weakly because a reload may drop its cell before the answer comes. The
  // account id is copied for the same reason: the lists may be different by then.
  const std::weak_ptr<ui::View> tapped = std::static_pointer_cast<ui::View>(button.shared_from_this());
  RequestForResultManager::singleton().requestResult(
      base::Json{{"userid", GameCommon::myUserId()}, {"chlId", chlId}}, [] {}, RequestCode::kPublicAccounts359,
      [weak, tapped, chlId](const io::HttpOperationRef&, const base::Json&) {
        auto self = weak.lock();
        if (!self) return;
        self->showMessageWindowWithContent("订阅成功", 0);
        if (auto view = tapped.lock()) view->setHidden(true);
        // Comes back to resetRssBtnUsingChlId, which hides the button on the account's other
        // visible cards and marks its records. The line above covers only the tapped button.
        base::NotificationCenter::defaultCenter().post("RssChannel_ToChannelMsgViewController", nullptr,
                                                       base::Json{{"chlId", chlId}, {"isShow", "NO"}});
        // As every subscription: the account's articles and its row come with the news pull.
        base::NotificationCenter::defaultCenter().post("NewDingYue");
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        if (auto self = weak.lock()) self->showErrorMsg(error);
      },
      className());
}

// Works on both places that hold the state: visible cells are changed directly, without a reload,
// and the records are changed so that cells built later agree. For {"chlId": "42", "isShow": "NO"}
// every record of account 42 gets isSubscri "0", which articleCell reads as a hidden button. Any
// isShow other than "YES" hides.
void ChannelMsgViewController::resetRssBtnUsingChlId(const base::Json& userInfo) {
  const std::string chlId = GameCommon::fieldText(userInfo, "chlId");
  const bool show = GameCommon::fieldText(userInfo, "isShow") == "YES";
  // An empty id would otherwise match the records and cards whose own account id is empty.
  if (GameCommon::isEmtity(chlId)) return;
  for (const auto& cell : iTabView_->visibleCells()) {
    // Visible cells may be ranking or recommendation cells, which have no subscribe button; the
    // cast gives null for them.
    auto* card = dynamic_cast<ChannelHotMsgCell*>(cell.get());
    if (card && card->iClickView()->iChlId == chlId) card->iRSSBtn()->setHidden(!show);
  }
  // Pointers, so that the loop changes the member lists and not copies.
  for (base::Json* list : {&iHotMsgArr_, &iLastMsgArr_}) {
    for (auto& record : *list) {
      if (record.is_object() && GameCommon::fieldText(record, "chlId") == chlId) record["isSubscri"] = show ? "1" : "0";
    }
  }
}

// ---- Navigation ----

void ChannelMsgViewController::pushToXiangQing(size_t index) {
  auto detail = std::make_shared<ChannelViewController>();
  // The index was fixed when the tile was built, so it is checked again against the list as it is
  // at the tap; past the end the detail screen gets an empty id.
  detail->setChannelId(index < iRecomArr_.size() ? GameCommon::fieldText(iRecomArr_[index], "id") : std::string());
  if (auto* navigation = navigationController()) navigation->pushViewController(detail, true);
}

void ChannelMsgViewController::hotCellClickViewClick(ChannelHotCellClickHeadView& view) {
  auto detail = std::make_shared<ChannelViewController>();
  // The head view carries the account id itself, so this works for hot and latest cards alike
  // without knowing the row or the list.
  detail->setChannelId(view.iChlId);
  if (auto* navigation = navigationController()) navigation->pushViewController(detail, true);
}

void ChannelMsgViewController::btnClickScanChannel() {
  auto ranking = std::make_shared<ChannelSortedController>();
  ranking->setGameId(gameId());
  if (auto* navigation = navigationController()) navigation->pushViewController(ranking, true);
}

void ChannelMsgViewController::clickEndCellToScanChannelSorted___() {
  auto ranking = std::make_shared<ChannelSortedController>();
  ranking->setGameId(gameId());
  ranking->setChannelId(gameId());
  if (auto* navigation = navigationController()) navigation->pushViewController(ranking, true);
}

void ChannelMsgViewController::pushArticle(const base::Json& record) {
  auto article = std::make_shared<RSSChannelDetailsViewController>();
  article->setDetailMsgId(GameCommon::fieldText(record, "id"));
  if (auto* navigation = navigationController()) navigation->pushViewController(article, true);
}

void ChannelMsgViewController::backButtonClick(ui::Control* sender) {
  if (whichPage) {
    if (auto* navigation = navigationController()) navigation->popToRootViewController(true);
    // The latest-articles and subscribe requests were issued with this same class name. The
    // directory request was issued without it.
    RequestTaskService::singleton().clearRequest(className());
  }
  BaseViewController::backButtonClick(sender);
}

// ---- The table ----

int64_t ChannelMsgViewController::numberOfSections(ui::TableView&) { return iLastMsgArr_.empty() ? 2 : 3; }

// With five ranked accounts section 0 has six rows: 0 to 4 are accounts and 5 is the end row
// leading to the full ranking. In recommendation mode all three tiles share a single row. An empty
// list gives no row at all, not even the end row.
int64_t ChannelMsgViewController::numberOfRows(ui::TableView&, int64_t section) {
  if (section == 0) {
    if (!isShowMoreChannel_) return iRecomArr_.empty() ? 0 : 1;
    return iSortedArr_.empty() ? 0 : static_cast<int64_t>(iSortedArr_.size()) + 1;
  }
  return static_cast<int64_t>((section == 1 ? iHotMsgArr_ : iLastMsgArr_).size());
}

// Has to follow the row layout of numberOfRows: the row whose index equals the number of ranked
// accounts is the end row.
double ChannelMsgViewController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  if (indexPath.section == 0) {
    if (!isShowMoreChannel_) return kRecommendRowHeight;
    return indexPath.row == static_cast<int64_t>(iSortedArr_.size()) ? kEndRowHeight : kRankedRowHeight;
  }
  // The last hot article is 20 points shorter than the others. With no hot articles the comparison
  // is against -1, which no row has.
  if (indexPath.section == 1 && indexPath.row == static_cast<int64_t>(iHotMsgArr_.size()) - 1) return kLastHotRowHeight;
  return kHotRowHeight;
}

double ChannelMsgViewController::heightForHeader(ui::TableView&, int64_t) { return kHeaderHeight; }

std::shared_ptr<ui::View> ChannelMsgViewController::viewForHeader(ui::TableView&, int64_t section) {
  const double width = ui::Screen::main().size().width;
  auto header = std::make_shared<ui::View>(ui::Rect::make(0, 0, width, kHeaderHeight));
  header->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  auto label = std::make_shared<ui::Label>(ui::Rect::make(15, 9, 100, 12));
  label->setBackgroundColor(ui::Color::clear());
  label->setFont(ui::Font::boldSystemFont(12));
  label->setTextColor(ui::Color::lightGray());
  label->setHighlightedTextColor(ui::Color::whiteColor());
  static constexpr const char* kHeaders[] = {"阅读排行榜", "热门文章", "以下是最新文章"};
  // The clamp keeps the index within the three titles for any section number.
  label->setText(kHeaders[std::clamp<int64_t>(section, 0, 2)]);
  if (section == 2) label->setCenter({width / 2, 15});
  header->addSubview(label);
  return header;
}

// Builds a new cell on every call in spite of the reuse identifiers, so targets are added once per
// cell and do not pile up. The order of the branches counts: recommendation mode first, then the
// end row, then the ranked accounts.
std::shared_ptr<ui::TableViewCell> ChannelMsgViewController::cellForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  const auto weak = weakDirectory();
  const auto row = static_cast<size_t>(indexPath.row);
  if (indexPath.section == 0 && !isShowMoreChannel_) {
    auto cell = std::make_shared<ChannelRecommendCell>(ui::TableViewCellStyle::Default, "cellRecom");
    setup3Icon(*cell);
    cell->iBtnScanRank()->addTarget(
        [weak](ui::Control&) {
          if (auto self = weak.lock()) self->btnClickScanChannel();
        },
        ui::ControlEvents::TouchUpInside);
    return cell;
  }
  if (indexPath.section == 0 && row == iSortedArr_.size()) {
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "cellEnd");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
    auto end = std::make_shared<ChannelEndCellView>(
        ui::Rect::make(15, 0, ui::Screen::main().size().width - 30, kEndRowHeight));
    end->setTheTitle("订阅排行榜");
    end->addTarget(
        [weak](ui::Control&) {
          if (auto self = weak.lock()) self->clickEndCellToScanChannelSorted___();
        },
        ui::ControlEvents::TouchUpInside);
    cell->contentView()->addSubview(end);
    return cell;
  }
  if (indexPath.section == 0) {
    auto cell = std::make_shared<ChannelSortedCell>(ui::TableViewCellStyle::Subtitle, "cellSorted");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    if (row == 0) cell->setTopCorner();
    cell->setCellRow(static_cast<int32_t>(row));
    // The index is not checked here: the end row has already returned above, and numberOfRows
    // offers none beyond it. This holds as long as iSortedArr_ is not changed without a reload.
    const base::Json& record = iSortedArr_[row];
    cell->iBigTitleLab()->setText(GameCommon::fieldText(record, "name"));
    cell->iSmallTitleLab()->setText(GameCommon::fieldText(record, "introduction"));
    UIImageViewNetImage::setImageWithURL(*cell->iChannelIconImg(),
                                         ImageService::getImageUrl3(GameCommon::fieldText(record, "img"), 80),
                                         ui::Image::named("channelPlaceholder"));
    setMoreSmallIconType(static_cast<int32_t>(row), *cell);
    return cell;
  }
  const bool latest = indexPath.section == 2;
  const base::Json& list = latest ? iLastMsgArr_ : iHotMsgArr_;
  // A row past the end of the list gives a card from a null record instead of an invalid access.
  return articleCell(row < list.size() ? list[row] : base::Json(), indexPath.row, latest);
}

// Builds the same card for hot and latest articles; only the identifier and the button's
// isHistoryCell differ.
std::shared_ptr<ui::TableViewCell> ChannelMsgViewController::articleCell(const base::Json& record, int64_t row,
                                                                         bool latest) {
  const auto weak = weakDirectory();
  const double width = ui::Screen::main().size().width;
  auto cell = std::make_shared<ChannelHotMsgCell>(ui::TableViewCellStyle::Default, latest ? "cellLst" : "cellHot");
  const auto text = [&](const char* key) { return GameCommon::fieldText(record, key); };
  auto& button = *cell->iRSSBtn();
  button.setTag(row);
  button.isHistoryCell = latest;
  // The button is offered unless isSubscri is "0", the value written after a subscription, or the
  // account belongs to the signed-in user.
  button.setHidden(text("isSubscri") == "0" || text("ownUserId") == GameCommon::myUserId());
  button.addTarget(
      [weak](ui::Control& sender) {
        auto self = weak.lock();
        if (auto* tapped = dynamic_cast<RSSButton*>(&sender); self && tapped) self->rssBtnClick(*tapped);
      },
      ui::ControlEvents::TouchUpInside);
  cell->iLabBigTitle()->setText(text("chlName"));
  cell->iLabSmallTitle()->setText(text("chlIntro"));
  cell->iWordsLab()->setText(text("title"));
  UIImageViewNetImage::setImageWithURL(*cell->iHeadImgView(), ImageService::getImageUrl3(text("chlImg"), 80),
                                       ui::Image::named("channelPlaceholder"));
  // Asks for the picture at twice the frame's size in each direction, with fractions cut off: a
  // frame 290 by 180 asks for 580 by 360.
  const ui::Size picture = cell->iBgImgView()->frame().size;
  UIImageViewNetImage::setImageWithURL(
      *cell->iBgImgView(),
      ImageService::getImageUrl(text("img"), static_cast<int64_t>(picture.width * 2), static_cast<int64_t>(picture.height * 2)),
      ui::Image::named("bg_20150109"));
  // Measures the title at the width the label will get, at most 100 high. Above 30 the label and
  // the coloured strip behind it are both moved up and made 60 high; they need the same top and
  // height to stay aligned. For a picture 200 high both start at 144. Shorter titles keep the
  // frames the cell came with.
  const double titleHeight = ui::TextLayout::measure(text("title"), cell->iWordsLab()->font(), {width - 70, 100}).height;
  if (titleHeight > 30) {
    const double H = picture.height;
    cell->iWordsLab()->setFrame(ui::Rect::make(10, H - 56, width - 70, 60));
    cell->iColorLab()->setFrame(ui::Rect::make(0, H - 56, width - 50, 60));
  }
  // Both hotCellClickViewClick and resetRssBtnUsingChlId identify the card by this id, so it has
  // to be set on every card.
  cell->iClickView()->iChlId = text("chlId");
  cell->iClickView()->addTarget(
      [weak](ui::Control& sender) {
        auto self = weak.lock();
        if (auto* head = dynamic_cast<ChannelHotCellClickHeadView*>(&sender); self && head) self->hotCellClickViewClick(*head);
      },
      ui::ControlEvents::TouchUpInside);
  return cell;
}

void ChannelMsgViewController::setup3Icon(ChannelRecommendCell& cell) {
  const auto weak = weakDirectory();
  // Tile, badge and record share one index, so the accounts appear from left to right in the order
  // of the answer.
  ChannelRecommendView* tiles[] = {cell.iChannelIconView1().get(), cell.iChannelIconView2().get(),
                                   cell.iChannelIconView3().get()};
  static constexpr const char* kBadges[] = {"150108blue", "150108green", "150108yellow"};
  for (size_t i = 0; i < 3; ++i) {
    ChannelRecommendView& tile = *tiles[i];
    // Fewer than three accounts leave the other tiles empty and inert.
    if (i >= iRecomArr_.size()) {
      tile.setHidden(true);
      tile.setEnabled(false);
      continue;
    }
    const base::Json& record = iRecomArr_[i];
    // Takes a string field exactly as stored; a missing field or one of another type goes through
    // fieldText.
    const auto raw = [&](const char* key) {
      return record.is_object() && record.contains(key) && record[key].is_string() ? record[key].get<std::string>()
                                                                                    : GameCommon::fieldText(record, key);
    };
    UIImageViewNetImage::setImageWithURL(*tile.iChannelIconImg(), ImageService::getImageUrl3(raw("img"), 80),
                                         ui::Image::named("channelPlaceholder"));
    tile.iChannelNameLab()->setText(i == 0 ? withoutSpaces(raw("name")) : raw("name"));
    tile.iColorTitleLable()->setText(i == 0 ? raw("theme") : withoutSpaces(raw("theme")));
    tile.iColorTitleImg()->setImage(ui::Image::named(kBadges[i]));
    tile.addTarget(
        [weak, i](ui::Control&) {
          if (auto self = weak.lock()) self->pushToXiangQing(i);
        },
        ui::ControlEvents::TouchUpInside);
  }
}

void ChannelMsgViewController::setMoreSmallIconType(int32_t row, ChannelSortedCell& cell) { cell.setMoreSmallIcon(row); }

void ChannelMsgViewController::didSelectRow(ui::TableView&, const ui::IndexPath& indexPath) {
  const auto row = static_cast<size_t>(indexPath.row);
  if (indexPath.section == 0) {
    // In recommendation mode the tiles and the ranking button have targets of their own, so a tap
    // on the row itself does nothing.
    if (!isShowMoreChannel_) return;
    if (row == iSortedArr_.size()) {
      btnClickScanChannel();
      return;
    }
    auto detail = std::make_shared<ChannelViewController>();
    detail->setChannelId(row < iSortedArr_.size() ? GameCommon::fieldText(iSortedArr_[row], "id") : std::string());
    if (auto* navigation = navigationController()) navigation->pushViewController(detail, true);
    return;
  }
  // Section 0 has returned by now, so anything that is not section 1 is the latest list.
  const base::Json& list = indexPath.section == 1 ? iHotMsgArr_ : iLastMsgArr_;
  pushArticle(row < list.size() ? list[row] : base::Json());
}
