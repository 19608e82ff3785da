/*
 * Shows one user's posts as a paged table under a cover header, and keeps the signed-in user's
 * newest post in the local store. The cursor aboutOthersId_ decides what a fetch does: empty, it
 * asks for the first page and the answer replaces dataArray_; set, it asks for the following page
 * and the answer is appended. Taps reach a post through the row index or the cell's tag, both of
 * which index dataArray_. Deletions go to the server first and are then taken out of the array,
 * which refreshes the stored newest post or, once the list is empty, fetches the first page again.
 * User id and nickname must be set before the view loads.
 */
#include "feed/MyCircleViewController.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "base/Date.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "feed/CircleWithMeViewController.h"
#include "feed/OnceDynamicViewController.h"
#include "app/MImageCache.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "net/RequestForResultManager.h"
#include "net/UserManager.h"
#include "store/DataStoreManager.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/MenuController.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"

namespace {

using Json = base::Json;

// The seconds of a time text in milliseconds, or nothing when the text is to be shown as it is.
std::optional<double> myCircleSeconds(const std::string& time) {
  const double value = std::atof(time.c_str());
  const std::string whole = std::to_string(static_cast<long long>(std::llround(value)));
  // Short numbers, empty text and words (which atof reads as 0) are not times and are shown
  // unchanged by the callers.
  if (time.empty() || whole.size() <= 9) return std::nullopt;
  // Dropping the last three digits turns milliseconds into seconds: "1700000000000" becomes
  // 1700000000. The input must therefore be in milliseconds; a ten-digit count of seconds would be
  // cut as well.
  return std::atof(time.substr(0, time.size() >= 3 ? time.size() - 3 : 0).c_str());
}

}  // namespace

MyCircleViewController::MyCircleViewController() = default;

MyCircleViewController::~MyCircleViewController() {
  // The observer is registered under this object's address, so it has to go before that address is
  // freed.
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (m_myTableView_) {
    m_myTableView_->setDataSource(nullptr);
    m_myTableView_->setDelegate(nullptr);
  }
}

std::shared_ptr<MyCircleViewController> MyCircleViewController::strongSelf() {
  return std::static_pointer_cast<MyCircleViewController>(shared_from_this());
}

// An empty user id is never the own list, even when the signed-in id is empty too.
bool MyCircleViewController::isOwnList() const { return !userId_.empty() && userId_ == GameCommon::myUserId(); }

std::string MyCircleViewController::getDataWithTimeDataInterval(const std::string& time) {
  const auto seconds = myCircleSeconds(time);
  if (!seconds) return time;
  const std::string text = base::formatDate(*seconds, "dd");
  base::log::debug(text);
  return text;
}

std::string MyCircleViewController::getDataWithTimeInterval(const std::string& time) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const auto seconds = myCircleSeconds(time);
  if (!seconds) return time;
  // The calendar year: a post of late December belongs to its own year.
  const base::DateComponents parts = base::dateComponents(*seconds);
  // The clamp keeps the index between 0 and 11 whatever month comes back. A post of December 2023
  // gives "Dec,2023".
  const std::string text = std::string(kMonths[std::clamp(parts.month, 1, 12) - 1]) + "," + std::to_string(parts.year);
  base::log::debug(text);
  return text;
}

std::string MyCircleViewController::getDataWithTimeMiaoInterval(const std::string& time) {
  const auto seconds = myCircleSeconds(time);
  if (!seconds) return time;
  const std::string text = base::formatDate(*seconds, "HH:mm");
  base::log::debug(text);
  return text;
}

// Splits at the commas and then drops at most one blank piece from the end: "a.jpg,b.jpg," gives
// three pieces and returns two. An empty text gives one empty piece, so the result is never empty
// and its size alone does not show that a post has pictures.
std::vector<std::string> MyCircleViewController::picturesOf(const std::string& img) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (true) {
    const size_t comma = img.find(',', start);
    pieces.push_back(img.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (pieces.size() >= 2 && (pieces.back().empty() || pieces.back() == " ")) pieces.pop_back();
  return pieces;
}

void MyCircleViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  const double W = ui::Screen::main().size().width;
  // The notification centre and the button keep their callbacks, so these hold the list weakly. A
  // strong pointer in the observer would stop the destructor from running, and the destructor is
  // what removes the observer.
  std::weak_ptr<MyCircleViewController> weak = strongSelf();
  // A post sent while the list lives reloads its first page.
  base::NotificationCenter::defaultCenter().addObserver(this, "newDynamicSend", nullptr, [weak](const base::Notification&) {
    if (auto self = weak.lock()) self->refreshDynamic();
  });
  dataArray_ = Json::array();

  m_myTableView_ = std::make_shared<ui::TableView>(ui::Rect::make(0, 0, W, view()->frame().height()),
                                                   ui::TableViewStyle::Plain);
  m_myTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  m_myTableView_->setDataSource(this);
  m_myTableView_->setDelegate(this);
  view()->addSubview(m_myTableView_);
  addheadView(m_myTableView_);
  addFootView(m_myTableView_);

  auto header = std::make_shared<ui::View>(ui::Rect::make(0, 0, W, 370));
  header->setBackgroundColor(ui::Color::whiteColor());
  topImgaeView_ = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, W, 320));
  topImgaeView_->setBackgroundColor(ui::Color::black());
  header->addSubview(topImgaeView_);
  // The same nickname is drawn twice: a translucent black copy one point to the left and one
  // lower, then the white label over it, so the name stays readable on a light cover. The shadow
  // must be added first to lie beneath.
  auto shadow = std::make_shared<ui::Label>(ui::Rect::make(W - 210, 281, 114, 30));
  shadow->setTextColor(ui::Color::black().withAlpha(0.45));
  nickNameLabel_ = std::make_shared<ui::Label>(ui::Rect::make(W - 209, 280, 114, 30));
  nickNameLabel_->setTextColor(ui::Color::whiteColor());
  for (const auto& label : {shadow, nickNameLabel_}) {
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(ui::Color::clear());
    label->setText(nickNmaeStr_);
    header->addSubview(label);
  }
  // The picture spans 276 to 356 from the top, so it straddles the lower edge of the 320-point
  // cover and ends inside the 370-point header.
  headImageView_ = std::make_shared<ui::ImageView>(ui::Rect::make(W - 90, 276, 80, 80));
  headImageView_->layer()->setCornerRadius(5);
  headImageView_->setClipsToBounds(true);
  header->addSubview(headImageView_);
  const std::string head = DataStoreManager::queryFirstHeadImageForUser_userManager(userId_);
  if (!head.empty())
    UIImageViewNetImage::setImageWithURL(*headImageView_, ImageService::getImageUrl3(Json(head), 160),
                                         MImageCache::sharedImageCache().imageFromKey("placeholder"));
  m_myTableView_->setTableHeaderView(header);

  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("加载中...");
  view()->addSubview(hud);
  setTopViewWithTitle("我的动态", true);

  aboutMeButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(W - 65, 20, 65, 44));
  aboutMeButton_->setBackgroundImage(ui::Image::named("about_me_normal.png"), ui::ControlState::Normal);
  aboutMeButton_->setBackgroundImage(ui::Image::named("about_me_click.png"), ui::ControlState::Highlighted);
  aboutMeButton_->addTarget(
      [weak](ui::Control&) {
        if (auto self = weak.lock()) self->publishInfo();
      },
      ui::ControlEvents::TouchUpInside);
  // The notices button belongs to the signed-in user's own list; the ids are compared as numbers
  // here.
  aboutMeButton_->setHidden(std::atoll(userId_.c_str()) != std::atoll(GameCommon::myUserId().c_str()));
  view()->addSubview(aboutMeButton_);

  // The first request comes last because its callbacks use the table, the cover view and the HUD
  // built above.
  getInfoFromNet(false);
}

// Fetches the page that aboutOthersId_ points to; callers wanting the newest posts clear it first.
// quiet only holds back the HUD, for pulls and background reloads.
void MyCircleViewController::getInfoFromNet(bool quiet) {
  Json params{{"userid", userId_}};
  if (!aboutOthersId_.empty()) params["aboutOthersId"] = aboutOthersId_;
  params["maxSize"] = kPageSize;
  // The strong pointer keeps the list alive until the request has been answered.
  auto self = strongSelf();
  RequestForResultManager::singleton().requestResult(
      params,
      [self, quiet] {
        if (!quiet && self->hud) {
          self->hud->setLabelText("加载中...");
          self->hud->show(true);
        }
      },
      "325",
      [self](const io::HttpOperationRef&, const Json& entity) {
        if (!entity.is_object()) {
          // Nothing to show: the list stays, and the waiting ends.
          self->endHeaderFreshing(*self->m_myTableView_);
          self->endFooterFreshing(*self->m_myTableView_);
          if (self->hud) self->hud->hide(true);
          return;
        }
        const double W = ui::Screen::main().size().width;
        UIImageViewNetImage::setImageWithURL(
            *self->topImgaeView_,
            ImageService::getImageUrl(Json(GameCommon::fieldText(entity, "coverImg")), static_cast<int64_t>(2 * W), 640));
        // An empty cursor marks a first page, so the rows are started afresh. The old ones stay
        // visible until this point, and a failed request leaves them in place.
        if (self->aboutOthersId_.empty()) self->dataArray_ = Json::array();
        if (entity.contains("dynamicMsgList") && entity["dynamicMsgList"].is_array())
          for (const auto& post : entity["dynamicMsgList"]) self->dataArray_.push_back(post);
        // The first row is the newest post, so on the own list it is stored as the latest one, and
        // an empty list removes the stored post. Other users' lists must not touch that entry.
        if (self->userId_ == GameCommon::myUserId()) {
          if (!self->dataArray_.empty()) self->setLastDy(self->dataArray_[0]);
          else DataStoreManager::deleteDSlatestDynamic(GameCommon::myUserId());
        }
        // The cursor moves to the last row once a full page is held, counting all rows and not
        // just the new ones. With 12 rows it stays empty and a footer pull reloads the first page;
        // with 20 rows it points at the 20th, and after 5 more at the 25th.
        if (self->dataArray_.size() >= kFullPage)
          self->aboutOthersId_ = GameCommon::fieldText(self->dataArray_.back(), "aboutOthersId");
        self->endHeaderFreshing(*self->m_myTableView_);
        self->endFooterFreshing(*self->m_myTableView_);
        self->m_myTableView_->reloadData();
        if (self->hud) self->hud->hide(true);
      },
      [self](const io::HttpOperationRef&, const Json& failure) {
        self->showErrorMsg(failure);
        if (self->hud) self->hud->hide(true);
        self->endHeaderFreshing(*self->m_myTableView_);
        self->endFooterFreshing(*self->m_myTableView_);
      },
      className());
}

void MyCircleViewController::refreshDynamic() {
  // A new post is the newest: the first page again.
  aboutOthersId_.clear();
  getInfoFromNet(true);
}

void MyCircleViewController::headerRefreshing() {
  // The cursor is cleared before the call because it is read both when the request is built and
  // when its answer is merged.
  aboutOthersId_.clear();
  getInfoFromNet(true);
}

// The post screen has already deleted the post, so only the local row is removed and no delete
// request is sent.
void MyCircleViewController::dynamicListDeleteOneDynamic(const Json& post) {
  deleteMyCircle(GameCommon::fieldText(post, "id"));
}

void MyCircleViewController::dynamicListAddOneDynamic(const Json&) {
  aboutOthersId_.clear();
  getInfoFromNet(true);
}

// The post is taken by value because the poster's picture, nickname and id are added to it for the
// store; the row in the list stays as the server sent it.
void MyCircleViewController::setLastDy(Json post) {
  const Json me = UserManager::singleton().getUser(GameCommon::myUserId());
  post["userimg"] = GameCommon::fieldText(me, "img");
  post["nickname"] = GameCommon::fieldText(me, "nickname");
  post["userid"] = GameCommon::myUserId();
  DataStoreManager::saveDSlatestDynamic(post);
}

int64_t MyCircleViewController::numberOfRows(ui::TableView&, int64_t) {
  return static_cast<int64_t>(dataArray_.size());
}

std::shared_ptr<ui::TableViewCell> MyCircleViewController::cellForRow(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<MyCircleCell>(tableView.dequeueReusableCell("cell"));
  if (!cell) cell = std::make_shared<MyCircleCell>(ui::TableViewCellStyle::Default, "cell");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  const int64_t r = indexPath.row;
  cell->myCellDelegate = this;
  // The tag is the cell's only link back to its post: the click and long-press handlers look the
  // post up by it. It is set anew on each use because cells are recycled between rows.
  cell->setTag(r);
  if (r >= static_cast<int64_t>(dataArray_.size())) return cell;
  const Json& post = dataArray_[static_cast<size_t>(r)];
  // Row 0 has no row above it and is compared with an empty object.
  const Json previous = r > 0 ? dataArray_[static_cast<size_t>(r - 1)] : Json::object();
  const std::string day = getDataWithTimeDataInterval(GameCommon::fieldText(post, "createDate"));
  const std::string month = getDataWithTimeInterval(GameCommon::fieldText(post, "createDate"));
  // The date is shown only on the first of several neighbouring posts from the same day. Day and
  // month text must both match, since "05" alone would join 5 March and 5 April. The labels are
  // hidden or shown on every pass, as a reused cell keeps its former state.
  const bool sameDate = day == getDataWithTimeDataInterval(GameCommon::fieldText(previous, "createDate")) &&
                        month == getDataWithTimeInterval(GameCommon::fieldText(previous, "createDate"));
  cell->dataLabel->setHidden(sameDate);
  cell->monthLabel->setHidden(sameDate);
  if (!sameDate) {
    cell->dataLabel->setText(day);
    cell->monthLabel->setText(month);
  }

  const std::string img = GameCommon::fieldText(post, "img");
  const auto pictures = picturesOf(img);
  std::string text = GameCommon::fieldText(post, "title");
  // The title is preferred, and the message body stands in when there is none.
  if (GameCommon::isEmtity(text)) text = GameCommon::fieldText(post, "msg");
  cell->titleLabel->setBackgroundColor(ui::Color::rgb255(240, 241, 243));
  cell->titleLabel->setFont(ui::Font::systemFont(12));
  cell->titleLabel->setText(text);
  const double W = ui::Screen::main().size().width;
  const double viewWidth = view()->frame().width();
  const bool withPictures = !GameCommon::isEmtity(img);
  cell->imgCountLabel->setHidden(!withPictures);
  cell->thumbImageView->setHidden(!withPictures);
  // Posts with pictures get a taller row with the text to the right of the thumbnail. The button
  // heights of 100 and 50 match those heightForRow returns, so the two places have to change
  // together, or the button no longer covers its row.
  if (withPictures) {
    cell->titleLabel->setFrame(ui::Rect::make(152, 0, W - 165, 70));
    cell->titleLabel->setNumberOfLines(3);
    cell->clickBtn->setFrame(ui::Rect::make(0, 0, viewWidth, 100));
  } else {
    cell->titleLabel->setFrame(ui::Rect::make(78, 5, W - 90, 40));
    cell->titleLabel->setNumberOfLines(2);
    cell->clickBtn->setFrame(ui::Rect::make(0, 0, viewWidth, 50));
  }
  cell->imgCountLabel->setText("(共" + std::to_string(pictures.size()) + "张)");
  UIImageViewNetImage::setImageWithURL(*cell->thumbImageView, ImageService::getImageStr(Json(img), 140));
  return cell;
}

double MyCircleViewController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  if (indexPath.row >= static_cast<int64_t>(dataArray_.size())) return 50;
  const std::string img = GameCommon::fieldText(dataArray_[static_cast<size_t>(indexPath.row)], "img");
  // A single blank counts as no picture, just like an empty text.
  return img.empty() || img == " " ? 50 : 100;
}

// Opens the post's own screen, or the article it links to. withPoster is set for a click on the
// cell's button; it allows the article route and also fills in the poster's nickname and picture
// from the stored user.
void MyCircleViewController::openPost(const Json& post, bool withPoster) {
  const std::string link = GameCommon::fieldText(post, "urlLink");
  if (withPoster && !link.empty() && link.find("infoId") != std::string::npos) {
    const size_t at = link.find("infoId=");
    // The article opens only if "infoId=" occurs exactly once. The id is all that follows those
    // seven characters, so a link ending in "infoId=42" gives "42", while a link holding the key
    // twice falls through to the post screen.
    const bool once = at != std::string::npos && link.find("infoId=", at + 1) == std::string::npos;
    if (once) {
      auto article = ScreenRegistry::make("RSSChannelDetailsViewController",
                                          base::Json{{"detailMsgId", link.substr(at + 7)}});
      if (!article) return;
      if (auto* navigation = navigationController()) navigation->pushViewController(article, true);
      return;
    }
  }
  auto detail = std::make_shared<OnceDynamicViewController>();
  detail->setMessageid(GameCommon::fieldText(post, "id"));
  // The post screen tells this list of a post it deleted.
  detail->delegate = std::static_pointer_cast<TableViewDatasourceDidChange>(strongSelf());
  detail->setTimeStr(GameCommon::fieldText(post, "createDate"));
  if (withPoster) {
    const Json poster = UserManager::singleton().getUser(GameCommon::fieldText(post, "userid"));
    detail->setNickNameStr(GameCommon::fieldText(poster, "nickname"));
    detail->setImgStr(GameCommon::fieldText(poster, "img"));
  }
  if (auto* navigation = navigationController()) navigation->pushViewController(detail, true);
}

void MyCircleViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  if (indexPath.row >= static_cast<int64_t>(dataArray_.size())) return;
  openPost(dataArray_[static_cast<size_t>(indexPath.row)], false);
}

void MyCircleViewController::onClickContext(MyCircleCell& cell) {
  // The tag may date from before rows were removed, or belong to a cell without a post, so it is
  // checked against the current array.
  if (cell.tag() < 0 || cell.tag() >= static_cast<int64_t>(dataArray_.size())) return;
  openPost(dataArray_[static_cast<size_t>(cell.tag())], true);
}

void MyCircleViewController::onLongClickContext(MyCircleCell& cell) {
  if (!isOwnList()) return;
  auto& menu = ui::MenuController::shared();
  menu.setMenuItems({});
  // The menu callback gets no cell, so the pressed row is remembered here for deleteAction.
  detailIndex = cell.tag();
  std::weak_ptr<MyCircleViewController> weak = strongSelf();
  menu.setMenuItems({ui::MenuItem{"删除", [weak] {
                                    if (auto self = weak.lock()) self->deleteAction();
                                  }}});
  ui::Rect rect = cell.clickBtn->frame();
  // Moving the target down by half the button's height makes the menu point at the middle of the
  // row: a 100-point button at 0 gives a target starting at 50. The rectangle is in the
  // coordinates of the button's superview, which is passed along with it.
  rect.origin.y += rect.height() / 2;
  menu.setTargetRect(rect, cell.clickBtn->superview());
  menu.setMenuVisible(true, true);
}

void MyCircleViewController::deleteAction() {
  ui::MenuController::shared().setMenuItems({});
  // The list may have shrunk while the menu was open, so the remembered index is checked again.
  if (detailIndex < 0 || detailIndex >= static_cast<int64_t>(dataArray_.size())) return;
  delCellWithMsgId(GameCommon::fieldText(dataArray_[static_cast<size_t>(detailIndex)], "id"));
}

// The server deletes first and the row goes only when that succeeds, so a failed request leaves
// the list as it was and shows the error.
void MyCircleViewController::delCellWithMsgId(const std::string& msgId) {
  auto self = strongSelf();
  RequestForResultManager::singleton().requestResult(
      Json{{"messageId", msgId}},
      [self] {
        if (self->hud) {
          self->hud->setLabelText("操作中...");
          self->hud->show(true);
        }
      },
      "193",
      [self, msgId](const io::HttpOperationRef&, const Json&) {
        if (self->hud) self->hud->hide(true);
        self->deleteMyCircle(msgId);
        self->showMessageWindowWithContent("删除成功", 0);
      },
      [self](const io::HttpOperationRef&, const Json& failure) {
        if (self->hud) self->hud->hide(true);
        self->showErrorMsg(failure);
      },
      className());
}

// Rebuilds the array without the given id; an unknown id changes nothing. On the own list the new
// first row becomes the stored latest post, which matters when the newest one was deleted. If no
// rows are left, the first page is fetched again, and its answer either refills the list or clears
// the stored post.
void MyCircleViewController::deleteMyCircle(const std::string& msgId) {
  Json kept = Json::array();
  for (const auto& post : dataArray_)
    if (GameCommon::fieldText(post, "id") != msgId) kept.push_back(post);
  dataArray_ = std::move(kept);
  m_myTableView_->reloadData();
  if (!dataArray_.empty()) {
    if (isOwnList()) setLastDy(dataArray_[0]);
    return;
  }
  aboutOthersId_.clear();
  getInfoFromNet(true);
}

void MyCircleViewController::publishInfo() {
  auto notices = std::make_shared<CircleWithMeViewController>();
  notices->setUserId(GameCommon::myUserId());
  // The news flag and the notice count are reset before the notices open, so they count as seen
  // from the moment of the tap.
  base::UserDefaults::standard().setString("haveMyNews", "0");
  DataStoreManager::clearMeCircleCountWithUserid(GameCommon::myUserId());
  // The list's own stack, else the selected tab's.
  ui::NavigationController* navigation = navigationController();
  // The cast gives null when the selected tab is not a navigation controller, and then no screen
  // is pushed.
  if (!navigation) navigation = dynamic_cast<ui::NavigationController*>(Custom_tabbar::showTabBar().getCurrentController());
  if (navigation) navigation->pushViewController(notices, true);
}

void MyCircleViewController::enterPersonPage() {
  auto page = ScreenRegistry::make("NewUserInfoController",
                                   base::Json{{"userId", userId_}, {"className", "MyCircleViewController"}});
  if (!page) return;
  if (auto* navigation = navigationController()) navigation->pushViewController(page, true);
}
