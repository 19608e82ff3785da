/*
 * Shows one of two views laid over the same frame, depending on the selected character: the team
 * view for game id "2", the channel list for other games. Both start hidden, and selectCharacter
 * reveals and loads the one that applies. Screens from either view or from the right button go
 * through pushPage, which hides the tab bar before pushing. The search view is created at the
 * first search and kept; opening it slides the title bar up, and cancelling slides it back.
 */
#include "channels/ChannelListViewController.h"

#include "app/screen/BaseTopTitleView.h"
#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "app/Teamlimit.h"
#include "channels/ChannelAbstractViewController.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

// ChannelListView keeps its delegate as a bare pointer, so it is cleared in case a child outlives
// the controller. The tests cover a view that never loaded and a search that was never opened.
ChannelListViewController::~ChannelListViewController() {
  if (teamView_) teamView_->setDelegate(nullptr);
  if (channelListView_) channelListView_->setDelegate(nullptr);
  if (m_searchControl_) m_searchControl_->setDelegate(nullptr);
}

void ChannelListViewController::viewDidLoad() {
  BaseScrollerController::viewDidLoad();
  initBaseTopTitleView(kTitle, {});
  rightButton_ = rightButton(ui::Image::named("create_430"), ui::Image::named("create_430_d"),
                             [this](ui::Control&) { rightButtonAction(); });
  view()->addSubview(rightButton_);
  const ui::Size screen = ui::Screen::main().size();
  const ui::Rect frame =
      ui::Rect::make(0, startX, screen.width, screen.height - startX - Custom_tabbar::kBarHeight);
  channelListView_ = ChannelListView::initWithFrame(frame);
  channelListView_->setHidden(true);
  channelListView_->setDelegate(this);
  view()->addSubview(channelListView_);
  teamView_ = TeamView::initWithFrame(frame);
  teamView_->setHidden(true);
  teamView_->setDelegate(this);
  teamView_->m_myTabelView()->setTableHeaderView(nullptr);
  view()->addSubview(teamView_);
}

void ChannelListViewController::viewWillAppear(bool animated) {
  BaseScrollerController::viewWillAppear(animated);
  if (channelListView_) channelListView_->setShowing(true);
  // Applies when the user returns from a screen opened out of the search: the search is still up,
  // so its look, with no tab bar and the default status bar, is put back after the base call.
  if (m_searchControl_ && !m_searchControl_->isHidden()) {
    Custom_tabbar::showTabBar().hideTabBar(true);
    ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::Default);
  }
}

void ChannelListViewController::viewWillDisappear(bool animated) {
  // What the list says belongs to this tab, not to the screen that comes next.
  if (channelListView_) channelListView_->setShowing(false);
  BaseScrollerController::viewWillDisappear(animated);
}

void ChannelListViewController::viewDidAppear(bool animated) {
  // The base's character check calls selectCharacter with the stored selection.
  BaseScrollerController::viewDidAppear(animated);
  // The team view is told at each appearance, even while it is hidden.
  teamView_->viewWillApear();
}

void ChannelListViewController::selectCharacter(SelectCharacterMenu* menu,
                                                const base::Json& characterDic) {
  // The same character (same id and game) changes nothing: an appearance reloads nothing.
  if (!isChangCharacter(characterDic)) return;
  BaseScrollerController::selectCharacter(menu, characterDic);
  // Only the view being revealed gets the character; the hidden one keeps its earlier contents.
  if (GameCommon::fieldText(characterDic, "gameid") == "2") {
    initBaseTopTitleView(kTeamTitle, {});
    teamView_->setHidden(false);
    channelListView_->setHidden(true);
    teamView_->changCharacter(characterDic);
  } else {
    initBaseTopTitleView(kTitle, {});
    teamView_->setHidden(true);
    channelListView_->setHidden(false);
    channelListView_->selectCharacter(characterDic);
  }
  // The order counts: the search view is raised last so that it ends up above the button.
  view()->bringSubviewToFront(rightButton_.get());
  if (m_searchControl_) view()->bringSubviewToFront(m_searchControl_.get());
}

void ChannelListViewController::rightButtonAction() {
  // With no game id the optional is empty and differs from "2", so the button leads to the channel
  // page then too.
  if (GameCommon::getNewStringWithId(gameid()) != "2") {
    // Whether the user may create a channel is decided on the conditions page.
    pushPage(std::make_shared<ChannelAbstractViewController>());
    return;
  }
  if (Teamlimit::sharedTeamlimit().teamLimit() == Teamlimit::kCreator) {
    showAlertViewWithTitle("提示", "您已创建了1个队伍，加入新的队伍之前请先解散当前队伍", "确定");
    return;
  }
  // If the registry returns no screen, nothing is pushed and the tab bar stays.
  if (auto screen = ScreenRegistry::make("ATeamCreateTeamController")) pushPage(std::move(screen));
}

void ChannelListViewController::pushPage(std::shared_ptr<ui::ViewController> controller) {
  Custom_tabbar::showTabBar().hideTabBar(true);
  if (auto* navigation = navigationController()) navigation->pushViewController(std::move(controller), true);
}

void ChannelListViewController::didClickTableViewCellEnterNextPageWithController(
    std::shared_ptr<ui::ViewController> controller) {
  pushPage(std::move(controller));
}

void ChannelListViewController::didJumpPageWithControllerView(
    ChannelListView&, std::shared_ptr<ui::ViewController> controller) {
  pushPage(std::move(controller));
}

void ChannelListViewController::attentionChannel(ChannelListView&, const base::Json& channelInfo) {
  // Before the first search there are no results to update.
  if (m_searchControl_) m_searchControl_->attentionChannelNotification(channelInfo);
}

void ChannelListViewController::doSearchAction(ChannelListView&) { searchResultShow(); }

void ChannelListViewController::searchResultShow() {
  if (!m_searchControl_) {
    const ui::Size screen = ui::Screen::main().size();
    m_searchControl_ =
        ChannelSeachControlView::initWithFrame(ui::Rect::make(0, startX, screen.width, screen.height - startX));
    m_searchControl_->setDelegate(this);
    view()->addSubview(m_searchControl_);
  }
  m_searchControl_->showKeyBorad();
  // The animation blocks capture these values instead of this, so they do not reach into the
  // controller. With a startX of 64, a bar at y 0 ends at -64; it and the button are hidden only
  // in the completion, so the bar is visible while it moves.
  auto top = baseTopView();
  auto button = rightButton_;
  const double shift = startX;
  ui::View::animate(
      kSearchSlide,
      [top, shift] {
        ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::Default);
        if (!top) return;
        ui::Rect frame = top->frame();
        frame.origin.y -= shift;
        top->setFrame(frame);
      },
      [top, button](bool) {
        if (top) top->setHidden(true);
        if (button) button->setHidden(true);
      });
}

void ChannelListViewController::cancelSearchView(ChannelSeachControlView&) {
  auto top = baseTopView();
  // Unhidden before the animation starts, or the slide back could not be seen. The bar returns to
  // an absolute y of 0 whatever its position was.
  if (top) top->setHidden(false);
  if (rightButton_) rightButton_->setHidden(false);
  ui::View::animate(kSearchSlide, [top] {
    ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::LightContent);
    if (!top) return;
    ui::Rect frame = top->frame();
    frame.origin.y = 0;
    top->setFrame(frame);
  });
}

void ChannelListViewController::didSelectSearchCell(ChannelSeachControlView&, const base::Json& channelInfo) {
  // Picks the const overload, which marks a copy as read; the new screen then comes back through
  // didJumpPageWithControllerView.
  channelListView_->actionChannelInfo(channelInfo);
}
