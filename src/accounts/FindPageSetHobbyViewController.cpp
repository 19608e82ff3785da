/*
 * Loads the account records of the current game, shows them in a grid and sends the user's choice
 * back. records_ holds shared JSON references that the grid receives too, so a tick written into a
 * record is seen by both. DYchannelArray_ is the choice the server is known to hold: it is filled
 * from the loaded records, kept up to date by a notification, and compared through noted() with
 * what the user submits. The grid and the overlay must exist before the first request, because the
 * answers use them.
 */
#include "accounts/FindPageSetHobbyViewController.h"

#include <algorithm>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "accounts/ChannelSortedController.h"
#include "accounts/ChannelViewController.h"
#include "accounts/OwnBackButton.h"
#include "app/GameCommon.h"
#include "app/TempData.h"
#include "base/NotificationCenter.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"

// The observer is registered under this object's address, and the grid keeps a plain pointer to it
// as its delegate. hobbyView() hands out shared ownership, so the grid may outlive the screen and
// must lose that pointer here. fff_ is null if the view was never loaded.
FindPageSetHobbyViewController::~FindPageSetHobbyViewController() {
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (fff_) fff_->delegate = nullptr;
}

// Needs the screen to be owned by a shared_ptr already, so it cannot be called from a constructor.
std::weak_ptr<FindPageSetHobbyViewController> FindPageSetHobbyViewController::weakHobby() {
  return std::static_pointer_cast<FindPageSetHobbyViewController>(shared_from_this());
}

void FindPageSetHobbyViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle(kTitle, false);
  // getDingYueChannel only appends, so the list has to start empty.
  DYchannelArray_.clear();
  const ui::Size screen = ui::Screen::main().size();
  const auto weak = weakHobby();
  fff_ = std::make_shared<FindPageSetHobbyView>(ui::Rect::make(0, startX, screen.width, screen.height - startX));
  fff_->setBackgroundColor(ui::Color::whiteColor());
  fff_->delegate = this;
  view()->addSubview(fff_);

  auto ranking = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                              ui::Rect::make(screen.width - 65, marginTop, 50, 44));
  ranking->setImage(ui::Image::named("paihangBtn"), ui::ControlState::Normal);
  ranking->addTarget(
      [weak](ui::Control&) {
        if (auto self = weak.lock()) self->paihangBtnAction();
      },
      ui::ControlEvents::TouchUpInside);
  view()->addSubview(ranking);
  // The member is a weak_ptr: once this function returns, the view the button was added to is what
  // keeps it alive.
  paihangBtn_ = ranking;

  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("请求中...");
  view()->addSubview(hud);
  hud->show(true);

  // Added last, so that it stays usable over the overlay.
  OwnBackButton::addTo(*this);
  // A subscription changed on an account's page opened from a tile: its tick follows, and so does
  // the choice the list started from, which is what the server now holds.
  base::NotificationCenter::defaultCenter().addObserver(
      this, "RssChannel_ToChannelMsgViewController", nullptr, [weak](const base::Notification& note) {
        if (auto self = weak.lock()) self->subscriptionChanged(note.userInfo);
      });
  // Comes last because the answer handlers use fff_ without a null check.
  getAllChannelInfo();
}

// Brings a record and the known choice in line with a change made elsewhere. With {chlId: "7",
// isShow: "YES"}, record 7 gets isSelected "0" and "7" leaves DYchannelArray_.
void FindPageSetHobbyViewController::subscriptionChanged(const base::Json& userInfo) {
  const std::string chlId = GameCommon::fieldText(userInfo, "chlId");
  if (GameCommon::isEmtity(chlId)) return;
  // isShow runs opposite to the subscription: "YES" means not subscribed, and other text counts as
  // subscribed.
  const bool subscribed = GameCommon::fieldText(userInfo, "isShow") != "YES";
  bool known = false;
  for (const auto& record : records_) {
    if (!record || !record->is_object() || GameCommon::fieldText(*record, "id") != chlId) continue;
    (*record)["isSelected"] = subscribed ? "1" : "0";
    known = true;
  }
  // An id outside the loaded list is ignored, which also covers a notification that comes before
  // the list has arrived.
  if (!known) return;
  // Looking the id up first makes a repeated notification harmless: it is neither added twice nor
  // erased when absent.
  const auto noted = std::find(DYchannelArray_.begin(), DYchannelArray_.end(), chlId);
  if (subscribed && noted == DYchannelArray_.end()) DYchannelArray_.push_back(chlId);
  if (!subscribed && noted != DYchannelArray_.end()) DYchannelArray_.erase(noted);
  fff_->setDataForCollectionView(records_);
}

// Without a game id the overlay is hidden again and no request goes out. Both answers hide it as
// well, and a success that is not an array leaves the earlier records in place.
void FindPageSetHobbyViewController::getAllChannelInfo() {
  if (hud) hud->show(true);
  const std::string gameId = TempData::sharedInstance().getGameid();
  if (GameCommon::isEmtity(gameId)) {
    if (hud) hud->hide(true);
    return;
  }
  const base::Json params{{"gameid", gameId}, {"userid", GameCommon::myUserId()}};
  const auto weak = weakHobby();
  RequestForResultManager::singleton().requestResult(
      params, RequestCode::kPublicAccounts371,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto self = weak.lock();
        if (!self) return;
        if (entity.is_array()) {
          // The grid writes its ticks into these records.
          self->records_.clear();
          for (const auto& record : entity) self->records_.push_back(base::makeJsonRef(record));
          self->getDingYueChannel(self->records_);
          self->fff_->setDataForCollectionView(self->records_);
        }
        if (self->hud) self->hud->hide(true);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        self->showErrorMsg(error);
      });
}

void FindPageSetHobbyViewController::getDingYueChannel(const std::vector<base::JsonRef>& records) {
  for (const auto& record : records) {
    if (!record || !record->is_object()) continue;
    // Only the text "1" counts as subscribed: records 5, 8 and 9 with "1", "0" and "1" add "5" and
    // "9".
    if (GameCommon::fieldText(*record, "isSelected") == "1") DYchannelArray_.push_back(GameCommon::fieldText(*record, "id"));
  }
}

// Sorts a copy, so DYchannelArray_ keeps its order. The ids are compared as text, so "9" and "10"
// give "10,9"; the grid's string must follow the same order for the comparison in didDingYueAction
// to match.
std::string FindPageSetHobbyViewController::noted() const {
  std::vector<std::string> ids = DYchannelArray_;
  std::sort(ids.begin(), ids.end());
  return fmt::format("{}", fmt::join(ids, ","));
}

void FindPageSetHobbyViewController::didDingYueAction(const std::string& ids) {
  // An unchanged choice is confirmed without a request. If nothing was subscribed, even an empty
  // choice goes on to the server.
  if (!DYchannelArray_.empty() && ids == noted()) {
    showMessageWindowWithContent(kDoneText, 0);
    if (auto* navigation = navigationController()) navigation->popViewController(true);
    return;
  }
  if (hud) hud->show(true);
  const std::string gameId = TempData::sharedInstance().getGameid();
  if (GameCommon::isEmtity(gameId)) {
    if (hud) hud->hide(true);
    return;
  }
  const base::Json params{{"chlId", ids}, {"userId", GameCommon::myUserId()}, {"gameid", gameId}};
  const auto weak = weakHobby();
  RequestForResultManager::singleton().requestResult(
      params, RequestCode::kPublicAccounts372,
      // The request holds the screen until its answer: a success that comes after the user left
      // still confirms the choice and tells the other lists.
      [self = std::static_pointer_cast<FindPageSetHobbyViewController>(shared_from_this())](
          const io::HttpOperationRef&, const base::Json&) {
        // The user may have left before the answer, so there may be no navigation controller to
        // pop from.
        if (auto* navigation = self->navigationController()) navigation->popViewController(true);
        self->showMessageWindowWithContent(kDoneText, 0);
        base::NotificationCenter::defaultCenter().post("NewDingYue");
        if (self->hud) self->hud->hide(true);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto self = weak.lock();
        // Unlike the success handler, a failure is dropped once the screen is gone.
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        self->showErrorMsg(error);
      });
}

// The id is set before the push, since the account page reads it for its own requests.
void FindPageSetHobbyViewController::didItem(const std::string& channelId) {
  auto channel = std::make_shared<ChannelViewController>();
  channel->setChannelId(channelId);
  if (auto* navigation = navigationController()) navigation->pushViewController(channel, true);
}

void FindPageSetHobbyViewController::paihangBtnAction() {
  auto ranking = std::make_shared<ChannelSortedController>();
  // Read at the tap rather than kept from the load, so the ranking follows the game that is
  // current now.
  ranking->setGameId(TempData::sharedInstance().getGameid());
  if (auto* navigation = navigationController()) navigation->pushViewController(ranking, true);
}
