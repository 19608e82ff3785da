#include "profile/MainPersonalViewController.h"

#include "app/GameCommon.h"
#include "base/NotificationCenter.h"
#include "feed/CircleHeadViewController.h"
#include "feed/circle/FriendCircleCell.h"
#include "store/DataStoreManager.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

MainPersonalViewController::~MainPersonalViewController() {
  base::NotificationCenter::defaultCenter().removeObserver(this);
}

void MainPersonalViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle(kTitle, false);
  const ui::Rect bounds = view()->bounds();
  tableView_ = std::make_shared<ui::TableView>(
      ui::Rect::make(0, startX, bounds.size.width, bounds.size.height - startX), ui::TableViewStyle::Grouped);
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  view()->addSubview(tableView_);
  // The row's counters change when the friend circle or a notice changes them.
  base::NotificationCenter::defaultCenter().addObserver(this, "refreshCircleCount", nullptr,
                                                         [this](const base::Notification&) {
                                                           if (tableView_) tableView_->reloadData();
                                                         });
}

void MainPersonalViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  if (tableView_) tableView_->reloadData();
}

int64_t MainPersonalViewController::numberOfRows(ui::TableView&, int64_t section) {
  return section == kFriendCircleSection ? 1 : 0;
}

std::shared_ptr<ui::TableViewCell> MainPersonalViewController::cellForRow(ui::TableView& tableView,
                                                                          const ui::IndexPath&) {
  auto cell = std::dynamic_pointer_cast<FriendCircleCell>(tableView.dequeueReusableCell("cell22"));
  if (!cell) cell = std::make_shared<FriendCircleCell>(ui::TableViewCellStyle::Default, "cell22");
  cell->headImageV->setImage(ui::Image::named("newFriendCircleIcon.png"));
  cell->nameLabel->setText("朋友圈");
  cell->iconView->setHidden(false);
  cell->setCircleMessage();
  return cell;
}

void MainPersonalViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  if (indexPath.section != kFriendCircleSection || indexPath.row != 0) return;
  const std::string me = GameCommon::myUserId();
  DataStoreManager::clearFriendCircleCountWithUserid(me);
  auto circle = std::make_shared<CircleHeadViewController>();
  circle->setUserId(me);
  if (auto* navigation = navigationController()) navigation->pushViewController(circle, true);
}
