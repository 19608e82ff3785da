// The public accounts in the program launched on the stand-ins, reached as a person reaches them:
// from the messages tab's 订阅游戏公众号 row to an account's detail screen, its articles and an
// article's page.

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "accounts/ChannelSortedCell.h"
#include "accounts/ChannelSortedController.h"
#include "accounts/ChannelHotMsgCell.h"
#include "accounts/ChannelMsgViewController.h"
#include "accounts/ChannelViewController.h"
#include "accounts/FindPageSetHobbyViewController.h"
#include "accounts/RSSChannelHistoryListController.h"
#include "accounts/RSSChannelCell.h"
#include "accounts/RSSChannelDetailsViewController.h"
#include "accounts/RSSChannelListController.h"
#include "accounts/RSSChannelViewController.h"
#include "accounts/RSSListCell.h"
#include "app/GameCommon.h"
#include "app/TempData.h"
#include "base/Json.h"
#include "base/Text.h"
#include "chat/transport/ChatWireMessages.h"
#include "media/PictureBrowser.h"
#include "net/ImageService.h"
#include "support/app/OtherUser.h"
#include "support/app/VisibleViews.h"
#include "web/SelectUserController.h"
#include "web/ShareDynamicView.h"
#include "widgets/ShareMenuController.h"
#include "device/ImagePicker.h"
#include "discover/FindPageSetHobbyView.h"
#include "messages/MessageCell.h"
#include "messages/MessageView.h"
#include "pay/PayViewController.h"
#include "serving/ServingStore.h"
#include "store/DataStoreManager.h"
#include "serving/StandInServers.h"
#include "settings/ReportViewController.h"
#include "support/TestEnvironment.h"
#include "support/app/LaunchedApp.h"
#include "support/ViewsOfKind.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ScriptedWebView.h"
#include "ui/TableView.h"
#include "ui/TextView.h"
#include "ui/Window.h"
#include "web/H5PublicViewController.h"
#include "widgets/MTextView.h"
#include "widgets/MsgNotifityView.h"

namespace accounts_launched_test {

namespace {

using test::LaunchedApp;

// The account every demo user is subscribed to from his first start, and its name.
constexpr const char* kDailyId = "pa1001";
constexpr const char* kDailyName = "艾泽拉斯日报";

using test::collect;

class AccountsLaunchedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device::ImagePicker::setSource(device::ImagePickerSourceType::PhotoLibrary,
                                   [](device::ImagePicker::Answer answer) {
                                     const auto file = test::temporaryHome() / "evidence.png";
                                     std::ofstream(file, std::ios::binary)
                                         << ui::Image::solidColor(ui::Color::rgb255(200, 60, 40), {80, 80})->pngData();
                                     answer(file);
                                   });
  }
  void TearDown() override { device::ImagePicker::resetForTesting(); }

  // The messages tab's row of the subscribed accounts, tapped: their list.
  RSSChannelViewController* openSubscribed() {
    // Back to the tab's first screen, as the back buttons take a person there.
    if (auto* front = app_.frontmost(); front && front->navigationController()) {
      front->navigationController()->popToRootViewController(false);
      app_.settle();
    }
    if (!app_.selectTab(3)) return nullptr;
    const bool shown = app_.waitUntil([&] {
      if (LaunchedApp::showsText(RSSChannelViewController::kTitle)) return true;
      app_.wait(MessageView::kRefreshInterval);
      return false;
    });
    if (!shown || !app_.tapText(RSSChannelViewController::kTitle)) return nullptr;
    return app_.frontmostAs<RSSChannelViewController>();
  }

  RSSChannelCell* rowOf(const std::string& name) {
    auto* list = app_.frontmostAs<RSSChannelViewController>();
    if (!list) return nullptr;
    std::vector<RSSChannelCell*> cells;
    collect(*list->view(), cells);
    for (auto* cell : cells)
      if (cell->nameLabel->text() == name && LaunchedApp::isVisible(*cell)) return cell;
    return nullptr;
  }

  // The detail screen of the daily, through its row's head picture.
  ChannelViewController* openDailyDetail() {
    if (!openSubscribed()) return nullptr;
    auto* row = rowOf(kDailyName);
    if (!row || !app_.tap(*row->headImageV)) return nullptr;
    return app_.frontmostAs<ChannelViewController>();
  }

  // The daily's newest article, through its row and the card at the bottom of its articles.
  RSSChannelDetailsViewController* openDailyArticle() {
    if (!openSubscribed()) return nullptr;
    auto* row = rowOf(kDailyName);
    if (!row || !app_.tap(*row)) return nullptr;
    auto* articles = app_.frontmostAs<RSSChannelListController>();
    if (!articles) return nullptr;
    std::vector<RSSListCell*> cards;
    collect(*articles->view(), cards);
    RSSListCell* lowest = nullptr;
    for (auto* card : cards)
      if (LaunchedApp::isVisible(*card->topImageView) &&
          (!lowest || card->frame().minY() > lowest->frame().minY()))
        lowest = card;
    if (!lowest || !app_.tap(*lowest->topImageView)) return nullptr;
    return app_.frontmostAs<RSSChannelDetailsViewController>();
  }

  // Fills the report form as a person does and sends it; the stand-ins' record of it.
  std::vector<std::string> sendReport() {
    auto* form = app_.frontmostAs<ReportViewController>();
    if (!form) return {"no report form"};
    app_.tap(*form->textView()->textView());
    app_.type("这个公众号发布虚假的活动信息");
    app_.tap(*form->cameraButton());
    app_.tapText("相册");
    if (!form->chosenImage()) return {"no picture chosen"};
    app_.tap(*form->submitButton());
    app_.waitUntil([&] { return app_.frontmostAs<ReportViewController>() == nullptr; });
    std::vector<std::string> kept;
    app_.servers().store().read([&](serving::ServingStore::Work& work) {
      for (const auto& row : work.rows("SELECT type, type_info FROM settings_reports WHERE userid = ?",
                                       {app_.user().userId}))
        kept.push_back(row[0].get<std::string>() + ":" + row[1].get<std::string>());
    });
    return kept;
  }

  LaunchedApp app_;
};

// Both ways to report an account name it to the server: the detail screen's menu and the
// article page's report link.
TEST_F(AccountsLaunchedTest, AReportedAccountReachesTheServerByItsId) {
  ASSERT_TRUE(app_.launched());
  struct Way {
    const char* name;
    std::function<bool()> openForm;
  };
  const std::vector<Way> ways = {
      {"the detail screen's menu",
       [&] {
         auto* detail = openDailyDetail();
         if (!detail || !app_.tap(*detail->moreButton())) return false;
         return app_.tapText("举报");
       }},
      {"the article page's report link",
       [&] {
         auto* page = openDailyArticle();
         auto* web = page ? dynamic_cast<ui::ScriptedWebView*>(page->contentWebView().get()) : nullptr;
         if (!web) return false;
         web->clickLink(std::string("objc://onReportClick/") + kDailyId);
         app_.settle();
         return true;
       }},
  };
  size_t reports = 0;
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    ASSERT_TRUE(way.openForm()) << ::testing::PrintToString(LaunchedApp::visibleTexts());
    ASSERT_NE(app_.frontmostAs<ReportViewController>(), nullptr) << "no report form";
    const auto kept = sendReport();
    ASSERT_EQ(kept.size(), ++reports) << ::testing::PrintToString(kept);
    EXPECT_EQ(kept.back(), std::string("channel:") + kDailyId);
  }
}

// A page's link whose argument does not read still opens its screen: another page with no
// description, the buy screen with empty ids. From the article page, and from the page that
// one of its links opens.
TEST_F(AccountsLaunchedTest, ALinkWhoseArgumentDoesNotReadStillOpensItsScreen) {
  ASSERT_TRUE(app_.launched());
  // Another page of the server's own, as the article's links open it.
  const std::string another = "objc://onLableItemClick/%7B%22title%22%3A%22%E6%B4%BB%E5%8A%A8%22%2C%22url%22%3A%22%2Fact%2Fa.html%22%7D";
  struct Case {
    const char* name;
    bool fromAnotherPage;
    std::string link;
    std::function<void(ui::ViewController* opened)> check;
  };
  const std::vector<Case> cases = {
      {"a page from the article, not JSON", false, "objc://onLableItemClick/not-json",
       [](ui::ViewController* opened) {
         auto* page = dynamic_cast<H5PublicViewController*>(opened);
         ASSERT_NE(page, nullptr) << "no page opened";
         EXPECT_FALSE(page->dataDic().is_object()) << page->dataDic().dump();
       }},
      {"a page from another page, a list", true, "objc://onLableItemClick/%5B1%2C2%5D",
       [](ui::ViewController* opened) {
         auto* page = dynamic_cast<H5PublicViewController*>(opened);
         ASSERT_NE(page, nullptr) << "no page opened";
         EXPECT_FALSE(page->dataDic().is_object()) << page->dataDic().dump();
       }},
      {"the buy screen from another page, not JSON", true, "objc://actionToPurchaseOfGoods/not-json",
       [](ui::ViewController* opened) {
         auto* pay = dynamic_cast<PayViewController*>(opened);
         ASSERT_NE(pay, nullptr) << "no buy screen opened";
         EXPECT_EQ(pay->goodsId(), "");
         EXPECT_EQ(pay->sellerId(), "");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* article = openDailyArticle();
    ASSERT_NE(article, nullptr);
    auto* web = dynamic_cast<ui::ScriptedWebView*>(article->contentWebView().get());
    ASSERT_NE(web, nullptr);
    if (c.fromAnotherPage) {
      EXPECT_FALSE(web->clickLink(another));
      app_.settle();
      auto* page = app_.frontmostAs<H5PublicViewController>();
      ASSERT_NE(page, nullptr) << "the article's link opened no page";
      web = dynamic_cast<ui::ScriptedWebView*>(page->webView().get());
      ASSERT_NE(web, nullptr);
      ASSERT_TRUE(app_.waitUntil([&] { return !web->isLoading(); }));
    }
    ui::ViewController* before = app_.frontmost();
    EXPECT_FALSE(web->clickLink(c.link)) << "a command never loads";
    app_.settle();
    ASSERT_NE(app_.frontmost(), before) << "the link opened nothing";
    c.check(app_.frontmost());
  }
}

// A tap on a picture of the daily's article opens it in the picture browser. The page is asked
// what lies under the tap in its own coordinates: the tap's point scaled by the page's window
// width, read as a whole number, to the web view's width (a page whose width reads 960.9 on a
// 320-point web view asks three times the point, as one reading 960 does).
TEST_F(AccountsLaunchedTest, ATapOnAnArticlesPictureAsksThePageAtTheWholeNumberScale) {
  ASSERT_TRUE(app_.launched());
  auto* article = openDailyArticle();
  ASSERT_NE(article, nullptr);
  auto* web = dynamic_cast<ui::ScriptedWebView*>(article->contentWebView().get());
  ASSERT_NE(web, nullptr);
  const double scale = 960 / web->frame().width();
  const ui::Point tapped{web->frame().width() / 4, 120};
  const std::string at = base::formatFixed6(tapped.x * scale) + "," + base::formatFixed6(tapped.y * scale);
  web->setScriptAnswer("window.innerWidth", "960.9");
  web->setScriptAnswer("getHTMLElementsAtPoint(" + at + ");", ",IMG,P,BODY,HTML,");
  web->setScriptAnswer("getLinkSRCAtPoint(" + at + ");", app_.servers().app().baseUrl() + "/pictures/daily.png");
  auto browsers = [] {
    std::vector<PictureBrowser*> found;
    for (auto* window : ui::Window::windows()) collect(*window, found);
    return found.size();
  };
  ASSERT_EQ(browsers(), 0u);
  app_.tap(web->convertPointToView(tapped, nullptr));
  EXPECT_EQ(browsers(), 1u) << "the tapped picture did not open";
}

// 公众号排行 as a user reaches it, from 添加好友's 查找游戏公众号 and from the 公众号 choice's ranking
// button: the first row's crown and medal frame show whole below the title bar, also after a
// pull-down refresh.
TEST_F(AccountsLaunchedTest, TheFirstRankedAccountsCrownShowsWholeBelowTheTitleBar) {
  ASSERT_TRUE(app_.launched());
  app_.closeActivityPopUp();
  struct Opener {
    const char* name;
    std::function<bool()> open;
  };
  const std::vector<Opener> openers = {
      {"添加好友 → 查找游戏公众号", [&] { return app_.selectTab(4) && app_.tapText("添加好友") && app_.tapText("查找游戏公众号"); }},
      {"公众号 → the ranking button",
       [&] {
         if (!app_.selectTab(4) || !app_.tapText("公众号")) return false;
         auto* choice = app_.frontmostAs<FindPageSetHobbyViewController>();
         return choice && choice->paihangBtn() && app_.tap(*choice->paihangBtn());
       }},
  };
  for (const auto& opener : openers) {
    SCOPED_TRACE(opener.name);
    if (auto* front = app_.frontmost(); front && front->navigationController()) {
      front->navigationController()->popToRootViewController(false);
      app_.settle();
    }
    ASSERT_TRUE(opener.open()) << ::testing::PrintToString(LaunchedApp::visibleTexts());
    auto* ranking = app_.frontmostAs<ChannelSortedController>();
    ASSERT_NE(ranking, nullptr);
    ASSERT_TRUE(app_.waitUntil([&] { return ranking->iDataSouce().size() >= 3; })) << ranking->iDataSouce().dump();
    const auto firstRow = [&]() -> ChannelSortedCell* {
      std::vector<ChannelSortedCell*> rows;
      collect(*ranking->view(), rows);
      ChannelSortedCell* top = nullptr;
      for (auto* row : rows)
        if (LaunchedApp::isVisible(*row) && (!top || row->frame().minY() < top->frame().minY())) top = row;
      return top;
    };
    const auto expectWhole = [&](const char* when) {
      SCOPED_TRACE(when);
      ChannelSortedCell* row = firstRow();
      ASSERT_NE(row, nullptr);
      const ui::Rect bar = ranking->topImageView->convertRectToView(ranking->topImageView->bounds(), nullptr);
      const ui::Rect window = app_.window().bounds();
      for (const auto& medal : {row->iSmallIconImg(), row->iBorder()}) {
        ASSERT_FALSE(medal->isHidden());
        ASSERT_NE(medal->image(), nullptr);
        const ui::Rect drawn = medal->convertRectToView(medal->bounds(), nullptr);
        EXPECT_GE(drawn.minY(), bar.maxY()) << "under the title bar";
        EXPECT_TRUE(window.contains(drawn));
        EXPECT_TRUE(LaunchedApp::isVisible(*medal)) << "covered";
      }
    };
    expectWhole("opened");
    const ui::Rect table = ranking->m_tabView()->convertRectToView(ranking->m_tabView()->bounds(), nullptr);
    const ui::Point top{table.midX(), table.minY() + 30};
    app_.drag(top, {top.x, top.y + 150}, 10, 0.5);
    app_.settle();
    expectWhole("refreshed");
  }
}

// 我的 → 公众号: the choice grid shows its header picture above the accounts' tiles from the
// start, not only once the grid has been touched.
TEST_F(AccountsLaunchedTest, TheAccountChoiceShowsItsHeaderAboveTheTilesFromTheStart) {
  ASSERT_TRUE(app_.launched());
  app_.closeActivityPopUp();
  ASSERT_TRUE(app_.selectTab(4));
  ASSERT_TRUE(app_.tapText("公众号"));
  auto* choice = app_.frontmostAs<FindPageSetHobbyViewController>();
  ASSERT_NE(choice, nullptr);
  ASSERT_TRUE(app_.waitUntil([&] { return !choice->hobbyView()->records().empty(); }));
  const auto& grid = choice->hobbyView()->collectionView();
  ui::ImageView* header = nullptr;
  for (const auto& sub : grid->subviews())
    if (auto* picture = dynamic_cast<ui::ImageView*>(sub.get()); picture && picture->frame().minY() < 0) header = picture;
  ASSERT_NE(header, nullptr) << "the grid has no header picture";
  ASSERT_NE(header->image(), nullptr);
  EXPECT_TRUE(LaunchedApp::isVisible(*header)) << "the header picture is scrolled out of sight";
  const ui::Rect shown = header->convertRectToView(header->bounds(), nullptr);
  const ui::Rect area = grid->convertRectToView(grid->bounds(), nullptr);
  EXPECT_GE(shown.minY(), area.minY() - 0.5) << "the header starts above the grid";
  std::vector<ui::CollectionViewCell*> tiles;
  collect(*grid, tiles);
  ASSERT_FALSE(tiles.empty());
  for (auto* tile : tiles)
    EXPECT_GE(tile->convertRectToView(tile->bounds(), nullptr).minY(), shown.maxY() - 0.5) << "a tile over the header";
}

// The directory of the game's public accounts is reached from the subscribed accounts' 更多: the
// current game's hot articles from the server, each opening its article.
TEST_F(AccountsLaunchedTest, TheSubscribedAccountsLeadToTheGamesDirectory) {
  ASSERT_TRUE(app_.launched());
  ASSERT_NE(openSubscribed(), nullptr);
  ASSERT_TRUE(app_.tapText(RSSChannelViewController::kMoreTitle));
  auto* directory = app_.frontmostAs<ChannelMsgViewController>();
  ASSERT_NE(directory, nullptr) << "更多 opened no directory";
  EXPECT_TRUE(LaunchedApp::showsText("游戏公众号"));
  EXPECT_EQ(directory->gameId(), TempData::sharedInstance().getGameid());
  ASSERT_TRUE(app_.waitUntil([&] { return !directory->iHotMsgArr().empty(); })) << "no hot articles came";
  EXPECT_TRUE(LaunchedApp::showsText("热门文章"));
  std::vector<ChannelHotMsgCell*> articles;
  collect(*directory->view(), articles);
  ChannelHotMsgCell* shown = nullptr;
  for (auto* article : articles)
    if (LaunchedApp::isVisible(*article->iWordsLab()) && !article->iWordsLab()->text().empty()) shown = article;
  ASSERT_NE(shown, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(app_.tap(*shown->iWordsLab()));
  auto* page = app_.frontmostAs<RSSChannelDetailsViewController>();
  ASSERT_NE(page, nullptr) << "the article did not open";
  EXPECT_FALSE(page->detailMsgId().empty());
}

// The articles of the daily that came with the first news are new to 晨风: its row in the
// subscribed accounts counts them on its badge until he opens them, and then shows none.
TEST_F(AccountsLaunchedTest, AnAccountsRowCountsItsNewArticlesUntilTheyAreOpened) {
  ASSERT_TRUE(app_.launched());
  ASSERT_NE(openSubscribed(), nullptr);
  const base::Json articles = DataStoreManager::queryChannelDetails(kDailyId);
  ASSERT_TRUE(articles.is_array() && !articles.empty()) << "no articles of the daily came";
  auto* row = rowOf(kDailyName);
  ASSERT_NE(row, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_TRUE(row->dotV->isShowingBadge()) << "the daily's row shows no count of its new articles";
  EXPECT_TRUE(LaunchedApp::isVisible(*row->dotV->unreadCountLabel()));
  EXPECT_EQ(row->dotV->unreadCountLabel()->text(), std::to_string(articles.size()));

  ASSERT_TRUE(app_.tap(*row));
  ASSERT_NE(app_.frontmostAs<RSSChannelListController>(), nullptr);
  ASSERT_TRUE(app_.pressEscape());
  row = rowOf(kDailyName);
  ASSERT_NE(row, nullptr);
  EXPECT_FALSE(row->dotV->isShowingBadge()) << "read, the daily's articles are still counted";
}

// The daily's published articles, from its detail screen's 查看历史信息: every card lies whole
// inside its own row, its rounded foot and border above the next row, which would cover them.
TEST_F(AccountsLaunchedTest, EachHistoryCardLiesWholeInsideItsRow) {
  ASSERT_TRUE(app_.launched());
  auto* detail = openDailyDetail();
  ASSERT_NE(detail, nullptr);
  ASSERT_TRUE(app_.tapText("查看历史信息"));
  auto* history = app_.frontmostAs<RSSChannelHistoryListController>();
  ASSERT_NE(history, nullptr);
  ASSERT_TRUE(app_.waitUntil([&] { return history->m_array().size() >= 2; })) << history->m_array().dump();
  std::vector<RSSListCell*> cards;
  collect(*history->tableView(), cards);
  size_t seen = 0;
  for (auto* card : cards) {
    if (!LaunchedApp::isVisible(*card)) continue;
    ++seen;
    const ui::Rect row = card->convertRectToView(card->bounds(), history->tableView().get());
    const ui::Rect drawn = card->topImageView->convertRectToView(card->topImageView->bounds(), history->tableView().get());
    EXPECT_GE(drawn.minY(), row.minY()) << "row " << card->tag();
    EXPECT_LE(drawn.maxY(), row.maxY()) << "row " << card->tag() << ": the card runs under the next row";
  }
  EXPECT_GE(seen, 2u);
}

// 晨风 subscribes to 峡谷情报站 through 查找游戏公众号; its articles arrive after the daily's, but the
// daily's article is the newer one: the 订阅游戏公众号 row keeps previewing it.
TEST(AccountsLaunched, TheAccountsRowPreviewsTheNewestArticleNotTheAccountSubscribedLast) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  app.closeActivityPopUp();
  auto preview = [&]() -> std::string {
    std::vector<MessageCell*> rows;
    collect(*app.window().rootViewController()->view(), rows);
    for (auto* row : rows)
      if (LaunchedApp::isVisible(*row) && row->nameLabel->text() == RSSChannelViewController::kTitle)
        return row->contentLabel->text();
    return {};
  };
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(app.waitUntil([&] {
    if (preview().find("玩家故事：十年老友") != std::string::npos) return true;
    app.wait(MessageView::kRefreshInterval);
    return false;
  })) << "the daily's newest article: " << preview();

  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("添加好友"));
  ASSERT_TRUE(app.tapText("查找游戏公众号"));
  ASSERT_TRUE(app.tapText("峡谷情报站")) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  auto* account = app.frontmostAs<ChannelViewController>();
  ASSERT_NE(account, nullptr);
  ASSERT_TRUE(app.tap(*account->dingyueButton())) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  bool subscribed = false;
  app.servers().store().read([&](serving::ServingStore::Work& work) {
    subscribed = !work.rows("SELECT 1 FROM public_subscriptions WHERE userid = ? AND account_id = 'pa2001'",
                            {app.user().userId})
                      .empty();
  });
  ASSERT_TRUE(subscribed);

  // Back as the back button takes him, to the messages, where its articles come with the next news.
  while (app.frontmost() && app.frontmost()->navigationController() &&
         app.frontmost()->navigationController()->viewControllers().size() > 1)
    ASSERT_TRUE(app.pressEscape());
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(app.waitUntil([&] {
    if (!DataStoreManager::queryChannelDetails("pa2001").empty()) return true;
    app.wait(MessageView::kRefreshInterval);
    return false;
  })) << "峡谷情报站's articles never arrived";
  app.wait(MessageView::kRefreshInterval);
  EXPECT_NE(preview().find("玩家故事：十年老友"), std::string::npos) << preview();
}

// 晨风 shares the daily's article with 夜雨 from its page: the sheet's first entry, 夜雨 chosen,
// the panel sent. 夜雨 gets the article's card (its picture, title, id and text, seven keys and
// no more), and 晨风 is told it went.
TEST_F(AccountsLaunchedTest, AnArticleSharedWithAFriendReachesHimAsItsCard) {
  ASSERT_TRUE(app_.launched());
  auto* page = openDailyArticle();
  ASSERT_NE(page, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  const base::Json article = page->iDataSource();
  ASSERT_FALSE(GameCommon::fieldText(article, "id").empty()) << article.dump();
  auto share = page->shareButton();
  ASSERT_NE(share, nullptr);
  ASSERT_TRUE(app_.tap(*share));
  const auto sheets = test::visibleViewsOfKind<ShareMenuController>(app_);
  ASSERT_FALSE(sheets.empty()) << "no share sheet";
  ASSERT_TRUE(app_.tap(*sheets.back()->itemButtons().at(0)));
  ASSERT_NE(app_.frontmostAs<SelectUserController>(), nullptr) << "the friend chooser did not open";
  const std::string friendName = test::demoUserB().name;
  ASSERT_TRUE(app_.waitUntil([&] {
    if (LaunchedApp::showsText(friendName)) return true;
    app_.wheel(ui::Point{160, 400}, 0, 200);
    return LaunchedApp::showsText(friendName);
  }));
  ASSERT_TRUE(app_.tapText(friendName));
  ASSERT_EQ(app_.frontmost(), page);
  const auto panels = test::visibleViewsOfKind<ShareDynamicView>(app_);
  ASSERT_EQ(panels.size(), 1u) << "no confirmation panel";
  EXPECT_EQ(panels.front()->nameLabel()->text(), "分享给：" + friendName);
  ASSERT_TRUE(app_.tap(*panels.front()->sendButton()));

  const std::string from = app_.user().userId + "@";
  const auto got = app_.other().receive([&](const ChatMsg& message) {
    return message.from.starts_with(from) && message.payload &&
           message.payload->find("\"isDyn\"") != std::string::npos;
  });
  ASSERT_TRUE(got.has_value()) << "夜雨 got no card";
  EXPECT_EQ(got->body, GameCommon::fieldText(article, "title"));
  const base::Json card = base::parseJson(*got->payload, false).value_or(base::Json());
  ASSERT_TRUE(card.is_object()) << *got->payload;
  EXPECT_EQ(card.size(), 7u) << card.dump();
  EXPECT_FALSE(card.contains("params")) << card.dump();
  EXPECT_EQ(GameCommon::fieldText(card, "type"), "3");
  EXPECT_EQ(GameCommon::fieldText(card, "shiptype"), "1");
  EXPECT_EQ(GameCommon::fieldText(card, "isDyn"), "1");
  EXPECT_EQ(GameCommon::fieldText(card, "messageid"), GameCommon::fieldText(article, "id"));
  EXPECT_EQ(GameCommon::fieldText(card, "title"), GameCommon::fieldText(article, "title"));
  EXPECT_EQ(GameCommon::fieldText(card, "msg"), GameCommon::fieldText(article, "introduction"));
  EXPECT_EQ(GameCommon::fieldText(card, "thumb"),
            ImageService::getImageOneId(GameCommon::fieldText(article, "chlImg")).value_or(""));
  EXPECT_TRUE(test::visibleViewsOfKind<ShareDynamicView>(app_).empty()) << "the panel stayed";
}


// 晨风 reads the daily's articles, then unsubscribes from it on its detail screen and subscribes
// again: the articles come back to his list, but none of what he read is counted new again.
TEST_F(AccountsLaunchedTest, AnAccountSubscribedAgainCountsNoneOfTheArticlesAlreadyRead) {
  ASSERT_TRUE(app_.launched());
  ASSERT_NE(openSubscribed(), nullptr);
  auto* row = rowOf(kDailyName);
  ASSERT_NE(row, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(row->dotV->isShowingBadge());
  ASSERT_TRUE(app_.tap(*row));
  ASSERT_NE(app_.frontmostAs<RSSChannelListController>(), nullptr);
  ASSERT_TRUE(app_.pressEscape());
  row = rowOf(kDailyName);
  ASSERT_NE(row, nullptr);
  ASSERT_FALSE(row->dotV->isShowingBadge());

  auto* detail = openDailyDetail();
  ASSERT_NE(detail, nullptr);
  ASSERT_TRUE(app_.waitUntil([&] { return !detail->moreButton()->isHidden(); }));
  ASSERT_TRUE(app_.tap(*detail->moreButton()));
  ASSERT_TRUE(app_.tapText("取消订阅"));
  ASSERT_TRUE(app_.tapText("确定")) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(app_.waitUntil([&] { return DataStoreManager::getChannelList().empty(); }));
  ASSERT_TRUE(app_.tap(*detail->dingyueButton()));
  ASSERT_TRUE(app_.waitUntil([&] {
    if (!DataStoreManager::queryChannelDetails(kDailyId).empty()) return true;
    app_.wait(MessageView::kRefreshInterval);
    return false;
  })) << "the daily's articles never came again";

  ASSERT_NE(openSubscribed(), nullptr);
  row = rowOf(kDailyName);
  ASSERT_NE(row, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_FALSE(row->dotV->isShowingBadge())
      << "the articles read before count as new: " << row->dotV->unreadCountLabel()->text();
}

}  // namespace

}  // namespace accounts_launched_test
