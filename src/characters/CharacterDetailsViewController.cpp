/*
 * Runs the hero-list screen of one game character: it loads the details, fills a
 * CharacterDetailsView and serves its ranking tables. viewDidLoad builds the panel and tables and
 * sends the first request; showDetails splits the answer into header, rows, rankings and tabs,
 * which the table callbacks then combine. The update button starts a queue request that may lead
 * to a second request for fresh rankings, and both end in takeRankings. Sharing paints the view
 * into a picture and hands it to a social network or to the app's own composer. Request callbacks
 * hold the screen weakly, so an answer arriving after it is gone is dropped.
 */
#include "characters/CharacterDetailsViewController.h"

#include <filesystem>
#include <fstream>

#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "base/Folders.h"
#include "base/Text.h"
#include "base/Timer.h"
#include "base/UserDefaults.h"
#include "characters/CharaDaCell.h"
#include "characters/CharacterAndTitleService.h"
#include "characters/SharedPictureComposer.h"
#include "characters/records/RankingViewController.h"
#include "media/HandleImage.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "render/Painter.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextLayout.h"
#include "web/ShareToOther.h"

namespace {

// A value of a dictionary, null when the container is no dictionary or lacks it.
base::Json detailsValue(const base::Json& container, const std::string& key) {
  // Checking the container here lets callers nest lookups: a missing outer value comes back as
  // null, and a lookup in null gives null again.
  if (!container.is_object()) return nullptr;
  const auto found = container.find(key);
  return found == container.end() ? base::Json() : *found;
}

// "%@" of a value: texts as they are, numbers in decimal, "" for null or missing.
std::string detailsFormatted(const base::Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return std::to_string(value.get<int64_t>());
  // Numbers with a fraction take their JSON text.
  if (value.is_number()) return base::toJsonText(value);
  if (value.is_boolean()) return value.get<bool>() ? "1" : "0";
  return "";
}

// Fractions are cut towards zero. Text is read by stoll, which stops at the first character that
// is no digit, so "12abc" gives 12; text without leading digits, or beyond 64 bits, throws and
// becomes 0.
int64_t detailsInteger(const base::Json& value) {
  if (value.is_number_integer()) return value.get<int64_t>();
  if (value.is_number()) return static_cast<int64_t>(value.get<double>());
  if (value.is_string()) {
    try {
      return std::stoll(value.get<std::string>());
    } catch (...) {
      return 0;
    }
  }
  return 0;
}

// Numbers count as true when not zero, but text must be one of the listed spellings, so the number
// 2 is true while the text "2" is false.
bool detailsTrue(const base::Json& value) {
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number()) return value.get<double>() != 0;
  if (value.is_string()) {
    const std::string text = value.get<std::string>();
    return text == "1" || text == "true" || text == "YES" || text == "yes";
  }
  return false;
}

// Puts the values, in order, into the first "%@" still left. Surplus values are ignored and
// surplus placeholders stay in the text. The search restarts at the beginning for each value, so a
// value that itself contains "%@" would receive the next one.
std::string detailsFill(std::string format, const std::vector<std::string>& values) {
  for (const auto& value : values) {
    const size_t at = format.find("%@");
    if (at == std::string::npos) break;
    format.replace(at, 2, value);
  }
  return format;
}

}  // namespace

// The tables and the panel point back to this object with plain pointers, and other owners may
// still hold them, so the links are cut here. The timer is stopped so that no composer is opened
// for a closed screen.
CharacterDetailsViewController::~CharacterDetailsViewController() {
  for (const auto& table : {m_contentTableView, m_reamlTableView, m_countryTableView}) {
    if (!table) continue;
    table->setDataSource(nullptr);
    table->setDelegate(nullptr);
  }
  if (m_charaDetailsView) m_charaDetailsView->myCharaterDelegate = nullptr;
  if (composerTimer_) composerTimer_->invalidate();
}

// Works only while a shared_ptr owns the screen, so it can't be used in the constructor or the
// destructor.
std::weak_ptr<CharacterDetailsViewController> CharacterDetailsViewController::weakDetails() {
  return std::static_pointer_cast<CharacterDetailsViewController>(shared_from_this());
}

// A description taller than 20 counts as more than one line and stretches the row: a height of 30
// gives 68.5, while a single line gives 55.5. These values match the separator in cellForRow,
// which starts 0.5 above the row's end; change both together.
double CharacterDetailsViewController::rowHeight(const std::string& description) {
  const double h = ui::TextLayout::measure(description, ui::Font::systemFont(12), {150, 60}, ui::LineBreakMode::CharWrap).height;
  return h > 20 ? h + 38.5 : 55.5;
}

// The time is in milliseconds and whole minutes are shown, rounded down: 150000 gives "2分钟", while
// 59999 gives the "less than a minute" text.
std::string CharacterDetailsViewController::waitText(const base::Json& time) {
  const int64_t minutes = detailsInteger(time) / 60000;
  return minutes == 0 ? "小于1分钟" : std::to_string(minutes) + "分钟";
}

// The panel and its tables are made only for games "1" and "2". For another game
// m_charaDetailsView stays null, which is why the methods that can run without it test it first;
// the request is sent in either case.
void CharacterDetailsViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  m_titleDic = base::Json::object();
  m_nameArray = base::Json::array();
  m_infoDic = base::Json::object();
  m_tabListArray = base::Json::array();
  const double w = ui::Screen::main().size().width;
  const double viewHeight = view()->bounds().height();
  auto weak = weakDetails();
  if (gameId == "2" || gameId == "1") {
    m_charaDetailsView = std::make_shared<CharacterDetailsView>(
        ui::Rect::make(0, startX, w, gameId == "2" ? viewHeight : viewHeight - 60));
    if (gameId == "2") {
      m_charaDetailsView->helpLabel->setHidden(true);
      // These positions hold just until the answer arrives; showDetails then moves the help text
      // and the button below the real rows.
      m_charaDetailsView->reloadingBtn->setFrame(ui::Rect::make(0, 546, w, 50));
      m_charaDetailsView->unlessLabel->setText("正在获取数据中...");
    } else {
      m_charaDetailsView->helpLabel->setHidden(false);
      m_charaDetailsView->helpLabel->addGestureRecognizer(
          std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
            if (auto self = weak.lock()) self->enterTohelpPage();
          }));
      m_charaDetailsView->reloadingBtn->setFrame(
          ui::Rect::make(0, m_charaDetailsView->helpLabel->frame().maxY(), w, 50));
      m_charaDetailsView->unlessLabel->setText("正在向英雄榜获取数据中...");
    }
    // With a width of 0 the panel has nothing to scroll sideways; paging is left to the inner list
    // view.
    m_charaDetailsView->setContentSize({0, 640});
    m_charaDetailsView->myCharaterDelegate = this;
    m_charaDetailsView->topImageView->setImage(ui::Image::named("gameTopImg_" + gameId + ".jpg"));
    // The bar must exist before showDetails runs, since that sets the titles of its buttons. The
    // same test of myViewType is made in buildScrollView and showDetails, and the three have to
    // agree.
    if (myViewType == 1) {
      m_charaDetailsView->comeFromMy();
    } else {
      m_charaDetailsView->comeFromPerson();
    }
    view()->addSubview(m_charaDetailsView);
    buildScrollView();
    // Stays disabled while the first request runs, so no update can overlap it; showDetails or the
    // failure callback enables it again.
    m_charaDetailsView->reloadingBtn->setEnabled(false);
    loginActivity = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::WhiteLarge);
    loginActivity->setColor(ui::Color::black());
    loginActivity->setCenter({w / 2, 290});
    m_charaDetailsView->addSubview(loginActivity);
    loginActivity->startAnimating();
  }
  // Added after the panel so that it is drawn above it.
  hud = std::make_shared<ui::ProgressHUD>(*view());
  view()->addSubview(hud);
  setTopViewWithTitle(kTitle, true);
  view()->addSubview(rightButton(ui::Image::named("shareButton"), nullptr, [weak](ui::Control&) {
    if (auto self = weak.lock()) self->shareBtnClick();
  }));
  getUserInfoByNet();
}

// Makes the three ranking tables, hidden until the details arrive. They don't scroll themselves:
// showDetails gives them the full height of their rows and the panel scrolls as a whole.
void CharacterDetailsViewController::buildScrollView() {
  const double w = ui::Screen::main().size().width;
  m_charaDetailsView->listScrollView->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  auto table = [this, w](double x) {
    auto made = std::make_shared<ui::TableView>(ui::Rect::make(x, 0, w, kListHeight), ui::TableViewStyle::Plain);
    made->setDataSource(this);
    made->setDelegate(this);
    made->setBounces(false);
    made->setScrollEnabled(false);
    made->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
    made->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    made->setHidden(true);
    return made;
  };
  // On the user's own character the tables sit at 0, w and 2w. Otherwise realm is at 0 and country
  // at w, and the friends table is made but not put on the screen, so that loops over the three
  // tables find no null.
  const bool own = myViewType == 1;
  // Tells the panel's swipe handling which button belongs to page 0; it must match the bar built
  // before.
  m_charaDetailsView->setIsComeTo(own);
  m_contentTableView = table(0);
  m_reamlTableView = table(own ? w : 0);
  m_countryTableView = table(own ? 2 * w : w);
  if (own) m_charaDetailsView->listScrollView->addSubview(m_contentTableView);
  m_charaDetailsView->listScrollView->addSubview(m_reamlTableView);
  m_charaDetailsView->listScrollView->addSubview(m_countryTableView);
}

// ---- The details ----

void CharacterDetailsViewController::getUserInfoByNet() {
  // Asks for the details of this game and character. On failure the spinner goes and the update
  // button is enabled, so the user can try again from there; the panel is tested because it is
  // missing for games other than "1" and "2".
  auto weak = weakDetails();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"gameid", gameId}, {"characterid", characterId}}, nullptr, RequestCode::kCharacters224,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        if (auto self = weak.lock()) self->showDetails(entity);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto self = weak.lock();
        if (!self) return;
        if (self->loginActivity) {
          self->loginActivity->stopAnimating();
          self->loginActivity->removeFromSuperview();
        }
        if (self->m_charaDetailsView) self->m_charaDetailsView->reloadingBtn->setEnabled(true);
        self->showErrorMsg(error);
      },
      className());
}

// Takes the answer apart and lays the panel out around it. Parts that are missing or of the wrong
// type become empty containers, so the table callbacks can rely on m_nameArray being a list and
// m_infoDic a dictionary. An answer that is no dictionary ends the waiting state and leaves the
// present data as it is.
void CharacterDetailsViewController::showDetails(const base::Json& entity) {
  auto panel = m_charaDetailsView;
  if (!panel) return;
  const bool own = myViewType == 1;
  if (own) m_contentTableView->setHidden(false);
  m_reamlTableView->setHidden(false);
  m_countryTableView->setHidden(false);
  panel->unlessLabel->setHidden(true);
  if (loginActivity) {
    loginActivity->stopAnimating();
    loginActivity->removeFromSuperview();
  }
  if (!entity.is_object()) {
    panel->reloadingBtn->setEnabled(true);
    return;
  }
  const base::Json head = detailsValue(entity, "headMap");
  m_titleDic = head.is_object() ? head : base::Json::object();
  const base::Json rows = detailsValue(entity, "bodyList");
  m_nameArray = rows.is_array() ? rows : base::Json::array();
  const base::Json ranking = detailsValue(entity, "ranking");
  m_infoDic = ranking.is_object() ? ranking : base::Json::object();
  const base::Json tabs = detailsValue(entity, "tabList");
  m_tabListArray = tabs.is_array() ? tabs : base::Json::array();

  // The three tables show the same rows, so one sum serves them all. It must use rowHeight, like
  // heightForRow, or rows would be cut off in tables that can't scroll. Two single-line rows and
  // one with a 30 high text give 55.5 + 55.5 + 68.5 = 179.5.
  float total = 0;
  for (const auto& row : m_nameArray) total += static_cast<float>(rowHeight(GameCommon::fieldText(row, "value2")));
  const double height = total;
  for (const auto& table : {m_contentTableView, m_reamlTableView, m_countryTableView}) {
    const ui::Rect frame = table->frame();
    table->setFrame(ui::Rect::make(frame.x(), frame.y(), frame.width(), height));
  }
  const double w = ui::Screen::main().size().width;
  panel->helpLabel->setHidden(gameId == "2");
  // The paged area begins under the bar at 245 and the help text follows 8 below its end. For a
  // height of 179.5 the help text is at 432.5 and the button at 457.5.
  panel->listScrollView->setFrame(ui::Rect::make(0, 245, w, height));
  panel->helpLabel->setFrame(ui::Rect::make(0, height + 253, w, 20));
  panel->reloadingBtn->setFrame(ui::Rect::make(10, panel->helpLabel->frame().maxY() + 5, w - 20, 39.5));

  // A tab list that is too short gives an empty title instead of an access past its end.
  auto tabName = [this](size_t index) {
    return index < m_tabListArray.size() ? GameCommon::fieldText(m_tabListArray[index], "name") : std::string();
  };
  // Both states need the text, because the panel shows the current page's button as Normal and the
  // others as Selected.
  auto title = [](ui::Button& button, const std::string& text) {
    button.setTitle(text, ui::ControlState::Normal);
    button.setTitle(text, ui::ControlState::Selected);
  };
  if (own) {
    panel->listScrollView->setContentSize({3 * w, height});
    title(*panel->myFriendBtn, tabName(0));
  } else {
    panel->listScrollView->setContentSize({2 * w, height});
  }
  // The tab list keeps its order in both layouts: entry 0 is friends, 1 realm and 2 country. The
  // two-page layout skips entry 0, so the indexes here do not follow the page numbers.
  title(*panel->realmBtn, tabName(1));
  title(*panel->countryBtn, tabName(2));

  const std::string name = GameCommon::fieldText(m_titleDic, "name");
  panel->NickNameLabel->setText(name);
  const std::string guild = detailsFormatted(detailsValue(m_titleDic, "value1"));
  // A single space counts as no guild too. The name then moves down from 0 to 12, as there is no
  // second line under it.
  if (guild.empty() || guild == " ") {
    panel->guildLabel->setText("");
    panel->NickNameLabel->setFrame(ui::Rect::make(70, 12, 200, 35));
  } else {
    panel->NickNameLabel->setFrame(ui::Rect::make(70, 0, 200, 35));
    // Lengths are in UTF-16 units: 8 units are shown whole, while 9 or more are cut to the first 8
    // plus "...".
    const std::string shown =
        base::utf16Length(guild) >= 9 ? base::utf16Substring(guild, 0, 8) + "..." : guild;
    panel->guildLabel->setText("<" + shown + ">");
  }
  const std::string realm = GameCommon::fieldText(m_titleDic, "value3");
  // The realm is measured so that it ends at x = 310 with the game icon 7 to its left. A width of
  // 60 puts the label at 250 and the 15 wide icon at 228.
  const double realmWidth = ui::TextLayout::measure(realm, ui::Font::systemFont(13), {200, 20}).width;
  panel->realmView->setFrame(ui::Rect::make(310 - realmWidth, 35, realmWidth, 20));
  panel->gameIdView->setFrame(ui::Rect::make(295 - realmWidth - 7, 36, 15, 15));
  const std::string icon = GameCommon::putoutgameIconWithGameId(gameId);
  UIImageViewNetImage::setImageWithURL(
      *panel->gameIdView, GameCommon::isEmtity(icon) ? std::nullopt : ImageService::getImageUrl4(base::Json(icon)), nullptr);
  // Kept for the ranking screen and for the text of a shared picture.
  m_characterName = name;
  panel->realmView->setText(realm);
  panel->levelLabel->setText(GameCommon::fieldText(m_titleDic, "value2"));
  panel->levelLabel->setFrame(ui::Rect::make(200, 8, 110, 25));
  const std::string thumbnail = GameCommon::fieldText(m_titleDic, "thumbnail");
  if (GameCommon::isEmtity(thumbnail)) {
    panel->headerImageView->setImage(ui::Image::named("people_man.png"));
  } else {
    UIImageViewNetImage::setImageWithURL(*panel->headerImageView, ImageService::getImageUrl3(base::Json(thumbnail), 80),
                                         ui::Image::named("people_man.png"));
  }
  // Without this key the button title and the stored time stay as they were. A null time is stored
  // as empty text; the panel's constructor reads the stored value for its first title.
  if (m_infoDic.contains("rankingtime")) {
    const base::Json time = m_infoDic["rankingtime"];
    panel->reloadingBtn->setTitle(CharacterDetailsView::updateTitle(time), ui::ControlState::Normal);
    base::UserDefaults::standard().setObject(CharacterDetailsView::kReloadTitleKey, time.is_null() ? base::Json("") : time);
  }
  panel->certificationImage->setImage(ui::Image::named(detailsTrue(detailsValue(m_titleDic, "auth")) ? "6" : "5"));
  // Comes after the data and the frames are set, since the reload asks the callbacks above all for
  // m_nameArray and m_infoDic.
  reloadLists();
  panel->reloadingBtn->setEnabled(true);
}

// The tables are null when no panel was built, hence the test.
void CharacterDetailsViewController::reloadLists() {
  for (const auto& table : {m_contentTableView, m_reamlTableView, m_countryTableView})
    if (table) table->reloadData();
}

// ---- Lists ----

std::string CharacterDetailsViewController::listKey(const ui::TableView& tableView) const {
  // The key selects the table's part of m_infoDic and is also passed to the ranking screen as its
  // list type. A table that is neither friends nor realm is taken for country.
  if (&tableView == m_contentTableView.get()) return "1";
  if (&tableView == m_reamlTableView.get()) return "2";
  return "3";
}

// The row count is the same for the three tables; they differ in the values looked up through
// listKey.
int64_t CharacterDetailsViewController::numberOfRows(ui::TableView&, int64_t) {
  return static_cast<int64_t>(m_nameArray.size());
}

// An index past the list gets the height of an empty description.
double CharacterDetailsViewController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  const size_t row = static_cast<size_t>(indexPath.row);
  return rowHeight(row < m_nameArray.size() ? GameCommon::fieldText(m_nameArray[row], "value2") : std::string());
}

// Joins two sources: the row from m_nameArray gives icon, name and description, and its "key"
// leads to the value, rank and trend in m_infoDic. For row key "k" in the realm table the entry is
// m_infoDic["2"]["k"]; if a step is missing, the value is empty and the rank reads as not ranked.
std::shared_ptr<ui::TableViewCell> CharacterDetailsViewController::cellForRow(ui::TableView& tableView,
                                                                             const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<CharaDaCell>(tableView.dequeueReusableCell(kReuseIdentifier));
  if (!cell) cell = std::make_shared<CharaDaCell>(ui::TableViewCellStyle::Default, kReuseIdentifier);
  cell->setBackgroundColor(ui::Color::whiteColor());
  const size_t r = static_cast<size_t>(indexPath.row);
  const base::Json row = r < m_nameArray.size() ? m_nameArray[r] : base::Json();
  const std::string img = GameCommon::fieldText(row, "img");
  UIImageViewNetImage::setImageWithURL(*cell->titleImgView,
                                       GameCommon::isEmtity(img) ? std::nullopt : ImageService::getImageUrl4(base::Json(img)),
                                       ui::Image::named("nofond.png"));
  cell->titleLabel->setText(GameCommon::fieldText(row, "value1"));
  if (cell->topImgView) cell->topImgView->setImage(ui::Image::named("paiming_ico"));
  const std::string description = GameCommon::fieldText(row, "value2");
  cell->CountLabel->setText(description);
  // The description is measured with the cell's own font, and the result sets both the label's
  // height and the separator's position below.
  const double h = ui::TextLayout::measure(description, cell->CountLabel->font(), {150, 55}, ui::LineBreakMode::CharWrap).height;
  cell->CountLabel->setFrame(ui::Rect::make(58, 33, 150, h));
  const base::Json entry = detailsValue(detailsValue(m_infoDic, listKey(tableView)), GameCommon::fieldText(row, "key"));
  cell->dataLabel->setText(GameCommon::fieldText(entry, "value"));
  const std::string rank = detailsFormatted(detailsValue(entry, "rank"));
  // A missing, empty or single-space rank shows the "not ranked" text; a rank of 5 shows "第5名".
  cell->rankingLabel->setText(rank.empty() || rank == " " ? std::string(kNotRankedText) : "第" + rank + "名");
  const int64_t compare = detailsInteger(detailsValue(entry, "compare"));
  // Values other than 1 and -1 set no image, which also clears the arrow a reused cell may still
  // carry from another row.
  cell->upDowmImgView->setImage(compare == 1 ? ui::Image::named("die") : compare == -1 ? ui::Image::named("zhang") : nullptr);
  const double w = ui::Screen::main().size().width;
  cell->lineLabel1->setFrame(ui::Rect::make(0, h > 20 ? h + 38 : 55, w, 0.5));
  return cell;
}

// Opens the ranking screen for the tapped row. The table tells which list is meant, and the row's
// "key" and "value1" give the ranking type and the title.
void CharacterDetailsViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  const size_t r = static_cast<size_t>(indexPath.row);
  if (r >= m_nameArray.size()) return;
  const base::Json& row = m_nameArray[r];
  auto ranking = std::make_shared<RankingViewController>();
  ranking->setCRankvaltype(listKey(tableView));
  // The server name is that of the tab whose key is 2, found by key and not by position. If
  // several match, the last one counts; if none does, the server is not set.
  std::optional<std::string> server;
  for (const auto& tab : m_tabListArray)
    if (detailsInteger(detailsValue(tab, "key")) == 2) server = GameCommon::fieldText(tab, "name");
  if (server) ranking->setServer(*server);
  ranking->setGameId(gameId);
  ranking->setCharacterid(characterId);
  ranking->setUserId(userId);
  ranking->setPageCount1(-1);
  ranking->setPageCount2(-1);
  ranking->setPageCount3(-1);
  ranking->setCharacterName(m_characterName);
  ranking->setDRankvaltype(GameCommon::fieldText(row, "key"));
  ranking->setTitleOfRanking(GameCommon::fieldText(row, "value1"));
  ranking->setCOME_FROM(std::to_string(static_cast<uint32_t>(myViewType)));
  if (auto* stack = navigationController()) stack->pushViewController(ranking, true);
}

// ---- The update queue ----

void CharacterDetailsViewController::reLoadingList(CharacterDetailsView&) { getUserLineInfoByNet(); }

// Uses a HUD of its own, apart from hud, so that hiding the progress display does not take the
// notice away. It leaves the view by itself once hidden, and a new notice gets a new object.
void CharacterDetailsViewController::showNotice(const std::string& label, const std::string& detail, bool check,
                                                double seconds) {
  noticeHud = std::make_shared<ui::ProgressHUD>(*view());
  view()->addSubview(noticeHud);
  if (check) {
    noticeHud->setMode(ui::ProgressHUDMode::CustomView);
    noticeHud->setCustomView(std::make_shared<ui::ImageView>(ui::Image::named("37x-Checkmark")));
  }
  noticeHud->setLabelText(label);
  noticeHud->setDetailsLabelText(detail);
  noticeHud->setRemoveFromSuperViewOnHide(true);
  noticeHud->show(true);
  noticeHud->hide(true, seconds);
}

// Replaces just the rankings; the header and rows from showDetails stay, so table heights need no
// new layout. Unlike showDetails, it also resets the title and the stored time when "rankingtime"
// is missing. m_infoDic must be set before the reload, because the cells read from it.
void CharacterDetailsViewController::takeRankings(const base::Json& rankings) {
  m_infoDic = rankings;
  reloadLists();
  const base::Json time = detailsValue(rankings, "rankingtime");
  if (m_charaDetailsView)
    m_charaDetailsView->reloadingBtn->setTitle(CharacterDetailsView::updateTitle(time), ui::ControlState::Normal);
  base::UserDefaults::standard().setObject(CharacterDetailsView::kReloadTitleKey, time.is_null() ? base::Json("") : time);
}

// First step of an update. The answer's "systemstate" decides: "ok" starts the second request,
// "busy" shows the place in the queue and the waiting time, and any other dictionary is itself
// taken as the new rankings.
void CharacterDetailsViewController::getUserLineInfoByNet() {
  if (!m_charaDetailsView) return;
  m_charaDetailsView->reloadingBtn->setEnabled(false);
  auto weak = weakDetails();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"gameid", gameId}, {"characterid", characterId}},
      [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->hud->setDetailsLabelText("");
        self->hud->show(true);
      },
      RequestCode::kCharacters159,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto self = weak.lock();
        if (!self) return;
        // Used without a test because the method returns early when there is no panel, and the
        // screen keeps its panel once viewDidLoad has made it.
        auto& button = *self->m_charaDetailsView->reloadingBtn;
        self->hud->hide(true);
        if (!entity.is_object()) {
          button.setEnabled(true);
          return;
        }
        const std::string state = GameCommon::fieldText(entity, "systemstate");
        // The button is left disabled on this path: the second request takes over and enables it
        // when it ends.
        if (state == "ok") {
          self->reLoadingUserInfoFromNet();
          return;
        }
        button.setEnabled(true);
        if (state == "busy") {
          // For an index of 3 and a time of 150000 the placeholders receive "3" and "2分钟".
          const std::string index = detailsFormatted(detailsValue(entity, "index"));
          self->showNotice("", detailsFill(kQueueText, {index, waitText(detailsValue(entity, "time"))}), false,
                           kQueueNoticeSeconds);
          return;
        }
        self->takeRankings(entity);
        self->showNotice(kFetchedText, "", true, kFetchedNoticeSeconds);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto self = weak.lock();
        if (!self) return;
        self->m_charaDetailsView->reloadingBtn->setEnabled(true);
        self->hud->hide(true);
        self->showErrorMsg(error);
      },
      className());
}

// Second step of an update: fetches the rankings themselves. The button is disabled here as well,
// so the method does not depend on its caller having done so.
void CharacterDetailsViewController::reLoadingUserInfoFromNet() {
  if (!m_charaDetailsView) return;
  m_charaDetailsView->reloadingBtn->setEnabled(false);
  auto weak = weakDetails();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"gameid", gameId}, {"characterid", characterId}},
      [weak] {
        auto self = weak.lock();
        if (!self) return;
        // Replaces the member, so the HUD that the callbacks below hide is this new one; the first
        // step has hidden its own by then.
        self->hud = std::make_shared<ui::ProgressHUD>(*self->view());
        self->view()->addSubview(self->hud);
        self->hud->setLabelText(self->gameId == "1"   ? "正拼命从英雄榜获取中..."
                                : self->gameId == "2" ? "正在请求数据中..."
                                                      : "");
        self->hud->setDetailsLabelText("");
        self->hud->show(true);
      },
      RequestCode::kCharacters160,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto self = weak.lock();
        if (!self) return;
        // Done before the type check, so that an answer that is no dictionary still gives the
        // button and the screen back to the user.
        self->m_charaDetailsView->reloadingBtn->setEnabled(true);
        self->hud->hide(true);
        if (!entity.is_object()) return;
        self->takeRankings(entity);
        // Also reloads the stored characters, and does so for the signed-in user rather than for
        // the userId of this screen.
        CharacterAndTitleService::singleton().getCharacterInfo(GameCommon::defaultsText("MyUserId"));
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto self = weak.lock();
        if (!self) return;
        self->m_charaDetailsView->reloadingBtn->setEnabled(true);
        self->hud->hide(true);
        self->showErrorMsg(error);
      },
      className());
}

// ---- Sharing ----

void CharacterDetailsViewController::shareBtnClick() {
  // The order of the titles fixes the button indexes 0 to 3 that clickedButtonAtIndex switches on;
  // change both together.
  auto sheet = std::make_shared<ui::ActionSheet>(
      "分享到", std::static_pointer_cast<CharacterDetailsViewController>(shared_from_this()), "取消", std::nullopt,
      std::vector<std::string>{"我的动态", "新浪微博", "微信好友", "微信朋友圈"});
  sheet->setActionSheetStyle(ui::ActionSheetStyle::BlackTranslucent);
  sheet->showInView(view().get());
}

// Paints the view's layer tree at scale 1, so the picture has one pixel per point. Sides below 1
// are raised to 1, which keeps the context from having no area.
std::shared_ptr<ui::Image> CharacterDetailsViewController::image() {
  const ui::Size size = view()->bounds().size;
  auto context = ui::GraphicsContext::makeImageContext({std::max(1.0, size.width), std::max(1.0, size.height)}, 1);
  render::Painter().paint(*view()->layer(), *context);
  return context->makeImage();
}

void CharacterDetailsViewController::clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) {
  // Taken for any button, cancel included, before the choice is looked at. Cases 1 to 3 send this
  // picture; case 0 lets pushSendNews paint a new one when the timer fires.
  sharedImage = image();
  if (buttonIndex == sheet.cancelButtonIndex()) return;
  auto& sharer = ShareToOther::singleton();
  switch (buttonIndex) {
    case 0: {
      auto weak = weakDetails();
      // The timer is kept in a member so that the destructor can stop it, and its weak pointer
      // covers a firing after the screen has gone.
      composerTimer_ = base::Timer::scheduled(kComposerDelay, false, [weak](base::Timer&) {
        if (auto self = weak.lock()) self->pushSendNews();
      });
      break;
    }
    case 1:
      sharer.shareTosina(sharedImage);
      break;
    case 2:
    case 3:
      // The scene has to be chosen before the picture is sent: 0 for the chat button at index 2, 1
      // for the moments button at index 3.
      sharer.changeScene(buttonIndex == 2 ? 0 : 1);
      sharer.sendImageContentWithImage(sharedImage);
      break;
    default:
      break;
  }
}

// Returns the full path of the stored picture, or an empty string when there is no image data or
// the folder, the write or the rename fails. The bytes go to a ".part" file first and get the
// final name by a rename, so a write that reports an error leaves a file of the final name
// untouched.
std::string CharacterDetailsViewController::writeImageToFile(const std::shared_ptr<ui::Image>& picture,
                                                             const std::string& imageName) {
  const std::string data = HandleImage::handleImage(picture);
  const std::filesystem::path folder = base::Folders::documents() / kImageFolder;
  if (data.empty() || !base::Folders::ensure(folder)) return {};
  const std::filesystem::path path = folder / imageName;
  const std::filesystem::path partial = folder / (imageName + ".part");
  {
    // The inner block closes the stream before the rename below.
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    if (!out) return {};
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    if (!out.good()) return {};
  }
  std::error_code error;
  // With the error code argument a failed rename is reported through error instead of being
  // thrown.
  std::filesystem::rename(partial, path, error);
  return error ? std::string() : path.string();
}

// Stores a fresh picture under a new unique name and opens the composer with it. The composer is
// given the bare file name, not the path, so the file must be in the image folder first; if it
// could not be written, nothing opens.
void CharacterDetailsViewController::pushSendNews() {
  auto shot = image();
  const std::string name = GameCommon::shareGameCommon().uuid() + ".jpg";
  if (writeImageToFile(shot, name).empty()) return;
  auto composer = SharedPictureComposer::make(shot, name, "分享了" + m_characterName + "的数据");
  if (auto* stack = navigationController(); stack && composer) stack->pushViewController(composer, false);
}

// Reached by a tap on the help text, which is connected for game "1" only. The screen is made by
// name through the registry, and nothing is pushed when that gives no screen or there is no
// navigation stack.
void CharacterDetailsViewController::enterTohelpPage() {
  auto help = ScreenRegistry::make("HelpViewController", base::Json{{"myUrl", "content.html?1"}});
  if (auto* stack = navigationController(); stack && help) stack->pushViewController(help, true);
}
