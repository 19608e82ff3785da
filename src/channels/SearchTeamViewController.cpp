/*
 * Shows either the channel list or the team list below the top bar, chosen once from the selected
 * character's game id, and pushes the screens that list asks for. The channel list can also open a
 * search panel, created at the first search and reused afterwards; opening it slides the top bar
 * out and cancelling slides it back. While that panel exists, attention changes in the list are
 * passed to it, and a result tapped in it goes back to the list. The list that was not chosen
 * stays null, hence the checks before use.
 */
#include "channels/SearchTeamViewController.h"

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "app/TempData.h"
#include "channels/ChannelAbstractViewController.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

// The views hold this page as a plain delegate pointer and are shared through the accessors, so
// they may live longer than the page. At most one of the two lists exists, and the search panel
// only after a search.
SearchTeamViewController::~SearchTeamViewController() {
  if (channelListView_) channelListView_->setDelegate(nullptr);
  if (teamView_) teamView_->setDelegate(nullptr);
  if (m_searchControl_) m_searchControl_->setDelegate(nullptr);
}

void SearchTeamViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle("", true);
  rightButton_ = BaseViewController::rightButton(ui::Image::named("create_430"), ui::Image::named("create_430_d"),
                             [this](ui::Control&) { rightButtonClick(); });
  view()->addSubview(rightButton_);

  const base::JsonRef character = TempData::sharedInstance().getCharacterInfo();
  const base::Json selected = character ? *character : base::Json();
  const std::string gameId = GameCommon::fieldText(selected, "gameid");
  const ui::Size screen = ui::Screen::main().size();
  // startX is used as the top edge: on a screen 568 high with a startX of 64 the list starts at 64
  // and is 504 high.
  const ui::Rect frame = ui::Rect::make(0, startX, screen.width, screen.height - startX);
  // Only the exact text "2" builds the channel list; other values end in the team list.
  if (gameId == "2") {
    setTitleText("聊游戏");
    channelListView_ = ChannelListView::initWithFrame(frame);
    channelListView_->setDelegate(this);
    view()->addSubview(channelListView_);
    channelListView_->selectCharacter(selected);
    return;
  }
  setTitleText("组队");
  teamView_ = TeamView::initWithFrame(frame);
  teamView_->setDelegate(this);
  teamView_->m_myTabelView()->setTableHeaderView(nullptr);
  view()->addSubview(teamView_);
  teamView_->changCharacter(selected);
}

void SearchTeamViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  // Restores the search look when the page comes back with the panel still open. The panel is kept
  // after its first use, so its existence alone does not show that a search is open.
  if (m_searchControl_ && !m_searchControl_->isHidden()) {
    Custom_tabbar::showTabBar().hideTabBar(true);
    ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::Default);
  }
}

void SearchTeamViewController::rightButtonClick() {
  std::shared_ptr<ui::ViewController> next;
  // The game is asked from TempData at each tap, not remembered from viewDidLoad.
  if (GameCommon::getNewStringWithId(TempData::sharedInstance().getGameid()) == "2") {
    next = std::make_shared<ChannelAbstractViewController>();
  } else {
    next = ScreenRegistry::make("ATeamCreateTeamController");
    if (!next) return;
  }
  if (auto* navigation = navigationController()) navigation->pushViewController(next, true);
}

void SearchTeamViewController::doSearchAction(ChannelListView&) { searchResultShow(); }

void SearchTeamViewController::searchResultShow() {
  if (!m_searchControl_) {
    const ui::Size screen = ui::Screen::main().size();
    m_searchControl_ = ChannelSeachControlView::initWithFrame(
        ui::Rect::make(0, startX, screen.width, screen.height - startX));
    m_searchControl_->setDelegate(this);
    view()->addSubview(m_searchControl_);
  }
  m_searchControl_->showKeyBorad();
  auto top = topImageView;
  auto button = rightButton_;
  // The blocks capture copies of the pointers instead of the page. The bar moves up by its own
  // height, so one 64 high ends at y = -64, and it is hidden only on completion, as hiding it
  // earlier would make the slide invisible.
  ui::View::animate(
      kSearchSlide,
      [top] {
        ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::Default);
        if (!top) return;
        ui::Rect frame = top->frame();
        frame.origin.y = -frame.height();
        top->setFrame(frame);
      },
      [top, button](bool) {
        if (top) top->setHidden(true);
        if (button) button->setHidden(true);
      });
}

void SearchTeamViewController::cancelSearchView(ChannelSeachControlView&) {
  auto top = topImageView;
  // Shown again before the animation starts, since the search's completion block left both hidden
  // and the bar would otherwise slide in unseen.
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

void SearchTeamViewController::didSelectSearchCell(ChannelSeachControlView&,
                                                   const base::Json& channelInfo) {
  if (channelListView_) channelListView_->actionChannelInfo(channelInfo);
}

void SearchTeamViewController::attentionChannel(ChannelListView&, const base::Json& channelInfo) {
  if (m_searchControl_) m_searchControl_->attentionChannelNotification(channelInfo);
}

void SearchTeamViewController::didJumpPageWithControllerView(
    ChannelListView&, std::shared_ptr<ui::ViewController> controller) {
  if (auto* navigation = navigationController()) navigation->pushViewController(controller, true);
}

void SearchTeamViewController::didClickTableViewCellEnterNextPageWithController(
    std::shared_ptr<ui::ViewController> controller) {
  // Pushes from the team list hide the tab bar first; those from the channel list leave it as it
  // is.
  Custom_tabbar::showTabBar().hideTabBar(true);
  if (auto* navigation = navigationController()) navigation->pushViewController(controller, true);
}
