// The channels tab: the page the selected character's game decides, the create button, and the
// channel list itself (its request, rows, headers, paging, empty state, the notifications it
// follows and the search panel it opens).

#include "ChannelsFixture.h"
#include "app/screen/BaseTopTitleView.h"
#include "channels/AttentionChannelListViewController.h"
#include "channels/ChannelAbstractViewController.h"
#include "channels/ChannelDetailViewController.h"
#include "channels/ChannelIconImageFactory.h"
#include "channels/ChannelListCell.h"
#include "channels/ChannelListViewController.h"
#include "channels/ChannelSearchView.h"
#include "teams/create/ATeamCreateTeamController.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextLayout.h"
#include "widgets/ToastLabel.h"

namespace channels_fixture::channel_list_test {

namespace {

// Drives the channels tab as a whole, from the selected character to the rows, against a fake
// server. showTab selects and stores a character, scripts the answers, and then shows the tab, so
// everything the tab loads first is already answered; list, row and leftColumn work only after it.
// Later answers reach the list through paging or by a direct call of its handler, and changes made
// by other screens come as notifications. The result arrays, the heights the table asks for and
// the screen on top of the navigation stack show the outcome.
class ChannelListTest : public ChannelsTest {
 protected:
  // The stored team entry would outlast a test that stopped halfway and block creation in the next
  // one, so it is removed here as well. The tab is released before the base fixture takes itself
  // down.
  void TearDown() override {
    GameCommon::removeDefaultsInfo("newTeamInfo");
    tab_.reset();
    ChannelsTest::TearDown();
  }

  // The tab on its stack with a character of the game chosen earlier; the list answered with
  // `answer` and no banners.
  void showTab(const std::string& gameId, const Json& answer) {
    select(gameId);
    // The character is both selected and stored under the selected character's key before the tab
    // is made, as the tab picks its page from it when it first shows.
    GameCommon::saveDefaultsInfo(character(gameId), GameCommon::selectedCharacterKey());
    server_.answer("799", Answer::entity(answer));
    server_.answer("809", Answer::entity(Json::array()));
    server_.answer("264", Answer::entity(Json::array()));
    tab_ = std::make_shared<ChannelListViewController>();
    show(tab_);
    settle();
  }
  ChannelListView& list() { return *tab_->channelListView(); }

  // An empty contentTotal is no number above zero, so a row made with the defaults shows its type
  // icon and no count.
  static Json channel(const std::string& id, const std::string& contentTotal = "", const std::string& type = "1") {
    return Json{{"id", id}, {"name", "频道" + id}, {"intro", "介绍"}, {"type", type}, {"contentTotal", contentTotal}};
  }

  // Asks the data source for the cell directly, so rows outside the visible part can be checked
  // too. Section 1 holds the followed entry, 2 the recommended channels and 3 the further ones;
  // the banners are row 1 of section 0.
  std::shared_ptr<ChannelListCell> row(int64_t section, int64_t index) {
    window_->layoutIfNeeded();
    return std::dynamic_pointer_cast<ChannelListCell>(
        list().m_tableView()->dataSource()->cellForRow(*list().m_tableView(), ui::IndexPath{section, index}));
  }
  // What the row's left column shows: the count label's text, or the icon's name.
  std::string leftColumn(int64_t section, int64_t index) {
    // A visible count takes precedence over the icon. Icons are told apart by comparing with the
    // factory's image for a type, which relies on the factory giving the same image for the same
    // type at each call; an image of another type gives plain "icon".
    auto cell = row(section, index);
    if (!cell->countLable->isHidden()) return cell->countLable->text() + "/" + cell->channelTypeLable->text();
    return cell->pictureImageView->image() == ChannelIconImageFactory::getChannelIconImageForChannelType(1)
               ? "icon-1"
               : cell->pictureImageView->image() == ChannelIconImageFactory::getChannelIconImageForChannelType(1001)
                     ? "icon-1001"
                     : "icon";
  }

  std::shared_ptr<ChannelListViewController> tab_;
};

TEST_F(ChannelListTest, TheGameOfTheCharacterDecidesThePageAndTheSameCharacterLoadsNothing) {
  showTab("1", Json{{"recommendChannelList", Json::array({channel("a")})}});
  EXPECT_EQ(tab_->baseTopView()->titleLable()->text(), "聊游戏");
  EXPECT_FALSE(tab_->channelListView()->isHidden());
  EXPECT_TRUE(tab_->teamView()->isHidden());
  EXPECT_EQ(sent("799"), (std::vector<Json>{Json{{"gameid", "1"}, {"characterId", "c1"}}}));
  // The tab asks for its banners with pos 1 and two empty parameter arrays, where the screen of a
  // collection uses pos 2 and names its channel.
  EXPECT_EQ(sent("809").at(0), (Json{{"gameid", "1"}, {"pos", 1}, {"paramNames", Json::array()},
                                     {"paramValues", Json::array()}}));
  // Appearing again with an unchanged character must not load: the count of 799 requests stays at
  // 1.
  tab_->viewDidAppear(false);
  settle();
  EXPECT_EQ(server_.requests("799").size(), 1u) << "the same character again";

  // A character of game "2" switches to the team page. That page has its own request, 264, sent
  // once in the whole test, and the hidden channel list asks for nothing more.
  tab_->selectCharacter(nullptr, character("2"));
  settle();
  EXPECT_EQ(tab_->baseTopView()->titleLable()->text(), "组队");
  EXPECT_FALSE(tab_->teamView()->isHidden());
  EXPECT_TRUE(tab_->channelListView()->isHidden());
  EXPECT_EQ(server_.requests("799").size(), 1u);
  EXPECT_EQ(server_.requests("264").size(), 1u);
}

TEST_F(ChannelListTest, TheCreateButtonOpensTheCreationOfTheGame) {
  showTab("2", Json::object());
  // A stored team entry makes the create button refuse: it shows the alert and pushes nothing, so
  // the depth stays at 1. Removing the entry is enough for the next tap to open the creation
  // screen.
  GameCommon::saveDefaultsInfo(Json{{"teamUserShipType", "0"}, {"roomId", "r"}}, "newTeamInfo");
  tab_->createButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  EXPECT_EQ(takeAlert(), "提示|您已创建了1个队伍，加入新的队伍之前请先解散当前队伍");
  EXPECT_EQ(depth(), 1u);
  GameCommon::removeDefaultsInfo("newTeamInfo");
  tab_->createButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  driver_.finishTransitions();
  EXPECT_NE(dynamic_cast<ATeamCreateTeamController*>(top()), nullptr);
  navigation_->popToRootViewController(false);

  // The same button now has to open channel creation, so its target follows the current character
  // and is not fixed when the tab is made.
  tab_->selectCharacter(nullptr, character("1"));
  settle();
  tab_->createButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  driver_.finishTransitions();
  EXPECT_NE(dynamic_cast<ChannelAbstractViewController*>(top()), nullptr);
}

TEST_F(ChannelListTest, RowsShowTheCountOrTheTypeIconAndHeadersOnlyWithRows) {
  // Each contentTotal stands for one case: "150" is over the limit and becomes "99+", "99" is the
  // largest shown as it is, "007" is read as a number and becomes "7", and "-3" and "abc" give no
  // count, so the icon shows.
  const Json answer{{"recommendChannelList", Json::array({channel("a", "150"), channel("b", "007"),
                                                          channel("c", "-3"), channel("d", "abc"), channel("e", "99")})},
                    {"moreChannelList", Json::array()},
                    {"attentionChannel", {{"name", "我关注的"}, {"contentTotal", "0"}, {"type", "3"}}}};
  showTab("1", answer);
  EXPECT_EQ(leftColumn(2, 0), "99+/文字");
  EXPECT_EQ(leftColumn(2, 1), "7/文字");
  EXPECT_EQ(leftColumn(2, 2), "icon-1");
  EXPECT_EQ(leftColumn(2, 3), "icon-1");
  EXPECT_EQ(leftColumn(2, 4), "99/文字");
  // The answer said type "3", but the list overwrites the type of the followed entry with "1001",
  // which gives that row an icon of its own. Its count of "0" leaves the icon visible.
  EXPECT_EQ(list().attentionDict()["type"], "1001");
  EXPECT_EQ(leftColumn(1, 0), "icon-1001");
  auto& table = *list().m_tableView();
  // A section header takes up height just when its section has rows: 25 for the five recommended
  // channels, 0 for the empty further ones.
  EXPECT_EQ(list().heightForHeader(table, 2), 25);
  EXPECT_EQ(list().heightForHeader(table, 3), 0) << "no further channels";
  EXPECT_EQ(list().heightForRow(table, ui::IndexPath{0, 1}), 0) << "no banners";
  EXPECT_EQ(list().eView()->superview(), nullptr);

  // A later answer without the followed entry keeps it.
  list().handlerChannelList(Json{{"moreChannelList", Json::array({channel("f", "2")})}}, false);
  // Only the followed entry is carried over. The recommended list is missing from this answer as
  // well, yet it becomes empty, so the header heights of sections 2 and 3 swap.
  EXPECT_EQ(list().attentionDict()["name"], "我关注的");
  EXPECT_EQ(list().m_resultArray().size(), 0u);
  EXPECT_EQ(list().heightForHeader(table, 2), 0);
  EXPECT_EQ(list().heightForHeader(table, 3), 25);
  EXPECT_EQ(dynamic_cast<ui::Label*>(list().viewForHeader(table, 3)->subviews()[0].get())->text(), "更新频道");

  // The followed row opens the followed channels and clears its count.
  list().didSelectRow(table, ui::IndexPath{1, 0});
  driver_.finishTransitions();
  EXPECT_NE(dynamic_cast<AttentionChannelListViewController*>(top()), nullptr);
  EXPECT_EQ(list().attentionDict()["contentTotal"], "0");
}

TEST_F(ChannelListTest, PullingUpAsksForTheNextPageAfterTheLastFurtherChannel) {
  showTab("1", Json{{"moreChannelList", Json::array({channel("m1"), channel("m2")})}});
  // Further pages come from request 773 under another key, channelList, and are added to the
  // further channels, not to the recommended ones.
  server_.answerOnce("773", Answer::entity(Json{{"channelList", Json::array({channel("m3")})}}));
  list().footerRefreshing();
  settle();
  // The page is asked for after the id of the last further channel, "m2". Once "m3" has been
  // added, the next request names "m3".
  EXPECT_EQ(sent("773").at(0), (Json{{"gameid", "1"}, {"lastResultId", "m2"}, {"characterId", "c1"}}));
  ASSERT_EQ(list().m_resultArray2().size(), 3u);
  server_.answerOnce("773", Answer::entity(Json{{"channelList", Json::array()}}));
  list().footerRefreshing();
  settle();
  EXPECT_EQ(sent("773").at(1)["lastResultId"], "m3");
  // The toast appears with a delay after the empty page, so looking at once could find no label.
  driver_.wait(0.6);
  ASSERT_NE(list().showLabel(), nullptr);
  EXPECT_EQ(list().showLabel()->text(), "没有更多适合您的频道");
}

TEST_F(ChannelListTest, AnEmptyListSaysSoUnderTheBannersAndFollowedChannelsLeaveBothLists) {
  showTab("1", Json{{"recommendChannelList", Json::array()}, {"moreChannelList", Json::array()}});
  ASSERT_NE(list().eView()->superview(), nullptr);
  EXPECT_EQ(list().msgLabel()->text(), "没有频道真可怕\r\n点击右上创建自己的专属频道");
  EXPECT_DOUBLE_EQ(list().eView()->frame().y(), 44);
  // Both lines show: the label is as high as the text takes.
  const ui::Rect label = list().msgLabel()->frame();
  // Measures the text at the label's own width with no limit on height, which gives the height
  // that both lines need; a lower frame would cut the second one.
  EXPECT_GE(label.height(), list().msgLabel()->sizeThatFits({label.width(), ui::TextLayout::kUnlimited}).height);
  list().footerRefreshing();
  settle();
  // With no further channel there is no id to page after, so pulling up sends no request.
  EXPECT_TRUE(server_.requests("773").empty()) << "no further channels to page after";

  // "x" is in both lists on purpose: a single follow must take it out of each, leaving "y" in the
  // recommended and "z" in the further channels.
  list().handlerChannelList(Json{{"recommendChannelList", Json::array({channel("x"), channel("y")})},
                                 {"moreChannelList", Json::array({channel("x"), channel("z")})}},
                            false);
  EXPECT_EQ(list().eView()->superview(), nullptr);
  Json followed = channel("x");
  base::NotificationCenter::defaultCenter().post("attentionChannelSuccessful", &followed);
  EXPECT_EQ(list().m_resultArray().size(), 1u);
  EXPECT_EQ(list().m_resultArray2().size(), 1u);
  // "y" is at index 0 now that "x" has gone. The edit changes its name and persistIntro but not
  // its intro, the same rule as in the list of followed channels.
  Json edited{{"id", "y"}, {"name", "新名字"}, {"channelIcon", "k"}, {"persistIntro", "长介绍"}, {"intro", "不用"}};
  base::NotificationCenter::defaultCenter().post("updataChannelInfo", &edited);
  EXPECT_EQ(list().m_resultArray()[0]["name"], "新名字");
  EXPECT_EQ(list().m_resultArray()[0]["persistIntro"], "长介绍");
  EXPECT_EQ(list().m_resultArray()[0]["intro"], "介绍");
  // Leaving a channel takes it out of the further list too, here its last row. The payload is the
  // bare id.
  Json gone("z");
  base::NotificationCenter::defaultCenter().post("cancelAttentionChannelSuccessful", &gone);
  EXPECT_TRUE(list().m_resultArray2().empty());
}

TEST_F(ChannelListTest, ATappedChannelLosesItsCountAndOpensOrShowsTheVersionAlert) {
  showTab("1", Json{{"recommendChannelList", Json::array({channel("a", "5", "2"), channel("b", "3", "12")})}});
  // The channel of the unknown type "12" is tapped first: it pushes nothing, so the tab is still
  // on top for the second tap. Its count is cleared all the same, from "3" to "0".
  list().didSelectRow(*list().m_tableView(), ui::IndexPath{2, 1});
  EXPECT_EQ(list().m_resultArray()[1]["contentTotal"], "0");
  EXPECT_EQ(takeAlert(), "您的版本太旧啦|这是一个新的频道种类, 只有更新版本才能为您展示哦.");
  EXPECT_EQ(depth(), 1u);
  list().didSelectRow(*list().m_tableView(), ui::IndexPath{2, 0});
  driver_.finishTransitions();
  auto* detail = dynamic_cast<ChannelDetailViewController*>(top());
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->channelId, "a");
  // The type given as the string "2" in the answer reaches the detail screen as a number.
  EXPECT_EQ(detail->type, 2);
  EXPECT_EQ(list().m_resultArray()[0]["contentTotal"], "0");
}

TEST_F(ChannelListTest, TheSearchRowOpensThePanelOverTheTab) {
  showTab("1", Json{{"recommendChannelList", Json::array({channel("a")})}});
  list().searchButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  // The panel exists as soon as the tap has been handled. It is kept here so that the last check
  // can compare it with the panel of a second opening.
  auto panel = tab_->m_searchControl();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->isHidden());
  // The panel slides from y 64 to y 20 and the tab's title and create button are hidden; the end
  // state is read after the animation.
  driver_.wait(0.3);
  EXPECT_TRUE(tab_->baseTopView()->isHidden());
  EXPECT_TRUE(tab_->createButton()->isHidden());
  EXPECT_DOUBLE_EQ(panel->frame().y(), 20);

  // A result the user picks opens as a list row does.
  tab_->didSelectSearchCell(*panel, channel("s", "", "3"));
  driver_.finishTransitions();
  auto* detail = dynamic_cast<ChannelDetailViewController*>(top());
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->channelId, "s");
  navigation_->popToRootViewController(false);
  driver_.finishTransitions();

  // Leaving the search undoes the opening: the title comes back, and the panel returns to y 64 and
  // is hidden, but the tab keeps it for the next search.
  tab_->cancelSearchView(*panel);
  panel->hideKeyBoard();
  driver_.wait(0.3);
  EXPECT_FALSE(tab_->baseTopView()->isHidden());
  EXPECT_TRUE(panel->isHidden());
  EXPECT_DOUBLE_EQ(panel->frame().y(), 64);
  list().searchButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  EXPECT_EQ(tab_->m_searchControl(), panel) << "made once, then kept";
}

}  // namespace

}  // namespace channels_fixture::channel_list_test
