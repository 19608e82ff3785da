/*
 * Measures one comment row and prepares its name, time and text layouts as soon as the object is
 * constructed. A pass resets all heights and layouts, lets the profile and text steps fill them,
 * and works out the row's height last from their results. The steps use the comment without
 * checking it, so they must be reached through the pass, which skips them when there is none.
 */
#include "feed/records/ZVCircleReplyLayout.h"

#include <algorithm>

#include "app/GameCommon.h"
#include "app/NSDateCategory.h"
#include "messages/emoji/WBStatusHelper.h"
#include "feed/records/ReplyStatus.h"
#include "feed/records/WBTextLinePositionModifier.h"
#include "feed/records/WBUser.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/RichTextLayout.h"
#include "ui/Screen.h"

namespace {

constexpr double kReplyUnbounded = 0;

double replyScreenWidth() { return ui::Screen::main().size().width; }

ui::TextAttributes replyStyle(ui::Font font, const char* hex) {
  ui::TextAttributes attributes;
  attributes.font = std::move(font);
  attributes.foregroundColor = GameCommon::colorWithHexString(hex);
  return attributes;
}

ui::Font replyTextFont() { return ui::Font::named("Heiti SC", 15); }

// The container and the height calculation use this one rule, so textHeight matches the rows as
// placed. Being static, it also outlives any container given its address.
const WBTextLinePositionModifier& replyTextRule() {
  static const WBTextLinePositionModifier rule = [] {
    WBTextLinePositionModifier r;
    r.font = replyTextFont();
    r.paddingTop = 10;
    r.paddingBottom = 10;
    r.lineHeightMultiple = 1.3;
    return r;
  }();
  return rule;
}

ui::TextContainer replyContainer(double width, double height, int rows, const WBTextLinePositionModifier* rule = nullptr) {
  ui::TextContainer result(ui::Size{width, height}, rows);
  result.setLinePositionModifier(rule);
  return result;
}

}  // namespace

// Called from a constructor, layout() runs this class's version even when a derived object is
// being built.
ZVCircleReplyLayout::ZVCircleReplyLayout(std::shared_ptr<ReplyStatus> status) : status(std::move(status)) { layout(); }

std::shared_ptr<ZVCircleReplyLayout> ZVCircleReplyLayout::initWithStatus(std::shared_ptr<ReplyStatus> status) {
  return std::make_shared<ZVCircleReplyLayout>(std::move(status));
}

void ZVCircleReplyLayout::layout() { _layout(); }

void ZVCircleReplyLayout::_layout() {
  marginTop = 10;
  profileHeight = 0;
  textHeight = 0;
  headImageHeight = 50;
  marginBottom = 10;
  // Cleared first because _layoutName returns early without an author or name; a repeated pass
  // would otherwise keep the old name.
  nameTextLayout = timeTextLayout = textLayout = nullptr;
  if (status) {
    _layoutProfile();
    _layoutText();
  }
  // One text row is 10 + 15 + 10 = 35 high, so the row takes 10 + 20 + 35 + 10 = 75, above the
  // picture's 50 + 10 + 10 = 70. Without a comment the 70 holds.
  height = std::max(marginTop + profileHeight + textHeight + marginBottom, headImageHeight + marginTop + marginBottom);
}

void ZVCircleReplyLayout::_layoutProfile() {
  _layoutName();
  _layoutTime();
  // Fixed, so the text starts at the same height whether or not a name was laid out.
  profileHeight = 20;
}

void ZVCircleReplyLayout::_layoutName() {
  if (!status->commentUser) return;
  const WBUser& user = *status->commentUser;
  const std::string name = user.shownName();
  if (name.empty()) return;
  const bool verified = user.superstarType == 1;
  const ui::TextAttributes nameStyle = replyStyle(ui::Font::systemFont(16), verified ? "68c60e" : "455ca8");
  ui::AttributedString text;
  if (verified) {
    text.append(" ", nameStyle);
    text.append(_attachmentWithFontSize(16, ui::Image::named("v_auth"), false));
  }
  text.append(name, nameStyle);
  nameTextLayout = std::make_shared<ui::RichTextLayout>(replyContainer(replyScreenWidth() - 200, 9999, 1), std::move(text),
                                                        std::vector<ui::RichTextLayout::HighlightRange>{},
                                                        ui::LineBreakMode::CharWrap);
}

void ZVCircleReplyLayout::_layoutTime() {
  const std::string text = WBStatusHelper::stringWithTimelineDate(NSDateCategory::dateWithTimeText(status->createDate));
  timeTextLayout = std::make_shared<ui::RichTextLayout>(
      replyContainer(100, 9999, 1), ui::AttributedString(text, replyStyle(ui::Font::systemFont(14), "828282")));
}

void ZVCircleReplyLayout::_layoutText() {
  ui::TextHighlight border;
  border.backgroundColor = ui::Color::rgb(217 / 255.0, 217 / 255.0, 217 / 255.0, 1.0);
  border.borderInsets = ui::EdgeInsets{-2, -2, -2, -2};

  ui::AttributedString body = _textWithStatus(GameCommon::isEmtity(status->comment) ? "" : status->comment);
  // Replaces the font and colour that _textWithStatus set, over the whole body, so it matches the
  // reply prefix.
  body.addAttributes(replyStyle(replyTextFont(), "000000"), {0, body.length()});

  ui::AttributedString text;
  std::vector<ui::RichTextLayout::HighlightRange> highlights;
  if (status->destUser) {
    text.append(" 回复 ", replyStyle(replyTextFont(), "000000"));
    // Start and length both come from text.length(), so the range stays in the string's own units;
    // it covers the name and its trailing space but not the words before.
    const size_t start = text.length();
    text.append(status->destUser->shownName() + " ", replyStyle(replyTextFont(), "455ca8"));
    // Has to be set before border goes into the highlight list, so that the range carries the
    // answered user's data.
    border.userInfo = base::Json{{"destUser", status->destUser->dictionary()}};
    highlights.push_back({{start, text.length() - start}, border});
  }
  text.append(body);
  textLayout = std::make_shared<ui::RichTextLayout>(
      replyContainer(replyScreenWidth() - 80, kReplyUnbounded, 0, &replyTextRule()), std::move(text), std::move(highlights));
  // No rows give 0, without the paddings.
  textHeight = replyTextRule().heightForLineCount(textLayout->rowCount());
}
