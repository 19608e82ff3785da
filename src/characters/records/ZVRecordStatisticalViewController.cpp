/*
 * Shows one match as a table of four sections: match facts with the winners' totals, the winners,
 * the losers' totals, and the losers. getRecordStatistical() fills winArray_, loseArray_ and
 * commonInfo_, which the table callbacks read on each reload. An expanded row is remembered as
 * "isOpen" inside that player's own JSON, so heightForRow(), playerCell() and toggle() share one
 * flag, while extraHeight_ tracks the added height for the screenshot. A screenshot waits for the
 * pictures, then draws the whole table into one image and pushes a screen showing it.
 */
#include "characters/records/ZVRecordStatisticalViewController.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "base/NumberText.h"
#include "characters/CharacterHelperController.h"
#include "characters/ViewController.h"
#include "characters/ZVView.h"
#include "characters/records/ZVDetailInsiteCell.h"
#include "characters/records/ZVDetailViewCell.h"
#include "characters/records/ZVScreenshotViewController.h"
#include "media/UIImageViewNetImage.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "render/Painter.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace {

// The 27 point strip plus the 32 point banner row that headerCell() stacks.
constexpr double kHeaderHeight = 59;
constexpr double kDefeatHeight = 32;

const ui::Color kBarBackground = ui::Color::rgb255(250, 250, 250);
const ui::Color kGrey = ui::Color::rgb255(153, 153, 153);

// The player's value as shown ("%@").
std::string statText(const base::Json& player, const char* key) { return GameCommon::fieldText(player, key); }

int64_t statInteger(const base::Json& player, const char* key) {
  return base::integerValue(GameCommon::fieldText(player, key));
}

// toggle() writes "1" or "0" here; any text other than "1" counts as closed.
bool isOpen(const base::Json& player) { return GameCommon::fieldText(player, "isOpen") == "1"; }

std::shared_ptr<ui::Label> barLabel(const ui::Rect& frame, const std::string& text, double size, const ui::Color& color) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setFont(ui::Font::systemFont(size));
  label->setTextColor(color);
  label->setBackgroundColor(ui::Color::clear());
  label->setText(text);
  return label;
}

// The width a label needs for its whole text, in whole points.
double textWidth(const ui::Label& label) { return std::ceil(label.sizeThatFits({0, label.frame().height()}).width); }

// The banner picture and four icon and number pairs to its right: each pair at its quarter of the
// room (from x 125 to 5 points short of the right edge), its number as wide as its text; a pair
// the one before reaches into moves right, and a row that would then run past the edge moves
// back left, no further than the banner's end.
void addTotals(ui::View& into, double y, const char* banner, const std::array<const char*, 4>& icons,
               const std::array<std::string, 4>& numbers, const ui::Color& color, double killSize) {
  auto bannerImage = std::make_shared<ui::ImageView>(ui::Rect::make(0, y, 120, 32));
  bannerImage->setImage(ui::Image::named(banner));
  into.addSubview(bannerImage);
  const double width = ui::Screen::main().size().width;
  // On a screen 320 wide a quarter is 47.5, so the pairs want to start at 125, 172.5, 220 and
  // 267.5.
  const double step = (width - 130) / 4;
  std::array<std::shared_ptr<ui::ImageView>, 4> marks;
  std::array<std::shared_ptr<ui::Label>, 4> labels;
  std::array<double, 4> starts{};
  double end = 0;
  // The first pass only finds positions; frames stay at x 0 because the shift back is not known
  // until the last pair's end is.
  for (size_t i = 0; i < 4; ++i) {
    marks[i] = std::make_shared<ui::ImageView>(ui::Rect::make(0, y + 11, 10, 10));
    marks[i]->setImage(ui::Image::named(icons[i]));
    labels[i] = barLabel(ui::Rect::make(0, y + 9, 0, 14), numbers[i], i == 0 ? killSize : 12, color);
    // A pair keeps its quarter unless the one before ends within 4 points of it. With an end at
    // 180 the next pair starts at 184 instead of 172.5.
    starts[i] = std::max(125 + step * static_cast<double>(i), i == 0 ? 0 : end + 4);
    // 13 is the 10 point icon and a gap of 3 before the number.
    end = starts[i] + 13 + textWidth(*labels[i]);
  }
  // The overflow past width - 5, limited to 125 - 122 = 3 points so the first icon stays clear of
  // the 120 wide banner. At width 320 an end of 317 moves the row back 2, while an end of 330
  // still moves it 3.
  const double back = std::min(std::max(0.0, end - (width - 5)), starts[0] - 122);
  for (size_t i = 0; i < 4; ++i) {
    // One shift for the whole row keeps the gaps found above.
    const double x = starts[i] - back;
    marks[i]->setFrame(ui::Rect::make(x, y + 11, 10, 10));
    labels[i]->setFrame(ui::Rect::make(x + 13, y + 9, textWidth(*labels[i]), 14));
    into.addSubview(marks[i]);
    into.addSubview(labels[i]);
  }
}

// The strip's three texts at x 10, 130 and 220, each as wide as its text; a text the one before
// reaches into starts 6 points after it.
void addStripTexts(ui::View& strip, const std::array<std::string, 3>& texts) {
  const double places[3] = {10, 130, 220};
  double end = 0;
  for (size_t i = 0; i < 3; ++i) {
    auto label = barLabel(ui::Rect::make(0, 7, 0, 13), texts[i], 10, kGrey);
    // If the first text is 125 wide it ends at 135, so the second starts at 141 rather than 130.
    const double x = std::max(places[i], i == 0 ? 0 : end + 6);
    const double needed = textWidth(*label);
    label->setFrame(ui::Rect::make(x, 7, needed, 13));
    end = x + needed;
    strip.addSubview(label);
  }
}

}  // namespace

// The table holds this screen as its data source and delegate through plain pointers, so both are
// cleared in case the table outlives the screen. There is no table if the view was never loaded.
ZVRecordStatisticalViewController::~ZVRecordStatisticalViewController() {
  if (tableView_) {
    tableView_->setDataSource(nullptr);
    tableView_->setDelegate(nullptr);
  }
}

// shared_from_this() yields the base type, hence the cast. The screen must already be owned by a
// shared_ptr, so this cannot be used in the constructor or destructor.
std::weak_ptr<ZVRecordStatisticalViewController> ZVRecordStatisticalViewController::weakSelf() {
  return std::static_pointer_cast<ZVRecordStatisticalViewController>(shared_from_this());
}

void ZVRecordStatisticalViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // Empty containers let the table show its two bars and no players until the reply arrives.
  winArray_ = base::Json::array();
  loseArray_ = base::Json::array();
  commonInfo_ = base::Json::object();
  setTopViewWithTitle(kTitle, true);
  // The success handler reloads tableView_, which is made further down, so it relies on running
  // after that point.
  getRecordStatistical();

  auto weak = weakSelf();
  const double width = ui::Screen::main().size().width;
  helpButton_ = std::make_shared<ui::Button>(ui::Rect::make(55, marginTop, 40, 44));
  helpButton_->setImage(ui::Image::named("Help"), ui::ControlState::Normal);
  // The button belongs to the screen, so a strong reference here would form a cycle and keep the
  // screen alive.
  helpButton_->addTarget([weak](ui::Control&) {
    if (auto screen = weak.lock()) screen->rButtonAction();
  }, ui::ControlEvents::TouchUpInside);
  view()->addSubview(helpButton_);
  screenshotButton_ = std::make_shared<ui::Button>(ui::Rect::make(width - 75, 29, 75, 25));
  screenshotButton_->setTitle("战绩截图", ui::ControlState::Normal);
  screenshotButton_->titleLabel()->setFont(ui::Font::boldSystemFont(15));
  screenshotButton_->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
  screenshotButton_->addTarget([weak](ui::Control&) {
    if (auto screen = weak.lock()) screen->rButtonTwoAction();
  }, ui::ControlEvents::TouchUpInside);
  view()->addSubview(screenshotButton_);

  extraHeight_ = 0;
  const ui::Rect area = ui::Rect::make(0, startX, width, ui::Screen::main().size().height - 64);
  tableView_ = std::make_shared<ui::TableView>(area);
  tableView_->setSeparatorColor(ui::Color::rgb255(232, 232, 232));
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  setExtraCellLineHidden(*tableView_);
  view()->addSubview(tableView_);

  baseViewAddFriendlyLoadingView(area);
  showfriendlyLoadingText();
}

void ZVRecordStatisticalViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  Custom_tabbar::showTabBar().hideTabBar(true);
}

void ZVRecordStatisticalViewController::baseViewReloadData() {
  showfriendlyLoadingText();
  getRecordStatistical();
}

void ZVRecordStatisticalViewController::getRecordStatistical() {
  // The match is looked up by all three values together; with one of them empty no request is
  // sent.
  if (GameCommon::isEmtity(realm) || GameCommon::isEmtity(characterName) || GameCommon::isEmtity(GameId)) return;
  auto weak = weakSelf();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"realm", realm}, {"characterName", characterName}, {"gid", GameId}}, nullptr,
      RequestCode::kCharacterDetails803,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        // The reply can come after the screen has been closed; then there is nothing left to
        // update.
        auto screen = weak.lock();
        if (!screen) return;
        screen->hidefriendlyLoadingText();
        // A missing key or a value of another type becomes an empty array, so later code can call
        // size() and index the lists without testing their type.
        auto list = [&entity](const char* key) {
          return entity.is_object() && entity.contains(key) && entity[key].is_array() ? entity[key] : base::Json::array();
        };
        screen->winArray_ = list("winList");
        screen->loseArray_ = list("loseList");
        const bool common = entity.is_object() && entity.contains("battleCommonInfo") && entity["battleCommonInfo"].is_object();
        screen->commonInfo_ = common ? entity["battleCommonInfo"] : base::Json::object();
        // The new lists replace the objects toggle() marked as open, so the height added for them
        // goes too.
        screen->extraHeight_ = 0;
        screen->tableView_->reloadData();
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->showErrorMsg(error);
        screen->errorfriendlyLoadingText();
      },
      className());
}

// ---- Rows ----

int64_t ZVRecordStatisticalViewController::numberOfRows(ui::TableView&, int64_t section) {
  // Sections 1 and 3 hold the players; the two bars between them are one row each.
  if (section == 1) return static_cast<int64_t>(winArray_.size());
  if (section == 3) return static_cast<int64_t>(loseArray_.size());
  return 1;
}

// Does not check the row, so the caller must pass one below the count numberOfRows() reports for
// that side.
base::Json& ZVRecordStatisticalViewController::playerAt(bool winning, int64_t row) {
  return (winning ? winArray_ : loseArray_)[static_cast<size_t>(row)];
}

double ZVRecordStatisticalViewController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  if (indexPath.section == 0) return kHeaderHeight;
  if (indexPath.section == 2) return kDefeatHeight;
  const base::Json& players = indexPath.section == 1 ? winArray_ : loseArray_;
  const size_t row = static_cast<size_t>(indexPath.row);
  // The bounds test comes first, so a row past the end gets the closed height instead of an access
  // outside the list.
  const bool open = row < players.size() && isOpen(players[row]);
  return open ? ZVDetailInsiteCell::kOpenHeight : ZVDetailInsiteCell::kClosedHeight;
}

std::shared_ptr<ui::TableViewCell> ZVRecordStatisticalViewController::cellForRow(ui::TableView& tableView,
                                                                                 const ui::IndexPath& indexPath) {
  if (indexPath.section == 0) return headerCell();
  if (indexPath.section == 2) return defeatCell();
  return playerCell(tableView, indexPath.section == 1, indexPath.row);
}

std::shared_ptr<ui::TableViewCell> ZVRecordStatisticalViewController::headerCell() {
  // The two bars are built afresh on each call with an empty identifier, so unlike the player rows
  // they carry nothing over from earlier use.
  auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->setBackgroundColor(kBarBackground);
  const double width = ui::Screen::main().size().width;
  auto strip = std::make_shared<ui::View>(ui::Rect::make(0, 0, width, 27));
  strip->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  strip->layer()->setBorderWidth(1);
  strip->layer()->setBorderColor(ui::Color::rgb255(232, 232, 232));
  // Whole minutes, rounded down: a duration of 1859 seconds shows as 30.
  const int64_t minutes = base::integerValue(GameCommon::fieldText(commonInfo_, "duration")) / 60;
  addStripTexts(*strip, {"开始时间: " + statText(commonInfo_, "startTime"), fmt::format("总时长: {} 分钟", minutes),
                         "模式: " + statText(commonInfo_, "battleType")});
  cell->contentView()->addSubview(strip);
  // Starts at y 27, directly below the strip.
  addTotals(*cell->contentView(), 27, "lol_battle_victory",
            {"lol_allteam_kill", "lol_allteam_dead", "lol_allteam_assists", "lol_allteam_money"},
            {statText(commonInfo_, "winKill"), statText(commonInfo_, "winDeath"), statText(commonInfo_, "winAssist"),
             statText(commonInfo_, "winMoney")},
            ui::Color::rgb255(137, 199, 138), 12);
  return cell;
}

std::shared_ptr<ui::TableViewCell> ZVRecordStatisticalViewController::defeatCell() {
  auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->setBackgroundColor(kBarBackground);
  addTotals(*cell->contentView(), 0, "lol_battle_defeat",
            {"lol_all_loseteam_kill", "lol_all_loseteam_dead", "lol_all_loseteam_assists", "lol_all_loseteam_money"},
            {statText(commonInfo_, "loseKill"), statText(commonInfo_, "loseDetah"), statText(commonInfo_, "loseAssist"),
             statText(commonInfo_, "loseMoney")},
            kGrey, 13);
  return cell;
}

std::shared_ptr<ui::TableViewCell> ZVRecordStatisticalViewController::playerCell(ui::TableView& tableView, bool winning,
                                                                                 int64_t row) {
  // Each side has its own identifier because the cast below cannot tell them apart: the losing
  // cell derives from the winning one, so a shared pool could hand out a row with the other side's
  // marks.
  const char* identifier = winning ? "cellid" : "cell3";
  auto cell = std::dynamic_pointer_cast<ZVDetailInsiteCell>(tableView.dequeueReusableCell(identifier));
  auto weak = weakSelf();
  // The handler is added only when a cell is made. Adding it on reuse would stack handlers, and
  // one touch would then toggle the row several times.
  if (!cell) {
    cell = winning ? std::make_shared<ZVDetailInsiteCell>(ui::TableViewCellStyle::Default, identifier)
                   : std::make_shared<ZVDetailViewCell>(ui::TableViewCellStyle::Default, identifier);
    // The expand button's tag is the row it shows.
    cell->btn->addTarget([weak, winning](ui::Control& sender) {
      auto screen = weak.lock();
      if (!screen) return;
      // The captured side stays right for the cell's whole life because the identifiers keep the
      // pools separate; only the row changes, through the tag.
      if (winning) {
        screen->onClick(sender.tag());
      } else {
        screen->onClick1(sender.tag());
      }
    }, ui::ControlEvents::TouchUpInside);
  }
  cell->setBackgroundColor(ui::Color::whiteColor());
  auto selected = std::make_shared<ui::View>(cell->bounds());
  selected->setBackgroundColor(ui::Color::rgb255(223, 223, 223));
  cell->setSelectedBackgroundView(selected);
  if (winning) cellLIne(*cell, tableView);

  // A reference into the stored list, valid only until that list is replaced or resized. The
  // closures made for this row must therefore copy what they need.
  const base::Json& player = playerAt(winning, row);
  // Collects the fields as texts in the order of the keys given, which is why item6 is passed as
  // the third skill, after item7 and item8.
  auto texts = [&player](std::initializer_list<const char*> keys) {
    base::Json list = base::Json::array();
    for (const char* key : keys) list.push_back(statText(player, key));
    return list;
  };
  cell->setName(statText(player, "characterName"));
  cell->setStrheadImage(statText(player, "champion"));
  cell->setEquipArray(texts({"item0", "item1", "item2", "item3", "item4", "item5"}));
  cell->setSkillArray(texts({"item7", "item8", "item6"}));
  cell->setGainsArray(texts({"kill", "deaths", "assists"}));
  cell->setCarry(statText(player, "superStar"));
  cell->setBlame(statText(player, "blame"));
  // Called even when the player has no list, so a reused row is not simply left with the previous
  // player's codes.
  cell->setSignArray(player.is_object() && player.contains("battle_tag_list") ? player["battle_tag_list"] : base::Json());
  cell->setRank(statText(player, "tier"));
  cell->setIsComputer(statText(player, "isComputer"));

  // Position matters: entry n - 1 fills the panel's label n, as the labels count from 1.
  // Reordering this table changes which figure appears under which label.
  static constexpr const char* kFigures[ZVView::kLabelCount] = {
      "minions_killed", "gold_earned", "largest_killing_spree", "ward_killed", "turrets_killed",
      "largest_multi_kill", "total_health", "total_damage_dealt", "total_damage_taken",
      "total_damage_dealt_to_champions", "magic_damage_dealt_to_champions",
      "physical_damage_dealt_to_champions", "game_score"};
  for (int n = 1; n <= ZVView::kLabelCount; ++n) cell->view->setTextlabel(n, statText(player, kFigures[n - 1]));

  // Must be refreshed on every use, since a reused cell usually shows another row than before and
  // onClick() trusts the tag.
  cell->btn->setTag(row);

  const double width = ui::Screen::main().size().width;
  // Both branches set visibility, frame and button picture, because a reused cell may come from a
  // row in the other state. The open panel ends at 85 + 133 = 218, which is kOpenHeight.
  if (isOpen(player)) {
    cell->view->setHidden(false);
    cell->view->setFrame(ui::Rect::make(0, 85, width, 133));
    cell->btn->setImage(ui::Image::named("upbtne3_03"), ui::ControlState::Normal);
  } else {
    cell->view->setHidden(true);
    cell->view->setFrame(ui::Rect::make(0, 90, width, 0));
    cell->view->setBackgroundColor(ui::Color::rgb255(240, 240, 240));
    cell->btn->setImage(ui::Image::named("open3_03"), ui::ControlState::Normal);
  }
  setNameTap(*cell, player);
  return cell;
}

void ZVRecordStatisticalViewController::setNameTap(ZVDetailInsiteCell& cell, const base::Json& player) {
  // Removes the taps left by the player this cell showed before, who would otherwise still be
  // opened. The loop runs over a copy because each removal changes the label's own list.
  for (const auto& recognizer : std::vector(cell.nameLabel->gestureRecognizers()))
    cell.nameLabel->removeGestureRecognizer(recognizer.get());
  const bool hasUser = player.is_object() && player.contains("userMap") && player["userMap"].is_object();
  // Without a user there is no page to open, so the name ends up with no recognizer.
  if (!hasUser) {
    cell.setYuan("yuan");
    return;
  }
  const std::string userId = GameCommon::fieldText(player["userMap"], "userid");
  const std::string isMyself = statText(player, "isMyself");
  auto weak = weakSelf();
  std::function<void()> action;
  // Both conditions must hold for the own style. The stored user id with isMyself "0" takes the
  // other branch, which still opens that same id through tap1().
  if (userId == GameCommon::defaultsText("MyUserId") && isMyself == "1") {
    cell.setIsMyself(isMyself);
    action = [weak] {
      if (auto screen = weak.lock()) screen->tap();
    };
  } else {
    cell.setUserid(userId);
    // The id is captured by value because the player's JSON may be replaced before the tap comes.
    action = [weak, userId] {
      if (auto screen = weak.lock()) screen->tap1(userId);
    };
  }
  cell.nameLabel->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
      [action](ui::GestureRecognizer& recognizer) {
        if (recognizer.state() == ui::GestureRecognizerState::Recognized) action();
      }));
}

// ---- Actions ----

void ZVRecordStatisticalViewController::toggle(bool winning, int64_t row) {
  base::Json& players = winning ? winArray_ : loseArray_;
  // The row comes from a button's tag and may be out of date if the lists were replaced meanwhile.
  // A player that is not an object cannot hold the flag and is left alone.
  if (row < 0 || static_cast<size_t>(row) >= players.size() || !players[static_cast<size_t>(row)].is_object()) return;
  base::Json& player = players[static_cast<size_t>(row)];
  if (isOpen(player)) {
    // The flag and extraHeight_ always change together. screenshotHeight() depends on that, and on
    // kOpenGrowth being the difference of the two row heights, 218 - 83 = 135.
    player["isOpen"] = "0";
    extraHeight_ -= kOpenGrowth;
  } else {
    player["isOpen"] = "1";
    extraHeight_ += kOpenGrowth;
  }
  // Makes the table ask for heights and cells again, which is where the new flag takes effect.
  tableView_->reloadData();
}

void ZVRecordStatisticalViewController::onClick(int64_t row) {
  auto weak = weakSelf();
  // The winners' toggle runs inside an animation block, while onClick1() calls toggle() directly.
  ui::View::animate(1.0, 0.5, ui::ViewAnimationOptions::None, [weak, row] {
    if (auto screen = weak.lock()) screen->toggle(true, row);
  });
}

void ZVRecordStatisticalViewController::onClick1(int64_t row) { toggle(false, row); }

// The own id is read at the moment of the tap, not when the row was filled.
void ZVRecordStatisticalViewController::tap() { tap1(GameCommon::defaultsText("MyUserId")); }

void ZVRecordStatisticalViewController::tap1(const std::string& userId) {
  auto page = ScreenRegistry::make("NewUserInfoController",
                                   base::Json{{"userId", userId}, {"className", "ZVRecordStatisticalViewController"}});
  // Pushes only if the registry returned a page and this screen is inside a navigation controller.
  if (auto* navigation = navigationController(); navigation && page) navigation->pushViewController(page, true);
}

void ZVRecordStatisticalViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  // The two bars do not react to a touch.
  if (indexPath.section != 1 && indexPath.section != 3) return;
  // Done before the returns below, so a computer player's row loses its highlight as well.
  tableView.deselectRow(indexPath, true);
  const bool winning = indexPath.section == 1;
  const base::Json& players = winning ? winArray_ : loseArray_;
  if (static_cast<size_t>(indexPath.row) >= players.size()) return;
  const base::Json& player = players[static_cast<size_t>(indexPath.row)];
  // A computer player opens no page.
  if (statInteger(player, "isComputer") == 1) return;
  // The player's page is of the match's game (League of Legends) and found by name and realm:
  // the match id is no game id and the viewed character's id is not the player's.
  auto page = std::make_shared<::ViewController>();
  page->setIsbtn(true);
  page->setCharacterName(statText(player, "characterName"));
  page->setRealm(realm);
  page->setCharacterId("");
  page->setGameID("2");
  const std::string isMyself = statText(player, "isMyself");
  // An empty value leaves the page's own setting untouched instead of being read as 0. Otherwise 1
  // turns the switch off, 0 turns it on, and other numbers change nothing.
  if (!GameCommon::isEmtity(isMyself) && base::integerValue(isMyself) == 1) page->setIsSwitch(false);
  if (!GameCommon::isEmtity(isMyself) && base::integerValue(isMyself) == 0) page->setIsSwitch(true);
  if (auto* navigation = navigationController()) navigation->pushViewController(page, true);
}

void ZVRecordStatisticalViewController::rButtonAction() {
  if (auto* navigation = navigationController())
    navigation->pushViewController(std::make_shared<CharacterHelperController>(), true);
}

int64_t ZVRecordStatisticalViewController::screenshotHeight() const {
  const double rows = static_cast<double>(winArray_.size() + loseArray_.size());
  // Ten closed rows give 59 + 32 + 83 * 10 = 921, and each open row adds kOpenGrowth. The cast
  // drops fractions of a point.
  return static_cast<int64_t>(kHeaderHeight + kDefeatHeight + ZVDetailInsiteCell::kClosedHeight * rows + extraHeight_);
}

void ZVRecordStatisticalViewController::rButtonTwoAction() {
  // While one screenshot waits for its pictures, further touches are ignored; before the view is
  // loaded there is no table to draw.
  if (screenshotWaiting_ || !tableView_) return;
  screenshotWaiting_ = true;
  const std::weak_ptr<ZVRecordStatisticalViewController> weak =
      std::static_pointer_cast<ZVRecordStatisticalViewController>(shared_from_this());
  whenPicturesArrive(*tableView_, [weak] {
    auto self = weak.lock();
    if (!self) return;
    // Cleared before the test below, so the button works again even if this screenshot is dropped.
    self->screenshotWaiting_ = false;
    // The wait can be long enough for the user to leave or open another page. The screenshot is
    // then given up rather than pushed over whatever is on top.
    if (self->navigationController() == nullptr || self->navigationController()->topViewController() != self.get())
      return;
    self->pushScreenshot();
  });
}

void ZVRecordStatisticalViewController::pushScreenshot() {
  auto screenshot = std::make_shared<ZVScreenshotViewController>();
  screenshot_ = screenshot;
  // Set before the capture, which takes its height from it, so the number and the image agree.
  screenshot->num = screenshotHeight();
  screenshot->imageL = captureScrollView(*tableView_, static_cast<double>(screenshot->num));
  Custom_tabbar::showTabBar().hideTabBar(true);
  screenshot->characterName = characterName;
  screenshot->realmName = realm;
  if (auto* navigation = navigationController()) navigation->pushViewController(screenshot, true);
}

void ZVRecordStatisticalViewController::whenPicturesArrive(ui::ScrollView& scrollView, std::function<void()> then) {
  // Offset and frame are saved because the table is briefly stretched to its full content. That
  // makes rows outside the screen get laid out too, so their pictures are also waited for.
  const ui::Point savedOffset = scrollView.contentOffset();
  const ui::Rect savedFrame = scrollView.frame();
  scrollView.setContentOffset({0, 0});
  scrollView.setFrame(ui::Rect::make(0, 0, scrollView.contentSize().width, scrollView.contentSize().height));
  // Forces the layout now; otherwise the rows would not yet exist when their addresses are
  // collected on the next line.
  scrollView.layoutIfNeeded();
  const std::vector<std::string> pictures = UIImageViewNetImage::loadingURLsUnder(scrollView);
  // Restored before the wait starts, so the user keeps a normal scrolling table while the pictures
  // load.
  scrollView.setContentOffset(savedOffset);
  scrollView.setFrame(savedFrame);
  scrollView.layoutIfNeeded();
  // Only the collected addresses are handed on, so the wait does not need the stretched layout.
  UIImageViewNetImage::whenPicturesHeld(pictures, std::move(then));
}

std::shared_ptr<ui::Image> ZVRecordStatisticalViewController::captureScrollView(ui::ScrollView& scrollView,
                                                                                double height) {
  const double width = ui::Screen::main().size().width;
  // A screen of scale 2 is drawn at 2, every other at 1.
  const double scale = ui::Screen::main().scale() == 2 ? 2.0 : 1.0;
  // The height is at least 1 so that an empty image is never requested. At scale 2, 375 by 921
  // points become 750 by 1842 pixels.
  auto context = ui::GraphicsContext::makeImageContext({width, std::max(1.0, height)}, scale, false);
  const ui::Point savedOffset = scrollView.contentOffset();
  const ui::Rect savedFrame = scrollView.frame();
  // Stretches the table again, as whenPicturesArrive() has put it back since. Offset 0 brings the
  // first row to the top of the image.
  scrollView.setContentOffset({0, 0});
  scrollView.setFrame(ui::Rect::make(0, 0, scrollView.contentSize().width, scrollView.contentSize().height));
  // Every row is laid out at the content size, so all of them are drawn.
  scrollView.layoutIfNeeded();
  // Has to happen between the stretching and the restoring; afterwards only the visible part is
  // laid out for drawing.
  render::Painter().paint(*scrollView.layer(), *context);
  scrollView.setContentOffset(savedOffset);
  scrollView.setFrame(savedFrame);
  scrollView.layoutIfNeeded();
  // The drawing is already in the context, so restoring the table first does not affect the image.
  return context->makeImage();
}
