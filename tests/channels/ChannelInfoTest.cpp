// A channel's information with its members, leaving and deleting; the members' list by gender and
// page; the strategy articles with the moderator's menu; the picture grid; and the vote option
// views.

#include "ChannelsFixture.h"
#include "accounts/KRVideoViewController.h"
#include "accounts/MoviewWebViewController.h"
#include "channels/ChannelAttentionCell.h"
#include "channels/ChannelInfoController.h"
#include "channels/ChannelMemberViewController.h"
#include "channels/ChannelMembersTableViewCell.h"
#include "channels/ChannelOptionView.h"
#include "channels/ImageTextViewController.h"
#include "channels/OptionStateView.h"
#include "channels/ZVForteStrategyController.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/MenuController.h"
#include "ui/Screen.h"
#include "ui/TextField.h"
#include "ui/TouchDriver.h"
#include "widgets/ToastLabel.h"
#include "widgets/ZVButton.h"
#include "characters/views/ZVForteStategyCell.h"

namespace channels_fixture::channel_info_test {

namespace {

// Sets up a 320 by 568 screen, on which the expected sizes below are based, and collects in left_
// the channel ids posted when a channel is left or deleted. Screens opened through push() stay
// alive until the test is torn down.
class ChannelInfoTest : public ChannelsTest {
 protected:
  void SetUp() override {
    ChannelsTest::SetUp();
    // The main screen is shared by all tests in the process, so its size is kept here and given
    // back at the very end of TearDown.
    screenSize_ = ui::Screen::main().size();
    ui::Screen::main().setSize({320, 568});
    select("1");
    server_.answer("809", Answer::entity(Json::array()));
    // The object is read without a check, so the notification must carry one. It is copied,
    // because the pointer need not hold after the post.
    base::NotificationCenter::defaultCenter().addObserver(
        this, "cancelAttentionChannelSuccessful", nullptr,
        [this](const base::Notification& note) { left_.push_back(*static_cast<const Json*>(note.object)); });
  }
  // The screens are let go before the base class takes its part down. The moderator's flag is
  // stored per user and the menu is shared, so either would otherwise leak into a later test.
  void TearDown() override {
    screens_.clear();
    base::UserDefaults::standard().removeObjectForKey(std::string("meIsAnim_") + kMe);
    ui::MenuController::shared().setMenuVisible(false);
    ChannelsTest::TearDown();
    ui::Screen::main().setSize(screenSize_);
  }

  // Keeps a pointer of its own in screens_, so the reference returned stays good even after the
  // navigation has dropped the screen. The leaving test relies on this when it reads the page
  // after it has closed.
  template <class Screen>
  Screen& push(std::shared_ptr<Screen> screen) {
    navigation_->pushViewController(screen, false);
    driver_.finishTransitions();
    screens_.push_back(screen);
    return *screen;
  }
  // Builds the answer to "789". The master's id decides whether the user sees the page as owner or
  // as plain member. Five members are listed, more than the page shows, so that the cut to three
  // can be seen.
  static Json info(const std::string& master) {
    Json members = Json::array();
    for (int i = 1; i <= 5; ++i)
      members.push_back(Json{{"memberId", "m" + std::to_string(i)}, {"memberName", "成员" + std::to_string(i)}});
    return Json{{"masterId", master},      {"masterNickName", "频主"}, {"masterName", "晨风"},
                {"subscriberTotal", "25"}, {"comparison", "位"},       {"memberNickName", "勇士"},
                {"persistIntro", "介绍"},  {"tags", {"攻略", "副本"}}, {"memberList", members},
                {"isGuanZhu", "1"}};
  }

  std::vector<std::shared_ptr<ui::ViewController>> screens_;
  std::vector<Json> left_;
  ui::Size screenSize_;
};

TEST_F(ChannelInfoTest, TheInformationShowsCountTagsAndThreeMembersAndAllOpensTheList) {
  server_.answer("789", Answer::entity(info("10002")));
  server_.answer("763", Answer::entity(Json::array()));
  show(std::make_shared<ui::ViewController>());
  auto screen = std::make_shared<ChannelInfoController>();
  screen->setChannelId("c1");
  auto& page = push(screen);
  settle();
  EXPECT_EQ(sent("789").back(), (Json{{"channelId", "c1"}}));
  // Put together from three fields of the answer: the total 25, the quantifier 位 and the members'
  // nickname 勇士, followed by fixed words.
  EXPECT_EQ(page.headStr().string(), "25位勇士关注本频道");
  EXPECT_EQ(page.m_memberArray().size(), 3u);
  ASSERT_EQ(page.m_infoArray().size(), 4u);
  // Each tag is written as a blank, # and the tag, so the line starts with a blank.
  EXPECT_EQ(page.m_infoArray()[2]["intro"], " #攻略 #副本");
  EXPECT_EQ(page.m_infoArray()[3]["title"], "取消关注");
  // The master here is 10002, not the user, so editing isn't offered.
  EXPECT_TRUE(page.editButton()->isHidden());
  auto header = page.viewForHeader(*page.m_tableView(), 0);
  auto* all = ui::UiTestDriver::findButton(*header, "全部");
  ASSERT_NE(all, nullptr);
  // The header was asked for directly from the page, so its button is fired by its event and not
  // by a touch on the window.
  all->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  driver_.finishTransitions();
  auto* members = dynamic_cast<ChannelMemberViewController*>(top());
  ASSERT_NE(members, nullptr);
  EXPECT_EQ(members->titleStr(), "25位勇士");
  settle();
  // Gender "2" is what goes out while no filter has been chosen, and an empty lastResultId asks
  // for the first page.
  EXPECT_EQ(sent("763").back(), (Json{{"channelId", "c1"}, {"gender", "2"}, {"lastResultId", ""}}));
}

TEST_F(ChannelInfoTest, AMemberLeavesAtOnceAndTheOwnerOnlyAfterTheWord) {
  server_.answer("757", Answer::entity(""));
  struct Case {
    const char* name;
    std::string master;
    std::vector<std::string> typed;
    const char* message;
    size_t depthAfter;
  };
  // The stack is three deep when the page is open: the root, a plain screen and the page. A member
  // goes back one step, to 2; an owner who deletes goes back to the root, to 1. The plain screen
  // in between is what makes the two distinguishable.
  const Case cases[] = {
      {"member", "10002", {}, "取消关注成功", 2},
      {"owner", kMe, {"删除", "我要删除"}, "删除成功", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    left_.clear();
    server_.answer("789", Answer::entity(info(c.master)));
    show(std::make_shared<ui::ViewController>());
    push(std::make_shared<ui::ViewController>());
    auto screen = std::make_shared<ChannelInfoController>();
    screen->setChannelId("c1");
    auto& page = push(screen);
    settle();
    // The leaving row is the last of section 1. Its index is worked out from the number of rows,
    // so the test doesn't depend on owner and member having equally many.
    auto cell = std::dynamic_pointer_cast<ChannelAttentionCell>(
        page.cellForRow(*page.m_tableView(),
                        ui::IndexPath::forRow(static_cast<int64_t>(page.m_infoArray().size()) - 1, 1)));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->logOutBtn()->titleForState(ui::ControlState::Normal).value_or(""),
              c.master == kMe ? "删除频道" : "取消关注");
    // The server keeps the requests of the earlier case, so this case is measured by the
    // difference.
    const size_t before = sent("757").size();
    // The owner's first word, 删除, is refused with a hint and no request; the second, 我要删除, goes
    // through. Each try needs a new alert, hence logoutAction() in every round.
    for (const auto& word : c.typed) {
      cell->logoutAction();
      auto* alert = ui::UiTestDriver::visibleAlert();
      ASSERT_NE(alert, nullptr);
      EXPECT_EQ(alert->message(), "请输入\"我要删除\"后删除频道");
      alert->textFieldAtIndex(0)->setText(word);
      ASSERT_TRUE(driver_.pressAlertButton("确定"));
      settle();
      if (word != "我要删除") {
        EXPECT_EQ(page.showLabel()->text(), "请输入\"我要删除\"后删除");
        EXPECT_EQ(sent("757").size(), before);
      }
    }
    // A member has no words to type, so the loop above did nothing and a single call must be
    // enough, without an alert.
    if (c.typed.empty()) cell->logoutAction();
    settle();
    driver_.finishTransitions();
    EXPECT_EQ(sent("757").size(), before + 1);
    ASSERT_EQ(left_.size(), 1u);
    EXPECT_EQ(left_[0], "c1");
    EXPECT_EQ(depth(), c.depthAfter);
    // The record came with "1"; the page changes its own copy once the channel is left.
    EXPECT_EQ(page.m_dic()["isGuanZhu"], "0");
  }
}

TEST_F(ChannelInfoTest, MembersFilterByGenderPageTheSecondSectionAndDropAPageWithoutIt) {
  // Two sections, the owner and the members. Paging works on the second: its last entry gives the
  // id for the next request and its list takes the new entries.
  const Json first = Json::array({Json{{"name", "频主"}, {"list", Json::array({Json{{"userId", "1"}}})}},
                                  Json{{"name", "成员"},
                                       {"list", Json::array({Json{{"userId", "2"}, {"subscriberInfoId", "s2"}}})}}});
  server_.answer("763", Answer::entity(first));
  show(std::make_shared<ui::ViewController>());
  auto screen = std::make_shared<ChannelMemberViewController>();
  screen->setChannelId("c1");
  auto& members = push(screen);
  settle();
  members.channelMembersRightButtonAction();
  ASSERT_TRUE(driver_.pressActionSheetButton("只看女"));
  settle();
  // Choosing a filter starts over, so lastResultId is empty again.
  EXPECT_EQ(sent("763").back(), (Json{{"channelId", "c1"}, {"gender", "1"}, {"lastResultId", ""}}));

  // A later page carries one section only, and its list is added to the members already shown.
  server_.answer("763", Answer::entity(Json::array({Json{{"list", Json::array({Json{{"userId", "3"}}})}}})));
  members.footerRefreshing();
  settle();
  // The id comes from subscriberInfoId, not from userId, which would have been "2".
  EXPECT_EQ(sent("763").back()["lastResultId"], "s2");
  // One member from the first page and one from the second.
  EXPECT_EQ(members.m_dataArray()[1]["list"].size(), 2u);
  // Row 1 of section 1 is user 3, who came without a time; the label then reads 30天前.
  auto cell = std::dynamic_pointer_cast<ChannelMembersTableViewCell>(
      members.cellForRow(*members.tableView(), ui::IndexPath::forRow(1, 1)));
  EXPECT_EQ(cell->timeLable()->text(), "30天前");

  // Down to one section, a later page has nowhere to go.
  server_.answer("763", Answer::entity(Json::array({Json{{"name", "频主"}, {"list", Json::array()}}})));
  members.headerRefreshing();
  settle();
  // Counted after the refresh has been answered, so that only a request made by the pull-up could
  // change it.
  const size_t asked = sent("763").size();
  members.footerRefreshing();
  settle();
  EXPECT_EQ(sent("763").size(), asked);
  EXPECT_EQ(members.m_dataArray().size(), 1u);
}

TEST_F(ChannelInfoTest, StrategyArticlesOpenByKindCountCommentsAndOnlyAModeratorGetsTheMenu) {
  // A bare string stands where the channel's record would be; the articles are expected to load
  // all the same.
  server_.answer("789", Answer::entity("no"));
  server_.answer("760", Answer::entity(Json{{"contentList",
                                             Json::array({Json{{"contentId", "a1"}, {"title", "文章"}, {"isVideo", "1"},
                                                               {"linkUrl", "https://v.example/1"}, {"videoLength", "605"}},
                                                          Json{{"contentId", "a2"}, {"title", "攻略"},
                                                               {"linkUrl", "https://a.example/2"}}})}}));
  show(std::make_shared<ui::ViewController>());
  auto screen = std::make_shared<ZVForteStrategyController>();
  // The channel and the type are set before the push, because opening the screen already starts
  // loading.
  screen->channelId = "c7";
  screen->type = 7;
  auto& strategy = push(screen);
  settle();
  ASSERT_EQ(strategy.m_dataArray().size(), 2u);
  // The notification names only the article. The list finds it by contentId, here the second
  // entry, and raises that entry's count.
  const Json comment{{"contentId", "a2"}};
  base::NotificationCenter::defaultCenter().post("addChannelComment", &comment);
  EXPECT_EQ(strategy.m_dataArray()[1]["commentCount"], "1") << "an empty count becomes 1";

  struct Case {
    const char* flag;
    bool menu;
  };
  // An empty flag and "0" both mean no menu; only "1" brings it up.
  for (const auto& c : {Case{"", false}, Case{"0", false}, Case{"1", true}}) {
    SCOPED_TRACE(c.flag);
    base::UserDefaults::standard().setString(std::string("meIsAnim_") + kMe, c.flag);
    auto cell = strategy.tableView()->cellForRow(ui::IndexPath::forRow(1, 0));
    ASSERT_NE(cell, nullptr);
    // The touch is given in the window's coordinates, so the middle of the cell has to be
    // converted from the cell's own.
    const ui::Point centre = cell->convertPointToView(
        ui::Point{cell->bounds().width() / 2, cell->bounds().height() / 2}, nullptr);
    ui::TouchDriver touches(window_);
    touches.longPress(centre);
    EXPECT_EQ(ui::MenuController::shared().isMenuVisible(), c.menu);
    if (c.menu) {
      ASSERT_EQ(ui::MenuController::shared().menuItems().size(), 1u);
      EXPECT_EQ(ui::MenuController::shared().menuItems()[0].title, "删除");
    }
    // The menu is shared between the rounds; left open, it would spoil the next check.
    ui::MenuController::shared().setMenuVisible(false);
  }

  strategy.didSelectRow(*strategy.tableView(), ui::IndexPath::forRow(0, 0));
  driver_.finishTransitions();
  auto* video = dynamic_cast<KRVideoViewController*>(top());
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(video->URL_LINK(), "https://v.example/1");
  navigation_->popViewController(false);
  strategy.didSelectRow(*strategy.tableView(), ui::IndexPath::forRow(1, 0));
  driver_.finishTransitions();
  auto* web = dynamic_cast<MoviewWebViewController*>(top());
  ASSERT_NE(web, nullptr);
  // The count raised by the notification above is handed on to the article's page.
  EXPECT_EQ(web->commentCount(), "1");
  // 605 seconds are 10 minutes and 5 seconds; the hours are written even when they are zero.
  EXPECT_EQ(ZVForteStategyCell::timeFormatted(605), "00:10:05");

  // An empty list's pull-up asks for nothing.
  server_.answer("760", Answer::entity(Json{{"contentList", Json::array()}}));
  strategy.headerRefreshing();
  settle();
  const size_t asked = sent("760").size();
  strategy.footerRefreshing();
  settle();
  EXPECT_EQ(sent("760").size(), asked);
}

TEST_F(ChannelInfoTest, TheGridSizesItemsByTheirPicturesAndOpensTheirPages) {
  EXPECT_EQ(ImageTextViewController::notRounding((320.0 - 40) / 3, 2), "93.33");
  struct Case {
    const char* width;
    const char* height;
    double cell;
  };
  const double column = (320.0 - 40) / 3;
  // The height follows the uncut column: 93.333 * 900 / 600 = 140, plus 27.5 gives 167.5, while
  // the cut 93.33 would give 167.495. Without a width the picture counts as square, so the column
  // itself is the height. It passes through float here because EXPECT_DOUBLE_EQ would notice the
  // difference.
  for (const auto& c : {Case{"600", "900", 167.5}, Case{"", "900", static_cast<float>(column) + 27.5}}) {
    const ui::Size size = ImageTextViewController::itemSize(Json{{"width", c.width}, {"height", c.height}});
    EXPECT_DOUBLE_EQ(size.width, 93.33);
    EXPECT_DOUBLE_EQ(size.height, c.cell) << c.width;
  }
  server_.answer("789", Answer::entity("no"));
  server_.answer("760", Answer::entity(Json{{"contentList", Json::array()}}));
  show(std::make_shared<ui::ViewController>());
  auto screen = std::make_shared<ImageTextViewController>();
  screen->channelId = "c9";
  screen->type = 9;
  auto& grid = push(screen);
  settle();
  // An empty first page leaves the grid with this notice.
  EXPECT_EQ(grid.showLabel()->text(), "没有更多的数据");

  server_.answer("760", Answer::entity(Json{{"contentList", Json::array({Json{{"contentId", "p1"}, {"linkUrl", "https://p.example"},
                                                                              {"zanCount", "4"}}})}}));
  // The server's answer has been changed, and the reload makes the open grid ask again.
  grid.baseViewReloadData();
  settle();
  ASSERT_EQ(grid.dataArray().size(), 1u);
  grid.didSelectItem(*grid.myCollectionView(), ui::IndexPath::forItem(0, 0));
  driver_.finishTransitions();
  auto* page = dynamic_cast<MoviewWebViewController*>(top());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->URL_LINK(), "https://p.example");
  EXPECT_EQ(page->zanCount(), "4");
}

TEST_F(ChannelInfoTest, TheOptionEditorGrowsToItsLimitAndBarsShowTheirShare) {
  auto editor = std::make_shared<ChannelOptionView>(ui::Rect::make(0, 0, 320, 120));
  editor->setMaxOptionCount(4);
  editor->setMaxTextCount(12);
  EXPECT_DOUBLE_EQ(editor->frame().height(), 120);
  // The third field adds 40 to the 120 at the start. The fourth reaches the limit of 4, so the
  // button for adding goes and its place is used: the height stays at 160.
  const double heights[] = {160, 160};
  const char* names[] = {"选项三", "选项四"};
  for (int i = 0; i < 2; ++i) {
    editor->newOptionAction();
    EXPECT_DOUBLE_EQ(editor->frame().height(), heights[i]);
    auto* field = dynamic_cast<ui::TextField*>(editor->textFields()[static_cast<size_t>(2 + i)].get());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->placeholder(), names[i]);
  }
  EXPECT_EQ(editor->textFields().size(), 4u) << "the button made way";
  auto* first = dynamic_cast<ui::TextField*>(editor->textFields()[0].get());
  first->setText("一二三四五六七八九十一二三四五");
  // The handler is called by hand after the text is set. Of 15 characters 12 are kept, counted as
  // characters and not as bytes.
  editor->textFieldDidChange(*first);
  EXPECT_EQ(first->text(), "一二三四五六七八九十一二");

  // The share is read alike with and without the percent sign. The expected width goes through
  // 0.35f, since the double 0.35 gives a slightly different product.
  for (const char* percent : {"35%", "35"}) {
    OptionStateView bar(ui::Rect::make(0, 0, 320, 40));
    bar.setVoteOption(Json{{"optionPercent", percent}, {"isMyVote", "1"}, {"voteOptionColor", "#3c8dde"}}, true, 0);
    EXPECT_DOUBLE_EQ(bar.stateView()->frame().width(), 320 * static_cast<double>(0.35f)) << percent;
    EXPECT_EQ(bar.optionTextLabel()->textColor(), ui::Color::rgb255(78, 78, 78));
  }
  OptionStateView open(ui::Rect::make(0, 0, 320, 40));
  // With the second argument false the bar and its figure stay hidden, even though the option
  // brings a percentage.
  open.setVoteOption(Json{{"optionPercent", "35%"}}, false, 0);
  EXPECT_TRUE(open.stateView()->isHidden());
  EXPECT_TRUE(open.optionPercentLabel()->isHidden());
}

}  // namespace

}  // namespace channels_fixture::channel_info_test
