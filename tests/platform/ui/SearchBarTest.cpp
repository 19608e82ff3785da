/*
 * Plays a user's session with a search bar through simulated taps and the shared keyboard, and
 * compares the order of the delegate calls with an expected list. The recorder adds a string for
 * the calls it logs and can refuse two steps by its return value: the start of editing, and a
 * single change of text. The log runs on across the typing part and is cleared before the cancel
 * part.
 */
#include "ui/SearchBar.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/TextField.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace search_bar_test {

namespace {

using ui::Rect;
using ui::SearchBar;

struct Recorder : ui::SearchBarDelegate {
  std::vector<std::string> calls;
  bool allowBegin = true;
  bool searchBarShouldBeginEditing(SearchBar&) override {
    calls.push_back("shouldBegin");
    return allowBegin;
  }
  void searchBarTextDidBeginEditing(SearchBar&) override { calls.push_back("didBegin"); }
  bool shouldChangeTextInRange(SearchBar&, ui::TextRange range, const std::string& text) override {
    // Refuses exactly "!" and logs nothing, so a refused insertion shows only as a missing "text:"
    // entry.
    return text != "!";
  }
  void textDidChange(SearchBar&, const std::string& text) override { calls.push_back("text:" + text); }
  void searchButtonClicked(SearchBar&) override { calls.push_back("search"); }
  void cancelButtonClicked(SearchBar&) override { calls.push_back("cancel"); }
};

TEST(SearchBarTest, TellsItsDelegateOfEditingSearchAndCancel) {
  auto root = std::make_shared<ui::Window>(Rect::make(0, 0, 320, 568));
  root->makeKeyAndVisible();
  auto bar = std::make_shared<SearchBar>(Rect::make(0, 64, 320, 44));
  root->addSubview(bar);
  Recorder recorder;
  bar->setDelegate(&recorder);
  bar->setPlaceholder("关键字搜索");
  EXPECT_EQ(bar->searchField()->displayedText(), "关键字搜索");

  ui::TouchDriver driver(root);
  // The refused tap still asks the delegate, which is why the expected list starts with two
  // "shouldBegin" entries and has one "didBegin".
  recorder.allowBegin = false;
  driver.tap(*bar->searchField());
  EXPECT_FALSE(bar->isFirstResponder());
  recorder.allowBegin = true;
  driver.wait(1);
  driver.tap(*bar->searchField());
  ASSERT_TRUE(bar->isFirstResponder());

  ui::Keyboard& keyboard = ui::Keyboard::shared();
  keyboard.insertText("8");
  keyboard.insertText("!");
  keyboard.insertText("6");
  keyboard.pressReturn();
  bar->setText("code");  // in code: no delegate call
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"shouldBegin", "shouldBegin", "didBegin", "text:8", "text:86",
                                                      "search"}));

  // The cancel button shows at the right end and takes room from the field.
  recorder.calls.clear();
  bar->setShowsCancelButton(true, true);
  EXPECT_FALSE(bar->cancelButton()->isHidden());
  EXPECT_LE(bar->searchField()->frame().maxX(), bar->cancelButton()->frame().minX());
  driver.wait(1);
  driver.tap(*bar->cancelButton());
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"cancel"}));
  // The recorder is declared after the bar and so is destroyed before it; clearing the raw pointer
  // first keeps the bar from holding a dead delegate.
  bar->setDelegate(nullptr);
}

}  // namespace

}  // namespace search_bar_test
