// The frame every channel content screen shares: its two-line head, the bottom bar for each
// state, the channel's information, following, the opening and leaving reports, and the bar's
// buttons under a finger.

#include "ChannelsFixture.h"
#include "channels/ChannelContentControllFactory.h"
#include "channels/ChannelInfoController.h"
#include "channels/ChannelListCell.h"
#include "channels/views/ZVChannelTableViewCell.h"
#include "channels/ZVForteStrategyController.h"
#include "ui/AttributedString.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TouchDriver.h"
#include "channels/base/BaseChannelContentController.h"
#include "widgets/ImageTextButton.h"

namespace channels_fixture::channel_content_test {

namespace {

// The frame alone, as every content screen starts: it publishes and asks for the information
// while the follow state is unknown.
class PlainContentScreen : public BaseChannelContentController {
 public:
  // The base class loads first, so the bar and the head exist before the request that may change
  // them is sent. The false passed to channelInfoViewLoadData leaves the request unforced: it goes
  // out for a follow state of "" and is skipped for a known one such as "1".
  void viewDidLoad() override {
    BaseChannelContentController::viewDidLoad();
    createTopBarView();
    channelInfoViewLoadData(false);
  }
};

class ChannelContentTest : public ChannelsTest {
 protected:
  // The expected frames are worked out for a screen 320 points wide. The main screen is shared by
  // the whole process, so its former size is kept before the change and put back in TearDown.
  void SetUp() override {
    ChannelsTest::SetUp();
    screenSize_ = ui::Screen::main().size();
    ui::Screen::main().setSize({320, 568});
    select("1");
  }
  // The test's own reference to the screen goes before the base class takes down the rest, and the
  // narrow size stays in force until that is done.
  void TearDown() override {
    screen_.reset();
    ChannelsTest::TearDown();
    ui::Screen::main().setSize(screenSize_);
  }

  // The channel's screen from the factory, shown on a stack over a plain root.
  BaseChannelContentController& open(const Json& channel) {
    // The plain root gives the back button something to return to: after leaving, the stack is one
    // deep rather than empty.
    show(std::make_shared<ui::ViewController>());
    screen_ = std::dynamic_pointer_cast<BaseChannelContentController>(
        ChannelContentControllFactory::bubbleChannelContrntController(channel));
    EXPECT_NE(screen_, nullptr);
    navigation_->pushViewController(screen_, false);
    driver_.finishTransitions();
    return *screen_;
  }
  // The bare frame for the channel, shown on a stack over a plain root.
  BaseChannelContentController& openFrame(const Json& channel) {
    show(std::make_shared<ui::ViewController>());
    auto screen = std::make_shared<PlainContentScreen>();
    // The values must be on the screen before the push, because loading the view already reads the
    // channel's id and follow state to decide on the information request.
    ChannelContentControllFactory::applyValues(*screen, ChannelContentControllFactory::channelValues(channel));
    screen_ = screen;
    navigation_->pushViewController(screen_, false);
    driver_.finishTransitions();
    return *screen_;
  }
  // The two lines of the head come back as one string with a line break between them, or as an
  // empty string while the label has no attributed text.
  std::string head() const {
    const auto& text = screen_->baseTitleLabel->attributedText();
    return text ? text->string() : "";
  }
  static std::string frameOf(const ui::View& view) { return rectText(view.frame()); }
  // Frames are compared as text so that a failure prints all four numbers. std::to_string writes
  // six decimals, so 154.5 becomes "154.500000" on both sides and smaller rounding differences
  // drop out.
  static std::string rectText(const ui::Rect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + "," + std::to_string(r.width()) + "," +
           std::to_string(r.height());
  }

  // This reference keeps the screen alive after it is popped, so a leaving report counted in these
  // tests cannot come from its destruction.
  std::shared_ptr<BaseChannelContentController> screen_;
  ui::Size screenSize_;
};

TEST_F(ChannelContentTest, TheHeadCutsLongNamesWholeAndCountsTheMembers) {
  // The answer is a string where a dictionary belongs, so an information request cannot overwrite
  // the values this test gives the screen.
  server_.answer("789", Answer::entity("not a dictionary"));
  struct Case {
    std::string name;
    std::string shown;
  };
  // The limit is ten characters, with "..." added after a cut. Characters are counted, not UTF-16
  // units: ten emoji make twenty units and still pass whole, while nine ideographs and two emoji
  // are eleven characters and lose the last one.
  const Case cases[] = {
      {"一二三四五六七八九十", "一二三四五六七八九十"},
      {"一二三四五六七八九十壹", "一二三四五六七八九十..."},
      {"", "详情"},
      // Ten characters outside the basic plane stay whole; the eleventh goes, never half of one.
      {"😀😀😀😀😀😀😀😀😀😀", "😀😀😀😀😀😀😀😀😀😀"},
      {"一二三四五六七八九😀😀", "一二三四五六七八九😀..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BaseChannelContentController::titleName(c.name), c.shown);
  }
  open(Json{{"id", "c7"}, {"type", "7"}, {"name", "攻略"}, {"subscriberTotal", "12"}, {"comparison", "位"},
            {"memberNickName", "读者"}});
  EXPECT_EQ(head(), "攻略\n12位读者");
  screen_->channelName = "";
  screen_->subscriberTotal = 0;
  screen_->comparison = "";
  screen_->memberNickName = "";
  screen_->initTitleMsg();
  EXPECT_EQ(head(), "详情\n0");
  settle();
}

TEST_F(ChannelContentTest, TheBottomBarFollowsPublishingOwnerAndFollowState) {
  server_.answer("789", Answer::entity("not a dictionary"));
  auto& screen = openFrame(Json{{"id", "c7"}, {"type", "7"}, {"ownerId", "10002"}, {"isGuanZhu", "0"}});
  auto& bar = *screen.bottomView();
  EXPECT_FALSE(bar.isHidden());
  // The two buttons share 320 points: a margin of 3, a button of 154.5, a gap of 5, the second
  // button from 162.5 to 317, and a margin of 3 again.
  EXPECT_EQ(frameOf(*bar.publishBtn()), rectText(ui::Rect::make(3, 3, 154.5, 39)));
  EXPECT_EQ(frameOf(*bar.attentionBtn()), rectText(ui::Rect::make(162.5, 3, 154.5, 39)));
  EXPECT_FALSE(bar.attentionBtn()->isHidden());

  // A publishWidth of 0 means that the width of the publish button is not checked in that case;
  // 314 is the whole bar, 320 less a margin of 3 on either side.
  struct Case {
    bool publish;
    std::string owner;
    std::string following;
    bool barShown;
    bool followShown;
    double publishWidth;
  };
  const Case cases[] = {
      {true, kMe, "0", true, false, 314},      // the owner never sees the follow button
      {true, "10002", "1", true, false, 314},  // a follower publishes across the bar
      {false, "10002", "1", false, false, 0},  // nothing to do: no bar
      {false, kMe, "0", true, true, 0},        // only the follow button, across the bar
  };
  // One screen passes through all the cases, so referBottomView must also undo what the case
  // before left: the third hides the bar and the fourth has to bring it back with the follow
  // button stretched.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.owner + c.following);
    screen.isAllowPublish = c.publish;
    screen.ownerUserId = c.owner;
    screen.isGuanZhu = c.following;
    screen.referBottomView();
    EXPECT_EQ(!bar.isHidden(), c.barShown);
    EXPECT_EQ(!bar.attentionBtn()->isHidden(), c.followShown);
    if (c.publishWidth > 0) {
      EXPECT_DOUBLE_EQ(bar.publishBtn()->frame().width(), c.publishWidth);
    }
    if (c.followShown) {
      EXPECT_EQ(frameOf(*bar.attentionBtn()), rectText(ui::Rect::make(3, 3, 314, 39)));
    }
  }
  // A follower's bar comes back when he leaves the channel elsewhere.
  screen.isAllowPublish = false;
  screen.isGuanZhu = "1";
  screen.referBottomView();
  ASSERT_TRUE(bar.isHidden());
  // The notification carries the id of the channel that was left. The screen shows c7, so c8 must
  // change nothing, while c7 resets the follow state to "0". As publishing is off, the follow
  // button is then what the bar has to offer.
  Json other("c8");
  base::NotificationCenter::defaultCenter().post("cancelAttentionChannelSuccessful", &other);
  EXPECT_TRUE(bar.isHidden());
  Json mine("c7");
  base::NotificationCenter::defaultCenter().post("cancelAttentionChannelSuccessful", &mine);
  EXPECT_EQ(screen.isGuanZhu, "0");
  EXPECT_FALSE(bar.isHidden());
  settle();
}

TEST_F(ChannelContentTest, TheInformationAnswerFillsTheScreenAndKeepsAnUnknownFollowState) {
  server_.answerOnce("789", Answer::entity(Json{{"id", "c7"}, {"type", "9"}, {"name", "图鉴"}, {"subscriberTotal", "3"},
                                                {"memberNickName", "人"}, {"comparison", "个"}, {"masterId", kMe},
                                                {"isGuanZhu", ""}}));
  Json posted;
  // The observer is in place before the screen opens, since opening is what sends the request. It
  // copies the value behind the bare pointer instead of keeping the address.
  base::NotificationCenter::defaultCenter().addObserver(this, "channelInfoSuccessful", nullptr,
                                                        [&](const base::Notification& note) {
                                                          posted = *static_cast<const Json*>(note.object);
                                                        });
  auto& screen = openFrame(Json{{"id", "c7"}, {"type", "7"}, {"isGuanZhu", ""}});
  settle();
  ASSERT_EQ(server_.requests("789").size(), 1u);
  EXPECT_EQ(sent("789")[0], (Json{{"channelId", "c7"}}));
  EXPECT_EQ(posted["name"], "图鉴");
  EXPECT_EQ(screen.type, 9) << "the answer's type wins";
  EXPECT_EQ(screen.ownerUserId, kMe);
  EXPECT_EQ(screen.isGuanZhu, "") << "an empty follow state keeps what the screen knew";
  EXPECT_EQ(head(), "图鉴\n3个人");
  EXPECT_TRUE(screen.bottomView()->attentionBtn()->isHidden()) << "the owner";

  // Known follow state: nothing unless forced; no channel: nothing at all.
  screen.isGuanZhu = "1";
  // The state is now "1", so the unforced call leaves the count at one request and the forced call
  // raises it to two. With the id emptied, even a forced call leaves it at two.
  screen.channelInfoViewLoadData(false);
  settle();
  EXPECT_EQ(server_.requests("789").size(), 1u);
  server_.answer("789", Answer::entity(Json::object()));
  screen.channelInfoViewLoadData(true);
  settle();
  EXPECT_EQ(server_.requests("789").size(), 2u);
  screen.channelId = "";
  screen.channelInfoViewLoadData(true);
  settle();
  EXPECT_EQ(server_.requests("789").size(), 2u);
}

TEST_F(ChannelContentTest, FollowingPostsTheAnswersChannelAndAFingerLiftedOutsideDoesNothing) {
  server_.answer("789", Answer::entity("no"));
  // The followed channel lies one level down, under "channel". The notification must carry that
  // inner object, not the whole answer.
  server_.answerOnce("779", Answer::entity(Json{{"channel", {{"id", "c7"}, {"name", "攻略"}}}}));
  std::vector<Json> posts;
  base::NotificationCenter::defaultCenter().addObserver(this, "attentionChannelSuccessful", nullptr,
                                                        [&](const base::Notification& note) {
                                                          posts.push_back(*static_cast<const Json*>(note.object));
                                                        });
  auto& screen = open(Json{{"id", "c7"}, {"type", "7"}, {"isGuanZhu", "0"}, {"ownerId", "10002"}});
  auto& follow = *screen.bottomView()->attentionBtn();
  ui::TouchDriver touches(window_);
  const ui::Point centre = touches.centerOf(follow);
  // The finger goes down on the button, which takes its highlighted colour, then moves 300 points
  // up, far beyond a button 39 points high, and lifts there. The normal colour must return and no
  // request may follow.
  touches.down(centre);
  EXPECT_EQ(follow.backgroundColor(), screen.bottomView()->rightBtnBgHighlightedColorColor());
  touches.move({centre.x, centre.y - 300});
  touches.up({centre.x, centre.y - 300});
  EXPECT_EQ(follow.backgroundColor(), screen.bottomView()->rightBtnBgColorColor());
  settle();
  EXPECT_TRUE(server_.requests("779").empty()) << "lifted outside";

  touches.tap(follow);
  settle();
  ASSERT_EQ(server_.requests("779").size(), 1u);
  EXPECT_EQ(sent("779")[0], (Json{{"channelId", "c7"}}));
  EXPECT_EQ(screen.isGuanZhu, "1");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0], (Json{{"id", "c7"}, {"name", "攻略"}}));
  EXPECT_TRUE(follow.isHidden());
}

TEST_F(ChannelContentTest, CheckInBoardAndWallReportTheirOpeningTheOthersTheirLeaving) {
  server_.answer("789", Answer::entity("no"));
  server_.answer("795", Answer::entity(""));
  server_.answer("771", Answer::entity(""));
  for (const char* type : {"4", "5", "6", "7", "8", "9"}) {
    SCOPED_TRACE(type);
    // The server keeps its requests from one type to the next, so the counts before opening are
    // taken and the differences compared.
    const size_t opened = server_.requests("795").size();
    const size_t left = server_.requests("771").size();
    open(Json{{"id", std::string("c") + type}, {"type", type}, {"isGuanZhu", "1"}});
    screen_->backButtonClick(nullptr);
    driver_.finishTransitions();
    settle();
    // Each type is a single digit, so looking it up in "456" is a test of membership: 4, 5 and 6
    // report their opening through 795, and 7, 8 and 9 report their leaving through 771.
    const bool reportsOpening = std::string("456").find(type) != std::string::npos;
    EXPECT_EQ(server_.requests("795").size() - opened, reportsOpening ? 1u : 0u);
    EXPECT_EQ(server_.requests("771").size() - left, reportsOpening ? 0u : 1u);
    if (reportsOpening) {
      EXPECT_EQ(sent("795").back(), (Json{{"channelId", std::string("c") + type}, {"gameid", "1"}}));
    } else {
      EXPECT_EQ(sent("771").back(), (Json{{"channelId", std::string("c") + type}}));
    }
    EXPECT_EQ(depth(), 1u) << "left";
  }
}

TEST_F(ChannelContentTest, TheChannelRowsLayOutForA320PointScreen) {
  // The rows come straight from their constructors, without a table to size them, so these frames
  // are what construction alone lays out on the screen set in SetUp.
  auto row = std::make_shared<ChannelListCell>(ui::TableViewCellStyle::Default, "CELL");
  EXPECT_DOUBLE_EQ(row->nameLable->frame().width(), 215);
  EXPECT_DOUBLE_EQ(row->contentLable->frame().width(), 215);
  EXPECT_DOUBLE_EQ(row->headImageView->frame().x(), 279);
  auto profileRow = std::make_shared<ZVChannelTableViewCell>(ui::TableViewCellStyle::Default, "CELL");
  EXPECT_DOUBLE_EQ(profileRow->nameLable->frame().width(), 121);
  EXPECT_DOUBLE_EQ(profileRow->introLable->frame().x(), 200);
}

TEST_F(ChannelContentTest, TheInfoButtonOpensTheChannelsInformation) {
  server_.answer("789", Answer::entity("no"));
  auto& screen = open(Json{{"id", "c7"}, {"type", "7"}, {"isGuanZhu", "1"}});
  screen.infoButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  driver_.finishTransitions();
  // The cast gives null if another kind of screen was opened, so the check covers the screen's
  // type as well as the opening itself.
  auto* info = dynamic_cast<ChannelInfoController*>(top());
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->channelId, "c7");
  snapshot("channel_content_frame");
}

}  // namespace

}  // namespace channels_fixture::channel_content_test
