/*
 * Checks the shared pasteboard by itself and through a text field's copy, cut and paste. Setting
 * one kind of content replaces the other, and ranges in the field count UTF-16 units.
 */
#include "ui/Pasteboard.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestEnvironment.h"
#include "ui/Image.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace pasteboard_test {

namespace {

using ui::Pasteboard;

TEST(PasteboardTest, KeepsOneKindOfItemAndCountsChanges) {
  Pasteboard& board = Pasteboard::general();
  // The board is shared, so changes are counted from here; the next check needs it to hold no
  // string yet.
  int64_t count = board.changeCount();
  EXPECT_FALSE(board.string());
  board.setString("你好");
  EXPECT_EQ(board.string(), "你好");
  board.setStrings({"a", "b"});
  EXPECT_EQ(board.string(), "a");
  EXPECT_EQ(board.strings(), (std::vector<std::string>{"a", "b"}));
  auto image = ui::Image::solidColor(ui::Color::redColor(), {4, 4});
  board.setImage(image);
  EXPECT_EQ(board.image(), image);
  EXPECT_FALSE(board.string());
  board.setString("x");
  EXPECT_EQ(board.image(), nullptr);
  // Four sets, four steps: a list of strings counts once, and reading counts nothing.
  EXPECT_EQ(board.changeCount(), count + 4);
}

TEST(PasteboardTest, FieldCopiesCutsAndPastes) {
  auto window = std::make_shared<ui::Window>(ui::Rect::make(0, 0, 320, 568));
  auto field = std::make_shared<ui::TextField>(ui::Rect::make(0, 0, 200, 30));
  window->addSubview(field);
  field->setText("复制😀这段");
  ASSERT_TRUE(field->becomeFirstResponder());
  // The emoji takes two units, 2 and 3, after the two characters before it.
  field->setSelectedRange({2, 2});
  field->copy();
  EXPECT_EQ(Pasteboard::general().string(), "😀");
  field->setSelectedRange({0, 2});
  EXPECT_TRUE(field->cut());
  EXPECT_EQ(Pasteboard::general().string(), "复制");
  EXPECT_EQ(field->text(), "😀这段");
  // After the cut, four units are left, so this is a caret at the end.
  field->setSelectedRange({4, 0});
  EXPECT_TRUE(field->paste());
  EXPECT_EQ(field->text(), "😀这段复制");
}

}  // namespace

}  // namespace pasteboard_test
