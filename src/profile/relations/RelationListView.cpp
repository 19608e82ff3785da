/*
 * Runs a paged list of users who stand in one relation to the signed-in user, leaving the shown
 * name, the tap and a hook after each answer to the subclass. Page 0 replaces the rows and the
 * total, later pages are appended, and the page index moves on only after a usable answer.
 * Notifications about changed relations remove rows without a request. The view must already be
 * owned by a shared_ptr when buildView runs, because that starts the first load.
 */
#include "profile/relations/RelationListView.h"

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "app/NSStringStringFrame.h"
#include "base/NotificationCenter.h"
#include "base/NumberText.h"
#include "base/UserDefaults.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "profile/relations/FansCell.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {

std::string relationListField(const base::Json& record, const char* key) {
  return GameCommon::getNewStringWithId(GameCommon::fieldText(record, key));
}

}  // namespace

RelationListView::RelationListView(const ui::Rect& frame, std::string shiptype,
                                   std::set<std::string> kept, std::string emptyText)
    : BaseScrollerTableVIew(frame),
      shiptype_(std::move(shiptype)),
      kept_(std::move(kept)),
      emptyText_(std::move(emptyText)) {}

RelationListView::~RelationListView() {
  // The observers capture a bare this and must go before the view does. The table is checked
  // because it exists only once buildView has run.
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (m_tableView()) {
    m_tableView()->setDataSource(nullptr);
    m_tableView()->setDelegate(nullptr);
  }
}

void RelationListView::buildView(const ui::Rect& frame) {
  auto table = std::make_shared<ui::TableView>(frame, ui::TableViewStyle::Plain);
  table->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  table->setDelegate(this);
  table->setDataSource(this);
  table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  GameCommon::setExtraCellLineHidden(*table);
  addSubview(table);
  // The first row starts below the pager's title strip.
  auto header = std::make_shared<ui::View>(
      ui::Rect::make(0, 0, ui::Screen::main().bounds().width(), kHeadHeight));
  header->setBackgroundColor(ui::Color::clear());
  table->setTableHeaderView(header);
  // Must come before loadPage, whose callbacks reach the table through m_tableView().
  setM_tableView(table);
  addheadView(table);
  addFootView(table);

  auto& center = base::NotificationCenter::defaultCenter();
  // Both notifications carry the user and the new relation in userInfo, so one handler serves
  // them.
  for (const char* name : {"friendState", "addBlackList"}) {
    center.addObserver(this, name, nullptr,
                       [this](const base::Notification& note) { relationChanged(note.userInfo); });
  }
  baseViewAddFriendlyLoadingView(frame);
  // Comes last, as the request shows its progress in the loading view created just above.
  loadPage();
}

void RelationListView::loadPage() {
  const base::Json params{
      {"userid", base::UserDefaults::standard().stringForKey("MyUserId").value_or("")},
      {"maxSize", std::to_string(kPageSize)},
      {"shiptype", shiptype_},
      {"pageIndex", fmt::format("{}", pageIndex_)}};
  // Keeps a pending request from holding the view alive; each callback gives up when the view is
  // gone.
  std::weak_ptr<ui::View> weak = weak_from_this();
  auto list = [weak] { return std::static_pointer_cast<RelationListView>(weak.lock()); };
  RequestForResultManager::singleton().requestResult(
      params,
      [list] {
        if (auto view = list()) view->showfriendlyLoadingText();
      },
      RequestCode::kProfile336,
      [list](const io::HttpOperationRef&, const base::Json& entity) {
        auto view = list();
        if (!view) return;
        // Called before the page index moves on, because for an empty answer it uses the index to
        // tell a first page from a later one.
        view->hidefriendlyLoadingText(entity);
        // The hook runs for each answer that is not an error, even an unusable one, and before the
        // rows change.
        view->pageAnswered();
        // Rows and page index stay as they are, so the next footer pull asks for the same page
        // again.
        if (!entity.is_object()) {
          view->endHeaderFreshing(*view->m_tableView());
          view->endFooterFreshing(*view->m_tableView());
          return;
        }
        const base::Json users =
            entity.contains("users") && entity["users"].is_array() ? entity["users"] : base::Json::array();
        if (view->pageIndex_ == 0) {
          // The total is taken from the first page only and stays until the next refresh.
          view->total_ = base::integerValue(GameCommon::fieldText(entity, "totalResults"));
          view->rows_ = users;
        } else {
          for (const auto& user : users) view->rows_.push_back(user);
        }
        view->endLoad();
        // Moved on only here, so a failed page is requested again rather than skipped.
        ++view->pageIndex_;
      },
      [list](const io::HttpOperationRef&, const base::Json& error) {
        auto view = list();
        if (!view) return;
        view->errorfriendlyLoadingText();
        view->showErrorMsg(error);
        view->endLoad();
      },
      "RelationListView");
}

// Ends both the header and the footer refresh, because the callbacks do not know which of them
// started the load.
void RelationListView::endLoad() {
  m_tableView()->reloadData();
  endHeaderFreshing(*m_tableView());
  endFooterFreshing(*m_tableView());
}

void RelationListView::hidefriendlyLoadingText(const base::Json& entity) {
  bool hide = false;
  if (entity.is_object() && !entity.empty()) {
    // A total of "0" shows the empty text and a total of "12" hides the prompt.
    hide = base::integerValue(relationListField(entity, "totalResults")) != 0;
  } else {
    // An empty answer means no users at all on page 0, but on a later page there are already rows
    // to show, so the prompt is hidden.
    hide = pageIndex_ != 0;
  }
  if (hide) {
    BaseView::hidefriendlyLoadingText();
  } else {
    showPromptViewWithTextBtnEnable(emptyText_);
  }
}

void RelationListView::headerRefreshing() {
  // The old rows stay on screen until the answer for page 0 replaces them.
  pageIndex_ = 0;
  loadPage();
}

void RelationListView::footerRefreshing() {
  // With 20 rows of 45 the next page is loaded; with 45 of 45 the footer is just closed.
  if (static_cast<int64_t>(rows_.size()) < total_) {
    loadPage();
  } else {
    endFooterFreshing(*m_tableView());
  }
}

// The index is not reset, so a retry after an error asks for the page that failed.
void RelationListView::baseViewReloadData() { loadPage(); }

void RelationListView::relationChanged(const base::Json& userInfo) {
  const std::string userId = GameCommon::fieldText(userInfo, "userid");
  const std::string relation = relationListField(userInfo, "shiptype");
  // In a list that keeps "1" and "3", a change to "2" removes the user while a change to "3"
  // alters nothing. A user who is not in the list is not added.
  if (kept_.contains(relation)) return;
  // The loop walks a copy because erasing from rows_ would invalidate the iterators of a loop over
  // it. Each match erases the first equal row, so two identical records both go.
  const base::Json copy = rows_;
  for (const auto& record : copy) {
    if (GameCommon::fieldText(record, "userid") != userId) continue;
    for (size_t i = 0; i < rows_.size(); ++i) {
      if (rows_[i] == record) {
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
    m_tableView()->reloadData();
  }
}

void RelationListView::userFieldChanged(const std::string& userId, const std::string& key,
                                        const std::string& value) {
  bool changed = false;
  // Changes each row of that user in place and reloads once at the end, or not at all when nobody
  // matched.
  for (auto& record : rows_) {
    if (!record.is_object() || GameCommon::fieldText(record, "userid") != userId) continue;
    record[key] = value;
    changed = true;
  }
  if (changed) m_tableView()->reloadData();
}

// ---- Table ----

int64_t RelationListView::numberOfRows(ui::TableView&, int64_t) {
  return static_cast<int64_t>(rows_.size());
}

double RelationListView::heightForRow(ui::TableView&, const ui::IndexPath&) { return kRowHeight; }

std::shared_ptr<ui::TableViewCell> RelationListView::cellForRow(ui::TableView& tableView,
                                                                const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<FansCell>(tableView.dequeueReusableCell("cell"));
  if (!cell) cell = std::make_shared<FansCell>(ui::TableViewCellStyle::Default, "cell");
  cell->setTag(indexPath.row);
  // The index must lie within rows_. That holds as long as each change in the number of rows is
  // followed by a reload, so that the table asks numberOfRows again.
  const base::Json& record = rows_.at(static_cast<size_t>(indexPath.row));
  const std::string gender = relationListField(record, "gender");
  // Any value other than "0", a missing one included, shows the "girlgirl" picture.
  cell->sexImg->setImage(ui::Image::named(gender == "0" ? "boyboy" : "girlgirl"));

  const std::string ready = relationListField(record, "timeadis");
  // A ready-made text in the record wins; otherwise the text is put together from the location
  // date and the distance.
  cell->distanceLabel->setText(
      !GameCommon::isEmtity(ready)
          ? ready
          : GameCommon::getTimeAndDistWithTime(relationListField(record, "updateUserLocationDate"),
                                               relationListField(record, "distance")));
  // The cell is built with a sample text here, in the same place as the distance text, which
  // already includes the time.
  cell->timeLabel->setText("");
  const double width = ui::Screen::main().bounds().width();
  const double textWidth = NSStringStringFrame::boundingRectWithSize(
                               cell->distanceLabel->text(), {width, 20}, ui::Font::systemFont(12))
                               .width;
  // On a width of 320 with a text 60 wide, this label runs from 246 to 306 and the name from 95 to
  // 245, so a long name stops one point short of it.
  cell->distanceLabel->setFrame(ui::Rect::make(width - 14 - textWidth, 12, textWidth, 20));
  cell->nameLabel->setFrame(ui::Rect::make(95, 10, width - 110 - textWidth, 20));

  UIImageViewNetImage::setImageWithURL(*cell->headImageV,
                                       ImageService::getImageStr(GameCommon::fieldText(record, "img"), 160),
                                       GameCommon::headPlaceholderImage(gender));
  cell->nameLabel->setText(nameOf(record));

  std::string status = relationListField(record, "title");
  // The title comes first, then the message, then a fixed text for users with neither.
  if (GameCommon::isEmtity(status)) status = relationListField(record, "msg");
  cell->distLabel->setText(status.empty() ? "暂无动态" : status);

  const auto gameIds = GameCommon::getGameids(GameCommon::fieldText(record, "gameids"));
  base::Json ids = base::Json::array();
  if (gameIds)
    for (const auto& id : *gameIds) ids.push_back(id);
  // No list of ids is passed on as a null value: the strip of the reused cell is still removed,
  // and an empty one takes its place.
  cell->setGameIconUIView(gameIds ? ids : base::Json());
  return cell;
}

void RelationListView::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  // The rows may have shrunk since the table was drawn; a tap on a row that is gone is only
  // deselected.
  if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(rows_.size())) return;
  userTapped(GameCommon::fieldText(rows_[static_cast<size_t>(indexPath.row)], "userid"));
}
