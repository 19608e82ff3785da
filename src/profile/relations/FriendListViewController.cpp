/*
 * Puts the friends list on a screen of its own and pushes the pages it opens. Loading the screen
 * builds the list below the top bar, sets this screen as its delegate and then starts the list's
 * loads.
 */
#include "profile/relations/FriendListViewController.h"

#include "app/Custom_tabbar.h"
#include "app/TempData.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

FriendListViewController::~FriendListViewController() {
  // The list keeps a plain pointer to this screen, which would dangle if anything else still held
  // the list.
  if (friendView) friendView->delegate = nullptr;
}

void FriendListViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle(kTitle, true);
  startUI();
  // Must follow startUI, which creates friendView. A missing character is passed as a null value;
  // the list does not read the argument and decides by the sign-in state.
  const base::JsonRef character = TempData::sharedInstance().getCharacterInfo();
  friendView->changCharacter(character ? *character : base::Json());
}

void FriendListViewController::startUI() {
  const ui::Size screen = ui::Screen::main().size();
  friendView = FriendView::initWithFrame(ui::Rect::make(0, startX, screen.width, screen.height - startX));
  friendView->delegate = this;
  view()->addSubview(friendView);
}

// The window keeps the phone's portrait shape: there is no rotation to turn off.
void FriendListViewController::viewDidAppear(bool animated) {
  BaseViewController::viewDidAppear(animated);
  setOrientationPortrait();
}

void FriendListViewController::tagOnClick(FriendView&, std::shared_ptr<ui::ViewController> controller, bool) {
  Custom_tabbar::showTabBar().hideTabBar(true);
  if (auto* navigation = navigationController()) navigation->pushViewController(std::move(controller), true);
}
