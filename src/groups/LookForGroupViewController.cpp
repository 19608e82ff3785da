/*
 * Puts a GroupView under the title bar and starts it with the current character. Pages the view
 * wants to open come back through tagOnClick and are pushed here.
 */
#include "groups/LookForGroupViewController.h"

#include "app/Custom_tabbar.h"
#include "app/TempData.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

// The view holds a plain pointer to this page and may outlive it.
LookForGroupViewController::~LookForGroupViewController() {
  if (groupView_) groupView_->setDelegate(nullptr);
}

void LookForGroupViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  const ui::Size screen = ui::Screen::main().size();
  groupView_ = GroupView::initWithFrame(ui::Rect::make(0, startX, screen.width, screen.height - startX));
  groupView_->setDelegate(this);
  // Bounds start at 0, unlike the frame, which begins at startX, so both inner views are placed
  // relative to the group view itself.
  const ui::Rect box = groupView_->bounds();
  groupView_->sortView()->setFrame(ui::Rect::make(0, 0, box.width(), box.height()));
  groupView_->setFriendlyViewFrame(ui::Rect::make(0, GroupView::kBarHeight, box.width(), box.height() - GroupView::kBarHeight));
  view()->addSubview(groupView_);
  // Without the pager above it the browser needs no room for the page names.
  groupView_->m_GroupTableView()->setTableHeaderView(nullptr);
  setTopViewWithTitle("搜索群组", true);
  const base::JsonRef character = TempData::sharedInstance().getCharacterInfo();
  // Without a character the view is neither marked as loaded nor given anything to load.
  if (character && character->is_object()) {
    groupView_->setIsLoaded(true);
    groupView_->changCharacter(*character);
  }
}

void LookForGroupViewController::tagOnClick(ui::View&, std::shared_ptr<ui::ViewController> viewController, bool) {
  Custom_tabbar::showTabBar().hideTabBar(true);
  if (auto* navigation = navigationController()) navigation->pushViewController(std::move(viewController), true);
}
