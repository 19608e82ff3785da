/*
 * Fills a comment row from the text and height stored in the comment, then lays links over the
 * names it finds in that text.
 */
#include "feed/cells/PesonCommentCell.h"

#include "app/GameCommon.h"
#include "base/Text.h"
#include "ui/Screen.h"

void PesonCommentCell::setMessageInfoDict(const base::Json& comment) {
  setTag(rowNumber);
  const std::string text = GameCommon::fieldText(comment, "commentStr");
  const base::Json* author = comment.is_object() && comment.contains("commentUser") ? &comment["commentUser"] : nullptr;
  std::string name;
  if (author && author->is_object() && author->contains("nickname") && (*author)["nickname"].is_string())
    name = (*author)["nickname"].get<std::string>();
  std::string target;
  if (comment.is_object() && comment.contains("destUser")) target = getDestUserNickName(comment);
  commentContLabel->setText(text);
  auto linkAt = [&](const std::string& part, const std::string& address) {
    if (part.empty()) return;
    // The first match wins, and a name that does not occur gets no link. Offsets are converted
    // from bytes to UTF-16 units: in "小明 回复 Al: hi" the name "Al" lies at byte 14 but gets the
    // range 6, 2.
    const size_t at = text.find(part);
    if (at == std::string::npos) return;
    commentContLabel->addLinkToURL(
        address, ui::TextRange{base::utf16Length(std::string_view(text).substr(0, at)), base::utf16Length(part)});
  };
  linkAt(name, "");
  if (!GameCommon::isEmtity(target)) {
    // target is filled only when the comment has a destUser, so the key exists here.
    const base::Json& dest = comment["destUser"];
    linkAt(target, GameCommon::fieldText(dest, "userid"));
  }
  commentContLabel->setFrame(ui::Rect::make(5, 0, ui::Screen::main().size().width - 80,
                                            GameCommon::fieldNumber(comment, "commentCellHieght")));
}
