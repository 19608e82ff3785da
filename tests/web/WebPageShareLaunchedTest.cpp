// The activity page of 晨风's channels in the program launched on the stand-ins, shared from the
// page as a person shares it: to a friend in the program (the page's picture uploaded, then the
// card sent), to the clipboard and to WeChat, to its end, cancelled and failed. Nothing hangs and
// no overlay stays up, what was shared is said truly, and the page goes once it is left.

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "base/Json.h"
#include "base/PercentEscape.h"
#include "io/HttpClient.h"
#include "sdk/WeChat.h"
#include "sdk/Weibo.h"
#include "serving/AppRequest.h"
#include "serving/CloudStorage.h"
#include "serving/RequestTable.h"
#include "serving/StandInAppServer.h"
#include "serving/StandInServers.h"
#include "support/app/AppServerCall.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "support/app/VisibleViews.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Pasteboard.h"
#include "ui/ProgressHUD.h"
#include "ui/ScriptedWebView.h"
#include "ui/Window.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "web/H5PublicViewController.h"
#include "web/SelectUserController.h"
#include "web/ShareDynamicView.h"
#include "widgets/ShareMenuController.h"

namespace web_page_share_launched_test {

namespace {

using base::Json;
using test::LaunchedApp;

constexpr ui::Point kBack{20, 42};
constexpr const char* kShareLink = "objc://onShareClick";

// The channels tab of 晨风剑客 (game 1), its activity row tapped.
H5PublicViewController* openActivityPage(LaunchedApp& app) {
  if (!app.selectTab(0)) return nullptr;
  app.tap(ui::Point{40, 42});
  if (!app.tapText("晨风剑客")) return nullptr;
  if (LaunchedApp::showsText("确定")) app.tapText("确定");
  if (!app.waitUntil([] { return LaunchedApp::showsText("周末双倍经验活动"); }) || !app.tapText("周末双倍经验活动"))
    return nullptr;
  auto* page = app.frontmostAs<H5PublicViewController>();
  if (page == nullptr) return nullptr;
  auto* web = dynamic_cast<ui::ScriptedWebView*>(page->webView().get());
  // The page loads on the program's clock.
  app.wait(1);
  if (web == nullptr || web->isLoading()) return nullptr;
  return page;
}

ui::ScriptedWebView& webOf(H5PublicViewController& page) {
  return *dynamic_cast<ui::ScriptedWebView*>(page.webView().get());
}

// The page at the address, as the server gives it to a browser.
std::string fetchPage(LaunchedApp& app, const std::string& address) {
  bool done = false;
  std::string body;
  io::HttpClient client;
  client.setAcceptableContentTypes({});
  auto finish = [&](const io::HttpOperationRef& operation) {
    done = true;
    body = operation->responseString();
  };
  client.get(address, [&](const io::HttpOperationRef& operation, const base::Json&) { finish(operation); },
             [&](const io::HttpOperationRef& operation, const io::HttpError&) { finish(operation); });
  EXPECT_TRUE(app.waitUntil([&] { return done; })) << address;
  return body;
}

ShareMenuController* shareSheet(LaunchedApp& app) {
  const auto sheets = test::visibleViewsOfKind<ShareMenuController>(app);
  return sheets.empty() ? nullptr : sheets.back();
}

// The page's own share link, then the sheet's item.
void shareThrough(LaunchedApp& app, H5PublicViewController& page, size_t item) {
  EXPECT_FALSE(webOf(page).clickLink(kShareLink)) << "a command loads nothing";
  app.settle();
  ShareMenuController* sheet = shareSheet(app);
  ASSERT_NE(sheet, nullptr) << "no share sheet";
  ASSERT_LT(item, sheet->itemButtons().size());
  ASSERT_TRUE(app.tap(*sheet->itemButtons()[item]));
}

// The chooser's list, turned down until the friend shows (the list is longer than the screen).
bool showFriend(LaunchedApp& app, const std::string& name) {
  return app.waitUntil([&] {
    if (LaunchedApp::showsText(name)) return true;
    app.wheel(ui::Point{160, 400}, 0, 200);
    return LaunchedApp::showsText(name);
  });
}

// The friend chooser, 夜雨 picked in it, and the confirmation panel that follows the upload.
ShareDynamicView* pickYeyu(LaunchedApp& app, H5PublicViewController& page) {
  if (app.frontmostAs<SelectUserController>() == nullptr) {
    ADD_FAILURE() << "the friend chooser did not open";
    return nullptr;
  }
  if (!showFriend(app, test::demoUserB().name) || !app.tapText(test::demoUserB().name)) {
    ADD_FAILURE() << "no " << test::demoUserB().name << " among " << ::testing::PrintToString(LaunchedApp::visibleTexts());
    return nullptr;
  }
  EXPECT_EQ(app.frontmost(), &page);
  EXPECT_FALSE(page.hud->isShowing()) << "the upload's overlay stayed up";
  const auto panels = test::visibleViewsOfKind<ShareDynamicView>(app);
  return panels.size() == 1 ? panels.front() : nullptr;
}

// A message box takes no touches, so what lies under it decides nothing: it shows when it is on
// top of its window with the text, not hidden and not faded out.
bool messageShows(LaunchedApp& app, const std::string& text) {
  ui::Window& window = app.window();
  if (window.subviews().empty()) return false;
  const ui::View& box = *window.subviews().back();
  if (box.isHidden() || box.alpha() <= 0.01) return false;
  std::function<bool(const ui::View&)> holds = [&](const ui::View& view) {
    if (auto* label = dynamic_cast<const ui::Label*>(&view); label && label->text() == text) return true;
    for (const auto& sub : view.subviews())
      if (holds(*sub)) return true;
    return false;
  };
  return holds(box);
}

// The next message from the signed-in user that carries a card.
std::optional<ChatMsg> cardFrom(LaunchedApp& app) {
  const std::string from = app.user().userId + "@";
  return app.other().receive(
      [&](const ChatMsg& message) {
        return message.from.starts_with(from) && message.payload && message.payload->find("\"isDyn\"") != std::string::npos;
      });
}

bool hasNotice(const ui::ScriptedWebView& web) {
  for (const auto& script : web.evaluatedScripts())
    if (script.find("zorviShareSuccess();") != std::string::npos) return true;
  return false;
}

struct Share {
  const char* what;
  std::function<void(LaunchedApp&, H5PublicViewController&)> act;
};

TEST(WebPageShareLaunchedTest, ThePageSharesToItsEndCancelledOrFailedAndGoesOnceLeft) {
  const Share shares[] = {
      {"to 夜雨, the panel cancelled",
       [](LaunchedApp& app, H5PublicViewController& page) {
         shareThrough(app, page, 0);
         ShareDynamicView* panel = pickYeyu(app, page);
         ASSERT_NE(panel, nullptr) << "no confirmation panel after the upload";
         ASSERT_TRUE(app.tap(*panel->cancelButton()));
         EXPECT_TRUE(test::visibleViewsOfKind<ShareDynamicView>(app).empty());
       }},
      {"to 夜雨 in the program",
       [](LaunchedApp& app, H5PublicViewController& page) {
         shareThrough(app, page, 0);
         ShareDynamicView* panel = pickYeyu(app, page);
         ASSERT_NE(panel, nullptr) << "no confirmation panel after the upload";
         const std::string picture = panel->shareImage();
         EXPECT_EQ(panel->nameLabel()->text(), std::string("分享给：") + test::demoUserB().name);
         ASSERT_TRUE(app.tap(*panel->sendButton()));
         EXPECT_TRUE(messageShows(app, "发送成功"));
         const auto got = cardFrom(app);
         ASSERT_TRUE(got.has_value()) << "夜雨 got no card";
         EXPECT_EQ(got->body, "周末双倍经验");
         const Json card = base::parseJson(*got->payload, false).value_or(Json());
         EXPECT_EQ(GameCommon::fieldText(card, "isDyn"), "10");
         // The first card he gets is this one: the one cancelled before never went.
         EXPECT_EQ(GameCommon::fieldText(card, "thumb"), picture) << "a cancelled card went, or the card has no picture";
         EXPECT_FALSE(picture.empty());
         EXPECT_TRUE(app.servers().cloud().file(GameCommon::fieldText(card, "thumb")).has_value());
         EXPECT_EQ(GameCommon::fieldText(card.value("params", Json::object()), "url"), "/act/demo.html");
       }},
      {"the friend chooser left without a friend",
       [](LaunchedApp& app, H5PublicViewController& page) {
         shareThrough(app, page, 0);
         ASSERT_NE(app.frontmostAs<SelectUserController>(), nullptr) << "the friend chooser did not open";
         app.tap(kBack);
         EXPECT_EQ(app.frontmost(), &page);
         EXPECT_FALSE(page.hud->isShowing());
       }},
      {"to 夜雨, the upload refused",
       [](LaunchedApp& app, H5PublicViewController& page) {
         app.servers().app().table().add(
             "222", serving::RequestTable::Access::Open,
             [](const serving::AppRequest&, const std::string&) { return serving::RequestTable::refused("上传失败"); });
         shareThrough(app, page, 0);
         ASSERT_NE(app.frontmostAs<SelectUserController>(), nullptr) << "the friend chooser did not open";
         ASSERT_TRUE(showFriend(app, test::demoUserB().name));
         ASSERT_TRUE(app.tapText(test::demoUserB().name));
         ui::AlertView* alert = LaunchedApp::alert();
         ASSERT_NE(alert, nullptr) << "a failed upload said nothing";
         EXPECT_EQ(alert->message(), "分享失败，请检查网络");
         EXPECT_FALSE(page.hud->isShowing()) << "the upload's overlay stayed up";
         EXPECT_TRUE(test::visibleViewsOfKind<ShareDynamicView>(app).empty()) << "a panel for a picture never uploaded";
         app.tapText("确定");
       }},
      {"the link copied",
       [](LaunchedApp& app, H5PublicViewController& page) {
         shareThrough(app, page, 7);
         const std::string link = ui::Pasteboard::general().string().value_or("");
         EXPECT_NE(link.find("/act/demo.html"), std::string::npos) << link;
         EXPECT_TRUE(link.ends_with("&toshare=share")) << link;
         EXPECT_EQ(link.find("token="), std::string::npos) << "the shared link carries the session";
       }},
      {"to WeChat, the service reporting a failure",
       [](LaunchedApp& app, H5PublicViewController& page) {
         sdk::WeChat::shared().setOutcome(sdk::WeChat::kSentFail, "发送失败");
         shareThrough(app, page, 2);
         ui::AlertView* alert = LaunchedApp::alert();
         ASSERT_NE(alert, nullptr) << "the service's answer was not told";
         EXPECT_EQ(alert->title(), "分享失败");
         app.tapText("确定");
         EXPECT_FALSE(hasNotice(webOf(page))) << "a failed share was told to the page as a success";
         sdk::WeChat::shared().setOutcome(sdk::WeChat::kSuccess);
       }},
      {"to WeChat and to Weibo, their clients taking nothing (the program not registered with them)",
       [](LaunchedApp& app, H5PublicViewController& page) {
         for (const size_t item : {size_t{2}, size_t{6}}) {
           SCOPED_TRACE(item);
           const std::string weChatId = sdk::WeChat::shared().appId();
           const std::string weiboKey = sdk::Weibo::shared().appKey();
           sdk::WeChat::shared().clear();
           sdk::Weibo::shared().clear();
           shareThrough(app, page, item);
           sdk::WeChat::shared().registerApp(weChatId);
           sdk::Weibo::shared().registerApp(weiboKey);
           ui::AlertView* alert = LaunchedApp::alert();
           ASSERT_NE(alert, nullptr) << "a share that never left said nothing";
           EXPECT_EQ(alert->title(), "分享失败");
           app.tapText("确定");
           EXPECT_EQ(LaunchedApp::alert(), nullptr);
           EXPECT_FALSE(hasNotice(webOf(page))) << "a share that never left was told to the page as a success";
         }
       }},
      {"to WeChat",
       [](LaunchedApp& app, H5PublicViewController& page) {
         shareThrough(app, page, 2);
         ui::AlertView* alert = LaunchedApp::alert();
         ASSERT_NE(alert, nullptr) << "the service's answer was not told";
         EXPECT_EQ(alert->title(), "分享成功");
         app.tapText("确定");
         EXPECT_TRUE(hasNotice(webOf(page))) << "the page was not told of its share";
       }},
  };
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  for (const auto& share : shares) {
    SCOPED_TRACE(share.what);
    H5PublicViewController* page = openActivityPage(app);
    ASSERT_NE(page, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
    const std::weak_ptr<ui::ViewController> left = page->shared_from_this();
    share.act(app, *page);
    if (HasFatalFailure()) return;
    ASSERT_EQ(app.frontmost(), page);
    app.tap(kBack);
    ASSERT_NE(app.frontmost(), page);
    app.wait(2);
    EXPECT_TRUE(left.expired()) << "the page outlived its leaving";
  }
}

// The overlay that said "正在上传图片..." while the page's picture went up says "加载中..."
// again when the page next follows a link of its own.
TEST(WebPageShareLaunchedTest, AfterAShareTheNextLoadOfThePageSaysLoading) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  H5PublicViewController* page = openActivityPage(app);
  ASSERT_NE(page, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  shareThrough(app, *page, 0);
  if (HasFatalFailure()) return;
  ShareDynamicView* panel = pickYeyu(app, *page);
  ASSERT_NE(panel, nullptr) << "no confirmation panel after the upload";
  ASSERT_TRUE(app.tap(*panel->cancelButton()));
  ASSERT_EQ(app.frontmost(), page);
  ASSERT_FALSE(page->hud->isShowing());
  ASSERT_TRUE(webOf(*page).clickLink(webOf(*page).request().url + "&more=1")) << "the page's own link did not load";
  EXPECT_TRUE(page->hud->isShowing());
  EXPECT_EQ(page->hud->labelText(), "加载中...");
  app.wait(1);
  EXPECT_FALSE(page->hud->isShowing()) << "the overlay stayed up after the load";
}

// The page's share with its own words (its link "带文字分享") opens the share sheet at once and
// paints the top bar in the colour the page asks for, never the grey of a page that names none.
TEST(WebPageShareLaunchedTest, ThePagesShareWithWordsPaintsTheTopBarInThePagesColour) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  H5PublicViewController* page = openActivityPage(app);
  ASSERT_NE(page, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  // The link as the server's page carries it.
  const std::string html = fetchPage(app, webOf(*page).request().url);
  const size_t from = html.find("objc://onShareMsgAction/");
  ASSERT_NE(from, std::string::npos) << "the page has no share with words: " << html;
  const std::string link = html.substr(from, html.find('"', from) - from);
  const Json asked = Json::parse(base::percentUnescape(link.substr(std::string("objc://onShareMsgAction/").size())).value_or(""),
                                 nullptr, false);
  ASSERT_TRUE(asked.is_object()) << link;
  const std::string colour = GameCommon::fieldText(asked, "color");
  ASSERT_FALSE(GameCommon::isEmtity(colour)) << "the page names no colour for its top bar: " << link;

  EXPECT_FALSE(webOf(*page).clickLink(link)) << "a command loads nothing";
  app.settle();
  ShareMenuController* sheet = shareSheet(app);
  ASSERT_NE(sheet, nullptr) << "the share with words opened no sheet";
  EXPECT_EQ(page->topImageView->backgroundColor(), GameCommon::colorWithHexString(colour));
  EXPECT_NE(page->topImageView->backgroundColor(), GameCommon::colorWithHexString("")) << "the top bar turned grey";
  ASSERT_TRUE(app.tap(*sheet->cancelButton()));
  app.wait(1);
  EXPECT_EQ(shareSheet(app), nullptr);
  EXPECT_EQ(page->topImageView->backgroundColor(), GameCommon::colorWithHexString(colour));
}

// In the friend chooser the back keys close the search panel first, as its 取消 does, and
// only then the chooser, as its back button does; the page is left as it was.
TEST(WebPageShareLaunchedTest, TheBackKeyClosesTheChoosersSearchBeforeTheChooser) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  H5PublicViewController* page = openActivityPage(app);
  ASSERT_NE(page, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  shareThrough(app, *page, 0);
  if (HasFatalFailure()) return;
  auto* chooser = app.frontmostAs<SelectUserController>();
  ASSERT_NE(chooser, nullptr) << "the friend chooser did not open";
  const auto keep = chooser->shared_from_this();
  ASSERT_TRUE(app.tap(*chooser->searchButton()));
  ASSERT_TRUE(LaunchedApp::isVisible(*chooser->searchResultView())) << "no search panel";
  // The first key may end the typing in the panel's field; the panel goes before the chooser.
  for (int key = 0; key < 2 && LaunchedApp::isVisible(*chooser->searchResultView()); ++key) {
    ASSERT_TRUE(app.pressEscape());
    app.wait(0.5);
    ASSERT_EQ(app.frontmostAs<SelectUserController>(), chooser) << "the back key closed the chooser under its search";
  }
  EXPECT_FALSE(LaunchedApp::isVisible(*chooser->searchResultView())) << "the search panel stayed";
  ASSERT_TRUE(app.pressEscape());
  app.wait(0.5);
  EXPECT_EQ(app.frontmostAs<SelectUserController>(), nullptr) << "the chooser stayed";
  EXPECT_EQ(app.frontmost(), page);
  EXPECT_FALSE(page->hud->isShowing());
}

// The sheet's captions under the icons: a tap on an enabled target's caption chooses the target
// as a tap on its icon does; a greyed target's caption does nothing and the sheet stays.
TEST(WebPageShareLaunchedTest, ATapOnATargetsCaptionChoosesItLikeItsIcon) {
  struct Case {
    const char* what;
    size_t item;
    bool weChatInstalled;
    std::function<void(LaunchedApp&, H5PublicViewController&)> check;
  };
  const Case cases[] = {
      {"Zorvi好友 opens the friend chooser", 0, true,
       [](LaunchedApp& app, H5PublicViewController&) {
         ASSERT_NE(app.frontmostAs<SelectUserController>(), nullptr) << "the friend chooser did not open";
         app.tap(kBack);
       }},
      {"复制链接 copies the page's link", 7, true,
       [](LaunchedApp& app, H5PublicViewController&) {
         EXPECT_NE(ui::Pasteboard::general().string().value_or("").find("/act/demo.html"), std::string::npos);
         EXPECT_EQ(shareSheet(app), nullptr) << "the sheet stayed after its choice";
       }},
      {"a greyed 微信好友 does nothing", 2, false,
       [](LaunchedApp& app, H5PublicViewController& page) {
         EXPECT_EQ(LaunchedApp::alert(), nullptr) << "a greyed target shared";
         ShareMenuController* sheet = shareSheet(app);
         ASSERT_NE(sheet, nullptr) << "the sheet closed on a greyed target";
         EXPECT_EQ(app.frontmost(), &page);
         ASSERT_TRUE(app.tap(*sheet->cancelButton()));
       }},
  };
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  for (const auto& one : cases) {
    SCOPED_TRACE(one.what);
    ui::Pasteboard::general().setString("");
    sdk::WeChat::shared().setInstalled(one.weChatInstalled);
    H5PublicViewController* page = openActivityPage(app);
    ASSERT_NE(page, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
    EXPECT_FALSE(webOf(*page).clickLink(kShareLink));
    app.settle();
    ShareMenuController* sheet = shareSheet(app);
    ASSERT_NE(sheet, nullptr) << "no share sheet";
    ASSERT_LT(one.item, sheet->captions().size());
    const ui::Label& caption = *sheet->captions()[one.item];
    ASSERT_TRUE(LaunchedApp::isVisible(caption));
    ASSERT_TRUE(app.tap(caption));
    one.check(app, *page);
    sdk::WeChat::shared().setInstalled(true);
    if (HasFatalFailure()) return;
    ASSERT_EQ(app.frontmost(), page);
    app.tap(kBack);
    app.wait(2);
  }
}

// WCAG's contrast of two colours: 1 for the same colour, 21 for black on white.
double contrast(const ui::Color& one, const ui::Color& two) {
  const auto channel = [](double value) {
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
  };
  const auto luminance = [&](const ui::Color& color) {
    return 0.2126 * channel(color.red) + 0.7152 * channel(color.green) + 0.0722 * channel(color.blue);
  };
  const double a = luminance(one);
  const double b = luminance(two);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The confirmation panel's 取消 on its light grey face: its title reads there (the contrast of
// ordinary text), at rest and pressed.
TEST(WebPageShareLaunchedTest, TheConfirmationsCancelTitleReadsOnItsFace) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  H5PublicViewController* page = openActivityPage(app);
  ASSERT_NE(page, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  shareThrough(app, *page, 0);
  if (HasFatalFailure()) return;
  ShareDynamicView* panel = pickYeyu(app, *page);
  ASSERT_NE(panel, nullptr) << "no confirmation panel after the upload";
  const ui::Button& cancel = *panel->cancelButton();
  ASSERT_TRUE(LaunchedApp::isVisible(cancel));
  EXPECT_EQ(cancel.currentTitle().value_or(""), "取消");
  for (const ui::ControlState state : {ui::ControlState::Normal, ui::ControlState::Highlighted}) {
    const auto face = cancel.backgroundImageForState(state);
    ASSERT_NE(face, nullptr);
    const ui::Color middle = face->pixelColor(face->pixelWidth() / 2, face->pixelHeight() / 2);
    const ui::Color title = cancel.titleColorForState(state);
    EXPECT_GE(contrast(title, middle), 4.5) << "title grey " << title.red << " on face grey " << middle.red;
  }
  ASSERT_TRUE(app.tap(*panel->cancelButton()));
  EXPECT_TRUE(test::visibleViewsOfKind<ShareDynamicView>(app).empty());
}

// 晨风 has named 夜雨 "小雨": the friend chooser lists her by that name under its letter, X, and
// the confirmation panel that follows names her by it too.
TEST(WebPageShareLaunchedTest, AFriendWithARemarkNameIsListedAndAddressedByIt) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  const auto named = test::callAppServer(app.servers().app().baseUrl(), "117",
                                         {{"frienduserid", test::demoUserB().userId}, {"friendalias", "小雨"}},
                                         GameCommon::defaultsText("MyToken"));
  ASSERT_TRUE(named.ok) << named.error.dump();
  H5PublicViewController* page = openActivityPage(app);
  ASSERT_NE(page, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  shareThrough(app, *page, 0);
  if (HasFatalFailure()) return;
  auto* chooser = app.frontmostAs<SelectUserController>();
  ASSERT_NE(chooser, nullptr) << "the friend chooser did not open";
  ASSERT_TRUE(showFriend(app, "小雨")) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_FALSE(LaunchedApp::showsText(test::demoUserB().name));
  // The section she stands in, as the server's list and the stored one give it.
  std::string letter;
  for (size_t section = 0; section < chooser->sectionArray().size(); ++section) {
    for (const auto& record : chooser->recordsOfSection(static_cast<int64_t>(section)))
      if (GameCommon::fieldText(record, "userid") == test::demoUserB().userId) letter = chooser->sectionArray()[section];
  }
  EXPECT_EQ(letter, "X") << "小雨 is listed under " << letter;

  ASSERT_TRUE(app.tapText("小雨"));
  const auto panels = test::visibleViewsOfKind<ShareDynamicView>(app);
  ASSERT_EQ(panels.size(), 1u) << "no confirmation panel";
  EXPECT_EQ(panels.front()->nameLabel()->text(), "分享给：小雨");
}

}  // namespace

}  // namespace web_page_share_launched_test
