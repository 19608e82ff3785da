/*
 * Adds a comment list to the base post cell and registers the cell as its listener, so touches on
 * comments arrive in the handlers inherited from CircleHeadCell.
 */
#include "feed/cells/CircleOtherCell.h"

#include "ui/Color.h"
#include "ui/Screen.h"

CircleOtherCell::CircleOtherCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : CircleHeadCell(style, std::move(reuseIdentifier)) {
  const double width = ui::Screen::main().size().width;
  commentTabelView =
      std::make_shared<CommentTableView>(ui::Rect::make(60, 100, width - 70, 50), ui::TableViewStyle::Plain);
  commentTabelView->setCommentTableViewDelegate(this);
  commentTabelView->setBackgroundColor(ui::Color::rgb255(240, 241, 243));
  contentView()->addSubview(commentTabelView);
}
