#pragma once
// One comment of a channel item: the author's head and name, the time, and the text, prefixed
// "回复 <name>:" for a reply. A tap on the head and a long press on the row go to the delegate.

#include <memory>

#include "base/Json.h"
#include "ui/GestureRecognizer.h"
#include "ui/LinkTextLabel.h"
#include "ui/TableViewCell.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

class ChannelCommentListCell;

class ChannelCommentListCellDelegate {
 public:
  virtual ~ChannelCommentListCellDelegate() = default;
  virtual void userHeadOnClick(ChannelCommentListCell& cell) {}
  virtual void commentOnLongClick(ChannelCommentListCell& cell) {}
};

class ChannelCommentListCell : public ui::TableViewCell, public ui::GestureRecognizerDelegate {
 public:
  ChannelCommentListCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  // Fills and lays out the row from a comment record.
  void setContentMessage(const base::Json& message);
  // The row's text of a record: the body, after "回复 <alias or nickname>:" for a reply.
  static std::string commentText(const base::Json& message);

  void headButtonClick();
  void longPress(ui::GestureRecognizer& recognizer);
  // The long press works beside the table's own gestures.
  bool gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer& recognizer,
                                                      ui::GestureRecognizer& other) override {
    return true;
  }

  // Not retained.
  ChannelCommentListCellDelegate* delegate = nullptr;

  const std::shared_ptr<ui::Button>& headImageV() const { return headImageV_; }
  const std::shared_ptr<ui::Label>& nickNameLabel() const { return nickNameLabel_; }
  const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<ui::LinkTextLabel>& commentLabel() const { return commentLabel_; }
  const std::shared_ptr<ui::View>& lineView() const { return lineView_; }

 private:
  std::shared_ptr<ui::Button> headImageV_;
  std::shared_ptr<ui::Label> nickNameLabel_;
  std::shared_ptr<ui::Label> timeLabel_;
  std::shared_ptr<ui::LinkTextLabel> commentLabel_;
  std::shared_ptr<ui::View> lineView_;
};
