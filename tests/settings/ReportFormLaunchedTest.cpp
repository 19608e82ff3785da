// The report form in the program launched on the stand-ins, reached as a person reaches it: from
// a friend's chat, his page and its menu. Typing the reason and then touching the form anywhere
// outside the text closes the keyboard, so the evidence button and the rest of the form can be
// seen again; a touch into the text keeps it open.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chat/screen/KKChatController.h"
#include "device/ImagePicker.h"
#include "groups/MyGroupInfomationController.h"
#include "serving/CloudStorage.h"
#include "serving/ServingStore.h"
#include "serving/StandInServers.h"
#include "settings/ReportViewController.h"
#include "support/TestEnvironment.h"
#include "support/app/LaunchedApp.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ProgressHUD.h"
#include "ui/TextView.h"
#include "widgets/MTextView.h"

namespace report_form_launched_test {

namespace {

using test::LaunchedApp;

constexpr ui::Point kTopRight{288, 42};

// From the contacts tab to the report form of the friend 北辰.
ReportViewController* openReportOfTheFriend(LaunchedApp& app) {
  if (!app.selectTab(3) || !app.tapText("北辰")) return nullptr;
  app.tap(kTopRight);  // his page
  if (!app.waitUntil([] { return LaunchedApp::showsText("聊天"); })) return nullptr;
  app.tap(kTopRight);  // its menu
  if (!app.tapText("举报")) return nullptr;
  return app.frontmostAs<ReportViewController>();
}

struct KeptReport {
  std::string type;
  std::string typeInfo;
  std::string content;
  std::string img;
};

std::vector<KeptReport> keptReports(LaunchedApp& app) {
  std::vector<KeptReport> kept;
  app.servers().store().read([&](serving::ServingStore::Work& work) {
    for (const auto& row : work.rows("SELECT type, type_info, content, img FROM settings_reports WHERE userid = ? "
                                     "ORDER BY id",
                                     {app.user().userId}))
      kept.push_back({row[0].get<std::string>(), row[1].get<std::string>(), row[2].get<std::string>(),
                      row[3].get<std::string>()});
  });
  return kept;
}

TEST(ReportFormLaunchedTest, ATouchOutsideTheReasonClosesTheKeyboard) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(app.tapText("北辰"));
  app.tap(kTopRight);  // his page
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("聊天"); }));
  app.tap(kTopRight);  // its menu
  ASSERT_TRUE(app.tapText("举报"));
  auto* form = app.frontmostAs<ReportViewController>();
  ASSERT_NE(form, nullptr) << "no report form";

  ui::TextView& reason = *form->textView()->textView();
  const struct {
    const char* what;
    ui::Point touch;
    bool keyboardStays;
  } touches[] = {
      {"into the reason", {160, 120}, true},
      {"on the evidence hint", {200, 221}, false},
      {"on the empty form below", {160, 400}, false},
  };
  for (const auto& touch : touches) {
    SCOPED_TRACE(touch.what);
    ASSERT_TRUE(app.tap(reason));
    ASSERT_TRUE(app.type("骗子"));
    ASSERT_EQ(LaunchedApp::firstResponder(), &reason) << "the reason does not take the typing";
    app.tap(touch.touch);
    EXPECT_EQ(LaunchedApp::firstResponder() == &reason, touch.keyboardStays);
  }
  EXPECT_EQ(reason.text(), "骗子骗子骗子") << "typing was lost";
}

// The whole report as a person makes it: the evidence picked from the album, the reason typed,
// 提交 tapped twice in a row. One report reaches the server with the reason as typed, the friend's
// id and the key of an uploaded picture; the form says so and closes.
TEST(ReportFormLaunchedTest, AReportWithItsEvidenceReachesTheServerOnceAndTheFormCloses) {
  // The album gives a red picture, the camera a blue one.
  const struct {
    device::ImagePickerSourceType type;
    const char* name;
    ui::Color color;
  } sources[] = {{device::ImagePickerSourceType::PhotoLibrary, "album.png", ui::Color::rgb255(200, 30, 30)},
                 {device::ImagePickerSourceType::Camera, "camera.png", ui::Color::rgb255(30, 30, 200)}};
  for (const auto& source : sources) {
    device::ImagePicker::setSource(source.type, [source](device::ImagePicker::Answer answer) {
      const auto file = test::temporaryHome() / source.name;
      std::ofstream(file, std::ios::binary) << ui::Image::solidColor(source.color, {300, 200})->pngData();
      answer(file);
    });
  }
  struct ResetPicker {
    ~ResetPicker() {
      device::ImagePicker::resetForTesting();
      std::error_code ignored;
      std::filesystem::remove_all(device::ImagePicker::albumFolder(), ignored);
    }
  } resetPicker;

  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ui::ViewController* page = nullptr;
  auto* form = openReportOfTheFriend(app);
  ASSERT_NE(form, nullptr) << "no report form";
  ASSERT_TRUE(app.tap(*form->cameraButton()));
  ASSERT_TRUE(app.tapText("相册"));
  app.settle();
  ASSERT_NE(form->chosenImage(), nullptr) << "the picked picture was not taken as evidence";
  EXPECT_FALSE(std::filesystem::exists(device::ImagePicker::albumFolder())) << "a picture from the album was saved again";
  // A second choice, from the camera, replaces the first; the photo taken goes to the album.
  ASSERT_TRUE(app.tap(*form->cameraButton()));
  ASSERT_TRUE(app.tapText("拍照"));
  app.settle();
  ASSERT_NE(form->chosenImage(), nullptr);
  EXPECT_GT(form->chosenImage()->pixelColor(10, 10).blue, 0.5) << "the camera's picture did not replace the album's";
  size_t inAlbum = 0;
  std::error_code noAlbum;
  for (const auto& entry : std::filesystem::directory_iterator(device::ImagePicker::albumFolder(), noAlbum)) {
    (void)entry;
    ++inAlbum;
  }
  EXPECT_EQ(inAlbum, 1u) << "the photo taken was not kept in the album";

  ASSERT_TRUE(app.tap(*form->textView()->textView()));
  const std::string reason = " 他在组队时恶意挂机，还辱骂队友\n";
  ASSERT_TRUE(app.type(reason));
  app.tap(ui::Point{160, 400});
  page = app.frontmost();
  ASSERT_TRUE(LaunchedApp::isVisible(*form->submitButton()));
  // Two touches on 提交 before anything answers.
  for (int i = 0; i < 2; ++i) {
    app.touchDown(kTopRight);
    app.touchUp(kTopRight);
  }
  ASSERT_TRUE(app.waitUntil([&] { return app.frontmost() != page; })) << "the form stayed after its report";
  EXPECT_EQ(app.frontmostAs<ReportViewController>(), nullptr);
  EXPECT_TRUE(LaunchedApp::showsToast("举报成功") || LaunchedApp::visibleViewWithText("举报成功") != nullptr)
      << "the form closed without saying the report was made";

  const auto kept = keptReports(app);
  ASSERT_EQ(kept.size(), 1u) << "not exactly one report reached the server";
  EXPECT_EQ(kept[0].type, "user");
  EXPECT_EQ(kept[0].typeInfo, "10003");
  EXPECT_EQ(kept[0].content, reason) << "the reason was not sent as typed";
  ASSERT_FALSE(kept[0].img.empty());
  const auto picture = app.servers().cloud().file(kept[0].img);
  ASSERT_TRUE(picture.has_value()) << "the evidence is not in cloud storage under " << kept[0].img;
  auto uploaded = ui::Image::fromBytes(*picture);
  ASSERT_NE(uploaded, nullptr) << "the evidence does not decode";
  EXPECT_GT(uploaded->pixelColor(10, 10).blue, 0.5) << "the evidence sent is not the picture chosen last";
}

// Without a network the report says so and sends nothing, and the form keeps what was typed and
// chosen; once the network is back the same report goes out once.
TEST(ReportFormLaunchedTest, WithoutANetworkNothingIsSentAndTheFormKeepsTheReport) {
  device::ImagePicker::setSource(device::ImagePickerSourceType::PhotoLibrary, [](device::ImagePicker::Answer answer) {
    const auto file = test::temporaryHome() / "offline-evidence.png";
    std::ofstream(file, std::ios::binary) << ui::Image::solidColor(ui::Color::rgb255(20, 160, 40), {200, 200})->pngData();
    answer(file);
  });
  struct ResetPicker {
    ~ResetPicker() { device::ImagePicker::resetForTesting(); }
  } resetPicker;

  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* form = openReportOfTheFriend(app);
  ASSERT_NE(form, nullptr) << "no report form";
  ASSERT_TRUE(app.tap(*form->cameraButton()));
  ASSERT_TRUE(app.tapText("相册"));
  app.settle();
  ASSERT_NE(form->chosenImage(), nullptr);
  ASSERT_TRUE(app.tap(*form->textView()->textView()));
  const std::string reason = "这个玩家一直在队伍里发广告刷屏";
  ASSERT_TRUE(app.type(reason));
  app.tap(ui::Point{160, 400});

  app.networkGoes();
  ASSERT_TRUE(app.tap(*form->submitButton()));
  EXPECT_TRUE(LaunchedApp::showsToast("请求数据失败，请检查网络") ||
              LaunchedApp::visibleViewWithText("请求数据失败，请检查网络") != nullptr)
      << "no word of the missing network";
  EXPECT_FALSE(form->isOnClick());
  EXPECT_FALSE(form->hud->isShowing()) << "the overlay stayed up";
  EXPECT_EQ(app.frontmost(), form) << "the form closed without its report";
  EXPECT_EQ(form->textView()->textView()->text(), reason);

  app.networkReturns();
  app.wait(3);
  ASSERT_EQ(app.frontmost(), form);
  ASSERT_TRUE(app.tap(*form->submitButton()));
  ASSERT_TRUE(app.waitUntil([&] { return app.frontmostAs<ReportViewController>() == nullptr; }))
      << "the report did not go once the network was back";
  const auto kept = keptReports(app);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].content, reason);
}

// A member reports his group from its information page: the report names the group.
TEST(ReportFormLaunchedTest, AMemberReportsHisGroupWithTheGroupsId) {
  device::ImagePicker::setSource(device::ImagePickerSourceType::PhotoLibrary, [](device::ImagePicker::Answer answer) {
    const auto file = test::temporaryHome() / "group-evidence.png";
    std::ofstream(file, std::ios::binary) << ui::Image::solidColor(ui::Color::rgb255(90, 90, 20), {240, 160})->pngData();
    answer(file);
  });
  struct ResetPicker {
    ~ResetPicker() { device::ImagePicker::resetForTesting(); }
  } resetPicker;

  LaunchedApp::Options options;
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(app.waitForRow("周末开黑群"));
  ASSERT_TRUE(app.tapText("周末开黑群"));
  auto* chat = app.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(app.tap(*chat->profileButton));
  auto* page = app.frontmostAs<MyGroupInfomationController>();
  ASSERT_NE(page, nullptr);
  // The page's more button, at the right of its top bar.
  ASSERT_TRUE(app.waitUntil([&] { return LaunchedApp::isVisible(*page->moreButton()); }));
  ASSERT_TRUE(app.tap(*page->moreButton()));
  ASSERT_TRUE(app.tapText("举报群"));
  auto* form = app.frontmostAs<ReportViewController>();
  ASSERT_NE(form, nullptr) << "no report form";

  ASSERT_TRUE(app.tap(*form->cameraButton()));
  ASSERT_TRUE(app.tapText("相册"));
  app.settle();
  ASSERT_TRUE(app.tap(*form->textView()->textView()));
  ASSERT_TRUE(app.type("群里有人长期发布赌博链接"));
  app.tap(ui::Point{160, 400});
  ASSERT_TRUE(app.tap(*form->submitButton()));
  ASSERT_TRUE(app.waitUntil([&] { return app.frontmost() == page; })) << "the form did not return to the group";
  const auto kept = keptReports(app);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].type, "group");
  EXPECT_EQ(kept[0].typeInfo, "500");
}

}  // namespace

}  // namespace report_form_launched_test
