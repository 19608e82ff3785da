/*
 * Checks that a text measurer gives the sizes that a label or a text layout with the same settings
 * would give, also when several threads share it. The first test records the label's answers on
 * the main thread, then lets four threads repeat the same loops and count every difference. The
 * measurers, settings and expected sizes are finished before the threads start and are only read
 * by them.
 */
#include "ui/TextMeasurer.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ui/AttributedString.h"
#include "ui/Label.h"

namespace text_measurer_test {

namespace {

using ui::Size;

// The tests pick entries by position, such as 2 for the mixed comment and 3 for the long Latin
// line, so new texts belong at the end.
const std::vector<std::string>& texts() {
  static const std::vector<std::string> list = {
      "",
      "短",
      "Bob 回复 老王: 这把打野是真的坑，三级就送了两次，龙也不看",
      "a very long line of latin words that wraps at word boundaries more than once within the width",
      "带表情的评论😀😀😀 and mixed text 与 emoji 🎮 again and again and again",
      "一行\n两行\n三行\n四行",
  };
  return list;
}

struct Settings {
  double fontSize;
  int lines;
  ui::LineBreakMode mode;
  double width;
};

TEST(TextMeasurerTest, AnswersAsALabelOfTheSameSettingsAndFromManyThreadsAtOnce) {
  // The order matters: the checks after the loop use measurers 0, 1 and 2 by position.
  const std::vector<Settings> settings = {{12, 0, ui::LineBreakMode::WordWrap, 290},
                                          {13, 0, ui::LineBreakMode::CharWrap, 120},
                                          {15, 2, ui::LineBreakMode::TruncateTail, 150},
                                          {14, 1, ui::LineBreakMode::TruncateTail, ui::TextLayout::kUnlimited}};
  std::vector<ui::TextMeasurer> measurers;
  std::vector<Size> expected;  // per setting, per text: the label's answer on the main thread
  for (const Settings& s : settings) {
    ui::Label label(ui::Rect::make(0, 0, 100, 20));
    label.setFont(ui::Font::systemFont(s.fontSize));
    label.setNumberOfLines(s.lines);
    label.setLineBreakMode(s.mode);
    // Made before the label has any text; the text is passed with each call.
    measurers.push_back(ui::TextMeasurer::forLabel(label));
    for (const std::string& text : texts()) {
      SCOPED_TRACE(text);
      label.setText(text);
      const Size want = label.sizeThatFits({s.width, 0});
      expected.push_back(want);
      EXPECT_EQ(measurers.back().sizeThatFits(text, s.width), want);
      EXPECT_EQ(measurers.back().sizeThatFits(ui::AttributedString(text), s.width), want);
    }
  }
  // Limits of lines hold: two lines of the wrapped text stay below its whole height.
  EXPECT_LT(measurers[2].sizeThatFits(texts()[3], 150).height, measurers[1].sizeThatFits(texts()[3], 150).height);
  EXPECT_EQ(measurers[0].sizeThatFits("", 290), (Size{0, 0}));

  // The same measurers, shared by several threads measuring at the same time, give the same
  // answers.
  std::atomic<int> wrong{0};
  // A starting gate: each thread raises it and waits for 4, so that the measuring really overlaps.
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      ++ready;
      while (ready < 4) std::this_thread::yield();
      for (int round = 0; round < 5; ++round) {
        // Walks the expected sizes in the order they were stored, settings outside and texts
        // inside. With six texts, setting 2 and text 3 is entry 15.
        size_t at = 0;
        for (size_t m = 0; m < measurers.size(); ++m)
          for (const std::string& text : texts())
            if (measurers[m].sizeThatFits(text, settings[m].width) != expected[at++]) ++wrong;
      }
    });
  }
  // The threads use the locals of this test by reference, so they must end before the count is
  // read and the locals go away.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);
}

TEST(TextMeasurerTest, MeasuresTheExactLinesWithinABox) {
  const ui::TextMeasurer measurer(ui::Font::systemFont(13));
  const std::string text = texts()[2];
  const Size free = measurer.measure(text, {100, ui::TextLayout::kUnlimited});
  EXPECT_EQ(free, ui::TextLayout::measure(text, ui::Font::systemFont(13), {100, ui::TextLayout::kUnlimited}));
  // More than two lines are needed here, so that the box of one and a half lines below really cuts
  // something off.
  EXPECT_GT(free.height, ui::Font::systemFont(13).lineHeight() * 2);
  // A box lower than the text keeps the whole lines that fit it.
  const Size low = measurer.measure(text, {100, ui::Font::systemFont(13).lineHeight() * 1.5});
  EXPECT_LT(low.height, free.height);
  EXPECT_GT(low.height, 0);
}

}  // namespace

}  // namespace text_measurer_test
