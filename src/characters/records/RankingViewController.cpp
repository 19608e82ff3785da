/*
 * Shows up to three rankings (friends, own realm, whole country) as tables side by side in a paged
 * scroll view, under a strip of buttons with a sliding marker. A list number from 1 to 3 ties
 * together a button, a table, its array and the requested rank type. Without an own character the
 * friend page is dropped and the other two move one page left. Loading the view sends one request
 * per list, and each answer fills and reveals its own table. A tapped row is remembered by list
 * and index until its alert is answered. Sharing paints the screen into a picture.
 */
#include "characters/records/RankingViewController.h"

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "base/NumberText.h"
#include "base/Timer.h"
#include "characters/CharacterAndTitleService.h"
#include "characters/CharacterDetailsViewController.h"
#include "characters/SharedPictureComposer.h"
#include "characters/binding/AuthViewController.h"
#include "characters/binding/BinRoleViewController.h"
#include "characters/records/RankingCell.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "render/Painter.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "web/ShareToOther.h"

namespace {

// Used both for the strip and for the top of the pages, so that the two meet without a gap.
constexpr double kStripHeight = 45;
constexpr const char* kServerTitle = "服务器";
const ui::Color kPageGrey = ui::Color::white(243.0 / 255);
const ui::Color kSelectedBlue = ui::Color::rgb255(0, 188, 251);

}  // namespace

// The scroll view and the tables were given plain pointers to this screen, so they are cleared in
// case a view outlives it. The null checks cover a screen whose view was never loaded.
RankingViewController::~RankingViewController() {
  if (composerTimer_) composerTimer_->invalidate();
  if (m_backgroundScroll) m_backgroundScroll->setDelegate(nullptr);
  for (auto* table : {&m_tableView, &m_tableviewServer, &m_tableviewCountry}) {
    if (!*table) continue;
    (*table)->setDataSource(nullptr);
    (*table)->setDelegate(nullptr);
  }
}

// Handlers that may run later hold this weak pointer, so a pending request or timer doesn't keep a
// closed screen alive. It needs a screen already owned by a shared_ptr, so it can't be used in the
// constructor or destructor.
std::weak_ptr<RankingViewController> RankingViewController::weakSelf() {
  return std::static_pointer_cast<RankingViewController>(shared_from_this());
}

// The requests come last because their handlers use lb1 and the tables without checking that they
// exist.
void RankingViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(kPageGrey);
  // Makes the first of the three requests create the one spinner they share.
  isFirstLoading1_ = true;
  buildTopBtnView();
  buildScrollview();

  const double width = ui::Screen::main().bounds().width();
  lb1 = std::make_shared<ui::Label>(ui::Rect::make(0, 170, width, 150));
  lb1->setTextAlignment(ui::TextAlignment::Center);
  lb1->setHidden(true);
  const int64_t game = base::integerValue(gameId_);
  // The waiting text depends on the game; a game other than 1 or 2 gets an empty label and shows
  // just the spinner.
  lb1->setText(game == 1 ? "正在向英雄榜请求数据..." : game == 2 ? "正在获取数据中..." : "");
  view()->addSubview(lb1);

  hud = std::make_shared<ui::ProgressHUD>(*view());
  view()->addSubview(hud);

  setTopViewWithTitle(fmt::format("{}排行", titleOfRanking_), true);
  auto weak = weakSelf();
  shareButton = std::make_shared<ui::Button>(ui::Rect::make(width - 65, marginTop, 65, 44));
  shareButton->setBackgroundImage(ui::Image::named("shareButton"), ui::ControlState::Normal);
  shareButton->addTarget([weak](ui::Control&) {
    if (auto screen = weak.lock()) screen->shareBtnClick();
  }, ui::ControlEvents::TouchUpInside);
  view()->addSubview(shareButton);

  getSortDataByNet1();
  getSortDataByNet2();
  getSortDataByNet3();
}

void RankingViewController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  // Detaches the certification alert, so that answering it later doesn't act on a screen that has
  // left the display.
  if (alertView1) alertView1->setDelegate({});
}

// Sets btnWidth and btnOfX, on which the marker's later moves depend. At a width of 375 an own
// character gives three buttons of 125 at 0, 125 and 250; otherwise two of 187.5 stand at 0 and
// 187.5.
void RankingViewController::buildTopBtnView() {
  const double width = ui::Screen::main().bounds().width();
  auto strip = std::make_shared<ui::View>(ui::Rect::make(0, startX, width, kStripHeight));
  strip->setBackgroundColor(ui::Color::whiteColor());
  if (ownCharacter()) {
    btnWidth = width / 3;
    btnOfX = width / 3;
  } else {
    btnWidth = width / 2;
    btnOfX = 0;
  }
  auto weak = weakSelf();
  // Captures the surrounding locals by reference, so it must not outlive this method. The tap
  // handler inside it takes its own copies of the weak pointer and the list number, because it
  // runs long afterwards.
  auto button = [&](double x, const std::string& title, int64_t list) {
    auto made = std::make_shared<ui::Button>(ui::Rect::make(x, 0, btnWidth, 44));
    made->setTitle(title, ui::ControlState::Normal);
    made->setTitleColor(ui::Color::black(), ui::ControlState::Normal);
    made->setTitleColor(kSelectedBlue, ui::ControlState::Selected);
    made->titleLabel()->setFont(ui::Font::boldSystemFont(15));
    made->addTarget([weak, list](ui::Control&) {
      auto screen = weak.lock();
      if (!screen) return;
      if (list == 1) screen->loadingFriendInfo();
      if (list == 2) screen->loadingServerInfo();
      if (list == 3) screen->loadingCountryInfo();
    }, ui::ControlEvents::TouchUpInside);
    strip->addSubview(made);
    return made;
  };
  // The friend button is made even when it isn't offered, hidden and left of the strip, because
  // showList goes through all three buttons without null checks.
  m_friendBtn = button(ownCharacter() ? 0 : -btnWidth, "好友", 1);
  m_friendBtn->setHidden(!ownCharacter());
  // Without a realm name the button still says which list it opens.
  m_serverBtn = button(btnOfX, server_.empty() ? std::string(kServerTitle) : server_, 2);
  m_countryBtn = button(ownCharacter() ? btnOfX + btnWidth : width / 2, "全国", 3);
  // The hairline fills the last half point of the 45 point strip. The marker is added after it and
  // covers it under the chosen button.
  auto line = std::make_shared<ui::View>(ui::Rect::make(0, 44.5, width, 0.5));
  line->setBackgroundColor(ui::Color::rgb255(225, 225, 225, 0.8));
  strip->addSubview(line);

  ui::Button* chosen = cRankvaltype_ == "2" ? m_serverBtn.get() : cRankvaltype_ == "3" ? m_countryBtn.get() : m_friendBtn.get();
  // A value other than "1", "2" or "3" leaves every button unselected until a list is opened.
  if (cRankvaltype_ == "1" || cRankvaltype_ == "2" || cRankvaltype_ == "3") chosen->setSelected(true);
  m_underListImageView = std::make_shared<ui::ImageView>(ui::Rect::make(chosen->frame().x(), 41, btnWidth, 4));
  m_underListImageView->setBackgroundColor(kSelectedBlue);
  strip->addSubview(m_underListImageView);
  view()->addSubview(strip);
}

// Must run after startX is known, and its page order must match the strip's button order, since
// showList and scrollViewDidEndDecelerating convert between the two.
void RankingViewController::buildScrollview() {
  const ui::Size screen = ui::Screen::main().size();
  const double top = startX + kStripHeight;
  const int64_t pages = ownCharacter() ? 3 : 2;
  m_backgroundScroll = std::make_shared<ui::ScrollView>(ui::Rect::make(0, top, screen.width, screen.height - top));
  m_backgroundScroll->setPagingEnabled(true);
  m_backgroundScroll->setBounces(false);
  m_backgroundScroll->setShowsHorizontalScrollIndicator(false);
  m_backgroundScroll->setShowsVerticalScrollIndicator(false);
  m_backgroundScroll->setBackgroundColor(kPageGrey);
  m_backgroundScroll->setContentSize({screen.width * static_cast<double>(pages), screen.height - top});
  m_backgroundScroll->setDelegate(this);
  view()->addSubview(m_backgroundScroll);
  // Shifts the tables by one page when there is no own character. On a 375 point screen lists 1, 2
  // and 3 then start at -375, 0 and 375, which puts the friend table outside the two pages that
  // can be scrolled to; otherwise they start at 0, 375 and 750.
  const int64_t firstPage = ownCharacter() ? 0 : -1;
  for (int64_t list = 1; list <= 3; ++list) {
    auto table = std::make_shared<ui::TableView>(
        ui::Rect::make(screen.width * static_cast<double>(firstPage + list - 1), 0, screen.width, screen.height - top));
    table->setBackgroundColor(kPageGrey);
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table->setDataSource(this);
    table->setDelegate(this);
    // A table stays hidden until its answer arrives, so the waiting text isn't accompanied by an
    // empty list.
    table->setHidden(true);
    m_backgroundScroll->addSubview(table);
    tableNumbered(list) = table;
  }
  // Turns the starting list into a page. List "3" is page 2 with an own character but page 1
  // without, and unknown values open the first page.
  int64_t page = 0;
  if (ownCharacter()) {
    page = cRankvaltype_ == "2" ? 1 : cRankvaltype_ == "3" ? 2 : 0;
  } else {
    page = cRankvaltype_ == "3" ? 1 : 0;
  }
  m_scroll_page = page;
  m_backgroundScroll->setContentOffset({screen.width * static_cast<double>(page), 0}, false);
}

// ---- The lists ----

void RankingViewController::getSortDataByNet1() { getSortDataByNet(1); }
void RankingViewController::getSortDataByNet2() { getSortDataByNet(2); }
void RankingViewController::getSortDataByNet3() { getSortDataByNet(3); }

// Gives a reference, so answers are appended to the member itself. Any number other than 1 or 2
// means the country list, which is why callers must check the range first.
base::Json& RankingViewController::listNumbered(int64_t number) {
  return number == 1 ? m_cArray : number == 2 ? m_serverArray : m_countryArray;
}

std::shared_ptr<ui::TableView>& RankingViewController::tableNumbered(int64_t number) {
  return number == 1 ? m_tableView : number == 2 ? m_tableviewServer : m_tableviewCountry;
}

// Tells the tables apart by identity, as one screen is the data source of all three.
base::Json& RankingViewController::listOf(const ui::TableView& tableView) {
  if (&tableView == m_tableView.get()) return m_cArray;
  if (&tableView == m_tableviewServer.get()) return m_serverArray;
  return m_countryArray;
}

// Requests one list; rankType is both the number sent and the slot the answer goes to. The value
// being ranked is dRankvaltype_, while cRankvaltype_ only chooses the list that is open at the
// start.
void RankingViewController::getSortDataByNet(int64_t rankType) {
  if (isFirstLoading1_) {
    loginActivity = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::WhiteLarge);
    loginActivity->setColor(ui::Color::black());
    loginActivity->setCenter({ui::Screen::main().bounds().width() / 2, 150});
    view()->addSubview(loginActivity);
    isFirstLoading1_ = false;
  }
  const base::Json params = {{"realm", server_}, {"gameid", gameId_}, {"characterid", characterid_},
                             {"ranktype", std::to_string(rankType)}, {"rankvaltype", dRankvaltype_}};
  auto weak = weakSelf();
  RequestForResultManager::singleton().requestResult(
      params,
      [weak] {
        // The screen may be gone when any of these handlers runs, so each locks it first and does
        // nothing if that fails.
        auto screen = weak.lock();
        if (!screen) return;
        if (screen->loginActivity) screen->loginActivity->startAnimating();
        screen->lb1->setHidden(false);
      },
      RequestCode::kCharacterDetails130,
      [weak, rankType](const io::HttpOperationRef&, const base::Json& entity) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->stopWaiting();
        // An answer that isn't an array ends the waiting but leaves this table hidden.
        if (!entity.is_array()) return;
        auto& list = screen->listNumbered(rankType);
        // Entries are appended, not replaced, so asking for the same list twice would show its
        // lines twice.
        for (const auto& entry : entity) list.push_back(entry);
        auto& table = screen->tableNumbered(rankType);
        table->setHidden(false);
        table->reloadData();
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto screen = weak.lock();
        if (!screen) return;
        // A failed list also ends the waiting, as an answered one does.
        screen->stopWaiting();
        screen->showErrorMsg(error);
      },
      className());
}

// The spinner and text are shared, so the first of the three answers, good or bad, ends the
// waiting for all. Later calls repeat it without effect on a spinner already removed.
void RankingViewController::stopWaiting() {
  if (loginActivity) {
    loginActivity->stopAnimating();
    loginActivity->removeFromSuperview();
  }
  lb1->setHidden(true);
}

int64_t RankingViewController::numberOfRows(ui::TableView& tableView, int64_t) {
  return static_cast<int64_t>(listOf(tableView).size());
}

std::shared_ptr<ui::TableViewCell> RankingViewController::cellForRow(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) {
  // Cells are reused, so whatever one line changes must be set again for the next, in both
  // directions of each choice below.
  auto cell = std::dynamic_pointer_cast<RankingCell>(tableView.dequeueReusableCell(RankingCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<RankingCell>(ui::TableViewCellStyle::Default, RankingCell::kReuseIdentifier);
  cell->setBackgroundColor(ui::Color::clear());
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  const base::Json& list = listOf(tableView);
  const size_t row = static_cast<size_t>(indexPath.row);
  // A row past the end of the list gets a null entry instead of reading outside the array.
  const base::Json entry = row < list.size() ? list[row] : base::Json();

  const int64_t place = base::integerValue(GameCommon::fieldText(entry, "rank"));
  // Places from 4 on show a number, the first three a medal: place 2 takes the picture "02_17". A
  // place below 1 sets no picture.
  if (place > 3) {
    cell->NumImageView->setHidden(true);
    cell->NumLabel->setHidden(false);
    cell->bringSubviewToFront(cell->NumLabel.get());
  } else {
    cell->NumLabel->setHidden(true);
    cell->NumImageView->setHidden(false);
    if (place >= 1) cell->NumImageView->setImage(ui::Image::named(fmt::format("0{}_17", place)));
    cell->bringSubviewToFront(cell->NumImageView.get());
  }
  // Both name and realm must match, since the same name on another realm is a different character.
  const bool own = GameCommon::fieldText(entry, "charactername") == characterName_ &&
                   GameCommon::fieldText(entry, "realm") == server_;
  cell->bgImageView1->setImage(ui::Image::named(own ? "me_normal" : "other_normal1"));
  cell->bgImageView2->setImage(ui::Image::named(own ? "me_click" : "other_click1"));
  UIImageViewNetImage::setImageWithURL(*cell->titleImageView,
                                       ImageService::getImageUrl4(base::Json(GameCommon::fieldText(entry, "characterImg"))));
  cell->NumLabel->setText(GameCommon::fieldText(entry, "rank"));
  // A nickname of exactly one space marks a character nobody has bound. The object and key checks
  // come first because reading a missing key of a constant Json object isn't allowed. An absent
  // nickname counts as bound.
  const bool unbound = entry.is_object() && entry.contains("nickname") && entry["nickname"] == " ";
  if (unbound) {
    cell->serverLabel->setText("未绑定");
    cell->sexImageView->setImage(ui::Image::named("icon_12"));
  } else {
    cell->serverLabel->setText(GameCommon::fieldText(entry, "nickname"));
    cell->sexImageView->setImage(ui::Image::named(GameCommon::fieldText(entry, "gender") == "1" ? "icon_09" : "icon_07"));
  }
  cell->titleLabel->setText(GameCommon::fieldText(entry, "charactername"));
  // In the friend and realm tables a line without a character name gives the nickname the full row
  // height, so it sits centred. The normal frame is restored otherwise, as a reused cell may still
  // have the tall one.
  if (&tableView != m_tableviewCountry.get()) {
    cell->serverLabel->setFrame(cell->titleLabel->text().empty() ? ui::Rect::make(110, 0, 130, 70)
                                                                 : ui::Rect::make(130, 37, 130, 18));
  }
  cell->CountOfLabel->setText(GameCommon::fieldText(entry, "value"));
  // Long numbers get a smaller font to fit the 50 point label: 10000 is still drawn at 18, 10001
  // at 16.
  const double size = base::integerValue(cell->NumLabel->text()) >= 10001 ? 16 : 18;
  cell->NumLabel->setFont(ui::Font::named(RankingCell::kPlaceFont, size));
  return cell;
}

// ---- Pages ----

void RankingViewController::showList(int64_t number) {
  // The order follows the list numbers, so list n is at index n - 1. The number must be from 1 to
  // 3, as it indexes this array directly.
  ui::Button* buttons[] = {m_friendBtn.get(), m_serverBtn.get(), m_countryBtn.get()};
  for (int64_t i = 0; i < 3; ++i) buttons[i]->setSelected(i == number - 1);
  const double width = ui::Screen::main().bounds().width();
  // List 3 is page 2 with an own character and page 1 without. The lower bound keeps list 1 from
  // giving page -1 when there is no friend page.
  const double page = ownCharacter() ? static_cast<double>(number - 1) : static_cast<double>(std::max<int64_t>(0, number - 2));
  ui::Button* chosen = buttons[number - 1];
  auto weak = weakSelf();
  // The button is captured as a plain pointer; it is used only after the screen, which holds the
  // button, has been locked.
  ui::View::animate(kSlideDuration, [weak, page, width, chosen] {
    auto screen = weak.lock();
    if (!screen) return;
    screen->m_backgroundScroll->setContentOffset({page * width, 0}, false);
    screen->m_underListImageView->setFrame(ui::Rect::make(chosen->frame().x(), 41, chosen->frame().width(), 4));
  });
  m_scroll_page = static_cast<int64_t>(page);
}

void RankingViewController::loadingFriendInfo() { showList(1); }
void RankingViewController::loadingServerInfo() { showList(2); }
void RankingViewController::loadingCountryInfo() { showList(3); }

void RankingViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  // The tables report their own scrolling here too, and a vertical scroll must not change the
  // page.
  if (&scrollView != m_backgroundScroll.get()) return;
  // A settled offset of 375 on a 375 point page gives page 1, which is list 2 with an own
  // character and list 3 without.
  const int64_t page = static_cast<int64_t>(scrollView.contentOffset().x / scrollView.bounds().width());
  const int64_t list = ownCharacter() ? page + 1 : page + 2;
  if (list < 1 || list > 3) return;
  showList(list);
  auto weak = weakSelf();
  // The visible buttons stand edge to edge from 0, so page times btnWidth is the chosen button's
  // left edge, the same target showList uses.
  ui::View::animate(kSlideDuration, [weak, page] {
    if (auto screen = weak.lock())
      screen->m_underListImageView->setFrame(
          ui::Rect::make(static_cast<double>(page) * screen->btnWidth, 41, screen->btnWidth, 4));
  });
}

// ---- A line's offers ----

void RankingViewController::showAlert(std::shared_ptr<ui::AlertView> alert) {
  // Holding the alert in a member keeps it alive while it is on screen; a new one takes the place
  // of the last.
  rowAlert_ = std::move(alert);
  rowAlert_->show();
}

// The extra buttons are answered by position: clickedButtonAtIndex treats the first as 1 and the
// second as 2, so their order here must agree with it.
void RankingViewController::alert(const std::string& message, int64_t tag, std::vector<std::string> buttons) {
  auto made = std::make_shared<ui::AlertView>("提示", message, weakSelf(), "取消", std::move(buttons));
  made->setTag(tag);
  showAlert(std::move(made));
}

void RankingViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  // The alert is answered later, so the list number and row are stored for clickedButtonAtIndex to
  // find the entry again. That works because the lists only grow at their end, which leaves
  // earlier rows in place.
  m_tableViewNum = &tableView == m_tableView.get() ? 1 : &tableView == m_tableviewServer.get() ? 2 : 3;
  m_infoNum = indexPath.row;
  const base::Json& list = listOf(tableView);
  const size_t row = static_cast<size_t>(indexPath.row);
  const base::Json entry = row < list.size() ? list[row] : base::Json();
  const bool unbound = entry.is_object() && entry.contains("nickname") && entry["nickname"] == " ";
  if (unbound) {
    alert("该角色尚未在Zorvi绑定", kUnboundAlertTag, {"立刻绑定", "邀请好友绑定"});
  } else {
    alert("", kBoundAlertTag, {"查看用户信息", "举报该角色"});
  }
}

// Answers all alerts of this screen, told apart by tag: the unbound and certification alerts
// return early, and anything else is handled as the alert of a bound character.
void RankingViewController::clickedButtonAtIndex(ui::AlertView& alertView, int64_t buttonIndex) {
  // Stays an empty object if no valid row was stored, so the screens opened below still receive an
  // object.
  base::Json entry = base::Json::object();
  if (m_tableViewNum >= 1 && m_tableViewNum <= 3) {
    const base::Json& list = listNumbered(m_tableViewNum);
    if (m_infoNum >= 0 && static_cast<size_t>(m_infoNum) < list.size()) entry = list[static_cast<size_t>(m_infoNum)];
  }
  auto push = [this](std::shared_ptr<ui::ViewController> screen) {
    if (auto* navigation = navigationController()) navigation->pushViewController(std::move(screen), true);
  };
  const int64_t tag = alertView.tag();
  if (tag == kUnboundAlertTag) {
    if (buttonIndex == 1) bangdingroleWithdic(entry);
    if (buttonIndex == 2) {
      // The same screen serves two purposes here: type "1" for inviting a friend to bind, type "2"
      // further down for reporting the character.
      auto invite = std::make_shared<BinRoleViewController>();
      invite->dataDic = entry;
      invite->type = "1";
      invite->gameId = gameId_;
      push(invite);
    }
    return;
  }
  if (tag == kCertifyAlertTag) {
    if (buttonIndex == alertView.cancelButtonIndex()) return;
    // Each value is escaped once, so that none splits the query.
    auto escaped = [](const std::string& value) { return GameCommon::encodeToPercentEscapeString(value); };
    auto certify = std::make_shared<AuthViewController>();
    certify->gameId = gameId_;
    certify->isComeFromFirstOpen = false;
    // The character id is sent empty, so the character is identified by its name and realm.
    certify->paramsString = "gameid=" + escaped(gameId_) + "&characterid=&charactername=" +
                            escaped(GameCommon::fieldText(entry, "charactername")) + "&realm=" +
                            escaped(GameCommon::fieldText(entry, "realm"));
    push(certify);
    return;
  }
  if (buttonIndex == 1) {
    auto user = ScreenRegistry::make(
        "NewUserInfoController", base::Json{{"userId", GameCommon::fieldText(entry, "userid")}, {"className", className()}});
    // The registry builds the screen from its name, and nothing is pushed if it returns none.
    if (user) push(user);
  } else if (buttonIndex == 2) {
    auto report = std::make_shared<BinRoleViewController>();
    report->dataDic = entry;
    report->type = "2";
    report->gameId = gameId_;
    push(report);
  }
}

// Binding takes two requests: this one finds the character's ids from realm and name, then
// addCharacter binds it to the user.
void RankingViewController::bangdingroleWithdic(const base::Json& entry) {
  auto weak = weakSelf();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"gameid", gameId_},
                 {"gamerealm", GameCommon::fieldText(entry, "realm")},
                 {"gamename", GameCommon::fieldText(entry, "charactername")}},
      [weak] {
        auto screen = weak.lock();
        if (!screen) return;
        screen->hud->setLabelText("绑定中...");
        screen->hud->show(true);
      },
      RequestCode::kFindCharacterByRealmAndName,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        // The progress overlay is left on here, because addCharacter continues the same operation
        // and hides it on success and on failure.
        if (auto screen = weak.lock())
          screen->addCharacter(GameCommon::fieldText(entity, "gameid"), GameCommon::fieldText(entity, "id"));
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->hud->hide(true);
        // The overlay is already hidden by now, so an error that isn't an object ends the attempt
        // without a message.
        if (!error.is_object()) return;
        // This code offers certification instead of the plain error message. The alert is kept in
        // alertView1 so that viewWillDisappear can detach it, and its tag leads
        // clickedButtonAtIndex to the certification screen.
        if (GameCommon::fieldText(error, "failErrorCode") == "100014") {
          screen->alertView1 = std::make_shared<ui::AlertView>("提示", GameCommon::fieldText(error, "failMessage"),
                                                               screen->weakSelf(), "取消",
                                                               std::vector<std::string>{"认证"});
          screen->alertView1->setTag(kCertifyAlertTag);
          screen->alertView1->show();
          return;
        }
        screen->showErrorMsg(error);
      },
      className());
}

// Second step of the binding. It expects the overlay to be showing already, so its own start
// handler is empty.
void RankingViewController::addCharacter(const std::string& gameId, const std::string& characterId) {
  auto weak = weakSelf();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"gameid", GameCommon::getNewStringWithId(gameId)},
                 {"characterid", GameCommon::getNewStringWithId(characterId)}},
      [] {}, RequestCode::kAddCharacter,
      [weak](const io::HttpOperationRef&, const base::Json&) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->hud->hide(true);
        CharacterAndTitleService::singleton().getCharacterInfo(GameCommon::defaultsText("MyUserId"));
        screen->showMessageWindowWithContent("添加成功", 0);
        // Leaving the screen comes last; the locked pointer keeps the screen alive until this
        // handler ends, even if the pop lets go of it.
        if (auto* navigation = screen->navigationController()) navigation->popViewController(true);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->hud->hide(true);
        screen->showErrorMsg(error);
      },
      className());
}

// ---- Sharing ----

void RankingViewController::shareBtnClick() {
  // Removes a shade left from an earlier tap first, so that repeated taps don't stack shades and
  // darken the screen further.
  if (bgView) bgView->removeFromSuperview();
  bgView = std::make_shared<ui::View>(view()->bounds());
  bgView->setBackgroundColor(ui::Color::rgb(0, 0, 0, 0.4));
  view()->addSubview(bgView);
  // The order of these titles gives the indexes 0 to 3 that the sheet's clickedButtonAtIndex acts
  // on.
  auto sheet = std::make_shared<ui::ActionSheet>("分享到", weakSelf(), "取消", std::nullopt,
                                                 std::vector<std::string>{"我的动态", "新浪微博", "微信好友", "微信朋友圈"});
  sheet->showInView(view().get());
}

// Paints the whole layer tree of the view as it stands at the moment of the call, at scale 1, so
// one point becomes one pixel.
std::shared_ptr<ui::Image> RankingViewController::image() {
  const ui::Size size = ui::Screen::main().size();
  auto context = ui::GraphicsContext::makeImageContext({size.width, size.height}, 1);
  render::Painter().paint(*view()->layer(), *context);
  return context->makeImage();
}

void RankingViewController::clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) {
  const auto picture = image();
  auto& sharer = ShareToOther::singleton();
  if (buttonIndex == 0) {
    auto weak = weakSelf();
    // Stops a timer still waiting, so two quick choices open one composer. The destructor stops it
    // as well.
    if (composerTimer_) composerTimer_->invalidate();
    composerTimer_ = base::Timer::scheduled(kComposerDelay, false, [weak](base::Timer&) {
      if (auto screen = weak.lock()) screen->pushSendNews();
    });
  } else if (buttonIndex == 1) {
    sharer.shareTosina(picture);
  } else if ((buttonIndex == 2 || buttonIndex == 3) && buttonIndex != sheet.cancelButtonIndex()) {
    // The scene is set before sending: 0 for a chat with a friend, 1 for the friends' timeline.
    sharer.changeScene(buttonIndex == 2 ? 0 : 1);
    sharer.sendImageContentWithImage(picture);
  }
  // Runs for every choice, cancelling included, so the shade never stays behind once the sheet is
  // answered.
  if (bgView) bgView->removeFromSuperview();
}

void RankingViewController::pushSendNews() {
  // Takes a new picture instead of the one from the sheet's handler; by the time the timer fires,
  // the shade has been removed.
  auto shot = image();
  const std::string name = GameCommon::shareGameCommon().uuid() + ".jpg";
  // An empty result means the file wasn't written, and then no composer opens. The unique name
  // keeps pictures from overwriting each other, and the composer gets that same name.
  if (CharacterDetailsViewController::writeImageToFile(shot, name).empty()) return;
  auto composer =
      SharedPictureComposer::make(shot, name, fmt::format("分享{}的{}排名", characterName_, titleOfRanking_));
  if (auto* navigation = navigationController(); navigation && composer)
    navigation->pushViewController(composer, false);
}
