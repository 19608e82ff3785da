/*
 * Keeps the notices in one JSON array that backs the table, and pages through them with aboutMeId_
 * as the cursor: empty asks for the first page, otherwise it is the id of the last row held.
 * viewDidLoad builds the views and sends the first request; the footer goes through refresh, which
 * moves the cursor and then asks again. Answers change the array first and the table afterwards,
 * since the row count is read straight from the array. Deleting goes by notice id rather than by
 * row, because rows can move while the request runs.
 */
#include "feed/CircleWithMeViewController.h"

#include <algorithm>

#include "messages/emoji/WBStatusHelper.h"
#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "feed/OnceDynamicViewController.h"
#include "app/MImageCache.h"
#include "media/UIImageViewNetImage.h"
#include "messages/views/UILabelPBEmojiLabel.h"
#include "net/ImageService.h"
#include "net/RequestForResultManager.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"
#include "widgets/FriendlyLoadingView.h"

namespace {

using Json = base::Json;

// Returns a copy of a nested object, or an empty object when the notice or the field is missing or
// of another type, so callers can read fields from the result without further checks.
Json aboutMeField(const Json& notice, const char* key) {
  return notice.is_object() && notice.contains(key) && notice[key].is_object() ? notice[key] : Json::object();
}

}  // namespace

CircleWithMeViewController::CircleWithMeViewController() = default;

CircleWithMeViewController::~CircleWithMeViewController() {
  // The table holds this screen as data source and delegate, and m_myTableView() hands the table
  // out as a shared pointer, so it may outlive the screen. Both links are cut here; the null check
  // covers a screen whose viewDidLoad never ran.
  if (m_myTableView_) {
    m_myTableView_->setDataSource(nullptr);
    m_myTableView_->setDelegate(nullptr);
  }
}

// Works only while a shared_ptr owns the screen, so it can't be used in the constructor or
// destructor. The request callbacks capture the result and so keep the screen alive until they are
// released.
std::shared_ptr<CircleWithMeViewController> CircleWithMeViewController::strongSelf() {
  return std::static_pointer_cast<CircleWithMeViewController>(shared_from_this());
}

void CircleWithMeViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  const ui::Size screen = ui::Screen::main().size();
  view()->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  setTopViewWithTitle("与我相关", true);
  m_myTableView_ = std::make_shared<ui::TableView>(
      ui::Rect::make(0, startX, screen.width, view()->frame().height() - startX), ui::TableViewStyle::Plain);
  m_myTableView_->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  m_myTableView_->setRowHeight(kRowHeight);
  m_myTableView_->setDataSource(this);
  m_myTableView_->setDelegate(this);
  GameCommon::setExtraCellLineHidden(*m_myTableView_);
  view()->addSubview(m_myTableView_);
  addFootView(m_myTableView_);
  hud = std::make_shared<ui::ProgressHUD>(*view());
  view()->addSubview(hud);
  // Must be in place before the request below, whose start callback looks for this view to decide
  // between the loading text and the HUD.
  baseViewAddFriendlyLoadingView(ui::Rect::make(0, startX, screen.width, screen.height - startX));
  requestAboutMeList(false);
}

// Asks for the page after aboutMeId_, or for the first page while it is empty. nextPage doesn't
// choose the page; it only keeps the HUD from showing during footer loading.
void CircleWithMeViewController::requestAboutMeList(bool nextPage) {
  Json params{{"maxSize", kPageSize}};
  if (!aboutMeId_.empty()) params["aboutMeId"] = aboutMeId_;
  auto self = strongSelf();
  RequestForResultManager::singleton().requestResult(
      params,
      [self, nextPage] {
        // The loading view counts only while it still sits on this screen's view; once it is gone,
        // the HUD takes over.
        if (self->friendlyLoadingView && self->friendlyLoadingView->superview() == self->view().get()) {
          self->showfriendlyLoadingText();
        } else if (!nextPage && self->hud) {
          self->hud->show(true);
        }
      },
      "343",
      [self](const io::HttpOperationRef&, const Json& entity) {
        self->endFooterFreshing(*self->m_myTableView_);
        if (self->hud) self->hud->hide(true);
        self->hidefriendlyLoadingText(entity);
        // An empty page leaves the rows and the table as they are, which is what happens when the
        // footer is pulled past the last notice.
        if (entity.is_array() && !entity.empty()) {
          // Without a cursor the answer replaces the list, so loading the first page again doesn't
          // double its rows. With one it is appended: 20 rows plus a full page give 40.
          if (self->aboutMeId_.empty()) self->dataArray_ = Json::array();
          for (const auto& notice : entity) self->dataArray_.push_back(notice);
          self->m_myTableView_->reloadData();
        }
      },
      [self](const io::HttpOperationRef&, const Json& failure) {
        self->errorfriendlyLoadingText();
        if (self->hud) self->hud->hide(true);
        self->endFooterFreshing(*self->m_myTableView_);
        self->showErrorMsg(failure);
      });
}

void CircleWithMeViewController::refresh() {
  // An empty list has no last row, so the cursor stays as it was. After a failed page the last row
  // is unchanged, and the next pull asks for the same page again.
  if (!dataArray_.empty()) aboutMeId_ = GameCommon::fieldText(dataArray_.back(), "aboutMeId");
  requestAboutMeList(true);
}

void CircleWithMeViewController::baseViewReloadData() { requestAboutMeList(false); }

// The prompt appears only when the first page brings nothing; anything but an array counts as
// nothing. An empty later page just hides the loading view, since rows are already showing.
void CircleWithMeViewController::hidefriendlyLoadingText(const Json& entity) {
  if ((!entity.is_array() || entity.empty()) && aboutMeId_.empty()) {
    showPromptViewWithTextBtnEnable("您还没有与我相关消息!");
    return;
  }
  hidefriendlyLoadingText();
}

void CircleWithMeViewController::requestDeleteAboutMe(const std::string& aboutMeId) {
  editAboutMeId_ = aboutMeId;
  // The id is captured by value below, so a second deletion that overwrites editAboutMeId_ doesn't
  // change which row this answer removes.
  auto self = strongSelf();
  RequestForResultManager::singleton().requestResult(
      Json{{"aboutMeId", aboutMeId}},
      [self] {
        if (self->hud) self->hud->show(true);
      },
      "344",
      [self, aboutMeId](const io::HttpOperationRef&, const Json&) {
        if (self->hud) self->hud->hide(true);
        // The notice swiped, wherever it is now.
        for (size_t i = 0; i < self->dataArray_.size(); ++i) {
          if (GameCommon::fieldText(self->dataArray_[i], "aboutMeId") != aboutMeId) continue;
          // The array shrinks before the table is told, because deleteRows makes the table compare
          // its rows with numberOfRows. The loop then stops, as the erase has shifted the later
          // indexes.
          self->dataArray_.erase(self->dataArray_.begin() + static_cast<std::ptrdiff_t>(i));
          self->m_myTableView_->deleteRows({ui::IndexPath{0, static_cast<int64_t>(i)}}, ui::TableViewRowAnimation::Right);
          break;
        }
      },
      [self](const io::HttpOperationRef&, const Json& failure) {
        if (self->hud) self->hud->hide(true);
        self->showErrorMsg(failure);
      });
}

void CircleWithMeViewController::headOnClick(CircleMeCell& cell) {
  // The tag is the row that cellForRow gave the cell. The range check covers a list that has
  // become shorter since then.
  const int64_t row = cell.tag();
  if (row < 0 || row >= static_cast<int64_t>(dataArray_.size())) return;
  toUserInfoAction(GameCommon::fieldText(aboutMeField(dataArray_[static_cast<size_t>(row)], "user"), "userid"));
}

void CircleWithMeViewController::toUserInfoAction(const std::string& userId) {
  if (GameCommon::isEmtity(userId)) return;
  auto page = ScreenRegistry::make("NewUserInfoController", base::Json{{"userId", userId}, {"className", "CircleWithMeViewController"}});
  if (!page) return;
  if (auto* navigation = navigationController()) navigation->pushViewController(page, true);
}

int64_t CircleWithMeViewController::numberOfRows(ui::TableView&, int64_t) {
  return static_cast<int64_t>(dataArray_.size());
}

double CircleWithMeViewController::commentHeight(const std::string& commentMsg) {
  // Must stay equal to the title label's width in cellForRow, or the text wraps differently from
  // what was measured. On a 375 point wide screen both are 240.
  const double width = ui::Screen::main().size().width - 135;
  return ui::TextLayout::measure(UILabelPBEmojiLabel::getStr(commentMsg), ui::Font::systemFont(14),
                                 {width, ui::TextLayout::kUnlimited})
      .height;
}

std::shared_ptr<ui::TableViewCell> CircleWithMeViewController::cellForRow(ui::TableView& tableView,
                                                                          const ui::IndexPath& indexPath) {
  // A reused cell still carries its previous row's content, so both branches below set both hidden
  // flags, and the heart image, title and commentStr are reset before the type is looked at.
  auto cell = std::dynamic_pointer_cast<CircleMeCell>(tableView.dequeueReusableCell("cell"));
  if (!cell) cell = std::make_shared<CircleMeCell>(ui::TableViewCellStyle::Default, "cell");
  cell->delegate = this;
  cell->setBackgroundColor(ui::Color::whiteColor());
  cell->setTag(indexPath.row);
  if (indexPath.row >= static_cast<int64_t>(dataArray_.size())) return cell;
  const Json& notice = dataArray_[static_cast<size_t>(indexPath.row)];
  const Json user = aboutMeField(notice, "user");
  const Json post = aboutMeField(notice, "dynamicMsg");
  const double W = ui::Screen::main().size().width;

  UIImageViewNetImage::setImageWithURL(*cell->headImgBtn,
                                       ImageService::getImageStr(Json(GameCommon::fieldText(user, "img")), 160),
                                       GameCommon::headPlaceholderImage(GameCommon::fieldText(user, "gender")));
  cell->headImgBtn->setTag(indexPath.row);
  cell->nickNameLabel->setText(GameCommon::fieldText(user, "nickname"));

  const std::string pictures = GameCommon::fieldText(post, "img");
  if (GameCommon::isEmtity(pictures)) {
    cell->contentsLabel->setHidden(false);
    cell->contentImageView->setHidden(true);
    const std::string text = GameCommon::fieldText(post, "msg");
    // The post's text stands in for a missing picture, measured within a 60 by 60 box. Only the
    // frame's size changes; its origin stays.
    const ui::Size size = ui::TextLayout::measure(text, ui::Font::systemFont(12), {60, 60}, ui::LineBreakMode::CharWrap);
    ui::Rect frame = cell->contentsLabel->frame();
    frame.size = size;
    cell->contentsLabel->setFrame(frame);
    cell->contentsLabel->setText(text);
  } else {
    cell->contentsLabel->setHidden(true);
    cell->contentImageView->setHidden(false);
    UIImageViewNetImage::setImageWithURL(*cell->contentImageView,
                                         ImageService::getImageStr(Json(GameCommon::getHeardImgId(pictures)), 120),
                                         MImageCache::sharedImageCache().imageFromKey("placeholder"));
  }

  cell->xinImage->setHidden(true);
  // Empty or non-numeric text gives 0, which matches no case below and leaves the title blank.
  const int64_t type = std::atoll(GameCommon::fieldText(notice, "type").c_str());
  double h = 0;
  cell->titleLabel->setText("");
  cell->commentStr.clear();
  if (type == 4) {
    cell->xinImage->setHidden(false);
  } else if (type == 5 || type == 7) {
    const std::string comment = GameCommon::fieldText(notice, "commentMsg");
    UILabelPBEmojiLabel::setEmojiText(*cell->titleLabel, comment);
    cell->commentStr = UILabelPBEmojiLabel::getStr(comment);
    h = commentHeight(comment);
  }
  // The time label follows the title's height. With h = 34 the title runs from 30 to 74 and the
  // time starts at 77; without a comment h is 0 and the time starts at 43.
  cell->titleLabel->setFrame(ui::Rect::make(60, 30, W - 135, h + 10));
  // A like's or a comment's time reads as it does under the post in the friend circle.
  cell->timeLabel->setText(WBStatusHelper::stringWithPostTime(GameCommon::fieldText(notice, "createDate")));
  cell->timeLabel->setFrame(ui::Rect::make(60, h + 43, W - 135, 30));
  return cell;
}

double CircleWithMeViewController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  if (indexPath.row >= static_cast<int64_t>(dataArray_.size())) return kRowHeight;
  const std::string comment = GameCommon::fieldText(dataArray_[static_cast<size_t>(indexPath.row)], "commentMsg");
  // A comment 34 high gives a row of 104, while anything up to 10 high stays at the minimum of 80.
  return std::max(kRowHeight, commentHeight(comment) + 70);
}

void CircleWithMeViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  if (indexPath.row >= static_cast<int64_t>(dataArray_.size())) return;
  const Json& notice = dataArray_[static_cast<size_t>(indexPath.row)];
  auto detail = std::make_shared<OnceDynamicViewController>();
  detail->setMessageid(GameCommon::fieldText(aboutMeField(notice, "dynamicMsg"), "id"));
  // The time passed on is the notice's own, not one taken from the post.
  detail->setTimeStr(GameCommon::fieldText(notice, "createDate"));
  if (auto* navigation = navigationController()) navigation->pushViewController(detail, true);
}

void CircleWithMeViewController::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                    const ui::IndexPath& indexPath) {
  if (style != ui::TableViewCellEditingStyle::Delete) return;
  if (indexPath.row >= static_cast<int64_t>(dataArray_.size())) return;
  requestDeleteAboutMe(GameCommon::fieldText(dataArray_[static_cast<size_t>(indexPath.row)], "aboutMeId"));
}
