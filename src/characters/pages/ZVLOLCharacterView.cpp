/*
 * Shows one game character in a two-section table: a head row, then either a battle list or three
 * chart rows, with isSwitch choosing between them. selectCharacter fixes whose data is wanted and
 * starts two request paths: 502 fetches the base record and leads on to 503 for pages of battles,
 * while 802 fetches the chart data. Replies land in mutabDic, chartDic, BartArray and SpiderArray,
 * and the table methods read these on each reload. Replies on those paths carry the selection
 * number they were sent under and are dropped when it is no longer current. The same character
 * identity feeds the screenshot, the binding requests and the pages opened from here.
 */
#include "characters/pages/ZVLOLCharacterView.h"

#include <cmath>

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "characters/CharacterAndTitleService.h"
#include "characters/charts/BarChartsCell.h"
#include "characters/charts/FormulaView.h"
#include "characters/charts/PieChartCell.h"
#include "characters/charts/SpiderCell.h"
#include "characters/pages/HeadTableViewCell.h"
#include "characters/records/RecordCell.h"
#include "characters/records/ZVRecordStatisticalViewController.h"
#include "media/UIImageViewNetImage.h"
#include "characters/records/ZVScreenshotViewController.h"
#include "net/ImageService.h"
#include "net/RequestForResultManager.h"
#include "render/Painter.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/LoadMoreFooterView.h"
#include "ui/ProgressHUD.h"
#include "ui/RefreshHeaderView.h"
#include "ui/Screen.h"
#include "ui/SegmentedControl.h"
#include "ui/TableViewCell.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/ViewController.h"
#include "sdk/Analytics.h"
#include "web/WebSelectViewController.h"

namespace {

using lolOperation = std::shared_ptr<io::HttpOperation>;

// The code below treats an empty result as a missing field, so tests for a field are written as
// tests for empty text.
std::string lolText(const base::Json& container, const char* key) { return GameCommon::fieldText(container, key); }

// True when the field's text parses to the number 1. Parsing stops at the first character that is
// not a digit, so "1" and "1.0" both count, while empty text, words and numbers too large for long
// long give false.
bool lolIsOne(const base::Json& container, const char* key) {
  const std::string text = lolText(container, key);
  if (text.empty()) return false;
  try {
    return std::stoll(text) == 1;
  } catch (...) {
    return false;
  }
}

double lolScreenWidth() { return ui::Screen::main().bounds().width(); }

// The first n characters of a text (UTF-8 aware), the whole text when it is shorter.
std::string lolPrefix(const std::string& text, size_t characters) {
  // The lead byte of each character tells its length in bytes, so a cut never falls inside a
  // character. For "黄金III" and 2 characters, at moves 0, 3, 6 and the result is "黄金".
  size_t at = 0;
  for (size_t taken = 0; at < text.size() && taken < characters; ++taken) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    at += lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  }
  // A text that ends in the middle of a character can push at past its end, hence the clamp.
  return text.substr(0, std::min(at, text.size()));
}

}  // namespace

ZVLOLCharacterView::ZVLOLCharacterView(const ui::Rect& frame, bool m_isSwitch, std::string m_characterName,
                                       bool m_isbtn, std::string m_realm, std::string m_characterId,
                                       std::string m_gameId)
    : BaseView(frame),
      isSwitch(m_isSwitch),
      isbtn(m_isbtn),
      characterName(std::move(m_characterName)),
      realm(std::move(m_realm)),
      characterId(std::move(m_characterId)),
      gameId(std::move(m_gameId)) {
  // The chart arrays start as empty arrays, but empty() later sets them to null, so the chart
  // cells have to accept both forms.
  BartArray = base::Json::array();
  SpiderArray = base::Json::array();
  imageDic = battleBadges();
}

// The table holds plain pointers to this view as data source and delegate. They are cleared here
// because a table still held elsewhere would otherwise call into a destroyed view.
ZVLOLCharacterView::~ZVLOLCharacterView() {
  if (Tableview) {
    Tableview->setDataSource(nullptr);
    Tableview->setDelegate(nullptr);
  }
}

// Views have to be made through here. The constructor builds no table, and selectCharacter uses
// Tableview without a null check; the request methods also call shared_from_this, which needs a
// shared_ptr that already owns the view.
std::shared_ptr<ZVLOLCharacterView> ZVLOLCharacterView::create(const ui::Rect& frame, bool isSwitch,
                                                               std::string characterName, bool isbtn,
                                                               std::string realm, std::string characterId,
                                                               std::string gameId) {
  auto view = std::make_shared<ZVLOLCharacterView>(frame, isSwitch, std::move(characterName), isbtn,
                                                   std::move(realm), std::move(characterId), std::move(gameId));
  view->GreatTableview();
  view->baseViewAddFriendlyLoadingView(view->bounds());
  auto hud = std::make_shared<ui::ProgressHUD>(*view);
  hud->setLabelText("加载中...");
  view->addSubview(hud);
  view->setHud(hud);
  return view;
}

// Maps the codes in a battle's battle_tag_list to picture names. battleCell looks codes up as
// text, so the keys are strings even though they look like numbers.
base::Json ZVLOLCharacterView::battleBadges() {
  return {{"1", "killPeople"}, {"2", "assist"},   {"3", "maximumMoney"}, {"4", "running"},
          {"5", "threeKill"},  {"6", "fourKill"}, {"7", "fivekill"},     {"8", "exceedGod"},
          {"9", "repairforce"}, {"10", "pushtower"}, {"11", "shieldMax"}, {"12", "Maxhurt"}};
}

void ZVLOLCharacterView::GreatTableview() {
  Tableview = std::make_shared<ui::TableView>(ui::Rect::make(0, 0, bounds().width(), bounds().height()));
  Tableview->setDataSource(this);
  Tableview->setDelegate(this);
  Tableview->setSeparatorColor(ui::Color::white(232.0 / 255));
  GameCommon::setExtraCellLineHidden(*Tableview);
  Tableview->setShowsVerticalScrollIndicator(false);
  addSubview(Tableview);
  addFootView(Tableview);
  addheadView(Tableview);
  // The load-more footer belongs to the battle list alone, so a view that starts on the charts
  // takes it off again at once.
  if (isSwitch) removeFooter();
}

// The type check limits the removal to the load-more footer; a footer view of another type stays
// in place.
void ZVLOLCharacterView::removeFooter() {
  if (Tableview && dynamic_cast<ui::LoadMoreFooterView*>(Tableview->tableFooterView().get()))
    Tableview->setTableFooterView(nullptr);
}

// Gives 0 when mutabDic is null, has no "list", or holds something other than an array there. Row
// counts, paging offsets and tap checks rely on this, so they need no checks of their own.
int64_t ZVLOLCharacterView::listCount() const {
  if (!mutabDic.is_object()) return 0;
  const auto list = mutabDic.find("list");
  return list != mutabDic.end() && list->is_array() ? static_cast<int64_t>(list->size()) : 0;
}

// Returns a copy of the battle, or an empty object for an index outside 0 to listCount() - 1, so
// callers can look up fields without a range check.
base::Json ZVLOLCharacterView::battleAt(int64_t index) const {
  if (index < 0 || index >= listCount()) return base::Json::object();
  return mutabDic.at("list")[static_cast<size_t>(index)];
}

// ---- Showing a character ----

void ZVLOLCharacterView::selectCharacter(const base::Json& characterDic) {
  // Raising the number first makes replies still under way for the previous character stale, so
  // they cannot fill the tables of the new one.
  ++selection_;
  empty();
  // Zero makes the next page of battles replace the list instead of being appended to it.
  number = 0;
  if (isHud && hud()) hud()->show(true);
  // With isbtn set, the identity comes from the constructor's values and characterDic is ignored;
  // otherwise it is read from the record passed in. The four fields set here are what later
  // requests and pages use.
  if (isbtn) {
    gamename = characterName;
    gamerealm = realm;
    shownCharacterId = characterId;
    gameid = gameId;
    Custom_tabbar::showTabBar().hideTabBar(true);
  } else {
    gamename = lolText(characterDic, "name");
    // A character record without the short realm names its realm in full.
    gamerealm = lolText(characterDic, "simpleRealm");
    if (gamerealm.empty()) gamerealm = lolText(characterDic, "realm");
    shownCharacterId = lolText(characterDic, "id");
    gameid = lolText(characterDic, "gameid");
  }
  // The check is needed because mutabDic is null after a no-records reply. Only the battles are
  // dropped here; the other fields stay until the 502 reply replaces the whole object.
  if (mutabDic.is_object()) mutabDic.erase("list");
  Tableview->reloadData();
  // Both requests read the identity set above, so they must come after it. Neither waits for the
  // other: the first fills the head row and the battles, the second fills the charts.
  Datarequest(gamename, gamerealm);
  myThreadMainMethod(true);
  // Set at the end, so the overlay is shown from the next selection onwards.
  isHud = true;
  if (!isSwitch) addFootView(Tableview);
}

// Repeats both requests for the character already chosen. The selection number is left alone, so
// replies to earlier requests for the same character still count.
void ZVLOLCharacterView::baseViewReloadData() {
  Datarequest(gamename, gamerealm);
  myThreadMainMethod(true);
}

// Refreshes what the current segment shows: the charts need just request 802, the battle list goes
// through 502 and then 503. In the second case a successful 502 reply leaves the header spinning,
// and the 503 reply ends it.
void ZVLOLCharacterView::headerRefreshing() {
  number = 0;
  if (isSwitch) {
    empty();
    myThreadMainMethod(true);
    return;
  }
  Datarequest(gamename, gamerealm);
}

void ZVLOLCharacterView::footerRefreshing() {
  // The rows already loaded are the offset of the next page: with 20 battles shown, the request
  // starts at 20. A nonzero number also tells downRequest to append.
  number = listCount();
  downRequest(number);
}

void ZVLOLCharacterView::Datarequest(const std::string& name, const std::string& realmName) {
  showfriendlyLoadingText();
  // The no-records panel covers the table, so it has to go before new data can be seen; it also
  // keeps panels from piling up when the request is repeated.
  if (errorview) {
    errorview->removeFromSuperview();
    errorview = nullptr;
  }
  // The callbacks hold a strong pointer, which keeps the view alive until the reply, and a copy of
  // the selection number to compare with the current one.
  auto self = std::static_pointer_cast<ZVLOLCharacterView>(shared_from_this());
  const uint64_t selection = selection_;
  RequestForResultManager::singleton().requestResult(
      base::Json{{"characterName", name}, {"realm", realmName}}, "502",
      [self, selection](const lolOperation&, const base::Json& entity) {
        if (!self->isCurrent(selection)) return;
        if (!entity.is_object()) {
          self->errorfriendlyLoadingText();
          self->endHeaderFreshing(*self->Tableview);
          return;
        }
        const auto found = entity.find("characterBase");
        // The whole object is replaced, which also discards the old battles and medals. That is
        // why the first page is requested right after, and a missing characterBase still leaves an
        // object that the page can be stored in.
        self->mutabDic = found != entity.end() && found->is_object() ? *found : base::Json::object();
        self->Tableview->reloadData();
        self->downRequest(0);
      },
      [self, selection](const lolOperation&, const base::Json& error) {
        if (!self->isCurrent(selection)) return;
        self->errorfriendlyLoadingText();
        self->showErrorMsg(error);
        // This error code means the character has no records, not that loading failed. The view
        // goes back to the battle segment with no data, and the empty panel is laid over the
        // table.
        if (error.is_object() && lolText(error, "failErrorCode") == kNoRecordsCode) {
          self->mutabDic = nullptr;
          self->isSwitch = false;
          if (self->hud()) self->hud()->hide(true);
          self->Tableview->reloadData();
          self->errorTableview();
        }
        self->endHeaderFreshing(*self->Tableview);
      });
}

// Loads one page of at most kPageSize battles. The offset just tells the server where to start;
// whether the page replaces the list or extends it depends on number.
void ZVLOLCharacterView::downRequest(int64_t offset) {
  auto self = std::static_pointer_cast<ZVLOLCharacterView>(shared_from_this());
  const uint64_t selection = selection_;
  // A page can be asked for by either pull control or by Datarequest, so both controls are ended
  // on success and on failure alike.
  auto endBoth = [](ZVLOLCharacterView& view) {
    view.endFooterFreshing(*view.Tableview);
    view.endHeaderFreshing(*view.Tableview);
  };
  RequestForResultManager::singleton().requestResult(
      base::Json{{"characterName", gamename}, {"realm", gamerealm}, {"firstResult", offset}, {"maxSize", kPageSize}},
      "503",
      [self, selection, endBoth](const lolOperation&, const base::Json& entity) {
        if (!self->isCurrent(selection)) return;
        self->hidefriendlyLoadingText();
        if (!entity.is_object()) {
          self->showMessageWithContent(kNoMoreText);
          endBoth(*self);
          return;
        }
        const auto battles = entity.find("battles");
        self->detailsArray = battles != entity.end() && battles->is_array() ? *battles : base::Json();
        if (self->detailsArray.is_array() && !self->detailsArray.empty()) {
          if (!self->mutabDic.is_object()) self->mutabDic = base::Json::object();
          // Later pages are appended battle by battle. The first page replaces the list and is
          // also the one from which medals are taken, so paging further leaves the medals
          // unchanged.
          if (self->number != 0) {
            base::Json& list = self->mutabDic["list"];
            if (!list.is_array()) list = base::Json::array();
            for (const auto& battle : self->detailsArray) list.push_back(battle);
          } else {
            self->mutabDic["list"] = self->detailsArray;
            const auto medals = entity.find("medals");
            if (medals != entity.end() && !medals->is_null()) self->mutabDic["medals"] = *medals;
          }
        } else {
          // A missing or empty page leaves the loaded battles as they are and just tells the user
          // that there are no more.
          self->showMessageWithContent(kNoMoreText);
        }
        // The chart rows don't show battles, so no reload is needed there; switching segments
        // reloads the table and picks up the new list.
        if (!self->isSwitch) self->Tableview->reloadData();
        if (self->hud()) self->hud()->hide(true);
        endBoth(*self);
      },
      [self, selection, endBoth](const lolOperation&, const base::Json& error) {
        if (!self->isCurrent(selection)) return;
        endBoth(*self);
        self->errorfriendlyLoadingText();
        self->showErrorMsg(error);
      });
}

// Fetches the data of all three chart rows in one reply: the whole entity feeds the pie chart, and
// two arrays inside it feed the bar and spider charts.
void ZVLOLCharacterView::myThreadMainMethod(bool) {
  auto self = std::static_pointer_cast<ZVLOLCharacterView>(shared_from_this());
  const uint64_t selection = selection_;
  RequestForResultManager::singleton().requestResult(
      base::Json{{"characterName", gamename}, {"realm", gamerealm}}, "802",
      [self, selection](const lolOperation&, const base::Json& entity) {
        if (!self->isCurrent(selection)) return;
        if (!entity.is_object()) {
          self->errorfriendlyLoadingText();
          self->endHeaderFreshing(*self->Tableview);
          return;
        }
        self->chartDic = entity;
        const auto heroes = entity.find("skilledHero");
        // An array absent from the reply leaves the previous value in place. After selectCharacter
        // that value is null, so the chart shows nothing of the former character.
        if (heroes != entity.end() && heroes->is_array()) self->BartArray = *heroes;
        const auto positions = entity.find("skilledPostion");
        if (positions != entity.end() && positions->is_array()) self->SpiderArray = *positions;
        if (self->hud()) self->hud()->hide(true);
        self->endHeaderFreshing(*self->Tableview);
        self->Tableview->reloadData();
      },
      [self, selection](const lolOperation&, const base::Json& error) {
        if (!self->isCurrent(selection)) return;
        self->errorfriendlyLoadingText();
        self->showErrorMsg(error);
        self->endHeaderFreshing(*self->Tableview);
      });
}

// Clears the chart data only; the battles and the head row live in mutabDic and are not touched.
void ZVLOLCharacterView::empty() {
  BartArray = nullptr;
  SpiderArray = nullptr;
  chartDic = nullptr;
}

void ZVLOLCharacterView::errorTableview() {
  const ui::Rect table = Tableview->bounds();
  errorview = std::make_shared<ui::View>(ui::Rect::make(0, 0, table.width(), table.height()));
  errorview->setBackgroundColor(ui::Color::whiteColor());
  // The picture is centred and the text sits 30 points below it. In a 320 by 480 table the picture
  // starts at x 87 and y 175.5, and the label at y 334.5.
  auto picture = std::make_shared<ui::ImageView>(
      ui::Rect::make((table.width() - 146) / 2, (table.height() - 129) / 2, 146, 129));
  picture->setImage(ui::Image::named("character_records_empty"));
  errorview->addSubview(picture);
  auto label = std::make_shared<ui::Label>(
      ui::Rect::make(0, picture->frame().y() + 129 + 30, lolScreenWidth(), 12));
  label->setText(kEmptyText);
  label->setFont(ui::Font::systemFont(12));
  label->setTextColor(ui::Color::white(178.0 / 255));
  label->setTextAlignment(ui::TextAlignment::Center);
  errorview->addSubview(label);
  // The panel is a child of the table and keeps the size the table has now. Datarequest removes
  // it.
  Tableview->addSubview(errorview);
}

// isSwitch has to change before the reload, because row count, row heights and cell types are all
// chosen from it.
void ZVLOLCharacterView::segmentCtrlValuechange(ui::SegmentedControl& segment) {
  if (segment.selectedSegmentIndex() == 1) {
    isSwitch = true;
    removeFooter();
  } else {
    isSwitch = false;
    addFootView(Tableview);
  }
  Tableview->reloadData();
}

// ---- Actions ----

void ZVLOLCharacterView::saveScreenImage() {
  // A second tap while pictures are still loading is ignored, so one wait leads to one screenshot
  // page.
  if (screenshotWaiting_ || !Tableview) return;
  screenshotWaiting_ = true;
  // The wait holds a weak pointer, so it does not keep the view alive; if the view is gone,
  // nothing happens.
  const std::weak_ptr<ZVLOLCharacterView> weak = std::static_pointer_cast<ZVLOLCharacterView>(shared_from_this());
  ZVRecordStatisticalViewController::whenPicturesArrive(*Tableview, [weak] {
    auto self = weak.lock();
    if (!self) return;
    // Cleared before the window check, so leaving the page during the wait does not block later
    // screenshots.
    self->screenshotWaiting_ = false;
    // The page was left meanwhile: no screenshot comes over what shows now.
    if (self->window() == nullptr) return;
    self->pushScreenshot();
  });
}

void ZVLOLCharacterView::pushScreenshot() {
  auto screenshot = std::make_shared<ZVScreenshotViewController>();
  // captureScrollView reads the wanted height through this pointer, so both it and num must be set
  // before the capture below.
  screenshot_ = screenshot;
  if (isSwitch) {
    // The three heights are filled in by heightForRow, so the chart rows must have been measured
    // first. At a screen width of 320 the sum is 180 + 100 + 315.5 + 220 + 35 = 850.5, cut to 850.
    const float sum = pieHeight + 100.0f + barHeight + spiderHeight + 35.0f;
    screenshot->num = static_cast<int64_t>(sum);
  } else {
    const int64_t n = listCount();
    // Up to kShotRows battles the height grows by 60 for each, so 5 battles within that limit give
    // 540. Beyond it the height stays at 1440, which the same formula gives for 20 battles, so a
    // long list doesn't make an ever taller picture.
    screenshot->num = n < kShotRows + 1 ? n * 60 + 240 : 1440;
  }
  screenshot->imageL = captureScrollView(*Tableview);
  Custom_tabbar::showTabBar().hideTabBar(true);
  screenshot->characterName = gamename;
  screenshot->characterId = shownCharacterId;
  screenshot->realmName = gamerealm;
  screenshot->gameId = gameid;
  pushController(screenshot);
}

// Uses the height of the screenshot page being prepared. When there is no such page, or it has
// been released, the full content height is captured.
std::shared_ptr<ui::Image> ZVLOLCharacterView::captureScrollView(ui::ScrollView& scrollView) {
  const auto screenshot = screenshot_.lock();
  const double height = screenshot ? static_cast<double>(screenshot->num) : scrollView.contentSize().height;
  return ZVRecordStatisticalViewController::captureScrollView(scrollView, height);
}

// Binding takes two requests: 115 turns the game, realm and name into a character id, and
// addCharacter then sends that id with 118. The overlay stays up between them and is hidden when
// either step fails or the second succeeds.
void ZVLOLCharacterView::bangdingrole() {
  if (hud()) hud()->show(true);
  auto self = std::static_pointer_cast<ZVLOLCharacterView>(shared_from_this());
  RequestForResultManager::singleton().requestResult(
      base::Json{{"gameid", gameid}, {"gamerealm", gamerealm}, {"gamename", gamename}}, [] {}, "115",
      [self](const lolOperation&, const base::Json& entity) {
        self->addCharacter(self->gameid, lolText(entity, "id"));
      },
      [self](const lolOperation&, const base::Json& error) {
        self->showErrorMsg(error);
        if (self->hud()) self->hud()->hide(true);
      },
      "ZVLOLCharacterView");
}

void ZVLOLCharacterView::addCharacter(const std::string& gameid, const std::string& characterid) {
  auto self = std::static_pointer_cast<ZVLOLCharacterView>(shared_from_this());
  RequestForResultManager::singleton().requestResult(
      base::Json{{"gameid", GameCommon::getNewStringWithId(gameid)},
                 {"characterid", GameCommon::getNewStringWithId(characterid)}},
      [] {}, "118",
      [self](const lolOperation&, const base::Json&) {
        if (self->hud()) self->hud()->hide(true);
        // Listeners are told after the server has accepted the binding, so what they load
        // afterwards can include the new character. The user id falls back to empty text when none
        // is stored.
        auto& center = base::NotificationCenter::defaultCenter();
        center.post("addGameId", nullptr, base::Json{{"gameId", self->gameid}});
        center.post("kUpdataUserInfoFromNet");
        CharacterAndTitleService::singleton().getCharacterInfo(
            base::UserDefaults::standard().stringForKey("MyUserId").value_or(""));
        self->showMessageWindowWithContent(kBoundText, 0);
      },
      [self](const lolOperation&, const base::Json& error) {
        self->showErrorMsg(error);
        if (self->hud()) self->hud()->hide(true);
      },
      "ZVLOLCharacterView");
}

// The current-match tag opens the match page; every other tag opens the selection page. Both get
// the name and realm of the character shown now, and the tab bar is hidden either way.
void ZVLOLCharacterView::nav(int64_t tag) {
  if (tag == MiddleTableViewCell::kCurrentMatchTag) {
    pushController(ScreenRegistry::make(
        "LookCurrentController",
        base::Json{{"pigId", ""}, {"characterName", gamename}, {"gameid", gameid}, {"realm", gamerealm}}));
  } else {
    auto search = std::make_shared<WebSelectViewController>();
    search->setName(gamename);
    search->setRealm(gamerealm);
    pushController(search);
  }
  Custom_tabbar::showTabBar().hideTabBar(true);
}

// Navigation is left to the delegate, since this is a view and not a controller. Without a
// delegate, or with a null controller, nothing opens.
void ZVLOLCharacterView::pushController(const std::shared_ptr<ui::ViewController>& controller) {
  if (delegate && controller) delegate->didClickTableViewCellEnterNextPageWithController(controller);
}

void ZVLOLCharacterView::LcvelClick() {
  // The values are passed without their keys, so their order is the contract with FormulaView:
  // base, winrate, win, total.
  base::Json values = base::Json::array();
  for (const char* key : {"base", "winrate", "win", "total"}) values.push_back(lolText(mutabDic, key));
  auto overlay = std::make_shared<FormulaView>(ui::Rect::make(0, 0, bounds().width(), bounds().height()), values);
  addSubview(overlay);
}

// ---- The table ----

int64_t ZVLOLCharacterView::numberOfRows(ui::TableView&, int64_t section) {
  if (section == 0) return 1;
  // The battle list has one extra row on top for the entry cell, so 12 battles make 13 rows and
  // battle i sits in row i + 1.
  return isSwitch ? 3 : listCount() + 1;
}

double ZVLOLCharacterView::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  if (indexPath.section == 0) return kHeadRowHeight;
  if (!isSwitch) return indexPath.row == 0 ? kEntryRowHeight : kBattleRowHeight;
  const double w = lolScreenWidth();
  // Measuring any chart row stores all three heights, which pushScreenshot adds up later. Pie and
  // spider scale with the screen, so a width of 375 gives about 210.9 and 257.8, while the bar
  // chart keeps a fixed height.
  pieHeight = static_cast<float>(w * 180 / 320);
  barHeight = 315.5f;
  spiderHeight = static_cast<float>(w * 220 / 320);
  if (indexPath.row == 0) return pieHeight + 1.0;
  if (indexPath.row == 1) return barHeight + 1.0;
  return spiderHeight;
}

double ZVLOLCharacterView::heightForHeader(ui::TableView&, int64_t section) {
  return section == 1 ? kSectionHeaderHeight : 0;
}

std::shared_ptr<ui::View> ZVLOLCharacterView::viewForHeader(ui::TableView&, int64_t section) {
  if (section != 1) return nullptr;
  const double width = bounds().width();
  auto header = std::make_shared<ui::View>(ui::Rect::make(0, 0, width, kSectionHeaderHeight));
  vosegment = std::make_shared<ui::SegmentedControl>(std::vector<std::string>{kBattlesSegment, kChartsSegment});
  vosegment->setFrame(ui::Rect::make(0, 0, width, kSectionHeaderHeight));
  vosegment->setTitleColor(ui::Color::white(78.0 / 255), false);
  vosegment->setTitleColor(ui::Color::rgb255(94, 134, 166), true);
  vosegment->setSelectionIndicatorColor(ui::Color::rgb255(94, 134, 166));
  vosegment->setSelectionIndicatorHeight(2);
  vosegment->setSelectedSegmentBackgroundColor(ui::Color::clear());
  vosegment->setBackgroundColor(ui::Color::rgb255(251, 251, 251));
  vosegment->setTitleFont(ui::Font::systemFont(14), false);
  vosegment->setTitleFont(ui::Font::systemFont(14), true);
  // A new control is built each time the table asks for the header, so the selected segment is
  // restored from isSwitch. This happens before the target is added, so it cannot trigger
  // segmentCtrlValuechange and a reload while the header is being built.
  vosegment->setSelectedSegmentIndex(isSwitch ? 1 : 0);
  // The view owns this control, so a strong pointer in its callback would form a cycle and neither
  // would be freed.
  std::weak_ptr<ui::View> weakSelf = weak_from_this();
  vosegment->addTarget(
      [weakSelf](ui::Control& control) {
        if (auto self = weakSelf.lock())
          static_cast<ZVLOLCharacterView&>(*self).segmentCtrlValuechange(static_cast<ui::SegmentedControl&>(control));
      },
      ui::ControlEvents::ValueChanged);
  header->addSubview(vosegment);
  return header;
}

std::shared_ptr<ui::TableViewCell> ZVLOLCharacterView::cellForRow(ui::TableView& tableView,
                                                                  const ui::IndexPath& indexPath) {
  if (indexPath.section == 0) return headCell(tableView);
  if (!isSwitch) {
    if (indexPath.row != 0) return battleCell(tableView, indexPath.row);
    auto cell = std::dynamic_pointer_cast<MiddleTableViewCell>(tableView.dequeueReusableCell("cell2"));
    if (!cell) cell = std::make_shared<MiddleTableViewCell>(ui::TableViewCellStyle::Default, "cell2");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cellLIne(*cell, tableView);
    // A reused cell may still show an earlier medal, and the code below sets a picture only when
    // there are medals. Just the first one is shown.
    cell->HonorImage->setImage(nullptr);
    const base::Json medals = mutabDic.is_object() ? mutabDic.value("medals", base::Json()) : base::Json();
    if (medals.is_array() && !medals.empty())
      UIImageViewNetImage::setImageWithURL(*cell->HonorImage,
                                           ImageService::getImageUrl(lolText(medals[0], "img"), 140, 60));
    cell->Ldelegate = this;
    return cell;
  }
  if (indexPath.row == 0) {
    auto cell = std::dynamic_pointer_cast<PieChartCell>(tableView.dequeueReusableCell("PieChartCell"));
    if (!cell) cell = std::make_shared<PieChartCell>(ui::TableViewCellStyle::Default, "PieChartCell");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cellLIne(*cell, tableView);
    cell->setPieChartData(chartDic);
    // The chart cells are remembered so that scrollViewWillBeginDragging can reach them.
    m_pieChartCell = cell;
    return cell;
  }
  if (indexPath.row == 1) {
    auto cell = std::dynamic_pointer_cast<BarChartsCell>(tableView.dequeueReusableCell("BarChartsCell"));
    if (!cell) cell = std::make_shared<BarChartsCell>(ui::TableViewCellStyle::Default, "BarChartsCell");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cellLIne(*cell, tableView);
    cell->setBarChartData(BartArray);
    m_barChartsCell = cell;
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<SpiderCell>(tableView.dequeueReusableCell("SpiderCell"));
  if (!cell) cell = std::make_shared<SpiderCell>(ui::TableViewCellStyle::Default, "SpiderCell");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cellLIne(*cell, tableView);
  cell->setSpiderData(SpiderArray);
  m_spiderCell = cell;
  return cell;
}

std::shared_ptr<ui::TableViewCell> ZVLOLCharacterView::headCell(ui::TableView& tableView) {
  auto cell = std::dynamic_pointer_cast<HeadTableViewCell>(tableView.dequeueReusableCell("headcell"));
  if (!cell) cell = std::make_shared<HeadTableViewCell>(ui::TableViewCellStyle::Default, "headcell");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  tableView.setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
  const std::string name = lolText(mutabDic, "characterName");
  const std::string realmText = lolText(mutabDic, "realm");
  const std::string total = lolText(mutabDic, "total");
  const std::string tier = lolText(mutabDic, "tier");
  const std::string img = lolText(mutabDic, "img");
  const std::string level = lolText(mutabDic, "level");
  const std::string winPoint = lolText(mutabDic, "winPoint");

  cell->NameLabel->setText(name);
  cell->LevelLabel->setText(realmText + "  战力:" + total);
  // The cell is reused across reloads, so the flag keeps it to one recognizer. Without it each
  // reload would add another, and one tap would open several overlays.
  if (!cell->levelTapAdded) {
    cell->levelTapAdded = true;
    std::weak_ptr<ui::View> weakSelf = weak_from_this();
    cell->LevelLabel->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weakSelf](ui::GestureRecognizer& tap) {
      if (tap.state() != ui::GestureRecognizerState::Ended) return;
      if (auto self = weakSelf.lock()) static_cast<ZVLOLCharacterView&>(*self).LcvelClick();
    }));
  }
  cell->imagestr.clear();
  cell->MedalImageView->setImage(nullptr);
  cell->MedalLabel->setText("");
  cell->IconBgImageView->setImage(nullptr);
  // The first two characters of the tier name its pictures: "黄金III" gives "黄金" for the background
  // and "黄金1" for the medal, while the label keeps the full tier with its points in brackets.
  if (!tier.empty()) cell->imagestr = lolPrefix(tier, 2);
  UIImageViewNetImage::setImageWithURL(*cell->IconImageView, img);
  if (!cell->imagestr.empty()) {
    cell->MedalImageView->setImage(ui::Image::named(cell->imagestr + "1"));
    cell->IconBgImageView->setImage(ui::Image::named(cell->imagestr));
    cell->MedalLabel->setText(tier + " " + "(" + winPoint + ")");
  } else {
    // Without a tier the unranked picture is shown, and the level takes the place of tier and
    // points.
    cell->MedalImageView->setImage(ui::Image::named("无段位"));
    cell->IconBgImageView->setImage(nullptr);
    cell->MedalLabel->setText("LV " + level);
  }
  return cell;
}

std::shared_ptr<ui::TableViewCell> ZVLOLCharacterView::battleCell(ui::TableView& tableView, int64_t row) {
  // Each row number has its own identifier, such as "cell312" for row 12, so a cell comes back
  // only to the same row. The battle in that row can still change on reload, so old content has to
  // be cleared.
  const std::string identifier = "cell3" + std::to_string(row);
  auto cell = std::dynamic_pointer_cast<RecordCell>(tableView.dequeueReusableCell(identifier));
  if (!cell) cell = std::make_shared<RecordCell>(ui::TableViewCellStyle::Default, identifier);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->setSeparatorInset({0, cell->NumberLabel->frame().x(), 0, 0});
  const base::Json battle = battleAt(row - 1);
  // A reused row forgets what it showed before.
  cell->RoleTypeImageView->setImage(nullptr);
  cell->NumberLabel->setTextColor(RecordCell::numberColor());
  // The list is copied first, because removing a badge changes the children of the view being
  // walked.
  const auto badges = cell->imagesview->subviews();
  for (const auto& badge : badges) badge->removeFromSuperview();

  UIImageViewNetImage::setImageWithURL(*cell->IconImageView, lolText(battle, "champion"),
                                       ui::Image::named("placeholder"));
  cell->NumberLabel->setText(lolText(battle, "kill") + "/" + lolText(battle, "deaths") + "/" +
                             lolText(battle, "assists"));
  cell->GameTypeLabel->setText(lolText(battle, "battleType") + " | " + lolText(battle, "date"));
  // superStar takes precedence over blame, and the blame mark appears only when isbtn is set. A
  // win picks from pictures 101 and 102, a loss from 103 and 104.
  const bool superStar = lolIsOne(battle, "superStar");
  const bool blame = lolIsOne(battle, "blame");
  if (lolIsOne(battle, "win")) {
    cell->OutcomeTypeImageView->setImage(ui::Image::named("win"));
    if (superStar) {
      cell->RoleTypeImageView->setImage(ui::Image::named("101"));
    } else if (blame && isbtn) {
      cell->RoleTypeImageView->setImage(ui::Image::named("102"));
    }
  } else {
    // A lost battle shows its numbers in grey; the normal colour was set again above, so a reused
    // row does not stay grey after a win.
    cell->NumberLabel->setTextColor(ui::Color::white(0.6));
    if (superStar) {
      cell->RoleTypeImageView->setImage(ui::Image::named("103"));
    } else if (blame && isbtn) {
      cell->RoleTypeImageView->setImage(ui::Image::named("104"));
    }
    cell->OutcomeTypeImageView->setImage(ui::Image::named("lose"));
  }
  const auto tags = battle.find("battle_tag_list");
  if (tags != battle.end() && tags->is_array() && !tags->empty()) {
    // At most six badges are drawn, 15 points wide and 20 apart, so the sixth starts at x 100 and
    // ends at 115.
    const size_t count = std::min<size_t>(tags->size(), 6);
    for (size_t i = 0; i < count; ++i) {
      auto badge = std::make_shared<ui::ImageView>(ui::Rect::make(static_cast<double>(i) * 20, 0, 15, 15));
      const std::string code = GameCommon::getNewStringWithId((*tags)[i]).value_or("");
      const std::string picture = lolText(imageDic, code.c_str());
      // A code with no entry in the table still gets an empty badge, so the later ones keep their
      // places.
      if (!picture.empty()) badge->setImage(ui::Image::named(picture));
      cell->imagesview->addSubview(badge);
    }
  }
  return cell;
}

void ZVLOLCharacterView::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  // Only battle rows open a page. Row 0 is the entry cell, so with 12 battles rows 1 to 12 are
  // accepted, and row 3 opens the battle at index 2.
  if (isSwitch || indexPath.section != 1 || indexPath.row < 1 || indexPath.row > listCount()) return;
  auto statistics = std::make_shared<ZVRecordStatisticalViewController>();
  statistics->GameId = lolText(battleAt(indexPath.row - 1), "gid");
  statistics->realm = gamerealm;
  statistics->characterName = gamename;
  statistics->characterId = shownCharacterId;
  pushController(statistics);
}

void ZVLOLCharacterView::scrollViewWillBeginDragging(ui::ScrollView&) {
  // Dragging closes the help views of the charts. Each pointer is null until its row has first
  // been built, hence the checks.
  if (m_pieChartCell) m_pieChartCell->hiddenHelpView();
  if (m_barChartsCell) m_barChartsCell->hiddenHelpView();
  if (m_spiderCell) m_spiderCell->hiddenHelpView();
}
