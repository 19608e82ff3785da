/*
 * Drives a text view through its setters, its own insertText() and the shared keyboard, and checks
 * what it measures, reports and scrolls to. A recording delegate keeps the questions asked before
 * an edit apart from the events reported after it, so their order and content can be compared with
 * whole lists. Positions and lengths are in UTF-16 units, while the strings are UTF-8, so lengths
 * are taken with base::utf16Length().
 */
#include "ui/TextView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/NotificationCenter.h"
#include "base/Text.h"
#include "support/TestEnvironment.h"
#include "ui/Keyboard.h"
#include "ui/Window.h"

namespace text_view_test {

namespace {

using ui::Rect;
using ui::TextRange;
using ui::TextView;

struct RecordingDelegate : ui::TextViewDelegate {
  std::vector<std::string> calls;
  std::vector<std::pair<TextRange, std::string>> asks;
  bool refuseNewline = false;
  // Records the question before answering, so a refused edit is listed too. Only a replacement
  // that is exactly one newline can be refused; longer text containing one passes.
  bool shouldChangeTextInRange(TextView&, TextRange range, const std::string& replacement) override {
    asks.emplace_back(range, replacement);
    return !(refuseNewline && replacement == "\n");
  }
  void textViewDidBeginEditing(TextView&) override { calls.push_back("didBegin"); }
  void textViewDidChange(TextView&) override { calls.push_back("didChange"); }
  void textViewDidChangeSelection(TextView&) override { calls.push_back("selection"); }
  void textViewDidEndEditing(TextView&) override { calls.push_back("didEnd"); }
};

TEST(TextViewTest, ContentSizeGrowsWithLines) {
  auto view = std::make_shared<TextView>(Rect::make(0, 0, 200, 36));
  view->setFont(ui::Font::systemFont(16));
  double empty = view->contentSize().height;
  // An empty view still keeps the height of a line, more than the 16 points of its font.
  EXPECT_GT(empty, 16);
  EXPECT_EQ(view->contentSize().width, 200);
  std::vector<double> heights;
  std::string text = "第一行";
  // Measures first and then adds the next line, so heights[i] belongs to a text of i + 1 lines.
  for (int lines = 1; lines <= 4; ++lines) {
    view->setText(text);
    heights.push_back(view->contentSize().height);
    text += "\n第" + std::to_string(lines + 1) + "行";
  }
  for (size_t i = 1; i < heights.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_GT(heights[i], heights[i - 1]);
  }
  // Each line must add the same height: going from one line to four adds three times what the
  // second line added. The 2 points absorb rounding.
  EXPECT_NEAR(heights[3] - heights[0], 3 * (heights[1] - heights[0]), 2);
  // A long line wraps within the width, so a narrower view is taller.
  view->setText(std::string(60, 'w'));
  double wide = view->contentSize().height;
  view->setFrame(Rect::make(0, 0, 100, 36));
  EXPECT_GT(view->contentSize().height, wide);
}

// The view keeps its laid-out text between changes: every change of what is laid out, or how,
// shows in what it measures next.
TEST(TextViewTest, WhatItMeasuresFollowsEveryChangeOfTextFontInsetAndWidth) {
  struct Case {
    const char* name;
    std::function<void(TextView&)> change;
  };
  const std::vector<Case> cases = {
      {"a line more", [](TextView& view) { view.setText("第一行\n第二行"); }},
      {"a larger font", [](TextView& view) { view.setFont(ui::Font::systemFont(24)); }},
      {"a larger inset", [](TextView& view) { view.setTextContainerInset({20, 0, 20, 0}); }},
      {"a narrower view", [](TextView& view) { view.setFrame(Rect::make(0, 0, 36, 36)); }},
      {"typed text", [](TextView& view) {
         // Inserted text goes in at the selection, so the caret is first set to the end, an empty
         // range at the text's length.
         view.setSelectedRange({base::utf16Length(view.text()), 0});
         view.insertText(" 再加一些会换行的字");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto view = std::make_shared<TextView>(Rect::make(0, 0, 120, 36));
    view->setFont(ui::Font::systemFont(16));
    view->setText("第一行");
    // Measuring before the change matters: it makes the view lay out its text, so a kept layout
    // that was not renewed would show up below.
    const double before = view->sizeThatFits(view->bounds().size).height;
    const ui::Rect caret = view->rectForRange({base::utf16Length(view->text()), 0});
    c.change(*view);
    EXPECT_GT(view->sizeThatFits(view->bounds().size).height, before);
    EXPECT_GT(view->contentSize().height, before);
    // The end is worked out again because some changes alter the text. The caret moves in each
    // case; in the narrow view, for instance, three characters of 16 points no longer fit in 36.
    EXPECT_NE(view->rectForRange({base::utf16Length(view->text()), 0}), caret);
  }
}

TEST(TextViewTest, TypingGoesThroughTheVetoAndReportsChanges) {
  // Only an input in a window takes the keyboard.
  auto window = std::make_shared<ui::Window>(Rect::make(0, 0, 320, 568));
  auto view = std::make_shared<TextView>(Rect::make(0, 0, 200, 100));
  window->addSubview(view);
  RecordingDelegate delegate;
  view->setDelegate(&delegate);
  int notified = 0;
  // Listens to this view alone, so notifications from other text views are not counted.
  auto token = base::NotificationCenter::defaultCenter().addObserver(
      nullptr, TextView::kTextDidChangeNotification, view.get(), [&](const base::Notification&) { ++notified; });
  ASSERT_TRUE(view->becomeFirstResponder());
  ui::Keyboard& keyboard = ui::Keyboard::shared();
  keyboard.insertText("你好😀");
  // The return key of a text view types a line break, which the veto may turn into "send".
  delegate.refuseNewline = true;
  keyboard.pressReturn();
  EXPECT_EQ(view->text(), "你好😀");
  delegate.refuseNewline = false;
  keyboard.pressReturn();
  EXPECT_EQ(view->text(), "你好😀\n");
  // Two Chinese characters and an emoji of two units put the caret at 4. The newline is asked
  // about twice at the same place because the first one was refused and changed nothing.
  const std::vector<std::pair<TextRange, std::string>> asks = {
      {{0, 0}, "你好😀"}, {{4, 0}, "\n"}, {{4, 0}, "\n"}};
  EXPECT_EQ(delegate.asks, asks);
  // The refused newline leaves no event here. An accepted edit reports the change first and the
  // moved selection second.
  EXPECT_EQ(delegate.calls,
            (std::vector<std::string>{"didBegin", "didChange", "selection", "didChange", "selection"}));
  EXPECT_EQ(notified, 2);
  EXPECT_EQ(view->selectedRange(), (TextRange{5, 0}));
  // Turning editing off while the view has the keyboard makes it give the keyboard up, and the
  // delegate hears of the end as usual.
  view->setEditable(false);
  EXPECT_FALSE(view->isFirstResponder());
  EXPECT_EQ(delegate.calls.back(), "didEnd");
  EXPECT_FALSE(view->becomeFirstResponder());
  // The observer's block refers to a local counter, so it is removed before the test returns.
  base::NotificationCenter::defaultCenter().removeObserver(token);
  // The delegate is declared after the view and is destroyed first, so the view must let go of it
  // here.
  view->setDelegate(nullptr);
}

TEST(TextViewTest, ScrollRangeToVisibleShowsTheLastLine) {
  auto view = std::make_shared<TextView>(Rect::make(0, 0, 200, 60));
  std::string text;
  // Each of the twenty lines ends in a newline, which puts the final text on a line of its own,
  // the 21st.
  for (int i = 0; i < 20; ++i) text += "行" + std::to_string(i) + "\n";
  text += "最后";
  view->setText(text);
  ASSERT_GT(view->contentSize().height, 200);
  EXPECT_EQ(view->contentOffset().y, 0);
  size_t length = base::utf16Length(text);
  view->scrollRangeToVisible({length - 2, 2});
  Rect last = view->rectForRange({length - 2, 2});
  // The rectangle is in content coordinates, so the visible part runs from the offset to the
  // offset plus the view's height of 60.
  EXPECT_GE(last.minY(), view->contentOffset().y);
  EXPECT_LE(last.maxY(), view->contentOffset().y + 60 + 0.5);
  EXPECT_GT(view->contentOffset().y, 0);
}

}  // namespace

}  // namespace text_view_test
