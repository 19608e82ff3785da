// The gag wall family's menu row and header bar.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "boards/gagwall/GagMenuCell.h"
#include "boards/gagwall/GagWallHeadView.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"
#include "widgets/MsgNotifityView.h"

namespace gag_wall_bars_test {

namespace {

// Keeps the reported indexes in order, so a test can check the number of reports as well as their
// values.
struct Heard : GagWallHeadViewDelegate {
  std::vector<int64_t> indexes;
  void headBtnAction(GagWallHeadView&, int64_t index) override { indexes.push_back(index); }
};

TEST(GagMenuCellTest, TheRowKeepsItsBadgeHiddenUntilItsHostShowsIt) {
  const double W = ui::Screen::main().size().width;
  GagMenuCell cell(ui::TableViewCellStyle::Default, "menu");
  EXPECT_EQ(cell.headImageView->frame(), ui::Rect::make(10, 10, 36, 36));
  EXPECT_EQ(cell.titleLabel->frame(), ui::Rect::make(56, 0, 150, 60));
  // The separator lies at the foot of the 70-point row, the badge and arrow at the right edge.
  EXPECT_EQ(cell.lineLabel1->frame(), ui::Rect::make(0, 69.5, W, 0.5));
  // Badge and arrow share the same strip: on a 320-point screen the badge spans x 288 to 310 and
  // the arrow 294 to 302.
  EXPECT_EQ(cell.dotView->frame(), ui::Rect::make(W - 32, 20, 22, 18));
  EXPECT_EQ(cell.rightImage->frame(), ui::Rect::make(W - 26, 22, 8, 12));
  EXPECT_NE(cell.rightImage->image(), nullptr);
  for (const auto* part : std::vector<const ui::View*>{cell.headImageView.get(), cell.titleLabel.get(),
                                                       cell.lineLabel1.get(), cell.dotView.get(), cell.rightImage.get()})
    EXPECT_EQ(part->superview(), cell.contentView().get());

  EXPECT_TRUE(cell.dotView->isHidden());
  // A count alone must not reveal the badge; the host has to unhide it, and the count set earlier
  // is then the one shown.
  cell.dotView->setMsgCount(3);
  EXPECT_TRUE(cell.dotView->isHidden());
  cell.dotView->setHidden(false);
  EXPECT_TRUE(cell.dotView->isShowingBadge());
  EXPECT_EQ(cell.dotView->unreadCountLabel()->text(), "3");
}

TEST(GagWallHeadViewTest, AButtonOnTheBarReportsItsTagOnlyToADelegate) {
  auto window = std::make_shared<ui::Window>(ui::Rect::make(0, 0, 320, 568));
  window->makeKeyAndVisible();
  auto head = std::make_shared<GagWallHeadView>(ui::Rect::make(0, 64, 320, 31));
  window->addSubview(head);
  // The bar takes its width from the screen and its origin from the head view, so the head's own y
  // of 64 does not appear here.
  EXPECT_EQ(head->barView()->frame(), ui::Rect::make(0, 0, ui::Screen::main().size().width, 31));
  // The separator hangs just below the bar's lower edge.
  EXPECT_EQ(head->lineView()->frame().y(), 31);
  EXPECT_EQ(head->lineView()->frame().height(), 0.5);

  auto button = std::make_shared<ui::Button>(ui::Rect::make(100, 0, 60, 31));
  button->setTag(3);
  // The head owns the bar, the bar the button and the button this closure; a strong pointer here
  // would close the circle and keep all of them alive.
  std::weak_ptr<GagWallHeadView> weak = head;
  button->addTarget(
      [weak](ui::Control& sender) {
        if (auto bar = weak.lock()) bar->btnAction(static_cast<ui::Button&>(sender));
      },
      ui::ControlEvents::TouchUpInside);
  head->barView()->addSubview(button);
  window->layoutIfNeeded();

  ui::UiTestDriver driver;
  driver.tap(*button);  // no delegate: nothing to hear it
  Heard heard;
  head->setDelegate(&heard);
  driver.tap(*button);
  button->setTag(0);
  driver.tap(*button);
  // Three taps give two entries: the one made without a delegate is lost, not delivered later, and
  // tag 0 is reported like any other.
  EXPECT_EQ(heard.indexes, (std::vector<int64_t>{3, 0}));
  // The delegate is a local declared after the head, so it is destroyed first and must be unset
  // before that.
  head->setDelegate(nullptr);
  window->setHidden(true);
}

}  // namespace

}  // namespace gag_wall_bars_test
