/*
 * Finds tappable spans in a label's text with regular expressions, colours them through attributed
 * text and turns touches into delegate calls. Changes to the text, switches, colour or added links
 * all end in markSpans, which rebuilds the span list and the attributed text together. A touch is
 * resolved by laying that text out again and looking up the character under the point. The pressed
 * span is remembered from touch down to touch up as a pointer into the span list, so a rebuild has
 * to clear it.
 */
#include "ui/LinkTextLabel.h"

#include <algorithm>
#include <regex>

#include "base/Text.h"
#include "ui/TextLayout.h"
#include "ui/Touch.h"

namespace ui {

namespace {

// Borrows its expression; the functions below return function-local statics, which outlive any use
// here.
struct Pattern {
  LinkTextKind kind;
  const std::regex* expression;
};

const std::regex& linkExpression() {
  // Compiled on the first call and reused, since building a std::regex is costly compared with the
  // frequent rescans.
  static const std::regex expression(
      R"(((https?|ftp)://|www\.)[A-Za-z0-9\-._~:/?#\[\]@!$&'()*+,;=%]+)",
      std::regex::ECMAScript | std::regex::icase);
  return expression;
}

const std::regex& emailExpression() {
  static const std::regex expression(R"([A-Za-z0-9._%+\-]+@[A-Za-z0-9.\-]+\.[A-Za-z]{2,})");
  return expression;
}

const std::regex& phoneExpression() {
  // Seven or more digits, optionally with a leading "+" and inner dashes or spaces.
  static const std::regex expression(R"(\+?[0-9][0-9\- ]{5,}[0-9])");
  return expression;
}

const std::regex& userExpression() {
  // "@" and the name up to a blank, another "@", "#" or a punctuation mark.
  static const std::regex expression(R"(@[^\s@#:,.!?]+)");
  return expression;
}

const std::regex& topicExpression() {
  // Needs a hash at both ends on one line. In "#a#b#" the match "#a#" uses up the second hash, so
  // "b#" is left unmarked.
  static const std::regex expression(R"(#[^#\r\n]+#)");
  return expression;
}

}  // namespace

// Both constructors switch interaction on because the touch handlers below depend on it.
LinkTextLabel::LinkTextLabel() { setUserInteractionEnabled(true); }

LinkTextLabel::LinkTextLabel(const Rect& frame) : Label(frame) { setUserInteractionEnabled(true); }

void LinkTextLabel::setText(std::string text) {
  // The base text must be set first, as markSpans reads it back through text(). Added links go
  // because their ranges were measured in the old text.
  Label::setText(std::move(text));
  added_.clear();
  markSpans();
}

void LinkTextLabel::setDetectsLinks(bool on) {
  detectsLinks_ = on;
  markSpans();
}

void LinkTextLabel::setDetectsPhoneNumbers(bool on) {
  detectsPhoneNumbers_ = on;
  markSpans();
}

void LinkTextLabel::setDetectsEmails(bool on) {
  detectsEmails_ = on;
  markSpans();
}

void LinkTextLabel::setDetectsUsersAndTopics(bool on) {
  detectsUsersAndTopics_ = on;
  markSpans();
}

void LinkTextLabel::setLinkColor(Color color) {
  // The colour is stored in the attributed text's attributes, so changing it means rebuilding that
  // text.
  linkColor_ = color;
  markSpans();
}

std::vector<LinkTextLabel::Span> LinkTextLabel::findSpans(const std::string& text, bool links,
                                                          bool emails, bool phones,
                                                          bool usersAndTopics) {
  std::vector<Pattern> patterns;
  // Earlier kinds win where spans overlap: an address's "@" is no @name.
  if (links) patterns.push_back({LinkTextKind::Link, &linkExpression()});
  if (emails) patterns.push_back({LinkTextKind::Email, &emailExpression()});
  if (phones) patterns.push_back({LinkTextKind::PhoneNumber, &phoneExpression()});
  if (usersAndTopics) {
    patterns.push_back({LinkTextKind::User, &userExpression()});
    patterns.push_back({LinkTextKind::Topic, &topicExpression()});
  }
  struct Found {
    size_t begin, end;  // bytes
    LinkTextKind kind;
  };
  std::vector<Found> found;
  for (const Pattern& pattern : patterns) {
    for (auto it = std::sregex_iterator(text.begin(), text.end(), *pattern.expression);
         it != std::sregex_iterator(); ++it) {
      const size_t begin = static_cast<size_t>(it->position(0));
      const size_t end = begin + static_cast<size_t>(it->length(0));
      const bool overlaps = std::any_of(found.begin(), found.end(), [&](const Found& other) {
        return begin < other.end && other.begin < end;
      });
      if (!overlaps) found.push_back({begin, end, pattern.kind});
    }
  }
  // Matches were collected pattern by pattern, so they need sorting to follow the text.
  std::sort(found.begin(), found.end(),
            [](const Found& a, const Found& b) { return a.begin < b.begin; });
  std::vector<Span> spans;
  for (const Found& item : found) {
    // The regex reports byte positions while TextRange counts UTF-16 units. A four-byte emoji
    // before a span moves its byte offset by 4 but its range by 2.
    const std::string_view prefix(text.data(), item.begin);
    const std::string spanText = text.substr(item.begin, item.end - item.begin);
    spans.push_back({TextRange{base::utf16Length(prefix), base::utf16Length(spanText)},
                     spanText, item.kind});
  }
  return spans;
}

void LinkTextLabel::addLinkToURL(const std::string& address, TextRange range) {
  // Kept apart from spans_ so that added links survive the rebuilds caused by the switches and the
  // colour.
  added_.push_back(Span{range, address, LinkTextKind::Added});
  markSpans();
}

void LinkTextLabel::markSpans() {
  // Assigning spans_ invalidates pointers into it, so a press in progress is forgotten.
  pressed_ = nullptr;
  spans_ = findSpans(text(), detectsLinks_, detectsEmails_, detectsPhoneNumbers_,
                     detectsUsersAndTopics_);
  // Links the owner added come first, so that a tap on one is theirs.
  spans_.insert(spans_.begin(), added_.begin(), added_.end());
  const std::string plain = text();
  AttributedString attributed(plain);
  for (const Span& span : spans_) {
    TextAttributes attributes;
    attributes.foregroundColor = linkColor_;
    attributes.link = span.text;
    attributed.addAttributes(attributes, span.range);
  }
  // Setting attributed text keeps the plain text as it is.
  Label::setAttributedText(std::move(attributed));
}

const LinkTextLabel::Span* LinkTextLabel::spanAtPoint(Point point) const {
  if (spans_.empty() || !attributedText()) return nullptr;
  // The layout copies the label's font, line and alignment settings so that its lines fall where
  // the label draws them; a setting missing here would shift the hit areas.
  TextLayout layout(*attributedText());
  layout.setFont(font());
  layout.setNumberOfLines(numberOfLines());
  layout.setLineBreakMode(lineBreakMode());
  layout.setAlignment(textAlignment());
  layout.setWidth(bounds().size.width > 0 ? bounds().size.width : TextLayout::kUnlimited);
  // The label paints its lines centred vertically in its bounds.
  const double height = layout.size().height;
  // With bounds 100 high and text 60 high, top is 20, so a touch at y = 30 is looked up at 10.
  // Text taller than the bounds starts at 0.
  const double top = std::max(0.0, (bounds().size.height - height) / 2);
  const auto index = layout.characterIndexAtPoint({point.x, point.y - top});
  if (!index) return nullptr;
  // The first span containing the character wins, which is why the order set in markSpans matters.
  for (const Span& span : spans_) {
    if (span.range.contains(*index)) return &span;
  }
  return nullptr;
}

void LinkTextLabel::touchesBegan(const TouchSet& touches, const Event& event) {
  // Without a delegate the links are only drawn: a touch on one goes on as on the rest of the text.
  pressed_ = touches.empty() || !delegate_ ? nullptr : spanAtPoint(touches.front()->locationInView(this));
  // A touch that lands on a span stops here; others continue through the base class.
  if (!pressed_) Label::touchesBegan(touches, event);
}

void LinkTextLabel::touchesEnded(const TouchSet& touches, const Event& event) {
  const Span* pressed = pressed_;
  pressed_ = nullptr;
  if (!pressed) {
    Label::touchesEnded(touches, event);
    return;
  }
  const Span* released = touches.empty() ? nullptr : spanAtPoint(touches.front()->locationInView(this));
  // Comparing addresses is enough because both pointers refer to the same spans_. Lifting the
  // finger on another span, or off the links, reports nothing.
  if (released == pressed && delegate_) {
    // Copied because the delegate may change the label's text, which would rebuild spans_ while
    // the callback still holds references to the span.
    const Span span = *pressed;
    delegate_->linkTextLabelDidSelectLink(*this, span.text, span.kind);
  }
}

void LinkTextLabel::touchesCancelled(const TouchSet& touches, const Event& event) {
  // A cancelled touch must not leave a press behind for a later touch end to report.
  pressed_ = nullptr;
  Label::touchesCancelled(touches, event);
}

}  // namespace ui
