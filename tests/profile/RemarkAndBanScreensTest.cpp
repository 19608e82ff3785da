// The remark name editor and the moderator's ban screen against the fake application server:
// length limits, deleting a remark, the name index, leaving with text, and the ban's parameters.

#include <vector>

#include "UserPageFixture.h"
#include "profile/editor/PermissionsViewController.h"
#include "profile/page/SetRemarkNameViewController.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "widgets/ToastLabel.h"
#include "widgets/UIPlaceHolderTextView.h"

namespace remark_and_ban_screens_test {

namespace {

// Drives the remark editor and the ban screen directly, without taps on a real window, and checks
// what reaches the fake server and what is announced in the program. Each test queues the server's
// answer first, pushes a screen over the root, fills its fields, presses its button and then reads
// the recorded requests, the alert or the top screen. Saved remarks are also followed through the
// notification centre, whose payloads collect in a list the tests wait on.
class RemarkAndBanScreensTest : public UserPageTest {
 protected:
  // An empty alias opens the editor for a user without a remark. The nickname stays 张三, so an
  // index of Z in a test points to the nickname. The caller shares ownership of the editor and
  // keeps it alive after it is popped.
  std::shared_ptr<SetRemarkNameViewController> openEditor(const std::string& alias = "") {
    auto editor = std::make_shared<SetRemarkNameViewController>();
    editor->setUserId(kOther);
    editor->setNickName("张三");
    editor->setAlirName(alias);
    navigation_->pushViewController(editor, false);
    driver_.finishTransitions();
    return editor;
  }
  std::shared_ptr<PermissionsViewController> openBan() {
    auto screen = std::make_shared<PermissionsViewController>();
    screen->setFuserid(kOther);
    navigation_->pushViewController(screen, false);
    driver_.finishTransitions();
    return screen;
  }
  // Call this before saving, since an announcement posted earlier is not recorded.
  void watchRemarks() {
    base::NotificationCenter::defaultCenter().addObserver(
        this, "changeRemarkName", nullptr, [this](const base::Notification& note) { remarks_.push_back(note.userInfo); });
  }
  std::vector<Json> remarks_;
};

TEST_F(RemarkAndBanScreensTest, RemarksUpToSixWideCharactersAreSent) {
  struct Case {
    const char* text;
    bool sent;
  };
  // Twelve Latin letters pass just as six Chinese characters do, so a wide character weighs as
  // much as two narrow ones; the seventh wide one goes over.
  const std::vector<Case> cases = {
      {"abcdefghijkl", true},
      {"一二三四五六", true},
      {"一二三四五六七", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    server_.answerOnce("117", Answer::entity(""));
    // Requests pile up across the cases, so each case counts from where the last one ended.
    const size_t before = server_.requests("117").size();
    auto editor = openEditor();
    editor->m_remarkText()->setText(c.text);
    editor->okButtonClick();
    if (c.sent) {
      waitFor("117", before + 1);
      EXPECT_EQ(server_.requests("117").back().param("friendalias"), c.text);
    } else {
      ui::AlertView* alert = ui::AlertView::visibleAlert();
      ASSERT_NE(alert, nullptr);
      EXPECT_EQ(alert->message(), "备注名称最长6个汉字");
      alert->dismissWithClickedButtonIndex(0, false);
      // Gives a request sent by mistake time to arrive before the count is compared.
      settle();
      EXPECT_EQ(server_.requests("117").size(), before);
    }
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
  }
}

TEST_F(RemarkAndBanScreensTest, AnEmptiedRemarkIsDeletedUnderTheNicknamesIndex) {
  watchRemarks();
  server_.answerOnce("117", Answer::entity(""));
  auto editor = openEditor("老张");
  editor->m_remarkText()->setText("");
  editor->okButtonClick();
  // Saving an emptied field asks first; the request goes out after the confirmation.
  ASSERT_TRUE(driver_.pressAlertButton("确认"));
  waitFor("117");
  ASSERT_TRUE(test::pumpMainUntil([&] { return !remarks_.empty(); }));
  EXPECT_EQ(server_.requests("117").back().param("friendalias"), "");
  EXPECT_EQ(server_.requests("117").back().param("frienduserid"), kOther);
  // With the remark gone the key comes from the nickname: 张三 gives Z, where 老张 would have given L.
  EXPECT_EQ(remarks_.front(), (Json{{"remarkName", ""}, {"userId", kOther}, {"nameKey", "Z"}}));
  driver_.finishTransitions();
  EXPECT_EQ(top(), root_.get());
}

// The user leaves the editor (and confirms) before the server answers: the remark the server
// kept reaches the store and the lists all the same.
TEST_F(RemarkAndBanScreensTest, ARemarkAnsweredAfterTheEditorLeftIsStoredAndAnnounced) {
  watchRemarks();
  auto gate = std::make_shared<test::AnswerGate>();
  server_.answerOnce("117", Answer::entity("").heldBy(gate));
  auto editor = openEditor();
  editor->m_remarkText()->setText("老张");
  editor->okButtonClick();
  // The request must have left before the editor is popped, otherwise the test would not cover a
  // late answer.
  ASSERT_TRUE(server_.waitForRequests("117", 1));
  navigation_->popViewController(false);
  driver_.finishTransitions();
  // Drops the test's own reference, so that it does not keep the editor alive when the answer
  // comes.
  editor.reset();
  gate->open();
  ASSERT_TRUE(test::pumpMainUntil([&] { return !remarks_.empty(); }));
  EXPECT_EQ(remarks_.front(), (Json{{"remarkName", "老张"}, {"userId", kOther}, {"nameKey", "L"}}));
}

TEST_F(RemarkAndBanScreensTest, TheNameIndex) {
  EXPECT_EQ(SetRemarkNameViewController::getNameIndex("张三"), "Z");
  EXPECT_EQ(SetRemarkNameViewController::getNameIndex("bob"), "B");
  // The first character decides: an emoji in front gives 未知 although 小 follows it.
  EXPECT_EQ(SetRemarkNameViewController::getNameIndex("😀小王"), "未知");
  EXPECT_EQ(SetRemarkNameViewController::getNameIndex(""), "未知");
}

TEST_F(RemarkAndBanScreensTest, LeavingWithTextAsksEvenWithoutAChange) {
  auto editor = openEditor("老张");
  editor->backButtonClick(nullptr);
  ui::AlertView* alert = ui::AlertView::visibleAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->message(), "您的个人标签还未保存，确认要退出吗");
  ASSERT_TRUE(driver_.pressAlertButton("确认"));
  driver_.finishTransitions();
  EXPECT_EQ(top(), root_.get());

  // With an empty field the back button leaves at once, without a question.
  editor = openEditor("");
  editor->backButtonClick(nullptr);
  driver_.finishTransitions();
  EXPECT_EQ(ui::AlertView::visibleAlert(), nullptr);
  EXPECT_EQ(top(), root_.get());
}

TEST_F(RemarkAndBanScreensTest, TheBanSendsTheDaysTheBoxesAndTheReason) {
  server_.answerOnce("600", Answer::entity(""));
  auto screen = openBan();
  screen->dayTextview()->setText("3");
  // Box 2 is pressed twice and ends up off again, box 0 is never touched, so boxes 1 and 3 are
  // sent as "1".
  for (size_t box : {1u, 3u, 2u, 2u}) screen->checkBoxes()[box]->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  // A reason of blanks alone is accepted and sent untrimmed; only an empty one is refused, as the
  // next test shows.
  screen->ContentTextview()->setText("   ");
  screen->confirmButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  waitFor("600");
  // Compares the whole parameter set, so an extra or missing one fails too. The days go as a
  // number, the boxes as strings.
  EXPECT_EQ(server_.requests("600").back().params(),
            (Json{{"forbidPeriod", 3},
                  {"deleteDynamicMsg", "0"},
                  {"deleteDynamicComment", "1"},
                  {"deleteChannelContent", "0"},
                  {"deleteChannelComment", "1"},
                  {"forbidReason", "   "},
                  {"userid", kOther}}));
  driver_.finishTransitions();
  EXPECT_EQ(top(), root_.get());
}

TEST_F(RemarkAndBanScreensTest, AnIncompleteBanIsRefusedHere) {
  struct Case {
    const char* days;
    const char* reason;
  };
  // Each case leaves out one field, so both are shown to be required.
  for (const Case c : {Case{"", "刷屏"}, Case{"3", ""}}) {
    SCOPED_TRACE(std::string(c.days) + "|" + c.reason);
    auto screen = openBan();
    screen->dayTextview()->setText(c.days);
    screen->ContentTextview()->setText(c.reason);
    screen->confirmClick();
    // A missing toast reads as empty text and fails the comparison instead of crashing the test.
    EXPECT_EQ(screen->showLabel() ? screen->showLabel()->text() : "", "请完善封号信息");
    settle();
    EXPECT_TRUE(server_.requests("600").empty());
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
  }
}

}  // namespace

}  // namespace remark_and_ban_screens_test
