/*
 * Checks the buttons' delayed behaviour and the layout of their parts. Taps are sent either
 * through a TouchDriver in a visible window or straight as TouchUpInside events, and the test
 * clock is then moved to just before and just after each expected change. The picture tests talk
 * to a server on loopback whose answers wait for a gate, so a load can be seen running; those
 * answers arrive in real time and need the main queue pumped. The layout tests compare frames with
 * numbers worked out from a fixed text size.
 */
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/GameCommon.h"
#include "base/Clock.h"
#include "base/Timer.h"
#include "app/MImageCache.h"
#include "media/UIButtonNetImage.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestEnvironment.h"
#include "ui/BasicAnimation.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"
#include "widgets/AnimEGOImageButton.h"
#include "widgets/ImageTextButton.h"
#include "widgets/TIButton.h"
#include "widgets/TextButton.h"
#include "widgets/ZVButton.h"
#include "widgets/ZVEGOImageButton.h"
#include "widgets/ZVRoundButton.h"

namespace buttons_test {

namespace {

using ui::Rect;

// A visible window to tap in.
struct Screen {
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  // Touches are driven through this window, so it has to be key and visible before the first tap.
  Screen() { window->makeKeyAndVisible(); }
  // Hidden again so that the window does not stay on show for the tests that follow.
  ~Screen() { window->setHidden(true); }
};

TEST(ZVButtonTest, HighlightsWhileTouchedAndClearsJustAfter) {
  Screen screen;
  auto button = std::make_shared<ZVButton>(Rect::make(10, 10, 100, 40));
  screen.window->addSubview(button);
  ui::TouchDriver touches(screen.window);
  touches.tap(*button);
  // A tap leaves the clearing of the highlight pending, so a moment has to pass before it can be
  // checked.
  test::clock().advance(0.002);
  EXPECT_FALSE(button->isHighlighted());
  // The highlight is cleared on the main queue, not at once.
  button->setHighlighted(true);
  button->setDefault();
  EXPECT_TRUE(button->isHighlighted());
  // Advancing by zero runs what is already queued without moving the time.
  test::clock().advance(0);
  EXPECT_FALSE(button->isHighlighted());
}

TEST(ZVRoundButtonTest, TapTurnsOnceAndRunsTheBlockAfterTheTurn) {
  auto button = std::make_shared<ZVRoundButton>(Rect::make(0, 0, 44, 44));
  EXPECT_EQ(button->rowView()->frame(), Rect::make(0, 0, 44, 44));
  ASSERT_TRUE(button->rowView()->image());
  ASSERT_TRUE(button->normalImage());
  ASSERT_TRUE(button->clickImage());
  // Both pictures are kept now, because the button's Normal image changes during the tap and has
  // to be compared with each in turn.
  const auto normal = button->normalImage();
  const auto click = button->clickImage();
  int runs = 0;
  button->setOnClickBlock([&](ZVRoundButton& tapped) {
    EXPECT_EQ(&tapped, button.get());
    ++runs;
  });
  button->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  // The flag goes up with the tap and stays up until the block has run; while it is up, further
  // taps are ignored.
  EXPECT_TRUE(button->onClick());
  auto turn = std::dynamic_pointer_cast<ui::BasicAnimation>(
      button->rowView()->layer()->animationForKey(ZVRoundButton::kRotationAnimationKey));
  ASSERT_TRUE(turn);
  EXPECT_EQ(turn->keyPath(), "transform.rotation.z");
  EXPECT_EQ(turn->duration(), 0.1);
  // 0.1 s there and 0.1 s back, so the whole turn takes 0.2 s.
  EXPECT_TRUE(turn->autoreverses());
  // A second tap while it turns: nothing.
  test::clock().advance(0.1);
  button->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  // An unchanged begin time shows that the second tap did not start the turn afresh.
  EXPECT_EQ(button->rowView()->layer()->animationForKey(ZVRoundButton::kRotationAnimationKey)->beginTime(),
            turn->beginTime());
  test::clock().advance(0.1 + 1e-6);
  // Just past 0.2 s the turn is over and both states show the clicked picture, but the block has
  // not run yet.
  EXPECT_EQ(button->imageForState(ui::ControlState::Normal), click);
  EXPECT_EQ(button->imageForState(ui::ControlState::Highlighted), click);
  EXPECT_EQ(runs, 0);
  // The block follows 0.07 s after the turn: at 0.269 s it has not run, and 0.002 s later, at
  // 0.271 s, it has.
  test::clock().advance(0.069);
  EXPECT_EQ(runs, 0);
  test::clock().advance(0.002);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(button->imageForState(ui::ControlState::Normal), normal);
  EXPECT_FALSE(button->onClick());
  test::clock().advance(1);
  // The tap made during the turn was dropped, not saved up: a further second brings no second run.
  EXPECT_EQ(runs, 1);

  // A turn that is no tap changes the images only.
  button->mStartAnimation(false);
  // 0.3 s is longer than the 0.27 s a tap needs to reach the block, so a run would have shown by
  // now.
  test::clock().advance(0.3);
  EXPECT_EQ(runs, 1);

  // Without a block a tap leaves it locked.
  auto locked = std::make_shared<ZVRoundButton>(Rect::make(0, 0, 44, 44));
  locked->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  test::clock().advance(0.5);
  EXPECT_TRUE(locked->onClick());
  locked->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  // The flag is still up from the first tap, so the second one does not even start a turn.
  EXPECT_FALSE(locked->rowView()->layer()->hasAnimations());
}

// A picture host on loopback that counts requests and holds its answers until the gate opens,
// so that a test sees a load running however fast the machine answers.
struct PictureHost {
  // Guards paths, which the server's handler fills and the test reads.
  std::mutex mutex;
  std::vector<std::string> paths;
  // Every answer carries this same gate, so opening it once releases them all.
  std::shared_ptr<test::AnswerGate> gate = std::make_shared<test::AnswerGate>();
  // Declared last on purpose of order: the handler uses the mutex, the paths and the gate, so they
  // must exist before the server starts and outlive it.
  test::LoopbackHttpServer server{[this](const test::HttpRequestRecord& request) {
    std::lock_guard lock(mutex);
    paths.push_back(request.path);
    test::HttpAnswer answer;
    // No picture is ever delivered, so a finished load leaves the placeholder in place.
    answer.status = 404;
    answer.gate = gate;
    return answer;
  }};
  // The image cache is shared by the whole process; emptying it keeps one test's pictures from
  // answering another test's requests.
  ~PictureHost() { MImageCache::sharedImageCache().clearMemory(); }
};

TEST(ZVEGOImageButtonTest, FlashesThenAsksForThePictureAfterThreeQuarterSeconds) {
  PictureHost host;
  auto head = std::make_shared<ZVEGOImageButton>(Rect::make(0, 0, 43, 43));
  const auto& picture = head->egoImageBtn();
  // The picture sits 1.5 points in from each edge, 43 - 3 = 40, and its radius of 20 makes it a
  // circle.
  EXPECT_EQ(picture->frame(), Rect::make(1.5, 1.5, 40, 40));
  EXPECT_EQ(picture->layer()->cornerRadius(), 20);
  EXPECT_EQ(head->tempView()->frame(), Rect::make(0, 0, 43, 43));
  EXPECT_EQ(head->tempView()->alpha(), 0);
  EXPECT_TRUE(head->jitter());
  // Three ticks of a quarter second make up the wait before the load.
  EXPECT_EQ(head->count(), 3);
  head->setGender("1");

  const std::string url = host.server.baseUrl() + "/head.png";
  head->setImageURL(url);
  EXPECT_EQ(head->tempView()->alpha(), 0.4);
  test::clock().advance(0.3);
  // A second call restarts the count.
  head->setImageURL(url);
  // 0.3 s is past the first tick, so the count would stand at 1 if the second call had not set it
  // back.
  EXPECT_EQ(head->ccc(), 0);
  test::clock().advance(0.26);
  EXPECT_EQ(head->ccc(), 1);
  EXPECT_EQ(head->tempView()->alpha(), 0);
  test::clock().advance(0.47);
  // 0.26 + 0.47 = 0.73 s since the second call, just short of three ticks; the next step makes it
  // 0.76 s.
  EXPECT_FALSE(UIButtonNetImage::isLoading(*picture, ui::ControlState::Normal));
  test::clock().advance(0.03);
  EXPECT_TRUE(UIButtonNetImage::isLoading(*picture, ui::ControlState::Normal));
  // The woman's head meanwhile.
  EXPECT_EQ(picture->imageForState(ui::ControlState::Normal), GameCommon::headPlaceholderImage("1"));
  host.gate->open();
  // The answer comes over a real socket, which the test clock does not drive, so the main queue is
  // pumped until the load ends.
  ASSERT_TRUE(test::pumpMainUntil([&] { return !UIButtonNetImage::isLoading(*picture, ui::ControlState::Normal); }));
  {
    std::lock_guard lock(host.mutex);
    // Two calls with the same address led to one request, since the first was still counting when
    // the second replaced it.
    EXPECT_EQ(host.paths, (std::vector<std::string>{"/head.png"}));
  }
  EXPECT_EQ(picture->imageForState(ui::ControlState::Normal), GameCommon::headPlaceholderImage("1"));

  // Without jitter nothing is loaded.
  head->setJitter(false);
  head->setImageURL(url);
  test::clock().advance(1);
  EXPECT_FALSE(UIButtonNetImage::isLoading(*picture, ui::ControlState::Normal));
}

struct HeadTaps : ZVEGOImageButtonDelegate {
  int taps = 0;
  void userHeadOnClick(ZVEGOImageButton&) override { ++taps; }
};

TEST(ZVEGOImageButtonTest, TapsReachTheDelegateWhenSet) {
  auto head = std::make_shared<ZVEGOImageButton>(Rect::make(0, 0, 43, 43));
  // With no delegate set the tap must pass without effect; the count of 1 below comes from the
  // second tap alone.
  head->egoImageBtn()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  HeadTaps taps;
  head->setDelegate(&taps);
  head->egoImageBtn()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  EXPECT_EQ(taps.taps, 1);
}

TEST(UIButtonNetImageTest, PlaceholderPerStateAndANewLoadCancelsTheLast) {
  PictureHost host;
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, Rect::make(0, 0, 40, 40));
  const auto placeholder = ui::Image::named("nofond");
  // The gate stays shut in this test, so the load can end only by being cancelled.
  UIButtonNetImage::setImageWithURL(*button, host.server.baseUrl() + "/a.png", ui::ControlState::Selected, placeholder);
  EXPECT_EQ(button->imageForState(ui::ControlState::Selected), placeholder);
  EXPECT_TRUE(UIButtonNetImage::isLoading(*button, ui::ControlState::Selected));
  EXPECT_FALSE(UIButtonNetImage::isLoading(*button, ui::ControlState::Normal));
  // No address starts no new load but still cancels the running one, and the null placeholder
  // clears the picture.
  UIButtonNetImage::setImageWithURL(*button, std::nullopt, ui::ControlState::Selected, nullptr);
  EXPECT_FALSE(UIButtonNetImage::isLoading(*button, ui::ControlState::Selected));
  EXPECT_EQ(button->imageForState(ui::ControlState::Selected), nullptr);
}

TEST(AnimEGOImageButtonTest, TwoShakesOneSecondApartThenTheTimerStops) {
  auto button = std::make_shared<AnimEGOImageButton>(Rect::make(10, 10, 40, 40));
  EXPECT_TRUE(button->jitter());
  EXPECT_EQ(button->count(), 2);
  button->djitter();
  // Kept here because the button lets go of its timer at the end, and the test still has to ask
  // whether it was stopped.
  auto timer = button->timer();
  ASSERT_TRUE(timer);
  test::clock().advance(0.99);
  EXPECT_EQ(button->ccc(), 0);
  test::clock().advance(0.02);
  EXPECT_EQ(button->ccc(), 1);
  // The shake (added without a key): from x + 3 to x - 3 in 0.07 s, back, and again.
  EXPECT_TRUE(button->layer()->hasAnimations());
  EXPECT_TRUE(button->layer()->animationKeys().empty() ||
              button->layer()->animationKeys() == std::vector<std::string>{""});
  // The centre rests at 10 + 20 = 30. The clock is 0.01 s into a pass of 6 points in 0.07 s, so x
  // is 33 - 0.86, about 32.14.
  EXPECT_NEAR(button->layer()->presentationLayer()->position().x, 33 - 6 * (0.01 / 0.07), 1e-4);
  EXPECT_EQ(button->layer()->presentationLayer()->position().y, 30);
  test::clock().advance(0.06);
  EXPECT_NEAR(button->layer()->presentationLayer()->position().x, 27, 1e-4);
  test::clock().advance(0.21);
  // Two passes there and back: 0.28 s.
  EXPECT_EQ(button->layer()->presentationLayer()->position().x, 30);
  EXPECT_FALSE(button->layer()->hasAnimations());
  // Brings the clock to 2.01 s, just past the second tick.
  test::clock().advance(1 - 0.27);
  EXPECT_EQ(button->ccc(), 2);
  EXPECT_TRUE(timer->isValid());
  test::clock().advance(1);
  // The third tick shakes nothing further: it sets the count back to 0, stops the timer and drops
  // it.
  EXPECT_EQ(button->ccc(), 0);
  EXPECT_FALSE(timer->isValid());
  EXPECT_EQ(button->timer(), nullptr);

  button->setJitter(false);
  // With jitter off the call makes no timer at all.
  button->djitter();
  EXPECT_EQ(button->timer(), nullptr);
}

// Measures its text as a fixed size.
class FixedTextButton : public ImageTextButton {
 public:
  using ImageTextButton::ImageTextButton;
  // A fixed size keeps the expected frames below free of any font's real measurements.
  ui::Size text{40, 16};

 protected:
  ui::Size measureText() const override { return text; }
};

TEST(ImageTextButtonTest, ImageAndTextCentredTogetherPerType) {
  // Expected frames for a 100 by 40 button with a 20 by 20 image. Side by side, 20 + 5 + 40 = 65
  // points leave 17.5 at each end; stacked, 20 + 3 + 16 = 39 points leave 0.5 above and below.
  // Types 0 and 1 put the image left and right, 2 and 3 above and below, and 7 falls back to the
  // layout of 0.
  struct Case {
    uint64_t type;
    Rect label;
    Rect image;
  } const cases[] = {
      {0, Rect::make(42.5, 12, 40, 16), Rect::make(17.5, 10, 20, 20)},
      {1, Rect::make(17.5, 12, 40, 16), Rect::make(62.5, 10, 20, 20)},
      {2, Rect::make(30, 23.5, 40, 16), Rect::make(40, 0.5, 20, 20)},
      {3, Rect::make(30, 0.5, 40, 16), Rect::make(40, 19.5, 20, 20)},
      {7, Rect::make(42.5, 12, 40, 16), Rect::make(17.5, 10, 20, 20)},
  };
  auto button = std::make_shared<FixedTextButton>(Rect::make(0, 0, 100, 40));
  // The image and then the label are the last two subviews, so the label lies on top.
  EXPECT_EQ(button->subviews()[button->subviews().size() - 2], button->m_imageView());
  EXPECT_EQ(button->subviews().back(), button->m_label());
  button->setMtext("分享");
  button->setMimagesize({20, 20});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    button->setImageLocationOfTextType(c.type);
    // The frames are right without a layout pass being asked for, so setting the type lays the
    // parts out at once.
    EXPECT_EQ(button->m_label()->frame(), c.label);
    EXPECT_EQ(button->m_imageView()->frame(), c.image);
  }
  EXPECT_EQ(button->m_label()->text(), "分享");

  // Without a size: half the picture's own (a 44-point picture shows at 22).
  auto own = std::make_shared<FixedTextButton>(Rect::make(0, 0, 100, 40));
  own->setMimage(ui::Image::solidColor(ui::Color::redColor(), {44, 44}));
  EXPECT_EQ(own->m_imageView()->frame().size, (ui::Size{22, 22}));
  // The colour goes to the label without a new layout; a font lays out again.
  own->setMtextColor(ui::Color::blueColor());
  EXPECT_EQ(own->m_label()->textColor(), ui::Color::blueColor());
  own->setMfont(ui::Font::systemFont(11));
  EXPECT_EQ(own->m_label()->font(), ui::Font::systemFont(11));
}

TEST(SmallButtonsTest, TextButtonAndTIButtonPlaceTheirParts) {
  auto text = std::make_shared<TextButton>(Rect::make(0, 0, 80, 60));
  // The title spans the full width and ends at 32, leaving 6 points before the second line at 38.
  EXPECT_EQ(text->titleTextLabel()->frame(), Rect::make(0, 17, 80, 15));
  EXPECT_EQ(text->titleTextLabel()->textColor(), ui::Color::rgb255(30, 30, 30));
  EXPECT_EQ(text->titleTextLabel()->font(), ui::Font::systemFont(15));
  EXPECT_EQ(text->contentTextLabel()->frame(), Rect::make(0, 38, 80, 12));
  EXPECT_EQ(text->contentTextLabel()->textColor(), ui::Color::rgb255(178, 178, 178));
  EXPECT_EQ(text->contentTextLabel()->textAlignment(), ui::TextAlignment::Center);

  auto ti = std::make_shared<TIButton>(Rect::make(0, 0, 80, 60));
  EXPECT_EQ(ti->s_image()->frame(), Rect::make(0, 10, 40, 40));
  EXPECT_EQ(ti->s_titleLable()->frame(), Rect::make(42, 10, 40, 40));
  EXPECT_EQ(ti->s_titleLable()->font(), ui::Font::systemFont(14));
  // The given frames replace the old ones outright, with nothing added or kept from the layout
  // above.
  ti->adjustImage(Rect::make(1, 2, 3, 4));
  ti->adjustTitleLable(Rect::make(5, 6, 7, 8));
  EXPECT_EQ(ti->s_image()->frame(), Rect::make(1, 2, 3, 4));
  EXPECT_EQ(ti->s_titleLable()->frame(), Rect::make(5, 6, 7, 8));
}

}  // namespace

}  // namespace buttons_test
