// The channel types: the screen the factory makes for a channel dictionary (with the values it
// reads), the labels and icons, and what the main list opens for each kind of banner.

#include "ChannelsFixture.h"
#include "accounts/RSSChannelDetailsViewController.h"
#include "boards/MMoGirlChannelContentController.h"
#include "channels/BannerCell.h"
#include "channels/ChannelContentControllFactory.h"
#include "channels/ChannelDetailViewController.h"
#include "channels/ChannelIconImageFactory.h"
#include "channels/ChannelListView.h"
#include "channels/ImageTextViewController.h"
#include "channels/ZVForteStrategyController.h"
#include "channels/ZVSonChannelViewController.h"
#include "discover/nearby/NearPersonViewController.h"
#include "feed/OnceDynamicViewController.h"
#include "boards/gagwall/ZVGagWallController.h"
#include "ui/BannerScrollView.h"
#include "ui/Screen.h"
#include "web/H5PublicViewController.h"
#include "web/OtherWebViewController.h"

namespace channels_fixture::channel_types_test {

namespace {

using Factory = ChannelContentControllFactory;

// Feeds literal dictionaries to the factory, the label and icon table, the banner cell and the
// channel list, and checks the screen, text, height or event that comes out. The inherited set-up
// registers the channel screens and clears the analytics before each test, so the event list of
// the last test holds only its own taps.
class ChannelTypesTest : public ChannelsTest {};

// The host of a list: keeps the screens it is asked to push.
class RecordingHost : public ChannelListViewDelegate {
 public:
  // Keeps a share of each pushed screen, so the raw pointers the test casts from it stay valid
  // after the list's call has returned.
  void didJumpPageWithControllerView(ChannelListView&, std::shared_ptr<ui::ViewController> controller) override {
    pages.push_back(std::move(controller));
  }
  // In the order of the taps; a tap that opens nothing leaves no gap, so an index here is not the
  // index of the tap.
  std::vector<std::shared_ptr<ui::ViewController>> pages;
};

TEST_F(ChannelTypesTest, EachTypeOpensItsScreenWithTheChannelsValues) {
  // Counts and ids are strings here, as in the banners below; the screen has to turn "12" into the
  // number 12 but keep "7" and "10002" as text.
  const Json full{{"id", "7"},           {"name", "频道"},   {"subscriberTotal", "12"}, {"memberNickName", "茶客"},
                  {"comparison", "位"},  {"isGuanZhu", "1"}, {"ownerId", "10002"}};
  struct Case {
    const char* type;
    // A plain function pointer is enough because the lambdas capture nothing. A null screen fails
    // the check as well, since dynamic_cast of null gives null.
    bool (*isExpected)(ui::ViewController*);
  };
  // Types 1 and 3 share one screen class and differ only in the stored type. Type 2 is not in the
  // table: it is checked after the loop.
  const Case cases[] = {
      {"1", [](ui::ViewController* s) { return dynamic_cast<ChannelDetailViewController*>(s) != nullptr; }},
      {"3", [](ui::ViewController* s) { return dynamic_cast<ChannelDetailViewController*>(s) != nullptr; }},
      {"4", [](ui::ViewController* s) { return dynamic_cast<NearPersonViewController*>(s) != nullptr; }},
      {"5", [](ui::ViewController* s) { return dynamic_cast<MMoGirlChannelContentController*>(s) != nullptr; }},
      {"6", [](ui::ViewController* s) { return dynamic_cast<ZVGagWallController*>(s) != nullptr; }},
      {"7", [](ui::ViewController* s) { return dynamic_cast<ZVForteStrategyController*>(s) != nullptr; }},
      {"8", [](ui::ViewController* s) { return dynamic_cast<ZVSonChannelViewController*>(s) != nullptr; }},
      {"9", [](ui::ViewController* s) { return dynamic_cast<ImageTextViewController*>(s) != nullptr; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // A fresh copy for each case, so the type set here does not reach the next one.
    Json channel = full;
    channel["type"] = c.type;
    auto screen = Factory::bubbleChannelContrntController(channel);
    ASSERT_TRUE(c.isExpected(screen.get()));
    // Screens that do not derive from the base content controller are checked for their class
    // only; for them the values are skipped without a failure.
    if (auto* content = dynamic_cast<BaseChannelContentController*>(screen.get())) {
      EXPECT_EQ(content->type, std::stoll(c.type));
      EXPECT_EQ(content->channelId, "7");
      EXPECT_EQ(content->channelName, "频道");
      EXPECT_EQ(content->subscriberTotal, 12);
      EXPECT_EQ(content->memberNickName, "茶客");
      EXPECT_EQ(content->comparison, "位");
      EXPECT_EQ(content->isGuanZhu, "1");
      EXPECT_EQ(content->ownerUserId, "10002");
    }
  }

  // A dictionary another screen built: the rest reads empty and 0.
  auto made = Factory::bubbleChannelContrntController(Json{{"id", "123"}, {"type", "2"}});
  // Type 2 gives the same screen class as types 1 and 3.
  auto* detail = dynamic_cast<ChannelDetailViewController*>(made.get());
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->type, 2);
  EXPECT_EQ(detail->channelId, "123");
  EXPECT_EQ(detail->channelName, "");
  EXPECT_EQ(detail->memberNickName, "");
  EXPECT_EQ(detail->comparison, "");
  EXPECT_EQ(detail->isGuanZhu, "");
  EXPECT_EQ(detail->ownerUserId, "");
  EXPECT_EQ(detail->subscriberTotal, 0);
  // Present but unusable values: text that is no number counts as 0, and a null reads as the empty
  // string, just as if the keys were absent.
  auto odd = Factory::bubbleChannelContrntController(Json{{"type", "1"}, {"subscriberTotal", "abc"}, {"isGuanZhu", nullptr}});
  EXPECT_EQ(dynamic_cast<ChannelDetailViewController&>(*odd).subscriberTotal, 0);
  EXPECT_EQ(dynamic_cast<ChannelDetailViewController&>(*odd).isGuanZhu, "");
}

TEST_F(ChannelTypesTest, TypeZeroIsTheActivityPageAndUnknownTypesGiveNoScreen) {
  const Json page{{"title", "活动"}, {"url", "http://127.0.0.1/a"}};
  // A type that is no number and a missing type both end up as type 0, so all three dictionaries
  // open the activity page.
  for (const Json& channel : {Json{{"type", "abc"}, {"shareParams", page}}, Json{{"shareParams", page}},
                              Json{{"type", "0"}, {"id", "9"}, {"name", "n"}, {"shareParams", page}}}) {
    SCOPED_TRACE(channel.dump());
    auto screen = Factory::bubbleChannelContrntController(channel);
    auto* host = dynamic_cast<H5PublicViewController*>(screen.get());
    ASSERT_NE(host, nullptr);
    // The page gets the shareParams object alone; the channel's own id and name are not mixed into
    // it.
    EXPECT_EQ(host->dataDic(), page);
    EXPECT_EQ(host->mmType(), 100);
  }
  // Three ways to get no screen: a type number without one, type 0 whose shareParams is absent or
  // not an object, and a channel that is itself a string or null. 1001 is here although it has a
  // label and an icon of its own.
  for (const Json& channel : {Json{{"type", "10"}}, Json{{"type", "-1"}}, Json{{"type", "1001"}},
                              Json{{"type", "0"}}, Json{{"type", "0"}, {"shareParams", "text"}},
                              Json{{"type", "0"}, {"shareParams", Json::array()}}, Json("2"), Json()}) {
    SCOPED_TRACE(channel.dump());
    EXPECT_EQ(Factory::bubbleChannelContrntController(channel), nullptr);
  }
}

TEST_F(ChannelTypesTest, LabelsAndIconsFollowTheTable) {
  struct Case {
    int64_t type;
    const char* label;
    const char* icon;
  };
  // The last two rows, 10 and -1, show the fallback: a number outside the table still gets a label
  // and an icon, never an empty text.
  const Case cases[] = {{0, "活动", "channel-06"},      {1, "文字", "channel-01"},    {3, "投票", "channel-07"},
                        {6, "吐槽墙", "channel-010"},   {9, "图鉴", "channel-013"},   {1001, "关注", "channel-1001"},
                        {99998, "女性", "channel-03"},  {99999, "大神", "channel-04"}, {10, "未知", "channel-05"},
                        {-1, "未知", "channel-05"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(ChannelIconImageFactory::getChannelTextForChannelType(c.type), c.label);
    EXPECT_EQ(ChannelIconImageFactory::getChannelIconNameForChannelType(c.type), c.icon);
    // The name alone would not show a missing picture, so the image is loaded too.
    EXPECT_NE(ChannelIconImageFactory::getChannelIconImageForChannelType(c.type), nullptr) << "the picture exists";
  }
}

TEST_F(ChannelTypesTest, TheBannerRowTakesTheFirstRatioAndTheScrollerTheLast) {
  const double W = ui::Screen::main().bounds().width();
  // The last ratio differs from the first on purpose, as equal ones could not tell which banner
  // sets which height. On a 320 wide screen the row is 320 * 0.3125 = 100 high and the scroller
  // 320 * 0.5 = 160.
  const Json banners = Json::array({{{"img", "a"}, {"ratio", "0.3125"}, {"msg", "一"}},
                                    {{"img", "b"}, {"ratio", "0.3125"}},
                                    {{"img", "c"}, {"ratio", "0.5"}}});
  EXPECT_DOUBLE_EQ(BannerCell::rowHeight(banners), W * 0.3125);
  EXPECT_DOUBLE_EQ(BannerCell::rowHeight(Json::array()), 0);
  auto cell = std::make_shared<BannerCell>(ui::TableViewCellStyle::Default, "CELL_BANNER");
  cell->setBannerImages(banners);
  EXPECT_DOUBLE_EQ(cell->scrollView()->frame().height(), W * 0.5);
  ASSERT_EQ(cell->scrollView()->imageURLStringsGroup().size(), 3u);
  EXPECT_NE(cell->scrollView()->imageURLStringsGroup()[0].find("a"), std::string::npos);
  // The same cell is filled again, with nothing: the scroller must shrink to 0 and not keep the
  // height of the earlier banners.
  cell->setBannerImages(Json::array());
  EXPECT_DOUBLE_EQ(cell->scrollView()->frame().height(), 0);
  // The literal height holds for this screen width only; the checks above cover other widths.
  if (W == 320) {
    EXPECT_DOUBLE_EQ(BannerCell::rowHeight(banners), 100);
  }
}

TEST_F(ChannelTypesTest, ABannerOpensItsTargetAndRecordsItsEvent) {
  window_ = std::make_shared<ui::Window>();
  window_->makeKeyAndVisible();
  auto list = ChannelListView::initWithFrame(ui::Rect::make(0, 64, 320, 454));
  window_->addSubview(list);
  // Declared after the list, so it is destroyed before it; the list's delegate therefore has to be
  // cleared at the end of the test.
  RecordingHost host;
  list->setDelegate(&host);
  const Json params{{"id", "m1"}};
  // With a url, type 0 opens the plain web page; the next banner has only shareParams and opens
  // the activity page instead.
  list->actionBannerInfo(Json{{"type", "0"}, {"url", "http://127.0.0.1/p"}});
  list->actionBannerInfo(Json{{"type", "0"}, {"shareParams", {{"title", "t"}}}});
  list->actionBannerInfo(Json{{"type", "1"}, {"shareParams", {{"params", params}}}});
  list->actionBannerInfo(Json{{"type", "1"}});  // no params: the event only
  list->actionBannerInfo(Json{{"type", "2"}, {"shareParams", {{"params", params}}}});
  // The channel id is a number here and must arrive as the text "88"; the type goes through as the
  // text "2".
  list->actionBannerInfo(Json{{"type", "3"}, {"shareParams", {{"params", {{"channelId", 88}, {"channelType", "2"}}}}}});
  // Type 4 is no known kind of banner: even with params it opens no page and records no event.
  list->actionBannerInfo(Json{{"type", "4"}, {"shareParams", {{"params", params}}}});
  // Seven taps, five pages: the type 1 banner without params and the type 4 banner add none.
  ASSERT_EQ(host.pages.size(), 5u);
  auto* web = dynamic_cast<OtherWebViewController*>(host.pages[0].get());
  ASSERT_NE(web, nullptr);
  EXPECT_EQ(web->urlLink(), "http://127.0.0.1/p");
  EXPECT_EQ(web->titletext(), "活动");
  EXPECT_EQ(web->isShowTitle(), "1");
  EXPECT_EQ(dynamic_cast<H5PublicViewController&>(*host.pages[1]).mmType(), 100);
  EXPECT_EQ(dynamic_cast<RSSChannelDetailsViewController&>(*host.pages[2]).detailMsgId(), "m1");
  EXPECT_EQ(dynamic_cast<OnceDynamicViewController&>(*host.pages[3]).messageid(), "m1");
  auto* channel = dynamic_cast<ChannelDetailViewController*>(host.pages[4].get());
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(channel->channelId, "88");
  EXPECT_EQ(channel->type, 2);
  std::vector<std::string> events;
  for (const auto& record : sdk::Analytics::shared().records()) events.push_back(record.name);
  // Six events for five pages: the second banner_RRSChannel_Click comes from the banner without
  // params, so the event does not depend on a page being opened.
  EXPECT_EQ(events, (std::vector<std::string>{"banner_publish_Click", "banner_publish_Click",
                                              "banner_RRSChannel_Click", "banner_RRSChannel_Click",
                                              "banner_onceDynamic_Click", "banner_channelContent_Click"}));

  // A channel of a newer kind: the version alert, nothing opened.
  list->actionBannerInfo(Json{{"type", "3"}, {"shareParams", {{"params", {{"channelId", "1"}, {"channelType", "12"}}}}}});
  // Still the five pages from before.
  EXPECT_EQ(host.pages.size(), 5u);
  EXPECT_EQ(takeAlert(), "您的版本太旧啦|这是一个新的频道种类, 只有更新版本才能为您展示哦.");
  list->setDelegate(nullptr);
}

}  // namespace

}  // namespace channels_fixture::channel_types_test
