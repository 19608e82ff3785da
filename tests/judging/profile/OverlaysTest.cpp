// The guide, the detection animation and the placeholder laid over a teammate profile.

#include <optional>
#include <set>

#include "ProfileFixture.h"
#include "base/Random.h"
#include "judging/profile/PigAnimation.h"
#include "judging/profile/PigEmtyView.h"
#include "judging/profile/PigGuideView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace profile_fixture::overlays_test {

namespace {

// Counts delegate calls, so a test can tell a tap that did nothing from an action that ran.
class Photo : public PigGuideViewDelegate {
 public:
  void takePigPhoto(PigGuideView&) override { ++asked; }
  int asked = 0;
};

// A label may carry its text attributed or plain. The attributed text wins here, so callers
// needn't know which one was set.
std::string shownText(const ui::Label& label) {
  return label.attributedText() ? label.attributedText()->plainText() : label.text();
}

// The detecting texts come in random order, so tests check membership in the list instead of one
// exact text.
bool isDetectingText(const std::string& text) {
  for (const auto& t : PigAnimation::createMsgTexts())
    if (t == text) return true;
  return false;
}

}  // namespace

using OverlaysTest = ProfileTest;

TEST_F(OverlaysTest, GuidePictureAndButtonFollowTheScreenMode) {
  struct Case {
    std::optional<ui::Size> mode;
    std::string picture;
    double gap;
  };
  // The last two cases expect the picture of 640x1136 but a gap of 38 instead of 47, so the
  // picture alone would not tell them apart. The trace therefore prints both.
  const Case cases[] = {
      {ui::Size{640, 960}, "Aguidebg_4.jpg", 42},   {ui::Size{640, 1136}, "Aguidebg_5.jpg", 47},
      {ui::Size{750, 1334}, "Aguidebg_6.jpg", 65},  {ui::Size{1242, 2208}, "Aguidebg_6p.jpg", 65},
      {ui::Size{1080, 1920}, "Aguidebg_5.jpg", 38}, {std::nullopt, "Aguidebg_5.jpg", 38},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture + " " + std::to_string(c.gap));
    // The mode is set before each guide is built, because picture and button are checked straight
    // after construction.
    ui::Screen::main().setCurrentMode(c.mode);
    auto guide = std::make_shared<PigGuideView>(ui::Rect::make(0, 31, 320, 500));
    EXPECT_EQ(guide->backgroundImageName(), c.picture);
    const ui::Rect button = guide->takePigBtn()->frame();
    // The button's frame is in the guide's own coordinates, so the guide's y of 31 plays no part:
    // with a gap of 42 the button ends at 500 - 42 = 458.
    EXPECT_DOUBLE_EQ(button.maxY(), 500 - c.gap);
    EXPECT_DOUBLE_EQ(button.midX(), 160);
    EXPECT_EQ(guide->pigNumLable()->text(), "0");
  }
  // The main screen is shared by the whole process. Without this line the empty mode of the last
  // case would carry over into later tests.
  ui::Screen::main().setCurrentMode(ui::Size{640, 1136});
}

TEST_F(OverlaysTest, GuideCountKeepsTheSerialNumberAsText) {
  auto& defaults = base::UserDefaults::standard();
  auto guide = std::make_shared<PigGuideView>(ui::Rect::make(0, 0, 320, 500));
  // An object without the keys, a string and an array: none holds a usable count, so each must
  // show "0" and store nothing. The string "12" is not read as a number.
  for (const Json& nothing : {Json::object(), Json("12"), Json::array({1})}) {
    // Puts a different text in first, so that the "0" can only come from setPigCount and not from
    // construction or the round before.
    guide->pigNumLable()->setText("9");
    guide->setPigCount(nothing);
    EXPECT_EQ(guide->pigNumLable()->text(), "0");
    EXPECT_FALSE(defaults.hasKey("serialNum"));
  }
  guide->setPigCount({{"count", 12}, {"num", 345}});
  EXPECT_EQ(guide->pigNumLable()->text(), "12");
  EXPECT_EQ(defaults.stringForKey("serialNum"), "345");
}

TEST_F(OverlaysTest, GuideButtonDoesNotReactToTaps) {
  Photo photo;
  auto guide = std::make_shared<PigGuideView>(ui::Rect::make(0, 31, 320, 500));
  guide->setDelegate(&photo);
  window_->addSubview(guide);
  driver_.tap(*guide->takePigBtn());
  driver_.wait(0.5);
  // The guide is in the window and the loop has run for half a second, so a working tap would have
  // been counted by now.
  EXPECT_EQ(photo.asked, 0);
  // Its action still reaches the delegate when something calls it.
  guide->takePictureBtnPressed(nullptr);
  EXPECT_EQ(photo.asked, 1);
  guide->startSpin();
  EXPECT_NE(guide->takePigBtn()->layer()->animationForKey(PigGuideView::kSpinKey), nullptr);
  guide->stopSpin();
  EXPECT_EQ(guide->takePigBtn()->layer()->animationForKey(PigGuideView::kSpinKey), nullptr);
  guide->hide();
  EXPECT_EQ(guide->superview(), nullptr);
}

TEST_F(OverlaysTest, FirstAnimationShowsTheSerialNumberForTwoSeconds) {
  // Stored before the animation is built, since the first text already contains the number right
  // after construction.
  base::UserDefaults::standard().setString("serialNum", "345");
  auto animation = std::make_shared<PigAnimation>(ui::Rect::make(0, 0, 320, 454));
  window_->addSubview(animation);
  const std::string first = "Zorvi照妖镜新出栏猪队友一枚,编号345";
  EXPECT_EQ(shownText(*animation->pigmsgView()), first);
  EXPECT_TRUE(animation->piganimtionView()->isAnimating());
  EXPECT_EQ(animation->piganimtionView()->animationImages().size(), 2u);
  EXPECT_DOUBLE_EQ(animation->piganimtionView()->animationDuration(), 0.6);
  driver_.wait(1.9);
  EXPECT_EQ(shownText(*animation->pigmsgView()), first);
  // Brings the total to 2.0 seconds, the moment the first text gives way to a detecting one.
  driver_.wait(0.1);
  EXPECT_TRUE(isDetectingText(shownText(*animation->pigmsgView())));

  // hide stops the text and the frames and takes the view away.
  animation->hide();
  EXPECT_FALSE(animation->isRunning());
  EXPECT_FALSE(animation->piganimtionView()->isAnimating());
  EXPECT_EQ(animation->superview(), nullptr);
  // A marker text: a text change still running after hide would overwrite it during the 4 seconds
  // that follow.
  animation->pigmsgView()->setText("stopped");
  driver_.wait(4);
  EXPECT_EQ(animation->pigmsgView()->text(), "stopped");

  // Without a stored number only "编号" follows.
  base::UserDefaults::standard().removeObjectForKey("serialNum");
  auto bare = std::make_shared<PigAnimation>(ui::Rect::make(0, 0, 320, 454));
  EXPECT_EQ(shownText(*bare->pigmsgView()), "Zorvi照妖镜新出栏猪队友一枚,编号");
  bare->hide();
}

TEST_F(OverlaysTest, AfterALoadTheAnimationStartsDetectingAndShowsEveryText) {
  // With this flag set, the animation skips the serial number text and opens with a detecting one.
  base::UserDefaults::standard().setBool("isSetPigImage", true);
  // A fixed seed makes the random picks the same in each run, so the 60 ticks below can't miss a
  // text by chance.
  base::seedRandom(7);
  auto animation = std::make_shared<PigAnimation>(ui::Rect::make(0, 0, 320, 454));
  std::set<std::string> seen{shownText(*animation->pigmsgView())};
  EXPECT_TRUE(isDetectingText(*seen.begin()));
  for (int tick = 0; tick < 60; ++tick) {
    driver_.wait(PigAnimation::kTextInterval);
    seen.insert(shownText(*animation->pigmsgView()));
  }
  // The set holds distinct texts, including the one shown at the start, so repeats among the 60
  // ticks don't count.
  EXPECT_EQ(seen.size(), 5u);
  animation->hide();
  // Ends the fixed sequence, so that later tests don't draw from it.
  base::reseedRandom();
}

TEST_F(OverlaysTest, PlaceholderCoversItsFrameWithTheNotice) {
  auto placeholder = std::make_shared<PigEmtyView>(ui::Rect::make(0, 0, 320, 454));
  EXPECT_TRUE(showsText(*placeholder, PigEmtyView::kNoticeText));
  window_->addSubview(placeholder);
  placeholder->hide();
  // Unlike the guide and the animation, the placeholder stays in its superview after hide.
  EXPECT_EQ(placeholder->superview(), window_.get());
}

}  // namespace profile_fixture::overlays_test
