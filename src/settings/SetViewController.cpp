#include "settings/SetViewController.h"

#include "profile/relations/BlackListViewController.h"
#include "settings/SystemSettingCell.h"
#include "ui/Color.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

SetViewController::~SetViewController() {
  if (m_myTableView) {
    m_myTableView->setDataSource(nullptr);
    m_myTableView->setDelegate(nullptr);
  }
}

void SetViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle(kTitle, true);
  const ui::Size screen = ui::Screen::main().size();
  m_myTableView = std::make_shared<ui::TableView>(
      ui::Rect::make(0, startX, screen.width, screen.height - startX), ui::TableViewStyle::Grouped);
  m_myTableView->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  m_myTableView->setDataSource(this);
  m_myTableView->setDelegate(this);
  view()->addSubview(m_myTableView);
}

int64_t SetViewController::numberOfRows(ui::TableView&, int64_t section) {
  return section == kBlackListSection ? 1 : 0;
}

std::shared_ptr<ui::TableViewCell> SetViewController::cellForRow(ui::TableView& tableView,
                                                                 const ui::IndexPath&) {
  auto cell = std::dynamic_pointer_cast<SystemSettingCell>(tableView.dequeueReusableCell("cell"));
  if (!cell) cell = std::make_shared<SystemSettingCell>(ui::TableViewCellStyle::Default, "cell");
  cell->titleLable->setText("黑名单");
  return cell;
}

void SetViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  if (indexPath.section != kBlackListSection || indexPath.row != 0) return;
  if (auto* navigation = navigationController())
    navigation->pushViewController(std::make_shared<BlackListViewController>(), true);
}
