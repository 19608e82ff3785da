/*
 * Loads a list of likers page by page and shows it in a table. The cursor zanId_ steers the
 * paging: a header pull clears it, a footer pull takes it from the last row, and a successful
 * answer replaces the rows when it is empty and appends to them otherwise. The message id, like
 * count and page kind must be set before the view loads, because loading builds the title and
 * sends the first request. Rows stay as JSON in resultArray_, where the cells read their fields
 * and leave their icon keys for the next time.
 */
#include "feed/FriendsForZanMeController.h"

#include "app/DateTimeManager.h"
#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "base/UserDefaults.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "net/RequestForResultManager.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "widgets/FriendlyLoadingView.h"
#include "profile/views/activeBaseCell.h"

namespace {

using Json = base::Json;

}  // namespace

FriendsForZanMeController::FriendsForZanMeController() = default;

// The table was given plain pointers to this object and, being shared with the view tree, can
// outlive it, so both pointers are cleared here. The table is null if the view never loaded.
FriendsForZanMeController::~FriendsForZanMeController() {
  if (m_myTableView_) {
    m_myTableView_->setDataSource(nullptr);
    m_myTableView_->setDelegate(nullptr);
  }
}

// The controller must already be owned by a shared_ptr when this runs; called from the
// constructor, shared_from_this would throw.
std::shared_ptr<FriendsForZanMeController> FriendsForZanMeController::strongSelf() {
  return std::static_pointer_cast<FriendsForZanMeController>(shared_from_this());
}

// Only the exact text "0" gives the man's picture; an empty or unknown gender takes the other one.
std::string FriendsForZanMeController::headPlaceholderImage(const std::string& gender) {
  return gender == "0" ? "people_man.png" : "people_woman.png";
}

// The text is read as a number, so "0", an empty text and a text with no leading number all give
// "gender_boy".
std::string FriendsForZanMeController::genderImage(const std::string& gender) {
  return std::atoll(gender.c_str()) != 0 ? "gender_girl" : "gender_boy";
}

void FriendsForZanMeController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  resultArray_ = Json::array();
  zanId_.clear();
  const ui::Size screen = ui::Screen::main().size();
  m_myTableView_ = std::make_shared<ui::TableView>(
      ui::Rect::make(0, startX, screen.width, view()->frame().height() - startX), ui::TableViewStyle::Plain);
  m_myTableView_->setBackgroundColor(ui::Color::rgb255(247, 247, 247));
  m_myTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  m_myTableView_->setDataSource(this);
  m_myTableView_->setDelegate(this);
  GameCommon::setExtraCellLineHidden(*m_myTableView_);
  view()->addSubview(m_myTableView_);
  addheadView(m_myTableView_);
  addFootView(m_myTableView_);
  hud = std::make_shared<ui::ProgressHUD>(*view());
  view()->addSubview(hud);
  setTopViewWithTitle("赞过的人(" + zanNum_ + ")", true);
  baseViewAddFriendlyLoadingView(ui::Rect::make(0, startX, screen.width, screen.height - startX));
  friendlyLoadingView->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  // The reload button's callback lives as long as the loading view, so it holds the controller
  // weakly; a strong pointer there could keep the two alive through each other.
  std::weak_ptr<FriendsForZanMeController> weak = strongSelf();
  friendlyLoadingView->setReloadButtonClickedCompleted([weak] {
    if (auto self = weak.lock()) self->getFriendListFromNet(self->messageid_, false);
  });
  getFriendListFromNet(messageid_, false);
}

void FriendsForZanMeController::headerRefreshing() {
  // With the cursor empty the request asks for the first page and its answer replaces the rows.
  // The old rows stay on screen until then.
  zanId_.clear();
  getFriendListFromNet(messageid_, true);
}

void FriendsForZanMeController::footerRefreshing() {
  // The next page starts after the last row held, whose cursor field is "id" for a judgement and
  // "zanId" for a post. With no rows the cursor is empty, so a footer pull asks for the first
  // page.
  zanId_ = resultArray_.empty() ? "" : GameCommon::fieldText(resultArray_.back(), isPigPage_ ? "id" : "zanId");
  getFriendListFromNet(messageid_, true);
}

// Sends the request for one page; nothing is sent without a "MyToken" entry. The two page kinds
// differ in request code and in the names of the id and cursor parameters, and the cursor is left
// out for a first page. isRefer affects only whether the progress HUD may show, not which page is
// fetched.
void FriendsForZanMeController::getFriendListFromNet(const std::string& messageId, bool isRefer) {
  if (!base::UserDefaults::standard().hasKey("MyToken")) return;
  Json params = Json::object();
  std::string code;
  if (isPigPage_) {
    code = "409";
    params["judgeId"] = messageId;
    params["userid"] = GameCommon::myUserId();
    params["maxSize"] = kPageSize;
    if (!zanId_.empty()) params["praiseId"] = zanId_;
  } else {
    code = "329";
    params["messageId"] = messageId;
    if (!zanId_.empty()) params["zanId"] = zanId_;
    params["maxSize"] = kPageSize;
  }
  // The callbacks hold the controller strongly, so it and its table still exist when the answer
  // comes, even if the screen was popped meanwhile.
  auto self = strongSelf();
  RequestForResultManager::singleton().requestResult(
      params,
      [self, isRefer] {
        // One waiting sign at a time: the full loading view while it is still attached, else the
        // HUD, and neither for a pull, which has its own header or footer.
        if (self->friendlyLoadingView && self->friendlyLoadingView->superview() == self->view().get()) {
          self->friendlyLoadingView->showFriendlyLoadingViewWithText("加载中...", true);
        } else if (!isRefer && self->hud) {
          self->hud->show(true);
        }
      },
      code,
      [self](const io::HttpOperationRef&, const Json& entity) {
        self->hidefriendlyLoadingText(entity);
        self->endHeaderFreshing(*self->m_myTableView_);
        self->endFooterFreshing(*self->m_myTableView_);
        if (self->hud) self->hud->hide(true);
        if (!entity.is_array()) return;
        // An empty cursor means this answer is a first page, so the old rows go before the new
        // ones are added. An empty first page therefore empties the list, while an empty later
        // page leaves it unchanged.
        if (self->zanId_.empty()) self->resultArray_ = Json::array();
        for (const auto& row : entity) self->resultArray_.push_back(row);
        self->m_myTableView_->reloadData();
      },
      [self](const io::HttpOperationRef&, const Json& failure) {
        if (self->friendlyLoadingView) self->friendlyLoadingView->showReloadViewWithText("加载失败，轻触屏幕重新加载");
        self->endHeaderFreshing(*self->m_myTableView_);
        self->endFooterFreshing(*self->m_myTableView_);
        if (self->hud) self->hud->hide(true);
        self->showErrorMsg(failure);
      },
      className());
}

// Decides between the list and the "no data" prompt. The prompt appears only when a first page
// brings no rows; an empty later page merely means the end was reached, and the rows already
// loaded must stay visible.
void FriendsForZanMeController::hidefriendlyLoadingText(const Json& entity) {
  if (!friendlyLoadingView) return;
  if (entity.is_array() && !entity.empty()) {
    friendlyLoadingView->hideLoadingView();
  } else if (zanId_.empty()) {
    friendlyLoadingView->showPromptViewWithTextBtnEnable("暂无数据!");
  } else {
    friendlyLoadingView->hideLoadingView();
  }
}

int64_t FriendsForZanMeController::numberOfRows(ui::TableView&, int64_t) {
  return static_cast<int64_t>(resultArray_.size());
}

std::shared_ptr<ui::TableViewCell> FriendsForZanMeController::cellForRow(ui::TableView& tableView,
                                                                         const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<activeBaseCell>(tableView.dequeueReusableCell("cell"));
  if (!cell) cell = std::make_shared<activeBaseCell>(ui::TableViewCellStyle::Default, "cell");
  // A row beyond the data gets a bare cell, so the index below stays in range.
  if (indexPath.row >= static_cast<int64_t>(resultArray_.size())) return cell;
  Json& row = resultArray_[static_cast<size_t>(indexPath.row)];
  const std::string gender = GameCommon::fieldText(row, "gender");
  cell->nameLabel->setText(GameCommon::fieldText(row, "nickname"));
  cell->sexImg->setImage(ui::Image::named(gender == "0" ? "boyboy" : "girlgirl"));
  cell->sexImg->setFrame(ui::Rect::make(79, 12, 14, 14));
  cell->nameLabel->setFrame(ui::Rect::make(98, 9, 90, 20));
  UIImageViewNetImage::setImageWithURL(*cell->headImageV,
                                       ImageService::getImageStr(Json(GameCommon::fieldText(row, "img")), 80),
                                       ui::Image::named(headPlaceholderImage(gender)));
  const std::string msg = GameCommon::fieldText(row, "msg");
  cell->distLabel->setText(GameCommon::isEmtity(msg) ? "暂无动态" : msg);
  cell->timeLabel->setText(DateTimeManager::singleton().compareDynamicTime(Json(GameCommon::fieldText(row, "createDate"))));
  // The icons are looked up once and kept in the row.
  if (row.is_object() && row.contains("gameIconsArray") && row["gameIconsArray"].is_array()) {
    cell->setGameIconUIViewWithImage(row["gameIconsArray"]);
  } else {
    // The first showing of a row turns its game ids into icon keys, which are written into the row
    // itself; this is why the row is taken by a non-const reference. A first-page reload replaces
    // the rows and drops the stored keys with them. Missing ids count as an empty list.
    Json ids = Json::array();
    for (const auto& id : GameCommon::getGameids(GameCommon::fieldText(row, "gameids")).value_or(std::vector<std::string>{}))
      ids.push_back(id);
    const std::vector<std::string> keys = cell->setGameIconUIView(ids);
    if (row.is_object()) row["gameIconsArray"] = keys;
  }
  return cell;
}

void FriendsForZanMeController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  if (indexPath.row >= static_cast<int64_t>(resultArray_.size())) return;
  ToUserInfoPage(GameCommon::fieldText(resultArray_[static_cast<size_t>(indexPath.row)], "userid"));
}

void FriendsForZanMeController::ToUserInfoPage(const std::string& userId) {
  auto page = ScreenRegistry::make("NewUserInfoController", base::Json{{"userId", userId}, {"className", "FriendsForZanMeController"}});
  // The profile screen is made by name through the registry, and without a page or a navigation
  // controller the tap does nothing.
  if (!page) return;
  if (auto* navigation = navigationController()) navigation->pushViewController(page, true);
}
