/*
 * Shows a level header over a table of tasks in up to two groups and lets the user collect the
 * reward of a finished task. The header, currentLeve_ and dataArra_ are filled from the local
 * store first and from the server's answer later. Collecting runs as a chain: getExperience, the
 * callback of updateExperience, changTackState, showSuccess and, when that dialog closes,
 * onCancel, which opens the level-up dialog if upgrade_ was set on the way. viewDidLoad has to
 * come first, since the later steps use the header and the table it makes.
 */
#include "profile/UserLeveController.h"

#include "app/GameCommon.h"
#include "app/NSStringStringFrame.h"
#include "base/UserDefaults.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "net/UserManager.h"
#include "profile/levels/AddExperienceView.h"
#include "profile/levels/UpgradeView.h"
#include "store/DataStoreManager.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "widgets/ProgressBarView.h"
#include "profile/views/UserLeveTopView.h"
#include "widgets/ZVButton.h"

namespace {

int64_t userLeveNumber(const base::Json& container, const char* key) {
  return static_cast<int64_t>(GameCommon::fieldNumber(container, key));
}

// The text with every occurrence of `word` taken out.
std::string userLeveWithout(std::string text, const std::string& word) {
  // The search goes on from the place of the cut, so a match that starts there is found too:
  // taking "ab" out of "xabaab" gives "xaab" and then "xa". The word must not be empty, since it
  // would be found again and again without anything being erased.
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at)) text.erase(at, word.size());
  return text;
}

}  // namespace

UserLeveController::~UserLeveController() {
  // The dialog and the table point back to this screen with plain pointers and may outlive it, so
  // the links are cut here. Both are null if they were never made.
  if (eppp_) eppp_->setBaseDialogViewDelegate(nullptr);
  if (m_myTableView_) {
    m_myTableView_->setDataSource(nullptr);
    m_myTableView_->setDelegate(nullptr);
  }
}

std::weak_ptr<UserLeveController> UserLeveController::weakSelf() {
  return std::static_pointer_cast<UserLeveController>(shared_from_this());
}

void UserLeveController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  const std::string me = GameCommon::defaultsText("MyUserId");
  // Written as soon as the page opens, whether or not a reward is then collected, and kept apart
  // for each user id.
  base::UserDefaults::standard().setString("receiveReward_" + me, "YES");

  const ui::Color background = ui::Color::rgb255(243, 243, 243);
  view()->setBackgroundColor(background);
  dataArra_ = base::Json::array();
  upgrade_ = false;
  currentLeve_ = 0;

  const double width = ui::Screen::main().size().width;
  m_myTableView_ = std::make_shared<ui::TableView>(
      ui::Rect::make(0, startX, width, view()->bounds().height() - startX), ui::TableViewStyle::Plain);
  m_myTableView_->setBackgroundColor(background);
  m_myTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  m_myTableView_->setShowsVerticalScrollIndicator(false);
  m_myTableView_->setShowsHorizontalScrollIndicator(false);
  m_myTableView_->setDataSource(this);
  m_myTableView_->setDelegate(this);
  view()->addSubview(m_myTableView_);
  hud = std::make_shared<ui::ProgressHUD>(*view());
  view()->addSubview(hud);
  setTopViewWithTitle("每日任务", true);

  userLeveTopView_ = std::make_shared<UserLeveTopView>(ui::Rect::make(0, 0, width, 152.5));
  userLeveTopView_->setBackgroundColor(background);
  userLeveTopView_->leveText->setTextColor(ui::Color::black());
  userLeveTopView_->experienceText->setTextColor(ui::Color::black());
  const ui::Rect bar = userLeveTopView_->progressBarView->frame();
  userLeveTopView_->leveText->setFrame(ui::Rect::make(bar.maxX() + 3, bar.minY() - 2, 50, 20));
  userLeveTopView_->experienceText->setFrame(ui::Rect::make((width - 153) / 2, bar.maxY() + 5, 200, 20));
  userLeveTopView_->tipText->setHidden(false);
  userLeveTopView_->setUserInfo(UserManager::singleton().getUser(me));
  m_myTableView_->setTableHeaderView(userLeveTopView_);
  m_myTableView_->reloadData();

  // The stored level and tasks fill the page while the request is under way; the answer then
  // replaces them.
  getInfoFromLocol();
  getUserLeve();
  DetectNetwork();
}

void UserLeveController::getInfoFromLocol() {
  const base::Json stored = DataStoreManager::getUserLevelInfo();
  // With nothing stored, dataArra_ stays the empty array set in viewDidLoad and the table has no
  // sections until the answer comes.
  if (!stored.is_object()) return;
  userLeveTopView_->setUserLeveInfo(stored);
  m_myTableView_->setTableHeaderView(userLeveTopView_);
  currentLeve_ = userLeveNumber(stored, "level");
  // These tasks come from the store, so they are neither renumbered nor written back.
  buildSections(stored.contains("taskLis") ? stored["taskLis"] : base::Json(), false);
  m_myTableView_->reloadData();
}

// Splits the tasks by type and keeps their order within each group. Section 0 exists even when it
// has no tasks, while section 1 is added only when it has some. The section index therefore tells
// the group, which viewForHeader relies on for its title. Tasks of another type are not shown,
// though they are still saved when store is set.
void UserLeveController::buildSections(const base::Json& tasks, bool store) {
  base::Json daily = base::Json::array();
  base::Json basic = base::Json::array();
  if (tasks.is_array()) {
    int64_t place = 0;
    for (const auto& listed : tasks) {
      ++place;
      base::Json task = listed;
      if (store && task.is_object()) {
        // The place counts from 1 over the whole list, not within a group. Types "0", "1", "0" get
        // "1", "2", "3", so section 0 then holds "1" and "3". The number goes into the copy, not
        // into the caller's list.
        task["mainId"] = std::to_string(place);
        DataStoreManager::saveUserLevel(task, nullptr);
      }
      const std::string type = GameCommon::fieldText(task, "type");
      if (type == "0") daily.push_back(task);
      if (type == "1") basic.push_back(task);
    }
  }
  dataArra_ = base::Json::array({daily});
  if (!basic.empty()) dataArra_.push_back(basic);
}

void UserLeveController::layoutHeader() {
  auto& header = *userLeveTopView_;
  const double width = ui::Screen::main().size().width;
  const double h =
      NSStringStringFrame::boundingRectWithSize(header.tipText->text(), {200, 1000}, header.tipText->font()).height;
  header.tipText->setFrame(ui::Rect::make((width - 153) / 2, header.experienceText->frame().maxY(), 200, h));
  header.setFrame(ui::Rect::make(0, 0, width, h + 132.5));
}

void UserLeveController::getUserLeve() {
  auto weak = weakSelf();
  RequestForResultManager::singleton().requestResult(
      nullptr,
      [weak] {
        if (auto screen = weak.lock(); screen && screen->hud) screen->hud->show(true);
      },
      RequestCode::kProfile333,
      [weak](const io::HttpOperationRef&, const base::Json& answer) {
        auto screen = weak.lock();
        if (!screen) return;
        // The overlay goes before the type test, so an answer that is no dictionary does not leave
        // it up. The page then keeps what the store gave.
        if (screen->hud) screen->hud->hide(true);
        if (!answer.is_object()) return;
        screen->userLeveTopView_->setUserLeveInfo(answer);
        // Measures the tip text, so it has to run after setUserLeveInfo, which may change it, and
        // before the table is given the header again.
        screen->layoutHeader();
        screen->m_myTableView_->setTableHeaderView(screen->userLeveTopView_);
        // This is the level getExperience compares with, so levels gained before the page opened
        // do not count as an upgrade.
        screen->currentLeve_ = userLeveNumber(answer, "level");
        screen->buildSections(answer.contains("taskLis") ? answer["taskLis"] : base::Json(), true);
        screen->m_myTableView_->reloadData();
        UserManager::singleton().updateExperience(answer, GameCommon::defaultsText("MyUserId"),
                                                  [](bool, std::string) {});
      },
      hideOverlayAndShowError(), className());
}

// ---- Table ----

int64_t UserLeveController::numberOfSections(ui::TableView&) {
  return static_cast<int64_t>(dataArra_.size());
}

int64_t UserLeveController::numberOfRows(ui::TableView&, int64_t section) {
  // The range test is done on signed numbers before the cast; a negative section would otherwise
  // turn into a huge index.
  if (section < 0 || section >= static_cast<int64_t>(dataArra_.size())) return 0;
  return static_cast<int64_t>(dataArra_[static_cast<size_t>(section)].size());
}

std::shared_ptr<ui::View> UserLeveController::viewForHeader(ui::TableView&, int64_t section) {
  const double width = ui::Screen::main().size().width;
  auto header = std::make_shared<ui::View>(ui::Rect::make(0, 0, width, 25));
  header->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  auto title = std::make_shared<ui::Label>(ui::Rect::make(10, 0, 200, 25));
  title->setTextAlignment(ui::TextAlignment::Left);
  title->setFont(ui::Font::boldSystemFont(12));
  title->setTextColor(ui::Color::rgb255(153, 153, 153));
  title->setBackgroundColor(ui::Color::clear());
  title->setText(section == 0 ? "每日任务" : "基础任务");
  header->addSubview(title);
  auto line = std::make_shared<ui::View>(ui::Rect::make(0, 24.5, width, 0.5));
  line->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  header->addSubview(line);
  return header;
}

std::shared_ptr<ui::TableViewCell> UserLeveController::cellForRow(ui::TableView& tableView,
                                                                  const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<UserLeveMsgCell>(tableView.dequeueReusableCell("userLeveMsg"));
  if (!cell) cell = std::make_shared<UserLeveMsgCell>(ui::TableViewCellStyle::Default, "userLeveMsg");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->delegate = this;
  // pickExperience gets only the cell, so the cell has to carry its place. It is set on each pass
  // because a reused cell still has the old one.
  cell->indexPath = indexPath;
  const base::Json& task =
      dataArra_[static_cast<size_t>(indexPath.section)][static_cast<size_t>(indexPath.row)];
  cell->titleText->setText(GameCommon::fieldText(task, "taskName"));
  cell->describeText->setText("+" + std::to_string(userLeveNumber(task, "experience")) + "经验值");
  cell->stateText->setHidden(true);
  cell->stateButton->setHidden(true);
  const int64_t state = userLeveNumber(task, "taskState");
  // State 2 shows the text and no button, state 1 the button with the pictures for collecting, and
  // other values the button with the second pair. Both views were hidden above because a reused
  // cell may come from a row in another state.
  if (state == 2) {
    cell->stateText->setHidden(false);
  } else {
    const bool ready = state == 1;
    cell->stateButton->setBackgroundImage(ui::Image::named(ready ? "lingjiang001" : "liaojie001"),
                                          ui::ControlState::Normal);
    cell->stateButton->setBackgroundImage(ui::Image::named(ready ? "lingjiang002" : "liaojie002"),
                                          ui::ControlState::Highlighted);
    cell->stateButton->setHidden(false);
  }
  return cell;
}

// ---- Collecting ----

void UserLeveController::pickExperience(UserLeveMsgCell& cell) {
  const ui::IndexPath path = cell.indexPath;
  // The sections may have been rebuilt since the cell was filled, so its path is checked against
  // the current array before it is used.
  if (path.section < 0 || path.section >= static_cast<int64_t>(dataArra_.size())) return;
  const base::Json& section = dataArra_[static_cast<size_t>(path.section)];
  if (path.row < 0 || path.row >= static_cast<int64_t>(section.size())) return;
  const base::Json task = section[static_cast<size_t>(path.row)];
  const int64_t state = userLeveNumber(task, "taskState");
  if (state == 2) return;
  // Only state 1 asks the server for the reward. State 2 has left above, and what remains opens
  // the task's detail text.
  if (state == 1) {
    getExperience(GameCommon::fieldText(task, "taskId"));
    return;
  }
  showAlertViewWithTitle("任务提示", userLeveWithout(GameCommon::fieldText(task, "taskDetail"), "或话题"), "确定");
}

void UserLeveController::getExperience(const std::string& taskId) {
  if (GameCommon::isEmtity(taskId)) return;
  auto weak = weakSelf();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"taskId", taskId}},
      [weak] {
        if (auto screen = weak.lock(); screen && screen->hud) screen->hud->show(true);
      },
      RequestCode::kProfile334,
      [weak, taskId](const io::HttpOperationRef&, const base::Json& answer) {
        auto screen = weak.lock();
        if (!screen) return;
        if (screen->hud) screen->hud->hide(true);
        if (!answer.is_object()) return;
        const std::string earned = GameCommon::fieldText(answer, "addExperience");
        screen->userLeveTopView_->setUserLeveInfo(answer);
        screen->layoutHeader();
        const int64_t level = userLeveNumber(answer, "level");
        // The comparison has to come before currentLeve_ takes the new level. Going from 4 to 5
        // sets upgrade_; an equal level leaves it as it is, so an upgrade not yet shown is kept
        // for onCancel.
        if (level > screen->currentLeve_) screen->upgrade_ = true;
        screen->currentLeve_ = level;
        // The row and the dialog wait for this callback. It locks the weak pointer again, since
        // the screen may have closed in the meantime.
        UserManager::singleton().updateExperience(answer, GameCommon::defaultsText("MyUserId"),
                                                  [weak, taskId, earned](bool, std::string) {
                                                    auto screen = weak.lock();
                                                    if (!screen) return;
                                                    screen->changTackState(taskId);
                                                    screen->showSuccess(earned);
                                                  });
      },
      hideOverlayAndShowError(), className());
}

void UserLeveController::changTackState(const std::string& taskId) {
  const std::string wanted = GameCommon::getNewStringWithId(taskId);
  // There is no break, so each task with this id is marked, in both sections.
  for (auto& section : dataArra_) {
    for (auto& task : section) {
      if (GameCommon::fieldText(task, "taskId") != wanted) continue;
      // The state is written as text, while cellForRow and pickExperience compare it as a number;
      // they rely on fieldNumber reading "2" as 2. From then on the row shows its text and further
      // taps do nothing.
      task["taskState"] = "2";
      DataStoreManager::changeLevelInfoStateBy(wanted, "2", nullptr);
    }
  }
  m_myTableView_->reloadData();
}

void UserLeveController::showSuccess(const std::string& experience) {
  eppp_ = std::make_shared<AddExperienceView>(view()->frame());
  // Set before show, so that onCancel hears of the closing; the level-up dialog depends on it.
  eppp_->setBaseDialogViewDelegate(this);
  eppp_->setExperience(experience);
  eppp_->setAutoClose(true);
  eppp_->setAfterDelay(kDialogDelay);
  view()->addSubview(eppp_);
  eppp_->show();
}

void UserLeveController::onCancel(BaseDialogView& dialog) {
  // Only the closing of the experience dialog leads on, and only after a rise in level.
  if (!dynamic_cast<AddExperienceView*>(&dialog) || !upgrade_) return;
  // Cleared at once, so one rise opens one dialog and the next reward starts afresh.
  upgrade_ = false;
  auto levelUp = std::make_shared<UpgradeView>(view()->frame());
  levelUp->setAutoClose(true);
  levelUp->setAfterDelay(kDialogDelay);
  // UpgradeView is given the new level here, not an amount of experience: after a rise from 4 to 5
  // it gets "5".
  levelUp->setExperience(std::to_string(currentLeve_));
  view()->addSubview(levelUp);
  levelUp->show();
}
