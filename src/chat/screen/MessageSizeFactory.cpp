/*
 * Works out the width and height of a row's bubble without needing its cell. cacuMsgSize asks
 * MessagetTypeFactory for the kind, then returns a fixed size or measures the row's texts within
 * the bounds of that kind's layout. Several cells read the stored result and add margins of their
 * own, so a font, bound or margin changed in a cell has to be followed up here, or its content no
 * longer fits.
 */
#include "chat/screen/MessageSizeFactory.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "app/GameCommon.h"
#include "app/NSStringStringFrame.h"
#include "base/NumberText.h"
#include "chat/screen/KKNewsCell.h"
#include "chat/screen/MessagetTypeFactory.h"
#include "messages/views/UILabelPBEmojiLabel.h"
#include "ui/Font.h"
#include "ui/LinkTextLabel.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"

namespace {

constexpr double kUnbounded = std::numeric_limits<double>::max();
// The new-style team invitation card stands this much narrower than its bubble (KKNewTeamInviteCell).
constexpr double kNewTeamInviteInset = 8;

double textHeight(const std::string& text, const ui::Font& font, ui::Size bound) {
  return NSStringStringFrame::boundingRectWithSize(text, bound, font).height;
}

// The one label that measures text bubbles; it lives as long as the process.
ui::LinkTextLabel& sizingLabel() {
  static const std::shared_ptr<ui::LinkTextLabel> label = [] {
    auto made = std::make_shared<ui::LinkTextLabel>();
    made->setNumberOfLines(0);
    made->setFont(ui::Font::systemFont(16));
    made->setTextColor(ui::Color::rgb(78 / 255.0, 78 / 255.0, 78 / 255.0));
    made->setBackgroundColor(ui::Color::clear());
    made->setDetectsUsersAndTopics(true);
    return made;
  }();
  return *label;
}

}  // namespace

// Picks the width by bands of length, and each test relies on the ones before it having failed.
// Examples: 3 seconds give 71, 10 give 115, 15 give 120, 30 give 140 and 40 give 175. From 53
// seconds on (201 before the cap) the result stays at 200.
double MessageSizeFactory::voiceWidth(int64_t seconds) {
  double width;
  if (seconds <= 9) {
    width = 7.0 * seconds + 50;
  } else if (seconds == 10) {
    width = 115;
  } else if (seconds <= 19) {
    width = 120;
  } else if (seconds == 20) {
    width = 135;
  } else if (seconds <= 34) {
    width = 2.0 * seconds + 80;
  } else {
    width = 2.0 * seconds + 95;
  }
  return std::min(width, 200.0);
}

double MessageSizeFactory::newTeamInviteCardWidth() {
  // KKNewTeamInviteCell::cardWidth() holds the same sizes and widths in a list of its own. The two
  // have to agree, or the text is measured for another width than the card has. With no current
  // mode both fall back to 210.
  const auto mode = ui::Screen::main().currentMode();
  if (mode) {
    const ui::Size wide[] = {{750, 1334}, {1125, 2001}, {1242, 2208}};
    for (const ui::Size& size : wide) {
      if (mode->width == size.width && mode->height == size.height) return 250;
    }
  }
  return 210;
}

ui::Size MessageSizeFactory::sizeForEmojiText(const std::string& text) {
  // The label is shared, and setting the text and measuring it are two steps, so calls must not
  // overlap on different threads.
  ui::LinkTextLabel& label = sizingLabel();
  label.setText(text);
  const double maxWidth = ui::Screen::main().bounds().width() - 130;
  return label.sizeThatFits(ui::Size{maxWidth, 0});
}

ui::Size MessageSizeFactory::cacuMsgSize(const base::Json& message) {
  const double screenWidth = ui::Screen::main().bounds().width();
  const std::string msg = GameCommon::fieldText(message, "msg");
  base::Json payload = base::Json::object();
  // Unreadable JSON, or JSON that is no object, leaves the empty object in place, so the lookups
  // below have an object to work on in every case.
  if (auto parsed = base::parseJson(GameCommon::fieldText(message, "payload"));
      parsed && parsed->is_object()) {
    payload = std::move(*parsed);
  }
  auto field = [&payload](const char* key) { return GameCommon::fieldText(payload, key); };
  switch (MessagetTypeFactory::msgType(message)) {
    case MessagetTypeFactory::kText:
    case MessagetTypeFactory::kGroupNoticeCard: {
      const ui::Size size = sizeForEmojiText(UILabelPBEmojiLabel::getStr(std::string_view(msg)));
      return {size.width, size.height + 3};
    }
    case MessagetTypeFactory::kShareCard: {
      // Measured as the card lays its title out: in the width of the sender's side.
      const std::string sender = GameCommon::fieldText(message, "sender");
      // "you" and the user's own id both mean the own side, where the title has 10 points more
      // width and may need fewer lines.
      const bool mine = sender == "you" || sender == GameCommon::myUserId();
      // The 85 is 10 above the title, 5 below it, 60 for the thumbnail and 10 at the bottom, as
      // KKNewsCell stacks them: a title 17 high gives 102.
      return {screenWidth - 100,
              textHeight(field("title"), ui::Font::boldSystemFont(14),
                         {KKNewsCell::titleWidth(screenWidth, mine), 50}) +
                  85};
    }
    case MessagetTypeFactory::kPicture:
      return {100, 100};
    case MessagetTypeFactory::kSystemLine: {
      const ui::Size size = ui::TextLayout::measure(msg, ui::Font::boldSystemFont(10),
                                                    {200, ui::TextLayout::kUnlimited});
      return size;
    }
    case MessagetTypeFactory::kHistoryMarker:
      return {screenWidth, 25};
    case MessagetTypeFactory::kTeamInvite:
    case MessagetTypeFactory::kGroupJoined: {
      const double a = textHeight(field("msg"), ui::Font::boldSystemFont(14), {200, 50});
      const double b = textHeight(field("description"), ui::Font::boldSystemFont(13), {150, 80});
      // Up to 40 points of description, the 40 point picture sets the height; a taller description
      // sets it itself. With a title of 17, a description of 20 gives 87 and one of 60 gives 107.
      return {195, b > 40 ? a + b + 5 + 25 : a + 45 + 25};
    }
    case MessagetTypeFactory::kVoice:
      return {voiceWidth(base::integerValue(field("timeSize"))), 35};
    case MessagetTypeFactory::kTeamJoined: {
      const double a = textHeight(field("msg"), ui::Font::boldSystemFont(14), {200, 50});
      // The second text is the row's own "msg" here, not the payload's "description". When it is
      // at most 40 high the result is a flat 70.
      const double b = textHeight(msg, ui::Font::boldSystemFont(13), {150, 80});
      return {195, b > 40 ? a + b + 25 : 70};
    }
    case MessagetTypeFactory::kNewTeamInvite: {
      const double card = newTeamInviteCardWidth();
      // Measured as the card lays its text out: the card view stands 8 points narrower than its
      // bubble, and its text 67 points narrower than the card view.
      const double t =
          textHeight(field("msg"), ui::Font::systemFont(14), {card - kNewTeamInviteInset - 67, kUnbounded});
      // The text wraps at 135 points on the 210 card and at 175 on the 250 one. Up to 31 points of
      // text the card keeps its 103; above that it is the text plus 72, so 40 gives 112 and there
      // is no jump at the limit.
      const double i = t + 44;
      return {card, i > 75 ? i + 28 : 103};
    }
    case MessagetTypeFactory::kTeammateCard:
      return {screenWidth - 134, 276};
    default:
      // Each value of Kind has a case above, so this is reached only by a kind added without a
      // size.
      return {0, 0};
  }
}
