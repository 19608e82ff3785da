#pragma once
// One comment under a post: "author: text" or "author 回复 target: text", with the two names as
// links. A tap on a name and a long press on the text go to the row's delegate; a web address in
// the text opens outside the program when it is http or https.

#include <cstdint>
#include <memory>
#include <string>

#include "base/Json.h"
#include "ui/LinkTextLabel.h"
#include "ui/TableViewCell.h"

class CommentCell;

class CommentCellDelegate {
 public:
  virtual ~CommentCellDelegate() = default;
  virtual void handleNickNameButton(CommentCell& cell) {}
  virtual void handleDestUserNickNameButton(CommentCell& cell, const std::string& destUserId) {}
  virtual void longPressCommentLabel(CommentCell& cell) {}
};

class CommentCell : public ui::TableViewCell, public ui::LinkTextLabelDelegate {
 public:
  explicit CommentCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                       std::string reuseIdentifier = "cell1");

  // Renders the comment: the cached "commentStr" at the cached "commentCellHieght", with links
  // over the author's name and the reply target's name.
  virtual void setMessageInfoDict(const base::Json& comment);
  // The height of a display text in the comment label at the width W - 80, plus 5.
  static double heightForEmojiText(const std::string& text);
  static std::string getDestUserNickName(const base::Json& comment);
  static std::string getCommentUserNickName(const base::Json& comment);

  void longPress();
  void linkTextLabelDidSelectLink(ui::LinkTextLabel& label, const std::string& text,
                                  ui::LinkTextKind kind) override;

  int64_t rowNumber = 0;
  std::shared_ptr<ui::LinkTextLabel> commentContLabel;
  CommentCellDelegate* myCommentCellDelegate = nullptr;
};
