/*
 * Parses one text in order: topics, then mentions, then emoticon names, and at the end a step for
 * colour and font. Each replacement carries a binding, and composeHasBinding makes later steps and
 * later calls leave bound ranges alone. The topic and emoticon loops change the text while walking
 * matches found beforehand, so both keep a running offset, clip, and carry the caller's selection
 * through _replaceTextInRange. The order matters: a card is already bound when mentions are looked
 * for, so an "@" in its name stays part of the card.
 */
#include "feed/comments/WBStatusComposeTextParser.h"

#include <array>
#include <utility>

#include "base/Regex.h"
#include "messages/emoji/WBStatusHelper.h"
#include "feed/records/BaseLayout.h"
#include "ui/Image.h"
#include "ui/TextAttachment.h"

namespace {

struct ComposeCardMark {
  const char* ending;
  const char* icon;
};

// Tried in this order.
constexpr std::array<ComposeCardMark, 5> kComposeCardMarks{{
    {"[电影]#", "timeline_card_small_movie"},
    {"[图书]#", "timeline_card_small_book"},
    {"[音乐]#", "timeline_card_small_music"},
    {"[地点]#", "timeline_card_small_location"},
    {"[股票]#", "timeline_card_small_stock"},
}};

// The icons, loaded once for every parser.
const std::array<std::shared_ptr<ui::Image>, kComposeCardMarks.size()>& composeCardIcons() {
  static const auto icons = [] {
    std::array<std::shared_ptr<ui::Image>, kComposeCardMarks.size()> result;
    for (size_t i = 0; i < kComposeCardMarks.size(); ++i) result[i] = ui::Image::named(kComposeCardMarks[i].icon);
    return result;
  }();
  return icons;
}

bool composeHasBinding(const ui::AttributedString& text, ui::TextRange range) {
  // Half-open overlap: a bound run {0, 3} and a range starting at 3 only touch, so the range
  // counts as unbound.
  for (const auto& run : text.runs())
    if (run.attributes.binding && run.range.location < range.end() && range.location < run.range.end()) return true;
  return false;
}

void composeColour(ui::AttributedString& text, ui::TextRange range, ui::Color color) {
  ui::TextAttributes attributes;
  attributes.foregroundColor = color;
  text.addAttributes(attributes, range);
}

// The text with the range replaced by `with`.
void composeReplace(ui::AttributedString& text, ui::TextRange range, const ui::AttributedString& with) {
  ui::AttributedString result = text.substring({0, range.location});
  result.append(with);
  result.append(text.substring({range.end(), text.length() - range.end()}));
  text = std::move(result);
}

bool composeEndsWith(const std::string& text, const std::string& ending) {
  // The size check comes first because the subtraction is unsigned and would wrap for a text
  // shorter than the ending.
  return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

}  // namespace

ui::AttributedString WBStatusComposeTextParser::_attachmentWithFontSize(double fontSize, std::shared_ptr<ui::Image> image,
                                                                        bool shrink) {
  return BaseLayout::_attachmentWithFontSize(fontSize, std::move(image), shrink);
}

ui::TextRange WBStatusComposeTextParser::_replaceTextInRange(ui::TextRange range, size_t length, ui::TextRange selected) {
  const size_t r = range.location, l = range.length, n = length, s = selected.location, k = selected.length;
  // Take range {2, 8} becoming 3 long. A caret at 2 or before stays, and one at 10 moves to 5. A
  // selection equal to the range covers the replacement; a longer one sharing the range's start or
  // end changes length by the same difference. Other overlaps become a caret behind the
  // replacement, here at 5.
  if (l == n) return selected;
  if (r >= s + k) return selected;
  if (s >= r + l) return {s + n - l, k};
  if (r == s && l == k) return {r, n};
  if (r == s && l > k) return {r + n, 0};
  if (r == s && l < k) return {s, k + n - l};
  if (r + l == s + k && l < k) return {s, k + n - l};
  return {r + n, 0};
}

bool WBStatusComposeTextParser::parseText(ui::AttributedString& text, ui::TextRange* selectedRange) {
  composeColour(text, {0, text.length()}, textColor);

  // Topics, and the cards their endings make.
  size_t clip = 0;
  for (const auto& match : WBStatusHelper::regexTopic().matchesInString(text.string())) {
    if (match.length < 2) continue;
    // Matches hold positions from before the loop's first replacement; clip is what has been cut
    // since.
    const ui::TextRange range{match.location - clip, match.length};
    if (composeHasBinding(text, range)) continue;
    const std::string topic = text.substring(range).string();
    bool carded = false;
    for (size_t i = 0; i < kComposeCardMarks.size(); ++i) {
      const std::string ending = kComposeCardMarks[i].ending;
      // Measured through AttributedString to share the unit of range.length; ending.size() would
      // count bytes.
      const size_t endingLength = ui::AttributedString(ending).length();
      // A card needs a name: "#[电影]#" is 6 long, which equals 5 + 1, so it stays a highlighted
      // topic.
      if (!composeEndsWith(topic, ending) || range.length <= endingLength + 1) continue;
      ui::AttributedString card = _attachmentWithFontSize(font.pointSize(), composeCardIcons()[i], true);
      // "#Up[电影]#" is 8 long: 8 - 5 - 1 leaves the 2 units "Up", and with the icon the card is 3
      // long, so clip grows by 5.
      card.append(text.substring({range.location + 1, range.length - endingLength - 1}));
      ui::TextAttributes cardStyle;
      cardStyle.font = font;
      cardStyle.foregroundColor = highlightTextColor;
      cardStyle.backedString = ui::TextBackedString::make(topic);
      cardStyle.binding = ui::TextBinding::make(true);
      card.addAttributes(cardStyle, {0, card.length()});
      composeReplace(text, range, card);
      if (selectedRange) *selectedRange = _replaceTextInRange(range, card.length(), *selectedRange);
      clip += range.length - card.length();
      carded = true;
      break;
    }
    if (!carded) composeColour(text, range, highlightTextColor);
  }

  // Mentions, outside what is bound.
  for (const auto& match : WBStatusHelper::regexAt().matchesInString(text.string())) {
    // Colouring leaves the length as it is, so these positions need no clip.
    const ui::TextRange range{match.location, match.length};
    if (range.length == 0 || composeHasBinding(text, range)) continue;
    composeColour(text, range, highlightTextColor);
  }

  // Emoticon names with a picture.
  clip = 0;
  const auto& names = WBStatusHelper::emoticonDic();
  for (const auto& match : WBStatusHelper::regexEmoticon().matchesInString(text.string())) {
    if (match.length < 2) continue;
    // These matches come from the text with the cards already in it, so clip was set back to zero.
    const ui::TextRange range{match.location - clip, match.length};
    if (ui::TextAttachment::fromAttributes(text.attributesAt(range.location))) continue;
    const std::string name = text.substring(range).string();
    const auto found = names.find(name);
    // A name without an entry, or one whose image does not load, stays as typed.
    if (found == names.end()) continue;
    auto image = WBStatusHelper::imageWithPath(found->second);
    if (!image || composeHasBinding(text, range)) continue;
    ui::AttributedString picture = _attachmentWithFontSize(font.pointSize(), std::move(image), false);
    ui::TextAttributes bound;
    bound.backedString = ui::TextBackedString::make(name);
    bound.binding = ui::TextBinding::make(false);
    // The colour every later pass gives the whole text.
    bound.foregroundColor = textColor;
    picture.addAttributes(bound, {0, picture.length()});
    composeReplace(text, range, picture);
    if (selectedRange) *selectedRange = _replaceTextInRange(range, picture.length(), *selectedRange);
    clip += range.length - picture.length();
  }

  // Cards of earlier passes take the highlight again; everything takes the font.
  std::vector<std::pair<uint64_t, ui::TextRange>> units;
  for (const auto& run : text.runs()) {
    if (!run.attributes.binding) continue;
    // The runs of one binding (a card's icon and name) make one unit.
    if (!units.empty() && units.back().first == run.attributes.binding->id)
      units.back().second.length = run.range.end() - units.back().second.location;
    else
      units.emplace_back(run.attributes.binding->id, run.range);
  }
  // A card is its icon plus at least one unit of name, so a length above 1 tells it from an
  // emoticon, a single attachment that keeps textColor.
  for (const auto& [id, range] : units)
    if (range.length > 1) composeColour(text, range, highlightTextColor);
  ui::TextAttributes fontOnly;
  fontOnly.font = font;
  text.addAttributes(fontOnly, {0, text.length()});
  return true;
}
