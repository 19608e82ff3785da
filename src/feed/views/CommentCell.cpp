/*
 * Shows one comment as a single label whose names can be tapped. setMessageInfoDict takes text and
 * height ready-made from the comment, finds the names of the author and the answered user in the
 * text and lays links over them. A tap comes back through linkTextLabelDidSelectLink, where the
 * link's own string tells the two apart: empty for the author, a user id for the answered user.
 * Long presses and name taps go on to myCommentCellDelegate, while detected web addresses are
 * opened directly. rowNumber has to be set before setMessageInfoDict, which copies it into the
 * tag.
 */
#include "feed/views/CommentCell.h"

#include "app/GameCommon.h"
#include "app/WebLinkOpener.h"
#include "base/Log.h"
#include "base/PercentEscape.h"
#include "base/Text.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"

namespace {

const base::Json& commentCellDict(const base::Json& container, const char* key) {
  static const base::Json empty = base::Json::object();
  // A missing entry, or one that is not an object, yields the shared empty object, so callers can
  // look up fields without checking. Otherwise the result refers into `container` and is valid
  // only as long as that is.
  if (!container.is_object()) return empty;
  auto it = container.find(key);
  return it != container.end() && it->is_object() ? *it : empty;
}

std::string commentCellName(const base::Json& user) {
  std::string name = GameCommon::fieldText(user, "alias");
  return GameCommon::isEmtity(name) ? GameCommon::fieldText(user, "nickname") : name;
}

std::string commentCellWithoutLineFeeds(std::string text) {
  std::erase(text, '\n');
  return text;
}

// Where a name first occurs in the text, in UTF-16 units.
std::optional<ui::TextRange> commentCellRangeOf(const std::string& text, const std::string& name) {
  if (name.empty()) return std::nullopt;
  const size_t at = text.find(name);
  if (at == std::string::npos) return std::nullopt;
  // std::string counts bytes, the label's ranges count UTF-16 units. In "小明:好" the name 小明 is 6
  // bytes long but 2 units.
  return ui::TextRange{base::utf16Length(std::string_view(text).substr(0, at)), base::utf16Length(name)};
}

}  // namespace

CommentCell::CommentCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  setBackgroundColor(ui::Color::rgb255(240, 241, 243));
  commentContLabel = std::make_shared<ui::LinkTextLabel>();
  commentContLabel->setNumberOfLines(0);
  commentContLabel->setFont(ui::Font::systemFont(12));
  commentContLabel->setTextColor(ui::Color::gray());
  commentContLabel->setTextAlignment(ui::TextAlignment::Left);
  commentContLabel->setBackgroundColor(ui::Color::clear());
  commentContLabel->setDetectsUsersAndTopics(true);
  commentContLabel->setDelegate(this);
  auto* self = this;
  auto press = std::make_shared<ui::LongPressGestureRecognizer>([self](ui::GestureRecognizer& recognizer) {
    // The handler can run for several states of one press; reacting to Began alone reports each
    // press once.
    if (recognizer.state() == ui::GestureRecognizerState::Began) self->longPress();
  });
  commentContLabel->addGestureRecognizer(press);
  contentView()->addSubview(commentContLabel);
}

double CommentCell::heightForEmojiText(const std::string& text) {
  // Width and font have to stay the same as the label's, or the measured rows differ from the
  // drawn ones.
  const double width = ui::Screen::main().size().width - 80;
  return ui::TextLayout::measure(text, ui::Font::systemFont(12), {width, ui::TextLayout::kUnlimited}).height + 5;
}

std::string CommentCell::getDestUserNickName(const base::Json& comment) {
  return commentCellName(commentCellDict(comment, "destUser"));
}

std::string CommentCell::getCommentUserNickName(const base::Json& comment) {
  return commentCellName(commentCellDict(comment, "commentUser"));
}

void CommentCell::setMessageInfoDict(const base::Json& comment) {
  setTag(rowNumber);
  const std::string text = GameCommon::fieldText(comment, "commentStr");
  const base::Json& author = commentCellDict(comment, "commentUser");
  std::string name;
  std::string target;
  // An author without a user id goes by charactername, and no answered user is linked.
  if (GameCommon::isEmtity(GameCommon::fieldText(author, "userid"))) {
    name = GameCommon::fieldText(author, "charactername");
  } else {
    name = commentCellName(author);
    if (comment.is_object() && comment.contains("destUser")) target = getDestUserNickName(comment);
  }
  name = commentCellWithoutLineFeeds(name);
  target = commentCellWithoutLineFeeds(target);
  const double height = GameCommon::fieldNumber(comment, "commentCellHieght");

  // Set before the links, whose ranges count into this text.
  commentContLabel->setText(text);
  if (auto range = commentCellRangeOf(text, name)) commentContLabel->addLinkToURL("", *range);
  if (!GameCommon::isEmtity(target)) {
    // The target's link is looked for after the author's name, where the reply form puts it.
    const std::string targetId = GameCommon::fieldText(commentCellDict(comment, "destUser"), "userid");
    // Skipping the author's name matters when both users share a name, as the search would
    // otherwise hit the author. In "小明 回复 小红:好" it starts at byte 6 and finds 小红 4 units further
    // on; adding the 2 units skipped gives location 6.
    const size_t from = name.empty() ? 0 : text.find(name) == std::string::npos ? 0 : text.find(name) + name.size();
    if (auto range = commentCellRangeOf(text.substr(from), target)) {
      range->location += base::utf16Length(std::string_view(text).substr(0, from));
      commentContLabel->addLinkToURL(targetId, *range);
    }
  }
  commentContLabel->setFrame(ui::Rect::make(5, 0, ui::Screen::main().size().width - 80, height));
}

void CommentCell::longPress() {
  if (myCommentCellDelegate) myCommentCellDelegate->longPressCommentLabel(*this);
}

void CommentCell::linkTextLabelDidSelectLink(ui::LinkTextLabel&, const std::string& text, ui::LinkTextKind kind) {
  // Added marks the links laid by setMessageInfoDict; the kinds handled further down were detected
  // by the label itself.
  if (kind == ui::LinkTextKind::Added) {
    // The answered user's link carries his user id.
    if (!text.empty()) base::log::debug(text);
    if (!myCommentCellDelegate) return;
    if (text.empty())
      myCommentCellDelegate->handleNickNameButton(*this);
    else
      myCommentCellDelegate->handleDestUserNickNameButton(*this, text);
    return;
  }
  switch (kind) {
    case ui::LinkTextKind::Link:
      // An address written in a comment: only web pages open, in the system's browser or else
      // in the program's own page.
      WebLinkOpener::open(base::percentEscapeAddress(text));
      break;
    case ui::LinkTextKind::Email:
      base::log::debug("点击了邮箱" + text);
      break;
    case ui::LinkTextKind::PhoneNumber:
      base::log::debug("点击了电话" + text);
      break;
    case ui::LinkTextKind::User:
      base::log::debug("点击了用户" + text);
      break;
    case ui::LinkTextKind::Topic:
      base::log::debug("点击了话题" + text);
      break;
    default:
      base::log::debug("点击了不知道啥" + text);
      break;
  }
}
