#pragma once
// A row of the gag wall: the white panel of one post with its header, text, pictures (or the
// no-picture sign), the evidence button, the time, the like and comment bar and the first
// comments with a see-all button. It shows what the post record and its cached heights say and
// reports every tap and long press to its delegate with itself; the post is the list entry at
// the cell's tag − 100.

#include <cstdint>
#include <memory>
#include <string>

#include "base/Json.h"
#include "boards/gagwall/GagWallCellHeadView.h"
#include "boards/gagwall/ZanMenuView.h"
#include "feed/cells/CommentTableView.h"
#include "ui/TableViewCell.h"
#include "feed/views/PictureCollectionView.h"

namespace ui {
class Button;
class Image;
class ImageView;
class Label;
}  // namespace ui

class GagWallBaseCell;
class UserZanView;
class GagCommentTableView;

class GagWallBaseCellDelegate {
 public:
  virtual ~GagWallBaseCellDelegate() = default;
  virtual void handleNickNameButton_HeadCell(GagWallBaseCell& cell, int64_t row) {}
  virtual void handleDestUserNickNameButton_HeadCell(GagWallBaseCell& cell, const std::string& destUserId) {}
  virtual void pinglunWithCircle(GagWallBaseCell& cell) {}
  virtual void zanWithCircle(GagWallBaseCell& cell) {}
  virtual void bigImgWithCircle(GagWallBaseCell& cell, int64_t index) {}
  virtual void editCommentOfYouWithCircle(GagWallBaseCell& cell, CommentCell& comment, int64_t row) {}
  virtual void enterCommentPageWithCell(GagWallBaseCell& cell) {}
  virtual void tapZanNickNameWithCell(GagWallBaseCell& cell) {}
  virtual void delCellWithCell(GagWallBaseCell& cell) {}
  virtual void onLongClickContext(GagWallBaseCell& cell) {}
  virtual void longPressCommentLabelAndCopy(GagWallBaseCell& cell, CommentCell& comment, int64_t row) {}
  virtual void fromUserAction(GagWallBaseCell& cell) {}
  virtual void toUserAction(GagWallBaseCell& cell) {}
  virtual void tiezhengAction(GagWallBaseCell& cell) {}
};

class GagWallBaseCell : public ui::TableViewCell,
                        public CommentTableViewDelegate,
                        public PictureCollectionViewDelegate,
                        public ZanMenuViewDelegate,
                        public GagWallCellHeadViewDelegate {
 public:
  static constexpr int64_t kTagBase = 100;

  explicit GagWallBaseCell(std::string reuseIdentifier);
  ~GagWallBaseCell() override;

  // The header and the like state.
  virtual void setMessageInfoDict(const base::Json& post);
  void setIsZan(const std::string& isZan);
  // Only the third picture is used: the likers strip's icon.
  void setZanMenuImage(std::shared_ptr<ui::Image> normal, std::shared_ptr<ui::Image> highlighted,
                       std::shared_ptr<ui::Image> isZanImage);
  // The like bar, the likers strip (always hidden on the wall) and the comments.
  void setUserZanInfo(const base::Json& post);
  void setUserCommentInfo(const base::Json& post);
  void getImgWithArray(const base::Json& pictures);
  void getCommentArray(const base::Json& comments);

  // Not owned: the wall sets itself before every post.
  GagWallBaseCellDelegate* myCellDelegate() const { return myCellDelegate_; }
  void setMyCellDelegate(GagWallBaseCellDelegate* delegate) { myCellDelegate_ = delegate; }
  int64_t rowNumber = 0;
  int64_t commentCount = 0;
  bool attentionBtn = false;

  // ---- Reports of the parts ----
  void fromUserAction(GagWallCellHeadView& head) override;
  void toUserAction(GagWallCellHeadView& head) override;
  void tiezhengAction(GagWallCellHeadView& head) override;
  void zanBtnAction(ZanMenuView& menu) override;
  void commentBtnAction(ZanMenuView& menu) override;
  void pictureView(PictureCollectionView& grid, const ui::IndexPath& indexPath) override;
  void handleConnenterNickNameButton(CommentTableView& list, CommentCell& cell) override;
  void handleConnenterDestUserNickNameButton(CommentTableView& list, CommentCell& cell,
                                             const std::string& destUserId) override;
  void longPressCommentMsgLabel(CommentTableView& list, CommentCell& cell) override;
  void tapPressCommentMsgLabel(CommentTableView& list, CommentCell& cell, const ui::IndexPath& indexPath) override;
  void delCell();
  void loadMoreComment();
  void tiezhengBtnAction();
  void longPressContent();
  // A tap on the likers strip.
  void sssssss();

  std::shared_ptr<ui::View> bgView;
  std::shared_ptr<GagWallCellHeadView> gagWallCellHeadView;
  std::shared_ptr<ui::Button> clickBtn;
  std::shared_ptr<ui::Label> titleLabel;
  std::shared_ptr<ui::Button> delBtn;
  std::shared_ptr<PictureCollectionView> customPhotoCollectionView;
  std::shared_ptr<ui::ImageView> notImageView;
  std::shared_ptr<UserZanView> userZanView;
  std::shared_ptr<ZanMenuView> zanMenuView;
  std::shared_ptr<GagCommentTableView> commentTabelView;
  std::shared_ptr<ui::Button> commentMoreBtn;
  std::shared_ptr<ui::View> lineView;
  std::shared_ptr<ui::ImageView> youcaiImage;
  std::shared_ptr<ui::Button> tiezhengBtn;
  std::shared_ptr<ui::Label> timeLabel;

 private:
  GagWallBaseCellDelegate* myCellDelegate_ = nullptr;
};

// The comment list inside a post: the comment rows under a small pointer joining them to the bar.
class GagCommentTableView : public CommentTableView {
 public:
  GagCommentTableView(const ui::Rect& frame, ui::TableViewStyle style) : CommentTableView(frame, style) {}
  double heightForHeader(ui::TableView& tableView, int64_t section) override { return 7; }
  std::shared_ptr<ui::View> viewForHeader(ui::TableView& tableView, int64_t section) override;
};
