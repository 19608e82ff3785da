// The nickname, signature and birthday editors against the fake application server: the length
// rules, what "104" carries, what is stored and announced, the star signs and the age limit.

#include <vector>
#include <fmt/format.h>

#include "OwnProfileFixture.h"
#include "base/Clock.h"
#include "base/Date.h"
#include "base/NotificationCenter.h"
#include "profile/editor/BirthdayViewController.h"
#include "profile/editor/EditMessageViewController.h"
#include "store/DataStoreManager.h"
#include "ui/DatePicker.h"
#include "ui/Label.h"
#include "ui/Pasteboard.h"
#include "ui/TextView.h"

namespace field_editors_test {

namespace {

// The fixture stands in for the screens behind the editors: it is the delegate of both and, after
// watchUpdates(), an observer of the update notification, and it records what each channel
// delivers. A test queues the answer to "104", opens an editor, saves, waits for the request and
// then compares the request, the records and the alert with what it expects. The records and the
// server's request list grow through a whole test, so loops compare against counts taken before
// each save. Loops also pop back to the root screen, so that each case starts from there.
class FieldEditorsTest : public OwnProfileTest, public editMessageDelegate, public BirthdayVCDelegate {
 protected:
  // The notification center outlives the fixture and the handler captures this, so the observer
  // has to go before the fixture does.
  void TearDown() override {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    OwnProfileTest::TearDown();
  }
  void changeMessageWithType(int64_t type, const std::string& text) override { told_.emplace_back(type, text); }
  void saveBirthDay(const std::string& birthDay) override { birthdays_.push_back(birthDay); }

  // The type picks the field the text is saved to: 1 goes out as "nickname", 3 as "signature".
  std::shared_ptr<EditMessageViewController> openText(int64_t type, const std::string& text = "") {
    auto editor = std::make_shared<EditMessageViewController>();
    editor->setEditType(type);
    editor->setPlaceHold(text);
    editor->setDelegate(this);
    return show(editor);
  }
  std::shared_ptr<BirthdayViewController> openBirthday(const std::string& birthday) {
    auto editor = std::make_shared<BirthdayViewController>();
    editor->setBirthDay(birthday);
    editor->setDelegate(this);
    return show(editor);
  }
  void watchUpdates() {
    base::NotificationCenter::defaultCenter().addObserver(
        this, "kUpdataUserInfoFromNet", nullptr, [this](const base::Notification& note) { updates_.push_back(note.userInfo); });
  }
  // Reading the alert also dismisses it, so one case cannot find the alert of the case before. No
  // alert gives "", which makes an empty result the check that none was shown.
  std::string alertMessage() {
    ui::AlertView* alert = ui::AlertView::visibleAlert();
    const std::string message = alert ? alert->message() : "";
    if (alert) alert->dismissWithClickedButtonIndex(0, false);
    return message;
  }

  std::vector<std::pair<int64_t, std::string>> told_;
  std::vector<std::string> birthdays_;
  // Stays empty unless the test called watchUpdates() before saving.
  std::vector<Json> updates_;
};

TEST_F(FieldEditorsTest, NicknamesAreCountedInWideCharacters) {
  struct Case {
    const char* text;
    bool sent;
  };
  // The limit is 12 narrow letters or 6 Chinese characters, a Chinese one counting as two. 13
  // letters are one letter over and 7 characters are two over, and both read as 1 字 too many, so a
  // half counts up.
  const std::vector<Case> cases = {
      {"abcdefghijkl", true}, {"abcdefghijk", true}, {"一二三四五六", true}, {"abcdefghijklm", false}, {"一二三四五六七", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.sent) server_.answerOnce("104", Answer::entity(Json{{"id", kMe}, {"nickname", c.text}}));
    const size_t sent = server_.requests("104").size();
    auto editor = openText(1);
    editor->m_contentTextView()->setText(c.text);
    // The text is set by code rather than typed, so the count label is brought up to date here
    // before it is read.
    editor->refreshZiLabelText();
    if (c.sent) {
      EXPECT_EQ(editor->m_ziNumLabel()->textColor(), ui::Color::gray());
      editor->saveChanged();
      waitFor("104", sent + 1);
    } else {
      EXPECT_EQ(editor->m_ziNumLabel()->text(), "已超过1字");
      EXPECT_EQ(editor->m_ziNumLabel()->textColor(), ui::Color::redColor());
      editor->saveChanged();
      EXPECT_EQ(alertMessage(), "输入字数超过上限，请修改！");
      // Time for a request to arrive, so that the unchanged count below means something.
      settle();
      EXPECT_EQ(server_.requests("104").size(), sent);
    }
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
  }
}

// Two letters make one 字 and the limit is 140: 270 letters are 135, which leaves 5. Twelve more
// would make 282 letters, or 141, and nothing of that paste is taken; ten more make exactly 280,
// which still fits.
TEST_F(FieldEditorsTest, ASignatureRefusesAPastePastTheLimitWhole) {
  auto editor = openText(3, std::string(270, 'a'));
  EXPECT_EQ(editor->m_ziNumLabel()->text(), "还可以输入5字");
  auto& input = *editor->m_contentTextView();
  // An empty selection at the end makes the paste append instead of replace. The byte size serves
  // as the position because the text is plain ASCII.
  input.setSelectedRange({input.text().size(), 0});
  ui::Pasteboard::general().setString(std::string(12, 'b'));
  input.paste();
  EXPECT_EQ(input.text(), std::string(270, 'a')) << "12 letters more would make 141";
  ui::Pasteboard::general().setString(std::string(10, 'b'));
  input.paste();
  EXPECT_EQ(input.text(), std::string(270, 'a') + std::string(10, 'b'));
  EXPECT_EQ(editor->m_ziNumLabel()->text(), "还可以输入0字");
}

TEST_F(FieldEditorsTest, BlankTextIsRefusedAndTypedTextIsSentAsItIs) {
  watchUpdates();
  auto editor = openText(1, "晨风");
  editor->m_contentTextView()->setText(" \n  ");
  editor->saveChanged();
  EXPECT_EQ(alertMessage(), "请输入有效的文字！");
  // The reply carries a birthdate that was not sent, which tells the announced change apart from
  // the reply: updates_ must hold the sent fields alone.
  server_.answerOnce("104", Answer::entity(Json{{"id", kMe}, {"nickname", " 夜雨 "}, {"birthdate", "20010203"}}));
  editor->m_contentTextView()->setText(" 夜雨 ");
  editor->saveChanged();
  waitFor("104", 1);
  // Index 0 being the nickname also shows that the blank text sent nothing.
  EXPECT_EQ(server_.requests("104")[0].params(), (Json{{"userId", kMe}, {"nickname", " 夜雨 "}}));
  ASSERT_EQ(updates_.size(), 1u);
  EXPECT_EQ(updates_[0], (Json{{"userId", kMe}, {"nickname", " 夜雨 "}}));
  EXPECT_EQ(told_, (std::vector<std::pair<int64_t, std::string>>{{1, " 夜雨 "}}));
  driver_.finishTransitions();
  EXPECT_EQ(top(), root_.get());
  // Polled, since the record may reach the store after the editor has closed. Read back through
  // fieldText, the name has lost its surrounding blanks, although the request and the delegate had
  // them.
  ASSERT_TRUE(test::pumpMainUntil(
      [] { return GameCommon::fieldText(DataStoreManager::getUserInfoFromDbByUserid(kMe), "nickname") == "夜雨"; }))
      << "stored under the user's id";
}

TEST_F(FieldEditorsTest, AnAnswerThatIsNoRecordStoresNothingButStillTellsAndCloses) {
  watchUpdates();
  // The entity is a plain string instead of an object, so there are no fields to store or
  // announce.
  server_.answerOnce("104", Answer::entity("ok"));
  auto editor = openText(3, "");
  editor->m_contentTextView()->setText("新签名");
  editor->saveChanged();
  waitFor("104", 1);
  EXPECT_EQ(server_.requests("104")[0].params(), (Json{{"userId", kMe}, {"signature", "新签名"}}));
  EXPECT_TRUE(updates_.empty());
  EXPECT_EQ(told_, (std::vector<std::pair<int64_t, std::string>>{{3, "新签名"}}));
  driver_.finishTransitions();
  EXPECT_EQ(top(), root_.get());
  // No record at all and a record without a signature both count as nothing stored.
  EXPECT_TRUE(DataStoreManager::getUserInfoFromDbByUserid(kMe).is_null() ||
              GameCommon::fieldText(DataStoreManager::getUserInfoFromDbByUserid(kMe), "signature").empty());
}

TEST_F(FieldEditorsTest, StarSignsChangeOnTheirBoundaries) {
  struct Case {
    int month;
    int day;
    const char* sign;
  };
  // The pairs are the last day of one sign and the first day of the next. A month of 13 or a day
  // of 0 gives an empty sign.
  const std::vector<Case> cases = {{1, 20, "摩羯座"},  {1, 21, "水瓶座"},  {2, 18, "水瓶座"}, {2, 19, "双鱼座"},
                                   {10, 23, "天枰座"}, {10, 24, "天蝎座"}, {12, 21, "射手座"}, {12, 22, "摩羯座"},
                                   {13, 1, ""},        {4, 0, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.month) + "-" + std::to_string(c.day));
    EXPECT_EQ(BirthdayViewController::getAstroWithMonth(c.month, c.day), c.sign);
  }
  auto editor = openBirthday("20010121");
  EXPECT_EQ(editor->xingzuoLB()->text(), "水瓶座");
}

TEST_F(FieldEditorsTest, AgesCountCalendarYearsAndAHundredIsRefused) {
  watchUpdates();
  // A birthday so many years back from today, moved by some days (+1: a day later, the birthday
  // of this year still to come).
  const auto yearsAgo = [](int years, int days) {
    const base::DateComponents today = base::dateComponents(base::now());
    const auto noonOf = [&](int day) {
      // Noon keeps the date right when whole days of 86400 seconds are added across a clock change
      // of an hour.
      return base::parseDate(fmt::format("{:04}{:02}{:02}12", today.year - years, today.month, day), "yyyyMMddHH");
    };
    // The 28th steps in when today's day does not exist in that year, as with 29 February in a
    // common year.
    const double date = noonOf(today.day).value_or(noonOf(28).value_or(0));
    return base::formatDate(date + days * 86400.0, "yyyyMMdd");
  };
  // 36500 days fall 24 or 25 days short of a hundred calendar years, so that birthday still gives
  // 99. An age of exactly 100 is already refused.
  struct Case {
    std::string birthday;
    const char* age;
    bool sent;
  };
  // The leap days of a century (a 365-day year would count 36500 days as a hundred) do not count.
  const std::vector<Case> cases = {{yearsAgo(100, 0), "100", false},
                                   {yearsAgo(100, 1), "99", true},
                                   {base::formatDate(base::now() - 36500 * 86400.0, "yyyyMMdd"), "99", true},
                                   {yearsAgo(36, 7), "35", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.birthday);
    const std::string birthday = c.birthday;
    if (c.sent) server_.answerOnce("104", Answer::entity(Json{{"id", kMe}, {"birthdate", birthday}}));
    const size_t sent = server_.requests("104").size();
    const size_t told = birthdays_.size();
    const size_t announced = updates_.size();
    auto editor = openBirthday(birthday);
    EXPECT_EQ(editor->ageLB()->text(), c.age);
    editor->saveBirthday();
    if (!c.sent) {
      EXPECT_EQ(alertMessage(), "请输入100以下的年龄");
      settle();
      EXPECT_EQ(server_.requests("104").size(), sent);
    } else {
      waitFor("104", sent + 1);
      EXPECT_EQ(server_.requests("104").back().params(), (Json{{"userId", kMe}, {"birthdate", birthday}}));
      ASSERT_EQ(birthdays_.size(), told + 1);
      EXPECT_EQ(birthdays_.back(), birthday);
      ASSERT_EQ(updates_.size(), announced + 1);
      // The store is polled because the announcement can come before the record is written.
      ASSERT_TRUE(test::pumpMainUntil([&] {
        return GameCommon::fieldText(DataStoreManager::getUserInfoFromDbByUserid(kMe), "birthdate") == birthday;
      }));
    }
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
  }
}

TEST_F(FieldEditorsTest, AnExpiredSessionShowsNoAlertButARefusalDoes) {
  struct Case {
    const char* name;
    Answer answer;
    // Empty stands for no alert, as alertMessage() returns it.
    std::string message;
  };
  const std::vector<Case> cases = {{"refused", Answer::entity("生日格式不对", "1"), "生日格式不对"},
                                   {"expired", Answer::expiredSession(), ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.answerOnce("104", c.answer);
    const size_t sent = server_.requests("104").size();
    auto editor = openBirthday("20010203");
    editor->saveBirthday();
    waitFor("104", sent + 1);
    EXPECT_EQ(alertMessage(), c.message);
    // After either failure the editor stays on top with the birthday still in it.
    EXPECT_EQ(top(), editor.get());
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
  }
}

}  // namespace

}  // namespace field_editors_test
