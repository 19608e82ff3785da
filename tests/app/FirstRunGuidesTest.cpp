/*
 * Covers the guides a new user meets: the paged introduction, the contacts help, the battle record
 * overlay and the channels overlay. The introduction is tried on a bare window through Presented
 * and once more in the launched program, where wheel turns drive it. Entries in the standard
 * UserDefaults steer these screens: "haveLoaded" cuts the introduction down to its last page,
 * "MyUserId" and "MyToken" make it close, and "guide_channel" remembers that the channels overlay
 * was closed by its button. Much of this is animated, so the tests let driver time pass before
 * they read a final state or tap.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ChannelGuideView.h"
#include "app/CharacterGuideView2.h"
#include "app/GuideTagView2.h"
#include "app/screen/IntroduceViewController.h"
#include "app/screen/TeachMeViewController.h"
#include "base/Folders.h"
#include "base/Json.h"
#include "base/UserDefaults.h"
#include "signin/LoginViewController.h"
#include "signin/NewRegisterViewController.h"
#include "support/app/LaunchedApp.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/PageControl.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/UiTestDriver.h"
#include "ui/ViewController.h"
#include "ui/Window.h"
#include "widgets/CycleScrollView.h"

namespace first_run_guides_test {

namespace {

// A window whose root screen presents the introduction, as start-up does, on its own stack.
struct Presented {
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
  std::shared_ptr<ui::ViewController> root = std::make_shared<ui::ViewController>();
  std::shared_ptr<IntroduceViewController> intro = std::make_shared<IntroduceViewController>();
  // Takes intro as its root, so intro has to be declared above it: members are initialised in the
  // order of declaration.
  std::shared_ptr<ui::NavigationController> stack = std::make_shared<ui::NavigationController>(intro);
  ui::UiTestDriver driver;

  // The root must be on a visible window before it can present anything. The transition is
  // finished here, so a test starts with the introduction at rest.
  Presented() {
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    root->presentViewController(stack, false);
    driver.finishTransitions();
  }
};

TEST(IntroduceViewControllerTest, PicturesFollowTheDisplayMode) {
  struct Case {
    // Empty stands for a screen that reports no mode.
    std::optional<ui::Size> mode;
    const char* first;
    const char* channel;
    ui::Size channelSize;
  };
  // A file name is "introduce_", the family, the page and ".jpg": "introduce_61.jpg" is page 1 of
  // family 6, "introduce_6p1.jpg" page 1 of family 6p. The two largest phone modes share family
  // 6p. A tablet's mode and no mode at all both fall back to family 5 and the smallest channel
  // picture.
  const Case cases[] = {
      {ui::Size{640, 960}, "introduce_41.jpg", "guide_channel_001", {240, 300}},
      {ui::Size{640, 1136}, "introduce_51.jpg", "guide_channel_001", {240, 300}},
      {ui::Size{750, 1334}, "introduce_61.jpg", "guide_channel_002", {334, 482}},
      {ui::Size{1125, 2001}, "introduce_6p1.jpg", "guide_channel_003", {357, 519}},
      {ui::Size{1242, 2208}, "introduce_6p1.jpg", "guide_channel_003", {357, 519}},
      {ui::Size{1536, 2048}, "introduce_51.jpg", "guide_channel_001", {240, 300}},
      {std::nullopt, "introduce_51.jpg", "guide_channel_001", {240, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    // The mode belongs to the one main screen and the names are worked out from it on request, so
    // it has to be set before they are asked for.
    ui::Screen::main().setCurrentMode(c.mode);
    EXPECT_EQ(IntroduceViewController::pageImageName(1), c.first);
    EXPECT_EQ(ChannelGuideView::pictureName(), c.channel);
    EXPECT_EQ(ChannelGuideView::pictureSize(), c.channelSize);
  }
  // Every picture named here is installed.
  for (const char* family : {"4", "5", "6", "6p"}) {
    // Four families of six pages make 24 files, which covers the names pageImageName() gives for
    // the modes above.
    for (int page = 1; page <= 6; ++page) {
      const std::string name = std::string("introduce_") + family + std::to_string(page) + ".jpg";
      EXPECT_FALSE(ui::Image::named(name)->isEmpty()) << name;
    }
  }
  for (const char* name : {"guide_channel_001", "guide_channel_002", "guide_channel_003", "screenshot1", "screenshot2",
                           "screenshot3", "screenshot4", "record_carry", "record_tangqiang", "record_tangying",
                           "record_kenghuo", "c_btn", "activity_button", "activity_close_normal",
                           "activity_close_click", "finish_btn_icon_normal", "touxiang_14"}) {
    EXPECT_FALSE(ui::Image::named(name)->isEmpty()) << name;
  }
}

TEST(IntroduceViewControllerTest, FirstTimeSixPagesWithDotsAndTheButtonsOnTheLast) {
  Presented shown;
  auto& intro = *shown.intro;
  const ui::Size screen = ui::Screen::main().size();
  ASSERT_EQ(intro.pages().size(), 6u);
  EXPECT_EQ(intro.mainScorllView()->totalPageCount(), 6);
  EXPECT_TRUE(intro.mainScorllView()->scrollView()->isScrollEnabled());
  EXPECT_FALSE(intro.pageControl()->isHidden());
  EXPECT_EQ(intro.pageControl()->numberOfPages(), 6);
  // On a screen of 320 by 568 this puts the dots at x = (320 - 140) / 2 = 90 and y = 568 - 3 -
  // 39.536 / 0.948, about 523.3.
  EXPECT_EQ(intro.pageControl()->frame(),
            ui::Rect::make((screen.width - 140) / 2, screen.height - 3 - (0.052 * screen.height + 10) / 0.948, 140, 10));
  EXPECT_TRUE(shown.stack->isNavigationBarHidden());
  // The cast to a reference throws if the page is another kind of view, which fails the test as
  // well.
  EXPECT_FALSE(dynamic_cast<ui::ImageView&>(*intro.pages()[0]).image()->isEmpty());
  // The buttons are on the last page only.
  EXPECT_TRUE(intro.loginButton()->isDescendantOfView(intro.pages()[5].get()));
  EXPECT_EQ(intro.loginButton()->titleForState(ui::ControlState::Normal), "登录");
  EXPECT_EQ(intro.registerButton()->titleForState(ui::ControlState::Normal), "注册");
  // Both buttons sit in a strip 55 high along the bottom edge of the page.
  EXPECT_EQ(intro.loginButton()->superview()->frame(), ui::Rect::make(0, screen.height - 55, screen.width, 55));

  // Dragging from page five more than half way to six hides the dots; resting on a page shows it.
  auto& scroller = *intro.mainScorllView()->scrollView();
  // 4.6 widths is nearer to index 5 than to index 4, so the last page counts as the current one.
  // The offset alone has to hide the dots, before any scrolling has ended.
  scroller.setContentOffset({screen.width * 4.6, 0});
  EXPECT_TRUE(intro.pageControl()->isHidden());
  intro.mainScorllView()->setPageIndex(2);
  // No finger moved the page, so nothing reports the end of a scroll; the delegate is called by
  // hand, and that call is what brings the dots up to date.
  scroller.delegate()->scrollViewDidEndDecelerating(scroller);
  EXPECT_FALSE(intro.pageControl()->isHidden());
  EXPECT_EQ(intro.pageControl()->currentPage(), 2);

  // On the last page: the buttons push the sign-in and registration screens.
  intro.mainScorllView()->setPageIndex(5);
  scroller.delegate()->scrollViewDidEndDecelerating(scroller);
  EXPECT_TRUE(intro.pageControl()->isHidden());
  // Gives the page time to settle, so that the button is on screen where the tap lands.
  shown.driver.wait(1);
  shown.driver.tap(*intro.loginButton());
  shown.driver.finishTransitions();
  EXPECT_NE(dynamic_cast<LoginViewController*>(shown.stack->topViewController()), nullptr);
  // Goes back to the introduction, still on its last page, so that the second button can be tried
  // on the same stack.
  shown.stack->popViewController(false);
  shown.driver.finishTransitions();
  shown.driver.tap(*intro.registerButton());
  shown.driver.finishTransitions();
  EXPECT_NE(dynamic_cast<NewRegisterViewController*>(shown.stack->topViewController()), nullptr);
}

TEST(IntroduceViewControllerTest, AfterASignInAndSignOutOnlyTheLastPageWithoutDotsOrScrolling) {
  // Has to be stored before Presented is built, because the introduction is already on screen when
  // that constructor returns.
  base::UserDefaults::standard().setBool("haveLoaded", true);
  Presented shown;
  auto& intro = *shown.intro;
  EXPECT_TRUE(intro.pageControl()->isHidden());
  // Five widths is the offset of index 5, the sixth page. With scrolling off there is no way back
  // to the others.
  EXPECT_EQ(intro.mainScorllView()->scrollView()->contentOffset().x, 5 * ui::Screen::main().size().width);
  EXPECT_FALSE(intro.mainScorllView()->scrollView()->isScrollEnabled());
  EXPECT_TRUE(intro.loginButton()->window() != nullptr);
}

TEST(IntroduceViewControllerTest, ClosesItselfWhenShownAgainWithSomeoneSignedIn) {
  Presented shown;
  shown.intro->mainScorllView()->setPageIndex(5);
  shown.driver.wait(1);
  shown.driver.tap(*shown.intro->loginButton());
  ASSERT_NE(dynamic_cast<LoginViewController*>(shown.stack->topViewController()), nullptr);
  shown.driver.finishTransitions();
  auto& defaults = base::UserDefaults::standard();
  // Stands in for a real sign-in: the two entries are written directly, with no server involved.
  // They must be there before the pop, since the introduction looks for them when it comes back on
  // screen.
  defaults.setString("MyUserId", "10001");
  defaults.setString("MyToken", "tok");
  shown.stack->popViewController(false);
  shown.driver.finishTransitions();
  // Nothing is presented any more, so the whole stack has gone and not just its top screen.
  EXPECT_EQ(shown.root->presentedViewController(), nullptr);
}

// This desktop's address book is the contacts file of the home: the help names it and shows what
// it holds, with no phone's settings.
TEST(FirstRunGuidesTest, ContactsHelpNamesTheHomesContactsFile) {
  auto screen = std::make_shared<TeachMeViewController>();
  screen->loadViewIfNeeded();
  ASSERT_NE(screen->scrollV(), nullptr);
  EXPECT_EQ(screen->scrollV()->contentSize().height, 800);
  std::vector<std::string> texts;
  for (const auto& view : screen->scrollV()->subviews()) {
    // Labels are gathered in the order they were added, so the comparison below covers wording,
    // order and number together. A label added to the screen has to be added to that list too.
    if (auto* label = dynamic_cast<ui::Label*>(view.get())) texts.push_back(label->text());
    EXPECT_EQ(dynamic_cast<ui::ImageView*>(view.get()), nullptr) << "no phone's screenshots";
  }
  EXPECT_EQ(texts, (std::vector<std::string>{TeachMeViewController::kIntroText, "开启方法:", "1.在Zorvi的主目录中建立这个文件:",
                                             (base::Folders::home() / "contacts.json").string(),
                                             "2.按下面的样子写入联系人和手机号:", TeachMeViewController::kSampleText,
                                             "3.回到\"添加\",再点\"通过手机通讯录查找\""}));
  // The sample is parsed as real Json with a list at the top, so a slip in the help's wording that
  // would mislead a user who copies it fails here.
  const auto sample = base::parseJson(TeachMeViewController::kSampleText, false);
  ASSERT_TRUE(sample && sample->is_array()) << "the sample is a file the book reads";
  EXPECT_EQ(screen->baseTitleLabel->text(), "开启通讯录");
}

TEST(FirstRunGuidesTest, BattleRecordOverlayExplainsFourTagsAndItsButtonRemovesIt) {
  ui::Window window;
  auto host = std::make_shared<ui::View>(ui::Screen::main().bounds());
  auto overlay = std::make_shared<CharacterGuideView2>(ui::Rect::make(0, 64, 320, 454));
  host->addSubview(overlay);
  EXPECT_EQ(overlay->nameLabel->text(), "您每一局表现如何?");
  EXPECT_EQ(overlay->lastLabel->text(), "根据官方权威数据得出您在每一局里的公正评价\n准确率高达99%");
  // Both lines show, neither cut.
  EXPECT_LE(overlay->lastLabel->sizeThatFits({320, 1000}).height, overlay->lastLabel->frame().height());
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"CARRY", "实力CARRY,带领大家走向胜利。"},
      {"躺枪", "王者的技术青铜的命,队友太猪带不动。"},
      {"躺赢", "此局打了一手好酱油,“运气不错~”。"},
      {"坑货", "发挥欠佳,队友因你而输。"}};
  // Top to bottom, in the same order as the rows above, so one index serves both.
  const std::shared_ptr<GuideTagView2> views[] = {overlay->gView1, overlay->gView2, overlay->gView3, overlay->gView4};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(views[i]->labelV1->text(), rows[i].first);
    EXPECT_EQ(views[i]->labelV2->text(), rows[i].second);
    // Rows are 54 apart: 0, 54, 108 and 162.
    EXPECT_EQ(views[i]->frame().y(), 54.0 * static_cast<double>(i));
    EXPECT_FALSE(views[i]->imageV->image()->isEmpty());
  }
  // The button hangs from the bottom of the overlay: with a height of 454 it starts at 397.5.
  EXPECT_EQ(overlay->lookButton()->frame().y(), 454 - 56.5);
  // The host view is in no window, so a tap could not find its way to the button; the event is
  // sent to it directly.
  overlay->lookButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  // Gone at once, with no time passed; the channels overlay below fades out first.
  EXPECT_EQ(overlay->superview(), nullptr);
}

TEST(FirstRunGuidesTest, ChannelsOverlayFadesInAndOnlyItsButtonClosesAndRemembersIt) {
  auto window = std::make_shared<ui::Window>();
  window->setRootViewController(std::make_shared<ui::ViewController>());
  window->makeKeyAndVisible();
  ui::UiTestDriver driver;
  auto overlay = std::make_shared<ChannelGuideView>(window->bounds());
  window->addSubview(overlay);
  // The presentation layer holds what is drawn at this moment of an animation. It starts at 0, so
  // the overlay does not flash up before its fade.
  EXPECT_EQ(overlay->layer()->presentationLayer()->opacity(), 0);
  driver.wait(ChannelGuideView::kFadeDuration / 2);
  EXPECT_GT(overlay->layer()->presentationLayer()->opacity(), 0);
  EXPECT_LT(overlay->layer()->presentationLayer()->opacity(), 1);
  // One and a half durations have passed by now, so the fade has surely ended.
  driver.wait(ChannelGuideView::kFadeDuration);
  EXPECT_EQ(overlay->layer()->presentationLayer()->opacity(), 1);
  const ui::Rect picture = overlay->picture()->frame();
  // Centred, with 20 left below it: in a picture of 240 by 300 the button's frame is 70, 240, 100,
  // 40.
  EXPECT_EQ(overlay->okButton()->frame(), ui::Rect::make((picture.size.width - 100) / 2, picture.size.height - 60, 100, 40));

  driver.tap(ui::Point{5, 5});  // outside the picture
  driver.tap(*overlay->picture());
  // Neither tap may close the overlay or store the entry, or a stray touch would lose the guide
  // for good.
  EXPECT_EQ(overlay->superview(), window.get());
  EXPECT_FALSE(base::UserDefaults::standard().boolForKey("guide_channel"));

  driver.tap(*overlay->okButton());
  // Stored at the tap and not at the end of the fade, so the choice is kept even if the program
  // ends in between.
  EXPECT_TRUE(base::UserDefaults::standard().boolForKey("guide_channel"));
  // The overlay leaves its parent when the fade is over, hence the small margin on top of the
  // duration.
  driver.wait(ChannelGuideView::kFadeDuration + 0.05);
  EXPECT_EQ(overlay->superview(), nullptr);
}

// In the desktop window a sideways wheel turn (a touchpad's swipe, a tilted wheel) turns the
// introduction as a finger's flick does: one page, at rest on it, with its dot marked; the notches
// of one quick burst are one page.
TEST(IntroductionLaunchedTest, ASidewaysWheelTurnTurnsOnePageAndRestsOnIt) {
  test::LaunchedApp::Options options;
  // With nobody signed in, the program starts on the introduction.
  options.signedIn = false;
  test::LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  auto* intro = app.frontmostAs<IntroduceViewController>();
  ASSERT_NE(intro, nullptr) << "the program did not start on the introduction";
  const ui::ScrollView& scroller = *intro->mainScorllView()->scrollView();
  const double width = scroller.bounds().width();
  const ui::Size screen = ui::Screen::main().size();
  const ui::Point middle{screen.width / 2, screen.height / 2};
  ASSERT_EQ(scroller.contentOffset().x, 0);

  // The page is also the index expected after the turn: the loop starts from index 0 and moves on
  // by one each time.
  for (int64_t page = 1; page <= 5; ++page) {
    SCOPED_TRACE(page);
    if (page == 3) {
      // Three notches in a row, before the page has settled.
      for (int notch = 0; notch < 3; ++notch) ui::Window::sendWheel(middle, 40, 0);
    } else {
      app.wheel(middle, 40, 0);
    }
    // Lets the page come to rest. Without the pause, the next turn would run into this one and
    // count as part of the same burst.
    app.wait(1);
    // Exact, not approximate: with pages 320 wide, page 3 has to rest at 960, and three pages'
    // worth of notches must not have carried it further.
    EXPECT_EQ(scroller.contentOffset().x, page * width) << "the pages rest between two";
    // Index 5 is the last page, where the dots are hidden; it is checked after the loop.
    if (page < 5) {
      EXPECT_FALSE(intro->pageControl()->isHidden());
      EXPECT_EQ(intro->pageControl()->currentPage(), page);
    }
  }
  EXPECT_TRUE(intro->pageControl()->isHidden());
  EXPECT_TRUE(test::LaunchedApp::showsText("登录"));
  EXPECT_TRUE(test::LaunchedApp::showsText("注册"));

  // Back by one: the fifth page, its dot marked.
  app.wheel(middle, -40, 0);
  app.wait(1);
  // Four widths is the fifth page. Turning back from the last one also has to bring the dots back.
  EXPECT_EQ(scroller.contentOffset().x, 4 * width);
  EXPECT_FALSE(intro->pageControl()->isHidden());
  EXPECT_EQ(intro->pageControl()->currentPage(), 4);
}

}  // namespace

}  // namespace first_run_guides_test
