// The foot of a framed chat card, as a person sees it in the program launched on the stand-ins:
// 夜雨 invites 晨风 to a team; in 晨风's chat the card's footer names what a tap opens, and its arrow
// points on, to the right, as the disclosure arrows of the other lists do.

#include <string>

#include <gtest/gtest.h>

#include "chat/screen/CardFooterView.h"
#include "chat/screen/KKChatController.h"
#include "chat/screen/KKTeamInviteCell.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace card_footer_launched_test {

namespace {

using test::LaunchedApp;
using test::OtherUser;

// The middle of the opaque pixels of a picture's row, or -1 when the row has none.
double inkMiddle(const ui::Image& image, int y) {
  int first = -1;
  int last = -1;
  for (int x = 0; x < image.pixelWidth(); ++x) {
    if (image.pixelColor(x, y).alpha < 0.5) continue;
    if (first < 0) first = x;
    last = x;
  }
  return first < 0 ? -1 : (first + last) / 2.0;
}

TEST(CardFooterLaunchedTest, AnInvitationCardsFooterArrowPointsOnToTheRight) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_FALSE(app.other()
                   .sendCard(OtherUser::user(test::demoUserA().userId), "一起组队吧",
                             {{"type", "teamInvite"}, {"msg", "一起组队吧"}, {"description", "今晚排位冲分"}, {"img", ""}})
                   .empty());
  auto* chat = app.openChatFromMessagesTab(test::demoUserB().name);
  ASSERT_NE(chat, nullptr);

  KKTeamInviteCell* card = nullptr;
  ASSERT_TRUE(app.waitUntil([&] {
    for (const auto& cell : chat->tView->visibleCells())
      if (auto* invite = dynamic_cast<KKTeamInviteCell*>(cell.get())) card = invite;
    return card != nullptr;
  })) << "no invitation card in the chat";
  ASSERT_TRUE(LaunchedApp::isVisible(*card->attView()->text_titleLabel()));
  EXPECT_EQ(card->attView()->text_titleLabel()->text(), "组队邀请");
  const auto& arrow = card->attView()->arrow();
  ASSERT_TRUE(LaunchedApp::isVisible(*arrow));
  ASSERT_TRUE(arrow->image() && !arrow->image()->isEmpty()) << "the footer shows no arrow";

  // A ">": its tip, half-way down, lies right of its ends at the top and the bottom.
  const ui::Image& picture = *arrow->image();
  const int height = picture.pixelHeight();
  const double top = inkMiddle(picture, height / 5);
  const double tip = inkMiddle(picture, height / 2);
  const double bottom = inkMiddle(picture, height * 4 / 5);
  ASSERT_GE(top, 0);
  ASSERT_GE(tip, 0);
  ASSERT_GE(bottom, 0);
  EXPECT_GT(tip, top) << "the arrow points back, to the left";
  EXPECT_GT(tip, bottom) << "the arrow points back, to the left";
}

}  // namespace

}  // namespace card_footer_launched_test
