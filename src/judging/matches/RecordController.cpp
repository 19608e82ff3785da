/*
 * Lists the selected character's matches and lets the user pick a player from them, either to look
 * up a profile or to write a judgement, depending on isLookCurrentMatch_. The table has a head row
 * (section 0), the matches (section 1) and a foot row that loads more (section 2). lookOtherPeople
 * fetches one match per "405" request and merges it into data_array_, and the reload that follows
 * draws the list from there. Cells report taps back to this controller: a tap on a player goes
 * through ttt, a tap on a hero picture through ppp.
 */
#include "judging/matches/RecordController.h"

#include <cstdlib>

#include "app/DateTimeManager.h"
#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "app/TempData.h"
#include "judging/compose/CreatePigTeamCommentController.h"
#include "judging/profile/OthersPigInfoViewController.h"
#include "net/RequestForResultManager.h"
#include "sdk/Analytics.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"

namespace {

using Json = base::Json;

// Head row heights for the two modes. In judging mode the head's content is hidden and the row
// only leaves a 20 point gap above the first match.
constexpr double kHeadHeightLookUp = 100;
constexpr double kHeadHeightJudging = 20;
constexpr double kFootHeight = 70;

// The selected character; null when there is none.
Json recordSelectedCharacter() {
  // The reference may be empty when no character is selected, so it is tested before it is
  // followed.
  const base::JsonRef character = TempData::sharedInstance().getCharacterInfo();
  return character ? *character : Json();
}

// Reads a field as a number through its text, so "1" and 1 can be handled alike. Text without a
// leading number gives 0, which for isBot and isMe is the value that means yes.
int64_t recordFlag(const Json& player, const char* key) {
  return std::atoll(GameCommon::fieldText(player, key).c_str());
}

}  // namespace

// The table holds this object as a bare pointer for both roles and could call it after its end if
// another holder kept the table alive.
RecordController::~RecordController() {
  if (m_myTableView_) {
    m_myTableView_->setDataSource(nullptr);
    m_myTableView_->setDelegate(nullptr);
  }
}

std::shared_ptr<RecordController> RecordController::strongSelf() {
  return std::static_pointer_cast<RecordController>(shared_from_this());
}

// The list is made an array before the table gets its data source, which asks for its size. The
// progress view is created before the first request, whose start callback shows it, and is added
// after the table so that it lies on top.
void RecordController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  data_array_ = Json::array();
  m_myTableView_ = std::make_shared<ui::TableView>(
      ui::Rect::make(0, startX, view()->frame().width(), view()->frame().height() - startX), ui::TableViewStyle::Plain);
  m_myTableView_->setDataSource(this);
  m_myTableView_->setDelegate(this);
  m_myTableView_->setShowsVerticalScrollIndicator(false);
  m_myTableView_->setShowsHorizontalScrollIndicator(false);
  m_myTableView_->setBackgroundColor(ui::Color::white(243.0 / 255));
  m_myTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  view()->addSubview(m_myTableView_);
  addheadView(m_myTableView_);
  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("正在请求...");
  view()->addSubview(hud);
  setTopViewWithTitle(isLookCurrentMatch_ ? kLookUpTitle : kJudgingTitle, true);
  sdk::Analytics::shared().event("anger_pig_action");
  lookOtherPeople(0, nullptr, false);
}

// Asks for index 0 again, the newest match. Passing true keeps the progress view away, as the
// pulled header already shows the activity.
void RecordController::headerRefreshing() {
  sdk::Analytics::shared().event("anger_pig_action_downloadRefersh");
  lookOtherPeople(0, nullptr, true);
}

void RecordController::endRefering() {
  if (m_myTableView_) endHeaderFreshing(*m_myTableView_);
}

// The index is both the position asked for and the rule for merging: 0 means the newest match, a
// higher one the next older match to append. isRefer only decides whether the progress view
// appears. A foot cell is passed when its button was locked for this request and has to be
// released at the end.
void RecordController::lookOtherPeople(int64_t index, RecordFootCell* footootCell, bool isRefer) {
  const Json character = recordSelectedCharacter();
  const Json params{{"charactername", GameCommon::fieldText(character, "name")},
                    {"realm", GameCommon::fieldText(character, "simpleRealm")},
                    {"index", std::to_string(index)}};
  // The cell is held weakly because the table may drop it before the answer comes; footButton then
  // returns null and the release is skipped. shared_from_this needs a cell that is owned by a
  // shared_ptr.
  std::weak_ptr<ui::View> foot;
  if (footootCell) foot = footootCell->shared_from_this();
  const auto footButton = [foot]() -> std::shared_ptr<ui::Button> {
    auto cell = std::dynamic_pointer_cast<RecordFootCell>(foot.lock());
    return cell ? cell->teamBtn : nullptr;
  };
  // Both callbacks hold the controller, so it lives until the request releases them.
  auto self = strongSelf();
  RequestForResultManager::singleton().requestResult(
      params,
      [self, isRefer] {
        if (!isRefer && self->hud) self->hud->show(true);
      },
      "405",
      [self, index, footButton](const io::HttpOperationRef&, const Json& entity) {
        if (self->hud) self->hud->hide(true);
        self->endRefering();
        if (entity.is_object() && !entity.empty()) {
          // Older matches go to the end, and so does the very first match of an empty list.
          if (index != 0 || self->data_array_.empty()) {
            self->data_array_.push_back(entity);
          } else {
            // A refresh adds the answer at the front only if its matchTime differs from that of
            // the first entry. With "100" on top, another "100" changes nothing, while "200"
            // becomes the new first match. If the first entry has no matchTime, nothing is
            // inserted.
            const std::string top = GameCommon::fieldText(self->data_array_.front(), "matchTime");
            if (!top.empty() && top != GameCommon::fieldText(entity, "matchTime"))
              self->data_array_.insert(self->data_array_.begin(), entity);
          }
        } else {
          // An empty answer leaves the list as it is. The text tells the end of the list (index
          // above 0) from no matches at the first position.
          self->showMessageWithContent(index != 0 ? "没有更多数据了" : "暂无数据");
        }
        // Needed even when the list has not changed: drawing the foot row again replaces its
        // loading title with kMoreTitle.
        if (self->m_myTableView_) self->m_myTableView_->reloadData();
        // The reload resets the title but not the touch state, so the button is unlocked here.
        if (auto button = footButton()) button->setUserInteractionEnabled(true);
      },
      [self, footButton](const io::HttpOperationRef&, const Json& error) {
        // After a failure the matches already loaded stay, and the foot button gets its title and
        // its touches back, so the same index can be asked for again.
        if (self->m_myTableView_) self->m_myTableView_->reloadData();
        if (auto button = footButton()) button->setUserInteractionEnabled(true);
        self->endRefering();
        if (self->hud) self->hud->hide(true);
        self->showErrorMsg(error);
      });
}

// A fixed 20.5 plus 60.6 per player of the own team, plus a gap of 20, or 10 after the last match.
// Five players give 20.5 + 303 + 20 = 343.5, or 333.5 in the last row. A match without a team
// array counts 0 players.
float RecordController::cellHeight(const ui::IndexPath& indexPath) const {
  double players = 0;
  if (indexPath.row >= 0 && static_cast<size_t>(indexPath.row) < data_array_.size()) {
    const Json& match = data_array_[static_cast<size_t>(indexPath.row)];
    if (match.is_object() && match.contains("myTeam") && match["myTeam"].is_array())
      players = static_cast<double>(match["myTeam"].size());
  }
  const bool last = static_cast<size_t>(indexPath.row) + 1 == data_array_.size();
  return static_cast<float>(20.5 + 60.6 * players + (last ? 10 : 20));
}

// The head and the foot keep their one row even when there are no matches.
int64_t RecordController::numberOfRows(ui::TableView&, int64_t section) {
  return section == 1 ? static_cast<int64_t>(data_array_.size()) : 1;
}

double RecordController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  if (indexPath.section == 0) return isLookCurrentMatch_ ? kHeadHeightLookUp : kHeadHeightJudging;
  if (indexPath.section == 2) return kFootHeight;
  return cellHeight(indexPath);
}

// The three row kinds use separate reuse identifiers, so a dequeued cell has the class its section
// expects. As cells come back with old content, what depends on the mode or the match is set again
// at each call.
std::shared_ptr<ui::TableViewCell> RecordController::cellForRow(ui::TableView& tableView,
                                                                const ui::IndexPath& indexPath) {
  if (indexPath.section == 0) {
    auto cell = std::dynamic_pointer_cast<RecordHeadCell>(tableView.dequeueReusableCell("cellHead"));
    if (!cell) cell = std::make_shared<RecordHeadCell>(ui::TableViewCellStyle::Default, "cellHead");
    cell->setBackgroundColor(ui::Color::clear());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // In judging mode the head is both hidden and cut off from the delegate, so the search page
    // can be opened from it in look-up mode only.
    cell->headView->setHidden(!isLookCurrentMatch_);
    cell->delegate = isLookCurrentMatch_ ? this : nullptr;
    return cell;
  }
  if (indexPath.section == 2) {
    auto cell = std::dynamic_pointer_cast<RecordFootCell>(tableView.dequeueReusableCell("cellFoot"));
    if (!cell) cell = std::make_shared<RecordFootCell>(ui::TableViewCellStyle::Default, "cellFoot");
    cell->setBackgroundColor(ui::Color::clear());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // The foot row still takes its height with an empty list; only its cell is hidden, so there is
    // no loading more before a first match.
    cell->setHidden(data_array_.empty());
    cell->teamBtn->setTitle(std::string(kMoreTitle), ui::ControlState::Normal);
    cell->delegate = this;
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<RecordCell2>(tableView.dequeueReusableCell("myCell2"));
  if (!cell) cell = std::make_shared<RecordCell2>(ui::TableViewCellStyle::Default, "myCell2");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->setBackgroundColor(ui::Color::clear());
  cell->delegate = this;
  // The tag carries the row back to selectIndex2, which needs it to find the match. A match
  // inserted at the front shifts the rows, and the reload after it renews the tags.
  cell->setTag(indexPath.row);
  const Json match =
      static_cast<size_t>(indexPath.row) < data_array_.size() ? data_array_[static_cast<size_t>(indexPath.row)] : Json();
  // An isWin of 0 counts as a win: "0" shows "战胜", "1" shows "战败".
  const bool won = std::atoll(GameCommon::fieldText(match, "isWin").c_str()) == 0;
  cell->topImageView->setImage(ui::Image::named(won ? "m_victory" : "m_failurem"));
  cell->topResultView->setText(won ? "战胜" : "战败");
  cell->topTimeView->setText(
      DateTimeManager::singleton().compareMessageTime(Json(GameCommon::fieldText(match, "matchTime")), false));
  const bool hasTeam = match.is_object() && match.contains("myTeam") && match["myTeam"].is_array();
  // A missing team gives an empty list, in step with cellHeight, which then counts 0 players.
  cell->setInfoList(hasTeam ? match["myTeam"] : Json::array());
  return cell;
}

void RecordController::headBtnOnClick(RecordHeadCell&) {
  auto search = ScreenRegistry::make("SearchWithCharacterController");
  if (!search) return;
  if (auto* navigation = navigationController()) navigation->pushViewController(search, true);
}

// The button is locked before the request so that a second tap cannot ask for the same index
// twice. The next index is the number of matches loaded: with 3 in the list, indexes 0 to 2 are
// there and 3 is requested. The title shows the progress, hence no progress view.
void RecordController::footBtnOnClick(RecordFootCell& cell) {
  cell.teamBtn->setTitle(std::string("加载中..."), ui::ControlState::Normal);
  cell.teamBtn->setUserInteractionEnabled(false);
  sdk::Analytics::shared().event("anger_pig_action_uploadMore");
  lookOtherPeople(static_cast<int64_t>(data_array_.size()), &cell, true);
}

// The cell passes only the player, so the match is looked up by the tag to get its gid. A tag
// outside the list gives a null match instead of an access out of range.
void RecordController::selectIndex2(RecordCell2& cell, const Json& info) {
  const int64_t row = cell.tag();
  const Json match = row >= 0 && static_cast<size_t>(row) < data_array_.size() ? data_array_[static_cast<size_t>(row)]
                                                                                 : Json();
  ttt(info, GameCommon::fieldText(match, "gid"));
}

// Unlike a tap on the player, this has no check for computer players or the own character.
void RecordController::headOnClick2(RecordCell2&, const Json& info) { ppp(info); }

// Does nothing without a selected character, whose realm is used for the chosen player as well.
void RecordController::ttt(const Json& player, const std::string& gid) {
  const Json character = recordSelectedCharacter();
  if (!character.is_object()) return;
  const std::string realm = GameCommon::fieldText(character, "simpleRealm");
  // Computer players and the user's own character cannot be chosen.
  if (recordFlag(player, "isBot") == 0 || recordFlag(player, "isMe") == 0) return;
  std::shared_ptr<ui::ViewController> next;
  // Looking up opens the player's profile, marked as not the user's own. Judging opens the
  // composer, which also receives the game id and the gid of the match; the gid is not used in
  // look-up mode.
  if (isLookCurrentMatch_) {
    auto profile = std::make_shared<OthersPigInfoViewController>();
    profile->setPtmId(GameCommon::fieldText(player, "ptmId"));
    profile->setCharacterName(GameCommon::fieldText(player, "charactername"));
    profile->setRealm(realm);
    profile->setIsMe(false);
    next = profile;
  } else {
    auto composer = std::make_shared<CreatePigTeamCommentController>();
    composer->setPigId(GameCommon::fieldText(player, "ptmId"));
    composer->setGameId(GameCommon::fieldText(player, "gameid"));
    composer->setCharacterName(GameCommon::fieldText(player, "charactername"));
    composer->setRealmName(realm);
    composer->setGId(gid);
    next = composer;
  }
  if (auto* navigation = navigationController()) navigation->pushViewController(next, true);
}

void RecordController::ppp(const Json& player) {
  intoH5CharacterInfo(GameCommon::fieldText(player, "gameid"), GameCommon::fieldText(player, "characterId"),
                      GameCommon::fieldText(player, "charactername"));
}

// Game "2" has a page of its own and other ids open the H5 details page. The realm is read from
// the selected character at the time of the tap.
void RecordController::intoH5CharacterInfo(const std::string& gameId, const std::string& characterId,
                                           const std::string& charactername) {
  const std::string realm = GameCommon::fieldText(recordSelectedCharacter(), "simpleRealm");
  std::shared_ptr<ui::ViewController> page;
  if (gameId == "2") {
    page = ScreenRegistry::make("ViewController", base::Json{{"characterName", charactername},
                                                             {"isSwitch", false},
                                                             {"isbtn", true},
                                                             {"realm", realm},
                                                             {"gameID", gameId},
                                                             {"characterId", characterId}});
  } else {
    page = ScreenRegistry::make("H5CharacterDetailsViewController", base::Json{{"characterId", characterId},
                                                                               {"gameId", gameId},
                                                                               {"characterName", charactername},
                                                                               {"realm", realm},
                                                                               {"myViewType", 0}});
  }
  // Without a page from the registry or without a navigation stack, nothing is opened.
  if (!page) return;
  if (auto* navigation = navigationController()) navigation->pushViewController(page, true);
}
