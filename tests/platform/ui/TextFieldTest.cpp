/*
 * Drives one text field through the shared keyboard, the pasteboard and simulated touches, then
 * compares what it asked its delegate, what it sent to its targets and observers, and what it
 * holds or shows. Nearly all tests start from a Fixture, which joins a window, a field and a
 * recording delegate; the font-fitting test uses a field on its own. The field has to become first
 * responder before the keyboard can type into it. Keyboard, pasteboard and notification center are
 * shared between tests, so observers are removed by token at the end. Ranges count UTF-16 units,
 * while the strings themselves are UTF-8.
 */
#include "ui/TextField.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/NotificationCenter.h"
#include "base/Text.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/Pasteboard.h"
#include "ui/TextLayout.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace text_field_test {

namespace {

using ui::Keyboard;
using ui::Rect;
using ui::TextField;
using ui::TextRange;

// Records every veto question and can refuse changes by a rule.
struct RecordingDelegate : ui::TextFieldDelegate {
  // One veto question as the field put it. A range is a start and a length, so {{2, 2}, ""}
  // deletes two units from unit 2. The defaulted comparison lets whole questions, and vectors of
  // them, be checked with EXPECT_EQ.
  struct Ask {
    TextRange range;
    std::string replacement;
    bool operator==(const Ask&) const = default;
  };
  std::vector<Ask> asks;
  // Left empty, it accepts every change. The test for emptiness must come before the call, because
  // calling an empty std::function throws.
  std::function<bool(TextRange, const std::string&)> rule;
  // Holds the begin, end, clear and return callbacks in the order they arrive; change questions go
  // to asks instead, so typing does not disturb this sequence.
  std::vector<std::string> calls;
  bool allowClear = true;
  bool allowEnd = true;

  // The question is stored before the rule decides, so refused changes show up in asks as well.
  bool shouldChangeCharactersInRange(TextField&, TextRange range, const std::string& replacement) override {
    asks.push_back({range, replacement});
    return !rule || rule(range, replacement);
  }
  bool textFieldShouldBeginEditing(TextField&) override { calls.push_back("shouldBegin"); return true; }
  void textFieldDidBeginEditing(TextField&) override { calls.push_back("didBegin"); }
  bool textFieldShouldEndEditing(TextField&) override { calls.push_back("shouldEnd"); return allowEnd; }
  void textFieldDidEndEditing(TextField&) override { calls.push_back("didEnd"); }
  bool textFieldShouldClear(TextField&) override { calls.push_back("shouldClear"); return allowClear; }
  bool textFieldShouldReturn(TextField&) override { calls.push_back("shouldReturn"); return true; }
};

// A window with a field the keyboard types into.
struct Fixture {
  std::shared_ptr<ui::Window> root = std::make_shared<ui::Window>(Rect::make(0, 0, 320, 568));
  std::shared_ptr<TextField> field = std::make_shared<TextField>(Rect::make(20, 100, 280, 40));
  RecordingDelegate delegate;
  Keyboard& keyboard = Keyboard::shared();
  // The field is not yet editing when this returns; a test makes it first responder or taps it.
  // The field is given the address of this fixture's own delegate, so a copied Fixture would share
  // the field but not receive its questions.
  Fixture() {
    root->makeKeyAndVisible();
    root->addSubview(field);
    field->setDelegate(&delegate);
  }
};

// The steps share one field, so each expected range follows from the text the earlier steps left.
// After "你好😀" the length is 2 + 2 = 4, hence "a" goes in at {4, 0}. Deleting backward takes a
// whole character: {4, 1} for the letter, {2, 2} for both halves of the emoji, {1, 1} for the Han
// character. Reordering steps means recomputing the ranges.
TEST(TextFieldTest, VetoSeesUtf16RangesForChineseAndEmoji) {
  struct Step {
    const char* name;
    std::function<bool(Keyboard&)> act;
    RecordingDelegate::Ask ask;
    std::string text;
  };
  // "你好" is two units, "😀" (U+1F600) is a surrogate pair of two.
  const std::vector<Step> steps = {
      {"type 你好", [](Keyboard& k) { return k.insertText("你好"); }, {{0, 0}, "你好"}, "你好"},
      {"type an emoji", [](Keyboard& k) { return k.insertText("😀"); }, {{2, 0}, "😀"}, "你好😀"},
      {"type after it", [](Keyboard& k) { return k.insertText("a"); }, {{4, 0}, "a"}, "你好😀a"},
      {"delete a letter", [](Keyboard& k) { return k.deleteBackward(); }, {{4, 1}, ""}, "你好😀"},
      {"delete the emoji whole", [](Keyboard& k) { return k.deleteBackward(); }, {{2, 2}, ""}, "你好"},
      {"delete a Han character", [](Keyboard& k) { return k.deleteBackward(); }, {{1, 1}, ""}, "你"},
  };
  Fixture f;
  ASSERT_TRUE(f.field->becomeFirstResponder());
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    // Cleared for each step so that the size check proves one question per key press, neither none
    // nor two.
    f.delegate.asks.clear();
    EXPECT_TRUE(step.act(f.keyboard));
    // An ASSERT, since the next line reads element 0 and must not run on an empty vector.
    ASSERT_EQ(f.delegate.asks.size(), 1u);
    EXPECT_EQ(f.delegate.asks[0], step.ask);
    EXPECT_EQ(f.field->text(), step.text);
  }
}

// Replacing a selection is a single question, not a deletion followed by an insertion. The four
// pasted units take the place of the two at unit 2, so the caret ends at 2 + 4 = 6, just before
// "cd".
TEST(TextFieldTest, PasteOverSelectionAsksForTheSelectedRange) {
  Fixture f;
  f.field->setText("ab😀cd");
  ASSERT_TRUE(f.field->becomeFirstResponder());
  f.field->setSelectedRange({2, 2});  // the emoji
  ui::Pasteboard::general().setString("你好世界");
  EXPECT_TRUE(f.field->paste());
  ASSERT_EQ(f.delegate.asks.size(), 1u);
  EXPECT_EQ(f.delegate.asks[0], (RecordingDelegate::Ask{{2, 2}, "你好世界"}));
  EXPECT_EQ(f.field->text(), "ab你好世界cd");
  EXPECT_EQ(f.field->selectedRange(), (TextRange{6, 0}));
}

TEST(TextFieldTest, RefusedChangeLeavesTextAndSendsNothing) {
  // A six-character limit, as code fields keep.
  Fixture f;
  // Runs before the change is applied, so text() is still the old text. Subtracting the replaced
  // length allows overtyping a selection in a full field. With "12345" held, "67" gives 5 - 0 + 2
  // = 7 and is refused, while "6" gives 6 and passes.
  f.delegate.rule = [&](TextRange range, const std::string& replacement) {
    return base::utf16Length(f.field->text()) - range.length + base::utf16Length(replacement) <= 6;
  };
  int changed = 0;
  int notified = 0;
  f.field->addTarget([&](ui::Control&) { ++changed; }, ui::ControlEvents::EditingChanged);
  // Observes this field only. The callback writes to a local by reference, so it must be removed
  // before the test returns.
  auto token = base::NotificationCenter::defaultCenter().addObserver(
      nullptr, TextField::kTextDidChangeNotification, f.field.get(), [&](const base::Notification&) { ++notified; });
  ASSERT_TRUE(f.field->becomeFirstResponder());
  EXPECT_TRUE(f.keyboard.insertText("12345"));
  EXPECT_FALSE(f.keyboard.insertText("67"));
  EXPECT_TRUE(f.keyboard.insertText("6"));
  EXPECT_FALSE(f.keyboard.insertText("7"));
  EXPECT_EQ(f.field->text(), "123456");
  // Counts accepted insertions, not characters: "12345" is one change and "6" the other.
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(notified, 2);
  // Setting the text in code asks nobody and sends nothing.
  f.field->setText("1234567");
  // The seven characters are over the limit, yet the text set in code is not put to the rule, and
  // both counters stand still.
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(notified, 2);
  base::NotificationCenter::defaultCenter().removeObserver(token);
}

TEST(TextFieldTest, MarkedTextPassesThroughTheVeto) {
  Fixture f;
  f.field->setText("我");
  ASSERT_TRUE(f.field->becomeFirstResponder());
  // The text set beforehand leaves the insertion point at its end, so composing starts at unit 1,
  // after "我".
  EXPECT_TRUE(f.keyboard.setMarkedText("n", {1, 0}));
  EXPECT_TRUE(f.keyboard.setMarkedText("ni", {2, 0}));
  EXPECT_TRUE(f.keyboard.setMarkedText("ni h", {4, 0}));
  EXPECT_EQ(f.field->text(), "我ni h");
  EXPECT_EQ(f.field->markedTextRange(), (TextRange{1, 4}));
  // The commit replaces the marked range.
  EXPECT_TRUE(f.keyboard.insertText("你好"));
  EXPECT_FALSE(f.field->hasMarkedText());
  // Each composition step replaces the whole marked text, so the replaced length is that of the
  // previous step: 0, then 1 for "n", 2 for "ni", and 4 for "ni h" when the commit arrives.
  const std::vector<RecordingDelegate::Ask> expected = {
      {{1, 0}, "n"}, {{1, 1}, "ni"}, {{1, 2}, "ni h"}, {{1, 4}, "你好"}};
  EXPECT_EQ(f.delegate.asks, expected);
  EXPECT_EQ(f.field->text(), "我你好");

  // A refused composition step keeps the marked text as it was.
  f.delegate.rule = [](TextRange, const std::string& replacement) { return replacement != "xy"; };
  // The committed text is three units long, so "x" is marked at {3, 1}. The next step offers "xy"
  // in full rather than just "y", which is why the rule compares with "xy".
  EXPECT_TRUE(f.keyboard.setMarkedText("x", {1, 0}));
  EXPECT_FALSE(f.keyboard.setMarkedText("xy", {2, 0}));
  EXPECT_EQ(f.field->text(), "我你好x");
  EXPECT_EQ(f.field->markedTextRange(), (TextRange{3, 1}));
  f.keyboard.unmarkText();
  EXPECT_FALSE(f.field->hasMarkedText());
  EXPECT_EQ(f.field->text(), "我你好x");
}

// The input method's composition kept as typed text when the editing ends, however it ends, is
// a change like a typed one: told before the end, with the text no longer marked, so that a
// field cutting its text on change (a nickname of three) cuts what was composed too.
TEST(TextFieldTest, ACompositionKeptByTheEndOfTheEditingIsAChange) {
  // The second field is passed to every case but only the tap uses it, to move the editing away
  // from the first.
  struct Case {
    const char* how;
    std::function<void(Fixture&, TextField& other)> end;
  } cases[] = {
      {"the field resigns", [](Fixture& f, TextField&) { EXPECT_TRUE(f.field->resignFirstResponder()); }},
      {"another field is tapped", [](Fixture& f, TextField& other) { ui::TouchDriver(f.root).tap(other); }},
      {"the window ends the editing", [](Fixture& f, TextField&) { EXPECT_TRUE(f.keyboard.endEditing(*f.root, false)); }},
      {"the input method commits nothing more", [](Fixture& f, TextField&) { f.keyboard.unmarkText(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Fixture f;
    auto other = std::make_shared<TextField>(Rect::make(20, 200, 280, 40));
    f.root->addSubview(other);
    std::vector<std::string> events;
    f.field->addTarget(
        [&](ui::Control&) {
          // The event is recorded before the cut, so it shows the full composed text. Setting the
          // text inside the handler sends no further change; otherwise a second event would
          // appear. The substr counts bytes, which equal characters here because the text is plain
          // ASCII.
          events.push_back(std::string("changed ") + f.field->text() + (f.field->hasMarkedText() ? " marked" : ""));
          // Cut to three once nothing is being composed.
          if (!f.field->hasMarkedText() && base::utf16Length(f.field->text()) > 3)
            f.field->setText(f.field->text().substr(0, 3));
        },
        ui::ControlEvents::EditingChanged);
    f.field->addTarget([&](ui::Control&) { events.push_back("end"); }, ui::ControlEvents::EditingDidEnd);
    int notified = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        nullptr, TextField::kTextDidChangeNotification, f.field.get(), [&](const base::Notification&) { ++notified; });
    ASSERT_TRUE(f.field->becomeFirstResponder());
    ASSERT_TRUE(f.keyboard.setMarkedText("chengyuan", {9, 0}));
    // Discards whatever composing itself sent, so that the checks below cover only the end of the
    // editing.
    events.clear();
    notified = 0;
    c.end(f, *other);
    // Unmarking alone ends the composition but not the editing: the field stays first responder
    // and no end event is expected.
    const bool ended = std::string(c.how) != "the input method commits nothing more";
    std::vector<std::string> expected = {"changed chengyuan"};
    if (ended) expected.push_back("end");
    EXPECT_EQ(events, expected);
    EXPECT_EQ(notified, 1);
    EXPECT_FALSE(f.field->hasMarkedText());
    EXPECT_EQ(f.field->text(), "che");
    EXPECT_EQ(f.field->isFirstResponder(), !ended);
    // Nothing composed: ending the editing is no change.
    ASSERT_TRUE(f.field->becomeFirstResponder());
    // In the unmarking case the field was still editing, in the others it has just begun again;
    // clearing here leaves only the end event to compare. The notification count is not reset, so
    // it must still be 1 from the composition.
    events.clear();
    EXPECT_TRUE(f.field->resignFirstResponder());
    EXPECT_EQ(events, std::vector<std::string>{"end"});
    EXPECT_EQ(notified, 1);
    // Removed inside the loop because the callback refers to this pass's own counter.
    base::NotificationCenter::defaultCenter().removeObserver(token);
  }
}

// A field whose change ends the editing itself (a code field that closes once its text is
// final), told of the composition its resignation keeps, ends once.
TEST(TextFieldTest, AChangeThatEndsTheEditingAsTheCompositionIsKeptEndsItOnce) {
  Fixture f;
  int ended = 0;
  f.field->addTarget(
      [&](ui::Control&) {
        // The handler also runs for changes made while composing, and without this test it could
        // close the field before the composition is there to be kept.
        if (!f.field->hasMarkedText()) f.field->resignFirstResponder();
      },
      ui::ControlEvents::EditingChanged);
  f.field->addTarget([&](ui::Control&) { ++ended; }, ui::ControlEvents::EditingDidEnd);
  int notified = 0;
  auto token = base::NotificationCenter::defaultCenter().addObserver(
      nullptr, TextField::kTextDidEndEditingNotification, f.field.get(), [&](const base::Notification&) { ++notified; });
  ASSERT_TRUE(f.field->becomeFirstResponder());
  ASSERT_TRUE(f.keyboard.setMarkedText("56", {2, 0}));
  ASSERT_TRUE(f.field->isFirstResponder());
  // Keeping "56" reports a change, whose handler resigns again from within this call. The inner
  // and outer resignations must together give one end event and one end notification, and the
  // outer call still reports success.
  EXPECT_TRUE(f.field->resignFirstResponder());
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(notified, 1);
  EXPECT_FALSE(f.field->isFirstResponder());
  EXPECT_EQ(f.field->text(), "56");
  base::NotificationCenter::defaultCenter().removeObserver(token);
}

TEST(TextFieldTest, BeginAndEndEditingOrderAndRefusal) {
  Fixture f;
  std::vector<std::string> events;
  f.field->addTarget([&](ui::Control&) { events.push_back("begin"); }, ui::ControlEvents::EditingDidBegin);
  f.field->addTarget([&](ui::Control&) { events.push_back("end"); }, ui::ControlEvents::EditingDidEnd);
  ui::TouchDriver driver(f.root);
  driver.tap(*f.field);
  EXPECT_TRUE(f.field->isFirstResponder());
  EXPECT_TRUE(f.field->isEditing());
  f.delegate.allowEnd = false;
  EXPECT_FALSE(f.field->resignFirstResponder());
  EXPECT_TRUE(f.field->isFirstResponder());
  // Another field cannot take over while this one refuses to end.
  auto other = std::make_shared<TextField>(Rect::make(20, 200, 280, 40));
  f.root->addSubview(other);
  EXPECT_FALSE(other->becomeFirstResponder());
  // Ending editing by force does not ask.
  EXPECT_TRUE(f.keyboard.endEditing(*f.root, true));
  EXPECT_FALSE(f.field->isFirstResponder());
  // The two shouldEnd entries are the field's own refused resignation and the attempt by the other
  // field to take over. The forced end adds didEnd without a third question, and the targets hear
  // of the end only once, when it really happens.
  EXPECT_EQ(f.delegate.calls,
            (std::vector<std::string>{"shouldBegin", "didBegin", "shouldEnd", "shouldEnd", "didEnd"}));
  EXPECT_EQ(events, (std::vector<std::string>{"begin", "end"}));
  // A disabled field cannot be edited.
  f.field->setEnabled(false);
  EXPECT_FALSE(f.field->becomeFirstResponder());
}

TEST(TextFieldTest, ClearButtonShowsByModeAndClears) {
  Fixture f;
  f.field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  f.field->setText("13800138000");
  EXPECT_TRUE(f.field->clearButton()->isHidden());
  ASSERT_TRUE(f.field->becomeFirstResponder());
  EXPECT_FALSE(f.field->clearButton()->isHidden());
  // The clear button takes room from the text.
  EXPECT_LE(f.field->textRect().maxX(), f.field->clearButton()->frame().minX());

  int changed = 0;
  f.field->addTarget([&](ui::Control&) { ++changed; }, ui::ControlEvents::EditingChanged);
  ui::TouchDriver driver(f.root);
  f.delegate.allowClear = false;
  driver.tap(*f.field->clearButton());
  EXPECT_EQ(f.field->text(), "13800138000");
  f.delegate.allowClear = true;
  driver.wait(1);
  driver.tap(*f.field->clearButton());
  EXPECT_EQ(f.field->text(), "");
  // Two taps but one change: the refused clear leaves the text and sends nothing.
  EXPECT_EQ(changed, 1);
  // The mode alone does not show the button; with the text empty it hides even though the field is
  // still editing.
  EXPECT_TRUE(f.field->clearButton()->isHidden());
  EXPECT_TRUE(f.field->isFirstResponder());
}

TEST(TextFieldTest, SecureEntryPaintsBulletsAndKeepsTheText) {
  Fixture f;
  f.field->setPlaceholder("请输入密码");
  EXPECT_TRUE(f.field->isShowingPlaceholder());
  EXPECT_EQ(f.field->displayedText(), "请输入密码");
  f.field->setSecureTextEntry(true);
  ASSERT_TRUE(f.field->becomeFirstResponder());
  f.keyboard.insertText("ab😀");
  EXPECT_EQ(f.field->text(), "ab😀");
  // One bullet for each character, not for each unit: "ab😀" is four UTF-16 units but paints three
  // bullets. The placeholder above is shown as readable text.
  EXPECT_EQ(f.field->displayedText(), "\u2022\u2022\u2022");
  // Nothing secure reaches the pasteboard.
  ui::Pasteboard::general().setString("before");
  f.field->selectAll();
  f.field->copy();
  // The pasteboard was given a known value first, so this shows that the copy neither replaced nor
  // emptied it.
  EXPECT_EQ(ui::Pasteboard::general().string(), "before");
}

TEST(TextFieldTest, ATextTooWideShrinksItsFontDownToTheMinimumSizeAndThePlaceholderKeepsIt) {
  const std::string text = "晨风追光 艾欧尼亚 黄金";
  const ui::Font font = ui::Font::systemFont(15);
  const double natural = ui::TextLayout::measure(text, font).width;
  // At three quarters of the natural width the text cannot fit at size 15, whatever the system
  // font's metrics are.
  auto field = std::make_shared<TextField>(Rect::make(0, 0, natural * 0.75, 30));
  field->setFont(font);
  field->setPlaceholder("请选择角色，这个提示也比输入框宽得多");
  field->setAdjustsFontSizeToFitWidth(true);
  EXPECT_DOUBLE_EQ(field->fittedFont().pointSize(), 15) << "the placeholder keeps the font";
  field->setText(text);
  const ui::Font fitted = field->fittedFont();
  EXPECT_LT(fitted.pointSize(), 15);
  EXPECT_LE(ui::TextLayout::measure(text, fitted).width, field->textRect().width());
  field->setMinimumFontSize(14);
  // Fitting would need roughly 15 × 0.75 = 11.25 points, so the minimum of 14 wins and the text
  // stays wider than the field.
  EXPECT_DOUBLE_EQ(field->fittedFont().pointSize(), 14);
  field->setText("黄金");
  EXPECT_DOUBLE_EQ(field->fittedFont().pointSize(), 15) << "a text that fits keeps the font";
  field->setAdjustsFontSizeToFitWidth(false);
  field->setText(text);
  // With the adjustment off the wide text goes back to the full size, although the minimum of 14
  // is still set.
  EXPECT_DOUBLE_EQ(field->fittedFont().pointSize(), 15);
}

TEST(TextFieldTest, ReturnAsksTheDelegateAndDidEndOnExitCloses) {
  Fixture f;
  ASSERT_TRUE(f.field->becomeFirstResponder());
  f.keyboard.pressReturn();
  EXPECT_TRUE(f.field->isFirstResponder());  // no target for did-end-on-exit
  int exits = 0;
  f.field->addTarget([&](ui::Control&) { ++exits; }, ui::ControlEvents::EditingDidEndOnExit);
  f.keyboard.pressReturn();
  EXPECT_EQ(exits, 1);
  EXPECT_FALSE(f.field->isFirstResponder());
  // The delegate is asked on both presses, and its consent alone does not close the field: only
  // the second press, made with a did-end-on-exit target in place, does. The empty text shows that
  // return inserts no line break.
  EXPECT_EQ(std::count(f.delegate.calls.begin(), f.delegate.calls.end(), "shouldReturn"), 2);
  EXPECT_EQ(f.field->text(), "");
}

TEST(TextFieldTest, SideViewsFollowTheirModes) {
  Fixture f;
  f.field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
  auto left = std::make_shared<ui::View>(Rect::make(0, 0, 30, 20));
  f.field->setLeftView(left);
  f.field->setLeftViewMode(ui::TextFieldViewMode::UnlessEditing);
  EXPECT_FALSE(left->isHidden());
  // While the side view shows, the text starts at or beyond its right edge.
  EXPECT_GE(f.field->textRect().minX(), left->frame().maxX());
  ASSERT_TRUE(f.field->becomeFirstResponder());
  EXPECT_TRUE(left->isHidden());
  // Hiding the view must also give its room back: the text now starts left of 30, the width the
  // view had.
  EXPECT_LT(f.field->textRect().minX(), 30);
}

}  // namespace

}  // namespace text_field_test
