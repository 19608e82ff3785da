// The channels of articles and pictures in the program launched on the stand-ins as 晨风,
// reached from the channels tab as a person reaches them: 副本攻略资讯's articles, and the banner
// of 截图分享站 that leads to the picture catalogue 坐骑图鉴.

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ChannelsTabRoute.h"
#include "accounts/base/BaseRssChannelViewController.h"
#include "channels/BannerCell.h"
#include "channels/ChannelDetailViewController.h"
#include "channels/CollectionViewCell.h"
#include "channels/ImageTextViewController.h"
#include "channels/ZVForteStrategyController.h"
#include "io/HttpClient.h"
#include "support/LoopbackHttpServer.h"
#include "support/app/LaunchedApp.h"
#include "ui/BannerScrollView.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/WebView.h"
#include "widgets/ImageTextButton.h"

namespace channel_articles_launched_test {

namespace {

using test::LaunchedApp;
using channels_tab_route::openChannels;
using channels_tab_route::collect;

// The status and text of a GET of the address, as a web page loads it.
std::pair<int, std::string> fetch(const std::string& url) {
  bool done = false;
  int status = 0;
  std::string text;
  io::HttpClient client;
  client.setAcceptableContentTypes({});
  const auto finish = [&](const io::HttpOperationRef& operation) {
    done = true;
    status = operation->statusCode();
    text = operation->responseString();
  };
  client.get(url, [&](const io::HttpOperationRef& operation, const base::Json&) { finish(operation); },
             [&](const io::HttpOperationRef& operation, const io::HttpError&) { finish(operation); });
  EXPECT_TRUE(test::pumpMainUntil([&] { return done; })) << url;
  return {status, text};
}

}  // namespace

// A picture of 坐骑图鉴 tapped in its grid opens its page, and the page shows that picture under
// its name, not the name alone.
TEST(ChannelArticlesLaunchedTest, APictureOfTheCatalogueOpensAPageThatShowsIt) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(openChannels(app));
  for (int turn = 0; turn < 5 && !LaunchedApp::showsText("坐骑图鉴"); ++turn) app.wheel({160, 300}, 0, 100);
  ASSERT_TRUE(app.tapText("坐骑图鉴"));
  auto* catalogue = app.frontmostAs<ImageTextViewController>();
  ASSERT_NE(catalogue, nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return catalogue->dataArray().size() == 2; }));
  std::vector<CollectionViewCell*> cells;
  collect(*catalogue->view(), cells);
  CollectionViewCell* wolf = nullptr;
  for (auto* cell : cells)
    if (cell->title()->text() == "雪原狼" && LaunchedApp::isVisible(*cell)) wolf = cell;
  ASSERT_NE(wolf, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(app.tap(*wolf));
  auto* page = app.frontmostAs<BaseRssChannelViewController>();
  ASSERT_NE(page, nullptr);
  std::vector<ui::WebView*> webs;
  collect(*page->view(), webs);
  ASSERT_EQ(webs.size(), 1u);
  const std::string address = webs.front()->request().url;
  ASSERT_FALSE(address.empty());

  const auto [status, html] = fetch(address);
  ASSERT_EQ(status, 200) << address;
  EXPECT_NE(html.find("雪原狼"), std::string::npos);
  const size_t img = html.find("<img src=\"");
  ASSERT_NE(img, std::string::npos) << "the page shows no picture: " << html;
  const size_t start = img + 10;
  const std::string picture = html.substr(start, html.find('"', start) - start);
  EXPECT_NE(picture.find("demo/channel-item-1.png"), std::string::npos) << picture;
  EXPECT_EQ(fetch(picture).first, 200) << "the picture is not there: " << picture;
}

// Opened without a network, the list says that it failed and that a tap loads it again; once
// the network is back, that tap brings the articles.
TEST(ChannelArticlesLaunchedTest, ATapOnTheFailedLoadAsksForTheArticlesAgain) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(openChannels(app));
  // The article channel lies among the further channels.
  app.wheel({160, 300}, 0, 150);
  app.networkGoes();
  ASSERT_TRUE(app.tapText("副本攻略资讯"));
  ASSERT_NE(app.frontmostAs<ZVForteStrategyController>(), nullptr);
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("加载失败，轻触屏幕重新加载"); }));
  EXPECT_FALSE(LaunchedApp::showsText("新副本首领打法全解析"));

  app.networkReturns();
  ASSERT_TRUE(app.tapText("加载失败，轻触屏幕重新加载"));
  EXPECT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("新副本首领打法全解析"); }))
      << "the tap loaded nothing; on screen: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_FALSE(LaunchedApp::showsText("加载失败，轻触屏幕重新加载"));
}

// 截图分享站 shows its banner above its posts, a row as high as the banner's proportions make it;
// a tap on it opens the channel it names, 坐骑图鉴, on top, and going back returns to the pictures.
TEST(ChannelArticlesLaunchedTest, AChannelsBannerOpensTheChannelItNamesOnTop) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(openChannels(app));
  ASSERT_TRUE(app.tapText("截图分享站"));
  auto* pictures = app.frontmostAs<ChannelDetailViewController>();
  ASSERT_NE(pictures, nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return pictures->banners().is_array() && !pictures->banners().empty(); }))
      << "the channel has no banner";
  std::vector<BannerCell*> rows;
  collect(*pictures->view(), rows);
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_TRUE(LaunchedApp::isVisible(*rows[0]));
  EXPECT_DOUBLE_EQ(rows[0]->frame().height(), ui::Screen::main().bounds().width() * 0.3125);
  EXPECT_TRUE(LaunchedApp::showsText("新坐骑到手！")) << "the posts stay under the banner";

  std::vector<ui::BannerScrollView*> scrollers;
  collect(*rows[0], scrollers);
  ASSERT_EQ(scrollers.size(), 1u);
  ASSERT_TRUE(app.tap(*scrollers[0]));
  auto* catalogue = app.frontmostAs<ImageTextViewController>();
  ASSERT_NE(catalogue, nullptr) << "the banner opened nothing";
  EXPECT_EQ(catalogue->channelId, "cg1007");
  EXPECT_TRUE(app.waitUntil([&] { return catalogue->dataArray().size() == 2; })) << "the catalogue's two pictures";
  ASSERT_TRUE(app.pressEscape());
  EXPECT_EQ(app.frontmost(), pictures);
}

// A like given on an article's page is the list's too: the article opened again from the list
// shows the count with the like in it, not the count it had before.
TEST(ChannelArticlesLaunchedTest, AnArticleLikedOnItsPageOpensAgainWithItsLikeCounted) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(openChannels(app));
  app.wheel({160, 300}, 0, 150);
  ASSERT_TRUE(app.tapText("副本攻略资讯"));
  ASSERT_NE(app.frontmostAs<ZVForteStrategyController>(), nullptr);
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("新副本首领打法全解析"); }));

  ASSERT_TRUE(app.tapText("新副本首领打法全解析"));
  auto* page = app.frontmostAs<BaseRssChannelViewController>();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->isZan(), "0");
  const std::string before = page->zanCount();
  ASSERT_NE(page->bottomView(), nullptr);
  ASSERT_TRUE(app.tap(*page->bottomView()->publishBtn()));
  app.settle();
  const std::string after = std::to_string(std::stoll(before) + 1);
  ASSERT_EQ(page->zanCount(), after);

  ASSERT_TRUE(app.pressEscape());
  ASSERT_NE(app.frontmostAs<ZVForteStrategyController>(), nullptr);
  ASSERT_TRUE(app.tapText("新副本首领打法全解析"));
  auto* again = app.frontmostAs<BaseRssChannelViewController>();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->isZan(), "1");
  EXPECT_EQ(again->zanCount(), after) << "the list kept the count from before the like";
}

}  // namespace channel_articles_launched_test
