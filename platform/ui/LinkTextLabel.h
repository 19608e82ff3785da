#pragma once
// A label for message texts: it shows the text with its emoji and marks the spans a reader can
// tap: links, e-mail addresses, phone numbers and, when switched on, @names and #topics#. A tap
// on a marked span is reported to the delegate with the span's text and kind. Its preferred
// size for a width is the size it paints.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/DelegatePtr.h"
#include "ui/AttributedString.h"
#include "ui/Label.h"

namespace ui {

class LinkTextLabel;

// Added: a link its owner put over a range (addLinkToURL); its text is the address it was given.
enum class LinkTextKind : int64_t { Link = 0, Email = 1, PhoneNumber = 2, User = 3, Topic = 4, Added = 5 };

class LinkTextLabelDelegate : public virtual DelegateTarget {
 public:
  virtual ~LinkTextLabelDelegate() = default;
  virtual void linkTextLabelDidSelectLink(LinkTextLabel& label, const std::string& text,
                                          LinkTextKind kind) {}
};

class LinkTextLabel : public Label {
 public:
  struct Span {
    TextRange range;  // UTF-16 units
    std::string text;
    LinkTextKind kind = LinkTextKind::Link;
  };

  LinkTextLabel();
  explicit LinkTextLabel(const Rect& frame);

  // Takes the taps on the links. Without one the links are only drawn, and a touch on a link goes
  // on as a touch on the rest of the text does (to the views behind).
  LinkTextLabelDelegate* delegate() const { return delegate_.get(); }
  void setDelegate(LinkTextLabelDelegate* delegate) { delegate_ = delegate; }

  // The text, emoji included; the spans are found again.
  void setText(std::string text);

  bool detectsLinks() const { return detectsLinks_; }
  void setDetectsLinks(bool on);
  bool detectsPhoneNumbers() const { return detectsPhoneNumbers_; }
  void setDetectsPhoneNumbers(bool on);
  bool detectsEmails() const { return detectsEmails_; }
  void setDetectsEmails(bool on);
  // @names and #topics# are marked only when switched on.
  bool detectsUsersAndTopics() const { return detectsUsersAndTopics_; }
  void setDetectsUsersAndTopics(bool on);
  Color linkColor() const { return linkColor_; }
  void setLinkColor(Color color);

  // Marks a range of the text (UTF-16 units) as a link to the address (which may be empty); a tap
  // on it is reported with the address and LinkTextKind::Added. A new text drops such links.
  void addLinkToURL(const std::string& address, TextRange range);

  // The marked spans of the text, in text order.
  const std::vector<Span>& spans() const { return spans_; }
  // The spans of a text under these switches (what the label marks).
  static std::vector<Span> findSpans(const std::string& text, bool links, bool emails,
                                     bool phones, bool usersAndTopics);
  // The span under a point of the label's own coordinates, if any.
  const Span* spanAtPoint(Point point) const;

  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void touchesCancelled(const TouchSet& touches, const Event& event) override;

 private:
  void markSpans();

  DelegatePtr<LinkTextLabelDelegate> delegate_;
  bool detectsLinks_ = true;
  bool detectsPhoneNumbers_ = true;
  bool detectsEmails_ = true;
  bool detectsUsersAndTopics_ = false;
  Color linkColor_ = Color::rgb(0, 122 / 255.0, 1);
  std::vector<Span> spans_;
  std::vector<Span> added_;
  const Span* pressed_ = nullptr;
};

}  // namespace ui
