// The feedback screen in the program launched on the stand-ins, reached from the own tab's
// personal settings as a person reaches it: it is titled as the screen it is, refuses a blank
// opinion, and a written one reaches the application server with the phone's description, says
// so and closes.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "base/Json.h"
#include "serving/ServingStore.h"
#include "serving/StandInServers.h"
#include "settings/FeedBackViewController.h"
#include "support/app/LaunchedApp.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace feedback_launched_test {

namespace {

using test::LaunchedApp;

// A message box takes no touches, so what lies under it decides nothing: it shows when it is on
// top of its window with the text.
bool messageShows(LaunchedApp& app, const std::string& text) {
  ui::Window& window = app.window();
  if (window.subviews().empty()) return false;
  std::function<bool(const ui::View&)> holds = [&](const ui::View& view) {
    if (auto* label = dynamic_cast<const ui::Label*>(&view); label && label->text() == text) return true;
    for (const auto& sub : view.subviews())
      if (holds(*sub)) return true;
    return false;
  };
  return holds(*window.subviews().back());
}

struct Kept {
  std::string msg;
  base::Json detail;
};

std::vector<Kept> keptFeedback(LaunchedApp& app) {
  std::vector<Kept> kept;
  app.servers().store().read([&](serving::ServingStore::Work& work) {
    for (const auto& row : work.rows("SELECT msg, detail FROM settings_feedback WHERE userid = ? ORDER BY created",
                                     {app.user().userId}))
      kept.push_back({row[0].get<std::string>(), base::parseJson(row[1].get<std::string>(), false).value_or(base::Json())});
  });
  return kept;
}

TEST(FeedbackLaunchedTest, ABlankOpinionIsRefusedAndAWrittenOneReachesTheServer) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(4));
  app.tap(ui::Point{290, 42});
  ui::ViewController* settings = app.frontmost();
  ASSERT_TRUE(app.tapText("意见反馈"));
  auto* feedback = app.frontmostAs<FeedBackViewController>();
  ASSERT_NE(feedback, nullptr);
  EXPECT_EQ(feedback->baseTitleLabel->text(), "反馈") << "the screen's title";
  EXPECT_TRUE(LaunchedApp::showsText("反馈"));

  ASSERT_TRUE(app.type("   "));
  ASSERT_TRUE(app.tap(*feedback->okButton()));
  ASSERT_NE(LaunchedApp::alert(), nullptr);
  EXPECT_EQ(LaunchedApp::alert()->message(), "请输入您的反馈意见，谢谢！");
  ASSERT_TRUE(app.tapText("确定"));
  EXPECT_TRUE(keptFeedback(app).empty()) << "a blank opinion was sent";

  ASSERT_TRUE(app.tap(*feedback->contentTextView()));
  ASSERT_TRUE(app.type("聊天图片加载有点慢"));
  ASSERT_TRUE(app.tap(*feedback->okButton()));
  const auto kept = keptFeedback(app);
  ASSERT_EQ(kept.size(), 1u) << "the opinion did not reach the server";
  EXPECT_NE(kept[0].msg.find("聊天图片加载有点慢"), std::string::npos) << kept[0].msg;
  EXPECT_FALSE(GameCommon::fieldText(kept[0].detail, "appinfo").empty()) << kept[0].detail.dump();
  EXPECT_FALSE(GameCommon::fieldText(kept[0].detail, "phoneVersion").empty()) << kept[0].detail.dump();
  EXPECT_TRUE(messageShows(app, "反馈成功"));
  EXPECT_EQ(app.frontmost(), settings) << "the screen stayed after its opinion was sent";
}

}  // namespace

}  // namespace feedback_launched_test
