/*
 * Opens a share sheet over a window and checks its grid, its slide in and out, and which choices
 * reach the listener. A menu in JSON describes the items; the default one depends on which client
 * apps the SDK singletons report as installed. A tap on an active item or on cancel informs the
 * delegate and then closes the sheet after a delay, so tests wait with the driver before looking
 * at the superview.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sdk/QQ.h"
#include "sdk/WeChat.h"
#include "sdk/Weibo.h"
#include "ui/Button.h"
#include "ui/Control.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"
#include "widgets/ShareMenuController.h"

namespace share_menu_controller_test {

namespace {

using base::Json;

// Records the reported positions and counts cancels separately, so a test can tell a choice, a
// cancel and a silent close apart.
struct Listener : ShareMenuControllerDelegete {
  std::vector<int64_t> chosen;
  int cancels = 0;
  void clickShareBtn(ShareMenuController&, int64_t shareType, ui::Button*) override { chosen.push_back(shareType); }
  void clickCancleBtn(ShareMenuController&, ui::Button*) override { ++cancels; }
};

class ShareMenuControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    // The SDK objects are shared by the whole process, so a client marked as missing in one test
    // would otherwise change the default menu of later ones.
    sdk::WeChat::shared().setInstalled(true);
    sdk::QQ::shared().setInstalled(true);
    sdk::Weibo::shared().setInstalled(true);
  }

  std::shared_ptr<ShareMenuController> open(const Json& menu) {
    // The window is handed over as a raw pointer, so the fixture has to keep it alive for as long
    // as the sheet is used.
    auto sheet = std::make_shared<ShareMenuController>(window_->bounds(), menu, window_.get());
    sheet->setDelegate(&listener_);
    sheet->show();
    return sheet;
  }

  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  Listener listener_;
  ui::UiTestDriver driver_;
};

TEST_F(ShareMenuControllerTest, GridLayoutAndSlideTimes) {
  const double width = ui::Screen::main().bounds().width();
  // Four columns share what the margins and gaps leave. For a width of 320, side is 241 / 4 =
  // 60.25 and the columns start 76.75 apart, so the last one ends at 305.5.
  const double side = (width - 79) / 4;
  // Two rows of button and caption plus the cancel area: for a width of 320 this is 2 × 115.25 +
  // 61 = 291.5, which puts the cancel button at y = 231.5.
  const double panel = 2 * (side + 55) + 61;
  auto sheet = open(ShareMenuController::createDefaultMenu());
  ASSERT_EQ(sheet->itemButtons().size(), 8u);
  for (size_t index = 0; index < 8; ++index) {
    SCOPED_TRACE(index);
    const ui::Rect frame = sheet->itemButtons()[index]->frame();
    EXPECT_DOUBLE_EQ(frame.x(), 15 + static_cast<double>(index % 4) * (side + 16.5));
    EXPECT_DOUBLE_EQ(frame.y(), index < 4 ? 20 : side + 71);
    EXPECT_DOUBLE_EQ(frame.width(), side);
    // The tag equals the position in the menu, counted row by row.
    EXPECT_EQ(sheet->itemButtons()[index]->tag(), static_cast<int64_t>(index));
    const ui::Rect caption = sheet->captions()[index]->frame();
    EXPECT_DOUBLE_EQ(caption.y(), frame.maxY() + 10);
  }
  EXPECT_EQ(sheet->captions()[0]->text(), "Zorvi好友");
  EXPECT_EQ(sheet->captions()[7]->text(), "复制链接");
  EXPECT_DOUBLE_EQ(sheet->shareView()->bounds().height(), panel);
  EXPECT_EQ(sheet->cancelButton()->frame(), ui::Rect::make(15, panel - 60, width - 30, 40));
  EXPECT_EQ(sheet->cancelButton()->titleForState(ui::ControlState::Normal), "取消");

  // It slides in within 0.3 s: the panel's bottom meets the window's.
  driver_.wait(0.3);
  EXPECT_DOUBLE_EQ(sheet->shareView()->frame().maxY(), window_->bounds().height());
  EXPECT_DOUBLE_EQ(sheet->shareViewBg()->alpha(), 0.5);
  // It leaves 0.5 s after the cancel, which is reported at once.
  const ui::Point cancelAt = sheet->cancelButton()->convertPointToView(
      {sheet->cancelButton()->bounds().midX(), sheet->cancelButton()->bounds().midY()}, nullptr);
  // Sending the action directly skips hit testing, so this checks separately that a touch at the
  // button's middle would reach it and not a view above it.
  ui::View* hit = window_->hitTest(cancelAt, nullptr);
  EXPECT_EQ(hit, sheet->cancelButton().get());
  sheet->cancelButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  EXPECT_EQ(listener_.cancels, 1);
  // At 0.45 s the sheet is still attached; the further 0.1 s takes the total past the 0.5 s of the
  // closing.
  driver_.wait(0.45);
  EXPECT_EQ(sheet->superview(), window_.get());
  driver_.wait(0.1);
  EXPECT_EQ(sheet->superview(), nullptr);
  EXPECT_EQ(sheet->delegate(), nullptr);
}

TEST_F(ShareMenuControllerTest, MissingClientsAreGreyedAndDoNotReact) {
  // Must come before the menu is created, because image names and the clickable flag are written
  // into the JSON at that point.
  sdk::WeChat::shared().setInstalled(false);
  const Json menu = ShareMenuController::createDefaultMenu();
  struct Case {
    size_t index;
    const char* image;
    const char* onClick;
  };
  for (const Case& c : {Case{0, "1501share0", "1"}, Case{1, "1501share1", "1"}, Case{2, "1501share2B", "0"},
                        Case{3, "1501share3B", "0"}, Case{4, "1501share4", "1"}, Case{7, "1501share7", "1"}}) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(menu[c.index]["image"], c.image);
    EXPECT_EQ(menu[c.index]["isOnCLick"], c.onClick);
    // The flag is the text "1" or "0", not a boolean, and the caption of an inactive item is drawn
    // at half alpha.
    EXPECT_DOUBLE_EQ(ShareMenuController::textColorOf(menu[c.index]).alpha, c.onClick[0] == '1' ? 1 : 0.5);
  }
  auto sheet = open(menu);
  driver_.wait(0.3);
  driver_.tap(*sheet->itemButtons()[2]);
  driver_.wait(1);
  EXPECT_TRUE(listener_.chosen.empty());
  // A tap on a greyed item neither reports nor closes: the sheet is still in the window a full
  // second later.
  EXPECT_EQ(sheet->superview(), window_.get());
  // The reported index is the position, whatever the item shows.
  driver_.tap(*sheet->itemButtons()[4]);
  EXPECT_EQ(listener_.chosen, std::vector<int64_t>{4});
  driver_.wait(1);
  EXPECT_EQ(sheet->superview(), nullptr);
}

TEST_F(ShareMenuControllerTest, DimmedAreaClosesWithoutACallAndAnEmptyMenuHasOnlyCancel) {
  auto sheet = open(Json::array());
  EXPECT_TRUE(sheet->itemButtons().empty());
  ASSERT_NE(sheet->cancelButton(), nullptr);
  driver_.wait(0.3);
  // The point lies near the window's top left corner, above the panel that has slid up from the
  // bottom.
  driver_.tap(ui::Point{10, 10});
  driver_.wait(1);
  EXPECT_EQ(sheet->superview(), nullptr);
  EXPECT_TRUE(listener_.chosen.empty());
  EXPECT_EQ(listener_.cancels, 0);

  // A missing "isOnCLick" counts as greyed.
  auto second = open(Json::array({{{"image", "x"}, {"name", "举报"}}}));
  driver_.wait(0.3);
  // An item without the flag is treated like one set to "0", so nothing is reported.
  driver_.tap(*second->itemButtons()[0]);
  EXPECT_TRUE(listener_.chosen.empty());
}

// A listener that ends while its sheet is up (a view taken off the screen by a change from
// elsewhere) is told nothing more: a tap on a target or on cancel closes the sheet and calls
// nobody.
TEST_F(ShareMenuControllerTest, AListenerGoneBeforeTheTapIsToldNothing) {
  // Both ways out are run, since items and cancel report through different delegate calls and each
  // must cope with a missing listener.
  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "cancel" : "a target");
    auto gone = std::make_unique<Listener>();
    auto sheet = std::make_shared<ShareMenuController>(window_->bounds(), ShareMenuController::createDefaultMenu(),
                                                       window_.get());
    sheet->setDelegate(gone.get());
    sheet->show();
    driver_.wait(0.3);
    gone.reset();
    // Destroying the listener empties the sheet's delegate even though it was set from a raw
    // pointer, so no later call can go to freed memory.
    EXPECT_EQ(sheet->delegate(), nullptr);
    ui::Button& button = cancel ? *sheet->cancelButton() : *sheet->itemButtons()[0];
    button.sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    driver_.wait(0.6);
    EXPECT_EQ(sheet->superview(), nullptr);
  }
}

}  // namespace

}  // namespace share_menu_controller_test
