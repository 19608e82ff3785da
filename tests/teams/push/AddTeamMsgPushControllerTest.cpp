// The team-push form on the fake application server and the user's store: what it opens with,
// its checks, the rows that depend on the character, category and tags, the requests of a save
// and what follows, the server's errors, and the on/off button with and without the list.

#include "teams/push/AddTeamMsgPushController.h"

#include "TeamPushScreenFixture.h"
#include "base/NotificationCenter.h"
#include "teams/push/PowerableCell.h"
#include "teams/push/SelectCharacterCell.h"
#include "teams/push/SelectOtherCell.h"
#include "teams/push/TypeView.h"
#include "ui/ActionSheet.h"
#include "ui/Button.h"
#include "ui/ProgressHUD.h"
#include "ui/Switch.h"
#include "characters/views/CharacterView.h"

namespace teams_fixture::add_team_msg_push_controller_test {

namespace {

// Drives the team-push form inside the test process, with the fake server answering its requests.
// A test opens the form, feeds it choices by calling the methods that rows and choosers report to,
// presses save, then reads back row texts, alerts, recorded requests, notifications and the store.
// Because the choosers are bypassed, the order of the calls stands for the user's order:
// character, category, then keywords. The delegate declared here plays the list behind the form
// and keeps what it is told as "id:state", so "41:0" means preference 41 was switched off.
class List : public AddTeamMsgPushControllerDelegate {
 public:
  void changPushState(AddTeamMsgPushController&, const base::Json& preference, const std::string& open) override {
    told.push_back(GameCommon::fieldText(preference, "preferenceId") + ":" + open);
  }
  std::vector<std::string> told;
};

class AddTeamMsgPushTest : public TeamPushScreenTest {
 protected:
  // The form is released before the base fixture takes down what the form was working on.
  void TearDown() override {
    form_.reset();
    TeamPushScreenTest::TearDown();
  }

  // Each call replaces form_ with a new form. Its inputs are set before push(), so they are in
  // place when the form comes up, and settle() lets the requests of opening finish before a test
  // looks at rows. Without a list, switchelegate is null, which the on/off test relies on.
  void open(const std::string& type, const Json& preference = nullptr, List* list = nullptr, bool pushOpen = true) {
    form_ = std::make_shared<AddTeamMsgPushController>();
    form_->type = type;
    form_->updatePreferInfoDic = base::makeJsonRef(preference);
    form_->pushOpen = pushOpen;
    form_->switchelegate = list;
    push(form_);
    settle();
    window_->layoutIfNeeded();
  }
  ui::TableView& table() { return *form_->m_TableView; }
  // Asks the form to build the cell instead of searching the screen, so a row need not be visible.
  // A cell of another class gives "?", which fails the comparison with a readable value.
  std::string value(int64_t section, int64_t row) {
    auto cell = form_->cellForRow(table(), ui::IndexPath{section, row});
    if (auto other = std::dynamic_pointer_cast<SelectOtherCell>(cell)) return other->characterLable->text();
    if (auto character = std::dynamic_pointer_cast<SelectCharacterCell>(cell)) return character->characterLable->text();
    return "?";
  }
  void tap(int64_t section, int64_t row) {
    form_->didSelectRow(table(), ui::IndexPath{section, row});
    base::drainAllLoops();
  }
  // Gives the message and then each button title, joined by "|", as in "请选择角色|OK"; the alert's
  // title is not part of it. Reading also dismisses the alert through button 0, so the next check
  // sees a new alert or "".
  std::string alert() {
    auto* shown = ui::UiTestDriver::visibleAlert();
    if (shown == nullptr) return "";
    std::string text = shown->message();
    for (int64_t i = 0; i < shown->numberOfButtons(); ++i) text += "|" + shown->buttonTitleAtIndex(i);
    shown->dismissWithClickedButtonIndex(0, false);
    return text;
  }
  void ok() {
    form_->okButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    base::drainAllLoops();
  }
  // The chooser is made just to fill the argument. The character's id is built from the game, so
  // game "2" gives "c2", the characterId the request checks expect.
  void chooseCharacter(const std::string& gameId) {
    auto chooser = std::make_shared<CharacterView>(ui::Rect::make(0, 64, 320, 504));
    form_->selectCharacter(*chooser, Json{{"gameid", gameId}, {"id", "c" + gameId}, {"name", "晨风剑客"},
                                       {"simpleRealm", "艾欧尼亚"}});
  }
  // The stored preference (store form) the list or the inbox would hand over.
  Json storedPreference(const std::string& id, const Json& fields = Json::object()) {
    Json server = serverPreference(id);
    // The overrides go in before storing, so they pass through the store like the server's own
    // fields. The preference is read back under game "2".
    for (const auto& [key, v] : fields.items()) server[key] = v;
    storePreferences(Json::array({server}));
    return manager().queryPreferenceInfo("2", id);
  }

  std::shared_ptr<AddTeamMsgPushController> form_;
};

TEST_F(AddTeamMsgPushTest, AddingOpensEmptyAndAsksForCharacterCategoryAndKeywordsInTurn) {
  open("create");
  EXPECT_TRUE(shows(*form_->view(), "添加推送"));
  EXPECT_EQ(value(0, 1), "请选择角色");
  EXPECT_EQ(value(1, 0), "请选择分类");
  EXPECT_EQ(value(1, 1), "请选择关键字");
  EXPECT_EQ(value(2, 0), "不限");
  auto strength = std::dynamic_pointer_cast<PowerableCell>(form_->cellForRow(table(), ui::IndexPath{2, 1}));
  ASSERT_TRUE(strength);
  EXPECT_FALSE(strength->soundSwitch->isOn());
  // The row is built first, and openButton() is looked at after that.
  const auto openRow = form_->cellForRow(table(), ui::IndexPath{3, 0});
  ASSERT_TRUE(form_->openButton());
  EXPECT_TRUE(form_->openButton()->isHidden());

  ok();
  EXPECT_EQ(alert(), "请选择角色|OK");
  tap(1, 0);
  EXPECT_EQ(alert(), "请选择角色|OK");
  chooseCharacter("2");
  ok();
  EXPECT_EQ(alert(), "请选择分类|OK");
  tap(1, 1);
  EXPECT_EQ(alert(), "请选择分类|OK");

  // The category list drops its all-categories entry; a choice asks for its tags.
  tap(1, 0);
  // The request must have been sent before settle() can wait for its answer.
  ASSERT_TRUE(server_.waitForRequests("277", 1));
  settle();
  EXPECT_FALSE(form_->typeView->isHidden());
  EXPECT_EQ(form_->typeView->typeArray.size(), 2u);
  // Row 1 counts in the shortened list. It is 娱乐, whose id "4" goes out as typeId in the tag
  // request below.
  form_->typeView->didSelectRow(*form_->typeView->typeTableView, ui::IndexPath{0, 1});
  EXPECT_EQ(value(1, 0), "娱乐");
  ASSERT_TRUE(server_.waitForRequests("278", 1));
  settle();
  EXPECT_EQ(server_.requests("278").back().params(), (Json{{"gameid", "2"}, {"characterId", "c2"}, {"typeId", "4"}}));
  ok();
  EXPECT_EQ(alert(), "请选择关键字|OK");
  // None of the refused saves above reached the server.
  EXPECT_TRUE(server_.requests("282").empty());
}

TEST_F(AddTeamMsgPushTest, TheTagRowOpensWithTheTagsAndTheKeywordsFollowTheChoice) {
  open("create");
  chooseCharacter("2");
  form_->selectType(Json{{"constId", "3"}, {"value", "排位"}});
  ASSERT_TRUE(server_.waitForRequests("278", 1));
  settle();
  tap(1, 1);
  EXPECT_TRUE(form_->ifOpen);
  // The open tag row is an extra third row of section 1, at index 2.
  EXPECT_EQ(table().numberOfRows(1), 3);
  driver_.wait(1);
  EXPECT_FALSE(form_->hud->isShowing());
  // Four tags: two rows of buttons.
  EXPECT_EQ(form_->heightForRow(table(), ui::IndexPath{1, 2}), 85);
  // The flag tells whether the tag was already chosen: false adds it, true takes it out. The
  // leading space of " 上分" is dropped, and each keyword is followed by one space.
  form_->tagType(Json{{"value", " 上分"}}, false);
  form_->tagType(Json{{"value", "语音"}}, false);
  EXPECT_EQ(value(1, 1), "上分 语音 ");
  // Taking 上分 out leaves "语音 ", and choosing it again appends it, so the text follows the order of
  // choosing and not that of the tags.
  form_->tagType(Json{{"value", "上分"}}, true);
  form_->tagType(Json{{"value", "上分"}}, false);
  EXPECT_EQ(value(1, 1), "语音 上分 ");
  // The category row closes the tag row.
  tap(1, 0);
  EXPECT_FALSE(form_->ifOpen);
  EXPECT_EQ(table().numberOfRows(1), 2);

  struct Case {
    size_t tags;
    double height;
  };
  // Three buttons fit a row: the first row takes 50 and each further one 35. Six tags make two
  // rows, 50 + 35 = 85, and a seventh starts a third, 120. No tags give no height.
  for (const Case c : {Case{0, 0}, Case{3, 50}, Case{6, 85}, Case{7, 120}}) {
    form_->tagArray = Json::array();
    for (size_t i = 0; i < c.tags; ++i) form_->tagArray.push_back(Json{{"value", std::to_string(i)}});
    EXPECT_EQ(form_->heightForRow(table(), ui::IndexPath{1, 2}), c.height) << c.tags;
  }
  // Game "3" has no strength row.
  EXPECT_EQ(table().numberOfRows(2), 2);
  chooseCharacter("3");
  EXPECT_EQ(table().numberOfRows(2), 1);
  // Choosing another character drops the category chosen before, here 排位.
  EXPECT_EQ(value(1, 0), "请选择分类");
}

TEST_F(AddTeamMsgPushTest, TheGenderSheetIsBlackTranslucentAndItsCancelKeepsTheGender) {
  open("create");
  tap(2, 0);
  auto* sheet = ui::UiTestDriver::visibleActionSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->actionSheetStyle(), ui::ActionSheetStyle::BlackTranslucent);
  EXPECT_EQ(sheet->title(), "选择性别");
  ASSERT_TRUE(driver_.pressActionSheetButton("女"));
  EXPECT_EQ(value(2, 0), "女");
  tap(2, 0);
  ASSERT_TRUE(driver_.pressActionSheetButton("取消"));
  EXPECT_EQ(value(2, 0), "女");
  // Cancelling must not be taken for a choice: "1", set by 女, stays.
  EXPECT_EQ(form_->selectGender, "1");
}

TEST_F(AddTeamMsgPushTest, SavingSendsTheFormStoresTheAnswerTellsTheListAndCloses) {
  struct Case {
    std::string type;
    const char* code;
    const char* notification;
    const char* message;
  };
  for (const Case& c : {Case{"create", "282", "addPreference", "添加成功"},
                       Case{"update", "283", "updatePreference", "偏好更新成功"}}) {
    SCOPED_TRACE(c.type);
    std::vector<Json> posted;
    // The observer writes to this pass's own `posted`, so it is removed at the end of the pass,
    // before that vector is gone.
    base::NotificationCenter::defaultCenter().addObserver(
        this, c.notification, nullptr, [&](const base::Notification& n) {
          // Posted once the answer is stored.
          EXPECT_TRUE(manager().queryPreferenceInfo("2", "31").is_object());
          posted.push_back(n.userInfo);
        });
    Json answer = serverPreference("31");
    server_.answerOnce(c.code, Answer::entity(answer));
    if (c.type == "create") {
      open("create");
      chooseCharacter("2");
      form_->selectType(Json{{"constId", "3"}, {"value", "排位"}});
      form_->tagType(Json{{"value", "上分"}}, false);
      form_->tagType(Json{{"value", "语音"}}, false);
    } else {
      // The stored text has a double space and a trailing one, and the row shows it evened out.
      // The empty gender reads 不限 and is sent as "2"; the empty strength is sent as "0".
      open("update", storedPreference("31", {{"desc", "上分  语音 "}, {"forGirls", ""}, {"powerable", ""}}));
      EXPECT_EQ(value(0, 1), "夜雨星辰华东一区");
      EXPECT_EQ(value(1, 1), "上分 语音 ");
      EXPECT_EQ(value(2, 0), "不限");
      // When updating, the character row answers with a message and the saved character stays, as
      // the characterId sent below confirms.
      tap(0, 1);
      EXPECT_TRUE(shows(*window_, "不能更换角色"));
    }
    ok();
    // Waits for the notification and not just the request, since it comes after the answer is
    // stored.
    ASSERT_TRUE(test::pumpMainUntil([&] { return !posted.empty(); }));
    // The description goes out without the trailing space that the keyword row shows.
    Json expected{{"gameid", "2"},       {"characterId", c.type == "create" ? "c2" : "c2"},
                  {"description", "上分 语音"}, {"typeId", "3"},
                  {"forGirls", "2"},     {"powerable", "0"}};
    if (c.type == "update") expected["preferenceId"] = "31";
    EXPECT_EQ(server_.requests(c.code).back().params(), expected);
    EXPECT_EQ(posted.front(), answer);
    // Looked for in the whole window, because the form is closing by now.
    EXPECT_TRUE(shows(*window_, c.message));
    driver_.finishTransitions();
    EXPECT_EQ(top(), root_.get());
    base::NotificationCenter::defaultCenter().removeObserver(this);
    driver_.wait(2);
    // Both passes use id "31", so the store is emptied between them.
    clearStore();
  }
}

// One form goes through all the cases, so each failed save must leave it filled in for the next.
// Code "1000124" gives an alert with two buttons, "1000001" one with a single button, and an
// expired session none from the form.
TEST_F(AddTeamMsgPushTest, ServerErrorsShowTheirAlertsAndKeepTheForm) {
  struct Case {
    Answer answer;
    std::string alert;
  };
  const std::vector<Case> cases = {{Answer::entity("推送已满", "1000124"), "推送已满|取消|确定"},
                                   {Answer::entity("不行", "1000001"), "不行|确定"},
                                   {Answer::expiredSession(), ""}};
  open("create");
  chooseCharacter("2");
  form_->selectType(Json{{"constId", "3"}, {"value", "排位"}});
  form_->tagType(Json{{"value", "上分"}}, false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alert);
    server_.answerOnce("282", c.answer);
    // Requests pile up over the cases, so each waits for one more than it found.
    const size_t before = server_.requests("282").size();
    ok();
    ASSERT_TRUE(server_.waitForRequests("282", before + 1));
    settle();
    EXPECT_EQ(alert(), c.alert);
    EXPECT_EQ(top(), form_.get());
    EXPECT_EQ(value(1, 1), "上分 ");
  }
}

TEST_F(AddTeamMsgPushTest, TheOnOffButtonGoesThroughTheListOrSendsItselfOnlyOnSuccess) {
  // With the list: it hears of the change and the button flips at once.
  List list;
  open("update", storedPreference("41"), &list, true);
  const auto openRow = form_->cellForRow(table(), ui::IndexPath{3, 0});
  ASSERT_TRUE(form_->openButton());
  EXPECT_FALSE(form_->openButton()->isHidden());
  form_->openAndCloseBtn(nullptr);
  EXPECT_EQ(list.told, std::vector<std::string>{"41:0"});
  EXPECT_FALSE(form_->pushOpen);
  EXPECT_TRUE(shows(*window_, "关闭成功"));
  // With a list present, the form leaves the request to it and sends no "284" itself.
  EXPECT_TRUE(server_.requests("284").empty());
  navigation_->popViewController(false);
  driver_.finishTransitions();
  driver_.wait(2);

  // Without it (from the team assistant): "284" is sent here; the button flips on success only.
  open("update", storedPreference("42", {{"isOpen", "0"}}), nullptr, false);
  server_.answerOnce("284", Answer::entity("不行", "1000001"));
  form_->openAndCloseBtn(nullptr);
  ASSERT_TRUE(server_.waitForRequests("284", 1));
  settle();
  // The refusal leaves the state off, so the second press asks for "1" again.
  EXPECT_FALSE(form_->pushOpen);
  EXPECT_EQ(alert(), "不行|确定");
  server_.answerOnce("284", Answer::entity("ok"));
  form_->openAndCloseBtn(nullptr);
  ASSERT_TRUE(server_.waitForRequests("284", 2));
  settle();
  // isOpen carries the state wanted, not the present one.
  EXPECT_EQ(server_.requests("284").back().params(), (Json{{"gameid", "2"}, {"preferenceId", "42"}, {"isOpen", "1"}}));
  EXPECT_TRUE(form_->pushOpen);
  EXPECT_TRUE(shows(*window_, "开启成功"));
  // Success is written to the store too, not just to the form.
  EXPECT_EQ(GameCommon::fieldText(manager().queryPreferenceInfo("2", "42"), "isOpen"), "1");
}

TEST_F(AddTeamMsgPushTest, TheCategoryListShowsAllButTheFirstAndHandsTheRowOverUnchanged) {
  auto view = std::make_shared<TypeView>(ui::Rect::make(0, 64, 320, 504));
  TypeView& types = *view;
  struct Chooser : TypeDelegate {
    void selectType(const base::Json& type) override { chosen.push_back(type); }
    std::vector<Json> chosen;
  } chooser;
  types.typeDelegate = &chooser;
  Json given = Json::array({{{"constId", "0"}, {"value", "全部"}},
                            {{"constId", "3"}, {"value", "排位"}},
                            {{"constId", "4"}},
                            {{"constId", "5"}, {"value", "副本"}, {"mask", "10"}}});
  types.setDate(given);
  // setDate() works on the caller's own array: four entries become three.
  EXPECT_EQ(given.size(), 3u) << "the given list loses its first entry";
  EXPECT_EQ(types.numberOfRows(*types.typeTableView, 0), 3);
  EXPECT_FALSE(types.typeTableView->isHidden());
  // The entry without a "value" shows an empty text and still keeps its row.
  EXPECT_EQ(types.cellForRow(*types.typeTableView, ui::IndexPath{0, 1})->textLabel()->text(), "");
  types.didSelectRow(*types.typeTableView, ui::IndexPath{0, 2});
  ASSERT_EQ(chooser.chosen.size(), 1u);
  // Row 2 is the fourth entry given, handed over whole, including the "mask" that the list does
  // not show.
  EXPECT_EQ(chooser.chosen[0], (Json{{"constId", "5"}, {"value", "副本"}, {"mask", "10"}}));
}

}  // namespace

}  // namespace teams_fixture::add_team_msg_push_controller_test
