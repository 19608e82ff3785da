/*
 * Exercises a pull-to-refresh header attached above a scrolling list, from its built look through
 * a drag, a load and the return to idle. A ChatList joins window, list and header and counts calls
 * of the load block. State changes arrive either from a simulated drag or from setState, and the
 * label text, the spinner and the list's top inset are read back as the result. The load count is
 * checked after the test clock has been advanced.
 */
#include <gtest/gtest.h>

#include <memory>

#include "base/Clock.h"
#include "support/TestEnvironment.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"
#include "widgets/MJDIYHeader.h"

namespace mjdiy_header_test {

namespace {

using ui::Rect;
using ui::RefreshState;

// A chat list with the header above it, in a visible window.
struct ChatList {
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  std::shared_ptr<ui::ScrollView> list = std::make_shared<ui::ScrollView>(Rect::make(0, 0, 320, 480));
  int loads = 0;
  // The load block captures this ChatList by address, so the object must not be copied or moved
  // while the header can still call it.
  std::shared_ptr<MJDIYHeader> header = ui::PullToRefreshHeader::create<MJDIYHeader>([this] { ++loads; });
  ChatList() {
    window->makeKeyAndVisible();
    window->addSubview(list);
    list->setContentSize({320, 1000});
    header->attachTo(*list);
    window->layoutIfNeeded();
  }
  ~ChatList() { window->setHidden(true); }
};

TEST(MJDIYHeaderTest, BuiltFiftyHighWithAQuietLabelAndAGreySpinner) {
  ChatList chat;
  // The header sits at a negative y equal to its height, so it ends exactly where the content
  // begins and is out of sight until the list is pulled.
  EXPECT_EQ(chat.header->frame(), Rect::make(0, -50, 320, 50));
  ASSERT_NE(chat.header->label(), nullptr);
  ASSERT_NE(chat.header->loading(), nullptr);
  EXPECT_EQ(chat.header->label()->textColor(), ui::Color::black().withAlpha(0.45));
  EXPECT_EQ(chat.header->label()->font(), ui::Font::boldSystemFont(14));
  EXPECT_EQ(chat.header->label()->textAlignment(), ui::TextAlignment::Center);
  EXPECT_EQ(chat.header->loading()->style(), ui::ActivityIndicatorViewStyle::Gray);
  EXPECT_EQ(chat.header->state(), RefreshState::Idle);
  EXPECT_EQ(chat.header->label()->text(), "");
}

TEST(MJDIYHeaderTest, PulledItIsEmptyReleasedItLoadsWithTheSpinnerLeftOfTheText) {
  ChatList chat;
  ui::TouchDriver touches(chat.window);
  touches.drag({160, 100}, {160, 400}, 10, 0.3);
  // Released past the threshold: loading, the room kept above the content.
  EXPECT_EQ(chat.header->state(), RefreshState::Refreshing);
  EXPECT_EQ(chat.list->contentInset().top, 50);
  // The loading text gives the label a new width, so layout has to run before the frames are
  // compared.
  chat.window->layoutIfNeeded();
  auto* label = chat.header->label();
  auto* spinner = chat.header->loading();
  EXPECT_EQ(label->text(), "加载中...");
  EXPECT_TRUE(spinner->isAnimating());
  EXPECT_GT(label->frame().width(), 0);
  EXPECT_DOUBLE_EQ(label->frame().midX(), 160);
  EXPECT_DOUBLE_EQ(label->frame().midY(), 25);
  // The spinner is placed from the label, not from the header: its right edge stays 5 points left
  // of wherever the centred text begins.
  EXPECT_DOUBLE_EQ(spinner->frame().maxX(), label->frame().minX() - 5);
  EXPECT_DOUBLE_EQ(spinner->frame().midY(), 25);
  // Advancing by zero lets work due at the current moment run, without letting time pass.
  test::clock().advance(0);
  EXPECT_EQ(chat.loads, 1);

  // The same state again restarts nothing and loads nothing more.
  chat.header->setState(RefreshState::Refreshing);
  test::clock().advance(0);
  EXPECT_EQ(chat.loads, 1);
  EXPECT_EQ(chat.list->contentInset().top, 50);

  // Ending: idle, empty, spinner stopped, the room given back.
  chat.header->endRefreshing();
  EXPECT_EQ(chat.header->state(), RefreshState::Idle);
  EXPECT_EQ(label->text(), "");
  EXPECT_FALSE(spinner->isAnimating());
  EXPECT_EQ(chat.list->contentInset().top, 0);
  // Lets whatever the ending left on the clock run while the list and header still exist.
  test::clock().advance(1);
}

TEST(MJDIYHeaderTest, WhilePulledTheHeaderShowsNothing) {
  ChatList chat;
  chat.header->setState(RefreshState::Pulling);
  EXPECT_EQ(chat.header->state(), RefreshState::Pulling);
  EXPECT_EQ(chat.header->label()->text(), "");
  EXPECT_FALSE(chat.header->loading()->isAnimating());
  chat.header->setPullingPercent(0.7);
  EXPECT_EQ(chat.header->pullingPercent(), 0.7);
  // Going from Pulling back to Idle without passing through Refreshing must not call the load
  // block.
  chat.header->setState(RefreshState::Idle);
  test::clock().advance(0);
  EXPECT_EQ(chat.loads, 0);
}

}  // namespace

}  // namespace mjdiy_header_test
