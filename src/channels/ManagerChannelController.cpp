/*
 * Fills the screen below the title bar with a table and serves as both its data source and its
 * delegate, so the table pulls everything from the methods here. They share one layout: section 0
 * is the head band, 1 the edit row, 2 the two help rows; counts, heights, texts and taps must keep
 * agreeing on it. A tap on the edit row passes on the stored channel record, which therefore has
 * to be set before that tap. A tap on a help row opens the shared help address in a web screen.
 */
#include "channels/ManagerChannelController.h"

#include "channels/ChannelEditControler.h"
#include "channels/ManagerChannelCell.h"
#include "channels/ManagerChannelHeadCell.h"
#include "ui/Color.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "web/OtherWebViewController.h"

namespace {

// The string is built on first use and then shared by the whole process; the reference returned
// here is what setHelpAddress writes through.
std::string& helpAddressValue() {
  static std::string address = ManagerChannelController::kDefaultHelpAddress;
  return address;
}

// Serves as the row's text and, for the help rows, as the title of the web screen too.
const char* rowText(const ui::IndexPath& indexPath) {
  if (indexPath.section == 1) return "编辑频道信息";
  if (indexPath.section == 2) return indexPath.row == 0 ? "常见问题" : "如何使频道风靡Zorvi";
  return "";
}

}  // namespace

const std::string& ManagerChannelController::helpAddress() { return helpAddressValue(); }

void ManagerChannelController::setHelpAddress(std::string address) { helpAddressValue() = std::move(address); }

// The table got plain pointers to this controller and may be held by others, so they are taken
// back here. There is no table if the view was never loaded.
ManagerChannelController::~ManagerChannelController() {
  if (m_tableView_) {
    m_tableView_->setDataSource(nullptr);
    m_tableView_->setDelegate(nullptr);
  }
}

void ManagerChannelController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle("管理频道", true);
  const ui::Size screen = ui::Screen::main().size();
  m_tableView_ = std::make_shared<ui::TableView>(ui::Rect::make(0, startX, screen.width, screen.height - startX),
                                                 ui::TableViewStyle::Plain);
  m_tableView_->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  m_tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  m_tableView_->setDataSource(this);
  m_tableView_->setDelegate(this);
  view()->addSubview(m_tableView_);
}

int64_t ManagerChannelController::numberOfRows(ui::TableView&, int64_t section) { return section == 2 ? 2 : 1; }

double ManagerChannelController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  return indexPath.section == 0 ? 159 : 40.5;
}

// The 7.5 has to match the band built in viewForHeader; section 2 gets the same gap without a
// view.
double ManagerChannelController::heightForHeader(ui::TableView&, int64_t section) { return section == 0 ? 0 : 7.5; }

std::shared_ptr<ui::View> ManagerChannelController::viewForHeader(ui::TableView&, int64_t section) {
  if (section != 1) return nullptr;
  auto band = std::make_shared<ui::View>(ui::Rect::make(0, 0, ui::Screen::main().bounds().width(), 7.5));
  band->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  return band;
}

std::shared_ptr<ui::TableViewCell> ManagerChannelController::cellForRow(ui::TableView& tableView,
                                                                        const ui::IndexPath& indexPath) {
  if (indexPath.section == 0) {
    auto head = std::dynamic_pointer_cast<ManagerChannelHeadCell>(tableView.dequeueReusableCell("ManagerChannelHeadCell"));
    if (!head) head = std::make_shared<ManagerChannelHeadCell>(ui::TableViewCellStyle::Default, "ManagerChannelHeadCell");
    head->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return head;
  }
  // Sections 1 and 2 share one reuse identifier, so a recycled cell may still carry another row's
  // text; it is set anew on each pass.
  auto cell = std::dynamic_pointer_cast<ManagerChannelCell>(tableView.dequeueReusableCell("ChannelInfoCell"));
  if (!cell) cell = std::make_shared<ManagerChannelCell>(ui::TableViewCellStyle::Default, "ChannelInfoCell");
  cell->contentLable()->setText(rowText(indexPath));
  return cell;
}

bool ManagerChannelController::shouldHighlightRow(ui::TableView&, const ui::IndexPath& indexPath) {
  return indexPath.section != 0;
}

void ManagerChannelController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, false);
  auto* navigation = navigationController();
  if (!navigation || indexPath.section == 0) return;
  if (indexPath.section == 1) {
    auto edit = std::make_shared<ChannelEditControler>();
    edit->setChannelInfo(channelInfo_);
    navigation->pushViewController(edit, true);
    return;
  }
  auto web = std::make_shared<OtherWebViewController>();
  // Both help rows lead to the same address and differ in the title alone.
  web->setUrlLink(helpAddress());
  web->setTitletext(rowText(indexPath));
  web->setIsShowTitle("1");
  navigation->pushViewController(web, true);
}
