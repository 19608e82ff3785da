/*
 * Builds a paged grid of emoji buttons with page dots and a bottom strip, and passes taps on to
 * the delegate. The factory loads the emoji list and then lays everything out; the constructor
 * alone adds no subviews. Each button carries its list index as its tag, and a tap uses that index
 * to look up the key text in "EmojiList.plist". Scrolling moves the dots. Two static functions
 * compute a host's text after a choice or a deletion without touching the view.
 */
#include "messages/views/EmojiView.h"

#include <cmath>

#include "app/GameCommon.h"
#include "base/Folders.h"
#include "base/Log.h"
#include "base/PropertyList.h"
#include "base/Text.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/PageControl.h"
#include "ui/Screen.h"
#include "messages/views/Emojis.h"

namespace {
constexpr double kKeyboardHeight = 253;
constexpr double kStripHeight = 82;
// The column count is the width divided by this and cut, so cells on a screen at least this wide
// are never narrower than 45.
constexpr double kMinimumCell = 45;
constexpr int kRows = 4;
}  // namespace

std::shared_ptr<EmojiView> EmojiView::initWithFrame(const ui::Rect& frame, bool withSendBtn) {
  auto view = std::make_shared<EmojiView>(frame);
  view->setBackgroundColor(ui::Color::whiteColor());
  // The list must be set before the layout call, which creates one button per entry.
  view->emojis_ = Emojis::allEmoji();
  view->showEmojiScrollView(withSendBtn);
  return view;
}

EmojiView::EmojiView(const ui::Rect& frame) : ui::View(frame) {}

EmojiView::~EmojiView() {
  // The scroll view holds a plain pointer to this object and can outlive it, since the accessor
  // hands out shared ownership.
  if (m_EmojiScrollView_) m_EmojiScrollView_->setDelegate(nullptr);
}

void EmojiView::showEmojiScrollView(bool withSendBtn) {
  const double width = ui::Screen::main().bounds().width();
  const double height = frame().height();
  m_EmojiScrollView_ = std::make_shared<ui::ScrollView>(ui::Rect::make(0, 0, width, kKeyboardHeight));
  m_EmojiScrollView_->setDelegate(this);
  m_EmojiScrollView_->setPagingEnabled(true);
  m_EmojiScrollView_->setShowsHorizontalScrollIndicator(false);
  m_EmojiScrollView_->setShowsVerticalScrollIndicator(false);
  m_EmojiScrollView_->setBackgroundColor(ui::Color::clear());
  m_EmojiScrollView_->setScrollEnabled(true);
  // A provisional size: emojiView() replaces it, and the frame's height, once the grid has been
  // measured.
  m_EmojiScrollView_->setContentSize({2 * width, kKeyboardHeight});
  addSubview(m_EmojiScrollView_);

  // Needs the scroll view made above, as the buttons are added to it.
  emojiView();
  loadPageControl();

  // Measured from the bottom of the view: at a height of 253 the strip starts at 171. It is added
  // last and so lies above the grid and the dots. Without the send button it is still created, but
  // stays empty.
  emojiBGV_ = std::make_shared<ui::View>(ui::Rect::make(0, height - kStripHeight, width, kStripHeight));
  emojiBGV_->setBackgroundColor(ui::Color::clear());
  addSubview(emojiBGV_);
  if (!withSendBtn) return;

  // Positions from here on are relative to the strip, not to the keyboard.
  auto back = std::make_shared<ui::Button>(ui::Rect::make(width - 45, 10, 40, 23));
  back->setImage(ui::Image::named("qqqqq_03.png"), ui::ControlState::Normal);
  back->addTarget([this](ui::Control&) { backBtnDo(); }, ui::ControlEvents::TouchUpInside);
  emojiBGV_->addSubview(back);

  auto line = std::make_shared<ui::View>(ui::Rect::make(0, 37, width, 0.5));
  line->setBackgroundColor(ui::Color::rgb(0.4, 0.4, 0.4, 0.5));
  emojiBGV_->addSubview(line);

  auto send = std::make_shared<ui::Button>(ui::Rect::make(width - 83.5, 45, 71.5, 32));
  send->setImage(ui::Image::named("btn_03.png"), ui::ControlState::Normal);
  send->addTarget([this](ui::Control& sender) { sendButton(sender); }, ui::ControlEvents::TouchUpInside);
  emojiBGV_->addSubview(send);
}

// Fills each page row by row from the left. On a screen 375 wide there are 375 / 45 = 8 columns,
// 32 cells a page and a cell side of 375 / 8 = 46.875.
void EmojiView::emojiView() {
  const double width = ui::Screen::main().bounds().width();
  const int64_t wholeWidth = static_cast<int64_t>(width);
  // The lower bound of one column avoids a division by zero on a width below 45.
  const int64_t columns = std::max<int64_t>(1, wholeWidth / static_cast<int64_t>(kMinimumCell));
  const int64_t perPage = kRows * columns;
  const int64_t count = static_cast<int64_t>(emojis_.size());
  // Rounded up so that a partly filled page counts: 100 emoji at 32 a page give 3 + 1 = 4 pages.
  const int64_t pages = count / perPage + (count % perPage != 0 ? 1 : 0);
  // Single precision, as the grid has always been measured.
  const double side = static_cast<double>(static_cast<float>(wholeWidth) / static_cast<float>(columns));
  const ui::Font font = ui::Font::named("AppleColorEmoji", 30);
  const ui::Size buttonSize{side, side};
  emojiButtons_.clear();
  for (int64_t i = 0; i < count; ++i) {
    // With 8 columns, index 37 falls on page 1, column 5, row (37 % 32) / 8 = 0, so x = 375 + 5 ×
    // 46.875 = 609.375. The column can be taken from the whole index because a page holds a
    // multiple of the column count.
    const int64_t page = i / perPage;
    const int64_t column = i % columns;
    const int64_t row = (i % perPage) / columns;
    auto button = std::make_shared<ui::Button>(ui::Rect::make(
        static_cast<double>(page * wholeWidth) + side * static_cast<double>(column), side * static_cast<double>(row),
        side, side));
    button->setTitle(emojis_[static_cast<size_t>(i)], ui::ControlState::Normal);
    button->titleLabel()->setFont(font);
    button->setBackgroundImage(GameCommon::imageWithColor(ui::Color::clear(), buttonSize), ui::ControlState::Normal);
    // The grey picture is the press feedback; the normal state uses a clear one of the same size.
    button->setBackgroundImage(GameCommon::imageWithColor(ui::Color::rgb(0.6, 0.6, 0.6, 0.5), buttonSize),
                               ui::ControlState::Highlighted);
    button->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Center);
    button->setContentVerticalAlignment(ui::ControlContentVerticalAlignment::Center);
    // The tag links the button to its table row. The emoji list and "EmojiList.plist" must
    // therefore keep the same order, or a tap would send another emoji's key.
    button->setTag(i);
    button->addTarget([this](ui::Control& sender) { emojiButtonPress(sender); }, ui::ControlEvents::TouchUpInside);
    m_EmojiScrollView_->addSubview(button);
    emojiButtons_.push_back(button);
  }
  ui::Rect scrollFrame = m_EmojiScrollView_->frame();
  scrollFrame.size.height = static_cast<double>(columns) * side;
  m_EmojiScrollView_->setFrame(scrollFrame);
  m_EmojiScrollView_->setContentSize(
      {static_cast<double>(pages * wholeWidth), static_cast<double>(columns) * side});
}

void EmojiView::loadPageControl() {
  const double width = ui::Screen::main().bounds().width();
  const double height = frame().height();
  m_Emojipc_ = std::make_shared<ui::PageControl>(ui::Rect::make(20, height - 70, width - 40, 20));
  m_Emojipc_->setBackgroundColor(ui::Color::clear());
  // The keyboard is white: the dots are drawn in greys so that they show on it.
  m_Emojipc_->setPageIndicatorTintColor(ui::Color::rgb255(210, 210, 210));
  m_Emojipc_->setCurrentPageIndicatorTintColor(ui::Color::rgb255(120, 120, 120));
  m_Emojipc_->setNumberOfPages(2);
  m_Emojipc_->setCurrentPage(0);
  addSubview(m_Emojipc_);
  base::log::debug("load page control");
}

void EmojiView::scrollViewDidScroll(ui::ScrollView& scrollView) {
  // The scroll view gets its delegate before the page control exists, so a scroll reported during
  // setup has to be ignored.
  if (!m_Emojipc_) return;
  const double width = ui::Screen::main().bounds().width();
  const double x = scrollView.contentOffset().x;
  // The dot changes at half a page: at width 375, x = 187 gives -1 + 1 = 0 and x = 187.5 gives 0 +
  // 1 = 1. The floor matters, because a plain cast would cut -0.5 / 375 to 0 and select page 1 too
  // early.
  m_Emojipc_->setCurrentPage(static_cast<int64_t>(std::floor((x - width / 2) / width)) + 1);
}

void EmojiView::emojiButtonPress(ui::Control& button) {
  // The table is read again on every tap, as the keyboard always has.
  const std::optional<base::Json> table = base::plist::readFile(base::Folders::resources() / "EmojiList.plist");
  base::Json entry;
  const int64_t index = button.tag();
  // The tag is checked against the table just read, whose length may differ from the number of
  // buttons.
  if (table && table->is_array() && index >= 0 && static_cast<size_t>(index) < table->size()) {
    entry = (*table)[static_cast<size_t>(index)];
  }
  const std::string key = GameCommon::fieldText(entry, "thekey");
  if (delegate_ != nullptr) delegate_->selectedEmoji(key + " ");
}

void EmojiView::backBtnDo() {
  if (delegate_ != nullptr) delegate_->deleteEmojiStr();
}

void EmojiView::sendButton(ui::Control&) {
  if (delegate_ != nullptr) delegate_->emojiSendBtnDo();
}

std::string EmojiView::textBySelectingEmoji(const std::string& current, const std::string& selected) {
  return current + selected;
}

std::string EmojiView::textByDeletingEmoji(const std::string& current) {
  const size_t length = base::utf16Length(current);
  if (length == 0) return current;
  // Lengths count UTF-16 units, while the ending is compared in bytes, which works because "] " is
  // plain ASCII. "Hi[01] " has 7 units and is cut to 2, leaving "Hi". The test for more than 4
  // also keeps the unsigned subtraction from wrapping; "[a] ", with exactly 4, loses just its
  // blank.
  if (length > 4 && current.size() >= 2 && current.compare(current.size() - 2, 2, "] ") == 0) {
    return base::utf16SubstringTo(current, length - 5);
  }
  // The last character whole: a pair of surrogates goes together.
  const char16_t last = base::utf16At(current, length - 1);
  // The range is that of the second half of a surrogate pair. "a😀" has 3 units and is cut to 1;
  // removing a single unit would leave half a character.
  const bool pair = length >= 2 && last >= 0xDC00 && last <= 0xDFFF;
  return base::utf16SubstringTo(current, length - (pair ? 2 : 1));
}
