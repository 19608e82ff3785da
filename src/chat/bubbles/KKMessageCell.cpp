/*
 * Fills a chat bubble with one text message and decides what a tap on a marked span does. The
 * constructor makes the label once and puts it inside the bubble; setInfoDict then runs for each
 * row, reads the text and its ready-made size from the message and hands the size to layoutBubble.
 * Taps come back through the label's delegate, where links that pass isOpenableLink are opened and
 * other kinds of span are just logged.
 */
#include "chat/bubbles/KKMessageCell.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "app/GameCommon.h"
#include "app/WebLinkOpener.h"
#include "base/Log.h"
#include "messages/views/UILabelPBEmojiLabel.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Screen.h"

KKMessageCell::KKMessageCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : KKChatCell(style, std::move(reuseIdentifier)) {
  messageContentView_ = std::make_shared<ui::LinkTextLabel>();
  messageContentView_->setTextColor(ui::Color::white(78.0 / 255.0));
  messageContentView_->setFont(ui::Font::systemFont(16));
  messageContentView_->setNumberOfLines(0);
  messageContentView_->setUserInteractionEnabled(true);
  messageContentView_->setDetectsUsersAndTopics(true);
  messageContentView_->setDelegate(this);
  bgImageView()->addSubview(messageContentView_);
}

KKMessageCell::~KKMessageCell() = default;

// Both sides keep 55 free at their screen edge: on a 320 wide screen with w = 100, an own bubble
// starts at 140 and is 125 wide, ending at 265, while a peer's starts at 55. The label's frame is
// relative to the bubble, its parent view.
void KKMessageCell::layoutBubble(double w, double h, double labelY, double labelExtra) {
  const double width = ui::Screen::main().bounds().width();
  if (isMyself()) {
    bgImageView()->setFrame(ui::Rect::make(width - w - 80, 25, w + 25, h + 20));
    if (auto image = ui::Image::named("bubble_norla_you.png")) {
      bgImageView()->setBackgroundImage(image->stretchable(5, 22), ui::ControlState::Normal);
    }
    messageContentView_->setFrame(ui::Rect::make(9, labelY, w, h + labelExtra));
  } else {
    const double y = isChatType() == "group" ? 45 : 25;
    bgImageView()->setFrame(ui::Rect::make(55, y, w + 23, h + 20));
    if (auto image = ui::Image::named("bubble_01.png")) {
      bgImageView()->setBackgroundImage(image->stretchable(15, 22), ui::ControlState::Normal);
    }
    messageContentView_->setFrame(ui::Rect::make(15, labelY, w, h + labelExtra));
  }
  messageContentView_->setHidden(false);
}

void KKMessageCell::setInfoDict(const base::JsonRef& message) {
  KKChatCell::setInfoDict(message);
  const base::Json row = message ? *message : base::Json::object();
  const std::string status = GameCommon::fieldText(row, "status");
  const double h = GameCommon::fieldNumber(row, "msgHight");
  const double w = GameCommon::fieldNumber(row, "msgWidth");
  messageContentView_->setText(UILabelPBEmojiLabel::getStr(GameCommon::fieldText(row, "msg")));
  bgImageView()->setTag(rowNumber() + 1);
  layoutBubble(w, h, 8, 5);
  if (isMyself()) {
    const double width = ui::Screen::main().bounds().width();
    // Level with the bubble's middle and 15 left of its edge: for w = 100 and h = 20 on a 320 wide
    // screen this gives (125, 45), with the bubble starting at 140 and spanning 25 to 65.
    refreshStatusPoint(status, width - w - 95, (h + 20) / 2 + 25);
  }
}

bool KKMessageCell::isOpenableLink(const std::string& text) {
  std::string lower = text;
  // Taking unsigned char matters for UTF-8 text: tolower is undefined for negative values other
  // than EOF.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const bool web = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
  if (!web) return false;
  // A host must follow the scheme, and the address holds no blanks or control characters.
  const size_t start = lower.find("://") + 3;
  if (start >= lower.size() || lower[start] == '/') return false;
  return std::none_of(text.begin(), text.end(),
                      [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

void KKMessageCell::linkTextLabelDidSelectLink(ui::LinkTextLabel&, const std::string& text,
                                               ui::LinkTextKind kind) {
  if (kind != ui::LinkTextKind::Link) {
    base::log::debug("span " + text + " kind " + std::to_string(static_cast<int64_t>(kind)));
    return;
  }
  // Links written by peers open only as web addresses: in the system's browser, else in the
  // program's own page.
  if (!isOpenableLink(text)) return;
  WebLinkOpener::open(text);
}
