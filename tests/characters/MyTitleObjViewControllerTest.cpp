// The managing of the shown title on the fake application server, which keeps the titles' hide
// flags as the real one does: the silent repair when none is shown, the eye rules with one and
// with several shown titles, the pause after a change, a refused change, what a row shows and
// opens, and an empty list.

#include <map>
#include <mutex>

#include "characters/BindingFixture.h"
#include "characters/CharacterAndTitleService.h"
#include "characters/MyTitleObjShowCell.h"
#include "characters/MyTitleObjViewController.h"
#include "characters/TitleObjDetailViewController.h"
#include "messages/MessageScreens.h"
#include "ui/Color.h"
#include "ui/ImageView.h"
#include "ui/ProgressHUD.h"

namespace my_title_obj_view_controller_test {

namespace {

using base::Json;

// Builds one title as the server lists it, all fields derived from the id: "7" gives character c7
// and title t7. The entry's own id and that of its titleObj differ, so a request shows which of
// them was sent. In hide, "0" means shown and "1" hidden.
Json titleEntry(const std::string& id, const std::string& hide, const std::string& name, const std::string& rarenum) {
  return Json{{"id", id},
              {"hide", hide},
              {"gameid", "2"},
              {"charactername", "角色" + id},
              {"characterid", "c" + id},
              {"titleId", "t" + id},
              {"userid", "10001"},
              {"sortnum", id},
              {"titleObj", {{"id", "t" + id}, {"title", name}, {"rarenum", rarenum}, {"gameid", "2"}}}};
}

// Lets the tests follow one change in three places: the server's flags, the stored flags and the
// lit eyes. They are written as strings with one character per title, and a lit eye is "1" where
// its hide flag is "0", so "100" lit goes with "011" stored.
class MyTitleObjViewControllerTest : public characters_test::BindingTest {
 protected:
  void TearDown() override {
    screen_.reset();
    characters_test::BindingTest::TearDown();
  }

  // The server keeps the flags: "352" lists them, "353" shows one and hides the others.
  void serve(const Json& titles) {
    {
      // The answers below read and change the same list while the test runs, so every use here
      // takes the lock.
      std::lock_guard lock(mutex_);
      titles_ = titles;
    }
    server_.answerWith("352", [this](const serving::ScriptedAppServer::Request&) {
      std::lock_guard lock(mutex_);
      return Answer::entity(titles_);
    });
    server_.answerWith("353", [this](const serving::ScriptedAppServer::Request& request) {
      std::lock_guard lock(mutex_);
      // Refuses before the flags are touched, so the server's list stays as it was.
      if (refuse_) return Answer::entity("修改失败了", "100030");
      const std::string shown = request.param("titleShipId");
      // Exactly the entry with the sent id is shown and the rest are hidden: with "3", the flags
      // 0,1,1 become 1,1,0.
      for (auto& title : titles_) title["hide"] = GameCommon::fieldText(title, "id") == shown ? "0" : "1";
      return Answer::entity("");
    });
  }
  // The stored titles, then the screen pushed and both first answers in.
  void openWith(const Json& stored, const Json& served) {
    serve(served);
    // An empty list is not saved, so such a test starts with nothing stored by this helper. Saving
    // finishes later than the call, hence the wait until all titles can be read back.
    if (!stored.empty()) {
      CharacterAndTitleService::singleton().saveTitlesOrdered(stored, kUser);
      ASSERT_TRUE(settle([&] { return storedTitles().size() == stored.size(); }));
    }
    below_ = open<BaseViewController>();
    screen_ = std::make_shared<MyTitleObjViewController>();
    stack()->pushViewController(screen_, false);
    driver_.finishTransitions();
    ASSERT_TRUE(server_.waitForRequests("352", 1));
    // The request having arrived does not mean its answer was handled; the progress display going
    // away marks that.
    ASSERT_TRUE(settle([&] { return !screen_->hud->isShowing(); }));
  }
  static Json storedTitles() { return CharacterAndTitleService::singleton().getTitlesOrderdFromDBWithUserId(kUser); }
  std::string storedHides() {
    std::string hides;
    for (const auto& title : storedTitles()) hides += GameCommon::fieldText(title, "hide");
    return hides;
  }
  MyTitleObjShowCell* row(int64_t index) {
    // The table makes its cells during layout, so without this a row could be missing or still
    // show the state before a reload.
    screen_->m_showTitleObjTable->layoutIfNeeded();
    return dynamic_cast<MyTitleObjShowCell*>(screen_->m_showTitleObjTable->cellForRow({0, index}).get());
  }
  // A row without a cell counts as not lit.
  std::string litEyes() {
    std::string lit;
    for (int64_t i = 0; i < static_cast<int64_t>(screen_->m_showDataArray.size()); ++i)
      lit += row(i) && row(i)->eyeBtn->isSelected() ? "1" : "0";
    return lit;
  }
  // Taps the real button, so the rule for lit eyes and the pause both apply, unlike a direct call
  // of the handler.
  void tapEye(int64_t index) {
    ASSERT_NE(row(index), nullptr);
    driver_.tap(*row(index)->eyeBtn);
  }
  // Empty both when no notice was ever made and when it has been taken off the screen again.
  std::string notice() {
    if (!screen_->showWindowView() || !screen_->showWindowView()->superview()) return "";
    for (const auto& view : screen_->showWindowView()->subviews())
      if (auto* label = dynamic_cast<ui::Label*>(view.get())) return label->text();
    return "";
  }

  std::mutex mutex_;
  Json titles_;
  bool refuse_ = false;
  std::shared_ptr<BaseViewController> below_;
  std::shared_ptr<MyTitleObjViewController> screen_;
};

// All titles are hidden at first, a state the screen repairs by itself: it sends the first title's
// id without a tap, a progress text or a notice.
TEST_F(MyTitleObjViewControllerTest, WithNoShownTitleTheFirstIsShownSilentlyOnFirstAppearance) {
  const Json titles = Json::array({titleEntry("1", "1", "峡谷之巅", "2"), titleEntry("2", "1", "五杀达人", "4"),
                                   titleEntry("3", "1", "守护者", "5")});
  openWith(titles, titles);
  ASSERT_TRUE(server_.waitForRequests("353", 1));
  EXPECT_EQ(server_.requests("353")[0].params(), (Json{{"titleShipId", "1"}}));
  ASSERT_TRUE(settle([&] { return litEyes() == "100" && storedHides() == "011"; }));
  EXPECT_NE(screen_->hud->labelText(), "修改中...");
  // Waits longer than the pause, so that a late notice or a second request would have shown up
  // before the checks below.
  driver_.wait(MyTitleObjViewController::kTapPause + 0.1);
  EXPECT_EQ(notice(), "") << "a silent change shows no notice";
  EXPECT_TRUE(screen_->flagCanClick);
  EXPECT_EQ(server_.requests("353").size(), 1u);
}

TEST_F(MyTitleObjViewControllerTest, OneShownTitleIsReplacedNeverSwitchedOffAndTapsPauseAfterAChange) {
  const Json titles = Json::array({titleEntry("1", "0", "峡谷之巅", "2"), titleEntry("2", "1", "五杀达人", "4"),
                                   titleEntry("3", "1", "守护者", "5")});
  openWith(titles, titles);
  ASSERT_EQ(litEyes(), "100");

  tapEye(0);
  // A request that must not come cannot be waited for, so the test gives it 0.3 s to appear.
  driver_.wait(0.3);
  EXPECT_TRUE(server_.requests("353").empty()) << "the lit eye sends nothing";

  tapEye(2);
  EXPECT_EQ(screen_->hud->labelText(), "修改中...");
  ASSERT_TRUE(server_.waitForRequests("353", 1));
  EXPECT_EQ(server_.requests("353")[0].params(), (Json{{"titleShipId", "3"}}));
  // The store takes the change, then the row alone is lit.
  ASSERT_TRUE(waitFor([&] { return litEyes() == "001"; }));
  EXPECT_EQ(storedHides(), "110") << "the other stored titles are hidden too";
  // The two waits frame the delay: 0.1 s before its end there is no notice, and 0.1 s after it
  // there is.
  driver_.wait(MyTitleObjViewController::kNoticeDelay - 0.1);
  EXPECT_EQ(notice(), "");
  driver_.wait(0.2);
  EXPECT_EQ(notice(), "修改成功");
  EXPECT_FALSE(screen_->hud->isShowing());

  // The progress display is gone already, but the pause still runs, so a hidden display does not
  // mean that taps are taken.
  tapEye(1);
  driver_.wait(0.2);
  EXPECT_EQ(server_.requests("353").size(), 1u) << "a tap within 1.6 s of the answer is ignored";
  // A full pause counted from here is past the end of the running one, whatever time has gone by.
  driver_.wait(MyTitleObjViewController::kTapPause);
  tapEye(1);
  ASSERT_TRUE(server_.waitForRequests("353", 2));
  ASSERT_TRUE(waitFor([&] { return litEyes() == "010"; }));
}

// With two titles shown, a tap on a lit eye has a meaning: it picks the one that stays. The flag
// that allows it has to fall after the first success, or the last shown title could be sent again
// and again.
TEST_F(MyTitleObjViewControllerTest, WithSeveralShownTitlesALitEyeSendsUntilAChangeSucceeds) {
  const Json titles = Json::array({titleEntry("1", "0", "峡谷之巅", "2"), titleEntry("2", "0", "五杀达人", "4"),
                                   titleEntry("3", "1", "守护者", "5")});
  openWith(titles, titles);
  EXPECT_TRUE(screen_->flagMoreThanOneLight);
  // A lit row sends too; after the change only one row is lit and the single-title rule holds.
  tapEye(1);
  ASSERT_TRUE(server_.waitForRequests("353", 1));
  EXPECT_EQ(server_.requests("353")[0].params()["titleShipId"], "2");
  // Title 1 was lit as well and is now hidden, in the list and in the store.
  ASSERT_TRUE(settle([&] { return litEyes() == "010" && storedHides() == "101"; }));
  EXPECT_FALSE(screen_->flagMoreThanOneLight);
  driver_.wait(MyTitleObjViewController::kTapPause + 0.1);
  tapEye(1);
  driver_.wait(0.3);
  EXPECT_EQ(server_.requests("353").size(), 1u) << "now the lit eye sends nothing";
}

// A refusal must undo nothing, because the list and the store change only after a success. The
// pause belongs to successful changes, so the next tap is sent without waiting.
TEST_F(MyTitleObjViewControllerTest, ARefusedChangeLeavesListAndStoreAndTakesTapsAgainAtOnce) {
  const Json titles = Json::array({titleEntry("1", "0", "峡谷之巅", "2"), titleEntry("2", "1", "五杀达人", "4")});
  openWith(titles, titles);
  refuse_ = true;
  tapEye(1);
  ASSERT_TRUE(server_.waitForRequests("353", 1));
  ASSERT_TRUE(settle([&] { return screen_->flagCanClick && !screen_->hud->isShowing(); }));
  // The server's own text is shown, as a toast and not as the notice of a success.
  EXPECT_EQ(toast(*screen_), "修改失败了");
  EXPECT_EQ(litEyes(), "10");
  EXPECT_EQ(storedHides(), "01");
  tapEye(1);
  ASSERT_TRUE(server_.waitForRequests("353", 2));
}

TEST_F(MyTitleObjViewControllerTest, RowsShowRarityAndHolderAndOpenTheCardsAtTheirTitle) {
  // An entry without id and titleObj checks that a row can do without them: it shows an empty
  // name, the plain colour and no picture.
  Json bare = titleEntry("", "0", "", "");
  bare.erase("titleObj");
  bare.erase("id");
  const Json titles = Json::array({titleEntry("7", "1", "夜之猎手", "3"), bare});
  openWith(Json::array(), titles);
  ASSERT_EQ(screen_->m_showDataArray.size(), 2u);
  auto* rare = row(0);
  ASSERT_NE(rare, nullptr);
  EXPECT_EQ(rare->nameLabel->text(), "夜之猎手");
  EXPECT_EQ(rare->nameLabel->textColor(), ui::Color::rgb255(103, 4, 146));
  // The picture's name ends in the rarity, here 3, which also gives the name its colour.
  EXPECT_EQ(rare->heardImg->image(), ui::Image::named("rarenum_smallN_3"));
  EXPECT_EQ(rare->characterLabel->text(), "角色7");
  auto* plain = row(1);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->nameLabel->text(), "");
  EXPECT_EQ(plain->nameLabel->textColor(), ui::Color::rgb255(36, 39, 46));
  EXPECT_EQ(plain->heardImg->image(), nullptr);
  // Only the title without id is lit: tapping the other sends its id; an entry without one sends "".
  driver_.wait(MyTitleObjViewController::kTapPause);
  // Calls the handler directly with true, which sends even though this row is the only lit one; a
  // tap on its eye would send nothing.
  screen_->eyeBtnCickByRow(1, true);
  ASSERT_TRUE(server_.waitForRequests("353", 1));
  EXPECT_EQ(server_.requests("353")[0].params(), (Json{{"titleShipId", ""}}));

  // The cards receive the whole list and the index of the row, so the reader can move on to the
  // other titles.
  screen_->didSelectRow(*screen_->m_showTitleObjTable, {0, 1});
  driver_.finishTransitions();
  auto* details = dynamic_cast<TitleObjDetailViewController*>(stack()->topViewController());
  ASSERT_NE(details, nullptr);
  EXPECT_EQ(details->showIndex, 1);
  EXPECT_EQ(details->titleObjArray.size(), 2u);
  EXPECT_FALSE(details->isFriendTitle);
}

// An empty answer clears what the screen lists but does not delete the title stored before.
TEST_F(MyTitleObjViewControllerTest, AnEmptyListSaysSoAndKeepsTheStoredTitles) {
  const Json stored = Json::array({titleEntry("1", "0", "峡谷之巅", "2")});
  openWith(stored, Json::array());
  EXPECT_TRUE(screen_->m_showDataArray.empty());
  EXPECT_EQ(toast(*screen_), "您没有获得头衔");
  EXPECT_EQ(storedTitles().size(), 1u);
  // The screen is made from its name in text, so renaming the class without the entry in
  // MessageScreens would break the way from a notice to it.
  EXPECT_NE(std::dynamic_pointer_cast<MyTitleObjViewController>(MessageScreens::make("MyTitleObjViewController")), nullptr)
      << "a title notice opens this screen";
}

}  // namespace

}  // namespace my_title_obj_view_controller_test
