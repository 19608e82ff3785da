/*
 * Ties a pager, a title strip and the current game character together. initMainView() builds the
 * pager and then the strip, and the pager's callbacks keep the strip's title and selected page in
 * step with it. A character comes from the menu, from an appearance of the screen or from a
 * notification; each way leads through the virtual selectCharacter(), whose version here stores it
 * and calls initCharacterInfo() to update the session state, colours, strip and tab icon. The
 * current character also serves as the marker for whether one still has to be taken.
 */
#include "app/screen/BaseScrollerController.h"

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/screen/OpenImageManager.h"
#include "app/Teamlimit.h"
#include "app/TempData.h"
#include "base/NotificationCenter.h"
#include "ui/Color.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {

constexpr const char* kAlertTitle = "提示";
constexpr const char* kCreatedTeamMessage = "您已创建了1个队伍，更换角色之前请先解散当前队伍";
constexpr const char* kJoinedTeamMessage = "您已加入了1个队伍，更换角色之前请先退出当前队伍";
constexpr const char* kAlertButton = "确定";

}  // namespace

BaseScrollerController::BaseScrollerController() = default;

BaseScrollerController::~BaseScrollerController() {
  // The observers' lambdas hold the bare this, so they must be gone before the object is. The
  // delegates are cleared only where they still point here, which leaves one set by someone else
  // alone.
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (baseTopView_ && baseTopView_->delegate() == this) baseTopView_->setDelegate(nullptr);
  if (scroll_ && scroll_->delegate() == this) scroll_->setDelegate(nullptr);
}

// ---- Building ----

void BaseScrollerController::initMainView(const std::string& title,
                                          std::vector<std::shared_ptr<ui::View>> views,
                                          std::vector<std::string> names) {
  initMainView(title, std::move(views), std::move(names), true);
}

void BaseScrollerController::initMainView(const std::string& title,
                                          std::vector<std::shared_ptr<ui::View>> views,
                                          std::vector<std::string> names, bool allowScroll) {
  const ui::Size screen = ui::Screen::main().size();
  // The pager fills what the top bar and tab bar leave: were startX 64 on a screen 667 high, it
  // would be 667 - 64 - 50 = 553 high.
  const ui::Rect frame =
      ui::Rect::make(0, startX, screen.width, screen.height - startX - kTabBarHeight);
  initMainView(frame, title, std::move(views), std::move(names), allowScroll);
}

void BaseScrollerController::initMainView(const ui::Rect& frame, const std::string& title,
                                          std::vector<std::shared_ptr<ui::View>> views,
                                          std::vector<std::string> names, bool allowScroll) {
  // The old pager is cut off first, so that it cannot report page changes to this screen while the
  // new one takes its place.
  if (scroll_) {
    if (scroll_->delegate() == this) scroll_->setDelegate(nullptr);
    scroll_->removeFromSuperview();
  }
  // The views are moved into the pager, but names is passed unmoved because the strip needs it at
  // the end of this method.
  scroll_ = XLScrollViewer::scrollWithFrame(frame, std::move(views), names, kPagerAnimation,
                                            allowScroll);
  view()->addSubview(scroll_);
  scroll_->setDelegate(this);
  scroll_->setXl_topBackColor(ui::Color::whiteColor());
  scroll_->setXl_sliderColor(getColor());
  scroll_->setXl_buttonColorNormal(ui::Color::rgb255(146, 146, 148));
  scroll_->setXl_buttonColorSelected(getColor());
  scroll_->setXl_buttonFont(kButtonFont);
  scroll_->setXl_buttonToSlider(kButtonToSlider);
  scroll_->setXl_sliderHeight(kSliderHeight);
  scroll_->setXl_topHeight(kHeadHeight);
  scroll_->setXl_isSliderCorner(false);
  // A new pager starts on its first page.
  scrollerIndex_ = 0;
  // This comes last: the strip must lie over the pager just added, and it selects the page from
  // the index reset above.
  initBaseTopTitleView(title, names);
}

void BaseScrollerController::initBaseTopTitleView(const std::string& title,
                                                  const std::vector<std::string>& names) {
  if (!baseTopView_) {
    const ui::Size screen = ui::Screen::main().size();
    baseTopView_ = std::make_shared<BaseTopTitleView>(ui::Rect::make(0, 0, screen.width, startX), names);
    baseTopView_->setDelegate(this);
    view()->addSubview(baseTopView_);
  } else {
    // The strip outlives a rebuild of the pager, but the new pager was added above it.
    view()->bringSubviewToFront(baseTopView_.get());
  }
  baseTopView_->setTitles(names);
  // The strip names the page shown, also before the first page change.
  if (scrollerIndex_ >= 0 && scrollerIndex_ < static_cast<int64_t>(names.size())) {
    // The range check matters because setScrollerIndex() takes any number and names may be empty;
    // then no page is selected.
    baseTopView_->selectIndex(scrollerIndex_);
  }
  baseTopView_->setTitleText(title);
  // Set on every call, so a change to another title turns the taps off again.
  baseTopView_->titleLable()->setUserInteractionEnabled(title == kBackToTopTitle);
}

// ---- Character ----

void BaseScrollerController::selectCharacter(SelectCharacterMenu& menu, const base::Json& characterDic) {
  // Forwards to the pointer version, so a screen that overrides that one handles menu choices and
  // its own selections in one place.
  selectCharacter(&menu, characterDic);
}

void BaseScrollerController::selectCharacter(SelectCharacterMenu* menu, const base::Json& characterDic) {
  if (menu != nullptr) {
    // The qualified call runs the base class's handling; an unqualified one would come back to
    // this class's override and recurse.
    BaseViewController::selectCharacter(*menu, characterDic);
  } else {
    // The same as the menu's answer, for a selection the screen makes itself.
    GameCommon::saveDefaultsInfo(characterDic, GameCommon::selectedCharacterKey());
    OpenImageManager::singleton().getOpenImageFromNetWithGameId(
        GameCommon::fieldText(characterDic, "gameid"));
  }
  // There is no test for a real change here, so a call with the same character repeats all the
  // work; overriding screens ask isChangCharacter() first.
  initCharacterInfo(characterDic);
}

void BaseScrollerController::initCharacterInfo(const base::Json& characterDic) {
  // A null dictionary leaves no current character, which lets charactersMayHaveArrived() take one
  // later.
  currentCharacterInfo_ = characterDic.is_null() ? nullptr : base::makeJsonRef(characterDic);
  gameid_ = GameCommon::fieldText(characterDic, "gameid");
  // The token is remembered with the character, so that viewDidAppear() can tell when a different
  // session has begun.
  characterSession_ = GameCommon::defaultsText("MyToken");
  TempData::sharedInstance().setCharacterInfo(currentCharacterInfo_);
  changTheamColor(gameid_);
  if (baseTopView_) baseTopView_->changCharacter(characterDic);
  // The comparison is with the text "2"; any other game id, an empty one included, gets the
  // default pair of icons.
  if (gameid_ == "2") {
    Custom_tabbar::showTabBar().setButtonImage(0, "tab-b6", "tab-a6");
  } else {
    Custom_tabbar::showTabBar().setButtonImage(0, "tab-b1", "tab-a1");
  }
}

bool BaseScrollerController::isChangCharacter(const base::Json& characterDic) const {
  if (characterDic.is_null()) return true;
  const base::Json current = currentCharacterInfo_ ? *currentCharacterInfo_ : base::Json();
  // Either difference is enough: with current id "5" and gameid "1", an incoming "5" and "2"
  // counts as changed. Without a current character the comparison is with a null dictionary.
  return GameCommon::fieldText(characterDic, "id") != GameCommon::fieldText(current, "id") ||
         GameCommon::fieldText(characterDic, "gameid") != GameCommon::fieldText(current, "gameid");
}

void BaseScrollerController::changTheamColor(const std::string& gameId) {
  // The colour is asked for once and shared, so strip, top background and pager match. Strip and
  // pager are optional, as a character can be set before they are built.
  const ui::Color colour = setTopViewRandomColor(gameId);
  if (baseTopView_) baseTopView_->setTitleColor(colour);
  setBaseTopBgColor(colour);
  if (scroll_) scroll_->setTheamColor(colour);
}

void BaseScrollerController::uploadTopColor(const base::Notification&) {
  // Without a game there is no theme to look up, so the present colours stay.
  if (GameCommon::isEmtity(gameid_)) return;
  changTheamColor(gameid_);
  // The games' icons come with their colours: a character shown before the list was known gets
  // its game's icon now.
  if (baseTopView_ && currentCharacterInfo_) baseTopView_->changCharacter(*currentCharacterInfo_);
}

// ---- Strip and pager answers ----

void BaseScrollerController::teftBtnOnClick(BaseTopTitleView&, int64_t) {
  // A user in a team, as its creator or a member, gets a message in place of the character menu;
  // he has to dissolve or leave the team first.
  switch (Teamlimit::sharedTeamlimit().teamLimit()) {
    case Teamlimit::kCreator:
      showAlertViewWithTitle(kAlertTitle, kCreatedTeamMessage, kAlertButton);
      break;
    case Teamlimit::kMember:
      showAlertViewWithTitle(kAlertTitle, kJoinedTeamMessage, kAlertButton);
      break;
    default:
      showSelectCharacterView();
      break;
  }
}

void BaseScrollerController::hideHeadView(XLScrollViewer&) {
  // The strip takes over the title while the pager's head is hidden and gives it up again in
  // showHeadView().
  if (baseTopView_) baseTopView_->showTitle();
}

void BaseScrollerController::showHeadView(XLScrollViewer&) {
  if (baseTopView_) baseTopView_->hideTitle();
}

void BaseScrollerController::chaneHeadView(XLScrollViewer&, double y) {
  if (baseTopView_) baseTopView_->changTitle(y);
}

void BaseScrollerController::scrollerToIndex(XLScrollViewer&, int64_t index) {
  if (baseTopView_) baseTopView_->selectIndex(index);
  // Kept so that a later initBaseTopTitleView() can select the same page again.
  scrollerIndex_ = index;
}

// ---- View life cycle ----

void BaseScrollerController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  auto& center = base::NotificationCenter::defaultCenter();
  // Both observers are registered under this, the key by which the destructor removes them.
  center.addObserver(this, kColourNotification, nullptr,
                     [this](const base::Notification& notification) { uploadTopColor(notification); });
  center.addObserver(this, kUserInfoNotification, nullptr,
                     [this](const base::Notification&) { charactersMayHaveArrived(); });
}

void BaseScrollerController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  // Screens pushed from a tab may have hidden the tab bar, as the link and activity openers do;
  // coming back shows it again.
  Custom_tabbar::showTabBar().hideTabBar(false);
}

void BaseScrollerController::viewDidAppear(bool animated) {
  BaseViewController::viewDidAppear(animated);
  setExclusiveTouchForButtons(*view());
  auto& session = TempData::sharedInstance();
  // Without a signed-in user who has bound roles there is no character to take, so the appearance
  // ends here.
  if (!session.isHaveLogin() || !session.isBindingRoles) return;
  mustUpload();
  // A new session since the character was made current (a sign-in after the last one ended):
  // what the pages loaded belonged to the old one, and the character is made current anew.
  if (currentCharacterInfo_ && characterSession_ != GameCommon::defaultsText("MyToken"))
    currentCharacterInfo_.reset();
  // If the character was reset just above, an override asking isChangCharacter() has no old one to
  // match, so the same stored character can load again under the new session.
  selectStoredCharacter();
}

void BaseScrollerController::selectStoredCharacter() {
  const base::Json selected = GameCommon::getDefaultsInfo(GameCommon::selectedCharacterKey());
  // The null menu marks a selection made by the screen itself. The call is virtual, so a derived
  // screen's own handling runs.
  selectCharacter(nullptr, selected.is_null() ? firstCharacterInfo() : selected);
}

// The null dictionary goes directly to initCharacterInfo(), past selectCharacter(), so the stored
// selection is not overwritten.
void BaseScrollerController::characterSessionEnded() { initCharacterInfo(nullptr); }

void BaseScrollerController::charactersMayHaveArrived() {
  // A current character ends this at once, so repeated notifications do not reload the pages. A
  // screen not in a window is passed over too; viewDidAppear() selects for it when it next
  // appears.
  if (currentCharacterInfo_ || !isViewLoaded() || view()->window() == nullptr) return;
  auto& session = TempData::sharedInstance();
  if (!session.isHaveLogin() || !session.isBindingRoles) return;
  // With neither a stored selection nor a first character, selecting would store null as the
  // selected character; it waits for a later notification instead.
  if (GameCommon::getDefaultsInfo(GameCommon::selectedCharacterKey()).is_null() &&
      firstCharacterInfo().is_null())
    return;
  selectStoredCharacter();
}
