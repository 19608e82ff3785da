// The battle-record page on scripted web pages of the fake application server: the addresses it
// loads with and without the session, the record and character commands that reload it in
// place, going back through the pages with the characters they showed, close, help, the tab bar,
// and a card's page of another host whose commands do nothing.

#include "app/Custom_tabbar.h"
#include "app/screen/LeastScreenController.h"
#include "base/PercentEscape.h"
#include "characters/AgainstRecordController.h"
#include "characters/BindingFixture.h"
#include "characters/CharacterHelperController.h"
#include "net/AppServer.h"
#include "profile/page/NewUserInfoController.h"
#include "widgets/ShareMenuController.h"
#include "ui/ScriptedWebView.h"
#include "ui/URLCache.h"

namespace against_record_controller_test {

namespace {

using base::Json;

// Puts the record page over a plain screen on the introduction's stack. The web view is scripted:
// the test ends each load itself and clicks the links that the served page would contain.
class AgainstRecordControllerTest : public characters_test::BindingTest {
 protected:
  // The test's hold on the page ends before the base fixture is torn down.
  void TearDown() override {
    page_.reset();
    characters_test::BindingTest::TearDown();
  }
  void openRecord(const std::string& address, const std::string& gameId = "2") {
    // The plain screen is opened once and reused, so a test can pop back to it and open one record
    // page after another.
    if (!below_) below_ = open<BaseViewController>();
    page_ = std::make_shared<AgainstRecordController>();
    page_->setMyURL(address);
    page_->setCharacterId("c1003");
    page_->setCharacterName("晨风追光");
    page_->setRealmName("华东一区");
    page_->setGameId(gameId);
    stack()->pushViewController(page_, false);
    driver_.finishTransitions();
    web().finishLoading();
  }
  // Casting to a reference throws std::bad_cast if the page was given another kind of web view, so
  // a test cannot go on with the wrong one.
  ui::ScriptedWebView& web() { return dynamic_cast<ui::ScriptedWebView&>(*page_->m_myWebView); }
  std::string recordAddress(const std::string& path = "/newzorvirolesdetail/xrecord_2.html?characterid=c1003") {
    return AppServer::address() + path;
  }
  // The address actually requested, session included; the page's myURL() stays without the token,
  // which is why the tests compare both.
  std::string loaded() { return web().request().url; }

  std::shared_ptr<BaseViewController> below_;
  std::shared_ptr<AgainstRecordController> page_;
};

TEST_F(AgainstRecordControllerTest, TheRecordPageCarriesTheSessionAndEveryGameButDotaHasHelp) {
  // Game 4 is the one without help, and there the button is missing altogether rather than hidden,
  // hence the comparison with nullptr.
  for (const auto& [gameId, help] : std::vector<std::pair<std::string, bool>>{{"2", true}, {"4", false}, {"1", true}}) {
    openRecord(recordAddress(), gameId);
    EXPECT_EQ(loaded(), base::percentEscapeAddress(recordAddress() + "&token=tok-10001&from=ios"));
    EXPECT_EQ(page_->baseTitleLabel->text(), "战绩统计");
    EXPECT_EQ(page_->msgStr, "战绩");
    EXPECT_EQ(page_->getShareStr(), "record");
    EXPECT_TRUE(page_->backButton->isHidden());
    EXPECT_EQ(page_->helpButton != nullptr, help) << gameId;
    if (help) {
      driver_.tap(*page_->helpButton);
      driver_.finishTransitions();
      EXPECT_NE(dynamic_cast<CharacterHelperController*>(stack()->topViewController()), nullptr);
    }
    // Takes the help page and the record page off together, so the next round starts from the
    // plain screen.
    stack()->popToViewController(below_.get(), false);
    driver_.finishTransitions();
  }
}

// Walks record, second record, character page and then back again, checking at each step that
// address, title word and character change together.
TEST_F(AgainstRecordControllerTest, CommandsReloadInPlaceAndBackRestoresThePagesCharacter) {
  openRecord(recordAddress());
  const std::string firstURL = page_->myURL();
  // Four elements load nothing.
  EXPECT_FALSE(web().clickLink("objc://onRecordItemClick//r/2.html?gid=9,c7,%E5%A4%9C%E9%9B%A8,%E5%8D%8E%E4%B8%9C"));
  EXPECT_EQ(web().historyURLs().size(), 1u);

  // The fifth element makes the command complete: path, character id, name, realm and game id. The
  // path is put behind the server's address and the session is appended with an ampersand, as the
  // path already has a query.
  EXPECT_FALSE(web().clickLink(
      "objc://onRecordItemClick//r/2.html?gid=9,c7,%E5%A4%9C%E9%9B%A8,%E5%8D%8E%E4%B8%9C%E4%B8%80%E5%8C%BA,2"));
  EXPECT_EQ(loaded(), base::percentEscapeAddress(AppServer::address() + "/r/2.html?gid=9&token=tok-10001&from=ios"));
  EXPECT_EQ(page_->characterName(), "夜雨");
  EXPECT_EQ(page_->realmName(), "华东一区");
  web().finishLoading();
  const std::string secondURL = page_->myURL();

  // A character page: each field unescaped once, an escaped comma kept in its field.
  EXPECT_FALSE(web().clickLink("objc://onRoleItemClick/c8,%E5%8C%97%2C%E9%A3%8E%2525,%E5%8D%97%E5%8C%BA,1"));
  // The command is split at its raw commas before the fields are unescaped, so %2C becomes a comma
  // inside the name. %2525 turns into %25; unescaping twice would leave a bare percent sign.
  EXPECT_EQ(page_->characterName(), "北,风%25");
  EXPECT_TRUE(page_->isCharacterInfoPage);
  EXPECT_EQ(page_->msgStr, "角色");
  EXPECT_EQ(page_->getShareStr(), "characterinfo");
  // The name is escaped again for the address, so its %25 is written %2525 once more. The game id
  // 1 appears both in the page's file name and in the query.
  EXPECT_EQ(page_->myURL(), AppServer::address() +
                                "/newzorvirolesdetail/xdefault_1.html?realm=%E5%8D%97%E5%8C%BA&characterName="
                                "%E5%8C%97%2C%E9%A3%8E%2525&characterid=c8&gameid=1");
  EXPECT_EQ(loaded(), base::percentEscapeAddress(page_->myURL() + "&token=tok-10001&isMine=1&from=ios"));
  web().finishLoading();

  // The cache is shared by the whole process, so the test compares with the count before the step,
  // not with a fixed number.
  const int64_t clears = ui::URLCache::sharedURLCache().removals();
  page_->backButtonClick(nullptr);
  web().finishLoading();
  EXPECT_EQ(ui::URLCache::sharedURLCache().removals(), clears + 1);
  EXPECT_FALSE(page_->backButton->isHidden());
  EXPECT_EQ(page_->myURL(), secondURL);
  EXPECT_EQ(page_->msgStr, "战绩");
  EXPECT_FALSE(page_->isCharacterInfoPage);
  EXPECT_EQ(page_->characterName(), "夜雨");

  page_->backButtonClick(nullptr);
  web().finishLoading();
  EXPECT_EQ(page_->myURL(), firstURL);
  EXPECT_EQ(page_->characterName(), "晨风追光");
  page_->backButtonClick(nullptr);
  driver_.finishTransitions();
  EXPECT_EQ(stack()->topViewController(), below_.get()) << "no page left to go back to";
}

TEST_F(AgainstRecordControllerTest, CloseLeavesForTheRootAndAppearingKeepsTheTabBarHidden) {
  openRecord(recordAddress());
  Custom_tabbar::showTabBar().hideTabBar(true);
  driver_.wait(0.5);
  ASSERT_TRUE(Custom_tabbar::showTabBar().tabBarView()->isHidden());
  // Opening help and popping it makes the record page appear a second time, which is the moment
  // the tab bar could come back.
  page_->helphelp();
  driver_.finishTransitions();
  stack()->popViewController(false);
  driver_.finishTransitions();
  driver_.wait(0.5);
  EXPECT_TRUE(Custom_tabbar::showTabBar().tabBarView()->isHidden()) << "appearing again shows no tab bar";

  // On a stack of its own, after a step back the close button leaves for the root at once.
  auto root = std::make_shared<LeastScreenController>("根");
  auto own = std::make_shared<ui::NavigationController>(root);
  own->setNavigationBarHidden(true);
  // The screen in the middle tells the two ways out apart: a plain pop would leave two screens on
  // the stack, leaving for the root leaves one.
  own->pushViewController(std::make_shared<LeastScreenController>("中"), false);
  auto record = std::make_shared<AgainstRecordController>();
  record->setMyURL(recordAddress());
  own->pushViewController(record, false);
  // This stack is not shown in the window, so the view is loaded by hand; the web view is needed
  // right below.
  record->loadViewIfNeeded();
  driver_.finishTransitions();
  auto& pages = dynamic_cast<ui::ScriptedWebView&>(*record->m_myWebView);
  pages.finishLoading();
  // An ordinary link gives the web view a second page, so that the back button has a page to
  // return to instead of leaving the screen.
  pages.clickLink(recordAddress("/r/3.html?gid=3"));
  pages.finishLoading();
  record->backButtonClick(nullptr);
  pages.finishLoading();
  ASSERT_FALSE(record->backButton->isHidden());
  EXPECT_FALSE(record->cacheCharacterInfo.empty());
  record->closeButtonClick();
  driver_.finishTransitions();
  EXPECT_EQ(own->viewControllers().size(), 1u);
  // Closing also empties the characters remembered for going back, which were still there after
  // the step back.
  EXPECT_TRUE(record->cacheCharacterInfo.empty());
}

TEST_F(AgainstRecordControllerTest, TheShareCommandIsNotOneOfThisScreensAndNeverOpensTheMenu) {
  auto shareMenuShown = [&] {
    bool shown = false;
    for (const auto& sub : app_->window->subviews()) shown |= dynamic_cast<ShareMenuController*>(sub.get()) != nullptr;
    return shown;
  };
  // allowed is what clickLink returns, whether the web view may follow the link itself; obeyed
  // checks what the screen did with the command.
  struct Case {
    const char* address;
    bool allowed;
    std::function<bool()> obeyed;
  };
  // In the first two the share command only trails another command, and the leading one is carried
  // out: the user's page opens, or the record page leaves. The third is left to the web view and
  // the screen stays.
  const Case cases[] = {
      {"objc://onClickUserListener/10002?objc://onShareClick", false,
       [&] { return dynamic_cast<NewUserInfoController*>(stack()->topViewController()) != nullptr; }},
      {"objc://onPageFinish/objc://onShareClick", false, [&] { return stack()->topViewController() == below_.get(); }},
      {"objc://onShareClick/", true, [&] { return stack()->topViewController() == page_.get(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    openRecord(recordAddress());
    EXPECT_EQ(web().clickLink(c.address), c.allowed);
    driver_.finishTransitions();
    EXPECT_FALSE(shareMenuShown());
    EXPECT_TRUE(c.obeyed());
    stack()->popToViewController(below_.get(), false);
    driver_.finishTransitions();
  }
}

// The token goes only to the application server: an address of another host is loaded exactly as
// given, with nothing appended.
TEST_F(AgainstRecordControllerTest, APeersCardPageLoadsWithoutTheSessionAndIsNotObeyed) {
  openRecord("https://rec.example/1?gid=4");
  EXPECT_EQ(loaded(), "https://rec.example/1?gid=4");
  EXPECT_EQ(loaded().find("tok-10001"), std::string::npos);
  // On the server's own pages the first would leave the screen and the last open a user's page;
  // the record command has all five elements, so it is not ignored for being too short.
  for (const char* command : {"objc://onPageFinish/", "objc://onRecordItemClick//r/1,c1,a,b,2",
                              "objc://onClickUserListener/10002"}) {
    EXPECT_FALSE(web().clickLink(command)) << command;
    driver_.finishTransitions();
    EXPECT_EQ(stack()->topViewController(), page_.get()) << command;
    EXPECT_EQ(page_->myURL(), "https://rec.example/1?gid=4") << command;
  }
}

}  // namespace

}  // namespace against_record_controller_test
