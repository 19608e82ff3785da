#pragma once
// One comment under a post of the status-view feed. It draws the text layout its post's layout
// prepared, in which the author's and the reply target's names are highlights carrying their
// user dictionaries; a tap on a name goes to the row's delegate with that dictionary.

#include <memory>
#include <string>

#include "base/Json.h"
#include "feed/cells/FeedTableViewCell.h"

namespace ui {
class RichTextLabel;
class RichTextLayout;
}

class SubCommentCell;

class SubCommentCellDelegate {
 public:
  virtual ~SubCommentCellDelegate() = default;
  // The author's name was tapped.
  virtual void userNickNameOnClick(SubCommentCell& cell, const base::Json& commentUser) {}
  // The reply target's name was tapped.
  virtual void userNickNameOnClickDestUser(SubCommentCell& cell, const base::Json& destUser) {}
};

class SubCommentCell : public FeedTableViewCell {
 public:
  static constexpr double kLabelInset = 2.5;

  explicit SubCommentCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                          std::string reuseIdentifier = "SubCommentCell");

  const std::shared_ptr<const ui::RichTextLayout>& textLayout() const { return textLayout_; }
  // Keeps the layout and hands it to the label, which draws it.
  void setTextLayout(std::shared_ptr<const ui::RichTextLayout> layout);

  SubCommentCellDelegate* delegate() const { return delegate_; }
  void setDelegate(SubCommentCellDelegate* delegate) { delegate_ = delegate; }

  std::shared_ptr<ui::RichTextLabel> contentLabel;

 protected:
  void layoutSubviews() override;

 private:
  void highlightTapped(size_t location);

  std::shared_ptr<const ui::RichTextLayout> textLayout_;
  SubCommentCellDelegate* delegate_ = nullptr;
};
