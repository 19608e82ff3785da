/*
 * Shows one group notice with the members who have read it and those who haven't, as two rows that
 * expand. viewDidLoad builds the table, header and progress views and then sends the request, so
 * noticeId must be set before the view loads. The answer is turned into nested arrays in m_array_:
 * sections, then groups, then a heading followed by members. The table's callbacks read that
 * structure and the header takes its texts from the same answer, while a failure leaves the array
 * alone and shows the error text.
 */
#include "messages/NoticeAsisstantDetailController.h"

#include "app/DateTimeManager.h"
#include "app/GameCommon.h"
#include "app/NSStringStringFrame.h"
#include "app/MImageCache.h"
#include "media/UIImageViewNetImage.h"
#include "messages/MessageScreens.h"
#include "messages/NoticeAsisstantDetailCell.h"
#include "net/ImageService.h"
#include "net/RequestForResultManager.h"
#include "ui/ExpandableTableViewCell.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "widgets/FriendlyLoadingView.h"

namespace {
// group returns a reference, so a missing group needs an object that outlives the call; this empty
// array is it.
const base::Json kNoGroup = base::Json::array();
}  // namespace

NoticeAsisstantDetailController::NoticeAsisstantDetailController() = default;

NoticeAsisstantDetailController::~NoticeAsisstantDetailController() {
  // The table holds a plain pointer to this controller. Clearing it keeps a table that outlives
  // the screen from calling into a destroyed object. The table is null if the view was never
  // loaded.
  if (m_myTableView_) m_myTableView_->setExpandableDelegate(nullptr);
}

void NoticeAsisstantDetailController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // Emptied before the table gets its delegate, so the callbacks find an array with no sections
  // instead of null until the answer arrives.
  m_array_ = base::Json::array();
  setTopViewWithTitle("群发助手", true);
  const ui::Size screen = ui::Screen::main().bounds().size;
  const ui::Rect frame = ui::Rect::make(0, startX, screen.width, screen.height - startX);
  m_myTableView_ = std::make_shared<ui::ExpandableTableView>(frame);
  m_myTableView_->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  m_myTableView_->setShowsHorizontalScrollIndicator(false);
  m_myTableView_->setShowsVerticalScrollIndicator(false);
  m_myTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  m_myTableView_->setExpandableDelegate(this);
  view()->addSubview(m_myTableView_);
  addTableHeaderView();
  baseViewAddFriendlyLoadingView(frame);
  if (friendlyLoadingView) friendlyLoadingView->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("请求中...");
  view()->addSubview(hud);
  // Comes last because the callbacks use the table, the header labels, the loading view and the
  // HUD, all of which must exist by then.
  getInfoFromNet();
}

// Creates the header with provisional sizes; setTopViewContent gives the text label and the header
// their real heights once the notice is known. Needs the table to exist, since it ends by handing
// the header over.
void NoticeAsisstantDetailController::addTableHeaderView() {
  const double width = ui::Screen::main().bounds().width();
  backView_ = std::make_shared<ui::View>(ui::Rect::make(0, 0, width, 110));
  backView_->setBackgroundColor(ui::Color::whiteColor());
  topLB_ = std::make_shared<ui::Label>(ui::Rect::make(60, 10, width - 120, 24));
  topLB_->setFont(ui::Font::boldSystemFont(15));
  topLB_->setTextAlignment(ui::TextAlignment::Center);
  backView_->addSubview(topLB_);
  timeLB_ = std::make_shared<ui::Label>(ui::Rect::make(width - 80, 10, 70, 18));
  timeLB_->setFont(ui::Font::systemFont(13));
  timeLB_->setTextAlignment(ui::TextAlignment::Right);
  timeLB_->setTextColor(ui::Color::rgb255(153, 153, 153));
  backView_->addSubview(timeLB_);
  describLB_ = std::make_shared<ui::Label>(ui::Rect::make(10, 44, width - 20, 35));
  describLB_->setFont(ui::Font::systemFont(13));
  describLB_->setNumberOfLines(0);
  describLB_->setTextColor(ui::Color::rgb255(153, 153, 153));
  backView_->addSubview(describLB_);
  m_myTableView_->setTableHeaderView(backView_);
}

void NoticeAsisstantDetailController::getInfoFromNet() {
  // The callbacks hold the screen weakly and look it up each time, so leaving the page during the
  // request doesn't keep it alive and a late answer is ignored.
  std::weak_ptr<ui::ViewController> weak = shared_from_this();
  const auto self = [weak] { return std::static_pointer_cast<NoticeAsisstantDetailController>(weak.lock()); };
  RequestForResultManager::singleton().requestResult(
      base::Json{{"noticeId", noticeId}},
      [self] {
        if (auto screen = self(); screen && screen->hud) screen->hud->show(true);
      },
      "718",
      [self](const io::HttpOperationRef&, const base::Json& entity) {
        auto screen = self();
        if (!screen) return;
        if (screen->hud) screen->hud->hide(true);
        screen->hidefriendlyLoadingText();
        // Builds one group with its heading at index 0 and the members after it, for example
        // ["已读", A, B]. A missing or non-array field leaves only the heading, so the row still
        // appears, with a count of 0.
        const auto groupOf = [&entity](const char* heading, const char* key) {
          base::Json made = base::Json::array({heading});
          if (entity.is_object() && entity.contains(key) && entity[key].is_array()) {
            for (const auto& member : entity[key]) made.push_back(member);
          }
          return made;
        };
        if (entity.is_object()) {
          // Appends one section holding the read group first and the unread group second; their
          // order here is the order on screen. Since it adds rather than replaces, a further
          // request would bring a second section unless m_array_ were emptied first.
          screen->m_array_.push_back(base::Json::array({groupOf("已读", "hasReadUser"), groupOf("未读", "notReadUser")}));
          screen->setTopViewContent(entity);
        }
        // Also reached when the answer isn't an object. The array then has no sections and the
        // table stays empty.
        screen->m_myTableView_->reloadData();
      },
      [self](const io::HttpOperationRef&, const base::Json&) {
        auto screen = self();
        if (!screen) return;
        if (screen->hud) screen->hud->hide(true);
        screen->errorfriendlyLoadingText();
      },
      className());
}

double NoticeAsisstantDetailController::getCellHeight(const base::Json& detail) const {
  // The 20 matches the margins of describLB_, 10 on each side, so the text is measured at the
  // width it is drawn in. Change both together.
  const double width = ui::Screen::main().bounds().width() - 20;
  const ui::Size size = NSStringStringFrame::boundingRectWithSize(GameCommon::fieldText(detail, "content"), {width, 0},
                                                                  ui::Font::systemFont(13));
  // The cap keeps a long notice from pushing the member rows off the screen; the label gets at
  // most this height plus 5.
  return std::min(size.height, kMaximumTextHeight);
}

void NoticeAsisstantDetailController::setTopViewContent(const base::Json& detail) {
  const double width = ui::Screen::main().bounds().width();
  const double h = getCellHeight(detail);
  topLB_->setText(GameCommon::fieldText(detail, "groupName"));
  timeLB_->setText(DateTimeManager::singleton().compareDynamicTime(GameCommon::fieldText(detail, "createTime")));
  describLB_->setText(GameCommon::fieldText(detail, "content"));
  describLB_->setFrame(ui::Rect::make(10, 44, width - 20, h + 5));
  // For a text height of 40 the label runs from 44 to 89 and the header is 100 high, which leaves
  // 11 points below the text whatever the height.
  backView_->setFrame(ui::Rect::make(0, 0, width, h + 60));
  // Handed over again after the frame has changed, so that the table places its rows below the new
  // height.
  m_myTableView_->setTableHeaderView(backView_);
  m_myTableView_->reloadData();
}

// Only "0" picks the man's picture; every other value gets the woman's. cellForSubRow applies the
// same rule to the gender mark, so the two agree.
std::string NoticeAsisstantDetailController::headPlaceholderImage(const std::string& gender) {
  return gender == "0" ? "people_man.png" : "people_woman.png";
}

// The single place where section and row are checked, for the main rows as well as the sub-rows.
// The result refers into m_array_, so it mustn't be kept across a change to that array.
const base::Json& NoticeAsisstantDetailController::group(int64_t section, int64_t row) const {
  if (section < 0 || static_cast<size_t>(section) >= m_array_.size()) return kNoGroup;
  const base::Json& groups = m_array_[static_cast<size_t>(section)];
  if (row < 0 || static_cast<size_t>(row) >= groups.size()) return kNoGroup;
  return groups[static_cast<size_t>(row)];
}

int64_t NoticeAsisstantDetailController::numberOfSections(ui::ExpandableTableView&) {
  return static_cast<int64_t>(m_array_.size());
}

int64_t NoticeAsisstantDetailController::numberOfRows(ui::ExpandableTableView&, int64_t section) {
  if (section < 0 || static_cast<size_t>(section) >= m_array_.size()) return 0;
  return static_cast<int64_t>(m_array_[static_cast<size_t>(section)].size());
}

std::shared_ptr<ui::TableViewCell> NoticeAsisstantDetailController::cellForRow(ui::ExpandableTableView& tableView,
                                                                               const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ui::ExpandableTableViewCell>(tableView.dequeueReusableCell("mainCell"));
  if (!cell) cell = std::make_shared<ui::ExpandableTableViewCell>(ui::TableViewCellStyle::Default, "mainCell");
  const base::Json& members = group(indexPath.section, indexPath.row);
  const std::string heading = members.empty() ? "" : GameCommon::getNewStringWithId(members[0]).value_or("");
  // The heading isn't a member, so it is taken off: an array of a heading and 3 members gives "已读
  // (3人)". The empty case is tested first because 0 - 1 would wrap round to a huge unsigned
  // number.
  const size_t count = members.empty() ? 0 : members.size() - 1;
  cell->textLabel()->setText(heading + " (" + std::to_string(count) + "人)");
  cell->setExpandable(true);
  return cell;
}

// Must agree with the count shown in the main row: both leave out the heading, and an out-of-range
// index gives 0.
int64_t NoticeAsisstantDetailController::numberOfSubRows(ui::ExpandableTableView&, const ui::IndexPath& indexPath) {
  const base::Json& members = group(indexPath.section, indexPath.row);
  return members.empty() ? 0 : static_cast<int64_t>(members.size()) - 1;
}

std::shared_ptr<ui::TableViewCell> NoticeAsisstantDetailController::cellForSubRow(
    ui::ExpandableTableView& tableView, const ui::SubRowIndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<NoticeAsisstantDetailCell>(tableView.dequeueReusableCell("cell"));
  if (!cell) cell = std::make_shared<NoticeAsisstantDetailCell>(ui::TableViewCellStyle::Default, "cell");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  const base::Json& members = group(indexPath.section, indexPath.row);
  // Sub-rows are counted from 1, and the heading occupies index 0, so subRow serves as the array
  // index without any shift. With 3 members the valid values are 1 to 3; others return the cell
  // without filling it.
  if (indexPath.subRow < 1 || static_cast<size_t>(indexPath.subRow) >= members.size()) return cell;
  const base::Json& member = members[static_cast<size_t>(indexPath.subRow)];
  const std::string gender = GameCommon::fieldText(member, "gender");
  UIImageViewNetImage::setImageWithURL(*cell->headImg, ImageService::getImageStr(GameCommon::fieldText(member, "img"), 120),
                                       MImageCache::sharedImageCache().imageFromKey(headPlaceholderImage(gender)));
  cell->nameLB->setText(GameCommon::fieldText(member, "nickName"));
  cell->sexImg->setImage(MImageCache::sharedImageCache().imageFromKey(gender == "0" ? "boyboy" : "girlgirl"));
  cell->timeLB->setText(DateTimeManager::singleton().compareLastLoadingActiveTime(GameCommon::fieldText(member, "updateUserLocationDate")));
  return cell;
}

void NoticeAsisstantDetailController::didSelectSubRow(ui::ExpandableTableView&, const ui::SubRowIndexPath& indexPath) {
  const base::Json& members = group(indexPath.section, indexPath.row);
  base::Json member;
  if (indexPath.subRow >= 1 && static_cast<size_t>(indexPath.subRow) < members.size()) {
    // Copied out under the same bounds as in cellForSubRow, so the tap finds exactly the member
    // whose cell was drawn.
    member = members[static_cast<size_t>(indexPath.subRow)];
  }
  auto page = MessageScreens::make("NewUserInfoController",
                                   base::Json{{"userId", GameCommon::fieldText(member, "userid")}, {"className", className()}});
  // Nothing is pushed when the screen isn't inside a navigation controller.
  if (auto* navigation = navigationController()) navigation->pushViewController(page, true);
}
