/*
 * Draws a post from a layout that already holds the measured texts and heights. The constructor
 * builds the views and handlers once, and setLayout refills them for each post, working downwards
 * with a running top. The view is also data source and delegate of its own comment table, whose
 * rows come from the same stored layout, so the table must be reloaded whenever that layout
 * changes. Grid pictures arrive through a callback that chooses their crop before showing them.
 * Taps and long presses are passed on through the raw cell pointer to the row's delegate.
 */
#include "feed/cells/WBStatusView.h"

#include <cmath>
#include <optional>
#include <string>

#include "base/UserDefaults.h"
#include "feed/base/FeedTableView.h"
#include "feed/cells/FeedControl.h"
#include "feed/cells/WBRetweetView.h"
#include "feed/cells/WBStatusCellDelegate.h"
#include "feed/cells/ZVCircleofFriendsTableViewCell.h"
#include "feed/cells/ZanView.h"
#include "feed/records/WBPicture.h"
#include "feed/records/WBStatus.h"
#include "feed/records/WBTextLinePositionModifier.h"
#include "feed/records/WBUser.h"
#include "feed/records/ZVCircleofFriendsLayout.h"
#include "app/MImageCache.h"
#include "media/UIButtonNetImage.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/Layer.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/RichTextLabel.h"
#include "ui/RichTextLayout.h"
#include "ui/Screen.h"
#include "ui/Touch.h"
#include "ui/Transition.h"

namespace {

double screenWidth() { return ui::Screen::main().size().width; }

// The height a layout's own line rule gives for its rows (its text height when it has none).
double ruleHeight(const ui::RichTextLayout& layout) {
  if (const auto* rule = layout.textContainer().linePositionModifier()) return rule->heightForLineCount(layout.rowCount());
  return layout.textBoundingSize().height;
}

std::shared_ptr<ui::RichTextLabel> makeLabel() {
  auto label = std::make_shared<ui::RichTextLabel>();
  label->setBackgroundColor(ui::Color::clear());
  return label;
}

}  // namespace

WBStatusView::WBStatusView(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::clear());
  build();
}

// The table was given this view as data source and delegate, and it is held by a shared pointer
// that others may copy. Clearing both keeps a table that outlives the view from calling into a
// destroyed object.
WBStatusView::~WBStatusView() {
  if (commentsView) {
    commentsView->setDataSource(nullptr);
    commentsView->setDelegate(nullptr);
  }
}

// Runs once, from the constructor. The order of the addSubview calls is also the stacking order,
// so a view added later lies above an earlier one where they overlap.
void WBStatusView::build() {
  const double W = screenWidth();
  // Looked up at each event because cell is still null while the views are being built. A non-null
  // result also proves that cell is set, which is why the handlers below may dereference it
  // without another check.
  auto delegateOf = [this]() -> WBStatusCellDelegate* { return cell ? cell->delegate() : nullptr; };

  bottomLine = std::make_shared<ui::View>();
  bottomLine->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  addSubview(bottomLine);

  avatarView = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(10, 10, 50, 50));
  avatarView->setClipsToBounds(true);
  avatarView->layer()->setCornerRadius(5);
  avatarView->setContentMode(ui::ContentMode::ScaleAspectFill);
  avatarView->addTarget(
      [this, delegateOf](ui::Control&) {
        if (auto* delegate = delegateOf()) delegate->cellDidClickUserHead(*cell);
      },
      ui::ControlEvents::TouchUpInside);
  addSubview(avatarView);

  nameLabel = makeLabel();
  sourceLabel = makeLabel();
  addSubview(nameLabel);
  addSubview(sourceLabel);

  textLabel = makeLabel();
  textLabel->setTextVerticalAlignment(ui::TextVerticalAlignment::Top);
  auto press = std::make_shared<ui::LongPressGestureRecognizer>([this, delegateOf](ui::GestureRecognizer& recognizer) {
    using State = ui::GestureRecognizerState;
    // The grey background marks the text for as long as the press lasts, whether or not a delegate
    // is there to be told.
    if (recognizer.state() == State::Began) {
      textLabel->setBackgroundColor(ui::Color::rgb255(240, 241, 243));
      if (auto* delegate = delegateOf())
        delegate->cellDidLongClickStatu(*cell, recognizer.locationInView(textLabel.get()), *textLabel);
    } else if (recognizer.state() == State::Ended || recognizer.state() == State::Cancelled) {
      textLabel->setBackgroundColor(ui::Color::clear());
    }
  });
  textLabel->addGestureRecognizer(press);
  addSubview(textLabel);

  retweetView = std::make_shared<WBRetweetView>();
  retweetView->setHidden(true);
  retweetView->addTarget(
      [this, delegateOf](ui::Control&) {
        if (auto* delegate = delegateOf()) delegate->cellDidClickLineCar(*cell, layout_);
      },
      ui::ControlEvents::TouchUpInside);
  addSubview(retweetView);

  // All nine picture views are made up front and start hidden; later fills only show, move or hide
  // them.
  for (size_t i = 0; i < kPictureCount; ++i) {
    auto picture = std::make_shared<FeedControl>(ui::Rect::make(0, 0, 100, 100));
    picture->setHidden(true);
    picture->setClipsToBounds(true);
    picture->setContentMode(ui::ContentMode::ScaleAspectFill);
    picture->setBackgroundColor(ui::Color::rgb255(240, 240, 240));
    picture->setExclusiveTouch(true);
    // The index i is captured by value, so each view reports its own place in the grid. The return
    // after the first touch that lies inside the view limits the report to one, even when several
    // touches are passed in.
    picture->setTouchBlock([this, i, delegateOf](FeedControl& control, int state, const ui::TouchSet& touches, const ui::Event*) {
      if (state != 2) return;
      for (const auto& touch : touches) {
        if (!control.bounds().contains(touch->locationInView(&control))) continue;
        if (auto* delegate = delegateOf()) delegate->cellDidClickImageAtIndex(*cell, i);
        return;
      }
    });
    picViews[i] = picture;
    addSubview(picture);
  }

  timeLabel = makeLabel();
  addSubview(timeLabel);
  deleteLabel = makeLabel();
  deleteLabel->setHighlightTapAction([this, delegateOf](ui::RichTextLabel&, const ui::RichTextLayout&, ui::TextRange, ui::Rect) {
    if (auto* delegate = delegateOf()) delegate->cellDidDeleteStatu(*cell);
  });
  addSubview(deleteLabel);

  menuButton = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(W - 10 - 38, 0, 38, 31));
  menuButton->setBackgroundColor(ui::Color::clear());
  menuButton->setImage(MImageCache::sharedImageCache().imageFromKey("zan_pl_normall"), ui::ControlState::Normal);
  menuButton->setImage(MImageCache::sharedImageCache().imageFromKey("zan_pl_click"), ui::ControlState::Highlighted);
  menuButton->addTarget(
      [this, delegateOf](ui::Control&) {
        if (auto* delegate = delegateOf()) delegate->cellDidClickEditMenu(*cell, *menuButton);
      },
      ui::ControlEvents::TouchUpInside);
  addSubview(menuButton);

  // The strip starts 2 left of the name column and still ends 10 before the screen edge: at a
  // width of 320 it runs from 68 to 310.
  zanView = std::make_shared<ZanView>(ui::Rect::make(kNameLeft - 2, 0, W - 10 - (kNameLeft - 2), 33));
  zanView->setHidden(true);
  addSubview(zanView);
  // An invisible button added after the strip, so it lies on top and takes the tap; setLayout
  // gives both the same frame and hides or shows them together.
  zanButtonView = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  zanButtonView->setBackgroundColor(ui::Color::clear());
  zanButtonView->setHidden(true);
  zanButtonView->addTarget(
      [this, delegateOf](ui::Control&) {
        if (auto* delegate = delegateOf()) delegate->cellDidMoreZanStatu(*cell);
      },
      ui::ControlEvents::TouchUpInside);
  addSubview(zanButtonView);

  commentsView = std::make_shared<FeedTableView>(ui::Rect::make(kNameLeft, 0, W - 80, 0), ui::TableViewStyle::Plain);
  commentsView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  commentsView->setBackgroundColor(ui::Color::rgb255(240, 241, 243));
  // Scrolling is off because setLayout makes the table as tall as the layout's commentsHeight, and
  // the surrounding feed does the scrolling.
  commentsView->setScrollEnabled(false);
  commentsView->setDataSource(this);
  commentsView->setDelegate(this);
  addSubview(commentsView);

  moreCommentLabel = makeLabel();
  moreCommentLabel->setFrame(ui::Rect::make(0, 0, W - 80, 20));
  // The footer is not added to this view; setLayout hands it to the comment table only for posts
  // that need it.
  moreCommentFooter = std::make_shared<ui::View>(ui::Rect::make(0, 0, W - 80, 20));
  moreCommentFooter->addSubview(moreCommentLabel);
  moreCommentLabel->setHighlightTapAction(
      [this, delegateOf](ui::RichTextLabel&, const ui::RichTextLayout& laidOut, ui::TextRange range, ui::Rect) {
        const auto* item = laidOut.highlightAt(range.location);
        // The layout is checked as well, since its status is passed along with the tap.
        if (!item || !item->highlight.userInfo.contains("moreComment") || !layout_) return;
        if (auto* delegate = delegateOf()) delegate->cellDidClickMoreComment(*cell, layout_->status);
      });
}

// Three running values carry the vertical position: h is the bottom of the text, u the height of
// the card or grid below it, and t the top of the like strip and then of the comments. A changed
// height in one block therefore shifts the blocks under it.
void WBStatusView::setLayout(std::shared_ptr<ZVCircleofFriendsLayout> layout) {
  layout_ = std::move(layout);
  // A null layout, or one without a status, is stored but the views are left untouched; the table
  // is not reloaded either.
  if (!layout_ || !layout_->status) return;
  const double W = screenWidth();
  const WBStatus& status = *layout_->status;
  bottomLine->setFrame(ui::Rect::make(0, layout_->height - 0.5, W, 0.5));

  const std::string head = status.user ? status.user->img : "";
  UIButtonNetImage::setImageWithURL(*avatarView, ImageService::getImageStr(base::Json(head), 100), ui::ControlState::Normal,
                                    ui::Image::named("people_man.png"));

  nameLabel->setTextLayout(layout_->nameTextLayout);
  const double nameWidth = layout_->nameTextLayout ? layout_->nameTextLayout->textBoundingSize().width : 0;
  nameLabel->setFrame(ui::Rect::make(kNameLeft, 10, nameWidth, 20));
  sourceLabel->setTextLayout(layout_->sourceTextLayout);
  const double sourceWidth = layout_->sourceTextLayout ? layout_->sourceTextLayout->textBoundingSize().width : 0;
  // The source follows the name at a distance of 10: a name 50 wide ends at 120 and the source
  // starts at 130.
  sourceLabel->setFrame(ui::Rect::make(kNameLeft + nameWidth + 10, 10, sourceWidth, 20));

  double h = layout_->profileHeight + 10;
  textLabel->setTextLayout(layout_->textLayout);
  textLabel->setFrame(ui::Rect::make(kNameLeft, h, W - kNameLeft - 10, layout_->textHeight));
  h += layout_->textHeight;

  double u = 0;
  retweetView->setHidden(true);
  // Card types 1 to 3 show the link card and any other value shows the grid, so a post never shows
  // both. The picture views are hidden and their addresses cleared here because an earlier post
  // may have used them.
  if (layout_->retweetCardType >= 1 && layout_->retweetCardType <= 3) {
    for (const auto& picture : picViews) {
      UIImageViewNetImage::setImageWithURL(*picture, std::nullopt);
      picture->setHidden(true);
    }
    retweetView->setHidden(false);
    retweetView->setFrame(ui::Rect::make(kNameLeft, h, W - kNameLeft - 10, layout_->retweetHeight));
    retweetView->retweetLabel->setTextLayout(layout_->retweetTextLayout);
    UIImageViewNetImage::setImageWithURL(*retweetView->retweetImageView, ImageService::getImageStr(base::Json(status.img), 120),
                                         ui::Image::named("placeholder"));
    u = layout_->retweetHeight;
  } else {
    _setImageViewWithTop(h);
    u = layout_->picHeight;
  }

  refreshTime();
  // With h 100 and u 60 the time label spans 163 to 203 and its centre is 183. The delete text and
  // the menu button are centred on that line, so the button, 31 high, starts at 167.5.
  timeLabel->setFrame(ui::Rect::make(kNameLeft, h + u + 3, 100, 40));
  const double timeCentre = h + u + 3 + 20;
  deleteLabel->setHidden(true);
  const std::string me = base::UserDefaults::standard().stringForKey("MyUserId").value_or("");
  // The delete text appears only on the user's own post. The check for an empty id matters because
  // a missing "MyUserId" also reads as empty, and two empty ids would otherwise match.
  if (status.user && !status.user->userid.empty() && status.user->userid == me) {
    deleteLabel->setHidden(false);
    deleteLabel->setTextLayout(layout_->deleteTextLayout);
    deleteLabel->setFrame(ui::Rect::make(kNameLeft + 100 + 20, timeCentre - layout_->deleteHeight / 2, 100, layout_->deleteHeight));
  }
  menuButton->setFrame(ui::Rect::make(W - 10 - 38, timeCentre - 31.0 / 2, 38, 31));

  // The like strip starts 40 below the card or grid, so h 100 and u 60 give 200. Without likes t
  // stays there and the comments move up into that place.
  double t = h + u + 40;
  if (layout_->zanHeight > 0) {
    zanView->setHidden(false);
    zanButtonView->setHidden(false);
    zanView->zanLabel->setTextLayout(layout_->zanTextLayout);
    zanView->setFrame(ui::Rect::make(kNameLeft - 2, t - 0.2, W - 10 - (kNameLeft - 2), layout_->zanHeight));
    zanButtonView->setFrame(zanView->frame());
    t += layout_->zanHeight;
  } else {
    zanView->setHidden(true);
    zanButtonView->setHidden(true);
  }

  commentsView->setFrame(ui::Rect::make(kNameLeft, t, W - kNameLeft - 10, layout_->commentsHeight));
  // The footer of the previous post is removed first, so a post with seven comments or fewer ends
  // up without one.
  commentsView->setTableFooterView(nullptr);
  if (status.commentNum > 7 && layout_->moreCommentTextLayout) {
    const double height = ruleHeight(*layout_->moreCommentTextLayout);
    const double width = layout_->moreCommentTextLayout->textBoundingSize().width;
    moreCommentLabel->setTextLayout(layout_->moreCommentTextLayout);
    // Centres the text in the footer: at a screen width of 320 the footer is 240 wide, so a text
    // of 100 starts at 70.
    moreCommentLabel->setFrame(ui::Rect::make((W - 80 - width) / 2, 0, width, height));
    moreCommentFooter->setFrame(ui::Rect::make(0, 0, W - 80, height));
    commentsView->setTableFooterView(moreCommentFooter);
  }
  // The rows are read from layout_, which was replaced at the top, so the table has to ask for
  // their number, heights and texts again.
  commentsView->reloadData();
  setNeedsDisplay();
}

// Lets the layout renew its time text before the label takes it over. The label's frame is not
// touched, so this can also be called between two fills; without a layout it does nothing.
void WBStatusView::refreshTime() {
  if (!layout_) return;
  layout_->updateTime();
  timeLabel->setTextLayout(layout_->timeTextLayout);
}

// Needs a layout with a status, which setLayout has checked. Only the first nine images get a
// view; views beyond the image count are cleared and hidden.
void WBStatusView::_setImageViewWithTop(double top) {
  const size_t n = layout_->status->images.size();
  const ui::Size side = layout_->picSize;
  for (size_t i = 0; i < kPictureCount; ++i) {
    auto& picture = *picViews[i];
    if (i >= n) {
      UIImageViewNetImage::setImageWithURL(picture, std::nullopt);
      picture.setHidden(true);
      continue;
    }
    ui::Point origin{kNameLeft, top};
    if (n > 1) {
      // Four pictures form two columns and other counts above one form three. With four pictures,
      // a side of 80 and a top of 100, the last one (i 3) falls in column 1, row 1, and so starts
      // at 152, 182.
      const size_t k = n == 4 ? 2 : 3;
      origin = {kNameLeft + static_cast<double>(i % k) * (side.width + 2), top + static_cast<double>(i / k) * (side.height + 2)};
    }
    picture.setFrame(ui::Rect{origin, side});
    picture.setHidden(false);
    // Stops a fade still running from the view's former picture; the key is the one
    // showGridPicture uses to add it.
    picture.layer()->removeAnimation("contents");
    loadPicture(i);
  }
}

// The index must be below both the image count and kPictureCount, as neither lookup is checked;
// the loop in _setImageViewWithTop sees to that.
void WBStatusView::loadPicture(size_t index) {
  const auto& picture = layout_->status->images[index];
  auto& control = *picViews[index];
  // The callback holds the view weakly, so a load that finishes late does not keep it alive and is
  // dropped once it is gone.
  std::weak_ptr<ui::View> weak = control.weak_from_this();
  // The picture is not set by the loader but in the callback, because content mode and visible
  // part depend on the picture's size and must be chosen before it shows.
  UIImageViewNetImage::setImageWithURL(
      control, ImageService::getImageUrl4(base::Json(picture->picId)), ui::Image::named("placeholder"),
      UIImageViewNetImage::kAvoidSetImage,
      [weak](const std::shared_ptr<ui::Image>& image, std::optional<int64_t>, UIImageViewNetImage::CacheType cacheType,
             const std::string&) {
        auto control = std::static_pointer_cast<FeedControl>(weak.lock());
        if (control && image) showGridPicture(*control, image, cacheType != UIImageViewNetImage::CacheType::Memory);
      });
}

void WBStatusView::showGridPicture(FeedControl& control, const std::shared_ptr<ui::Image>& image, bool fade) {
  // Pictures much taller than the square (twice as tall or more, as whole-number ratios) fill
  // its width and show their top part; all others fill the square and are cropped at the sides.
  const auto pw = static_cast<int64_t>(image->size().width);
  const auto ph = static_cast<int64_t>(image->size().height);
  // The division is between whole numbers, so r is 0 for a picture wider than tall and 1 from
  // square up to just under twice as tall. In a square view a 200 by 100 picture gives scale 0 and
  // is cropped to fill, while 100 by 150 gives scale 1 and shows its top part.
  const double r = pw == 0 ? 0 : static_cast<double>(ph / pw);
  const ui::Size side = control.bounds().size;
  const double scale = r / (side.height / side.width);
  // A view without width and height makes the ratio 0 / 0 and scale not a number; it is then
  // treated like a wide picture.
  if (std::isnan(scale) || scale < 0.99) {
    control.setContentMode(ui::ContentMode::ScaleAspectFill);
    // Back to the whole picture, since the view may still carry the cut of a tall one shown
    // before.
    control.layer()->setContentsRect(ui::Rect::make(0, 0, 1, 1));
  } else {
    control.setContentMode(ui::ContentMode::ScaleToFill);
    // Keeps the full width and the top pw / ph of the height: a 100 by 400 picture shows its top
    // quarter, a 100 by 100 piece that fills a square view undistorted.
    control.layer()->setContentsRect(
        ui::Rect::make(0, 0, 1, static_cast<double>(static_cast<float>(pw) / static_cast<float>(ph))));
  }
  control.setImage(image);
  // Pictures from the memory cache appear at once; the others fade in.
  if (!fade) return;
  auto transition = ui::Transition::create(ui::TransitionType::Fade);
  transition->setDuration(kPictureFadeTime);
  transition->setTimingFunction(ui::TimingFunction::easeOut());
  control.layer()->addAnimation(transition, "contents");
}

int64_t WBStatusView::numberOfRows(ui::TableView&, int64_t) {
  return layout_ ? static_cast<int64_t>(layout_->commentsLayout.size()) : 0;
}

double WBStatusView::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  // A row outside the current layout gets height 0 instead of reading past the end of the list.
  if (!layout_ || indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= layout_->commentsLayout.size()) return 0;
  return ruleHeight(*layout_->commentsLayout[static_cast<size_t>(indexPath.row)]);
}

std::shared_ptr<ui::TableViewCell> WBStatusView::cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto row = std::dynamic_pointer_cast<SubCommentCell>(tableView.dequeueReusableCell("SubCommentCell"));
  if (!row) {
    row = std::make_shared<SubCommentCell>(ui::TableViewCellStyle::Default, "SubCommentCell");
    row->setBackgroundColor(ui::Color::clear());
    std::weak_ptr<SubCommentCell> weakRow = row;
    // The recognizer is added only when a row is created, so reused rows do not collect several.
    // It captures the row weakly because the row owns the recognizer, and a strong capture would
    // keep both alive for good.
    row->addGestureRecognizer(std::make_shared<ui::LongPressGestureRecognizer>([this, weakRow](ui::GestureRecognizer& press) {
      if (auto strong = weakRow.lock()) longPressedComment(*strong, press);
    }));
  }
  row->setDelegate(this);
  // The index is not checked here; it relies on the table asking only for rows that numberOfRows
  // has reported for the current layout.
  row->setTextLayout(layout_->commentsLayout[static_cast<size_t>(indexPath.row)]);
  return row;
}

void WBStatusView::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  // Removes the selection straight away, so the row does not stay highlighted after the tap.
  tableView.deselectRow(indexPath, true);
  if (cell && cell->delegate()) cell->delegate()->cellDidClickComment(*cell, indexPath.row);
}

// Reports once per press, at its start. The row's position is looked up at that moment because a
// reused row may show a different comment than when its recognizer was made; a row no longer in
// the table is ignored.
void WBStatusView::longPressedComment(SubCommentCell& row, ui::GestureRecognizer& press) {
  if (press.state() != ui::GestureRecognizerState::Began || !cell || !cell->delegate()) return;
  const auto indexPath = commentsView->indexPathForCell(row);
  if (!indexPath) return;
  cell->delegate()->cellDidLongClickComment(*cell, indexPath->row, press.locationInView(&row), row);
}

// Name taps inside a comment row arrive here through the delegate set in cellForRow and are passed
// on with this view's hosting row in place of the comment row.
void WBStatusView::userNickNameOnClick(SubCommentCell&, const base::Json& commentUser) {
  if (cell && cell->delegate()) cell->delegate()->cellDidClickCommentUser(*cell, commentUser);
}

void WBStatusView::userNickNameOnClickDestUser(SubCommentCell&, const base::Json& destUser) {
  if (cell && cell->delegate()) cell->delegate()->cellDidClickDestUser(*cell, destUser);
}
