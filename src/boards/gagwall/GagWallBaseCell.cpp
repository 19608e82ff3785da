/*
 * Builds the views of a post once, in the constructor, and makes the cell the delegate of the
 * header, the bar, the picture grid and the comment list. Filling is split in two:
 * setMessageInfoDict hands on the people and the like state, setUserZanInfo the bar and the
 * comments. The bar must have its frame before setUserZanInfo runs, because the comments are
 * placed from it. Events travel the other way, from a part through a small method to
 * myCellDelegate, with the cell as argument.
 */
#include "boards/gagwall/GagWallBaseCell.h"

#include "app/GameCommon.h"
#include "app/MImageCache.h"
#include "ui/Button.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "feed/views/CommentCell.h"
#include "feed/views/UserZanView.h"

namespace {

std::shared_ptr<ui::View> gagCellLine(const ui::Rect& frame) {
  auto line = std::make_shared<ui::View>(frame);
  line->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  return line;
}

}  // namespace

// Parts created without a frame, such as the text, its button and the delete button, have no size
// until a post is laid out. The order of the addSubview calls is also the drawing order, later
// views on top.
GagWallBaseCell::GagWallBaseCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  const double W = ui::Screen::main().size().width;
  bgView = std::make_shared<ui::View>(ui::Rect::make(0, 0, W, 50));
  bgView->setBackgroundColor(ui::Color::whiteColor());
  contentView()->addSubview(bgView);

  gagWallCellHeadView = std::make_shared<GagWallCellHeadView>(ui::Rect::make(0, 0, W, 40));
  gagWallCellHeadView->setDelegate(this);
  bgView->addSubview(gagWallCellHeadView);

  // Lies behind the text label, which is added after it, and has a picture for the highlighted
  // state only, so that a press shows as a background to the text.
  clickBtn = std::make_shared<ui::Button>();
  clickBtn->setBackgroundColor(ui::Color::clear());
  clickBtn->setBackgroundImage(ui::Image::named("line_btn_normal"), ui::ControlState::Highlighted);
  clickBtn->addGestureRecognizer(std::make_shared<ui::LongPressGestureRecognizer>([this](ui::GestureRecognizer& press) {
    // A long press recognizer also reports later states such as the end of the press; taking only
    // the first gives one report for each press.
    if (press.state() == ui::GestureRecognizerState::Began) longPressContent();
  }));
  bgView->addSubview(clickBtn);
  titleLabel = std::make_shared<ui::Label>();
  titleLabel->setFont(ui::Font::systemFont(13));
  titleLabel->setNumberOfLines(0);
  titleLabel->setBackgroundColor(ui::Color::clear());
  bgView->addSubview(titleLabel);

  delBtn = std::make_shared<ui::Button>();
  delBtn->setTitle("删除", ui::ControlState::Normal);
  delBtn->setTitleColor(ui::Color::rgb255(69, 92, 168), ui::ControlState::Normal);
  delBtn->titleLabel()->setFont(ui::Font::systemFont(12));
  delBtn->addTarget([this](ui::Control&) { delCell(); }, ui::ControlEvents::TouchUpInside);
  bgView->addSubview(delBtn);

  auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
  // Three squares in a row with 1-point gaps: at a width of 320 the side is (320 − 23) / 3 = 99,
  // and the row takes 3 × 99 + 2 = 299 points. The grid's own frame is set with each post.
  const double side = static_cast<double>(static_cast<float>((W - 23) / 3));
  layout->setMinimumInteritemSpacing(1);
  layout->setMinimumLineSpacing(1);
  layout->setItemSize({side, side});
  customPhotoCollectionView = std::make_shared<PictureCollectionView>(ui::Rect{}, layout);
  customPhotoCollectionView->setPictureCollectionViewDelegate(this);
  bgView->addSubview(customPhotoCollectionView);

  userZanView = std::make_shared<UserZanView>(ui::Rect::make(10, 100, W - 20, 33));
  userZanView->addGestureRecognizer(
      std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { sssssss(); }));
  bgView->addSubview(userZanView);

  zanMenuView = std::make_shared<ZanMenuView>(ui::Rect::make(0, 0, 103, 0));
  zanMenuView->setDelegate(this);
  bgView->addSubview(zanMenuView);

  commentTabelView = std::make_shared<GagCommentTableView>(ui::Rect::make(10, 100, W - 20, 50), ui::TableViewStyle::Plain);
  commentTabelView->setCommentTableViewDelegate(this);
  bgView->addSubview(commentTabelView);

  // Title and frame are starting values; setUserCommentInfo replaces both when it shows the
  // button.
  commentMoreBtn = std::make_shared<ui::Button>(ui::Rect::make(100, 0, 250, 20));
  commentMoreBtn->setTitle("查看更多评论", ui::ControlState::Normal);
  commentMoreBtn->setTitleColor(ui::Color::rgb255(69, 92, 168), ui::ControlState::Normal);
  commentMoreBtn->titleLabel()->setFont(ui::Font::systemFont(12));
  commentMoreBtn->setBackgroundColor(ui::Color::rgb255(240, 241, 243));
  commentMoreBtn->setHidden(true);
  commentMoreBtn->addTarget([this](ui::Control&) { loadMoreComment(); }, ui::ControlEvents::TouchUpInside);
  bgView->addSubview(commentMoreBtn);

  lineView = gagCellLine(ui::Rect::make(0, 118.5, W, 0.5));
  bgView->addSubview(lineView);
  youcaiImage = std::make_shared<ui::ImageView>(ui::Rect::make(W - 41, 0, 41, 41));
  youcaiImage->setImage(ui::Image::named("youcai_icon.png"));
  youcaiImage->setHidden(true);
  bgView->addSubview(youcaiImage);

  // From here on parts go into the content view, above the panel. The panel starts at the content
  // view's origin, so the same y means the same height for parts in either of them, and a layout
  // can use one running y for both.
  notImageView = std::make_shared<ui::ImageView>();
  notImageView->setImage(ui::Image::named("small_emtyimage"));
  notImageView->setHidden(true);
  contentView()->addSubview(notImageView);
  contentView()->addSubview(gagCellLine(ui::Rect::make(0, 0, W, 0.5)));
  tiezhengBtn = std::make_shared<ui::Button>(ui::Rect::make(0, 0, 26, 40));
  tiezhengBtn->setImage(ui::Image::named("tiezheng_normal3"), ui::ControlState::Normal);
  tiezhengBtn->addTarget([this](ui::Control&) { tiezhengBtnAction(); }, ui::ControlEvents::TouchUpInside);
  contentView()->addSubview(tiezhengBtn);
  timeLabel = std::make_shared<ui::Label>();
  timeLabel->setFont(ui::Font::systemFont(10));
  timeLabel->setTextColor(ui::Color::lightGray());
  timeLabel->setTextAlignment(ui::TextAlignment::Center);
  timeLabel->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(timeLabel);
}

// Both views are held by shared_ptr, so another holder could keep them longer than the cell. With
// the delegate cleared they cannot call into a destroyed object.
GagWallBaseCell::~GagWallBaseCell() {
  if (commentTabelView) commentTabelView->setCommentTableViewDelegate(nullptr);
  if (customPhotoCollectionView) customPhotoCollectionView->setPictureCollectionViewDelegate(nullptr);
}

void GagWallBaseCell::setMessageInfoDict(const base::Json& post) {
  // A missing user is passed on as an empty string, so the header is given a new value for each
  // post instead of keeping the last one.
  gagWallCellHeadView->setAnonymous(GameCommon::fieldText(post, "anonymous"));
  gagWallCellHeadView->setFromuserInfo(post.is_object() && post.contains("fromUser") ? post["fromUser"] : base::Json(""));
  gagWallCellHeadView->setTouserInfo(post.is_object() && post.contains("toUser") ? post["toUser"] : base::Json(""));
  setIsZan(GameCommon::fieldText(post, "isZan"));
}

void GagWallBaseCell::setIsZan(const std::string& isZan) {
  // With no value the like pictures stay as they are.
  if (GameCommon::isEmtity(isZan)) return;
  // Any number but zero means liked; text that does not start with a number parses as 0 and means
  // not liked.
  const bool liked = std::strtoll(isZan.c_str(), nullptr, 10) != 0;
  // The like state appears in two places, the likers strip and the button of the bar, and both are
  // changed here to keep them in step.
  setZanMenuImage(nullptr, nullptr, MImageCache::sharedImageCache().imageFromKey(liked ? "imisZan" : "imisNoZan"));
  zanMenuView->zanImage->setImage(ui::Image::named(liked ? "menu_zan_icon_select.png" : "menu_zan_icon.png"),
                                  ui::ControlState::Normal);
}

void GagWallBaseCell::setZanMenuImage(std::shared_ptr<ui::Image>, std::shared_ptr<ui::Image>,
                                      std::shared_ptr<ui::Image> isZanImage) {
  userZanView->setIsZanImage(std::move(isZanImage));
}

// Call it after the bar has been placed for this post, since setUserCommentInfo reads the bar's
// frame.
void GagWallBaseCell::setUserZanInfo(const base::Json& post) {
  zanMenuView->setZanAndComment(post);
  // The wall shows who liked a post on the comments page only.
  userZanView->setHidden(true);
  setUserCommentInfo(post);
}

void GagWallBaseCell::setUserCommentInfo(const base::Json& post) {
  const double W = ui::Screen::main().size().width;
  // Anything other than an array counts as no comments.
  const base::Json comments = post.is_object() && post.contains("commentList") && post["commentList"].is_array()
                                  ? post["commentList"]
                                  : base::Json::array();
  if (comments.empty()) {
    commentTabelView->setHidden(true);
    commentMoreBtn->setHidden(true);
  } else {
    commentTabelView->setHidden(false);
  }
  // For an empty list this changes nothing: the table keeps its earlier rows, which do not show
  // because it was hidden above.
  getCommentArray(comments);
  const double h = static_cast<float>(GameCommon::fieldNumber(post, "commentListHieght"));
  // The bar is 33 points high and the table starts 7 points above its foot, so that the 7-point
  // table header with the pointer overlaps the bar. With the bar at 190, the foot is at 223, the
  // table starts at 216 and the first comment at 223.
  const double barBottom = zanMenuView->frame().y() + 33;
  commentTabelView->setFrame(ui::Rect::make(10, barBottom - 7, W - 20, h));
  const std::string count = GameCommon::fieldText(post, "commentNum");
  // The total in the post decides, not the length of the list: 7 hides the button and 8 shows it.
  // A missing or unreadable count parses as 0 and hides it.
  if (std::strtoll(count.c_str(), nullptr, 10) < 8) {
    commentMoreBtn->setHidden(true);
    commentMoreBtn->setFrame({});
  } else {
    commentMoreBtn->setHidden(false);
    // Follows the table directly, so the table's frame has to be set first.
    commentMoreBtn->setFrame(ui::Rect::make(10, commentTabelView->frame().maxY(), W - 20, 20));
    commentMoreBtn->setTitle("查看全部" + count + "条评论", ui::ControlState::Normal);
  }
}

void GagWallBaseCell::getImgWithArray(const base::Json& pictures) {
  // Without pictures the grid keeps what it had; hiding it is up to the caller.
  if (!pictures.is_array() || pictures.empty()) return;
  customPhotoCollectionView->setPictures(pictures);
}

void GagWallBaseCell::getCommentArray(const base::Json& comments) {
  if (!comments.is_array() || comments.empty()) return;
  commentTabelView->setComments(base::makeJsonRef(comments));
}

// The delegate is optional, and each report below is dropped when none is set.
void GagWallBaseCell::fromUserAction(GagWallCellHeadView&) {
  if (myCellDelegate_) myCellDelegate_->fromUserAction(*this);
}
void GagWallBaseCell::toUserAction(GagWallCellHeadView&) {
  if (myCellDelegate_) myCellDelegate_->toUserAction(*this);
}
// The header's report and the cell's own button meet in tiezhengBtnAction, so the delegate sees
// one kind of event.
void GagWallBaseCell::tiezhengAction(GagWallCellHeadView&) { tiezhengBtnAction(); }
void GagWallBaseCell::tiezhengBtnAction() {
  if (myCellDelegate_) myCellDelegate_->tiezhengAction(*this);
}
void GagWallBaseCell::zanBtnAction(ZanMenuView&) {
  if (myCellDelegate_) myCellDelegate_->zanWithCircle(*this);
}
void GagWallBaseCell::commentBtnAction(ZanMenuView&) {
  if (myCellDelegate_) myCellDelegate_->pinglunWithCircle(*this);
}
// Only the position within the section is passed on, as the index of the picture.
void GagWallBaseCell::pictureView(PictureCollectionView&, const ui::IndexPath& indexPath) {
  if (myCellDelegate_) myCellDelegate_->bigImgWithCircle(*this, indexPath.item());
}
// The row is taken from the comment cell's rowNumber here, from its tag in the long press report
// and from the index path in the tap report. Whoever fills the comment cells has to keep these in
// agreement.
void GagWallBaseCell::handleConnenterNickNameButton(CommentTableView&, CommentCell& cell) {
  if (myCellDelegate_) myCellDelegate_->handleNickNameButton_HeadCell(*this, cell.rowNumber);
}
void GagWallBaseCell::handleConnenterDestUserNickNameButton(CommentTableView&, CommentCell&,
                                                            const std::string& destUserId) {
  if (myCellDelegate_) myCellDelegate_->handleDestUserNickNameButton_HeadCell(*this, destUserId);
}
void GagWallBaseCell::longPressCommentMsgLabel(CommentTableView&, CommentCell& cell) {
  if (myCellDelegate_) myCellDelegate_->longPressCommentLabelAndCopy(*this, cell, cell.tag());
}
void GagWallBaseCell::tapPressCommentMsgLabel(CommentTableView&, CommentCell& cell, const ui::IndexPath& indexPath) {
  if (myCellDelegate_) myCellDelegate_->editCommentOfYouWithCircle(*this, cell, indexPath.row);
}
void GagWallBaseCell::delCell() {
  if (myCellDelegate_) myCellDelegate_->delCellWithCell(*this);
}
void GagWallBaseCell::loadMoreComment() {
  if (myCellDelegate_) myCellDelegate_->enterCommentPageWithCell(*this);
}
void GagWallBaseCell::longPressContent() {
  if (myCellDelegate_) myCellDelegate_->onLongClickContext(*this);
}
// Bound to a tap on userZanView, so it can run only while that strip is shown; setUserZanInfo
// hides it.
void GagWallBaseCell::sssssss() {
  if (myCellDelegate_) myCellDelegate_->tapZanNickNameWithCell(*this);
}

// The height of 7 must match heightForHeader and the overlap used in setUserCommentInfo. The width
// is that of the table, the screen less 10 points on each side.
std::shared_ptr<ui::View> GagCommentTableView::viewForHeader(ui::TableView&, int64_t) {
  const double W = ui::Screen::main().size().width;
  auto header = std::make_shared<ui::View>(ui::Rect::make(0, 0, W - 20, 7));
  auto pointer = std::make_shared<ui::ImageView>(ui::Rect::make(13, 0, 16.5, 7));
  pointer->setImage(ui::Image::named("bumps_icon"));
  pointer->setBackgroundColor(ui::Color::clear());
  header->addSubview(pointer);
  return header;
}
