/*
 * Lets the user start a search either from a text field or from a fixed table of three sections,
 * and pushes the screen that does the work. viewDidLoad fills one title list and one picture list
 * per section, which the cell code reads through titlesOf and imagesOf. Section and row numbers
 * are therefore the key shared by the lists, the cells and didSelectRow. The typed search takes
 * its own path: the return key leads to okButtonClick, which hands the text to a result screen.
 */
#include "discover/AddFriendsViewController.h"

#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "app/TempData.h"
#include "discover/friends/MessageAddressViewController.h"
#include "discover/search/SearchJSViewController.h"
#include "discover/search/SearchResultViewController.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Touch.h"

// The table and the field are also handed out as shared pointers, so they can outlive this object.
// Clearing their back pointers keeps them from calling a destroyed controller. The null checks
// cover a controller that goes before viewDidLoad has created them.
AddFriendsViewController::~AddFriendsViewController() {
  if (m_myTableview_) {
    m_myTableview_->setDataSource(nullptr);
    m_myTableview_->setDelegate(nullptr);
  }
  if (searchContent_) searchContent_->setDelegate(nullptr);
}

void AddFriendsViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // Titles and pictures match by position. The row counts in numberOfRows, the branches in
  // didSelectRow and the table height are fixed separately, so a new entry means changing those as
  // well.
  sjArray_ = {"通过游戏角色查找", "通过手机通讯录查找"};
  imageArray_ = {"searchByRole", "searchByPhone"};
  sjArray2_ = {"查找群组"};
  imageArray2_ = {"find_group"};
  sjArray3_ = {"查找游戏公众号"};
  imageArray3_ = {"searchChannel2"};
  view()->setBackgroundColor(ui::Color::white(243.0 / 255));

  auto tap = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { resignFirstResponder(); });
  // The tap only puts the keyboard away, so the touch must still reach the view under the finger.
  tap->setCancelsTouchesInView(false);
  tap->setDelegate(this);
  view()->addGestureRecognizer(tap);

  const double width = ui::Screen::main().size().width;
  auto band = std::make_shared<ui::ImageView>(ui::Rect::make(0, startX + 11, width, 50));
  band->setBackgroundColor(ui::Color::whiteColor());
  band->setUserInteractionEnabled(true);
  view()->addSubview(band);
  searchContent_ = std::make_shared<ui::TextField>(ui::Rect::make(10, 0, width - 20, 50));
  searchContent_->setBackgroundColor(ui::Color::whiteColor());
  searchContent_->setFont(ui::Font::boldSystemFont(15));
  searchContent_->setContentVerticalAlignment(ui::ControlContentVerticalAlignment::Center);
  searchContent_->setPlaceholder("ZorviID/Zorvi昵称/手机号");
  searchContent_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  searchContent_->setReturnKeyType(ui::ReturnKeyType::Done);
  searchContent_->setDelegate(this);
  band->addSubview(searchContent_);

  // The height is the exact sum of the content: four rows of 44 make 176, and two headers of 7.5
  // add 15, which gives 191. That is why scrolling can be off. The search band ends at startX +
  // 61, so a gap of 10 stays above the table.
  m_myTableview_ = std::make_shared<ui::TableView>(ui::Rect::make(0, startX + 71, width, 191), ui::TableViewStyle::Plain);
  m_myTableview_->setBounces(false);
  m_myTableview_->setScrollEnabled(false);
  m_myTableview_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  m_myTableview_->setDataSource(this);
  m_myTableview_->setDelegate(this);
  view()->addSubview(m_myTableview_);

  setTopViewWithTitle(kTitle, true);
}

void AddFriendsViewController::resignFirstResponder() {
  ui::Keyboard::shared().endEditing(*view(), true);
  if (searchContent_ && searchContent_->isFirstResponder()) searchContent_->resignFirstResponder();
}

bool AddFriendsViewController::textFieldShouldReturn(ui::TextField&) {
  okButtonClick();
  return true;
}

// Keeps the keyboard tap away from buttons and from the table's own surface. The table is compared
// by identity, so a touch that lands on a view inside it is still accepted.
bool AddFriendsViewController::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch) {
  ui::View* touched = touch.view();
  if (dynamic_cast<ui::Button*>(touched)) return false;
  return touched != m_myTableview_.get();
}

// The field gives up focus before the text is checked, so the keyboard is dismissed on both paths.
// Empty input ends in the alert and no screen is pushed.
void AddFriendsViewController::okButtonClick() {
  if (searchContent_->isFirstResponder()) searchContent_->resignFirstResponder();
  const std::string text = searchContent_->text();
  if (GameCommon::isEmtity(text)) {
    showAlertViewWithTitle("提示", kEmptyText, "确定");
    return;
  }
  auto results = std::make_shared<SearchResultViewController>();
  results->setNickNameList(text);
  if (auto* navigation = navigationController()) navigation->pushViewController(results, true);
}

// Any section other than 0 and 1 gets the third list; with three sections that is section 2.
const std::vector<std::string>& AddFriendsViewController::titlesOf(int64_t section) const {
  return section == 0 ? sjArray_ : section == 1 ? sjArray2_ : sjArray3_;
}

const std::vector<std::string>& AddFriendsViewController::imagesOf(int64_t section) const {
  return section == 0 ? imageArray_ : section == 1 ? imageArray2_ : imageArray3_;
}

int64_t AddFriendsViewController::numberOfSections(ui::TableView&) { return 3; }

int64_t AddFriendsViewController::numberOfRows(ui::TableView&, int64_t section) { return section == 0 ? 2 : 1; }

double AddFriendsViewController::heightForRow(ui::TableView&, const ui::IndexPath&) { return kRowHeight; }

// The first section has no header, so the bands from viewForHeader appear only above the second
// and third.
double AddFriendsViewController::heightForHeader(ui::TableView&, int64_t section) {
  return section == 0 ? 0 : kHeaderHeight;
}

std::shared_ptr<ui::View> AddFriendsViewController::viewForHeader(ui::TableView&, int64_t) {
  auto band = std::make_shared<ui::View>(ui::Rect::make(0, 0, ui::Screen::main().size().width, kHeaderHeight));
  // The same grey as the page background, so the band looks like a gap between sections.
  band->setBackgroundColor(ui::Color::white(243.0 / 255));
  return band;
}

std::shared_ptr<ui::TableViewCell> AddFriendsViewController::cellForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  const double width = ui::Screen::main().size().width;
  // A new cell is built on each call instead of being reused; the table has just four rows.
  auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "");
  const auto& titles = titlesOf(indexPath.section);
  const auto& images = imagesOf(indexPath.section);
  const size_t row = static_cast<size_t>(indexPath.row);
  auto icon = std::make_shared<ui::ImageView>(ui::Rect::make(10, 10, 24, 24));
  // A row beyond the list leaves the icon empty instead of reading past the end. A negative row
  // turns into a huge size_t and fails the same test.
  if (row < images.size()) icon->setImage(ui::Image::named(images[row]));
  cell->contentView()->addSubview(icon);
  auto title = std::make_shared<ui::Label>(ui::Rect::make(45, 2, 200, 40));
  title->setFont(ui::Font::systemFont(14));
  if (row < titles.size()) title->setText(titles[row]);
  cell->contentView()->addSubview(title);
  auto arrow = std::make_shared<ui::ImageView>(ui::Rect::make(width - 18, 16, 8, 12));
  arrow->setImage(ui::Image::named("right_arrow"));
  cell->contentView()->addSubview(arrow);
  // The line starts at 45, under the title, only where another row of the same section follows.
  // The last row of a section gets a full-width line. At 43.5 with a height of 0.5 it ends exactly
  // at the row height of 44.
  const bool indented = indexPath.section == 0 && indexPath.row == 0;
  auto line = std::make_shared<ui::View>(
      indented ? ui::Rect::make(45, 43.5, width - 50, 0.5) : ui::Rect::make(0, 43.5, width, 0.5));
  line->setBackgroundColor(ui::Color::rgb255(220, 220, 223));
  cell->contentView()->addSubview(line);
  return cell;
}

void AddFriendsViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  // Done before the navigation check, so the highlight goes away even when no screen can be
  // pushed.
  tableView.deselectRow(indexPath, true);
  auto* navigation = navigationController();
  if (!navigation) return;
  if (indexPath.section == 0) {
    if (indexPath.row == 0) {
      navigation->pushViewController(std::make_shared<SearchJSViewController>(), true);
    } else {
      navigation->pushViewController(std::make_shared<MessageAddressViewController>(), true);
    }
    return;
  }
  const std::string gameId = TempData::sharedInstance().getGameid();
  if (indexPath.section == 1) {
    // The group search opens only while a game id is present; otherwise the tap does nothing more.
    if (GameCommon::isEmtity(gameId)) return;
    if (auto groups = ScreenRegistry::make("LookForGroupViewController")) navigation->pushViewController(groups, true);
    return;
  }
  auto ranking = ScreenRegistry::make("ChannelSortedController", base::Json{{"gameId", gameId}});
  if (ranking) navigation->pushViewController(ranking, true);
}
