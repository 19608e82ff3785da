/*
 * Hosts one profile view and connects it to navigation. The page can be opened by realm and name
 * or by profile id; once the profile arrives, its id replaces ptmId_, and the feed request and the
 * screens opened from here use that id. The same answer settles the title and the bottom buttons.
 * A "tucaoSuccess" notification refreshes the weight and the feed, while a failed load ends in an
 * alert that closes the page.
 */
#include "judging/profile/OthersPigInfoViewController.h"

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/TempData.h"
#include "base/NotificationCenter.h"
#include "judging/compose/CreatePigTeamCommentController.h"
#include "judging/matches/RecordController.h"
#include "judging/feed/OtherMPigView.h"
#include "judging/profile/PigView.h"
#include "net/NetManager.h"
#include "store/DataStoreManager.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"

namespace {

using Json = base::Json;

constexpr const char* kLeagueGameId = "2";

}  // namespace

// The profile view holds this controller as a plain pointer in three delegate roles, so each must
// be cleared in case the view outlives it. The alert may still be on screen and is detached as
// well.
OthersPigInfoViewController::~OthersPigInfoViewController() {
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (alert_) alert_->setDelegate({});
  if (pigView_) {
    pigView_->setDelegatezzz(nullptr);
    pigView_->setBasedelegate(nullptr);
    pigView_->setDelegate(nullptr);
  }
}

void OthersPigInfoViewController::hideTabBar() { Custom_tabbar::showTabBar().hideTabBar(true); }

void OthersPigInfoViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  hideTabBar();
  // A strong pointer in the observer block would keep the controller alive, and the destructor
  // that removes the observer would not run.
  std::weak_ptr<OthersPigInfoViewController> weak =
      std::static_pointer_cast<OthersPigInfoViewController>(shared_from_this());
  base::NotificationCenter::defaultCenter().addObserver(this, "tucaoSuccess", nullptr, [weak](const base::Notification&) {
    if (auto self = weak.lock()) self->successTucao();
  });
  setTopViewWithTitle("猪形象", true);
  const ui::Rect bounds = view()->bounds();
  pigView_ = OtherMPigView::initWithFrame(ui::Rect::make(0, startX, bounds.width(), bounds.height() - startX), isMe_);
  // The delegates are set before loading starts, so that no result arrives without a receiver.
  pigView_->setDelegatezzz(this);
  pigView_->setBasedelegate(this);
  pigView_->setDelegate(this);
  view()->addSubview(pigView_);
  // One's own pig belongs to a League character: with a character of another game selected the
  // page says the pigs are not open to his game yet, and fetches nothing.
  if (isMe_) {
    const base::JsonRef character = TempData::sharedInstance().getCharacterInfo();
    // With nothing selected a null Json stands in, which takes the same way as a character of
    // another game.
    const Json selected = character ? *character : Json();
    if (GameCommon::fieldText(selected, "gameid") != kLeagueGameId) {
      pigView_->changCharacter(selected);
      return;
    }
  }
  pigView_->setPigImage(realm_, characterName_, ptmId_);
}

void OthersPigInfoViewController::successTucao() {
  // The observer is registered before the view is built, so a notification could find no view yet.
  if (!pigView_) return;
  pigView_->setNewWeight("10");
  // Only the feed is fetched again here; the profile itself is not reloaded.
  pigView_->getOtherPigInfoFromNet(ptmId_, "", false);
}

void OthersPigInfoViewController::requestPigInfoSuccess(BasePigView&, const Json& pigInfo) {
  // Must come first: a page opened by realm and name may have had no id until now, and the feed
  // request below as well as the match list and composer read ptmId_.
  ptmId_ = GameCommon::fieldText(pigInfo, "id");
  const std::string characterId = GameCommon::fieldText(pigInfo, "characterId");
  const std::string gameid = GameCommon::fieldText(pigInfo, "gameid");
  // Whose profile it is, the store alone decides.
  const bool mine = !DataStoreManager::queryCharacter(characterId, gameid).is_null();
  // isMe_ is not consulted: a page opened as another player's still gets the title "我的猪形象" and the
  // matching buttons when the character is found in the store.
  setTitleText(mine ? "我的猪形象" : "他的猪形象");
  if (pigView_->pigMainView()) pigView_->pigMainView()->setButtomBtn(mine);
  pigView_->getOtherPigInfoFromNet(ptmId_, "", false);
}

void OthersPigInfoViewController::requestPigInfoFaile(BasePigView&, const Json& error) { showErrorMsg(error); }

void OthersPigInfoViewController::showErrorMsg(const Json& error) {
  // An answer's error dictionary speaks for itself; a request that got no answer is the network.
  const bool answered = NetManager::isErrorDictionary(error);
  // This one code is passed over silently: no alert appears, and so the page is not closed either.
  if (answered && GameCommon::fieldText(error, "failErrorCode") == "100001") return;
  const std::string message =
      answered ? GameCommon::fieldText(error, "failMessage") : std::string(MPigView::kNetworkErrorText);
  // An earlier alert still on screen loses its delegate, so that confirming both cannot pop two
  // screens.
  if (alert_) alert_->setDelegate({});
  alert_ = std::make_shared<ui::AlertView>(
      "提示", message, std::static_pointer_cast<ui::AlertViewDelegate>(
                            std::static_pointer_cast<OthersPigInfoViewController>(shared_from_this())),
      "确定");
  alert_->setTag(kErrorAlertTag);
  alert_->show();
}

void OthersPigInfoViewController::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  // The tag separates the load error from other alerts. Confirming it leaves the page, since there
  // was no fresh profile to show; every other alert goes to the base class.
  if (alert.tag() == kErrorAlertTag && buttonIndex == alert.cancelButtonIndex()) {
    if (auto* navigation = navigationController(); navigation && !navigation->viewControllers().empty())
      navigation->popViewController(true);
    return;
  }
  BaseViewController::clickedButtonAtIndex(alert, buttonIndex);
}

// Opens the match list for choosing a teammate, leaving the current-match flag at its default of
// false; lookCurrentGame opens the same screen with the flag set.
void OthersPigInfoViewController::toukuiOnClick(BasePigView&) {
  hideTabBar();
  auto matches = std::make_shared<RecordController>();
  matches->setPigId(ptmId_);
  if (auto* navigation = navigationController()) navigation->pushViewController(matches, true);
}

void OthersPigInfoViewController::lookCurrentGame(BasePigView&) {
  hideTabBar();
  auto matches = std::make_shared<RecordController>();
  matches->setPigId(ptmId_);
  // Set before the push, so that the screen already has both values when its view loads.
  matches->setIsLookCurrentMatch(true);
  if (auto* navigation = navigationController()) navigation->pushViewController(matches, true);
}

void OthersPigInfoViewController::tochaoOnClick(BasePigView&) {
  auto composer = std::make_shared<CreatePigTeamCommentController>();
  composer->setPigId(ptmId_);
  if (auto* navigation = navigationController()) navigation->pushViewController(composer, true);
}

void OthersPigInfoViewController::shareToFriendCircleWithController(const std::shared_ptr<ui::ViewController>& controller) {
  if (auto* navigation = navigationController()) navigation->pushViewController(controller, true);
}

// Used for screens the feed wants opened. The tab bar is hidden for both ways; presenting works
// without a navigation controller, whereas a push without one does nothing.
void OthersPigInfoViewController::intentToNextPage(BaseDynamicView&, std::shared_ptr<ui::ViewController> controller,
                                                   bool present) {
  Custom_tabbar::showTabBar().hideTabBar(true);
  if (present) {
    presentViewController(controller, false, [] {});
  } else if (auto* navigation = navigationController()) {
    navigation->pushViewController(controller, true);
  }
}
