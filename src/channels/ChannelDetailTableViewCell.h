#pragma once
// One content item of a text, picture or vote channel: the author's head, name, badge and line,
// the picture, the text with its links, "全文", the vote bars and the strip with the count, the
// comment and the praise buttons. It builds its views once and hands every tap to its delegate;
// the channel's screen fills it and sizes it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/IndexPath.h"
#include "ui/LinkTextLabel.h"
#include "ui/TableViewCell.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class ChannelDetailTableViewCell;

class ChannelDetailTableViewCellDelegate {
 public:
  virtual ~ChannelDetailTableViewCellDelegate() = default;
  virtual void lookForComments(ChannelDetailTableViewCell& cell) {}
  virtual void deleteOrReport(ChannelDetailTableViewCell& cell) {}
  virtual void praseContent(ChannelDetailTableViewCell& cell) {}
  virtual void lookBigImage(ChannelDetailTableViewCell& cell) {}
  virtual void spreadContent(ChannelDetailTableViewCell& cell) {}
  virtual void lookUserInfo(ChannelDetailTableViewCell& cell) {}
};

class ChannelDetailTableViewCell : public ui::TableViewCell, public ui::LinkTextLabelDelegate {
 public:
  ChannelDetailTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  // The praise button's pictures for the level: praised levels kept to 1 to 4, others to 0 to 4,
  // so that a reused row never keeps another item's pictures.
  void countHealth(int64_t health, bool isZan);

  void linkTextLabelDidSelectLink(ui::LinkTextLabel& label, const std::string& text, ui::LinkTextKind kind) override;

  // The buttons' actions, each handed to the delegate with the cell.
  void skimButtonAction();
  void deleteButtonAction();
  void praseButtonAction();
  void lookBigImageTapAction();
  void isSpreadAction();
  void clicked();

  // Not retained.
  ChannelDetailTableViewCellDelegate* delegate = nullptr;
  ui::IndexPath indexPath;

  const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
  const std::shared_ptr<ui::ImageView>& photoImageView() const { return photoImageView_; }
  const std::shared_ptr<ui::Label>& nameLable() const { return nameLable_; }
  const std::shared_ptr<ui::Label>& dashenLable() const { return dashenLable_; }
  const std::shared_ptr<ui::Label>& titleLable() const { return titleLable_; }
  const std::shared_ptr<ui::Button>& deleteButton() const { return deleteButton_; }
  const std::shared_ptr<ui::ImageView>& contentImage() const { return contentImage_; }
  const std::shared_ptr<ui::LinkTextLabel>& contentLable() const { return contentLable_; }
  const std::shared_ptr<ui::Button>& isSpread() const { return isSpread_; }
  const std::shared_ptr<ui::View>& commentAndSkimBackView() const { return commentAndSkimBackView_; }
  const std::shared_ptr<ui::ImageView>& skimImageView() const { return skimImageView_; }
  const std::shared_ptr<ui::Label>& skimCount() const { return skimCount_; }
  const std::shared_ptr<ui::Button>& praseButton() const { return praseButton_; }
  const std::shared_ptr<ui::Button>& commemtButton() const { return commemtButton_; }
  const std::shared_ptr<ui::Label>& commentCount() const { return commentCount_; }
  const std::shared_ptr<ui::View>& voteOptionsView() const { return voteOptionsView_; }
  // The names of the praise button's pictures now shown (normal, pressed).
  const std::string& praseImageName() const { return praseImageName_; }
  const std::string& prasePressedImageName() const { return prasePressedImageName_; }

 private:
  void setPraseImages(const std::string& normal, const std::string& pressed);

  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<ui::ImageView> photoImageView_;
  std::shared_ptr<ui::Label> nameLable_;
  std::shared_ptr<ui::Label> dashenLable_;
  std::shared_ptr<ui::Label> titleLable_;
  std::shared_ptr<ui::Button> deleteButton_;
  std::shared_ptr<ui::ImageView> contentImage_;
  std::shared_ptr<ui::LinkTextLabel> contentLable_;
  std::shared_ptr<ui::Button> isSpread_;
  std::shared_ptr<ui::View> commentAndSkimBackView_;
  std::shared_ptr<ui::ImageView> skimImageView_;
  std::shared_ptr<ui::Label> skimCount_;
  std::shared_ptr<ui::Button> praseButton_;
  std::shared_ptr<ui::Button> commemtButton_;
  std::shared_ptr<ui::Label> commentCount_;
  std::shared_ptr<ui::View> voteOptionsView_;
  std::vector<std::string> zanImages_ = {"zan-b1", "zan-b2", "zan-b3", "zan-b4"};
  std::vector<std::string> noZanImages_ = {"zan-a", "zan-a1", "zan-a2", "zan-a3", "zan-a4"};
  std::vector<std::string> noZanPressedImages_ = {"zan-ab", "zan-ab1", "zan-ab2", "zan-ab3", "zan-ab4"};
  std::string praseImageName_;
  std::string prasePressedImageName_;
};
