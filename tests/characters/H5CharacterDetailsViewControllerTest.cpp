// The character details web screen on the fake application server and a scripted web view: the
// addresses it loads and shares, the top-right button's menu and what each item does, the page
// commands every page host answers, moving to a record page and back through the page history,
// the close button, and sharing the page.

#include <algorithm>
#include <filesystem>
#include <functional>

#include "app/screen/LeastScreenController.h"
#include "base/Folders.h"
#include "characters/BindingFixture.h"
#include "characters/CharacterDetailsViewController.h"
#include "characters/H5CharacterDetailsViewController.h"
#include "net/AppServer.h"
#include "net/UpLoadFileService.h"
#include "pay/PayViewController.h"
#include "sdk/Analytics.h"
#include "support/FakeUploadHost.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/Pasteboard.h"
#include "ui/PopupMenu.h"
#include "ui/ProgressHUD.h"
#include "ui/ScriptedWebView.h"
#include "web/ChannelSendCircleController.h"
#include "web/H5PublicViewController.h"
#include "web/SelectUserController.h"
#include "widgets/ShareMenuController.h"

namespace h5_character_details_view_controller_test {

namespace {

using base::Json;

// Opens the details screen on a navigation stack and gives the tests short ways to read what it
// shows: the loaded address, the open menu, the share sheet and the logged events. Pages finish
// loading only when a test calls finishLoading, and pushes and pops are complete only after
// finishTransitions, so both calls belong before a check that depends on them.
class H5CharacterDetailsTest : public characters_test::BindingTest {
 protected:
  // The menu and the analytics records are shared by the whole process, so they are emptied here;
  // otherwise a later test would find this one's menu or count its events. The screen is released
  // before the base fixture takes down what it runs on.
  void TearDown() override {
    ui::PopupMenu::dismissMenu();
    screen_.reset();
    sdk::Analytics::shared().clear();
    characters_test::BindingTest::TearDown();
  }
  // The screen over a plain screen, its first page loaded.
  void openDetails(const std::string& gameId, const std::string& name, const std::string& realm,
                   bool canBand = false, int64_t viewType = 1) {
    // Every call opens a new plain screen as well, so below_ always belongs to the latest details
    // screen. Tests that loop pop back to it before they open the next one.
    below_ = open<BaseViewController>();
    screen_ = std::make_shared<H5CharacterDetailsViewController>();
    // All values are set before the push, because the first address is built from them when the
    // screen appears.
    screen_->setCharacterId("c7");
    screen_->setGameId(gameId);
    screen_->setCharacterName(name);
    screen_->setRealm(realm);
    screen_->setMyViewType(viewType);
    screen_->setCanBandCharacter(canBand);
    stack()->pushViewController(screen_, false);
    driver_.finishTransitions();
    web().finishLoading();
  }
  // The cast is to a reference, so a screen with another kind of web view ends the test with an
  // exception and not with a null pointer.
  ui::ScriptedWebView& web() { return dynamic_cast<ui::ScriptedWebView&>(*screen_->webView); }
  std::string loaded() { return screen_->webView->request().url; }
  // Gives an empty list when no menu is open, which lets a case with an empty menu be compared in
  // the same way as the others.
  std::vector<std::string> menuTitles() {
    std::vector<std::string> titles;
    if (auto menu = ui::PopupMenu::current())
      for (const auto& item : menu->items()) titles.push_back(item.title);
    return titles;
  }
  // The sheet is looked for among the window's own subviews, not inside the screen. The pointer is
  // borrowed from the window and is null when no sheet is up.
  ShareMenuController* shareSheet() {
    for (const auto& sub : app_->window->subviews())
      if (auto* sheet = dynamic_cast<ShareMenuController*>(sub.get())) return sheet;
    return nullptr;
  }
  // Keeps the order of logging and leaves out records of other kinds, so a test can compare the
  // whole list.
  std::vector<std::string> events() {
    std::vector<std::string> names;
    for (const auto& record : sdk::Analytics::shared().records())
      if (record.kind == sdk::Analytics::Kind::Event) names.push_back(record.name);
    return names;
  }

  std::shared_ptr<BaseViewController> below_;
  std::shared_ptr<H5CharacterDetailsViewController> screen_;
};

// The screen keeps two addresses: the one the web view loads, with the token, and myURL, which is
// handed to others and must not let them act as the user.
TEST_F(H5CharacterDetailsTest, TheLoadedAddressCarriesTheSessionTheSharedOneOnlyTheUser) {
  openDetails("1", "晨风&x=1", "");
  // The realm is empty here, yet its field stays in the address as "realm=".
  const std::string url = loaded();
  EXPECT_TRUE(url.starts_with(AppServer::address() + "/newzorvirolesdetail/xdefault_1.html?realm=&characterName=")) << url;
  EXPECT_TRUE(url.ends_with("&userid=10001&token=tok-10001&isMine=1&from=ios")) << url;
  // Each value escaped once: the name's "&" and "=" stay inside its field.
  EXPECT_NE(url.find("characterName=%E6%99%A8%E9%A3%8E%26x%3D1&characterid=c7&gameid=1&"), std::string::npos) << url;
  // The shared address stops after the user id: no token, no isMine and no from.
  EXPECT_TRUE(screen_->myURL.ends_with("&gameid=1&userid=10001")) << screen_->myURL;
  EXPECT_EQ(screen_->myURL.find("token"), std::string::npos);
  EXPECT_EQ(screen_->msgStr, "角色");
  EXPECT_TRUE(screen_->isCharacterInfoPage);
}

TEST_F(H5CharacterDetailsTest, TheTopRightButtonByGameAndBinding) {
  struct Case {
    const char* game;
    bool canBand;
    const char* image;
    std::vector<std::string> menu;  // empty: the share sheet at once
  };
  // Game "1" adds the ranking and a character that can be bound adds the binding. With neither,
  // sharing is the only action left, so the button changes its image and skips the menu.
  const std::vector<Case> cases = {
      {"1", false, "dian", {"分享", "排名"}},
      {"4", true, "dian", {"分享", "绑定"}},
      {"4", false, "shareButton", {}},
  };
  for (const auto& c : cases) {
    openDetails(c.game, "晨风", "艾欧尼亚", c.canBand);
    EXPECT_EQ(screen_->shareBtn->backgroundImageForState(ui::ControlState::Normal), ui::Image::named(c.image)) << c.game;
    driver_.tap(*screen_->shareBtn);
    EXPECT_EQ(menuTitles(), c.menu) << c.game;
    EXPECT_EQ(shareSheet() != nullptr, c.menu.empty()) << c.game;
    // The sheet hangs on the window, so popping the screen would leave it there and the next round
    // would take it for its own.
    if (auto* sheet = shareSheet()) sheet->removeFromSuperview();
    ui::PopupMenu::dismissMenu();
    stack()->popToViewController(below_.get(), false);
    driver_.finishTransitions();
  }
}

TEST_F(H5CharacterDetailsTest, RankingOpensTheDetailsOfTheSameCharacter) {
  // The view type is 0 and not the helper's default of 1, so the last check shows that the value
  // is handed on.
  openDetails("1", "晨风", "艾欧尼亚", false, 0);
  screen_->showActionMenu();
  ASSERT_TRUE(ui::PopupMenu::current()->pickItem("排名"));
  driver_.finishTransitions();
  auto* ranking = dynamic_cast<CharacterDetailsViewController*>(stack()->topViewController());
  ASSERT_NE(ranking, nullptr);
  EXPECT_EQ(ranking->characterId, "c7");
  EXPECT_EQ(ranking->gameId, "1");
  EXPECT_EQ(ranking->myViewType, 0);
}

// The binding is a chain of three requests: "115" finds the character, "118" adds it and "202"
// reads the list again. The two notifications tell the rest of the program about the change.
TEST_F(H5CharacterDetailsTest, BindingLooksTheCharacterUpAddsItAndReloadsTheList) {
  // The id found, c99, differs from the screen's own c7, so the parameters of "118" show that the
  // binding uses the id from the lookup.
  server_.answer("115", Answer::entity(Json{{"gameid", "4"}, {"id", "c99"}}));
  server_.answer("118", Answer::entity(""));
  server_.answer("202", Answer::entity(Json::array()));
  openDetails("4", "北风", "北风峡谷", true);
  int updates = 0;
  std::string addedGame;
  auto& center = base::NotificationCenter::defaultCenter();
  const auto update = center.addObserver("kUpdataUserInfoFromNet", [&](const base::Notification&) { ++updates; });
  const auto added = center.addObserver("addGameId", [&](const base::Notification& note) {
    addedGame = GameCommon::fieldText(note.userInfo, "gameId");
  });
  screen_->showActionMenu();
  ASSERT_TRUE(ui::PopupMenu::current()->pickItem("绑定"));
  // Read straight after the tap, while the chain is still under way.
  EXPECT_EQ(screen_->hud->labelText(), "绑定中...");
  // "202" is the last request of the chain, so once it is in, the other two can be read without
  // waiting for them.
  ASSERT_TRUE(server_.waitForRequests("202", 1));
  center.removeObserver(update);
  center.removeObserver(added);
  // The lookup goes by game, realm and name; the id the screen holds is not sent.
  EXPECT_EQ(server_.requests("115")[0].params(), (Json{{"gameid", "4"}, {"gamerealm", "北风峡谷"}, {"gamename", "北风"}}));
  EXPECT_EQ(server_.requests("118")[0].params(), (Json{{"gameid", "4"}, {"characterid", "c99"}}));
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(addedGame, "4");
  ASSERT_TRUE(screen_->showWindowView());
  // The notice is no field of the screen, so its text is searched among the labels of the view
  // that shows it.
  bool shown = false;
  for (const auto& view : screen_->showWindowView()->subviews())
    if (auto* label = dynamic_cast<ui::Label*>(view.get())) shown = shown || label->text() == "添加成功";
  EXPECT_TRUE(shown);
}

// Each command runs twice, once from the server's own page and once after the same web view has
// moved to a foreign address. What counts is the page loaded at the moment of the click, not the
// page the screen was opened with.
TEST_F(H5CharacterDetailsTest, TheCommandsEveryPageHostAnswersAreObeyedFromTheServersPagesOnly) {
  struct Case {
    const char* what;
    const char* command;
    std::function<bool(ui::ViewController* top)> done;
  };
  // The part after the command's name is percent-encoded JSON; the first one reads {"title":"T"},
  // which is the value its check looks for.
  const Case cases[] = {
      {"a label opens its public page", "objc://onLableItemClick/%7B%22title%22%3A%22T%22%7D",
       [](ui::ViewController* top) {
         auto* page = dynamic_cast<H5PublicViewController*>(top);
         return page && GameCommon::fieldText(page->dataDic(), "title") == "T";
       }},
      {"a purchase opens the payment", "objc://actionToPurchaseOfGoods/%7B%22goodsId%22%3A%22g1%22%2C%22sellerId%22%3A%22s2%22%7D",
       [](ui::ViewController* top) {
         auto* pay = dynamic_cast<PayViewController*>(top);
         return pay && pay->goodsId() == "g1" && pay->sellerId() == "s2";
       }},
      {"the page's end closes the screen", "objc://onPageFinish",
       [this](ui::ViewController* top) { return top == below_.get(); }},
      {"a copy fills the pasteboard", "objc://onCopyClick/%7B%22content%22%3A%22%E6%99%A8%22%7D",
       [this](ui::ViewController* top) {
         return top == screen_.get() && ui::Pasteboard::general().string().value_or("") == "晨";
       }},
  };
  for (const bool own : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (own ? " (own page)" : " (other page)"));
      // The pasteboard outlives the round, so it is emptied first; text left by an earlier copy
      // would otherwise pass for a new one.
      ui::Pasteboard::general().setString("");
      openDetails("4", "晨风", "艾欧尼亚");
      if (!own) {
        // Only the page changes; the screen and its character stay the same, so a refusal can come
        // from nothing but the address.
        web().loadRequest("https://other.example/page.html");
        web().finishLoading();
      }
      EXPECT_FALSE(web().clickLink(c.command)) << "a command never loads";
      driver_.finishTransitions();
      if (own) {
        EXPECT_TRUE(c.done(stack()->topViewController()));
      } else {
        // Both checks apply to every command: the screen is still on top, so nothing was opened or
        // closed, and nothing was copied.
        EXPECT_EQ(stack()->topViewController(), screen_.get());
        EXPECT_EQ(ui::Pasteboard::general().string().value_or(""), "");
      }
      stack()->popToViewController(below_.get(), false);
      driver_.finishTransitions();
    }
  }
}

// Moving to another page replaces the title, the character and the shared address together, and
// going back has to restore them together. A value left behind would make the screen share one
// page under the other's name.
TEST_F(H5CharacterDetailsTest, ARecordPageAndBackRestoreWhatEachPageShowed) {
  openDetails("4", "晨风", "艾欧尼亚");
  const std::string characterPage = screen_->myURL;
  // After the path come the id, name, realm and game, parted by commas. The name in the query, N,
  // differs on purpose from the one in the list, so the check of characterName shows that the list
  // is used.
  EXPECT_FALSE(web().clickLink(
      "objc://onRecordItemClick//newzorvirolesdetail/xrecord_4.html?realm=R&characterName=N&characterid=c8&gameid=4,c8,"
      "%E5%8C%97%E9%A3%8E,%E5%8C%97%E5%B8%82,4"));
  web().finishLoading();
  EXPECT_EQ(screen_->msgStr, "战绩");
  EXPECT_FALSE(screen_->isCharacterInfoPage);
  EXPECT_EQ(screen_->characterId(), "c8");
  EXPECT_EQ(screen_->characterName(), "北风");
  // The path is put behind the server's address up to the first comma, so it ends in "gameid=4",
  // and then the user id is added. The token goes into the loaded address only.
  EXPECT_EQ(screen_->myURL, AppServer::address() +
                                "/newzorvirolesdetail/xrecord_4.html?realm=R&characterName=N&characterid=c8&gameid=4&userid=10001");
  EXPECT_TRUE(loaded().ends_with("&userid=10001&token=tok-10001&from=ios")) << loaded();
  EXPECT_TRUE(screen_->closeBtn->isHidden());

  // With a page in the history the back button returns to that page and the screen stays open. The
  // page loads anew, hence the second finishLoading.
  screen_->backButtonClick(nullptr);
  web().finishLoading();
  EXPECT_EQ(screen_->msgStr, "角色");
  EXPECT_TRUE(screen_->isCharacterInfoPage);
  EXPECT_EQ(screen_->myURL, characterPage);
  EXPECT_EQ(screen_->characterId(), "c7");
  EXPECT_FALSE(screen_->closeBtn->isHidden());
}

// The stack has three levels, so a plain step back would leave two screens; the count of one shows
// that the button goes to the root.
TEST_F(H5CharacterDetailsTest, TheCloseButtonGoesToTheRootOfTheStack) {
  auto root = std::make_shared<LeastScreenController>("根");
  auto stack = std::make_shared<ui::NavigationController>(root);
  stack->setNavigationBarHidden(true);
  stack->pushViewController(std::make_shared<LeastScreenController>("中"), false);
  auto details = std::make_shared<H5CharacterDetailsViewController>();
  details->setGameId("4");
  stack->pushViewController(details, false);
  driver_.finishTransitions();
  // An entry put in by hand stands for a visited page. The local pointer keeps the screen alive
  // after it leaves the stack, so its history can still be read.
  details->cacheCharacterInfo["a"] = Json::object();
  details->closeButtonClick();
  driver_.finishTransitions();
  EXPECT_EQ(stack->viewControllers().size(), 1u);
  EXPECT_TRUE(details->cacheCharacterInfo.empty()) << "the history is dropped";
}

TEST_F(H5CharacterDetailsTest, ARecordPathLeavingTheServerGetsNoIdentity) {
  openDetails("4", "晨风", "艾欧尼亚");
  web().clickLink("objc://onRecordItemClick/@other.host/x,c8,N,R,4");
  EXPECT_FALSE(AppServer::isOwnPage(loaded())) << loaded();
  EXPECT_EQ(loaded().find("token"), std::string::npos) << loaded();
  EXPECT_EQ(loaded().find("userid"), std::string::npos) << loaded();
}

// Adds what sharing a picture needs: a fake upload host and the answer to "222", which hands out
// the upload token.
class H5CharacterShareTest : public H5CharacterDetailsTest {
 protected:
  void SetUp() override {
    H5CharacterDetailsTest::SetUp();
    // Set before a test opens its screen, so that uploads go to the fake host.
    setenv("ZORVI_UPLOAD_HOST", host_.url().c_str(), 1);
    server_.answer("222", Answer::entity({{"uploadToken", "up-token"}, {"expireSeconds", 3600}}));
  }
  void TearDown() override {
    // The token and its expiry are kept in the user defaults, and the pictures in a folder on
    // disk. Both outlast a test, so they are removed to let the next one start without them.
    base::UserDefaults::standard().removeObjectForKey(UpLoadFileService::kTokenKey);
    base::UserDefaults::standard().removeObjectForKey(UpLoadFileService::kExpiryKey);
    std::filesystem::remove_all(base::Folders::documents() / "shareImage");
    H5CharacterDetailsTest::TearDown();
  }
  // Calls the screen's share handler with the number of the target, without tapping the sheet. The
  // tests use 1 for the circle and 7 for copying the link.
  void share(int64_t target) {
    auto sheet = std::make_shared<ShareMenuController>(screen_->view()->bounds(), nullptr);
    screen_->clickShareBtn(*sheet, target, nullptr);
    driver_.finishTransitions();
  }
  test::FakeUploadHost host_;
};

// Without a realm the dash goes too, so the title begins with the name alone.
TEST_F(H5CharacterShareTest, TitlesByRealm) {
  struct Case {
    const char* realm;
    const char* title;
  };
  for (const Case& c : {Case{"", "分享了晨风的角色详情"}, Case{"艾欧尼亚", "分享了艾欧尼亚-晨风的角色详情"}}) {
    openDetails("4", "晨风", c.realm);
    EXPECT_EQ(screen_->shareTitle(), c.title);
    stack()->popToViewController(below_.get(), false);
  }
}

TEST_F(H5CharacterShareTest, ARecordPageSharesItsOwnEventsCardAndLink) {
  openDetails("4", "晨风", "艾欧尼亚");
  web().clickLink("objc://onRecordItemClick//newzorvirolesdetail/xrecord_4.html?characterid=c7&gameid=4,c7,晨风,艾欧尼亚,4");
  web().finishLoading();
  share(7);
  const std::string copied = ui::Pasteboard::general().string().value_or("");
  EXPECT_TRUE(copied.ends_with("&userid=10001&toshare=share")) << copied;
  EXPECT_EQ(copied.find("token"), std::string::npos);
  // The list is compared whole: opening the character page and moving to the record page log no
  // event, and the share logs the record's one only.
  EXPECT_EQ(events(), (std::vector<std::string>{"share_record_copy"}));
  EXPECT_EQ(screen_->recordText(), "分享艾欧尼亚-晨风的战绩详情");
}

TEST_F(H5CharacterShareTest, TheCircleReusesTheUploadedScreenshotUntilTheCharacterChanges) {
  openDetails("4", "晨风", "艾欧尼亚");
  share(1);
  // The composer needs the uploaded picture's key, so the upload is awaited first and the composer
  // after it.
  ASSERT_TRUE(host_.waitForUploads(1));
  ASSERT_TRUE(settle([&] { return dynamic_cast<ChannelSendCircleController*>(stack()->topViewController()) != nullptr; }));
  auto* composer = dynamic_cast<ChannelSendCircleController*>(stack()->topViewController());
  EXPECT_EQ(composer->iChannelContent, "分享了艾欧尼亚-晨风的角色详情");
  EXPECT_EQ(composer->iChannelUrlLink, screen_->myURL + "#roleInfo");
  // The key stays on the screen after the share. While it is set, a further circle share uses it
  // in place of a new upload.
  const std::string key = screen_->imgName;
  EXPECT_FALSE(key.empty());
  stack()->popToViewController(screen_.get(), false);
  driver_.finishTransitions();

  share(1);
  ASSERT_TRUE(settle([&] { return dynamic_cast<ChannelSendCircleController*>(stack()->topViewController()) != nullptr; }));
  EXPECT_EQ(host_.uploads().size(), 1u) << "a second circle share uploads nothing";
  EXPECT_EQ(dynamic_cast<ChannelSendCircleController*>(stack()->topViewController())->iChannelImg, key);
  stack()->popToViewController(screen_.get(), false);
  driver_.finishTransitions();

  // Another character on the page: its own screenshot.
  web().clickLink("objc://onRoleItemClick/c9,北风,北风峡谷,4");
  // The key is dropped as soon as the command is handled, before the new page has loaded;
  // otherwise the next share would show the former character's picture.
  EXPECT_TRUE(screen_->imgName.empty());
  share(1);
  // The host counts all uploads of the test, so 2 means one more than before.
  ASSERT_TRUE(host_.waitForUploads(2));
}

}  // namespace

}  // namespace h5_character_details_view_controller_test
