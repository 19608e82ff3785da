// The emoticon keyboard: groups in pages of 19, dots and toolbar following the page, the reading
// order of a page, touches (held delete, slides), what each cell inserts, and the bundle.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/GameCommon.h"
#include "messages/emoji/WBStatusHelper.h"
#include "messages/emoji/WBEmoticonCell.h"
#include "messages/emoji/WBEmoticonGroup.h"
#include "messages/emoji/WBEmoticonInputView.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace emoticon_input_test {

namespace {

// Records what the keyboard hands its delegate, so a test can compare inserted texts, deletions
// and sends after it has touched the keyboard or called it directly. Stage mounts a keyboard with
// the given groups in a visible window and connects this host; group() builds groups of known
// size, whose names such as "[g0-12]" tell which emoticon a cell holds.
struct Host : WBStatusComposeEmoticonViewDelegate {
  std::vector<std::string> texts;
  int backspaces = 0;
  int sends = 0;
  void emoticonInputDidTapText(const std::string& text) override { texts.push_back(text); }
  void emoticonInputDidTapBackspace() override { ++backspaces; }
  void emoticonInputDidTapSendText() override { ++sends; }
};

// A group of n picture emoticons named "[g<group>-<i>]".
std::shared_ptr<WBEmoticonGroup> group(int id, int n) {
  base::Json emoticons = base::Json::array();
  for (int i = 0; i < n; ++i) {
    emoticons.push_back({{"chs", "[g" + std::to_string(id) + "-" + std::to_string(i) + "]"}, {"type", 0}});
  }
  return WBEmoticonGroup::fromJson({{"id", "g" + std::to_string(id)}, {"group_name_cn", "组" + std::to_string(id)},
                                    {"emoticons", emoticons}});
}

struct Stage {
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  std::shared_ptr<WBEmoticonInputView> keyboard;
  std::shared_ptr<Host> host = std::make_shared<Host>();
  explicit Stage(std::vector<std::shared_ptr<WBEmoticonGroup>> groups) {
    window->makeKeyAndVisible();
    keyboard = WBEmoticonInputView::make(std::move(groups));
    // The keyboard is 320 wide, so page p starts at offset p * 320, the unit the paging test uses.
    keyboard->setFrame(ui::Rect::make(0, 568 - WBEmoticonInputView::kHeight, 320, WBEmoticonInputView::kHeight));
    keyboard->setDelegate(host);
    window->addSubview(keyboard);
    window->layoutIfNeeded();
    // The window's layout places the keyboard; the collection view then lays out its own cells,
    // which cellForItem needs.
    keyboard->collectionView->layoutIfNeeded();
  }
  ~Stage() { window->setHidden(true); }
  std::shared_ptr<WBEmoticonCell> cell(int64_t page, int64_t item) {
    keyboard->collectionView->layoutIfNeeded();
    return std::dynamic_pointer_cast<WBEmoticonCell>(keyboard->collectionView->cellForItem(ui::IndexPath{page, item}));
  }
  // The centre of a cell of the page shown, in window coordinates.
  ui::Point centre(int64_t page, int64_t item) {
    auto shown = cell(page, item);
    // A function that returns a value cannot use ASSERT, so this records the failure without
    // leaving; the page asked for must be the one shown.
    EXPECT_NE(shown, nullptr);
    return shown->convertPointToView({shown->bounds().width() / 2, shown->bounds().height() / 2}, window.get());
  }
};

std::vector<bool> selection(const WBEmoticonInputView& keyboard) {
  std::vector<bool> selected;
  for (const auto& button : keyboard.toolbarButtons) selected.push_back(button->isSelected());
  return selected;
}

TEST(EmoticonInputTest, GroupsTakePagesOfNineteenAndThePageShownLightsItsDotAndGroup) {
  // At 19 to a page, 40 emoticons take 3 pages (19 + 19 + 2), 10 take 1 and 25 take 2 (19 + 6).
  // The groups therefore start at pages 0, 3 and 4, six pages in all.
  Stage stage({group(0, 40), group(1, 10), group(2, 25)});
  auto& keyboard = *stage.keyboard;
  EXPECT_EQ(keyboard.emoticonGroupPageIndexs, (std::vector<int64_t>{0, 3, 4}));
  EXPECT_EQ(keyboard.emoticonGroupPageCounts, (std::vector<int64_t>{3, 1, 2}));
  EXPECT_EQ(keyboard.emoticonGroupTotalPageCount, 6);
  EXPECT_EQ(keyboard.currentPageIndex, 0);
  EXPECT_EQ(keyboard.pageControl->subviews().size(), 3u);
  EXPECT_EQ(selection(keyboard), (std::vector<bool>{true, false, false}));

  // Page 5 is the second page of the third group, which starts at page 4. The dots count that
  // group's pages, so there are two now and the second is lit.
  keyboard.collectionView->setContentOffset({5 * 320, 0});
  EXPECT_EQ(keyboard.currentPageIndex, 5);
  const auto& dots = keyboard.pageControl->subviews();
  ASSERT_EQ(dots.size(), 2u);
  EXPECT_EQ(dots[0]->backgroundColor(), GameCommon::colorWithHexString("dedede"));
  EXPECT_EQ(dots[1]->backgroundColor(), GameCommon::colorWithHexString("fd8225"));
  EXPECT_EQ(dots[1]->frame(), ui::Rect::make(16 + (320 - 32) / 2.0 + 5, 9, 6, 2));
  EXPECT_EQ(selection(keyboard), (std::vector<bool>{false, false, true}));

  // Half a page already shows the next one; a group button shows its first page.
  keyboard.collectionView->setContentOffset({0.49 * 320, 0});
  EXPECT_EQ(keyboard.currentPageIndex, 0);
  keyboard.collectionView->setContentOffset({0.5 * 320, 0});
  EXPECT_EQ(keyboard.currentPageIndex, 1);
  keyboard.toolbarBtnDidTapped(*keyboard.toolbarButtons[1]);
  EXPECT_EQ(keyboard.collectionView->contentOffset().x, 3 * 320);
  EXPECT_EQ(selection(keyboard), (std::vector<bool>{false, true, false}));
}

TEST(EmoticonInputTest, APageReadsTheTopRowThenSixOfTheMiddleAndSixOfTheBottom) {
  Stage stage({group(0, 20), group(1, 0)});
  auto& keyboard = *stage.keyboard;
  const auto chsAt = [&](int64_t page, int64_t item) {
    auto emoticon = keyboard.emoticonForIndexPath(ui::IndexPath{page, item});
    return emoticon ? emoticon->chs : std::string("-");
  };
  // Items run down the columns of a grid with three rows, item = column * 3 + row, while emoticons
  // are read along the rows. The top row holds emoticons 0 to 6, the middle 7 to 12, the bottom 13
  // to 18; item 16 is column 5, row 1, so 7 + 5 = 12.
  EXPECT_EQ(chsAt(0, 0), "[g0-0]");   // column 0, top row
  EXPECT_EQ(chsAt(0, 18), "[g0-6]");  // column 6, top row
  EXPECT_EQ(chsAt(0, 16), "[g0-12]");  // column 5, middle row: the 13th
  EXPECT_EQ(chsAt(0, 2), "[g0-13]");   // column 0, bottom row: the 14th
  EXPECT_EQ(chsAt(1, 0), "[g0-19]");   // the 20th alone on the second page
  // Item 1 is in the middle row, emoticon 7 of its page or 19 + 7 = 26 overall, past the group's
  // 20.
  EXPECT_EQ(chsAt(1, 1), "-");
  EXPECT_EQ(keyboard.emoticonGroupPageCounts, (std::vector<int64_t>{2, 1}));  // an empty group: one page
  // The last column's middle and bottom places are the two keys, which is why those rows hold six
  // emoticons and a page 19.
  auto deleteKey = stage.cell(0, 19);
  auto sendKey = stage.cell(0, 20);
  ASSERT_NE(deleteKey, nullptr);
  ASSERT_NE(sendKey, nullptr);
  EXPECT_TRUE(deleteKey->isDelete());
  EXPECT_TRUE(sendKey->isSendText());
  EXPECT_FALSE(sendKey->sendImageView->isHidden());
  EXPECT_EQ(stage.cell(0, 16)->emoticon()->chs, "[g0-12]");
}

TEST(EmoticonInputTest, AHeldDeleteKeyRepeatsAfterHalfASecondAndSlidesInsertTheCellUnderTheFinger) {
  Stage stage({group(0, 19)});
  ui::TouchDriver touches(stage.window);
  const ui::Point deleteKey = stage.centre(0, 19);
  touches.down(deleteKey);
  // The first deletion comes at 0.6 s and the next ones 0.1 s apart: 0.6, 0.7 and 0.8 make three
  // by 0.81 s. The waits end beside those moments, not on them.
  touches.wait(0.55);
  EXPECT_EQ(stage.host->backspaces, 0);
  touches.wait(0.06);  // 0.61 s
  EXPECT_EQ(stage.host->backspaces, 1);
  touches.wait(0.2);  // 0.81 s
  EXPECT_EQ(stage.host->backspaces, 3);
  touches.up(deleteKey);  // ended on the key without moving: once more
  EXPECT_EQ(stage.host->backspaces, 4);
  // A timer that survived the release would add about ten deletions in this second.
  touches.wait(1);
  EXPECT_EQ(stage.host->backspaces, 4);
  EXPECT_EQ(stage.keyboard->collectionView->backspaceTimer(), nullptr);

  // From the send key onto an emoticon: the emoticon, not a send.
  const ui::Point sendKey = stage.centre(0, 20);
  const ui::Point emoticon = stage.centre(0, 18);  // the top row's last
  touches.down(sendKey);
  // Leaving the send key first makes this a slide, so what counts at release is the cell under the
  // finger.
  touches.move({sendKey.x, sendKey.y - 20});
  touches.move(emoticon);
  touches.up(emoticon);
  EXPECT_EQ(stage.host->texts, (std::vector<std::string>{"[g0-6]"}));
  EXPECT_EQ(stage.host->sends, 0);
  // A plain tap on the send key sends.
  touches.tap(sendKey);
  EXPECT_EQ(stage.host->sends, 1);
}

TEST(EmoticonInputTest, TheMagnifierShowsTheEmoticonUnderTheFingerButNotTheKeys) {
  // The magnifier shows the cell's picture, so the test takes a group from the bundle; the
  // emoticons made by group() name no picture.
  auto faces = WBStatusHelper::emoticonGroups();
  ASSERT_FALSE(faces.empty());
  Stage stage({faces[0]});
  ui::TouchDriver touches(stage.window);
  auto& scroll = *stage.keyboard->collectionView;
  auto face = stage.cell(0, 18);  // the top row's last, above the delete key
  ASSERT_NE(face, nullptr);
  ASSERT_NE(face->imageView->image(), nullptr);
  touches.down(stage.centre(0, 18));
  EXPECT_FALSE(scroll.magnifier->isHidden());
  EXPECT_EQ(scroll.magnifierContent->image(), face->imageView->image());
  EXPECT_DOUBLE_EQ(scroll.magnifier->frame().midX(), face->frame().midX());
  // The magnifier stands centred over the cell, its lower edge 9 points above the cell's.
  EXPECT_DOUBLE_EQ(scroll.magnifier->frame().maxY(), face->frame().maxY() - 9);
  touches.wait(0.5);
  EXPECT_EQ(scroll.magnifierContent->frame().minY(), 5);  // up to 3, down to 6, rests at 5
  const ui::Point deleteKey = stage.centre(0, 19);
  touches.move({deleteKey.x, deleteKey.y + 1});  // onto the delete key
  EXPECT_TRUE(scroll.magnifier->isHidden());
  touches.up(stage.centre(0, 19));
  EXPECT_EQ(stage.host->backspaces, 0);  // a slide onto the delete key deletes nothing
  EXPECT_TRUE(stage.host->texts.empty());
}

TEST(EmoticonInputTest, EmojiInsertTheirCharacterAndNoCodeGivesNothing) {
  // The first two entries are one code point, written in hexadecimal and in decimal. The others
  // give no text: "abc" is no number, 0x110000 lies above the highest code point 0x10FFFF, one
  // entry has no name, and type 7 is neither a picture (0) nor an emoji (1).
  auto emoji = WBEmoticonGroup::fromJson({{"id", "e"},
                                          {"emoticons",
                                           {{{"code", "0x1f600"}, {"type", 1}},
                                            {{"code", "128512"}, {"type", 1}},
                                            {{"code", "abc"}, {"type", 1}},
                                            {{"code", "0x110000"}, {"type", 1}},
                                            {{"type", 0}},
                                            {{"chs", "[x]"}, {"type", 7}}}}});
  Stage stage({emoji});
  // Items 0, 3 and so on to 15 are the top row's first six places, so they hold the six entries in
  // order.
  for (int64_t item : {0, 3, 6, 9, 12, 15}) {
    auto cell = stage.cell(0, item);
    ASSERT_NE(cell, nullptr) << item;
    stage.keyboard->emoticonScrollViewDidTapCell(*cell);
  }
  EXPECT_EQ(stage.host->texts, (std::vector<std::string>{"😀", "😀"}));
  // A code read as 0 could otherwise come through as a NUL character in the host's text.
  for (const auto& text : stage.host->texts) EXPECT_EQ(text.find('\0'), std::string::npos);
  EXPECT_NE(stage.cell(0, 0)->imageView->image(), nullptr);  // drawn
  EXPECT_EQ(stage.cell(0, 6)->imageView->image(), nullptr);  // no picture for no code point
}

TEST(EmoticonInputTest, TheBundleGivesItsGroupsWithTheAdditionalEmoticonsFirst) {
  const auto& groups = WBStatusHelper::emoticonGroups();
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0]->nameCN, "默认");
  ASSERT_EQ(groups[0]->emoticons.size(), 34u);
  EXPECT_EQ(groups[0]->emoticons[0]->png, "face_50.png");  // from "additional", in front
  EXPECT_EQ(groups[0]->emoticons[2]->chs, "[微笑]");
  for (const auto& emoticon : groups[0]->emoticons) {
    // The link back to the group is weak, so a group and its emoticons do not keep each other
    // alive; lock() must still find the group.
    EXPECT_EQ(emoticon->group.lock(), groups[0]);
    EXPECT_NE(WBEmoticonCell::pictureFor(*emoticon), nullptr) << emoticon->png;
  }
  EXPECT_EQ(groups[2]->emoticons[0]->emojiText(), "😀");
  // The shared view reads them once.
  const auto& shared = WBEmoticonInputView::sharedView();
  EXPECT_EQ(shared, WBEmoticonInputView::sharedView());
  EXPECT_EQ(shared->toolbarButtons.size(), 3u);
  // The first group's 34 emoticons take two pages of 19; the other two groups take 2 and 3.
  EXPECT_EQ(shared->emoticonGroupTotalPageCount, 2 + 2 + 3);
}

}  // namespace

}  // namespace emoticon_input_test
