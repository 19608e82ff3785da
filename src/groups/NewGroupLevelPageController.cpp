/*
 * Shows a group's level above a fixed table of levels, with an explanatory text before and after
 * the table. viewDidLoad first builds the views, then fills the header from GroupManager, then
 * asks the server and fills the header again from its answer. The table does not depend on the
 * group: its rows come from three parallel arrays that setupUI fills. The views are stacked from
 * top to bottom, each placed from the bottom edge of the one above.
 */
#include "groups/NewGroupLevelPageController.h"

#include "base/Queue.h"
#include "groups/GroupLevelCell.h"
#include "groups/GroupLevelTopView.h"
#include "groups/GroupManager.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "ui/AttributedString.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"

namespace {

// The margin on either side of the texts and the table. A screen 375 wide leaves 375 - 2 * 33.5 =
// 308 for them.
constexpr double kGroupLevelInset = 33.5;

// An explanatory text: grey system 12 with 3 points between its lines, as tall as it needs.
std::shared_ptr<ui::Label> groupLevelText(const char* text, double y, double width) {
  ui::TextAttributes attributes;
  attributes.font = ui::Font::systemFont(12);
  attributes.foregroundColor = ui::Color::white(99.0 / 255);
  ui::AttributedString attributed(text, attributes);
  attributed.setLineSpacing(3);
  auto label = std::make_shared<ui::Label>(ui::Rect::make(kGroupLevelInset, y, width, 0));
  // Zero lines means no limit, so the text wraps as often as the width requires.
  label->setNumberOfLines(0);
  label->setFont(ui::Font::systemFont(12));
  label->setAttributedText(attributed);
  // The label starts with height 0 and is measured only after its attributed text is set, so that
  // the font and the line spacing count towards the height.
  const ui::Size size = label->sizeThatFits({width, 0});
  label->setFrame(ui::Rect::make(kGroupLevelInset, y, width, size.height));
  return label;
}

}  // namespace

NewGroupLevelPageController::~NewGroupLevelPageController() {
  // The table is null if the page was never loaded. Otherwise it holds plain pointers to this page
  // and can outlive it through levelTable(), so both are cleared.
  if (table_) {
    table_->setDataSource(nullptr);
    table_->setDelegate(nullptr);
  }
}

void NewGroupLevelPageController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle("群状态", true);
  // setupUI has to come first, because both loads write to topView_ without checking it. The
  // stored data goes in before the request, so the server's answer is the one that remains.
  setupUI();
  getInfoWithDB();
  getInfoWithNet();
}

void NewGroupLevelPageController::setupUI() {
  // The three arrays are the table's columns and need the same length. Each has 12 entries: the
  // heading, ten levels and a closing "...". Reading across index 3 gives Lv3, 36 and 50人.
  levelArray_ = {"群组等级", "Lv1", "Lv2", "Lv3", "Lv4", "Lv5", "Lv6",
                 "Lv7",     "Lv8", "Lv9", "Lv10", "..."};
  groupArray_ = {"群组经验", "9", "21", "36", "54", "75", "99", "126", "156", "189", "225", "..."};
  numberArray_ = {"群组容量", "30人", "40人", "50人", "60人",  "70人",
                  "80人",     "90人", "100人", "110人", "120人", "..."};
  view()->setBackgroundColor(ui::Color::white(243.0 / 255));
  const ui::Size screen = ui::Screen::main().bounds().size;
  scroll_ = std::make_shared<ui::ScrollView>(
      ui::Rect::make(0, startX, screen.width, screen.height - startX));
  scroll_->setBackgroundColor(ui::Color::clear());
  scroll_->setBounces(true);
  scroll_->setShowsVerticalScrollIndicator(false);
  view()->addSubview(scroll_);

  topView_ = std::make_shared<GroupLevelTopView>(ui::Rect::make(0, 0, screen.width, 150));
  scroll_->addSubview(topView_);

  const double width = screen.width - 2 * kGroupLevelInset;
  firstLabel_ = groupLevelText(kFirstText, 170, width);
  scroll_->addSubview(firstLabel_);
  // The height fits the rows exactly, 40 for the heading and 30 for each of the other 11, 370 in
  // all. As the table does not scroll by itself, a row added to the arrays needs this sum changed
  // too.
  table_ = std::make_shared<ui::TableView>(
      ui::Rect::make(kGroupLevelInset, firstLabel_->frame().maxY() + 15, width, 40 + 11 * 30));
  table_->setScrollEnabled(false);
  table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  table_->setDataSource(this);
  table_->setDelegate(this);
  scroll_->addSubview(table_);
  // Placed from the table's bottom edge, so it moves down when the first text wraps onto more
  // lines.
  secondLabel_ = groupLevelText(kSecondText, table_->frame().maxY() + 15, width);
  scroll_->addSubview(secondLabel_);
  scroll_->setContentSize({screen.width, table_->frame().maxY() + 15 + startX + 64});
}

void NewGroupLevelPageController::getInfoWithDB() {
  topView_->setUserLeveInfo(GroupManager::singleton().getGroupInfo(groupId_));
}

void NewGroupLevelPageController::getInfoWithNet() {
  // The callbacks hold the page weakly, so a request still running does not keep a closed page
  // alive.
  std::weak_ptr<ui::ViewController> weak = shared_from_this();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"groupId", groupId_}}, [] {}, RequestCode::kGroupInfo250,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        // An answer that is not an object is ignored, and the header keeps what getInfoWithDB put
        // there.
        if (!entity.is_object()) return;
        // The header is updated on the main queue, and the page is looked up only there, as it may
        // have closed in the meantime.
        base::Queue::main().async([weak, entity] {
          auto page = std::static_pointer_cast<NewGroupLevelPageController>(weak.lock());
          if (page) page->topView_->setUserLeveInfo(entity);
        });
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        if (auto page = std::static_pointer_cast<NewGroupLevelPageController>(weak.lock()))
          page->showErrorMsg(error);
      },
      className());
}

int64_t NewGroupLevelPageController::numberOfRows(ui::TableView&, int64_t) {
  return static_cast<int64_t>(levelArray_.size());
}

double NewGroupLevelPageController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  // These heights have to match the sum used for the table's frame in setupUI.
  return indexPath.row == 0 ? 40 : 30;
}

std::shared_ptr<ui::TableViewCell> NewGroupLevelPageController::cellForRow(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<GroupLevelCell>(tableView.dequeueReusableCell("cell"));
  if (!cell) cell = std::make_shared<GroupLevelCell>(ui::TableViewCellStyle::Default, "cell");
  const auto row = static_cast<size_t>(indexPath.row);
  // Only levelArray_ is checked; the other two are read at the same index on the strength of their
  // equal length. A negative row becomes a huge unsigned value and is caught here as well.
  if (row >= levelArray_.size()) return cell;
  // The fourth argument is true for row 0 alone, the row with the column titles.
  cell->setTexts(levelArray_[row], groupArray_[row], numberArray_[row], row == 0,
                 tableView.bounds().width());
  return cell;
}
