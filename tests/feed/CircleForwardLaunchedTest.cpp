// Forwarding a post of the friend circle to a friend in the program launched on the stand-ins:
// 晨风 long-presses the text of 夜雨's post, forwards it to 阿杰 through the share sheet, the friend
// picker and the card, and he receives the card in a chat message.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "base/Json.h"
#include "feed/CircleHeadViewController.h"
#include "feed/cells/CircleHeadCell.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "support/ViewsOfKind.h"
#include "ui/AttributedString.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Window.h"
#include "web/SelectUserController.h"
#include "web/ShareDynamicView.h"
#include "widgets/ShareMenuController.h"

namespace circle_forward_launched_test {

namespace {

using base::Json;
using test::LaunchedApp;

using test::collect;

// Prefers the attributed text, since a label that has one does not necessarily hold the same words
// as plain text.
std::string shownText(const ui::Label& label) {
  return label.attributedText() ? label.attributedText()->string() : label.text();
}

}  // namespace

TEST(CircleForwardLaunchedTest, APostForwardedFromTheCircleReachesTheFriendAsACard) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("朋友圈"));
  auto* circle = app.frontmostAs<CircleHeadViewController>();
  ASSERT_NE(circle, nullptr);
  const std::string text = "今晚八点五排缺一个辅助";
  CircleHeadCell* row = nullptr;
  // Cells are collected again after each scroll, because scrolling changes which rows exist and
  // what they show. The loop ends at the first turn with a match, or gives up after six.
  for (int turn = 0; turn < 6 && row == nullptr; ++turn) {
    std::vector<CircleHeadCell*> cells;
    collect(app.window(), cells);
    // Visibility is asked of the button, since that is what gets pressed below. The text is
    // searched for within the label, which may hold more than the post's words.
    for (auto* cell : cells)
      if (cell->titleLabel && LaunchedApp::isVisible(*cell->clickBtn) &&
          shownText(*cell->titleLabel).find(text) != std::string::npos)
        row = cell;
    if (row == nullptr) app.wheel(ui::Point{160, 400}, 0, 100);
  }
  ASSERT_NE(row, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  // A null target view gives the rectangle in window coordinates, which the press at its middle
  // needs.
  const ui::Rect pressed = row->clickBtn->convertRectToView(row->clickBtn->bounds(), nullptr);
  app.longPress(ui::Point{pressed.midX(), pressed.midY()});
  ASSERT_TRUE(app.tapText("转发")) << ::testing::PrintToString(LaunchedApp::visibleTexts());

  ShareMenuController* sheet = nullptr;
  // A std::function, so that the lambda can call itself by name. All windows are searched, because
  // the sheet need not be in the app's main one.
  std::function<void(ui::View&)> walk = [&](ui::View& view) {
    if (auto* found = dynamic_cast<ShareMenuController*>(&view)) sheet = found;
    for (const auto& sub : view.subviews()) walk(*sub);
  };
  for (ui::Window* window : ui::Window::windows()) walk(*window);
  ASSERT_NE(sheet, nullptr) << "no share sheet";
  // Button and caption are matched by position, so the first caption is checked before the first
  // button is tapped.
  ASSERT_EQ(sheet->captions().front()->text(), "Zorvi好友");
  ASSERT_TRUE(app.tap(*sheet->itemButtons().front()));
  ASSERT_NE(app.frontmostAs<SelectUserController>(), nullptr) << "no friend picker";
  ASSERT_TRUE(app.tapText("阿杰"));
  // Compares pointers: the picker must lead back to the same circle screen, which holds the share
  // card, and not to a new one.
  ASSERT_TRUE(app.waitUntil([&] { return app.frontmostAs<CircleHeadViewController>() == circle; }));
  const auto& panel = circle->shareView();
  ASSERT_NE(panel, nullptr) << "no share card";
  ASSERT_TRUE(LaunchedApp::isVisible(*panel->sendButton()));
  EXPECT_EQ(panel->nameLabel()->text(), "分享给：阿杰");

  // 阿杰 is set up before the card is sent, so that he is there to receive it.
  test::OtherUser friendOfHis(app.servers(), "10570", "阿杰");
  ASSERT_TRUE(app.tap(*panel->sendButton()));
  // Messages without a payload are passed over, as the card travels in the payload.
  const auto got = friendOfHis.receive([](const ChatMsg& message) { return message.payload.has_value(); });
  ASSERT_TRUE(got.has_value()) << "阿杰 got no card";
  // A payload that does not parse becomes a null Json here, so the failure shows up in the field
  // checks below.
  const Json payload = base::parseJson(*got->payload, false).value_or(Json());
  EXPECT_EQ(GameCommon::fieldText(payload, "type"), "3");
  // Her post has no title: the card names whose post it is.
  EXPECT_EQ(GameCommon::fieldText(payload, "title"), "分享了夜雨的动态");
  EXPECT_EQ(GameCommon::fieldText(payload, "shiptype"), "1");
  EXPECT_NE(GameCommon::fieldText(payload, "msg").find(text), std::string::npos) << payload.dump();
  EXPECT_FALSE(GameCommon::fieldText(payload, "messageid").empty());
  // Waited for, since the sender's notice need not be up yet when the friend has the message.
  EXPECT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("发送成功"); }));
}

}  // namespace circle_forward_launched_test
