// The single-picture zoom view: the size a picture is shown at, which texts are local files,
// the zoom steps of double taps, and taps and long presses told to the delegate.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Folders.h"
#include "media/DetailPopStarView.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"
#include "ui/Touch.h"
#include "ui/TouchDriver.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"

namespace detail_pop_star_view_test {

namespace {

namespace fs = std::filesystem;

// Records what the view tells its delegate. The pictures are kept as pointers, so a test can check
// that the very picture on show was handed over.
class Told : public DetailPopStarViewDelegate {
 public:
  void onTap(DetailPopStarView&) override { ++taps; }
  void onSave(DetailPopStarView&, const std::shared_ptr<ui::Image>& image) override { saved.push_back(image); }
  int taps = 0;
  std::vector<std::shared_ptr<ui::Image>> saved;
};

// Gives each test a 375 x 667 screen, a window of that size and a 100 x 50 picture, shot.png, in
// the tempImage folder under the documents. The expected frames and sizes below are worked out
// from these numbers.
class DetailPopStarViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Screen::main().setSize({375, 667});
    window_->makeKeyAndVisible();
    base::Folders::ensure(base::Folders::documents() / "tempImage");
    writePicture(base::Folders::documents() / "tempImage" / "shot.png", 100, 50);
  }
  void TearDown() override {
    if (view_) view_->removeFromSuperview();
    ui::Screen::main().setSize(screen_);
    // Takes the error instead of an exception, so a folder that cannot be removed does not fail
    // the test.
    std::error_code ignored;
    fs::remove_all(base::Folders::documents() / "tempImage", ignored);
  }
  static void writePicture(const fs::path& file, double width, double height) {
    base::writeFileAtomically(file, ui::Image::solidColor(ui::Color::rgb(0.9, 0.2, 0.2), {width, height}, 1)->pngData());
  }
  // A view of a local text, on the window, drawn.
  std::shared_ptr<DetailPopStarView> show(const std::string& url) {
    // A test may call this several times: the earlier view leaves the window first, so touches
    // reach the new one. Text, local flag and delegate are all set before draw, and the wait gives
    // the picture time to appear.
    if (view_) view_->removeFromSuperview();
    view_ = std::make_shared<DetailPopStarView>(ui::Rect::make(0, 0, 375, 667));
    view_->setUrl(url);
    view_->setIsComeFrmeUrl(false);
    view_->setDelegate(&told_);
    window_->addSubview(view_);
    view_->draw();
    driver_.wait(0.5);
    return view_;
  }

  // Read while the fixture is constructed, before SetUp changes the size, so TearDown can put the
  // earlier size back.
  ui::Size screen_ = ui::Screen::main().size();
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(ui::Rect::make(0, 0, 375, 667));
  std::shared_ptr<DetailPopStarView> view_;
  Told told_;
  ui::UiTestDriver driver_;
};

TEST_F(DetailPopStarViewTest, SmallPicturesShowAtTwiceTheirWidthOthersAtTheScreensWidth) {
  struct Case {
    ui::Size picture;
    ui::Size shown;
  };
  // A width of 125 doubles to 250 and fits, while 200 would double to 400 and is held to 375. The
  // height follows the width: 100 * 375 / 200 = 187.5 loses its fraction and gives 187, and 3000 *
  // 375 / 1000 = 1125 may exceed the screen's height.
  for (const Case& c : std::vector<Case>{{{100, 50}, {200, 100}},
                                         {{125, 100}, {250, 200}},
                                         {{200, 100}, {375, 187}},
                                         {{1000, 3000}, {375, 1125}}}) {
    SCOPED_TRACE(testing::Message() << c.picture.width << " x " << c.picture.height);
    EXPECT_EQ(DetailPopStarView::displaySize(c.picture), c.shown);
  }
}

TEST_F(DetailPopStarViewTest, OnlyPlainNamesInTheTemporaryFolderAndDocumentsFilesAreShown) {
  // This file lies right above tempImage, so "<local>../own.png" points to a picture that exists:
  // it must be refused for its path, not for a missing file.
  writePicture(base::Folders::documents() / "own.png", 300, 200);
  writePicture(base::Folders::temporary() / "outside.png", 300, 200);
  struct Case {
    std::string url;
    bool shown;
  };
  // The last text has a zero character after the name. It is joined from pieces because a plain
  // literal would end at that character, and a reader that stopped there would find shot.png and
  // show it.
  const std::vector<Case> cases = {
      {"<local>shot.png", true},
      {(base::Folders::documents() / "own.png").string(), true},
      {"<local>../own.png", false},
      {"<local>sub/shot.png", false},
      {"<local>", false},
      {std::string("<local>shot.png") + '\0' + "x", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    auto view = show(c.url);
    EXPECT_EQ(view->imgView()->image() != nullptr, c.shown);
    // The indicator goes on turning for a text that is refused, and has stopped once a picture is
    // shown.
    EXPECT_EQ(view->indicator()->isAnimating(), !c.shown);
  }
  // Shown at its display size in the middle of the screen.
  auto view = show("<local>shot.png");
  // Centred on the screen: (375 - 200) / 2 = 87.5 and (667 - 100) / 2 = 283.5.
  EXPECT_EQ(view->imgView()->frame(), ui::Rect::make(87.5, 283.5, 200, 100));
  EXPECT_EQ(view->scrollView()->contentSize(), (ui::Size{200, 100}));
}

TEST_F(DetailPopStarViewTest, DoubleTapsZoomInStepsAndTapsAndPressesReachTheDelegate) {
  // While the picture loads a long press does nothing.
  auto loading = show("<local>missing.png");
  const ui::Point middle{187, 333};
  ui::Window::sendTouch(1, middle, ui::TouchPhase::Began);
  driver_.wait(1);
  ui::Window::sendTouch(1, middle, ui::TouchPhase::Ended);
  driver_.wait(1);
  EXPECT_TRUE(told_.saved.empty());

  auto view = show("<local>shot.png");
  std::vector<double> zooms;
  for (int round = 0; round < 3; ++round) {
    driver_.tap(middle);
    driver_.tap(middle);
    // Lets the zoom finish and keeps the two taps of this round apart from those of the next.
    driver_.wait(1);
    zooms.push_back(view->scrollView()->zoomScale());
  }
  EXPECT_EQ(zooms, (std::vector<double>{2, 1, 2}));
  // Pinched out to 1.5, a double tap asks for 3: the picture stops at twice its size, for good.
  driver_.tap(middle);
  driver_.tap(middle);
  driver_.wait(1);
  // The rounds ended at 2, so one more double tap was needed to start the pinch from 1. The test
  // stops here otherwise, as the following scales depend on it.
  ASSERT_EQ(view->scrollView()->zoomScale(), 1);
  ui::TouchDriver fingers(window_);
  fingers.pinch(middle, 1.5);
  driver_.wait(1);
  ASSERT_NEAR(view->scrollView()->zoomScale(), 1.5, 0.01);
  driver_.tap(middle);
  driver_.tap(middle);
  driver_.wait(1);
  EXPECT_EQ(view->scrollView()->zoomScale(), 2);
  EXPECT_EQ(view->scrollView()->maximumZoomScale(), 2);
  // The maximum is 2 by now, so spreading the fingers further leaves the scale where it is.
  fingers.pinch(middle, 3);
  driver_.wait(1);
  EXPECT_EQ(view->scrollView()->zoomScale(), 2);
  EXPECT_EQ(told_.taps, 0);  // the taps of a double tap are no single taps
  EXPECT_FALSE(view->isTwiceTaping());

  driver_.tap(middle);
  // A single tap can be told apart from a double one only after no second tap has followed, so the
  // count is read after a wait.
  driver_.wait(1);
  EXPECT_EQ(told_.taps, 1);
  ui::Window::sendTouch(2, middle, ui::TouchPhase::Began);
  driver_.wait(1);
  ui::Window::sendTouch(2, middle, ui::TouchPhase::Ended);
  driver_.wait(1);
  // One held press gives one save, and the press on the loading view gave none. This must stop the
  // test when it fails, as front() needs an entry.
  ASSERT_EQ(told_.saved.size(), 1u);
  EXPECT_EQ(told_.saved.front(), view->imgView()->image());
}

}  // namespace

}  // namespace detail_pop_star_view_test
