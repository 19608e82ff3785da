#pragma once
// One post of the status-view feed drawn from its prepared layout: head picture, name, source,
// text, link card or picture grid (up to nine), time row with the delete text and the menu
// button, the like strip and the first comments with the "查看全部N条评论" footer. Every tap goes
// to the delegate of the row that hosts the view.

#include <array>
#include <memory>

#include "feed/cells/SubCommentCell.h"
#include "ui/TableView.h"
#include "ui/View.h"

namespace ui {
class Button;
class Image;
class RichTextLabel;
}

class FeedControl;
class WBRetweetView;
class ZanView;
class ZVCircleofFriendsLayout;
class ZVCircleofFriendsTableViewCell;

class WBStatusView : public ui::View,
                     public ui::TableViewDataSource,
                     public ui::TableViewDelegate,
                     public SubCommentCellDelegate {
 public:
  static constexpr size_t kPictureCount = 9;
  static constexpr double kNameLeft = 70;
  // How long a grid picture that did not come from the memory cache takes to fade in.
  static constexpr double kPictureFadeTime = 0.15;

  explicit WBStatusView(const ui::Rect& frame = {});
  ~WBStatusView() override;

  const std::shared_ptr<ZVCircleofFriendsLayout>& layout() const { return layout_; }
  // Tells the post's time again, as of now.
  void refreshTime();
  // Places and fills everything from the layout; what the post does not use is hidden.
  void setLayout(std::shared_ptr<ZVCircleofFriendsLayout> layout);

  // The hosting row; not owned (the row owns this view).
  ZVCircleofFriendsTableViewCell* cell = nullptr;

  std::shared_ptr<ui::View> bottomLine;
  std::shared_ptr<ui::Button> avatarView;
  std::shared_ptr<ui::RichTextLabel> nameLabel;
  std::shared_ptr<ui::RichTextLabel> sourceLabel;
  std::shared_ptr<ui::RichTextLabel> textLabel;
  std::shared_ptr<WBRetweetView> retweetView;
  std::array<std::shared_ptr<FeedControl>, kPictureCount> picViews;
  std::shared_ptr<ui::RichTextLabel> timeLabel;
  std::shared_ptr<ui::RichTextLabel> deleteLabel;
  std::shared_ptr<ui::Button> menuButton;
  std::shared_ptr<ZanView> zanView;
  std::shared_ptr<ui::Button> zanButtonView;
  std::shared_ptr<ui::TableView> commentsView;
  std::shared_ptr<ui::RichTextLabel> moreCommentLabel;
  // The comment table's footer: as wide as the table (a table stretches its footer), holding
  // `moreCommentLabel` centred at its text's width.
  std::shared_ptr<ui::View> moreCommentFooter;

  // ---- The comment table ----
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void userNickNameOnClick(SubCommentCell& row, const base::Json& commentUser) override;
  void userNickNameOnClickDestUser(SubCommentCell& row, const base::Json& destUser) override;

 private:
  void build();
  void _setImageViewWithTop(double top);
  void loadPicture(size_t index);
  static void showGridPicture(FeedControl& control, const std::shared_ptr<ui::Image>& image, bool fade);
  void longPressedComment(SubCommentCell& row, ui::GestureRecognizer& press);

  std::shared_ptr<ZVCircleofFriendsLayout> layout_;
};
