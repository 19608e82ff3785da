// The team's settings page against the fake application server: the count of the description,
// the labels of the grid appended to it, the return key, and saving with its checks and outcome.

#include "TeamsFixture.h"
#include "app/GameCommon.h"
#include "teams/EditInfoViewController.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/Color.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/TextView.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"
#include "profile/views/TagCell.h"

namespace teams_fixture::edit_info_view_controller_test {

namespace {

// Stands in for the screen that opened the page and counts how often the page reports a saved
// change.
class Opener : public editInfoDelegate {
 public:
  void refreshMyTeamInfoWithViewController(EditInfoViewController& controller) override { ++refreshed; }
  int refreshed = 0;
};

class EditInfoTest : public TeamsTest {
 protected:
  // Takes the screen down from the inside out: alerts, then the page, the navigation and the
  // window. The loops are drained before the defaults are cleaned, so that work still waiting
  // cannot write a key after its removal.
  void TearDown() override {
    driver_.wait(2);
    while (ui::UiTestDriver::visibleAlert())
      ui::UiTestDriver::visibleAlert()->dismissWithClickedButtonIndex(0, false);
    page_.reset();
    navigation_.reset();
    window_.reset();
    base::drainAllLoops();
    // A copy of the defaults is walked, so removing keys inside the loop does not disturb the
    // iteration. The stored labels are found by "279" or "Lable" in the key.
    const Json all = base::UserDefaults::standard().dictionaryRepresentation();
    for (const auto& [key, value] : all.items())
      if (key.find("279") != std::string::npos || key.find("Lable") != std::string::npos)
        base::UserDefaults::standard().removeObjectForKey(key);
    TeamsTest::TearDown();
  }

  // The page over a root screen, its labels answered with `labels`.
  void open(const std::string& description, const Json& labels) {
    // The labels are asked for when the page opens, so their answer must be in place before the
    // push. It is a standing answer, because one test opens several pages.
    server_.answer("279", Answer::entity(labels));
    window_ = std::make_shared<ui::Window>();
    navigation_ = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    navigation_->setNavigationBarHidden(true);
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
    page_ = std::make_shared<EditInfoViewController>();
    // All ids, the description and the delegate are set before the push, since opening the page
    // already uses them for the label request.
    page_->setItemId("r1");
    page_->setFirstStr(description);
    page_->setGameid("2");
    page_->setCharacterId("c1");
    page_->setTypeId("3");
    page_->setDelegate(&opener_);
    navigation_->pushViewController(page_, false);
    driver_.finishTransitions();
    ASSERT_TRUE(test::pumpMainUntil([&] { return !server_.requests("279").empty(); }));
    settle();
    // Without a layout the grid may have no cells to tap and the count label no final frame.
    window_->layoutIfNeeded();
  }

  static Json labels(const std::vector<std::string>& values) {
    Json list = Json::array();
    for (const auto& value : values) list.push_back(Json{{"constId", "1"}, {"value", value}});
    return list;
  }
  // Taps the button inside the cell, as a user would. A failed assertion leaves only this helper,
  // so the test goes on to its own checks.
  void tapLabel(int64_t index) {
    auto cell = std::dynamic_pointer_cast<TagCell>(
        page_->customPhotoCollectionView()->cellForItem(ui::IndexPath{0, index}));
    ASSERT_NE(cell, nullptr);
    cell->bgImgView()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  }
  std::string text() const { return page_->firstTextView()->text(); }
  void save() { page_->saveButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside); }
  // An empty string means that no alert is up.
  static std::string alertMessage() {
    auto* alert = ui::UiTestDriver::visibleAlert();
    return alert ? alert->message() : "";
  }

  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::NavigationController> navigation_;
  std::shared_ptr<EditInfoViewController> page_;
  Opener opener_;
  ui::UiTestDriver driver_;
};

// The count goes by characters, not bytes: ten Chinese characters and "ab" are 12, which leaves
// 18. With 20 more it is 32, so the label shows -2 in red. An empty description leaves the full 30
// in black.
TEST_F(EditInfoTest, TheCountShowsWhatIsLeftRedBelowZero) {
  struct Case {
    std::string description;
    const char* count;
    bool red;
  };
  for (const Case& c :
       {Case{"一二三四五六七八九十ab", "18/30", false},
        Case{std::string(20, 'x') + "一二三四五六七八九十ab", "-2/30", true}, Case{"", "30/30", false}}) {
    SCOPED_TRACE(c.count);
    open(c.description, Json::array());
    EXPECT_EQ(page_->m_ziNumLabel()->text(), c.count);
    EXPECT_EQ(page_->m_ziNumLabel()->textColor(), c.red ? ui::Color::redColor() : ui::Color::black());
    // The right edge stays 20 from the window's edge whatever the width of the text.
    EXPECT_DOUBLE_EQ(page_->m_ziNumLabel()->frame().maxX(), window_->bounds().width() - 20);
    navigation_->popViewController(false);
    driver_.finishTransitions();
  }
  const auto request = server_.requests("279").back();
  EXPECT_EQ(request.param("gameid"), "2");
  EXPECT_EQ(request.param("typeId"), "3");
  EXPECT_EQ(request.param("characterId"), "c1");
}

TEST_F(EditInfoTest, ALabelIsAppendedOnlyWhileTheDescriptionStaysWithinThirty) {
  open("", labels({"abc", "defg", "xyz"}));
  ASSERT_EQ(page_->customPhotoCollectionView()->numberOfItems(0), 3);
  auto cell = std::dynamic_pointer_cast<TagCell>(
      page_->customPhotoCollectionView()->cellForItem(ui::IndexPath{0, 1}));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->titleLabel()->text(), "defg");
  // The first label goes in without a blank before it, as the description is empty: 3 characters,
  // 27 left.
  tapLabel(0);
  EXPECT_EQ(text(), "abc");
  EXPECT_EQ(page_->m_ziNumLabel()->text(), "27/30");

  page_->firstTextView()->setText("xyz");
  // A blank is put between existing text and the label, and it counts towards the thirty.
  tapLabel(0);
  EXPECT_EQ(text(), "xyz abc");

  // 13 letters and 13 Chinese characters make 26. "defg" would need 26 + 1 + 4 = 31 and is dropped
  // without an alert; "xyz" needs 26 + 1 + 3 = 30 and just fits.
  const std::string twentySix = std::string(13, 'a') + "一二三四五六七八九十一二三";
  page_->firstTextView()->setText(twentySix);
  tapLabel(1);
  EXPECT_EQ(text(), twentySix) << "31 with the blank";
  EXPECT_EQ(ui::UiTestDriver::visibleAlert(), nullptr);
  tapLabel(2);
  EXPECT_EQ(text(), twentySix + " xyz") << "exactly 30";
}

TEST_F(EditInfoTest, TheReturnKeyEndsEditingWithoutALineBreak) {
  open("开黑", Json::array());
  auto& box = *page_->firstTextView();
  // The range {2, 0} is an insertion at the end of the two characters. The method only answers
  // whether the change may happen, so the text itself stays as it was.
  EXPECT_FALSE(page_->shouldChangeTextInRange(box, ui::TextRange{2, 0}, "\n"));
  EXPECT_TRUE(page_->shouldChangeTextInRange(box, ui::TextRange{2, 0}, "了"));
  EXPECT_EQ(text(), "开黑");
}

TEST_F(EditInfoTest, SavingChecksTheLengthSendsOnceAndLeavesOnSuccess) {
  // 21 letters and 10 Chinese characters are 31, one too many. The alert comes before any request.
  const std::string thirtyOne = std::string(21, 'a') + "一二三四五六七八九十";
  open(thirtyOne, Json::array());
  save();
  EXPECT_EQ(alertMessage(), EditInfoViewController::kTooLongText);
  ui::UiTestDriver::visibleAlert()->dismissWithClickedButtonIndex(0, false);
  settle();
  EXPECT_TRUE(server_.requests("274").empty());

  const std::string thirty = std::string(20, 'a') + "一二三四五六七八九十";
  page_->firstTextView()->setText(thirty);
  // Held until the second tap came while the save was under way.
  auto bothTaps = std::make_shared<test::AnswerGate>();
  // The gate holds the answer back, so the second tap surely falls into the first save. Without it
  // the save could be over before the second tap, which would then be a new save.
  server_.answerOnce("274", Answer::entity("").heldBy(bothTaps));
  save();
  EXPECT_TRUE(page_->isOnClick());
  EXPECT_TRUE(page_->hud->isShowing());
  EXPECT_EQ(page_->hud->labelText(), "保存中...");
  save();
  bothTaps->open();
  // The delegate's call marks success; the page leaves the stack around the same time, so the
  // transition is finished before the stack is checked.
  ASSERT_TRUE(test::pumpMainUntil([&] { return opener_.refreshed == 1; }));
  driver_.finishTransitions();
  ASSERT_EQ(server_.requests("274").size(), 1u) << "the second tap sends nothing";
  const auto request = server_.requests("274").back();
  EXPECT_EQ(request.param("roomId"), "r1");
  EXPECT_EQ(request.param("description"), thirty);
  EXPECT_EQ(request.param("gameid"), "2");
  EXPECT_EQ(navigation_->viewControllers().size(), 1u) << "the page left";
  // The fixture still holds the page after it was popped, which is why its notice can be read
  // here.
  ASSERT_NE(page_->showWindowView(), nullptr);
  auto* notice = dynamic_cast<ui::Label*>(page_->showWindowView()->subviews().at(1).get());
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->text(), "修改成功");
}

TEST_F(EditInfoTest, AFailedSaveStaysForAnotherTryAndAnEmptyDescriptionIsSent) {
  open("来打排位", Json::array());
  server_.answerOnce("274", Answer::entity("只有队长可以修改队伍", "100"));
  save();
  ASSERT_TRUE(server_.waitForRequests("274", 1));
  settle();
  EXPECT_EQ(alertMessage(), "只有队长可以修改队伍");
  ui::UiTestDriver::visibleAlert()->dismissWithClickedButtonIndex(0, false);
  // The flag blocks further taps while a save is under way, so a failure has to clear it or the
  // retry below would send nothing.
  EXPECT_FALSE(page_->isOnClick());
  EXPECT_EQ(navigation_->viewControllers().size(), 2u);
  EXPECT_EQ(opener_.refreshed, 0);

  page_->firstTextView()->setText("");
  // This code stands for an expired session. It raises no alert on this page, unlike the refusal
  // with "100" above, whose message is shown.
  server_.answerOnce("274", Answer::entity("登录已过期", "100001"));
  save();
  ASSERT_TRUE(server_.waitForRequests("274", 2));
  settle();
  EXPECT_EQ(server_.requests("274").back().param("description"), "");
  EXPECT_EQ(ui::UiTestDriver::visibleAlert(), nullptr) << "the expired session shows nothing here";
}

}  // namespace

}  // namespace teams_fixture::edit_info_view_controller_test
