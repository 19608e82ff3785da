#pragma once
// The base cell of every list of posts: it builds once the views every post shows (head picture,
// name, verified mark, relation buttons, origin line, topic title, text, link card, picture grid,
// time, delete button, like-and-comment menu, likes strip, all-comments button), fills the header
// of a post from its dictionary, places the likes strip and the comments under the content, and
// turns every touch into one call on its CircleHeadDelegate. Subclasses lay out the content.
// The cell's tag is its row + 100.

#include <cstdint>
#include <memory>
#include <string>

#include "base/Json.h"
#include "feed/cells/CommentTableView.h"
#include "feed/circle/CircleHeadDelegate.h"
#include "ui/TableViewCell.h"
#include "feed/views/PictureCollectionView.h"

namespace ui {
class Button;
class Image;
class ImageView;
class Label;
}
class UserZanView;

class CircleHeadCell : public ui::TableViewCell,
                       public CommentTableViewDelegate,
                       public PictureCollectionViewDelegate {
 public:
  explicit CircleHeadCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                          std::string reuseIdentifier = "cell");
  ~CircleHeadCell() override;

  // Fills the header part of the post.
  virtual void setMessageInfoDict(const base::Json& post);
  // The likes strip under the menu button, then the comments.
  void setUserZanInfo(const base::Json& post);
  void setUserCommentInfo(const base::Json& post);
  // Shows the post's topic title: 25 when shown, 0 otherwise.
  double setTopicInfo(const base::Json& post);
  void setIsZan(const std::string& isZan);
  void setZanMenuImage(std::shared_ptr<ui::Image> normal, std::shared_ptr<ui::Image> highlighted,
                       std::shared_ptr<ui::Image> isZanImage);
  void showVimageViewWithAuth(bool auth);
  static std::string headPlaceholderImage(const std::string& gender);
  void setUserShiptype(const base::Json& post);
  void getImgWithArray(const base::Json& pictures);
  void getCommentArray(const base::Json& comments);
  static std::string getDynamicTime(const std::string& createDate);

  // ---- Touches, each one call on the delegate ----
  void enterPersonCirclePage();
  void enterInfoPage();
  void pinglun();
  void zan();
  void loadMoreComment();
  void sssssss();
  void openBtnList();
  void delCell();
  void longPressContent();
  void topicOnclick();
  void guanzhuing();

  // The picture grid and the comment list report here.
  void pictureView(PictureCollectionView& grid, const ui::IndexPath& indexPath) override;
  void pictureViewImgCollCell(PictureCollectionView& grid, const ui::IndexPath& indexPath,
                              ImgCollCell& imgCollCell) override;
  void handleConnenterNickNameButton(CommentTableView& list, CommentCell& cell) override;
  void handleConnenterDestUserNickNameButton(CommentTableView& list, CommentCell& cell,
                                             const std::string& destUserId) override;
  void longPressCommentMsgLabel(CommentTableView& list, CommentCell& cell) override;
  void tapPressCommentMsgLabel(CommentTableView& list, CommentCell& cell, const ui::IndexPath& indexPath) override;

  CircleHeadDelegate* myCellDelegate() const { return delegate_; }
  void setMyCellDelegate(CircleHeadDelegate* delegate) { delegate_ = delegate; }
  bool isAttentionBtn() const { return attentionBtn_; }
  void setAttentionBtn(bool value) { attentionBtn_ = value; }
  const std::string& iShare_InfoId() const { return iShare_InfoId_; }

  int64_t rowNumber = 0;
  bool isShare = false;
  bool isRoleDetail = false;
  base::Json collArray = base::Json::array();
  base::Json commentArray = base::Json::array();

  std::shared_ptr<ui::ImageView> headImgBtn;
  std::shared_ptr<ui::ImageView> vImageView;
  std::shared_ptr<ui::Button> focusButton;
  std::shared_ptr<ui::Button> makeFriendBtn;
  std::shared_ptr<ui::Label> nickNameLabel;
  std::shared_ptr<ui::Label> iShareTxtLab;
  std::shared_ptr<ui::Button> clickBtn;
  std::shared_ptr<ui::Label> titleLabel;
  std::shared_ptr<ui::Button> topicTitleBtn;
  std::shared_ptr<ui::Label> timeLabel;
  std::shared_ptr<ui::Button> delBtn;
  std::shared_ptr<ui::Button> shareView;
  std::shared_ptr<ui::ImageView> shareImgView;
  std::shared_ptr<ui::Label> contentLabel;
  std::shared_ptr<PictureCollectionView> customPhotoCollectionView;
  std::shared_ptr<ui::ImageView> notImageView;
  std::shared_ptr<UserZanView> userZanView;
  std::shared_ptr<ui::Button> openBtn;
  std::shared_ptr<ui::ImageView> menuImageView;
  std::shared_ptr<ui::Button> zanBtn;
  std::shared_ptr<ui::Button> commentBtn;
  std::shared_ptr<ui::Button> commentMoreBtn;
  // Made by the subclasses, which are its delegate.
  std::shared_ptr<CommentTableView> commentTabelView;

  static ui::Color nameColor();
  static ui::Color verifiedNameColor();

 protected:
  void setIShare_InfoId(std::string value) { iShare_InfoId_ = std::move(value); }

  // ---- Content layout shared by the subclasses ----
  // The time text: "MessageTime" as it stands when the post has it, else from "createDate".
  static std::string timeTextOf(const base::Json& post);
  // Pictures of a text post below y1: the grid, the pictures-off marker or nothing (by `hasPictures`);
  // the time row's top (y1 itself without pictures).
  double layoutPictures(const base::Json& post, double y1, bool hasPictures);
  // The link card's text (trimmed, without line breaks) and thumbnail; the text is `textWidth`
  // wide when there is no thumbnail.
  void fillCard(const std::string& cardText, const std::string& img, double textWidth);
  // The time label and the menu button at the time row; the delete button for the own post.
  void placeTimeRow(double timeTop, bool own, double deleteX, double deleteWidth);

 private:
  CircleHeadDelegate* delegate_ = nullptr;
  bool attentionBtn_ = false;
  std::string iShare_InfoId_;
};
