/*
 * Lists notices in a table that can be pulled from both ends, and opens the content or the user
 * behind a notice. The request code, the class name for user pages and the cells come from the
 * subclass or its constructor call. Requests go through requestNotifyAboutMe, whose cursor
 * requestLastId_ decides whether the answer replaces m_resultArray_ or adds to it. Screens are not
 * shown from here but handed to delegate_, which may be null. Nothing is requested on
 * construction: the owner marks the page as loaded and then calls changCharacter.
 */
#include "channels/ChannelNotifyBaseView.h"

#include <set>

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "channels/ChannelDetailViewController.h"
#include "net/RequestForResultManager.h"
#include "ui/Color.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"

namespace {

// Returns a copy of the object under the key, or an empty object if the notice or the entry isn't
// one, so callers can read fields without further tests.
base::Json noticeRecord(const base::Json& notice, const char* key) {
  if (!notice.is_object()) return base::Json::object();
  const auto found = notice.find(key);
  return found != notice.end() && found->is_object() ? *found : base::Json::object();
}

// Reads a leading whole number and gives 0 for text that is empty, has no number or is out of
// range: "7" gives 7, "abc" gives 0. The callers then treat 0 as no known type or count.
int64_t noticeInteger(const std::string& text) {
  try {
    return text.empty() ? 0 : std::stoll(text);
  } catch (...) {
    return 0;
  }
}

}  // namespace

ChannelNotifyBaseView::ChannelNotifyBaseView(const ui::Rect& frame, std::string requestCode,
                                             std::string userPageClassName)
    : BaseScrollerTableVIew(frame),
      requestCode_(std::move(requestCode)),
      userPageClassName_(std::move(userPageClassName)) {
  startUI();
}

// The table holds plain pointers to this page and may outlive it, so they are cleared first.
ChannelNotifyBaseView::~ChannelNotifyBaseView() {
  if (m_tableView()) {
    m_tableView()->setDataSource(nullptr);
    m_tableView()->setDelegate(nullptr);
  }
}

// Runs inside the constructor, so it may pass this along but can't call shared_from_this yet.
void ChannelNotifyBaseView::startUI() {
  const ui::Rect own = frame();
  auto table = std::make_shared<ui::TableView>(ui::Rect::make(0, 0, own.width(), own.height()),
                                               ui::TableViewStyle::Plain);
  table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  table->setShowsVerticalScrollIndicator(false);
  table->setShowsHorizontalScrollIndicator(false);
  table->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  table->setDataSource(this);
  table->setDelegate(this);
  GameCommon::setExtraCellLineHidden(*table);
  // A clear header of kHeadHeight keeps the first row below that space while the list is at its
  // top.
  auto header = std::make_shared<ui::View>(ui::Rect::make(0, 0, ui::Screen::main().bounds().width(), kHeadHeight));
  header->setBackgroundColor(ui::Color::clear());
  table->setTableHeaderView(header);
  setM_tableView(table);
  addSubview(table);
  addheadView(table);
  addFootView(table);
  baseViewAddFriendlyLoadingView(ui::Rect::make(0, 0, ui::Screen::main().bounds().width(), own.height()));
  auto progress = std::make_shared<ui::ProgressHUD>(*this);
  progress->setLabelText("请稍后...");
  addSubview(progress);
  setHud(progress);
}

// The character itself isn't used; the call only serves as a signal to ask again. The cursor stays
// as it is, so after paging this repeats the request for the last page, and answered skips the
// notices already listed.
void ChannelNotifyBaseView::changCharacter(const base::Json&) {
  if (isLoaded()) requestNotifyAboutMe();
}

void ChannelNotifyBaseView::baseViewReloadData() { requestNotifyAboutMe(); }

// An empty cursor makes the next answer replace the list.
void ChannelNotifyBaseView::headerRefreshing() {
  requestLastId_ = "";
  requestNotifyAboutMe();
}

void ChannelNotifyBaseView::footerRefreshing() {
  if (m_resultArray_.empty()) {
    // With nothing listed there is no cursor to page from, and no request whose answer would stop
    // the footer.
    endFooterFreshing(*m_tableView());
    return;
  }
  requestLastId_ = GameCommon::fieldText(m_resultArray_.back(), "aboutMeid");
  requestNotifyAboutMe();
}

void ChannelNotifyBaseView::requestNotifyAboutMe() {
  // Fixed when the request is sent and carried into the answer block, so a cursor that changes
  // meanwhile doesn't alter how this answer is used. An unset cursor counts as empty, which is why
  // it is read directly only in the other case.
  const bool first = GameCommon::isEmtity(requestLastId_.value_or(""));
  const base::Json params = first ? base::Json() : base::Json{{"lastResultId", *requestLastId_}};
  // The blocks hold the page until they have run.
  auto self = std::static_pointer_cast<ChannelNotifyBaseView>(shared_from_this());
  RequestForResultManager::singleton().requestResult(
      params, [self] { self->showfriendlyLoadingText(); }, requestCode_,
      [self, first](const io::HttpOperationRef&, const base::Json& entity) { self->answered(entity, first); },
      [self](const io::HttpOperationRef&, const base::Json& error) { self->failed(error); }, "");
}

// The pulls and the loading text are ended before the answer is examined, so even a malformed
// answer stops them. The old list is cleared only once a new one is known to be there.
void ChannelNotifyBaseView::answered(const base::Json& entity, bool replace) {
  endFooterFreshing(*m_tableView());
  endHeaderFreshing(*m_tableView());
  hidefriendlyLoadingText();
  if (!entity.is_object()) return;
  const auto list = entity.find("msgList");
  if (list == entity.end() || !list->is_array()) return;
  if (replace) m_resultArray_ = base::Json::array();
  // A page asked again with the same key brings notices already listed: they are not doubled.
  std::set<std::string> listed;
  // Collects the ids already shown. With 9 and 8 listed, a page of 8 and 7 adds only 7.
  for (const auto& notice : m_resultArray_) listed.insert(GameCommon::fieldText(notice, "aboutMeid"));
  for (const auto& notice : *list) {
    const std::string id = GameCommon::fieldText(notice, "aboutMeid");
    // insert reports false for an id already in the set, which also catches doubles within the
    // page itself. Notices without an id can't be compared and are all kept.
    if (!id.empty() && !listed.insert(id).second) continue;
    m_resultArray_.push_back(notice);
  }
  m_tableView()->reloadData();
}

// The list and the cursor are left alone, so what was shown stays and the same page can be asked
// for again.
void ChannelNotifyBaseView::failed(const base::Json& error) {
  endFooterFreshing(*m_tableView());
  endHeaderFreshing(*m_tableView());
  errorfriendlyLoadingText();
  showErrorMsg(error);
}

// Returns a copy, or a null value for a row outside the list. The sign is tested before the cast,
// as a negative row would turn into a huge index.
base::Json ChannelNotifyBaseView::noticeAt(int64_t row) const {
  return row >= 0 && static_cast<size_t>(row) < m_resultArray_.size() ? m_resultArray_[static_cast<size_t>(row)]
                                                                       : base::Json();
}

int64_t ChannelNotifyBaseView::numberOfRows(ui::TableView&, int64_t) {
  return static_cast<int64_t>(m_resultArray_.size());
}

std::shared_ptr<ui::TableViewCell> ChannelNotifyBaseView::cellForRow(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ChannelNotifyCell>(tableView.dequeueReusableCell("CELL"));
  // The subclass supplies the kind of cell; the rest of the setup is the same for all pages.
  if (!cell) cell = makeCell();
  cell->setDelegate(this);
  // The tag is how userHeadImageOnClick finds the notice again, so it must be renewed whenever a
  // cell is reused for another row.
  cell->setTag(indexPath.row);
  cell->setMessInfo(noticeAt(indexPath.row));
  return cell;
}

// Chooses the screen by the channel's type: 7 needs the content fetched first, 1 to 3 open the
// detail screen straight from the notice, and the rest, including a missing type read as 0, open
// nothing.
void ChannelNotifyBaseView::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, false);
  const base::Json notice = noticeAt(indexPath.row);
  const base::Json content = noticeRecord(notice, "contentBase");
  const base::Json channel = noticeRecord(notice, "channel");
  const std::string contentId = GameCommon::fieldText(content, "contentId");
  const int64_t type = noticeInteger(GameCommon::fieldText(channel, "type"));
  if (type == 7) {
    channelDetailLoadSingleContent(contentId);
    return;
  }
  // Text, picture and vote channels show the one item.
  if (type < 1 || type > 3) return;
  // The detail screen is filled completely before it is handed over, since the delegate may show
  // it at once.
  auto detail = std::make_shared<ChannelDetailViewController>();
  detail->mmType = ChannelDetailViewController::kSingleItemMode;
  detail->type = type;
  detail->channelId = GameCommon::fieldText(channel, "id");
  detail->channelName = GameCommon::fieldText(channel, "name");
  detail->subscriberTotal = noticeInteger(GameCommon::fieldText(channel, "subscriberTotal"));
  detail->memberNickName = GameCommon::fieldText(channel, "memberNickName");
  detail->comparison = GameCommon::fieldText(channel, "comparison");
  detail->isGuanZhu = GameCommon::fieldText(channel, "isGuanZhu");
  detail->contentId = contentId;
  detail->ownerUserId = GameCommon::fieldText(channel, "ownerId");
  if (delegate_) delegate_->tagOnClick(*this, detail, true);
}

// Fetches one content item by its id and passes the whole answer on as the settings of the screen
// to open. The HUD is hidden on both outcomes.
void ChannelNotifyBaseView::channelDetailLoadSingleContent(const std::string& contentId) {
  if (hud()) hud()->show(true);
  auto self = std::static_pointer_cast<ChannelNotifyBaseView>(shared_from_this());
  RequestForResultManager::singleton().requestResult(
      base::Json{{"contentId", contentId}}, "764",
      [self](const io::HttpOperationRef&, const base::Json& entity) {
        if (self->hud()) self->hud()->hide(true);
        if (!entity.is_object()) return;
        auto page = ScreenRegistry::make("ChannelRssContentController", entity);
        // The block keeps the page alive but not its delegate, which may have been cleared while
        // the request ran; hence the test at this point.
        if (page && self->delegate_) self->delegate_->tagOnClick(*self, page, true);
      },
      [self](const io::HttpOperationRef&, const base::Json& error) {
        if (self->hud()) self->hud()->hide(true);
        self->showErrorMsg(error);
      });
}

// Finds the notice by the cell's tag and opens the page of its destUser. The notice spells the key
// "userid" while the screen's settings expect "userId".
void ChannelNotifyBaseView::userHeadImageOnClick(ChannelNotifyCell& cell) {
  const int64_t row = cell.tag();
  const base::Json user = noticeRecord(noticeAt(row), "destUser");
  const std::string userId = GameCommon::fieldText(user, "userid");
  base::Json config{{"userId", userId}};
  // The class name is passed only for other users; the user's own page opens without it.
  if (userId != GameCommon::myUserId()) config["className"] = userPageClassName_;
  auto page = ScreenRegistry::make("NewUserInfoController", config);
  if (page && delegate_) delegate_->tagOnClick(*this, page, true);
  // Runs even if no screen could be made or no delegate is set, so a subclass can't take it as
  // proof that a page opened.
  didOpenUser(row);
}
