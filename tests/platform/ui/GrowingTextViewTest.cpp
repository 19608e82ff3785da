#include "ui/GrowingTextView.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "support/TestEnvironment.h"
#include "ui/TextLayout.h"

namespace growing_text_view_test {

namespace {

using ui::GrowingTextView;
using ui::Rect;
using ui::View;

double shownHeight(const View& view) { return view.layer()->presentationLayer()->bounds().height(); }

struct Recorder : ui::GrowingTextViewDelegate {
  std::vector<std::string> calls;
  bool allowReturn = true;
  std::string forbidden;
  void willChangeHeight(GrowingTextView& view, double height) override {
    calls.push_back("will " + std::to_string(static_cast<int>(view.frame().height())) + "->" +
                    std::to_string(static_cast<int>(height)));
  }
  void didChangeHeight(GrowingTextView&, double height) override {
    calls.push_back("did " + std::to_string(static_cast<int>(height)));
  }
  bool shouldChangeTextInRange(GrowingTextView&, ui::TextRange, const std::string& replacement) override {
    return forbidden.empty() || replacement.find(forbidden) == std::string::npos;
  }
  void growingTextViewDidChange(GrowingTextView&) override { calls.push_back("change"); }
  bool growingTextViewShouldReturn(GrowingTextView&) override {
    calls.push_back("return");
    return allowReturn;
  }
};

struct Fixture {
  std::shared_ptr<View> root = std::make_shared<View>(Rect::make(0, 0, 320, 568));
  std::shared_ptr<GrowingTextView> input = std::make_shared<GrowingTextView>(Rect::make(10, 500, 240, 36));
  Recorder recorder;
  ui::TextView& text() { return *input->internalTextView(); }
  Fixture() {
    root->addSubview(input);
    input->setFont(ui::Font::systemFont(16));
    input->setMaxNumberOfLines(3);
    input->setDelegate(&recorder);
  }
};

// A long draft stays quick to type into: a keystroke lays the text out once (to measure it, grow
// the input, place the caret and paint), not once for each of them.
TEST(GrowingTextViewTest, AKeystrokeInALongTextLaysItOutOnce) {
  Fixture f;
  std::string draft;
  for (int line = 0; line < 400; ++line) draft += "很长的一段话🎮 long line " + std::to_string(line) + "\n";
  ASSERT_TRUE(f.text().insertText(draft));
  const uint64_t before = ui::TextLayout::layoutsMade();
  ASSERT_TRUE(f.text().insertText("你"));
  f.text().scrollRangeToVisible(f.text().selectedRange());
  EXPECT_EQ(ui::TextLayout::layoutsMade() - before, 1u);
  // What it measured is the new text's.
  EXPECT_EQ(f.text().textLayout().text(), draft + "你");
}

TEST(GrowingTextViewTest, GrowsLineByLineToTheMaximumThenScrollsAndShrinksBack) {
  Fixture f;
  const double one = f.input->frame().height();
  EXPECT_EQ(one, f.input->minHeight());
  EXPECT_FALSE(f.input->isScrolling());

  // Each typed line break grows the view by a line, animated, told before and after.
  ASSERT_TRUE(f.text().insertText("第一行"));
  EXPECT_EQ(f.recorder.calls, std::vector<std::string>{"change"});
  f.recorder.calls.clear();
  ASSERT_TRUE(f.text().insertText("\n第二行"));
  const double two = f.input->frame().height();
  EXPECT_GT(two, one);
  ASSERT_EQ(f.recorder.calls.size(), 2u);
  EXPECT_EQ(f.recorder.calls[0], "will " + std::to_string(int(one)) + "->" + std::to_string(int(two)));
  EXPECT_EQ(f.recorder.calls[1], "change");
  EXPECT_LT(shownHeight(*f.input), two);  // still growing on screen
  test::clock().advance(GrowingTextView::kDefaultAnimationDuration + 0.01);
  EXPECT_EQ(f.recorder.calls.back(), "did " + std::to_string(int(two)));
  EXPECT_EQ(shownHeight(*f.input), two);
  EXPECT_EQ(f.input->internalTextView()->frame().height(), two);

  f.text().insertText("\n第三行");
  test::clock().advance(1);
  const double three = f.input->frame().height();
  EXPECT_NEAR(three - two, two - one, 1.0);
  EXPECT_EQ(three, f.input->maxHeight());
  EXPECT_FALSE(f.input->isScrolling());

  // Past the maximum the height stays and the text scrolls to the caret.
  f.recorder.calls.clear();
  f.text().insertText("\n第四行\n第五行");
  test::clock().advance(1);
  EXPECT_EQ(f.input->frame().height(), three);
  EXPECT_EQ(f.recorder.calls, std::vector<std::string>{"change"});
  EXPECT_TRUE(f.input->isScrolling());
  EXPECT_TRUE(f.text().isScrollEnabled());
  EXPECT_GT(f.text().contentOffset().y, 0);

  // Deleting back to one line shrinks to it and stops scrolling.
  f.text().selectAll();
  f.text().insertText("短");
  test::clock().advance(1);
  EXPECT_EQ(f.input->frame().height(), one);
  EXPECT_FALSE(f.text().isScrollEnabled());
  EXPECT_EQ(f.text().contentOffset().y, 0);
  EXPECT_EQ(f.input->frame().origin, (ui::Point{10, 500}));
}

TEST(GrowingTextViewTest, ReturnVetoPlaceholderAndLimits) {
  Fixture f;
  f.input->setPlaceholder("说点什么...");
  EXPECT_TRUE(f.input->isPlaceholderShown());

  f.recorder.allowReturn = false;
  f.text().insertText("发送");
  f.text().insertReturn();
  EXPECT_EQ(f.input->text(), "发送");
  EXPECT_EQ(f.recorder.calls.back(), "return");
  EXPECT_FALSE(f.input->isPlaceholderShown());

  f.recorder.forbidden = "x";
  EXPECT_FALSE(f.text().insertText("x"));
  EXPECT_EQ(f.input->text(), "发送");

  // Programmatic text grows too, without animation when switched off; limits in points.
  const double threeLines = f.input->maxHeight();
  f.input->setAnimateHeightChange(false);
  f.input->setMaxHeight(200);
  f.recorder.calls.clear();
  f.input->setText("1\n2\n3\n4\n5");
  EXPECT_GT(f.input->frame().height(), threeLines);
  EXPECT_LT(f.input->frame().height(), 200);
  EXPECT_FALSE(f.input->isScrolling());
  ASSERT_EQ(f.recorder.calls.size(), 2u);
  EXPECT_EQ(f.recorder.calls[1], "did " + std::to_string(int(f.input->frame().height())));

  // An empty text keeps the minimum number of lines.
  f.input->setText("");
  const double oneLine = f.input->frame().height();
  f.input->setMinNumberOfLines(2);
  EXPECT_GT(f.input->frame().height(), oneLine);
  EXPECT_TRUE(f.input->isPlaceholderShown());
}

}  // namespace

}  // namespace growing_text_view_test
