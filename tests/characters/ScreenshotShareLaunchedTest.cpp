// The record screenshot of 夜雨星辰 shared from its screen's menu in the program launched on the
// stand-ins: to a friend in the program (the picture uploaded, then sent as a chat picture), to the
// friend circle's composer, to the outside services' clients (the picture itself, or for the Qzone
// a link to the uploaded picture), and what a failed upload or a failed send says.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "app/GameCommon.h"
#include "base/Json.h"
#include "characters/ViewController.h"
#include "chat/transport/XMPPHelper.h"
#include "characters/records/ZVScreenshotViewController.h"
#include "feed/compose/SendNewsViewController.h"
#include "net/ImageService.h"
#include "sdk/QQ.h"
#include "sdk/WeChat.h"
#include "sdk/Weibo.h"
#include "serving/ChatFaults.h"
#include "serving/CloudStorage.h"
#include "serving/RequestTable.h"
#include "serving/ServingStore.h"
#include "serving/StandInAppServer.h"
#include "serving/AppRequest.h"
#include "serving/StandInChatServer.h"
#include "serving/StandInServers.h"
#include "support/app/LaunchedApp.h"
#include "support/LoopbackHttpServer.h"
#include "support/app/OtherUser.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Window.h"
#include "web/SelectUserController.h"
#include "web/ShareDynamicView.h"
#include "widgets/ShareMenuController.h"

namespace screenshot_share_launched_test {

namespace {

using base::Json;
using test::LaunchedApp;

// 白露 (10571) is one of 夜雨's friends by the alias he gave her; 风铃 (10574) has none.
constexpr const char* kAliasedFriend = "10571";
// Written into the store by options() below, then looked for in the friend chooser and in the
// share panel's label, so one constant ties the three together.
constexpr const char* kAlias = "小白";
constexpr const char* kPlainFriend = "10574";
constexpr const char* kPlainName = "风铃";

// Looks at the two marker bytes FF D8 that open a JPEG and at nothing after them. The size test
// comes first and stops the indexing on empty data, which counts as no JPEG.
bool isJpeg(const std::vector<unsigned char>& bytes) {
  return bytes.size() > 2 && bytes[0] == 0xFF && bytes[1] == 0xD8;
}

// Searches the view trees of the program's windows, whichever of them the sheet hangs in, and
// gives null if there is none. Visibility is not looked at.
ShareMenuController* shareSheet() {
  ShareMenuController* sheet = nullptr;
  // A std::function and not an auto lambda, because the body calls itself by name and needs a
  // declared type for that.
  std::function<void(ui::View&)> walk = [&](ui::View& view) {
    // A later find overwrites an earlier one, so with two sheets in the trees the one visited last
    // is returned.
    if (auto* found = dynamic_cast<ShareMenuController*>(&view)) sheet = found;
    for (const auto& sub : view.subviews()) walk(*sub);
  };
  for (ui::Window* window : ui::Window::windows()) walk(*window);
  return sheet;
}

// One launched program serves the fixture's test from start to end, signed in as 夜雨. The faults
// object is shared with its chat server, which is how a case can make a sign-in fail while the
// program runs.
class ScreenshotShareLaunchedTest : public ::testing::Test {
 protected:
  // Static because it runs in the initializer of app_, before that member exists. The faults are
  // taken by reference and their address is handed on to the chat server, so they must outlive the
  // program.
  static LaunchedApp::Options options(serving::ChatFaults& faults) {
    LaunchedApp::Options options;
    options.user = test::demoUserB();
    options.beforeLaunch = [&faults](serving::StandInServers& servers) {
      servers.chat().setFaults(&faults);
      servers.store().write([](serving::ServingStore::Work& work) {
        // The three values are bound in order: 夜雨 is the asker, 10571 the target and 小白 the alias.
        // REPLACE lets the row go in even if the store already holds one that conflicts with it.
        work.run("INSERT OR REPLACE INTO profile_remarks(asker, target, alias) VALUES(?1, ?2, ?3)",
                 {test::demoUserB().userId, kAliasedFriend, kAlias});
        return true;
      });
    };
    return options;
  }

  // The character tab's screenshot, as the top bar's menu opens it.
  ZVScreenshotViewController* openScreenshot() {
    // The cases follow each other in the same program, so the one before may have left the
    // screenshot page or the composer on the stack. Popping to the root first gives each case the
    // same starting point.
    if (auto* front = app_.frontmost(); front && front->navigationController()) {
      front->navigationController()->popToRootViewController(false);
      app_.settle();
    }
    // From here on a step that fails returns null instead of asserting, and the caller reports it
    // together with the texts then on the screen.
    if (!app_.selectTab(2)) return nullptr;
    auto* tab = app_.frontmostAs<ViewController>();
    if (!tab || !LaunchedApp::isVisible(*tab->rightBtn()) || !app_.tap(*tab->rightBtn())) return nullptr;
    // The button is "战绩截图" itself, or opens a menu that holds it.
    if (auto* shot = app_.frontmostAs<ZVScreenshotViewController>()) return shot;
    if (!app_.tapText(ViewController::kShotTitle)) return nullptr;
    return app_.frontmostAs<ZVScreenshotViewController>();
  }

  // The share menu's item of that name, tapped.
  bool share(ZVScreenshotViewController& shot, const std::string& item) {
    // The sheet does not exist until this button is tapped, so it is looked up afterwards. False
    // means that the tap failed, no sheet came up or no caption matched.
    if (!app_.tap(*shot.shareButton())) return false;
    ShareMenuController* sheet = shareSheet();
    if (!sheet) return false;
    // Captions and buttons are parallel lists: caption i names button i. Testing both sizes ends
    // the loop at the shorter list, so a missing button cannot be indexed.
    for (size_t i = 0; i < sheet->captions().size() && i < sheet->itemButtons().size(); ++i)
      if (sheet->captions()[i]->text() == item) return app_.tap(*sheet->itemButtons()[i]);
    return false;
  }

  // Must stay declared above app_: members are built in declaration order and app_'s options take
  // a reference to this one. They are destroyed in reverse, so it is still there while the program
  // shuts down.
  serving::ChatFaults faults_{7};
  LaunchedApp app_{options(faults_)};
};

// Runs a table of cases through one program: open the page, count what the clients were sent,
// arrange, tap the item, check. What a case changes in the servers or the clients carries over to
// the next ones.
TEST_F(ScreenshotShareLaunchedTest, EachMenuItemSharesThePictureItsWay) {
  ASSERT_TRUE(app_.launched());
  struct Sent {
    // How many messages each outside client had been sent at one moment, with the two kinds of QQ
    // message counted apart.
    size_t qqNews, qqImages, weChat, weibo;
  };
  // The clients are shared objects whose lists grow from case to case, so a check compares with
  // the count before its own tap. If the WeChat friends case starts at 0 and leaves 1, the moments
  // case starts at 1 and expects 2.
  auto sent = [] {
    return Sent{sdk::QQ::shared().sentNews().size(), sdk::QQ::shared().sentImages().size(),
                sdk::WeChat::shared().sentMessages().size(), sdk::Weibo::shared().sentMessages().size()};
  };
  struct Case {
    const char* name;
    const char* item;
    // Set before the item is tapped.
    std::function<void()> arrange;
    // Returns void because the ASSERT macros need that. A failed ASSERT in here leaves this
    // function alone, and the loop still goes on to the next case.
    std::function<void(ZVScreenshotViewController& shot, const Sent& before)> check;
  };
  const std::vector<Case> cases = {
      {"a friend by his alias, sent", "Zorvi好友", [] {},
       [&](ZVScreenshotViewController& shot, const Sent&) {
         ASSERT_NE(app_.frontmostAs<SelectUserController>(), nullptr) << "no friend chooser";
         // The chooser must list him by the alias, not by his own name 白露, or there is nothing to
         // tap.
         ASSERT_TRUE(app_.tapText(kAlias)) << ::testing::PrintToString(LaunchedApp::visibleTexts());
         ASSERT_EQ(app_.frontmost(), &shot) << "the chooser stayed";
         // The key the picture was uploaded under. The same key is looked for in the cloud and, at
         // the end, in the message the friend receives.
         const std::string key = shot.imgName();
         ASSERT_FALSE(key.empty()) << "nothing was uploaded";
         EXPECT_TRUE(app_.servers().cloud().file(key).has_value()) << key;
         const auto& panel = shot.shareView();
         ASSERT_NE(panel, nullptr) << "no share panel";
         ASSERT_TRUE(LaunchedApp::isVisible(*panel->sendButton()));
         EXPECT_EQ(panel->nameLabel()->text(), std::string("分享给：") + kAlias);
         EXPECT_EQ(panel->textLabel()->text(), "分享" + shot.realmName + "-" + shot.characterName + "的角色详情截图");
         // The receiving side is set up before the picture is sent. The filter further down passes
         // over messages without a payload, so a plain text would not be taken for the picture.
         test::OtherUser friendOfHis(app_.servers(), kAliasedFriend, "白露");
         ASSERT_TRUE(app_.tap(*panel->sendButton()));
         EXPECT_TRUE(LaunchedApp::showsToast("发送成功"));
         const auto got = friendOfHis.receive([](const ChatMsg& message) { return message.payload.has_value(); });
         ASSERT_TRUE(got.has_value()) << "白露 got no picture";
         EXPECT_EQ(got->body, "[图片]");
         // A payload that does not parse becomes an empty Json, so the next expectation fails and
         // prints it instead of an empty optional being read.
         const Json payload = base::parseJson(*got->payload, false).value_or(Json());
         // Searches the dumped text for the key, which keeps the check independent of the field
         // that carries it.
         EXPECT_NE(payload.dump().find(key), std::string::npos) << payload.dump();
       }},
      {"a friend without an alias, the chat gone", "Zorvi好友", [] {},
       [&](ZVScreenshotViewController& shot, const Sent&) {
         ASSERT_TRUE(app_.tapText(kPlainName)) << ::testing::PrintToString(LaunchedApp::visibleTexts());
         const auto& panel = shot.shareView();
         ASSERT_NE(panel, nullptr) << "no share panel";
         EXPECT_EQ(panel->nameLabel()->text(), std::string("分享给：") + kPlainName);
         // The last toast goes; the chat server drops the connection and refuses it back for now.
         app_.wait(2);
         // The first case ended with this very toast. Were it still up, the last expectation of
         // this case would fail although nothing had been sent.
         ASSERT_FALSE(LaunchedApp::showsToast("发送成功"));
         // Read before the fault is armed, so that a higher count later can come from no refusal
         // but a new one.
         const int refused = faults_.struck();
         faults_.arm(app_.user().userId, serving::ChatFault::RefuseSignIn);
         app_.servers().chat().strikeNow(app_.user().userId);
         // The program signs in again at once and is refused; only then is the next refusal armed
         // (one armed before would replace this one): it meets the sign-in that follows the
         // program's one ask for the address. Later ones wait on the reconnection timer, which
         // stands still without the clock moving.
         ASSERT_TRUE(test::pumpMainUntil([&] {
           // Both halves are needed: the count shows that the server refused a sign-in, the
           // helper's state that the program is really offline when send is tapped.
           return faults_.struck() > refused && !app_.delegate().xmppHelper->isConnected();
         }));
         faults_.arm(app_.user().userId, serving::ChatFault::RefuseSignIn);
         ASSERT_TRUE(app_.tap(*panel->sendButton()));
         EXPECT_TRUE(LaunchedApp::showsToast("发送失败"));
         EXPECT_FALSE(LaunchedApp::showsToast("发送成功"));
       }},
      {"the friend circle", "Zorvi朋友圈", [] {},
       [&](ZVScreenshotViewController& shot, const Sent&) {
         EXPECT_EQ(app_.frontmost(), &shot) << "the composer comes a second later";
         app_.wait(1);
         EXPECT_NE(app_.frontmostAs<SendNewsViewController>(), nullptr) << "no composer";
       }},
      {"WeChat friends", "微信好友", [] {},
       [&](ZVScreenshotViewController&, const Sent& before) {
         const auto messages = sdk::WeChat::shared().sentMessages();
         ASSERT_EQ(messages.size(), before.weChat + 1);
         // Scene is what tells the two WeChat items apart, as both go through the same client and
         // list: Session here, Timeline for the moments.
         EXPECT_EQ(messages.back().scene, sdk::WeChat::Scene::Session);
         EXPECT_EQ(messages.back().kind, sdk::WeChat::MessageKind::Image);
         EXPECT_TRUE(isJpeg(messages.back().data));
       }},
      {"WeChat moments", "微信朋友圈", [] {},
       [&](ZVScreenshotViewController&, const Sent& before) {
         const auto messages = sdk::WeChat::shared().sentMessages();
         ASSERT_EQ(messages.size(), before.weChat + 1);
         EXPECT_EQ(messages.back().scene, sdk::WeChat::Scene::Timeline);
         EXPECT_TRUE(isJpeg(messages.back().data));
       }},
      {"QQ friends: the picture itself", "QQ好友", [] {},
       [&](ZVScreenshotViewController&, const Sent& before) {
         const auto images = sdk::QQ::shared().sentImages();
         ASSERT_EQ(images.size(), before.qqImages + 1);
         EXPECT_TRUE(isJpeg(images.back().data));
         // The preview is the full picture again, byte for byte, not a smaller copy.
         EXPECT_EQ(images.back().previewImageData, images.back().data);
         EXPECT_EQ(images.back().title, "分享");
         EXPECT_EQ(images.back().description, "图片分享");
         EXPECT_FALSE(images.back().toZone);
         // The unchanged count of links shows that the picture went out as an image and not also
         // as a link. The Qzone case makes the opposite check.
         EXPECT_EQ(sdk::QQ::shared().sentNews().size(), before.qqNews);
       }},
      {"the Qzone: a link to the uploaded picture", "QQ说说", [] {},
       [&](ZVScreenshotViewController& shot, const Sent& before) {
         const auto news = sdk::QQ::shared().sentNews();
         ASSERT_EQ(news.size(), before.qqNews + 1);
         // Asserted before the key is used, since the lookup in the cloud and the expected address
         // below are both built from it.
         ASSERT_FALSE(shot.imgName().empty());
         EXPECT_TRUE(app_.servers().cloud().file(shot.imgName()).has_value());
         EXPECT_EQ(news.back().title, "分享了" + shot.realmName + "-" + shot.characterName + "的图片链接");
         EXPECT_EQ(news.back().description, "");
         // The expected link is worked out from the page's own key through ImageService, so no
         // fixed address is written into the test.
         EXPECT_EQ(news.back().url, ImageService::getImgUrl(Json(shot.imgName())));
         EXPECT_TRUE(news.back().toZone);
         EXPECT_TRUE(isJpeg(news.back().previewImageData));
         EXPECT_EQ(sdk::QQ::shared().sentImages().size(), before.qqImages);
       }},
      {"Weibo", "新浪微博", [] {},
       [&](ZVScreenshotViewController&, const Sent& before) {
         const auto messages = sdk::Weibo::shared().sentMessages();
         ASSERT_EQ(messages.size(), before.weibo + 1);
         EXPECT_FALSE(messages.back().imageData.empty());
       }},
      {"the Qzone, the upload refused", "QQ说说", [&] {
         // This answer stays in the table for the rest of the test, as nothing takes it out again.
         // A case that needs a successful upload has to stand above this one.
         app_.servers().app().table().add(
             "222", serving::RequestTable::Access::Open,
             [](const serving::AppRequest&, const std::string&) { return serving::RequestTable::refused("上传失败"); });
       },
       [&](ZVScreenshotViewController& shot, const Sent& before) {
         ui::AlertView* alert = LaunchedApp::alert();
         ASSERT_NE(alert, nullptr) << "no alert";
         EXPECT_EQ(alert->title(), "提示");
         EXPECT_EQ(alert->message(), "分享失败，请检查网络");
         EXPECT_TRUE(LaunchedApp::showsText("确定"));
         EXPECT_EQ(sdk::QQ::shared().sentNews().size(), before.qqNews) << "shared without a picture";
         EXPECT_FALSE(shot.hud->isShowing()) << "the upload overlay stayed up";
         // Closes the alert here, after its texts were checked, so the clean-up at the end of the
         // loop finds none left.
         app_.tapText("确定");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* shot = openScreenshot();
    // Unlike an ASSERT inside a check, this one stands in the test's own body and ends the whole
    // run: without the page no later case could start.
    ASSERT_NE(shot, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
    EXPECT_EQ(shot->characterName, "夜雨星辰");
    // Counted before the arranging and the tap, so whatever either of them sends shows up as a
    // difference.
    const Sent before = sent();
    c.arrange();
    ASSERT_TRUE(share(*shot, c.item)) << c.item;
    c.check(*shot, before);
    // The clients' answers: "分享成功" from the outside services.
    app_.settle();
    // An alert left open would lie over the page when the next case starts tapping.
    if (LaunchedApp::alert()) app_.tapText("确定");
  }
}

}  // namespace

}  // namespace screenshot_share_launched_test
