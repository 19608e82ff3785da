/*
 * Types into three text inputs through the shared keyboard and checks how they count, cut and
 * decorate their text. MTextView counts what is left and lets the text run over, ZVTextField cuts
 * to its maximum, and UIPlaceHolderTextView shows a label while it is empty. The first two are
 * tested on the window of a Stage, because typed text reaches whichever input is first responder.
 * The keyboard is one object shared by the tests, so its settings must be put back after each use.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/NotificationCenter.h"
#include "base/Text.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextView.h"
#include "ui/Window.h"
#include "widgets/MTextView.h"
#include "widgets/UIPlaceHolderTextView.h"
#include "widgets/ZVTextField.h"

namespace counted_inputs_test {

namespace {

using ui::Rect;

// Repeats whole pieces, so a character of several bytes is never split; a count of 0 or less gives
// an empty string.
std::string repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Inputs on a visible window, so that they can take the keyboard; the keyboard is put back after.
struct Stage {
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  Stage() { window->makeKeyAndVisible(); }
  ~Stage() {
    // Editing ends while the window is still visible, before the keyboard settings are reset and
    // the window is hidden. Without the resets, the emoji language or the Chinese input flag would
    // carry over into the next test.
    ui::Keyboard::shared().endEditing(*window, true);
    ui::Keyboard::shared().setPrimaryLanguage("");
    ui::Keyboard::shared().setUsesChineseInput(false);
    window->setHidden(true);
  }
};

struct CountRecorder : MTextViewDelegate {
  std::vector<int64_t> lefts;
  void textChange(MTextView&, int64_t maxTextSize, int64_t left) override {
    // The test that uses this recorder sets no maximum, so 120 is the view's own default.
    EXPECT_EQ(maxTextSize, 120);
    lefts.push_back(left);
  }
};

TEST(MTextViewTest, CountingUnitsWeighChineseTwiceLatin) {
  struct Case {
    std::string text;
    // A Latin letter weighs half a unit and the sum is rounded up: "abc" is 1.5 and gives 2, "a中"
    // is also 1.5 and gives 2, "中文ab" is 2 + 1 = 3. The emoji is a surrogate pair in UTF-16 and
    // counts 2.
    int64_t units;
  } const cases[] = {{"", 0}, {"ab", 1}, {"abc", 2}, {"中", 1}, {"中文ab", 3}, {"😀", 2}, {"a中", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(MTextView::unicodeLengthOfString(c.text), c.units);
  }
}

TEST(MTextViewTest, CountShowsWhatIsLeftAndTurnsRedOver) {
  Stage stage;
  auto view = std::make_shared<MTextView>(Rect::make(10, 10, 300, 100));
  stage.window->addSubview(view);
  CountRecorder recorder;
  view->setDelegate(&recorder);
  view->setPText("说点什么");
  EXPECT_EQ(view->pLabel()->text(), "说点什么");
  EXPECT_EQ(view->cLabel()->text(), "");  // nothing counted before the first change
  // The count sits on the bottom edge: y is 100 - 20 = 80, and the width is 300 less 10 on either
  // side.
  EXPECT_EQ(view->cLabel()->frame(), Rect::make(10, 80, 280, 20));
  EXPECT_EQ(view->textView()->returnKeyType(), ui::ReturnKeyType::Done);

  int shows = 0;
  auto token = base::NotificationCenter::defaultCenter().addObserver(MTextView::kKeyboardShowNotification,
                                                                     [&](const base::Notification&) { ++shows; });
  ASSERT_TRUE(view->textView()->becomeFirstResponder());
  EXPECT_EQ(shows, 1);
  // The observer writes to a local variable by reference, so it is removed before that variable
  // goes out of scope.
  base::NotificationCenter::defaultCenter().removeObserver(token);

  ASSERT_TRUE(ui::Keyboard::shared().insertText("中文ab"));
  // "中文ab" weighs 3 units, and 120 - 3 leaves 117.
  EXPECT_EQ(view->cLabel()->text(), "117/120");
  EXPECT_EQ(view->cLabel()->textColor(), ui::Color::black());
  // The placeholder goes away by having its text emptied, so the original wording can't be read
  // back from the label at this point.
  EXPECT_EQ(view->pLabel()->text(), "");
  ASSERT_FALSE(recorder.lefts.empty());
  EXPECT_EQ(recorder.lefts.back(), 117);

  // The text is first filled to exactly 120 units; the one character typed next takes the
  // remainder to -1 and turns the count red.
  view->textView()->setText(repeat("中", 120));
  ASSERT_TRUE(ui::Keyboard::shared().insertText("中"));
  EXPECT_EQ(view->cLabel()->text(), "-1/120");
  EXPECT_EQ(view->cLabel()->textColor(), ui::Color::redColor());
  EXPECT_EQ(recorder.lefts.back(), -1);
  // Each 中 is one UTF-16 unit, so 120 set and 1 typed make 121.
  EXPECT_EQ(base::utf16Length(view->textView()->text()), 121u);  // never cut
}

TEST(MTextViewTest, ReturnKeyEndsEditingInsteadOfABreak) {
  Stage stage;
  auto view = std::make_shared<MTextView>(Rect::make(0, 0, 300, 100));
  stage.window->addSubview(view);
  int hides = 0;
  auto token = base::NotificationCenter::defaultCenter().addObserver(MTextView::kKeyboardHideNotification,
                                                                     [&](const base::Notification&) { ++hides; });
  ASSERT_TRUE(view->textView()->becomeFirstResponder());
  ui::Keyboard::shared().insertText("好");
  // Return is taken as the end of editing: no line break enters the text, the view gives up the
  // keyboard, and the hide notification goes out once.
  ui::Keyboard::shared().pressReturn();
  EXPECT_EQ(view->textView()->text(), "好");
  EXPECT_FALSE(view->textView()->isFirstResponder());
  EXPECT_EQ(hides, 1);
  base::NotificationCenter::defaultCenter().removeObserver(token);

  // Any other text view's change counts this one again (from its own text).
  auto other = std::make_shared<ui::TextView>(Rect::make(0, 0, 100, 40));
  stage.window->addSubview(other);
  view->setMaxTextSize(10);
  ASSERT_TRUE(other->becomeFirstResponder());
  ui::Keyboard::shared().insertText("x");
  // The maximum is now 10 and this view still holds "好", one unit, so 9 are left. The "x" typed
  // into the other view is not part of the sum.
  EXPECT_EQ(view->cLabel()->text(), "9/10");
}

TEST(ZVTextFieldTest, CutsToTheMaximumWithoutSplittingAPair) {
  Stage stage;
  auto field = std::make_shared<ZVTextField>(Rect::make(0, 0, 300, 40));
  stage.window->addSubview(field);
  // The count label is 60 wide and ends 10 before the right edge: 300 - 10 - 60 = 230.
  EXPECT_EQ(field->textCountLabel()->frame(), Rect::make(230, 0, 60, 40));
  ASSERT_TRUE(field->becomeFirstResponder());

  // Left at 0, every edit empties the field.
  ui::Keyboard::shared().insertText("abc");
  EXPECT_EQ(field->text(), "");
  EXPECT_EQ(field->textCountLabel()->text(), "0/0");

  field->setMaxTextCount(4);
  // Six letters against a maximum of 4: the field keeps the first four, and the count shows what
  // is left, 0.
  ui::Keyboard::shared().insertText("abcdef");
  EXPECT_EQ(field->text(), "abcd");
  EXPECT_EQ(field->textCountLabel()->text(), "0/4");
  // Setting the text from code refreshes the count too: 4 - 3 = 1.
  field->setText("abc");
  EXPECT_EQ(field->textCountLabel()->text(), "1/4");
  // An emoji (two units) that would overflow is refused...
  EXPECT_FALSE(ui::Keyboard::shared().insertText("😀"));
  EXPECT_EQ(field->text(), "abc");
  // ...and a cut never keeps half of a pair (U+20000 is not an emoji).
  field->setMaxTextCount(5);
  field->setText("abc");
  // U+20000 takes two UTF-16 units, so "abcx" plus this character makes 6. A cut at 5 would fall
  // inside the pair, so the field stops at 4 units and leaves one unused.
  ui::Keyboard::shared().insertText("x\U00020000");
  EXPECT_EQ(field->text(), "abcx");

  // The emoji keyboard refuses any overflow.
  field->setText("abcde");
  // The field already holds 5 of 5 units, so even a plain letter is refused under this keyboard
  // language.
  ui::Keyboard::shared().setPrimaryLanguage("emoji");
  EXPECT_FALSE(ui::Keyboard::shared().insertText("f"));

  field->setShowTextCount(true);
  // A value of true hides the count label.
  EXPECT_TRUE(field->textCountLabel()->isHidden());
}

TEST(ZVTextFieldTest, WaitsForTheChineseCompositionToEnd) {
  Stage stage;
  ui::Keyboard::shared().setUsesChineseInput(true);
  auto field = std::make_shared<ZVTextField>(Rect::make(0, 0, 300, 40));
  stage.window->addSubview(field);
  field->setMaxTextCount(3);
  ASSERT_TRUE(field->becomeFirstResponder());
  // Ten letters stand in a field with a maximum of 3. Cutting them now would destroy the pinyin
  // before it can become characters.
  ui::Keyboard::shared().setMarkedText("zhongwenzi", {10, 0});
  EXPECT_EQ(field->text(), "zhongwenzi");  // composing: left alone
  // The committed text replaces the composition, and now the cut applies: four characters become
  // three.
  ui::Keyboard::shared().insertText("中文字呀");
  EXPECT_EQ(field->text(), "中文字");
}

TEST(UIPlaceHolderTextViewTest, LabelMadeAtFirstDisplayAndShownOnlyWhileEmpty) {
  auto view = std::make_shared<UIPlaceHolderTextView>(Rect::make(0, 0, 200, 100));
  // Font and placeholder are set before the first display because the label copies its look when
  // it is made.
  view->setFont(ui::Font::systemFont(14));
  view->setPlaceholder("写点什么");
  EXPECT_EQ(view->placeHolderLabel(), nullptr);
  view->displayIfNeeded();
  ASSERT_NE(view->placeHolderLabel(), nullptr);
  const auto label = view->placeHolderLabel();
  EXPECT_EQ(label->tag(), UIPlaceHolderTextView::kPlaceholderTag);
  EXPECT_EQ(label->alpha(), 1);
  EXPECT_EQ(label->font().pointSize(), 14);
  EXPECT_EQ(label->textColor(), ui::Color::lightGray());
  EXPECT_EQ(label->frame().origin, (ui::Point{8, 8}));
  EXPECT_GT(label->frame().height(), 0);
  // The label is the first subview, so it lies behind any others.
  EXPECT_EQ(view->subviews().front(), label);

  // Drawn once: a second pass without a request does not draw again.
  const auto draws = view->layer()->displayCount();
  view->displayIfNeeded();
  EXPECT_EQ(view->layer()->displayCount(), draws);

  // The label follows the text at once; no display pass is needed between setting the text and
  // reading the alpha.
  view->setText("有字");
  EXPECT_EQ(label->alpha(), 0);
  view->setText("");
  EXPECT_EQ(label->alpha(), 1);

  // Later font and colour changes do not reach the made label.
  view->setFont(ui::Font::systemFont(20));
  view->setPlaceholderColor(ui::Color::redColor());
  view->displayIfNeeded();
  EXPECT_EQ(label->font().pointSize(), 14);
  EXPECT_EQ(label->textColor(), ui::Color::lightGray());
  // The same label object is kept through later displays, so a pointer taken once stays current.
  EXPECT_EQ(view->placeHolderLabel(), label);

  // An empty placeholder never shows a label.
  auto plain = std::make_shared<UIPlaceHolderTextView>(Rect::make(0, 0, 200, 100));
  plain->displayIfNeeded();
  EXPECT_EQ(plain->placeHolderLabel(), nullptr);
  EXPECT_EQ(plain->viewWithTag(UIPlaceHolderTextView::kPlaceholderTag), nullptr);
}

}  // namespace

}  // namespace counted_inputs_test
