// The welcome conversation as a new user meets it, in the program launched on the stand-ins as
// 晨风 (level 5): its row and title name the system account that sends it, the card names the
// user's level and lies inside the screen, and opening it sends nothing the chat server drops;
// the card's picture is the level picture the cloud storage keeps, not the placeholder.

#include <cmath>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "base/Log.h"
#include "chat/screen/KKChatController.h"
#include "chat/screen/KKNewsCell.h"
#include "serving/CloudStorage.h"
#include "serving/StandInServers.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/TableView.h"
#include "store/DataStoreManager.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace welcome_conversation_launched_test {

namespace {

using test::LaunchedApp;

constexpr const char* kSystemName = "Zorvi小助手";
constexpr const char* kTitle = "欢迎来到Zorvi，当前等级5级";
constexpr const char* kText = "我的页面->点击右上角头像->点击每日任务,领取经验,提升等级";

// The status the welcome card's record holds.
std::string welcomeStatus() {
  const base::Json rows = DataStoreManager::qAllThumbMessagesWithType("1");
  for (const auto& row : rows)
    if (GameCommon::fieldText(row, "senderId") == "10000") return GameCommon::fieldText(row, "status");
  return "";
}

class WelcomeConversationLaunchedTest : public ::testing::Test {
 protected:
  void TearDown() override {
    base::log::takeCaptured();
    base::log::setCapture(false);
  }

  LaunchedApp app_;
};

TEST_F(WelcomeConversationLaunchedTest, TheRowAndTitleNameItsSenderAndTheCardTheUsersLevel) {
  ASSERT_TRUE(app_.launched());
  ASSERT_TRUE(app_.selectTab(3));
  ASSERT_TRUE(app_.waitForRow(kSystemName))
      << "the welcome row names nobody";

  base::log::setCapture(true);
  ASSERT_TRUE(app_.tapText(kSystemName));
  auto* chat = app_.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr);
  EXPECT_EQ(chat->titleLabel()->text(), kSystemName);
  ASSERT_TRUE(app_.waitUntil([] { return LaunchedApp::showsText(kTitle); }))
      << "the card does not name the user's level";

  // The card's title and text end inside the card, clear of its border.
  for (const char* text : {kTitle, kText}) {
    ui::View* label = LaunchedApp::visibleViewWithText(text);
    ASSERT_NE(label, nullptr) << text;
    ASSERT_NE(label->superview(), nullptr);
    EXPECT_LE(label->frame().maxX(), label->superview()->bounds().width() - 10) << text;
  }

  // The card's read receipt goes to the system account; then a text to 夜雨 on the same
  // connection, so that the chat server has handled the receipt when the text arrives.
  ASSERT_TRUE(app_.waitUntil([] { return welcomeStatus() == "4"; }));
  ASSERT_TRUE(app_.pressEscape());
  ASSERT_TRUE(app_.otherWrites("你好，我是夜雨"));
  ASSERT_TRUE(app_.tapText(test::demoUserB().name));
  auto* partner = app_.frontmostAs<KKChatController>();
  ASSERT_NE(partner, nullptr);
  ASSERT_TRUE(app_.tap(*partner->textView));
  ASSERT_TRUE(app_.type("在吗"));
  ASSERT_TRUE(app_.pressReturn());
  ASSERT_TRUE(app_.other().receive([](const ChatMsg& message) { return message.body == "在吗"; }));
  const std::string logged = base::log::takeCaptured();
  EXPECT_EQ(logged.find("unknown user"), std::string::npos) << logged;
}

TEST_F(WelcomeConversationLaunchedTest, TheCardShowsTheLevelPictureTheCloudKeeps) {
  ASSERT_TRUE(app_.launched());
  const auto kept = app_.servers().cloud().file("levelup.jpg");
  ASSERT_TRUE(kept.has_value()) << "the cloud storage keeps no level picture";
  const auto picture = ui::Image::fromBytes(*kept);
  ASSERT_TRUE(picture && !picture->isEmpty());
  ASSERT_TRUE(app_.selectTab(3));
  ASSERT_TRUE(app_.waitForRow(kSystemName));
  ASSERT_TRUE(app_.tapText(kSystemName));
  auto* chat = app_.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr);
  KKNewsCell* card = nullptr;
  ASSERT_TRUE(app_.waitUntil([&] {
    for (const auto& cell : chat->tView->visibleCells())
      if (auto* news = dynamic_cast<KKNewsCell*>(cell.get())) card = news;
    return card != nullptr;
  })) << "no card in the chat";
  ASSERT_TRUE(LaunchedApp::isVisible(*card->thumbImgV()));
  // The colour in the middle of the shown picture is the kept picture's own.
  const auto sameMiddle = [&](const ui::Image& shown) {
    const ui::Color a = shown.pixelColor(shown.pixelWidth() / 2, shown.pixelHeight() / 2);
    const ui::Color b = picture->pixelColor(picture->pixelWidth() / 2, picture->pixelHeight() / 2);
    return std::abs(a.red - b.red) < 0.05 && std::abs(a.green - b.green) < 0.05 && std::abs(a.blue - b.blue) < 0.05;
  };
  EXPECT_TRUE(app_.waitUntil([&] {
    const auto shown = card->thumbImgV()->image();
    return shown && !shown->isEmpty() && sameMiddle(*shown);
  })) << "the card shows the placeholder";
}

}  // namespace

}  // namespace welcome_conversation_launched_test
