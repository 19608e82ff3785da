#pragma once
// The comments of one channel item, newest first, page by page ("770"). The user comments or
// replies to another's comment ("766") from the input bar at the bottom, with the system keyboard
// or the emoji keys, and deletes a comment ("782") when he wrote it or the item. Every added and
// deleted comment is announced ("addChannelComment", "deleteChannelComment") with the item's id.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "channels/ChannelCommentListCell.h"
#include "ui/GrowingTextView.h"
#include "ui/TableView.h"
#include "messages/views/EmojiView.h"

namespace ui {
class Button;
class ImageView;
class LinkTextLabel;
}  // namespace ui

class ChannelCommentListViewController : public BaseViewController,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate,
                                         public ui::GrowingTextViewDelegate,
                                         public EmojiViewDelegate,
                                         public ChannelCommentListCellDelegate {
 public:
  static constexpr double kInputBarHeight = 44;
  static constexpr double kEmojiHeight = 253;
  static constexpr double kMoveDuration = 0.3;

  ~ChannelCommentListViewController() override;

  void viewDidLoad() override;
  void requestCommentlList();
  void headerRefreshing() override;
  void footerRefreshing() override;
  void baseViewReloadData() override;

  // Sends the input as a comment, or as a reply to the selected comment while the prompt names
  // its author.
  void okButtonClick();
  void commitComment(const base::JsonRef& record, const base::Json& params);
  base::Json createCommentUser() const;
  void deleteAction();

  // ---- Input ----
  void emojiBtnClicked();
  void showEmojiScrollView();
  void showKeyboardView();
  void hideEmoji();
  void hideKeyView();
  void autoMovekeyBoard(double offset);
  void keyboardWillShow(double height);
  void keyboardWillHide();

  void selectedEmoji(const std::string& text) override;
  void deleteEmojiStr() override;
  void emojiSendBtnDo() override;
  bool growingTextViewShouldReturn(ui::GrowingTextView& view) override;
  void willChangeHeight(ui::GrowingTextView& view, double height) override;

  void userHeadOnClick(ChannelCommentListCell& cell) override;
  void commentOnLongClick(ChannelCommentListCell& cell) override;

  // ---- Table ----
  int64_t numberOfSections(ui::TableView& tableView) override { return 1; }
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForHeader(ui::TableView& tableView, int64_t section) override { return 0; }
  double heightForFooter(ui::TableView& tableView, int64_t section) override { return 0; }
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

  // The row height of a comment's body: 60.5 up to a 21-point text, else its height plus 39.5.
  static double rowHeight(const std::string& body);
  // The same for a body text of the given height.
  static double rowHeightForTextHeight(double textHeight);

  std::string contentId;
  std::string contentUserId;
  uint32_t commentInputType = 0;

  const std::vector<base::JsonRef>& comments() const { return comments_; }
  const std::string& requestLastId() const { return requestLastId_; }
  int64_t operationIndex() const { return operationIndex_; }
  const std::shared_ptr<ui::GrowingTextView>& textView() const { return textView_; }
  const std::shared_ptr<EmojiView>& theEmojiView() const { return theEmojiView_; }
  const std::shared_ptr<ui::View>& inPutView() const { return inPutView_; }
  const std::shared_ptr<ui::Button>& emojiBtn() const { return emojiBtn_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

 private:
  std::weak_ptr<ChannelCommentListViewController> weakComments();
  void makeEmojiView();

  std::vector<base::JsonRef> comments_;
  // The comment whose author the prompt names: a send replies to it.
  base::JsonRef replyComment_;
  std::string requestLastId_;
  int64_t operationIndex_ = 0;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::View> inPutView_;
  std::shared_ptr<ui::GrowingTextView> textView_;
  std::shared_ptr<ui::Button> emojiBtn_;
  std::shared_ptr<EmojiView> theEmojiView_;
};
