// The create-team form and its parts, headless in a window on the fake application server: the
// size and mode strips fed by the team types, the declaration's length, the tag strip's rows, the
// group choice with its switch and the page's form that keeps the ticked groups.

#include <memory>
#include <string>
#include <vector>

#include "TeamsFixture.h"
#include "app/GameCommon.h"
#include "teams/ATeamChatCreateTeamView.h"
#include "teams/ATeamGroupListView.h"
#include "teams/ATeamGroupSelectCell.h"
#include "teams/create/ATeamChatCreateTeamViewTwo.h"
#include "teams/create/ATeamSimpleTagView.h"
#include "teams/create/ATeamTagsView.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/Switch.h"
#include "ui/TableView.h"
#include "ui/TextView.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"
#include "widgets/MTextView.h"
#include "widgets/ToastLabel.h"

namespace teams_fixture::create_team_form_test {

namespace {

// What the form hands on.
struct Published {
  Json character;
  Json person;
  Json model;
  std::string text;
  // Null when the form published without groups, an array (perhaps empty) when it published with
  // them.
  Json groups;
};

// Keeps the two ways of publishing apart, so a test can tell which one the form took as well as
// what it sent. Entries pile up in order over the whole test; a test that publishes more than once
// compares the size before and after.
class RecordingFormDelegate : public ChatCreateTeamViewDelegate {
 public:
  void publishBtnAction(ATeamChatCreateTeamView&, const Json& characterInfo, const Json& personInfo,
                        const Json& modelInfo, const std::string& msgText) override {
    plain.push_back({characterInfo, personInfo, modelInfo, msgText, Json()});
  }
  void publishBtnActionGroupList(ATeamChatCreateTeamView&, const Json& characterInfo,
                                 const Json& personInfo, const Json& modelInfo,
                                 const std::string& msgText, const Json& groupList) override {
    withGroups.push_back({characterInfo, personInfo, modelInfo, msgText, groupList});
  }
  std::vector<Published> plain;
  std::vector<Published> withGroups;
};

// Writes down what the list reports. A turn of the switch becomes a pair of its state and the
// table's height, such as {true, 132.0} for three rows of 44; a tapped row becomes text such as
// "select g1 1", the group's id and then its row, so one comparison checks both content and order.
class RecordingListDelegate : public AATeamGroupListViewDelegate {
 public:
  void toGroupSwitch(ATeamGroupListView&, bool isOn, double tableH) override {
    switches.push_back({isOn, tableH});
  }
  void selectGroup(ATeamGroupListView&, const base::JsonRef& groupInfo, int64_t index) override {
    events.push_back("select " + GameCommon::fieldText(*groupInfo, "groupId") + " " + std::to_string(index));
  }
  void disSelectGroup(ATeamGroupListView&, const base::JsonRef& groupInfo, int64_t index) override {
    events.push_back("unselect " + GameCommon::fieldText(*groupInfo, "groupId") + " " + std::to_string(index));
  }
  std::vector<std::pair<bool, double>> switches;
  std::vector<std::string> events;
};

// Both the source of a strip's tags and the listener to its choices. Changing count has no effect
// on the strip until its reloadData; taps keeps repeated choices of the same tag.
class TagSource : public ATeamTagsViewDelegate {
 public:
  int64_t tagCount(ATeamTagsView&) override { return count; }
  std::string tagMsg(ATeamTagsView&, int64_t index) override { return "t" + std::to_string(index); }
  void tagOnClick(ATeamTagsView&, ui::Button&, int64_t index) override { taps.push_back(index); }
  int64_t count = 0;
  std::vector<int64_t> taps;
};

// Holds a bare key window into which each test puts its form, list or strip. The forms are given a
// plain pointer to delegate_, which as a later member is destroyed before views_; TearDown
// therefore takes the views out and lets go of them while the delegate still exists.
class CreateTeamFormTest : public TeamsTest {
 protected:
  void SetUp() override {
    TeamsTest::SetUp();
    window_ = std::make_shared<ui::Window>();
    window_->makeKeyAndVisible();
  }

  void TearDown() override {
    // Toasts under way run out before their views are taken down.
    driver_.wait(2);
    while (ui::UiTestDriver::visibleAlert())
      ui::UiTestDriver::visibleAlert()->dismissWithClickedButtonIndex(0, false);
    for (auto& view : views_) {
      view->removeFromSuperview();
    }
    views_.clear();
    window_.reset();
    auto& defaults = base::UserDefaults::standard();
    // The loop walks its own copy, so removing keys does not disturb it.
    const Json all = defaults.dictionaryRepresentation();
    for (const auto& [key, value] : all.items()) {
      // True only for keys that begin with the prefix, such as "TeamType2222_8". Types left stored
      // would answer at once in a later test that expects an empty strip.
      if (key.rfind("TeamType", 0) == 0) defaults.removeObjectForKey(key);
    }
    TeamsTest::TearDown();
  }

  // Works for any form made from a frame. It starts 10 from the left, so a width of the screen
  // less 20 leaves the same margin on the right. The height of 394 is only a start, as the form
  // sets its own when its rows change.
  template <typename Form>
  std::shared_ptr<Form> show(double width = 355) {
    auto form = std::make_shared<Form>(ui::Rect::make(10, 0, width, 394));
    form->setDelegate(&delegate_);
    window_->addSubview(form);
    views_.push_back(form);
    window_->layoutIfNeeded();
    return form;
  }

  // The entries differ only in value and constId, which counts up from "3": two names get "3" and
  // "4".
  static Json types(const std::vector<std::string>& names) {
    Json list = Json::array();
    int id = 3;
    for (const auto& name : names)
      list.push_back(Json{{"constId", std::to_string(id++)}, {"mask", "5"}, {"type", "1"}, {"value", name}});
    return list;
  }

  static std::vector<std::string> titles(const ATeamTagsView& strip) {
    std::vector<std::string> out;
    for (const auto& tag : strip.tags()) out.push_back(tag->titleForState(ui::ControlState::Normal).value_or(""));
    return out;
  }

  // Gives -1 when no tag is chosen and -2 when more than one is: the first chosen tag replaces -1
  // with its index, and a further one finds something other than -1. An expected index therefore
  // also proves that the choice is single.
  static int64_t selectedIndex(const ATeamTagsView& strip) {
    int64_t found = -1;
    for (const auto& tag : strip.tags())
      if (tag->isSelected()) found = found == -1 ? tag->tag() : -2;
    return found;
  }

  // Types the text into the emptied declaration, as the keyboard does.
  static void type(ATeamChatCreateTeamView& form, const std::string& text) {
    auto& input = *form.msgTextView()->textView();
    input.setText("");
    ASSERT_TRUE(input.becomeFirstResponder());
    // With empty text the field is focused but nothing is inserted, which is how the untouched
    // declaration is tested.
    if (!text.empty()) input.insertText(text);
  }

  // Waits for the toast's delay first, as it does not show at once. A label that exists but is in
  // no view counts as no toast.
  std::string toast(ATeamChatCreateTeamView& form) {
    driver_.wait(BaseView::kToastDelay);
    return form.showLabel() && form.showLabel()->superview() ? form.showLabel()->text() : "";
  }

  // The form's own scroller as far down as it goes, to reach the publish button.
  void scrollDown(ATeamChatCreateTeamView& form) {
    // Content 500 high in bounds of 394 scrolls to 106; content of 300 would give -94, which is
    // held at 0.
    auto& inner = *form.scrollerV();
    inner.setContentOffset({0, std::max(0.0, inner.contentSize().height - inner.bounds().height())});
    window_->layoutIfNeeded();
  }

  // Each entry is a shared reference, so a test that keeps the vector sees the marks the list
  // writes into the dictionaries.
  static std::vector<base::JsonRef> groups(int count) {
    std::vector<base::JsonRef> list;
    for (int i = 0; i < count; ++i)
      list.push_back(base::makeJsonRef(Json{{"groupId", "g" + std::to_string(i)}, {"groupName", "群" + std::to_string(i)}}));
    return list;
  }

  // The list has to be unfolded and laid out first, so that the table has a cell for the row; the
  // cell is dereferenced whatever the check reports.
  static ATeamGroupSelectCell& row(ATeamGroupListView& list, int64_t index) {
    auto cell = std::dynamic_pointer_cast<ATeamGroupSelectCell>(
        list.tableView()->cellForRow(ui::IndexPath::forRow(index, 0)));
    EXPECT_TRUE(cell);
    return *cell;
  }

  std::shared_ptr<ui::Window> window_;
  std::vector<std::shared_ptr<ui::View>> views_;
  RecordingFormDelegate delegate_;
  ui::UiTestDriver driver_;
};

TEST_F(CreateTeamFormTest, TheSizeIsChosenAtOnceAndTheModeFollowsEveryAnswerOfTheTeamTypes) {
  auto form = show<ATeamChatCreateTeamView>();
  // Set before the character, because choosing a character sends the request.
  server_.answer("277", Answer::entity(types({"排位", "娱乐", "副本", "双排"})));
  form->setCHaracterInfo(Json{{"id", "c1"}, {"gameid", "1"}, {"name", "星河旅人"}, {"simpleRealm", "艾欧"}});
  // Checked before any answer is waited for: the size comes from the form itself, while the mode
  // stays an empty object until the types arrive.
  EXPECT_EQ(form->personCountsInfoDict(),
            (Json{{"constId", "19"}, {"mask", "2"}, {"order", "1"}, {"type", ""}, {"value", "2"}}));
  EXPECT_EQ(titles(*form->ateamPersonTagsView()), (std::vector<std::string>{"2", "5"}));
  EXPECT_EQ(selectedIndex(*form->ateamPersonTagsView()), 0);
  EXPECT_EQ(form->modelInfoDict(), Json::object());
  ASSERT_TRUE(server_.waitForRequests("277", 1));
  EXPECT_EQ(server_.requests("277")[0].param("gameid"), "1");
  settle();
  // "全部" is the service's own first entry and never a mode; four types make two rows.
  EXPECT_EQ(titles(*form->ateamModelTagsView()), (std::vector<std::string>{"排位", "娱乐", "副本", "双排"}));
  EXPECT_EQ(GameCommon::fieldText(form->modelInfoDict(), "value"), "排位");
  // An empty strip is 25 high too, so the 35 is what the second row adds.
  EXPECT_EQ(form->ateamModelTagsView()->frame().height(), 25 + 35);
  // The form grows with the rows and keeps ending where the screen ends.
  EXPECT_EQ(form->teamBtn()->frame().minY(), form->msgTextView()->frame().maxY() + 10);
  EXPECT_EQ(form->frame().height(), form->teamBtn()->frame().maxY() + 10);

  driver_.tap(*form->ateamModelTagsView()->tags()[2]);
  driver_.tap(*form->ateamPersonTagsView()->tags()[1]);
  EXPECT_EQ(GameCommon::fieldText(form->modelInfoDict(), "value"), "副本");
  EXPECT_EQ(GameCommon::fieldText(form->personCountsInfoDict(), "mask"), "5");
  EXPECT_EQ(selectedIndex(*form->ateamModelTagsView()), 2);

  // Another character: the stored types answer at once, the server's again later; each answer
  // goes back to the first type, and so does the size.
  // The server's answer is held until the user has chosen another type from the stored ones.
  auto answer = std::make_shared<test::AnswerGate>();
  // Without the gate the server's answer could come before the tap below, and the return to the
  // first type could not be told from the choice made from the stored types.
  server_.answerOnce("277", Answer::entity(types({"排位", "娱乐", "副本", "双排"})).heldBy(answer));
  form->setCHaracterInfo(Json{{"id", "c2"}, {"gameid", "1"}});
  EXPECT_EQ(GameCommon::fieldText(form->modelInfoDict(), "value"), "排位");
  EXPECT_EQ(GameCommon::fieldText(form->personCountsInfoDict(), "value"), "2");
  // Moves the choice off the first type, so that the answer's return to it can be seen.
  driver_.tap(*form->ateamModelTagsView()->tags()[1]);
  EXPECT_EQ(GameCommon::fieldText(form->modelInfoDict(), "value"), "娱乐");
  ASSERT_TRUE(server_.waitForRequests("277", 2));
  answer->open();
  // One settle may end before the released answer has been handled, so it is repeated until the
  // first type is back. The limit of 2000 turns a lost answer into a failed check below instead of
  // an endless wait.
  for (int i = 0; i < 2000 && GameCommon::fieldText(form->modelInfoDict(), "value") != "排位"; ++i) settle();
  EXPECT_EQ(GameCommon::fieldText(form->modelInfoDict(), "value"), "排位");
  EXPECT_EQ(selectedIndex(*form->ateamModelTagsView()), 0);
}

TEST_F(CreateTeamFormTest, TheTypesOfAnEarlierCharactersGameArrivingLateAreDropped) {
  auto form = show<ATeamChatCreateTeamView>();
  // Game 8's types come late, held until game 9's show.
  auto late = std::make_shared<test::AnswerGate>();
  // Answers by game rather than by order of arrival, since the two requests may reach the server
  // either way round. The handler holds its own share of the gate.
  server_.answerWith("277", [late](const test::FakeAppServer::Request& request) {
    if (request.param("gameid") == "8") return Answer::entity(types({"团本", "野外"})).heldBy(late);
    return Answer::entity(types({"乱斗", "匹配"}));
  });
  form->setCHaracterInfo(Json{{"id", "c8"}, {"gameid", "8"}});
  form->setCHaracterInfo(Json{{"id", "c9"}, {"gameid", "9"}});
  ASSERT_TRUE(server_.waitForRequests("277", 2));
  // Only game 9's types can fill the strip here, as game 8's are still held.
  ASSERT_TRUE(test::pumpMainUntil([&] { return !form->ateamModelTagsView()->tags().empty(); }));
  // The late answer for game 8 comes (the service keeps it) and the form lets it go.
  late->open();
  // The stored entry shows that the late answer was really handled; without this wait the checks
  // below could pass before it came.
  ASSERT_TRUE(test::pumpMainUntil([] { return GameCommon::getDefaultsInfo("TeamType2222_8").is_array(); }));
  // Lets whatever the late answer queued for the form run before the form is looked at.
  base::drainAllLoops();
  EXPECT_EQ(titles(*form->ateamModelTagsView()), (std::vector<std::string>{"乱斗", "匹配"}));
  EXPECT_EQ(GameCommon::fieldText(form->modelInfoDict(), "value"), "乱斗");
  server_.answerWith("277", nullptr);
}

// An empty list from the server leaves only the service's own first entry, which is no mode, and
// passes in silence; a refusal shows the server's text as a toast. In both cases the strip keeps
// the height of one row.
TEST_F(CreateTeamFormTest, TypesOfOnlyTheAllEntryOrAFailureLeaveTheModeEmpty) {
  const struct {
    const char* name;
    Answer answer;
    const char* toast;
  } cases[] = {{"only 全部", Answer::entity(Json::array()), ""},
               {"refused", Answer::entity("暂无分类", "1"), "暂无分类"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto form = show<ATeamChatCreateTeamView>();
    server_.answerOnce("277", c.answer);
    // The server keeps the requests of the earlier case, so the second case has to wait for a
    // second one.
    const size_t before = server_.requests("277").size();
    form->setCHaracterInfo(Json{{"id", "c1"}, {"gameid", "7"}});
    ASSERT_TRUE(server_.waitForRequests("277", before + 1));
    settle();
    EXPECT_TRUE(form->ateamModelTagsView()->tags().empty());
    EXPECT_EQ(form->ateamModelTagsView()->frame().height(), 25);
    EXPECT_EQ(form->modelInfoDict(), Json::object());
    EXPECT_EQ(toast(*form), c.toast);
    driver_.wait(2);
  }
}

// A Chinese character counts as one unit and an ASCII letter as half. 29 Chinese and 2 ASCII make
// exactly 30 and pass; with 3 ASCII they make 30.5 and are refused, as are 61 ASCII letters alone.
// The cases stand in pairs on either side of the limit.
TEST_F(CreateTeamFormTest, TheDeclarationIsHandedOnUpToThirtyUnits) {
  auto form = show<ATeamChatCreateTeamView>();
  const std::string han = "组";
  const auto repeat = [](const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
  };
  const struct {
    const char* name;
    std::string typed;
    bool handedOn;
    std::string expected;
  } cases[] = {
      {"untouched", "", true, ATeamChatCreateTeamView::kPlaceholder},
      {"30 Chinese", repeat(han, 30), true, repeat(han, 30)},
      {"31 Chinese", repeat(han, 31), false, ""},
      {"60 ASCII", std::string(60, 'a'), true, std::string(60, 'a')},
      {"61 ASCII", std::string(61, 'a'), false, ""},
      {"29 Chinese and 2 ASCII", repeat(han, 29) + "ab", true, repeat(han, 29) + "ab"},
      {"29 Chinese and 3 ASCII", repeat(han, 29) + "abc", false, ""},
      // Blanks leave the placeholder label empty as well: the empty text goes on.
      {"a blank", " ", true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One form and one delegate serve all the cases, so each looks only at what its own tap added.
    const size_t before = delegate_.plain.size();
    type(*form, c.typed);
    driver_.tap(*form->teamBtn());
    if (c.handedOn) {
      ASSERT_EQ(delegate_.plain.size(), before + 1);
      EXPECT_EQ(delegate_.plain.back().text, c.expected);
      EXPECT_EQ(toast(*form), "");
    } else {
      EXPECT_EQ(delegate_.plain.size(), before);
      EXPECT_EQ(toast(*form), ATeamChatCreateTeamView::kTooLongText);
      EXPECT_EQ(form->msgTextView()->textView()->text(), c.typed);  // kept for editing
    }
    // The toast of a refusal must be gone before the next case: 60 ASCII letters follow 31 Chinese
    // characters and expect none.
    driver_.wait(2);
  }
  EXPECT_TRUE(delegate_.withGroups.empty());
}

TEST_F(CreateTeamFormTest, TagsFlowIntoRowsThatFitTheStrip) {
  TagSource source;
  auto strip = std::make_shared<ATeamTagsView>(ui::Rect::make(0, 0, 300, 10));
  strip->setDelegate(&source);
  window_->addSubview(strip);
  views_.push_back(strip);

  strip->reloadData();  // no tags: one row high
  EXPECT_TRUE(strip->tags().empty());
  EXPECT_EQ(strip->frame().height(), strip->tagH);

  source.count = 7;
  strip->reloadData();
  ASSERT_EQ(strip->tags().size(), 7u);
  std::vector<ui::Rect> frames;
  for (const auto& tag : strip->tags()) frames.push_back(tag->frame());
  // Tags are 80 wide and start 85 apart, so three fit in 300: 170 + 80 ends at 250.
  EXPECT_EQ(frames[0], ui::Rect::make(0, 0, 80, 20));
  EXPECT_EQ(frames[2], ui::Rect::make(170, 0, 80, 20));  // the fourth would end at 335
  EXPECT_EQ(frames[3], ui::Rect::make(0, 28, 80, 20));
  EXPECT_EQ(frames[6], ui::Rect::make(0, 56, 80, 20));
  // Seven tags make rows of three, three and one. Rows start 28 apart and are 20 high: 2 * 28 + 20
  // = 76.
  EXPECT_EQ(strip->frame().height(), 76);
  // A full last row adds no empty row below it.
  source.count = 6;
  // Two full rows end at 28 + 20 = 48; counting a row too many would give 76 again.
  strip->reloadData();
  EXPECT_EQ(strip->frame().height(), 48);

  strip->setTagIndex(6);  // at the count: nothing
  EXPECT_TRUE(source.taps.empty());
  EXPECT_EQ(selectedIndex(*strip), -1);
  driver_.tap(*strip->tags()[4]);
  driver_.tap(*strip->tags()[4]);  // the chosen one stays chosen and is told again
  // A choice made by code is reported to the delegate just as a tap is, hence the 1 at the end of
  // the list below.
  strip->setTagIndex(1);
  EXPECT_EQ(source.taps, (std::vector<int64_t>{4, 4, 1}));
  EXPECT_EQ(selectedIndex(*strip), 1);
  // The source is a local and goes at the end of this test, while views_ keeps the strip until
  // TearDown.
  strip->setDelegate(nullptr);
}

TEST_F(CreateTeamFormTest, TheGroupListFoldsWithItsSwitchAndMarksTappedRows) {
  RecordingListDelegate listener;
  auto list = std::make_shared<ATeamGroupListView>(ui::Rect::make(0, 0, ui::Screen::main().bounds().width(), 44));
  list->setDelegate(&listener);
  window_->addSubview(list);
  views_.push_back(list);
  // Kept by the test so that the marks can be read back from the same dictionaries the list works
  // on.
  auto three = groups(3);
  list->setGroupList(three);
  EXPECT_EQ(list->frame().height(), 44);
  // "1" means not ticked and "0" ticked. The list writes the mark itself when it is given the
  // groups, which arrive without one.
  EXPECT_EQ(GameCommon::fieldText(*three[1], "choose"), "1");

  driver_.tap(*list->switchView());
  EXPECT_TRUE(list->switchView()->isOn());
  // The header's 44 and three rows of 44. The delegate is told the table's 132 alone, without the
  // header.
  EXPECT_EQ(list->frame().height(), 176);
  ASSERT_EQ(listener.switches.size(), 1u);
  EXPECT_EQ(listener.switches[0], std::make_pair(true, 132.0));
  // The rows need a layout after the unfolding before they can be fetched and tapped.
  window_->layoutIfNeeded();
  EXPECT_EQ(row(*list, 2).nameLabel()->text(), "群2");

  driver_.tap(row(*list, 1));
  EXPECT_EQ(GameCommon::fieldText(*three[1], "choose"), "0");  // in the owner's dictionary
  window_->layoutIfNeeded();
  EXPECT_EQ(row(*list, 1).chooseImg()->image(), ui::Image::named("choose"));
  EXPECT_EQ(row(*list, 0).chooseImg()->image(), ui::Image::named("unchoose"));
  driver_.tap(row(*list, 1));
  window_->layoutIfNeeded();
  EXPECT_EQ(row(*list, 1).chooseImg()->image(), ui::Image::named("unchoose"));
  EXPECT_EQ(listener.events, (std::vector<std::string>{"select g1 1", "unselect g1 1"}));

  // A new list resizes the view at once without a word to the delegate; none leaves the header.
  list->setGroupList(groups(2));
  // The switch is still on, so the two rows show under the header: 44 + 2 * 44 = 132.
  EXPECT_EQ(list->frame().height(), 132);
  list->setGroupList({});
  EXPECT_EQ(list->frame().height(), 44);
  // Still the one report from the tap: changing the groups resizes the view but only the switch is
  // reported.
  EXPECT_EQ(listener.switches.size(), 1u);
  list->setGroupList(three);
  // The switch has stayed on through the changes of list, so this tap turns it off and the table's
  // reported height is 0.
  driver_.tap(*list->switchView());
  EXPECT_EQ(list->frame().height(), 44);
  EXPECT_EQ(listener.switches.back(), std::make_pair(false, 0.0));
  // The listener is a local too, and views_ holds the list beyond it.
  list->setDelegate(nullptr);
}

TEST_F(CreateTeamFormTest, ThePageFormHandsOnTheTickedGroupsAndForgetsThemWhenTheyGoAway) {
  auto form = show<ATeamChatCreateTeamViewTwo>(ui::Screen::main().bounds().width() - 20);
  auto list = form->ateamGroupListView();
  form->setGroups(groups(3));
  // Measured while folded, so that the growth checked below is the three rows alone: 3 * 44 = 132.
  const double closedHeight = form->frame().height();
  driver_.tap(*list->switchView());
  window_->layoutIfNeeded();
  EXPECT_EQ(list->frame().height(), 176);
  EXPECT_EQ(form->frame().height(), closedHeight + 132);
  // The button and the view behind it keep their distances from the list's lower edge, and so move
  // down as it unfolds.
  EXPECT_EQ(form->btnBgView()->frame().minY(), list->frame().maxY() + 0.5);
  EXPECT_EQ(form->teamBtn()->frame().minY(), list->frame().maxY() + 20);

  // A tap on a row ticks it and leaves the declaration in editing; a tap elsewhere ends it.
  ASSERT_TRUE(form->msgTextView()->textView()->becomeFirstResponder());
  // Ticked from the bottom up on purpose: the groups are handed on in the order of ticking, g2
  // before g0, not in the order of the list.
  driver_.tap(row(*list, 2));
  driver_.tap(row(*list, 0));
  EXPECT_TRUE(form->msgTextView()->textView()->isFirstResponder());
  driver_.tap(*form->ateamModelLabel());
  EXPECT_FALSE(form->msgTextView()->textView()->isFirstResponder());

  // The unfolded rows push the button down the form, so it is brought into reach before the tap.
  scrollDown(*form);
  driver_.tap(*form->teamBtn());
  ASSERT_EQ(delegate_.withGroups.size(), 1u);
  // The page's form reports through the callback with groups only.
  EXPECT_TRUE(delegate_.plain.empty());
  // Refers into the delegate's record, which may move when the second publish is added; do not
  // read it after that.
  const Json& sent = delegate_.withGroups[0].groups;
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0]["groupId"], "g2");
  EXPECT_EQ(sent[1]["groupId"], "g0");
  // The declaration was focused but never typed in, so the placeholder goes out as its text.
  EXPECT_EQ(delegate_.withGroups[0].text, ATeamChatCreateTeamView::kPlaceholder);

  // Folding the list unticks everything, so nothing unseen goes with the team.
  auto kept = form->selectGroupList();
  driver_.tap(*list->switchView());
  EXPECT_TRUE(form->selectGroupList().empty());
  EXPECT_EQ(GameCommon::fieldText(*kept[0], "choose"), "1");
  driver_.tap(*list->switchView());
  window_->layoutIfNeeded();
  // Ticks a row so that the new list has something to untick.
  driver_.tap(row(*list, 1));
  // A new list (the server's after the stored one) unticks as well.
  form->setGroups(groups(2));
  EXPECT_TRUE(form->selectGroupList().empty());
  scrollDown(*form);
  driver_.tap(*form->teamBtn());
  ASSERT_EQ(delegate_.withGroups.size(), 2u);
  // With nothing ticked the form still publishes through the callback with groups, handing on an
  // empty array rather than null.
  EXPECT_EQ(delegate_.withGroups[1].groups, Json::array());
}

}  // namespace

}  // namespace teams_fixture::create_team_form_test
