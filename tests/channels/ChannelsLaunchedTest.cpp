// The channels tab in the program launched on the stand-ins as 晨风, reached as a person reaches
// it: the list's section titles scroll away with their sections, and a web address in a channel
// post opens a page when tapped.

#include <algorithm>
#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChannelsTabRoute.h"
#include "app/ChannelGuideView.h"
#include "base/UserDefaults.h"
#include "channels/ChannelAbstractViewController.h"
#include "channels/ChannelCreateNameViewController.h"
#include "channels/ChannelDetailTableViewCell.h"
#include "channels/ChannelInfoCell.h"
#include "channels/ChannelInfoController.h"
#include "channels/ChannelDetailViewController.h"
#include "channels/ChannelListCell.h"
#include "channels/ChannelNotificationController.h"
#include "channels/ChannelNotifyCommentView.h"
#include "channels/ChannelNotifyPraiseView.h"
#include "channels/ChannelListView.h"
#include "channels/ChannelListViewController.h"
#include "channels/SearchTeamViewController.h"
#include "channels/ZVForteStrategyController.h"
#include "channels/ZVSonChannelViewController.h"
#include "channels/BannerCell.h"
#include "characters/views/ZVForteStategyCell.h"
#include "serving/CloudStorage.h"
#include "serving/PublicAccountDirectoryRequests.h"
#include "serving/StandInAppServer.h"
#include "serving/ServingStore.h"
#include "serving/StandInServers.h"
#include "support/app/LaunchedApp.h"
#include "support/app/LinkPoint.h"
#include "support/app/OtherUser.h"
#include "ui/Application.h"
#include "ui/AttributedString.h"
#include "ui/BannerScrollView.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextLayout.h"
#include "ui/TextField.h"
#include "ui/LinkTextLabel.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/WebView.h"
#include "web/OtherWebViewController.h"

namespace channels_launched_test {

namespace {

using test::LaunchedApp;
using channels_tab_route::openChannels;
using channels_tab_route::collect;

TEST(ChannelsLaunchedTest, TheListsSectionTitleScrollsAwayWithItsSection) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* tab = openChannels(app);
  ASSERT_NE(tab, nullptr);
  ASSERT_TRUE(LaunchedApp::showsText("推荐频道"));
  ASSERT_TRUE(LaunchedApp::showsText("本周最强职业投票")) << "the last recommended channel";
  const ui::Rect list = tab->channelListView()->m_tableView()->frame();
  const ui::Point middle{list.midX(), list.midY() + 64};
  // Until the first recommended channel has passed the top while the last one still shows.
  for (int turn = 0; turn < 40 && LaunchedApp::showsText("艾泽拉斯茶馆"); ++turn) app.wheel(middle, 0, 10);
  ASSERT_FALSE(LaunchedApp::showsText("艾泽拉斯茶馆"));
  ASSERT_TRUE(LaunchedApp::showsText("本周最强职业投票"));
  EXPECT_FALSE(LaunchedApp::showsText("推荐频道")) << "the section title stays pinned over its rows";
}

// The guide laid over the channels tab on its first showing closes with Escape as with its 确定:
// it fades away, is remembered, and the tab stays where it was; the next Escape finds nothing.
TEST(ChannelsLaunchedTest, EscapeClosesTheChannelGuideAsItsButtonDoes) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  base::UserDefaults::standard().removeObjectForKey(ChannelGuideView::kGuideChannelKey);
  ASSERT_TRUE(app.selectTab(0));
  app.tap(ui::Point{40, 42});
  ASSERT_TRUE(app.tapText("晨风剑客"));
  auto* tab = app.frontmostAs<ChannelListViewController>();
  ASSERT_NE(tab, nullptr);
  auto guides = [&] {
    std::vector<ChannelGuideView*> found;
    collect(app.window(), found);
    return found.size();
  };
  ASSERT_EQ(guides(), 1u) << "no guide over the channels tab's first showing";
  ASSERT_TRUE(LaunchedApp::showsText("确定"));

  EXPECT_TRUE(app.pressEscape()) << "Escape did not reach the guide";
  app.wait(ChannelGuideView::kFadeDuration + 0.05);
  EXPECT_EQ(guides(), 0u) << "the guide stays over the tab";
  EXPECT_TRUE(base::UserDefaults::standard().boolForKey(ChannelGuideView::kGuideChannelKey))
      << "closed with Escape, the guide comes back next time";
  EXPECT_EQ(app.frontmostAs<ChannelListViewController>(), tab);
  EXPECT_FALSE(app.pressEscape()) << "nothing is left over the tab's first screen";
  EXPECT_EQ(app.frontmostAs<ChannelListViewController>(), tab);
  base::UserDefaults::standard().removeObjectForKey(ChannelGuideView::kGuideChannelKey);
}

// 夜雨 closes the channel guide over 交朋友 → 聊游戏: the channels tab, whose list was made with a
// guide of its own, shows none afterwards.
TEST(ChannelsLaunchedTest, AGuideClosedOverTheBoardsChannelsDoesNotComeAgainOnTheChannelsTab) {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  app.closeActivityPopUp();
  auto shownGuides = [&] {
    std::vector<ChannelGuideView*> found;
    collect(app.window(), found);
    return std::count_if(found.begin(), found.end(), [](ChannelGuideView* guide) { return LaunchedApp::isVisible(*guide); });
  };
  ASSERT_TRUE(app.selectTab(1));
  // The row comes once the games' list says game 2 has teams.
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("聊游戏"); }));
  ASSERT_TRUE(app.tapText("聊游戏"));
  ASSERT_NE(app.frontmostAs<SearchTeamViewController>(), nullptr);
  ASSERT_EQ(shownGuides(), 1) << "no guide over the channels' first showing";
  ASSERT_TRUE(app.tapText("确定"));
  app.wait(ChannelGuideView::kFadeDuration + 0.05);
  ASSERT_EQ(shownGuides(), 0);
  ASSERT_TRUE(app.pressEscape());

  ASSERT_TRUE(app.selectTab(0));
  app.tap(ui::Point{40, 42});
  if (LaunchedApp::showsText("夜雨星辰")) {
    ASSERT_TRUE(app.tapText("夜雨星辰"));
  }
  ASSERT_NE(app.frontmostAs<ChannelListViewController>(), nullptr);
  app.wait(ChannelGuideView::kFadeDuration + 0.05);
  EXPECT_EQ(shownGuides(), 0) << "the guide comes again on the channels tab";
  // Nor is one left laid over a list out of sight, to show when that list does.
  std::vector<ChannelGuideView*> left;
  collect(app.window(), left);
  EXPECT_TRUE(left.empty()) << left.size() << " guides are left in the window";
  base::UserDefaults::standard().removeObjectForKey(ChannelGuideView::kGuideChannelKey);
}

// The followed-channels row shows the icon of a channel 晨风 follows, not the grey placeholder.
TEST(ChannelsLaunchedTest, TheFollowedChannelsRowShowsAChannelsIcon) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* tab = openChannels(app);
  ASSERT_NE(tab, nullptr);
  std::vector<ChannelListCell*> cells;
  collect(*tab->view(), cells);
  ChannelListCell* followed = nullptr;
  for (auto* cell : cells)
    if (cell->nameLable->text() == "我关注的频道") followed = cell;
  ASSERT_NE(followed, nullptr);
  ASSERT_TRUE(LaunchedApp::isVisible(*followed->headImageView));
  const auto placeholder = ui::Image::named("placeholder.png");
  EXPECT_TRUE(app.waitUntil([&] {
    const auto shown = followed->headImageView->image();
    return shown != nullptr && shown != placeholder;
  }, std::chrono::seconds(5))) << "the row keeps its placeholder";
}

// Every channel row a list shows carries the channel's icon, not the grey placeholder.
void expectEveryRowShowsItsIcon(LaunchedApp& app, ui::ViewController& list) {
  const auto placeholder = ui::Image::named("placeholder.png");
  std::vector<ChannelListCell*> cells;
  collect(*list.view(), cells);
  std::vector<ChannelListCell*> shown;
  for (auto* cell : cells)
    if (LaunchedApp::isVisible(*cell->nameLable) && !cell->nameLable->text().empty()) shown.push_back(cell);
  ASSERT_GE(shown.size(), 2u) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  const auto drawn = [&](ChannelListCell* cell) {
    return cell->headImageView->image() != nullptr && cell->headImageView->image() != placeholder;
  };
  app.waitUntil([&] { return std::all_of(shown.begin(), shown.end(), drawn); }, std::chrono::seconds(5));
  for (auto* cell : shown) EXPECT_TRUE(drawn(cell)) << cell->nameLable->text() << " keeps the placeholder";
}

TEST(ChannelsLaunchedTest, EveryChannelRowOfGameOneShowsItsIcon) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* tab = openChannels(app);
  ASSERT_NE(tab, nullptr);
  expectEveryRowShowsItsIcon(app, *tab);
}

// A game-2 character finds its game's channels, the gag wall and the board, behind the second
// tab's "聊游戏".
TEST(ChannelsLaunchedTest, EveryChannelRowOfGameTwoShowsItsIcon) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(1));
  ASSERT_TRUE(app.tapText("聊游戏"));
  if (LaunchedApp::showsText("确定")) app.tapText("确定");
  auto* list = app.frontmostAs<SearchTeamViewController>();
  ASSERT_NE(list, nullptr);
  expectEveryRowShowsItsIcon(app, *list);
}

// 晨风 owns 艾泽拉斯茶馆: its 频道详情 offers him deleting it, after the typed word.
TEST(ChannelsLaunchedTest, TheOwnersChannelInformationOffersDeletingIt) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_NE(openChannels(app), nullptr);
  ASSERT_TRUE(app.tapText("艾泽拉斯茶馆"));
  app.tap(ui::Point{ui::Screen::main().bounds().width() - 30, 42});
  auto* info = app.frontmostAs<ChannelInfoController>();
  ASSERT_NE(info, nullptr);
  ASSERT_TRUE(app.tapText("删除频道")) << "the owner has no way to delete his channel";
  ASSERT_NE(LaunchedApp::alert(), nullptr);
  EXPECT_TRUE(LaunchedApp::showsText("请输入\"我要删除\"后删除频道"));
}

// The messages tab's 频道通知 row, once a notice has brought it, opens the channel notices; nullptr
// (with the failure) when the row never came.
ChannelNotificationController* openChannelNotices(LaunchedApp& app) {
  ChannelNotificationController* notices = nullptr;
  [&] {
    ASSERT_TRUE(app.waitUntil([&] {
      app.wait(1);
      return LaunchedApp::showsText("频道通知");
    })) << "no row of the channel notices; on screen: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
    ASSERT_TRUE(app.tapText("频道通知"));
    notices = app.frontmostAs<ChannelNotificationController>();
  }();
  return notices;
}

// 夜雨 comments on 晨风's post in the tea house: the notice's row in the messages tab opens the
// channel notices, which hold it with the notices of the demo world, and the praise page holds
// 夜雨's praise of his mount.
TEST(ChannelsLaunchedTest, AChannelNoticeOpensTheNoticesWithTheEarlierOnes) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(3));
  const auto commented = app.other().call("766", {{"contentId", "ct1002"}, {"body", "说得对"}});
  ASSERT_TRUE(commented.ok) << commented.error.dump();
  ChannelNotificationController* notices = openChannelNotices(app);
  ASSERT_NE(notices, nullptr);
  const auto bodies = [](const base::Json& list) {
    std::vector<std::string> found;
    for (const auto& notice : list) found.push_back(notice.value("body", ""));
    return found;
  };
  EXPECT_EQ(bodies(notices->commentView()->m_resultArray()), (std::vector<std::string>{"说得对", "新天赋确实强，期待实战"}));
  EXPECT_TRUE(LaunchedApp::showsText("说得对"));
  ASSERT_TRUE(app.tapText("点赞"));
  ASSERT_EQ(notices->praiseView()->m_resultArray().size(), 1u);
  EXPECT_EQ(notices->praiseView()->m_resultArray()[0]["destUser"].value("nickname", ""), "夜雨");
}

// 夜雨 comments on 晨风's post and then deletes her comment: the notice of it goes with it, and
// 晨风's channel notices hold only the comments still there.
TEST(ChannelsLaunchedTest, ACommentDeletedByItsAuthorLeavesNoNoticeForTheOwner) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(3));
  const auto commented = app.other().call("766", {{"contentId", "ct1002"}, {"body", "说错了，撤回"}});
  ASSERT_TRUE(commented.ok) << commented.error.dump();
  const auto deleted = app.other().call("782", {{"commentId", commented.entity.value("id", "")}});
  ASSERT_TRUE(deleted.ok) << deleted.error.dump();
  ChannelNotificationController* notices = openChannelNotices(app);
  ASSERT_NE(notices, nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return !notices->commentView()->m_resultArray().empty(); }));
  std::vector<std::string> bodies;
  for (const auto& notice : notices->commentView()->m_resultArray()) bodies.push_back(notice.value("body", ""));
  EXPECT_EQ(bodies, (std::vector<std::string>{"新天赋确实强，期待实战"}));
  EXPECT_FALSE(LaunchedApp::showsText("说错了，撤回"));
}

TEST(ChannelsLaunchedTest, AWebAddressInAChannelPostOpensItsPage) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_NE(openChannels(app), nullptr);
  ASSERT_TRUE(app.tapText("艾泽拉斯茶馆"));
  auto* channel = app.frontmostAs<ChannelDetailViewController>();
  ASSERT_NE(channel, nullptr);

  std::vector<ChannelDetailTableViewCell*> cells;
  collect(*channel->view(), cells);
  const ui::LinkTextLabel* text = nullptr;
  for (auto* cell : cells)
    if (cell->contentLable()->text().find("/act/talents.html") != std::string::npos) text = cell->contentLable().get();
  ASSERT_NE(text, nullptr) << "the tea house's post with the talents page";
  ASSERT_TRUE(LaunchedApp::isVisible(*text));
  ui::Point link;
  ASSERT_TRUE(test::pointOfLink(*text, &link)) << "the address reads as a link";

  // The desktop has no browser to hand it to.
  std::vector<std::string> handed;
  ui::Application::shared().setOpenURLHandler([&handed](const std::string& url) {
    handed.push_back(url);
    return false;
  });
  app.tap(link);
  ui::Application::shared().setOpenURLHandler(nullptr);
  ASSERT_EQ(handed.size(), 1u);
  auto* page = app.frontmostAs<OtherWebViewController>();
  ASSERT_NE(page, nullptr) << "the tap opened nothing";
  EXPECT_EQ(page->urlLink(), handed.front());
  EXPECT_NE(page->urlLink().find("/act/talents.html"), std::string::npos);
  EXPECT_TRUE(LaunchedApp::isVisible(*page->m_myWebView()));
  // Back to the channel.
  ASSERT_TRUE(app.pressEscape());
  ASSERT_EQ(app.frontmost(), channel);

  // Where the desktop's browser takes it, the program opens nothing of its own.
  ui::Application::shared().setOpenURLHandler([&handed](const std::string& url) {
    handed.push_back(url);
    return true;
  });
  app.tap(link);
  ui::Application::shared().setOpenURLHandler(nullptr);
  EXPECT_EQ(handed.size(), 2u);
  EXPECT_EQ(app.frontmost(), channel);
}

// The name step of a new channel, reached through the conditions and the kind: its placeholder
// stands in from the screen's edge, as the labels of the other rows do.
TEST(ChannelsLaunchedTest, TheChannelNamePlaceholderStandsInFromTheEdge) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_NE(openChannels(app), nullptr);
  app.tap(ui::Point{ui::Screen::main().bounds().width() - 30, 42});
  ASSERT_NE(app.frontmostAs<ChannelAbstractViewController>(), nullptr);
  // The button under the picture, not the title above it.
  auto* conditions = app.frontmostAs<ChannelAbstractViewController>();
  std::vector<ui::Button*> buttons;
  collect(*conditions->view(), buttons);
  ui::Button* create = nullptr;
  for (auto* button : buttons)
    if (button->titleForState(ui::ControlState::Normal).value_or("") == "创建频道") create = button;
  ASSERT_NE(create, nullptr);
  ASSERT_TRUE(create->isEnabled()) << "晨风 meets every condition";
  ASSERT_TRUE(app.tap(*create));
  ASSERT_TRUE(app.tapText("文字"));
  auto* step = app.frontmostAs<ChannelCreateNameViewController>();
  ASSERT_NE(step, nullptr);
  const auto& field = *step->nameField();
  ASSERT_TRUE(field.isShowingPlaceholder());
  ASSERT_TRUE(LaunchedApp::isVisible(field));
  const ui::Rect text = field.convertRectToView(field.textRect(), nullptr);
  EXPECT_GE(text.x(), 10) << "the placeholder starts at x " << text.x();
}

// 频道详情 of a followed channel without tags (公会招募, reached from the followed channels): the
// 标签 row holds its title whole, above its separator line.
TEST(ChannelsLaunchedTest, TheTagRowOfAChannelWithoutTagsHoldsItsTitle) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_NE(openChannels(app), nullptr);
  ASSERT_TRUE(app.tapText("我关注的频道"));
  ASSERT_TRUE(app.tapText("公会招募"));
  app.tap(ui::Point{ui::Screen::main().bounds().width() - 30, 42});
  auto* info = app.frontmostAs<ChannelInfoController>();
  ASSERT_NE(info, nullptr);
  std::vector<ChannelInfoCell*> cells;
  collect(*info->view(), cells);
  ChannelInfoCell* tags = nullptr;
  for (auto* cell : cells)
    if (cell->nameLable()->text() == "标签") tags = cell;
  ASSERT_NE(tags, nullptr);
  ASSERT_TRUE(LaunchedApp::isVisible(*tags->nameLable()));
  EXPECT_EQ(tags->contentLable()->text(), "");
  const double titleBottom = tags->nameLable()->frame().maxY();
  EXPECT_LE(titleBottom, tags->lineView()->frame().minY()) << "the separator runs through 标签";
  EXPECT_LE(titleBottom, tags->frame().height()) << "the row cuts 标签";
}

// The seconds an uncompressed clip lasts, from its main header: frames times microseconds a frame.
double clipSeconds(const std::string& avi) {
  const size_t header = avi.find("avih");
  if (header == std::string::npos || avi.size() < header + 8 + 20) return -1;
  auto word = [&](size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(avi[at + static_cast<size_t>(i)]);
    return value;
  };
  return static_cast<double>(word(header + 8)) * word(header + 8 + 16) / 1e6;
}

// 十分钟看懂团队配合 of 副本攻略资讯 plays the cloud's clip: its row gives that clip's length.
TEST(ChannelsLaunchedTest, TheVideoRowGivesTheLengthOfTheClipItPlays) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_NE(openChannels(app), nullptr);
  // Further down the list.
  for (int page = 0; page < 6 && !LaunchedApp::showsText("副本攻略资讯"); ++page) {
    app.drag({160, 500}, {160, 250});
    app.wait(1);
  }
  ASSERT_TRUE(app.tapText("副本攻略资讯")) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  auto* list = app.frontmostAs<ZVForteStrategyController>();
  ASSERT_NE(list, nullptr);
  std::vector<ZVForteStategyCell*> rows;
  collect(*list->view(), rows);
  ZVForteStategyCell* video = nullptr;
  for (auto* row : rows)
    if (row->nameLabel->text() == "十分钟看懂团队配合" && LaunchedApp::isVisible(*row)) video = row;
  ASSERT_NE(video, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(LaunchedApp::isVisible(*video->playtime));

  const auto clip = app.servers().cloud().file(serving::PublicAccountDirectoryRequests::kClipKey);
  ASSERT_TRUE(clip.has_value());
  const double seconds = clipSeconds(*clip);
  ASSERT_GT(seconds, 0);
  EXPECT_EQ(video->playtime->text(), ZVForteStategyCell::timeFormatted(static_cast<int32_t>(seconds)));
  EXPECT_EQ(video->playtime->text(), "00:00:03");
}


// The article rows of 副本攻略资讯 as a user reads them: each summary shows whole in the lines its
// row gives it (新副本首领打法全解析's takes two), none cut to fewer by the row's height.
TEST(ChannelsLaunchedTest, EachArticleRowShowsItsSummaryInAllTheLinesItTakes) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_NE(openChannels(app), nullptr);
  for (int page = 0; page < 6 && !LaunchedApp::showsText("副本攻略资讯"); ++page) {
    app.drag({160, 500}, {160, 250});
    app.wait(1);
  }
  ASSERT_TRUE(app.tapText("副本攻略资讯")) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  auto* list = app.frontmostAs<ZVForteStrategyController>();
  ASSERT_NE(list, nullptr);
  std::vector<ZVForteStategyCell*> rows;
  collect(*list->view(), rows);
  int twoLineSummaries = 0;
  for (auto* row : rows) {
    if (!LaunchedApp::isVisible(*row)) continue;
    const ui::Label& summary = *row->contentLabel;
    SCOPED_TRACE(row->nameLabel->text());
    ASSERT_TRUE(LaunchedApp::isVisible(summary));
    ASSERT_TRUE(summary.attributedText().has_value());
    // Laid out as the label draws it, in its own bounds.
    ui::TextLayout drawn(*summary.attributedText());
    drawn.setWidth(summary.bounds().width());
    drawn.setHeight(summary.bounds().height());
    drawn.setNumberOfLines(summary.numberOfLines());
    drawn.setLineBreakMode(summary.lineBreakMode());
    EXPECT_EQ(drawn.lineCount(), summary.numberOfLines());
    EXPECT_FALSE(drawn.isTruncated()) << summary.attributedText()->string();
    // Within the row's white card, below the title.
    EXPECT_LE(summary.frame().maxY(), row->bgView->frame().maxY());
    if (summary.numberOfLines() == 2) ++twoLineSummaries;
  }
  EXPECT_EQ(twoLineSummaries, 1) << "首领技能、站位与职业分工一次讲清。 takes two lines";
}


// The row of a channel in the list, or nullptr when none shows it.
ChannelListCell* channelRow(ChannelListViewController& tab, const std::string& name) {
  std::vector<ChannelListCell*> cells;
  collect(*tab.view(), cells);
  for (auto* cell : cells)
    if (cell->nameLable->text() == name && LaunchedApp::isVisible(*cell->nameLable)) return cell;
  return nullptr;
}

// Each channel row of the tab that shows a count of new posts holds that many posts of others:
// none promises posts that the channel, once opened, does not have.
TEST(ChannelsLaunchedTest, EveryChannelsCountOfNewPostsIsWhatItHolds) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* tab = openChannels(app);
  ASSERT_NE(tab, nullptr);
  std::set<std::string> seen;
  const ui::Rect list = tab->channelListView()->m_tableView()->frame();
  for (int turn = 0; turn < 12; ++turn) {
    std::vector<ChannelListCell*> cells;
    collect(*tab->view(), cells);
    for (auto* cell : cells) {
      const std::string name = cell->nameLable->text();
      if (name.empty() || name == "我关注的频道" || !LaunchedApp::isVisible(*cell->nameLable) || !seen.insert(name).second)
        continue;
      int64_t held = 0;
      app.servers().store().read([&](serving::ServingStore::Work& work) {
        held = std::atoll(work.text("SELECT COUNT(*) FROM channel_contents c JOIN channels h ON h.id = c.channel_id"
                                    " WHERE h.name = ? AND c.owner != ?",
                                    {name, app.user().userId}).c_str());
      });
      const std::string shown = LaunchedApp::isVisible(*cell->countLable) ? cell->countLable->text() : "";
      const std::string expected = held <= 0 ? "" : held >= 100 ? "99+" : std::to_string(held);
      EXPECT_EQ(shown, expected) << name << " holds " << held << " posts of others";
    }
    app.wheel(ui::Point{list.midX(), list.midY() + 64}, 0, 150);
  }
  EXPECT_GE(seen.size(), 5u);
}

// 晨风 reads 艾泽拉斯茶馆, whose count of new posts (夜雨's one) goes when he opens it: pulled down again,
// the list does not bring the count back; a post 夜雨 adds afterwards counts one.
TEST(ChannelsLaunchedTest, AChannelsNewPostsCountOnlyWhatCameAfterTheUserWasInIt) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* tab = openChannels(app);
  ASSERT_NE(tab, nullptr);
  ChannelListCell* row = channelRow(*tab, "艾泽拉斯茶馆");
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(LaunchedApp::isVisible(*row->countLable));
  ASSERT_EQ(row->countLable->text(), "1");
  ASSERT_TRUE(app.tapText("艾泽拉斯茶馆"));
  ASSERT_NE(app.frontmostAs<ChannelDetailViewController>(), nullptr);
  ASSERT_TRUE(app.pressEscape());
  ASSERT_EQ(app.frontmost(), tab);

  const auto pullDown = [&] {
    const ui::Rect list = tab->channelListView()->m_tableView()->frame();
    app.drag({list.midX(), 150}, {list.midX(), 450}, 20, 0.6);
    app.wait(1);
  };
  pullDown();
  row = channelRow(*tab, "艾泽拉斯茶馆");
  ASSERT_NE(row, nullptr);
  EXPECT_FALSE(LaunchedApp::isVisible(*row->countLable)) << "the count came back: " << row->countLable->text();
  EXPECT_TRUE(LaunchedApp::isVisible(*row->pictureImageView));

  app.wait(2);
  ASSERT_TRUE(app.other().call("761", {{"channelId", "cg1001"}, {"body", "今晚谁在线？"}}).ok);
  pullDown();
  row = channelRow(*tab, "艾泽拉斯茶馆");
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(LaunchedApp::isVisible(*row->countLable));
  EXPECT_EQ(row->countLable->text(), "1");
}

// The banners of 新手合辑 (reached further down the list): the one of a web page without a page
// description opens that page of the server by its whole address, not a bare path nothing loads.
TEST(ChannelsLaunchedTest, ASubChannelBannerOpensTheServersPageItNames) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_NE(openChannels(app), nullptr);
  for (int page = 0; page < 6 && !LaunchedApp::showsText("新手合辑"); ++page) {
    app.drag({160, 500}, {160, 250});
    app.wait(1);
  }
  ASSERT_TRUE(app.tapText("新手合辑")) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  auto* collection = app.frontmostAs<ZVSonChannelViewController>();
  ASSERT_NE(collection, nullptr);
  std::vector<BannerCell*> rows;
  collect(*collection->view(), rows);
  ASSERT_EQ(rows.size(), 1u);
  const auto& scroller = *rows[0]->scrollView();
  ASSERT_TRUE(LaunchedApp::isVisible(scroller));
  // Until the banner 新人福利 is the one shown.
  for (int turn = 0; turn < 4 && rows[0]->bannerImages()[scroller.currentIndex()].value("msg", "") != "新人福利"; ++turn)
    app.wait(scroller.autoScrollTimeInterval());
  ASSERT_EQ(rows[0]->bannerImages()[scroller.currentIndex()].value("msg", ""), "新人福利");
  ASSERT_TRUE(app.tap(scroller));
  auto* page = app.frontmostAs<OtherWebViewController>();
  ASSERT_NE(page, nullptr) << "the banner opened nothing";
  EXPECT_TRUE(LaunchedApp::showsText("活动"));
  EXPECT_EQ(page->urlLink().rfind(app.servers().app().baseUrl() + "/act/newcomer.html", 0), 0u) << page->urlLink();
  EXPECT_EQ(page->m_myWebView()->request().url.rfind("http://", 0), 0u) << page->m_myWebView()->request().url;
}

}  // namespace

}  // namespace channels_launched_test
