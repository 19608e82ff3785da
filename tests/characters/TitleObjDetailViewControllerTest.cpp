// The title cards in landscape: the page opened first, the rarity line, the how-to-obtain panel,
// paging, and the share to the own feed with its notice once the post is published.

#include <filesystem>

#include "base/Folders.h"
#include "base/NotificationCenter.h"
#include "characters/BindingFixture.h"
#include "characters/TitleObjDetailViewController.h"
#include "characters/TitleObjUpView.h"
#include "feed/compose/SendNewsViewController.h"
#include "ui/ActionSheet.h"
#include "ui/Application.h"
#include "ui/PageControl.h"
#include "ui/ScrollView.h"
#include "ui/TextView.h"
#include "ui/UiTestDriver.h"

namespace title_obj_detail_view_controller_test {

namespace {

using base::Json;

// One entry as the title page takes it: the owner's name beside a titleObj. The picture key is
// made from the title, so 头衔1 gets k-头衔1. The rarity text is the caller's, and the remaining
// fields are the same for each entry.
Json entry(const std::string& character, const std::string& title, const std::string& rarememo) {
  return {{"charactername", character},
          {"titleObj",
           {{"img", "k-" + title}, {"gameid", "2"}, {"rarenum", "3"}, {"title", title}, {"remark", "说明"},
            {"rarememo", rarememo}, {"remarkDetail", "连胜十场"}}}};
}

// Adds the title page to the binding fixture, whose navigation stack and driver the tests below
// work with. The page is held here as well as on the stack, so it can still be inspected after it
// is popped.
class TitleObjDetailViewControllerTest : public characters_test::BindingTest {
 protected:
  // The page is let go first, then what it leaves outside itself is undone: the pictures saved for
  // the composer and the hidden status bar. The application object is shared, so a bar left hidden
  // would reach later tests. The base fixture is torn down last.
  void TearDown() override {
    screen_.reset();
    // A folder that was never made is no error for remove_all, so tests that share nothing pass
    // through here too.
    std::filesystem::remove_all(base::Folders::documents() / "tempImage");
    ui::Application::shared().setStatusBarHidden(false);
    characters_test::BindingTest::TearDown();
  }
  // Puts a plain page underneath first, so that popping the title page has somewhere to return to.
  // The titles, the index and the friend flag are set before the push, and the page has them when
  // it appears.
  void openWith(const Json& titles, int64_t showIndex, bool friendTitle) {
    below_ = open<BaseViewController>();
    screen_ = std::make_shared<TitleObjDetailViewController>();
    screen_->setTitleObjArray(titles);
    screen_->setShowIndex(showIndex);
    screen_->setIsFriendTitle(friendTitle);
    stack()->pushViewController(screen_, false);
    driver_.finishTransitions();
  }
  // The cards in the order of the scroll view's subviews. The pointers are borrowed from that view
  // and last as long as it keeps the cards. An entry without a title has no card, so an index here
  // can differ from the index of the entry.
  std::vector<TitleObjUpView*> cards() {
    std::vector<TitleObjUpView*> found;
    for (const auto& view : screen_->upScroll->subviews())
      if (auto* card = dynamic_cast<TitleObjUpView*>(view.get())) found.push_back(card);
    return found;
  }
  // Characters 角色0 to 角色4 with titles 头衔0 to 头衔4, so a text read from a card tells which entry it
  // came from.
  static Json five() {
    Json titles = Json::array();
    for (int i = 0; i < 5; ++i) titles.push_back(entry("角色" + std::to_string(i), "头衔" + std::to_string(i), "12%"));
    return titles;
  }
  // The page lies in landscape, so the screen's height is the width of one page. On a screen of
  // 320 by 480, page 2 would start at 2 * 480 = 960.
  double H() const { return ui::Screen::main().size().height; }
  double W() const { return ui::Screen::main().size().width; }

  std::shared_ptr<BaseViewController> below_;
  std::shared_ptr<TitleObjDetailViewController> screen_;
};

TEST_F(TitleObjDetailViewControllerTest, TheScreenOpensAtTheShownTitleWithItsDotInLandscape) {
  Json titles = five();
  // The last entry loses its title. It still counts as a page and a dot, and because it is the
  // last, cards 0 to 3 keep the indices of their entries.
  titles[4] = Json{{"charactername", "无头衔"}};
  openWith(titles, 2, false);
  EXPECT_TRUE(ui::Application::shared().isStatusBarHidden());
  EXPECT_EQ(ui::Application::shared().lastStatusBarAnimation(), ui::StatusBarAnimation::Fade);
  EXPECT_EQ(screen_->view()->bounds().size, (ui::Size{H(), W()}));
  EXPECT_EQ(screen_->upScroll->contentOffset().x, 2 * H());
  EXPECT_EQ(screen_->upScroll->contentSize(), (ui::Size{5 * H(), W()}));
  EXPECT_EQ(screen_->pageControl->numberOfPages(), 5);
  EXPECT_EQ(screen_->pageControl->currentPage(), 2);
  // The centre is given in the scroll's own coordinates: page 2 runs from 2 H to 3 H, so its
  // middle is 2.5 H. The dots therefore have to move along when the page changes, as checked after
  // the swipe.
  EXPECT_EQ(screen_->pageControl->center(), (ui::Point{2.5 * H(), W() - 30}));
  EXPECT_FALSE(screen_->pageControl->isHidden());
  const auto shown = cards();
  ASSERT_EQ(shown.size(), 4u) << "an entry without a title leaves its page empty";
  EXPECT_EQ(shown[2]->frame(), ui::Rect::make(2 * H(), 0, H(), W()));
  EXPECT_EQ(shown[2]->titleName, "头衔2");
  EXPECT_EQ(shown[2]->characterName, "角色2");

  // A swipe ends on a whole page, which the dots and the share follow.
  screen_->upScroll->setContentOffset({3 * H() + 10, 0});
  // The two callbacks are made by hand in the order of a real swipe. The offset is ten points past
  // the start of page 3, which must settle as page 3.
  screen_->scrollViewDidScroll(*screen_->upScroll);
  screen_->scrollViewDidEndDecelerating(*screen_->upScroll);
  EXPECT_EQ(screen_->showIndex, 3);
  EXPECT_EQ(screen_->pageControl->currentPage(), 3);
  // Gives the scroll time to slide back those ten points before the offset is compared.
  driver_.wait(1);
  EXPECT_EQ(screen_->upScroll->contentOffset().x, 3 * H());
  EXPECT_EQ(screen_->pageControl->center().x, 3.5 * H());

  // Leaving the page must bring back the status bar that opening it hid.
  stack()->popViewController(false);
  driver_.finishTransitions();
  EXPECT_FALSE(ui::Application::shared().isStatusBarHidden());
}

TEST_F(TitleObjDetailViewControllerTest, TheRarityLineSaysTheShareBeatenOrTheNumberOfHolders) {
  // The sentence's words stand on both sides of a gap of at least thirteen blanks (as wide as
  // the font needs for the number written over it).
  struct Case {
    const char* rarememo;
    const char* before;
    const char* after;
    const char* number;
  };
  // A percentage is turned round into the share of players beaten: 100 - 12 gives 88.00% and 100 -
  // 3.5 gives 96.50%. A text without the percent sign is a count and is shown as it is. An empty
  // one takes the count's wording with no number.
  const std::vector<Case> cases = {
      {"12%", "击败全国", "的玩家", "88.00%"},
      {"3.5%", "击败全国", "的玩家", "96.50%"},
      {"1024", "全国仅有", "位玩家拥有此头衔", "1024"},
      {"", "全国仅有", "位玩家拥有此头衔", ""},
  };
  // All the cases go onto one page. Each entry has a title, so card i belongs to case i.
  Json titles = Json::array();
  for (const auto& c : cases) titles.push_back(entry("甲", "乙", c.rarememo));
  openWith(titles, 0, false);
  const auto shown = cards();
  ASSERT_EQ(shown.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].rarememo);
    const std::string& sentence = shown[i]->rareSentence->text();
    const std::string before = cases[i].before;
    const std::string after = cases[i].after;
    // Sizes are in bytes, three for each of these characters: 12 for 击败全国, 13 blanks and 9 for 的玩家
    // make at least 34. Asserting this first also keeps the subtraction for the gap below from
    // wrapping under zero.
    ASSERT_GE(sentence.size(), before.size() + 13 + after.size()) << sentence;
    EXPECT_EQ(sentence.substr(0, before.size()), before) << sentence;
    EXPECT_EQ(sentence.substr(sentence.size() - after.size()), after) << sentence;
    const std::string gap = sentence.substr(before.size(), sentence.size() - before.size() - after.size());
    // Compares the gap with as many blanks as it is long, so any other character in it fails while
    // its width stays free.
    EXPECT_EQ(gap, std::string(gap.size(), ' ')) << sentence;
    EXPECT_EQ(shown[i]->rareNumber->text(), cases[i].number);
  }

  // The how-to-obtain panel opens once however often it is asked for, and closes.
  TitleObjUpView& card = *shown[0];
  card.infoButton->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  card.infoButton->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  ASSERT_NE(card.showDetailView, nullptr);
  size_t panels = 0;
  for (const auto& view : card.subviews()) panels += view == card.showDetailView ? 1 : 0;
  EXPECT_EQ(panels, 1u);
  // The last subview is drawn on top, so the panel covers the rest of the card.
  EXPECT_EQ(card.subviews().back(), card.showDetailView);
  bool closed = false;
  for (const auto& view : card.showDetailView->subviews()) {
    if (auto* text = dynamic_cast<ui::TextView*>(view.get())) {
      EXPECT_EQ(text->text(), "连胜十场");
    }
    if (auto* close = dynamic_cast<ui::Button*>(view.get()); close && !closed) {
      // Holds the panel through its own closing, so its superview can still be asked for even if
      // the card drops its pointer.
      auto panel = card.showDetailView;
      close->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
      EXPECT_EQ(panel->superview(), nullptr);
      closed = true;
      // Closing changes the views being walked, so the loop must not take another step after the
      // press.
      break;
    }
  }
  EXPECT_TRUE(closed);
}

TEST_F(TitleObjDetailViewControllerTest, ASharedCardOpensTheComposerAndAPublishedPostIsAnnouncedOnReturn) {
  // The whole route runs once for the user's own titles and once for a friend's. The two differ in
  // whether the dots come back afterwards.
  for (const bool friendTitle : {false, true}) {
    openWith(five(), 1, friendTitle);
    screen_->shareButtonClick(*screen_->m_shareButton);
    ASSERT_NE(screen_->bgView, nullptr);
    EXPECT_NE(screen_->bgView->superview(), nullptr);
    // The sheet in its dark solid look.
    ASSERT_NE(ui::UiTestDriver::visibleActionSheet(), nullptr);
    EXPECT_EQ(ui::UiTestDriver::visibleActionSheet()->actionSheetStyle(), ui::ActionSheetStyle::BlackOpaque);
    ASSERT_TRUE(driver_.pressActionSheetButton("我的动态"));
    EXPECT_EQ(ui::UiTestDriver::visibleActionSheet(), nullptr);
    EXPECT_EQ(screen_->bgView->superview(), nullptr);
    // The controls stay off the card until the composer is up, and are then expected back below.
    EXPECT_TRUE(screen_->m_backButton->isHidden());
    EXPECT_TRUE(screen_->m_shareButton->isHidden());
    EXPECT_TRUE(screen_->pageControl->isHidden());
    // The sheet's slide down after the tap is part of the composer's delay.
    driver_.wait(TitleObjDetailViewController::kComposerDelay - ui::ActionSheet::kSlideDuration - 0.1);
    EXPECT_EQ(stack()->topViewController(), screen_.get());
    driver_.wait(0.2);
    driver_.finishTransitions();
    auto* composer = dynamic_cast<SendNewsViewController*>(stack()->topViewController());
    ASSERT_NE(composer, nullptr);
    // The page was opened at index 1, so the text names 角色1 and 头衔1.
    EXPECT_EQ(composer->defaultContent(), "分享角色1的头衔：头衔1");
    EXPECT_TRUE(std::filesystem::exists(base::Folders::documents() / "tempImage" / composer->titleImageName()));
    EXPECT_FALSE(screen_->m_backButton->isHidden());
    EXPECT_FALSE(screen_->m_shareButton->isHidden());
    EXPECT_EQ(screen_->pageControl->isHidden(), friendTitle) << "another user's titles never show their dots";

    // Stands in for a published post: the test sends the notification itself while the composer is
    // still in front. The notice is looked for after the return to the cards.
    base::NotificationCenter::defaultCenter().post("newDynamicSend");
    stack()->popViewController(false);
    driver_.finishTransitions();
    ASSERT_NE(screen_->m_warnView, nullptr);
    EXPECT_EQ(screen_->m_warnView->superview(), screen_->view().get());
    EXPECT_EQ(screen_->m_warnView->frame().size, (ui::Size{120, 100}));
    // The flag is down again once the notice is shown, so one post is announced once.
    EXPECT_FALSE(screen_->isShowSend);
    driver_.wait(TitleObjDetailViewController::kWarnDuration + 0.5);
    // The notice is done when its frame has shrunk to nothing. The view object itself is still
    // held, which the comparison further down relies on.
    EXPECT_EQ(screen_->m_warnView->frame().size, (ui::Size{0, 0}));

    // A share that is not published tells nothing on the next return.
    auto warn = screen_->m_warnView;
    screen_->shareButtonClick(*screen_->m_shareButton);
    ASSERT_TRUE(driver_.pressActionSheetButton("我的动态"));
    driver_.wait(TitleObjDetailViewController::kComposerDelay + 0.1);
    driver_.finishTransitions();
    stack()->popViewController(false);
    driver_.finishTransitions();
    // The same pointer as before means that no new notice was made on this return.
    EXPECT_EQ(screen_->m_warnView, warn);
    // The earlier pop closed the composer, and this one closes the title page itself. The next
    // round then opens a fresh page with the other friend flag.
    stack()->popViewController(false);
    driver_.finishTransitions();
    screen_.reset();
  }
}

}  // namespace

}  // namespace title_obj_detail_view_controller_test
