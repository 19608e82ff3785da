// The preference list on the fake application server and the user's store: its sections and
// rows, switches that change only once the server agreed, deletions that take empty sections
// along and tell the team assistant, and what the edit screen reports back.

#include "teams/push/TeamMsgPushController.h"

#include "TeamPushScreenFixture.h"
#include "base/NotificationCenter.h"
#include "teams/push/AddTeamMsgPushController.h"
#include "teams/push/TeamMsgPushCell.h"
#include "ui/Button.h"
#include "ui/ProgressHUD.h"

namespace teams_fixture::team_msg_push_controller_test {

namespace {

class Inbox : public deleteTeamDelegate {
 public:
  void deletePrefrecenseWithDic(const base::Json& preference) override {
    deleted.push_back(GameCommon::fieldText(preference, "preferenceId"));
  }
  std::vector<std::string> deleted;
};

class TeamMsgPushTest : public TeamPushScreenTest {
 protected:
  void TearDown() override {
    list_.reset();
    TeamPushScreenTest::TearDown();
  }

  // Stores the preferences (server form) and opens the list with them in the given order of ids;
  // the refresh answers `refresh` (by default a failure, so the opener's list stays).
  void open(const Json& serverList, const std::vector<std::string>& order,
            Answer refresh = Answer::entity("忙", "1000124")) {
    storePreferences(serverList);
    Json given = Json::array();
    const Json stored = manager().getPreferencesWithLoca();
    for (const auto& id : order)
      for (const auto& p : stored)
        if (GameCommon::fieldText(p, "preferenceId") == id) given.push_back(p);
    server_.answerOnce("276", refresh);
    list_ = std::make_shared<TeamMsgPushController>();
    list_->perferences = given;
    list_->delegate = &inbox_;
    const size_t before = server_.requests("276").size();
    push(list_);
    ASSERT_TRUE(server_.waitForRequests("276", before + 1));
    settle();
    window_->layoutIfNeeded();
  }
  std::vector<std::vector<std::string>> sections() {
    std::vector<std::vector<std::string>> out;
    for (int64_t s = 0; s < list_->numberOfSections(*list_->m_TableView); ++s) {
      std::vector<std::string> ids;
      const auto* rows = list_->sectionList(s);
      if (rows != nullptr)
        for (const auto& p : *rows) ids.push_back(GameCommon::fieldText(*p, "preferenceId"));
      out.push_back(ids);
    }
    return out;
  }
  std::shared_ptr<TeamMsgPushCell> cell(int64_t section, int64_t row) {
    return std::dynamic_pointer_cast<TeamMsgPushCell>(
        list_->cellForRow(*list_->m_TableView, ui::IndexPath{section, row}));
  }
  std::string isOpenAt(int64_t section, int64_t row) {
    return GameCommon::fieldText(*(*list_->sectionList(section))[static_cast<size_t>(row)], "isOpen");
  }

  std::shared_ptr<TeamMsgPushController> list_;
  Inbox inbox_;
};

Json withFields(Json preference, const Json& fields) {
  for (const auto& [key, value] : fields.items()) preference[key] = value;
  return preference;
}

TEST_F(TeamMsgPushTest, SectionsFollowTheCharactersInTheOrderGivenAndRowsSayWhatIsPushed) {
  // B and C belong to one character, A to another; given B, A, C.
  open(Json::array({withFields(serverPreference("1", "2", "1", "cA"), {{"desc", ""}, {"forGirls", "1"}}),
                    withFields(serverPreference("2", "2", "1", "cB"), {{"desc", "上分 语音 "}, {"forGirls", "1"}}),
                    withFields(serverPreference("3", "2", "0", "cB"), {{"desc", "开黑"}, {"forGirls", "2"}})}),
       {"2", "1", "3"});
  EXPECT_EQ(sections(), (std::vector<std::vector<std::string>>{{"2", "3"}, {"1"}}));
  EXPECT_TRUE(shows(*window_, "网络异常，请检查网络") || shows(*window_, "忙"));

  struct Case {
    int64_t section, row;
    std::string title, content;
  };
  for (const Case& c : {Case{0, 0, "排位", "推送:包含上分 语音 队长是妹子"}, Case{0, 1, "排位", "推送:包含开黑"},
                       Case{1, 0, "排位", "推送:实力接近的队伍"}}) {
    SCOPED_TRACE(c.content);
    auto row = cell(c.section, c.row);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->titleLabel->text(), c.title);
    EXPECT_EQ(row->contentLabel->text(), c.content);
  }
  auto header = list_->viewForHeader(*list_->m_TableView, 0);
  EXPECT_TRUE(shows(*header, "华东一区--夜雨星辰"));
  EXPECT_EQ(list_->m_TableView->rectForRow(ui::IndexPath{0, 0}).height(), 65);
}

TEST_F(TeamMsgPushTest, TheRefreshRegroupsTheStoredList) {
  open(Json::array({serverPreference("1", "2", "1", "cA"), serverPreference("2", "2", "1", "cB")}), {"1"},
       Answer::entity(Json::array({serverPreference("5", "2", "1", "cA"), serverPreference("6", "1", "1", "cC")})));
  EXPECT_EQ(sections(), (std::vector<std::vector<std::string>>{{"6"}, {"5"}}));
  driver_.wait(1);
  EXPECT_FALSE(list_->hud->isShowing());
}

TEST_F(TeamMsgPushTest, ASwitchTapSendsTheOtherStateAndChangesTheRowOnlyOnSuccess) {
  open(Json::array({serverPreference("1", "2", "1"), serverPreference("2", "2", "0")}), {"1", "2"});
  struct Case {
    int64_t row;
    Answer answer;
    std::string sent;
    std::string after;
  };
  const std::vector<Case> cases = {{0, Answer::entity("ok"), "0", "0"},
                                   {1, Answer::entity("ok"), "1", "1"},
                                   {1, Answer::entity("不行", "1000124"), "0", "1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    server_.answerOnce("284", c.answer);
    const size_t before = server_.requests("284").size();
    list_->switchDelegateAction(*cell(0, c.row));
    ASSERT_TRUE(server_.waitForRequests("284", before + 1));
    settle();
    EXPECT_EQ(server_.requests("284").back().params(),
              (Json{{"gameid", "2"}, {"preferenceId", std::to_string(c.row + 1)}, {"isOpen", c.sent}}));
    EXPECT_EQ(isOpenAt(0, c.row), c.after);
    driver_.wait(1);
    EXPECT_FALSE(list_->hud->isShowing());
  }
  EXPECT_EQ(list_->openPreferenceCount, 1);
}

TEST_F(TeamMsgPushTest, DeletingTheLastRowOfASectionRemovesItAndTellsTheInbox) {
  open(Json::array({serverPreference("1", "2", "1", "cA"), serverPreference("2", "2", "1", "cB"),
                    serverPreference("3", "2", "1", "cB")}),
       {"1", "2", "3"});
  server_.answerOnce("289", Answer::entity("不行", "1000124"));
  list_->commitEditingStyle(*list_->m_TableView, ui::TableViewCellEditingStyle::Delete, ui::IndexPath{0, 0});
  ASSERT_TRUE(server_.waitForRequests("289", 1));
  settle();
  EXPECT_EQ(sections().size(), 2u);
  EXPECT_TRUE(inbox_.deleted.empty());
  EXPECT_TRUE(list_->m_TableView->allowsSelection()) << "the refused deletion left the rows without taps";

  server_.answer("289", Answer::entity("ok"));
  list_->commitEditingStyle(*list_->m_TableView, ui::TableViewCellEditingStyle::Delete, ui::IndexPath{0, 0});
  ASSERT_TRUE(test::pumpMainUntil([&] { return !inbox_.deleted.empty(); }));
  driver_.wait(1);
  EXPECT_EQ(sections(), (std::vector<std::vector<std::string>>{{"2", "3"}}));
  EXPECT_EQ(list_->m_TableView->numberOfSections(), 1);
  EXPECT_EQ(inbox_.deleted, std::vector<std::string>{"1"});
  EXPECT_TRUE(manager().queryPreferenceInfo("2", "1").is_null());
}

TEST_F(TeamMsgPushTest, WhatTheEditScreenReportsReachesTheRows) {
  open(Json::array({serverPreference("1", "2", "0", "cA"), serverPreference("2", "2", "0", "cA")}), {"1", "2"});
  ASSERT_EQ(list_->openPreferenceCount, 0);
  std::vector<std::string> counts;
  base::NotificationCenter::defaultCenter().addObserver(this, "preferCount", nullptr, [&](const base::Notification& n) {
    const auto* count = static_cast<const Json*>(n.object);
    counts.push_back(count != nullptr ? count->get<std::string>() : "?");
  });

  // A new preference of a known character joins its section; switched on, it is counted.
  Json added = manager().getPreferencesWithLoca()[0];
  added["preferenceId"] = "7";
  added["isOpen"] = "1";
  base::NotificationCenter::defaultCenter().post("addPreference", nullptr, added);
  EXPECT_EQ(sections(), (std::vector<std::vector<std::string>>{{"1", "2", "7"}}));
  EXPECT_EQ(counts, std::vector<std::string>{"1"});

  // An edited preference keeps its place.
  Json edited = *(*list_->sectionList(0))[1];
  edited["desc"] = "开黑 ";
  base::NotificationCenter::defaultCenter().post("updatePreference", nullptr, edited);
  EXPECT_EQ(sections(), (std::vector<std::vector<std::string>>{{"1", "2", "7"}}));
  EXPECT_EQ(cell(0, 1)->contentLabel->text(), "推送:包含开黑");

  // The edit screen's switch changes every row of that preference and game, once sent.
  Json twice = *(*list_->sectionList(0))[0];
  base::NotificationCenter::defaultCenter().post("addPreference", nullptr, twice);
  server_.answerOnce("284", Answer::entity("ok"));
  auto edit = std::make_shared<AddTeamMsgPushController>();
  list_->changPushState(*edit, twice, "1");
  ASSERT_TRUE(server_.waitForRequests("284", 1));
  settle();
  EXPECT_EQ(isOpenAt(0, 0), "1");
  EXPECT_EQ(isOpenAt(0, 3), "1");
  EXPECT_EQ(isOpenAt(0, 1), "0");
  EXPECT_EQ(GameCommon::fieldText(manager().queryPreferenceInfo("2", "1"), "isOpen"), "1");

  // A row opens the edit screen on that preference with the list as its delegate.
  list_->didSelectRow(*list_->m_TableView, ui::IndexPath{0, 0});
  driver_.finishTransitions();
  auto* page = dynamic_cast<AddTeamMsgPushController*>(top());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->type, "update");
  EXPECT_EQ(page->switchelegate, static_cast<AddTeamMsgPushControllerDelegate*>(list_.get()));
  EXPECT_TRUE(page->pushOpen);
  navigation_->popViewController(false);
  driver_.finishTransitions();
  list_->addButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  driver_.finishTransitions();
  auto* adding = dynamic_cast<AddTeamMsgPushController*>(top());
  ASSERT_NE(adding, nullptr);
  EXPECT_EQ(adding->type, "create");
  EXPECT_EQ(adding->switchelegate, nullptr);
}


TEST_F(TeamMsgPushTest, TheEditScreenOfASavedPreferenceSwitchesItInItsGameOnTheListsOwnRow) {
  open(Json::array({serverPreference("1", "2", "1", "cA")}), {"1"});
  // What the edit screen posts after a save: the server's form, whose game sits in the character.
  base::NotificationCenter::defaultCenter().post("addPreference", nullptr, serverPreference("7", "2", "0", "cA"));
  ASSERT_EQ(sections(), (std::vector<std::vector<std::string>>{{"1", "7"}}));

  list_->didSelectRow(*list_->m_TableView, ui::IndexPath{0, 1});
  driver_.finishTransitions();
  auto* page = dynamic_cast<AddTeamMsgPushController*>(top());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->updatePreferInfoDic, (*list_->sectionList(0))[1]) << "the row itself, not a copy";
  EXPECT_FALSE(page->pushOpen);

  auto switched = std::make_shared<serving::AnswerGate>();
  server_.answerOnce("284", Answer::entity("ok").heldBy(switched));
  page->openAndCloseBtn(nullptr);
  ASSERT_TRUE(server_.waitForRequests("284", 1));
  // The list beneath sends the switch; the overlay shows on the page the user looks at.
  EXPECT_TRUE(page->hud->isShowing()) << "no overlay on the page while the switch is sent";
  EXPECT_NE(page->hud->window(), nullptr);
  switched->open();
  settle();
  EXPECT_EQ(server_.requests("284").back().params(), (Json{{"gameid", "2"}, {"preferenceId", "7"}, {"isOpen", "1"}}));
  EXPECT_EQ(isOpenAt(0, 1), "1");
  EXPECT_EQ(GameCommon::fieldText(*page->updatePreferInfoDic, "isOpen"), "1");
  EXPECT_EQ(isOpenAt(0, 0), "1");
}

}  // namespace

}  // namespace teams_fixture::team_msg_push_controller_test
