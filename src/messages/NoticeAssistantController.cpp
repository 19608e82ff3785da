/*
 * Loads the user's sent notices and shows them as a table of cards. An array answering request
 * "717" replaces m_array_, sizeArray_ is rebuilt from it, and the table is reloaded. The row
 * callbacks read both by the same row number, so the two must keep the same length and order. A
 * tap pushes the notice's detail, and coming back from it runs viewWillAppear, which sends the
 * request again. The back button goes to the root screen, not one step back.
 */
#include "messages/NoticeAssistantController.h"

#include "app/Custom_tabbar.h"
#include "app/DateTimeManager.h"
#include "app/GameCommon.h"
#include "app/NSStringStringFrame.h"
#include "base/NotificationCenter.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "base/UserDefaults.h"
#include "app/MImageCache.h"
#include "messages/NoticeAsisstantDetailController.h"
#include "messages/NoticeAssistantCell.h"
#include "net/RequestForResultManager.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "widgets/FriendlyLoadingView.h"

namespace {
// Takes the field's text and turns that into an integer, the one path for the three counts on a
// card.
int64_t count(const base::Json& dict, std::string_view key) { return base::integerValue(GameCommon::fieldText(dict, key)); }
}  // namespace

NoticeAssistantController::NoticeAssistantController() = default;

// The table was given plain pointers to this screen, and m_myTableView() lets others share the
// table. Clearing both pointers keeps a table that outlives the screen from calling a destroyed
// object. The test covers a screen destroyed before viewDidLoad made the table.
NoticeAssistantController::~NoticeAssistantController() {
  if (m_myTableView_) {
    m_myTableView_->setDataSource(nullptr);
    m_myTableView_->setDelegate(nullptr);
  }
}

void NoticeAssistantController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle("群发助手", false);
  const ui::Size screen = ui::Screen::main().bounds().size;
  // startX is used as a vertical offset here. With a startX of 64 on a screen 568 high, the table
  // gets 504 points. The loading view takes the same frame and so covers exactly the table.
  const ui::Rect frame = ui::Rect::make(0, startX, screen.width, screen.height - startX);
  m_myTableView_ = std::make_shared<ui::TableView>(frame);
  m_myTableView_->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  m_myTableView_->setShowsHorizontalScrollIndicator(false);
  m_myTableView_->setShowsVerticalScrollIndicator(false);
  m_myTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  m_myTableView_->setDataSource(this);
  m_myTableView_->setDelegate(this);
  view()->addSubview(m_myTableView_);

  baseViewAddFriendlyLoadingView(frame);
  if (friendlyLoadingView) friendlyLoadingView->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("请求中...");
  view()->addSubview(hud);
  // Comes after the table and the hud are made: the request's handlers show and hide the hud, and
  // the success handler reloads the table without testing it for null.
  getInfoFromNet();

  auto back = std::make_shared<ui::Button>(ui::Rect::make(0, 20, 40, 44));
  back->setBackgroundImage(MImageCache::sharedImageCache().imageFromKey("backButton"), ui::ControlState::Normal);
  back->setBackgroundImage(MImageCache::sharedImageCache().imageFromKey("backButton_click"),
                           ui::ControlState::Highlighted);
  back->setBackgroundColor(ui::Color::clear());
  back->addTarget([this](ui::Control& sender) { backButtonClick(&sender); }, ui::ControlEvents::TouchUpInside);
  view()->addSubview(back);
}

void NoticeAssistantController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  Custom_tabbar::showTabBar().hideTabBar(true);
  // Shown again (back from a notice's detail): the counts are asked for anew, since members may
  // have read a notice meanwhile.
  if (appeared_) getInfoFromNet();
  // Set after the test above, so the first showing relies on the request from viewDidLoad and
  // doesn't send a second one.
  appeared_ = true;
}

void NoticeAssistantController::getInfoFromNet() {
  const std::string userId = base::UserDefaults::standard().stringForKey("MyUserId").value_or("");
  // The handlers keep a weak pointer, so a pending request doesn't hold the screen alive; they
  // lock it and do nothing once the screen is gone. shared_from_this needs the screen to be owned
  // by a shared_ptr already, so this can't be called from the constructor.
  std::weak_ptr<ui::ViewController> weak = shared_from_this();
  const auto self = [weak] { return std::static_pointer_cast<NoticeAssistantController>(weak.lock()); };
  RequestForResultManager::singleton().requestResult(
      base::Json{{"userid", userId}},
      [self] {
        if (auto screen = self(); screen && screen->hud) screen->hud->show(true);
      },
      "717",
      [self](const io::HttpOperationRef&, const base::Json& entity) {
        auto screen = self();
        if (!screen) return;
        if (screen->hud) screen->hud->hide(true);
        // An answer that is not an array leaves the old rows, their heights and loaded_ as they
        // were. The hud and the loading text are still taken away.
        if (entity.is_array()) {
          screen->m_array_ = entity;
          // getCellHeight appends, so the old heights must go first. Otherwise a second answer
          // with 3 notices would leave 6 heights, and the rows would use the 3 old ones. Both
          // lists have to be finished before reloadData asks for rows.
          screen->sizeArray_.clear();
          screen->getCellHeight(entity);
          screen->loaded_ = true;
        }
        screen->hidefriendlyLoadingText();
        screen->m_myTableView_->reloadData();
      },
      [self](const io::HttpOperationRef&, const base::Json&) {
        auto screen = self();
        if (!screen) return;
        if (screen->hud) screen->hud->hide(true);
        // A list already shown stays when asking it anew fails.
        if (!screen->loaded_) screen->errorfriendlyLoadingText();
      },
      className());
}

void NoticeAssistantController::getCellHeight(const base::Json& notices) {
  // This width and the font of size 14 must stay equal to those of describleLB, or the text would
  // wrap differently on the card than it was measured.
  const double width = ui::Screen::main().bounds().width() - 40;
  for (const auto& notice : notices) {
    const ui::Size size =
        NSStringStringFrame::boundingRectWithSize(GameCommon::fieldText(notice, "content"), {width, 0}, ui::Font::systemFont(14));
    sizeArray_.push_back(base::formatFixed6(size.height));
  }
}

// The cast cuts the fraction off: a stored "33.600000" gives 33. A row without a recorded height
// gives 0, so the layout falls back to its fixed parts.
int64_t NoticeAssistantController::contentHeight(int64_t row) const {
  if (row < 0 || static_cast<size_t>(row) >= sizeArray_.size()) return 0;
  return static_cast<int64_t>(std::stod(sizeArray_[static_cast<size_t>(row)]));
}

int64_t NoticeAssistantController::numberOfRows(ui::TableView&, int64_t) {
  return static_cast<int64_t>(m_array_.size());
}

double NoticeAssistantController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  if (sizeArray_.empty()) return kMinimumRowHeight;
  // The card takes h + 105 of this and starts 5 points down, which leaves 10 points below it. For
  // h = 33 the row is 153 high and the card ends at 143.
  return kMinimumRowHeight + static_cast<double>(contentHeight(indexPath.row));
}

std::shared_ptr<ui::TableViewCell> NoticeAssistantController::cellForRow(ui::TableView& tableView,
                                                                         const ui::IndexPath& indexPath) {
  // The cast gives null both when there is no cell to reuse and when the cell is of another class,
  // so one test covers both.
  auto cell = std::dynamic_pointer_cast<NoticeAssistantCell>(tableView.dequeueReusableCell("myCell"));
  if (!cell) cell = std::make_shared<NoticeAssistantCell>(ui::TableViewCellStyle::Default, "myCell");
  if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= m_array_.size()) return cell;
  const base::Json& notice = m_array_[static_cast<size_t>(indexPath.row)];
  const double width = ui::Screen::main().bounds().width();
  const double h = static_cast<double>(contentHeight(indexPath.row));
  cell->setTag(indexPath.row);
  cell->titleLB->setText(GameCommon::fieldText(notice, "groupName"));
  cell->timeLB->setText(DateTimeManager::singleton().compareDynamicTime(GameCommon::fieldText(notice, "createTime")));
  // The frames are set on each fill because a reused cell still has those of its former notice.
  // With h = 33 the card is 138 high, the text runs from 47 to 95 and the strip from 108 to 135.
  // The text frame's extra 15 points also make up for the fraction that contentHeight drops.
  cell->topImageView->setFrame(ui::Rect::make(10, 5, width - 20, h + 105));
  cell->bottomVIew->setFrame(ui::Rect::make(0, h + 75, width - 20, 27));
  cell->describleLB->setFrame(ui::Rect::make(10, 47, width - 40, h + 15));
  cell->describleLB->setText(GameCommon::fieldText(notice, "content"));
  cell->allNoticeLB->setText("共通知:" + std::to_string(count(notice, "totalCount")));
  cell->readedLB->setText(std::to_string(count(notice, "hasRead")));
  cell->noReadLB->setText(std::to_string(count(notice, "notRead")));
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  return cell;
}

void NoticeAssistantController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= m_array_.size()) return;
  auto detail = std::make_shared<NoticeAsisstantDetailController>();
  // The detail gets just the id and not the record held here. It is set before the push so that it
  // is there when the screen loads.
  detail->noticeId = GameCommon::fieldText(m_array_[static_cast<size_t>(indexPath.row)], "noticeId");
  if (auto* navigation = navigationController()) navigation->pushViewController(detail, true);
}

// The pop comes last because it may release this screen; nothing of the screen is used after it.
// Without a navigation controller the tab choice and the notification still go out.
void NoticeAssistantController::backButtonClick(ui::Control*) {
  Custom_tabbar::showTabBar().when_tabbar_is_selected(3);
  base::NotificationCenter::defaultCenter().post("jumpToMessagePage");
  if (auto* navigation = navigationController()) navigation->popToRootViewController(true);
}
