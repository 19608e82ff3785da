/*
 * Builds a two-page screen of groups to browse and the user's own groups, and loads a page when it
 * is first scrolled to. Notifications either switch to the second page or reload the own groups
 * from the server. The pages report back through delegate calls, which push the next screen. Page
 * 0 is the browser and page 1 the user's groups; the page list, the titles and the index checks
 * depend on that order.
 */
#include "groups/GroupListViewController.h"

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/TempData.h"
#include "base/NotificationCenter.h"
#include "groups/SelectGroupsPageController.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"

// The observer blocks and the pages hold a plain pointer to this controller. The pages are shared
// and may outlive it, so their delegates are cleared here; otherwise a late call would reach a
// destroyed object.
GroupListViewController::~GroupListViewController() {
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (groupView_) groupView_->setDelegate(nullptr);
  if (myGroupView_) myGroupView_->setDelegate(nullptr);
}

void GroupListViewController::viewDidLoad() {
  BaseScrollerController::viewDidLoad();
  auto& center = base::NotificationCenter::defaultCenter();
  center.addObserver(this, "changeScrollViewer", nullptr, [this](const base::Notification&) { changeScrollViewer(); });
  center.addObserver(this, "refelsh_groupInfo_tq", nullptr,
                     [this](const base::Notification&) { refreshMyGroupListNet(); });
  center.addObserver(this, "RefreshMyGroupList", nullptr,
                     [this](const base::Notification&) { refreshMyGroupListNet(); });
  // A membership another user began or ended (the user taken in, removed by the owner, the
  // group dissolved) reaches this program as a chat notice; "我的群组" follows it as it follows
  // what the user does himself.
  for (const char* changed : {"joinGroupSuccessMessage", "kickOffGroupGroup", "disbandGroup"})
    center.addObserver(this, changed, nullptr, [this](const base::Notification&) { refreshMyGroupListNet(); });
  startUI();
}

// Goes straight to BaseViewController and passes over whatever BaseScrollerController does at this
// point.
void GroupListViewController::viewWillAppear(bool animated) { BaseViewController::viewWillAppear(animated); }

void GroupListViewController::startUI() {
  const ui::Size screen = ui::Screen::main().size();
  const ui::Rect page = ui::Rect::make(0, 0, screen.width, screen.height - startX);
  groupView_ = GroupView::initWithFrame(page);
  myGroupView_ = MyGroupView::initWithFrame(page);
  groupView_->setDelegate(this);
  myGroupView_->setDelegate(this);
  // The pages are as high as the area below startX: with a screen height of 568 and a startX of
  // 64, that is 504. Views and titles are matched by position. The top bar and the scroller are
  // used unchecked further down, so this call comes first.
  initMainView(ui::Rect::make(0, startX, screen.width, screen.height - startX), "群组", {groupView_, myGroupView_},
               {kHotPage, kMyPage}, true);

  baseTopView()->setRightButtonBg(ui::Image::named("create_430"), ui::Image::named("create_430_d"));
  baseTopView()->setDelegate(this);
  baseTopView()->setCharacterHideState(true);

  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("请求中");
  view()->addSubview(hud);

  auto back = std::make_shared<ui::Button>(ui::Rect::make(0, 20, 40, 44));
  back->setImage(ui::Image::named("backButton"), ui::ControlState::Normal);
  back->setImage(ui::Image::named("backButton_click"), ui::ControlState::Highlighted);
  back->setBackgroundColor(ui::Color::clear());
  back->addTarget([this](ui::Control& sender) { backButtonClick(&sender); }, ui::ControlEvents::TouchUpInside);
  view()->addSubview(back);

  scroll()->addAll();
  scroll()->changScrollerIndex(0);
}

void GroupListViewController::changeScrollViewer() {
  // The observers are registered before startUI, so a notice can arrive while there is no scroller
  // yet.
  if (scroll()) scroll()->changScrollerIndex(1);
}

void GroupListViewController::refreshMyGroupListNet() {
  if (myGroupView_) myGroupView_->refreshGroupListNet();
}

void GroupListViewController::scrollerToIndex(XLScrollViewer& scroller, int64_t index) {
  if (baseTopView() && baseTopView()->rightButton()) baseTopView()->rightButton()->setHidden(false);
  BaseScrollerController::scrollerToIndex(scroller, index);
  if (index == 0 && groupView_) {
    const base::JsonRef character = TempData::sharedInstance().getCharacterInfo();
    // Without character data the loaded flag stays false, so the next arrival on this page tries
    // again. Once the flag is set, coming back does not load a second time.
    if (character && character->is_object() && !groupView_->isLoaded()) {
      groupView_->setIsLoaded(true);
      groupView_->changCharacter(*character);
    }
    return;
  }
  if (index == 1 && myGroupView_ && !myGroupView_->isLoad()) {
    // Loads on the first arrival only; later changes come in through refreshMyGroupListNet.
    myGroupView_->setIsLoad(true);
    myGroupView_->upLoadData();
  }
}

void GroupListViewController::headViewState(XLScrollViewer&, int64_t state, int64_t currentIndex) {
  // The state goes to the page that is not current, so the two pages agree when the user scrolls
  // across.
  if (currentIndex == 0 && myGroupView_) myGroupView_->showContentView(state);
  if (currentIndex == 1 && groupView_) groupView_->showContentView(state);
}

void GroupListViewController::rightBtnOnClick(BaseTopTitleView&, int64_t) {
  // Level 4 gets the alert, level 5 goes on. kLevelText spells out the 5, so it has to change
  // together with kCreateLevel.
  if (GameCommon::userleveSmaller(kCreateLevel)) {
    showAlertViewWithTitle("提示", kLevelText, "确定");
    return;
  }
  Custom_tabbar::showTabBar().hideTabBar(true);
  if (auto* navigation = navigationController())
    navigation->pushViewController(std::make_shared<SelectGroupsPageController>(), true);
}

// The last flag is ignored: the controller is pushed whatever it says.
void GroupListViewController::tagOnClick(ui::View&, std::shared_ptr<ui::ViewController> viewController, bool) {
  Custom_tabbar::showTabBar().hideTabBar(true);
  if (auto* navigation = navigationController()) navigation->pushViewController(std::move(viewController), true);
}
