// The emoji keyboard, the hosts' insert and delete rule and the display conversion of key codes.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/GameCommon.h"
#include "base/Text.h"
#include "messages/views/UILabelPBEmojiLabel.h"
#include "support/TestEnvironment.h"
#include "render/Painter.h"
#include "ui/Button.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/PageControl.h"
#include "ui/Screen.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"
#include "messages/views/EmojiView.h"
#include "messages/views/Emojis.h"

namespace emoji_keyboard_test {

namespace {

// A host that records what the keyboard hands it and keeps its text by the hosts' rule.
struct Host : EmojiViewDelegate {
  std::string text;
  int sends = 0;
  void selectedEmoji(const std::string& given) override { text = EmojiView::textBySelectingEmoji(text, given); }
  void deleteEmojiStr() override { text = EmojiView::textByDeletingEmoji(text); }
  void emojiSendBtnDo() override { ++sends; }
};

// A keyboard of the screen's width, 253 high, at the bottom of a visible window.
struct Stage {
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<EmojiView> keyboard;
  Host host;
  explicit Stage(double screenWidth) {
    ui::Screen::main().setSize({screenWidth, 568});
    window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    window->makeKeyAndVisible();
    keyboard = EmojiView::initWithFrame(ui::Rect::make(0, 568 - 253, screenWidth, 253), true);
    keyboard->setDelegate(&host);
    window->addSubview(keyboard);
    window->layoutIfNeeded();
  }
  ~Stage() { window->setHidden(true); }
};

const base::Json& table() { return GameCommon::shareGameCommon().emoji_array(); }

TEST(EmojiKeyboardTest, TheListGivesTheButtonsInPagesOfFourRows) {
  ASSERT_TRUE(table().is_array());
  ASSERT_GT(table().size(), 29u);
  // Every key has the form the delete rule relies on.
  for (const auto& entry : table()) {
    const std::string key = GameCommon::fieldText(entry, "thekey");
    EXPECT_EQ(base::utf16Length(key), 4u) << key;
    EXPECT_EQ(key.back(), ']') << key;
  }
  const std::vector<std::string> all = Emojis::allEmoji();
  ASSERT_EQ(all.size(), table().size());
  EXPECT_EQ(all[3], GameCommon::fieldText(table()[3], "emoji"));

  Stage stage(320);
  const auto& buttons = stage.keyboard->emojiButtons();
  ASSERT_EQ(buttons.size(), all.size());
  const double side = static_cast<double>(320.0f / 7.0f);
  // Emoji 28 starts the second page; 8 is the second button of the second row.
  EXPECT_EQ(buttons[28]->frame().origin, (ui::Point{320, 0}));
  EXPECT_DOUBLE_EQ(buttons[8]->frame().minX(), side);
  EXPECT_DOUBLE_EQ(buttons[8]->frame().minY(), side);
  EXPECT_DOUBLE_EQ(buttons[27]->frame().minY(), 3 * side);
  EXPECT_EQ(buttons[5]->currentTitle(), all[5]);
  const size_t pages = (all.size() + 27) / 28;
  EXPECT_DOUBLE_EQ(stage.keyboard->m_EmojiScrollView()->contentSize().width, 320.0 * static_cast<double>(pages));
  EXPECT_DOUBLE_EQ(stage.keyboard->m_EmojiScrollView()->frame().height(), 7 * side);
  EXPECT_EQ(stage.keyboard->emojiBGV()->frame(), ui::Rect::make(0, 253 - 82, 320, 82));
}

TEST(EmojiKeyboardTest, ThePageControlKeepsTwoDotsAndTurnsAtHalfAPage) {
  Stage stage(375);  // 32 per page: the list takes three grid pages
  ASSERT_GT(Emojis::allEmoji().size(), 64u);
  auto& scroll = *stage.keyboard->m_EmojiScrollView();
  auto& dots = *stage.keyboard->m_Emojipc();
  EXPECT_EQ(dots.numberOfPages(), 2);
  EXPECT_EQ(dots.frame(), ui::Rect::make(20, 253 - 70, 375 - 40, 20));
  struct Case {
    double fraction;
    int64_t page;
  };
  for (const Case& c : {Case{0.49, 0}, Case{0.5, 1}, Case{1.2, 1}, Case{0, 0}}) {
    scroll.setContentOffset({c.fraction * 375, 0});
    EXPECT_EQ(dots.currentPage(), c.page) << c.fraction;
  }

  // Painted on the white keyboard the two dots show, the page shown darker than the other.
  auto context = ui::GraphicsContext::makeImageContext(stage.keyboard->bounds().size, 1, true);
  render::Painter().paint(*stage.keyboard->layer(), *context);
  const auto painted = context->makeImage();
  const ui::Rect area = dots.frame();
  const auto darkestIn = [&](double from, double to) {
    double darkest = 3;
    for (int y = static_cast<int>(area.midY()) - 3; y <= static_cast<int>(area.midY()) + 3; ++y) {
      for (int x = static_cast<int>(from); x < static_cast<int>(to); ++x) {
        const ui::Color pixel = painted->pixelColor(x, y);
        darkest = std::min(darkest, pixel.red + pixel.green + pixel.blue);
      }
    }
    return darkest;
  };
  const double middle = area.midX();
  // The dots stand together in the middle (the strip's delete key lies further right).
  const double lit = darkestIn(middle - 30, middle);  // page 0 is shown: the left dot
  const double other = darkestIn(middle, middle + 30);
  EXPECT_LT(other, 2.85) << "the other page's dot does not show on the white keyboard";
  EXPECT_LT(lit, other - 0.3) << "the page shown is not told from the other";
}

TEST(EmojiKeyboardTest, TapsHandTheKeyWithItsBlankAndTheHostEditsItsText) {
  Stage stage(320);
  ui::TouchDriver touches(stage.window);
  const std::string key0 = GameCommon::fieldText(table()[0], "thekey");
  const std::string key1 = GameCommon::fieldText(table()[1], "thekey");
  stage.host.text = "ab";
  touches.tap(*stage.keyboard->emojiButtons()[0]);
  touches.tap(*stage.keyboard->emojiButtons()[1]);
  EXPECT_EQ(stage.host.text, "ab" + key0 + " " + key1 + " ");

  // The backspace button takes a key with its blank at once.
  auto* back = stage.keyboard->emojiBGV()->subviews()[0].get();
  touches.tap(*back);
  EXPECT_EQ(stage.host.text, "ab" + key0 + " ");
  touches.tap(*back);
  EXPECT_EQ(stage.host.text, "ab");
  touches.tap(*back);
  EXPECT_EQ(stage.host.text, "a");

  // Send reaches the host even with an empty text.
  stage.host.text.clear();
  touches.tap(*stage.keyboard->emojiBGV()->subviews()[2]);
  EXPECT_EQ(stage.host.sends, 1);
  EXPECT_EQ(stage.host.text, "");
}

TEST(EmojiKeyboardTest, TheDeleteRule) {
  struct Case {
    const char* before;
    const char* after;
  };
  const Case cases[] = {
      {"", ""},
      {"ab[微笑] ", "ab"},         // a key and its blank
      {"[微] ", "[微]"},           // four characters ending "] ": only the blank
      {"ab[微笑]", "ab[微笑"},     // no blank: only the "]"
      {"hi😀", "hi"},              // a typed emoji (two UTF-16 units) goes whole
      {"中文", "中"},
  };
  for (const Case& c : cases) EXPECT_EQ(EmojiView::textByDeletingEmoji(c.before), c.after) << c.before;
}

TEST(EmojiKeyboardTest, KeysShowAsTheirEmoji) {
  const std::string key = GameCommon::fieldText(table()[0], "thekey");
  const std::string emoji = GameCommon::fieldText(table()[0], "emoji");
  const std::string other = GameCommon::fieldText(table()[1], "thekey");
  const std::string otherEmoji = GameCommon::fieldText(table()[1], "emoji");
  EXPECT_EQ(UILabelPBEmojiLabel::getStr("no keys [here]"), "no keys [here]");
  EXPECT_EQ(UILabelPBEmojiLabel::getStr(key + " x " + key + " " + other),
            emoji + " x " + emoji + " " + otherEmoji);
  EXPECT_EQ(UILabelPBEmojiLabel::getStr("ab" + key + " "), "ab" + emoji + " ");
  EXPECT_EQ(UILabelPBEmojiLabel::getOptionalStr(std::nullopt), std::nullopt);
  ui::Label label;
  UILabelPBEmojiLabel::setEmojiText(label, key);
  EXPECT_EQ(label.text(), emoji);
  // No NUL or broken character from a code point.
  EXPECT_EQ(Emojis::emojiWithCode(0x1F600), "😀");
  EXPECT_EQ(Emojis::emojiWithCode(0), "");
  EXPECT_EQ(Emojis::emojiWithCode(0xD800), "");
  EXPECT_EQ(Emojis::emojiWithCode(0x110000), "");
}

}  // namespace

}  // namespace emoji_keyboard_test
