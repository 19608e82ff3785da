/*
 * Turns one post into laid-out texts and block heights, so that a view only has to place them.
 * layout() clears the earlier results, lets one helper per block read `status` and write its own
 * fields, and sums the heights last. Body, link title and comment rows are laid out under a line
 * rule, and the same rule turns their row count into a height, so drawing and measuring agree.
 * Widths come from the main screen, and nothing here watches the post or the screen: after either
 * changes, layout() has to run again.
 */
#include "feed/records/ZVCircleofFriendsLayout.h"

#include <cmath>

#include "app/GameCommon.h"
#include "app/NSDateCategory.h"
#include "messages/emoji/WBStatusHelper.h"
#include "feed/records/WBComment.h"
#include "feed/records/WBStatus.h"
#include "feed/records/WBTextLinePositionModifier.h"
#include "feed/records/WBUser.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/RichTextLayout.h"
#include "ui/Screen.h"

namespace {

using Highlights = std::vector<ui::RichTextLayout::HighlightRange>;

constexpr double kUnbounded = 0;

double screenWidth() { return ui::Screen::main().size().width; }

ui::TextAttributes textStyle(double size, const char* hex) {
  ui::TextAttributes attributes;
  attributes.font = ui::Font::systemFont(size);
  attributes.foregroundColor = GameCommon::colorWithHexString(hex);
  return attributes;
}

// The pressed fill reaches `vertical` above and below the text and `horizontal` left and right.
ui::TextHighlight highlight(double vertical, double horizontal, base::Json userInfo) {
  ui::TextHighlight item;
  item.backgroundColor = ui::Color::rgb(217 / 255.0, 217 / 255.0, 217 / 255.0, 1.0);
  item.borderInsets = ui::EdgeInsets{-vertical, -horizontal, -vertical, -horizontal};
  item.userInfo = std::move(userInfo);
  return item;
}

ui::TextContainer container(double width, double height, int rows, const WBTextLinePositionModifier* rule = nullptr) {
  ui::TextContainer result(ui::Size{width, height}, rows);
  result.setLinePositionModifier(rule);
  return result;
}

// The rule of the body and the link title.
const WBTextLinePositionModifier& bodyRule() {
  // Static because containers receive the rule by address, and a laid-out text can outlive the
  // call that made it.
  static const WBTextLinePositionModifier rule = [] {
    WBTextLinePositionModifier r;
    r.font = ui::Font::named("Heiti SC", 15);
    r.paddingTop = 10;
    r.paddingBottom = 10;
    r.lineHeightMultiple = 1.3;
    return r;
  }();
  return rule;
}

// The rule of the likes row and the comment rows.
const WBTextLinePositionModifier& commentRule() {
  static const WBTextLinePositionModifier rule = [] {
    WBTextLinePositionModifier r;
    r.font = ui::Font::systemFont(13);
    r.paddingTop = 5;
    r.paddingBottom = 5;
    r.lineHeightMultiple = 1.5;
    return r;
  }();
  return rule;
}

// Appends a name highlighted with its user information.
void appendName(ui::AttributedString& text, Highlights& highlights, const std::string& name, base::Json userInfo) {
  // Taken before the append, so the range covers just this name even when the text already holds
  // an icon or another name.
  const size_t start = text.length();
  text.append(ui::AttributedString(name, textStyle(13, "455ca8")));
  highlights.push_back({{start, text.length() - start}, highlight(2, 2, std::move(userInfo))});
}

}  // namespace

ZVCircleofFriendsLayout::ZVCircleofFriendsLayout(std::shared_ptr<WBStatus> status, uint64_t style)
    : status(std::move(status)), style(style) {
  // Runs after `status` and `style` are set, since the comment rows read both. A virtual call made
  // in a constructor reaches this class's version, even when a derived class overrides it.
  layout();
}

std::shared_ptr<ZVCircleofFriendsLayout> ZVCircleofFriendsLayout::initWithStatus(std::shared_ptr<WBStatus> status,
                                                                                 uint64_t style) {
  return std::make_shared<ZVCircleofFriendsLayout>(std::move(status), style);
}

std::optional<double> ZVCircleofFriendsLayout::dateOfCreateDate(const std::string& createDate) {
  return NSDateCategory::dateWithTimeText(createDate);
}

double ZVCircleofFriendsLayout::pictureSide() {
  const double s = ui::Screen::main().scale();
  // Three sides and two gaps of 2 fill the screen width minus 80, and rounding in pixels keeps a
  // side a whole number of pixels. On a screen 320 wide at scale 2 the side is 242 / 3 - 2 =
  // 78.67, or 157.33 pixels, rounded to 157, which gives 78.5.
  const double k = std::round(s * ((screenWidth() - 80 + 2) / 3 - 2));
  return k / s;
}

void ZVCircleofFriendsLayout::layout() { _layout(); }

void ZVCircleofFriendsLayout::_layout() {
  marginTop = 10;
  marginBottom = 10;
  // Several helpers return early without touching their fields, so these are cleared first;
  // otherwise a post that lost its last like would keep the old likes row and its height after a
  // second layout.
  profileHeight = textHeight = retweetHeight = retweetTextHeight = retweetPicHeight = 0;
  retweetPicSize = {};
  picHeight = timeHeight = deleteHeight = zanHeight = commentsHeight = 0;
  picSize = {};
  nameTextLayout = sourceTextLayout = textLayout = retweetTextLayout = nullptr;
  timeTextLayout = deleteTextLayout = zanTextLayout = moreCommentTextLayout = nullptr;
  commentsLayout.clear();
  retweetCardType = 0;
  if (!status) return;
  _layoutProfile();
  _layoutText();
  _layoutPics();
  _layoutTime();
  _layoutDelete();
  _layoutZans();
  _layoutComments();
  // deleteHeight is left out, so the delete action adds nothing beyond the time row's 40. A post
  // with no text, link, pictures, likes or comments gets 10 + 20 + 10 + 40 + 10 = 90; four
  // pictures of side 97 add 2 * 97 + 2 = 196, making 286.
  height = marginTop + profileHeight + textHeight + retweetHeight + picHeight + timeHeight + zanHeight +
           commentsHeight + marginBottom;
}

void ZVCircleofFriendsLayout::_layoutProfile() {
  _layoutName();
  _layoutSource();
  profileHeight = 20;
}

void ZVCircleofFriendsLayout::_layoutName() {
  if (!status->user) return;
  const WBUser& user = *status->user;
  const std::string name = user.shownName();
  if (name.empty()) return;
  const ui::TextAttributes nameStyle = textStyle(16, user.superstarType == 1 ? "68c60e" : "455ca8");
  ui::AttributedString text;
  if (user.superstarType == 1) {
    text.append(_attachmentWithFontSize(16, ui::Image::named("v_auth"), false));
    text.append(" ", nameStyle);
  }
  text.append(name, nameStyle);
  nameTextLayout = std::make_shared<ui::RichTextLayout>(container(screenWidth() - 80, 9999, 1), std::move(text),
                                                        Highlights{}, ui::LineBreakMode::CharWrap);
}

void ZVCircleofFriendsLayout::_layoutSource() {
  std::string source;
  if (!status->urlLink.empty()) source = "分享了一个链接";
  // Checked second so that it wins: a post of this type that also carries a link shows this
  // source, not the link's.
  if (status->type == WBStatus::kMoGirlType) source = "来自魔女榜";
  if (source.empty()) return;
  sourceTextLayout = std::make_shared<ui::RichTextLayout>(container(screenWidth() - 80, 9999, 1),
                                                          ui::AttributedString(source, textStyle(15, "828282")));
}

void ZVCircleofFriendsLayout::_layoutText() {
  textLayout = std::make_shared<ui::RichTextLayout>(container(screenWidth() - 80, kUnbounded, 0, &bodyRule()),
                                                    _textWithStatus(status->msg));
  // A post without text still gets a layout object, but its height is set to 10 instead of being
  // worked out from the row count.
  textHeight = GameCommon::isEmtity(status->msg) ? 10 : bodyRule().heightForLineCount(textLayout->rowCount());
}

void ZVCircleofFriendsLayout::_layoutPics() {
  // A link card and a picture grid exclude each other: with a link, the images are ignored and
  // picHeight keeps the 0 set by _layout.
  if (status->urlLink.empty()) {
    retweetCardType = 0;
    _layoutPicsWithStatus();
  } else {
    _layoutLinkWithStatus();
  }
}

void ZVCircleofFriendsLayout::_layoutLinkWithStatus() {
  retweetTextHeight = retweetPicHeight = 0;
  retweetPicSize = {};
  const std::string& link = status->urlLink;
  // The order matters: a link holding both "infoId" and "#roleInfo" counts as 3. The type is set
  // before the title is checked, so a link without a title has a card type but no card height.
  retweetCardType = link.find("infoId") != std::string::npos      ? 3
                    : link.find("#roleInfo") != std::string::npos ? 2
                                                                  : 1;
  ui::AttributedString title = _textWithStatus(status->title);
  if (title.empty()) return;
  retweetTextLayout =
      std::make_shared<ui::RichTextLayout>(container(screenWidth() - 80 - 65, kUnbounded, 0, &bodyRule()), std::move(title));
  retweetTextHeight = bodyRule().heightForLineCount(retweetTextLayout->rowCount());
  retweetPicHeight = 60;
  retweetPicSize = {60, 60};
  retweetHeight = 60;
}

void ZVCircleofFriendsLayout::_layoutPicsWithStatus() {
  picSize = {};
  picHeight = 0;
  const size_t n = status->images.size();
  if (n == 0) return;
  const double side = pictureSide();
  picSize = {side, side};
  // One, two or three rows with gaps of 2. Beyond nine pictures the height stays at three rows.
  picHeight = n <= 3 ? side : n <= 6 ? 2 * side + 2 : 3 * side + 4;
}

void ZVCircleofFriendsLayout::_layoutTime() {
  const std::string text = WBStatusHelper::stringWithPostTime(status->createDate) + "  ";
  timeTextLayout = std::make_shared<ui::RichTextLayout>(container(100, 9999, 1), ui::AttributedString(text, textStyle(14, "828282")));
  // Constant, which is why updateTime() can redo the time text alone without the post's total
  // height changing.
  timeHeight = 40;
}

void ZVCircleofFriendsLayout::_layoutDelete() {
  ui::AttributedString text("删除", textStyle(14, "455ca8"));
  Highlights highlights{{{0, text.length()}, highlight(7, 10, base::Json{{"delete", status->uid}})}};
  deleteTextLayout = std::make_shared<ui::RichTextLayout>(container(200, 9999, 1), std::move(text), std::move(highlights));
  deleteHeight = 40;
}

void ZVCircleofFriendsLayout::_layoutZans() {
  // Both conditions count: a list with a zanNum of 0 or less draws no row either. Just the first
  // entry is named; with a zanNum of 5 the name is followed by "等5人都觉得赞".
  if (status->zanList.empty() || status->zanNum <= 0) return;
  const auto& first = status->zanList.front();
  ui::AttributedString text = _attachmentWithFontSize(13, ui::Image::named(status->isZan ? "imisZan" : "imisNoZan"), false);
  text.append(" ", textStyle(13, "000000"));
  Highlights highlights;
  appendName(text, highlights, first ? first->shownName() : "",
             base::Json{{"zanUser", first ? first->dictionary() : base::Json::object()}});
  text.append("    等" + std::to_string(status->zanNum) + "人都觉得赞", textStyle(13, "000000"));
  zanTextLayout = std::make_shared<ui::RichTextLayout>(container(screenWidth() - 80 - 5, kUnbounded, 0, &commentRule()),
                                                       std::move(text), std::move(highlights));
  zanHeight = 33;
}

void ZVCircleofFriendsLayout::_layoutComments() {
  commentsLayout.clear();
  double running = 0;
  const ui::TextContainer rows = container(screenWidth() - 80 - 5, kUnbounded, 0, &commentRule());
  for (const auto& comment : status->commentList) {
    // Null entries are skipped, so a row's index in commentsLayout can be lower than its comment's
    // index in commentList.
    if (!comment) continue;
    ui::AttributedString text;
    Highlights highlights;
    const base::Json author = comment->commentUser ? comment->commentUser->dictionary() : base::Json::object();
    std::string authorName;
    if (comment->commentUser)
      authorName = style != 0 ? comment->commentUser->nickname : comment->commentUser->shownName();
    appendName(text, highlights, authorName + ":", base::Json{{"commentUser", author}});
    if (comment->destUser) {
      text.append(" 回复 ", textStyle(13, "000000"));
      appendName(text, highlights, comment->destUser->shownName() + ":",
                 base::Json{{"destUser", comment->destUser->dictionary()}});
    }
    ui::AttributedString body = _textWithStatus(GameCommon::isEmtity(comment->comment) ? "" : comment->comment);
    // Done on the body before it joins the row, so the range starting at 0 restyles the body and
    // leaves the coloured names alone.
    body.addAttributes(textStyle(13, "000000"), {0, body.length()});
    text.append(body);
    auto laidOut = std::make_shared<ui::RichTextLayout>(rows, std::move(text), std::move(highlights));
    running += commentRule().heightForLineCount(laidOut->rowCount());
    commentsLayout.push_back(std::move(laidOut));
  }
  commentsHeight = running;
  // Goes by the post's commentNum, not by the rows laid out: 7 gives no closing row, 8 gives one,
  // and its height is added to the running sum.
  if (status->commentNum < 8) return;
  ui::AttributedString more("查看全部" + std::to_string(status->commentNum) + "条评论", textStyle(13, "455ca8"));
  Highlights highlights{{{0, more.length()}, highlight(2, 2, base::Json{{"moreComment", status->uid}})}};
  moreCommentTextLayout = std::make_shared<ui::RichTextLayout>(rows, std::move(more), std::move(highlights));
  commentsHeight = running + commentRule().heightForLineCount(moreCommentTextLayout->rowCount());
}
