// Bubble kinds of chat rows and the sizes of their bubbles.

#include <string>

#include <gtest/gtest.h>

#include "base/Json.h"
#include "chat/screen/MessageSizeFactory.h"
#include "chat/screen/MessagetTypeFactory.h"
#include "ui/Screen.h"

namespace message_kinds_and_sizes_test {

namespace {

// Pins which bubble kind a message gets and how large its bubble is. row() builds the message that
// both factories take: a null payload leaves the key out, a string goes in as it stands so that
// malformed text can be tried, and other JSON is turned into text. The kind test runs msgType over
// a table, while the size tests hold cacuMsgSize to exact numbers or bounds. The card test
// switches the mode of the shared main screen, so the order of its steps matters.
base::Json row(const base::Json& payload, const std::string& msgType = "normalchat",
               const std::string& msg = "") {
  base::Json message = {{"msgType", msgType}, {"msg", msg}};
  if (!payload.is_null()) {
    message["payload"] = payload.is_string() ? payload.get<std::string>() : base::toJsonText(payload);
  }
  return message;
}

TEST(MessagetTypeFactory, KindsByPayloadTypeAndMessageType) {
  struct Case {
    base::Json message;
    int64_t kind;
  };
  // A payload that is missing, blank, broken or not an object gives kind 0, as does an unknown or
  // absent type. Type 3 counts the same as number and as text. "inGroupSystemMsg" alone does not
  // decide: msgType "inGroupSystemMsgJoinGroup" makes it 9, "groupchat" makes it 3.
  const Case cases[] = {
      {row(nullptr), 0},
      {row(""), 0},
      {row(" "), 0},
      {row("null"), 0},
      {row("not json {"), 0},
      {row("[1, 2]"), 0},
      {row({{"type", 3}}), 1},
      {row({{"type", "3"}}), 1},
      {row({{"type", "img"}}), 2},
      {row({{"type", "audio"}}), 7},
      {row({{"type", "inGroupSystemMsg"}}, "inGroupSystemMsgJoinGroup"), 9},
      {row({{"type", "inGroupSystemMsg"}}, "groupchat"), 3},
      {row({{"type", "teamKickType"}}), 3},
      {row({{"type", "teamQuitType"}}), 3},
      {row({{"type", "inTeamSystemMsg"}}), 3},
      {row({{"type", "teamClaimAddType"}}), 3},
      {row({{"type", "teamAddType"}}), 8},
      {row({{"type", "historyMsg"}}), 4},
      {row({{"type", "teamInvite"}}), 5},
      {row({{"type", "teamInviteInGroup"}}), 5},
      {row({{"type", "newTeamInviteInGroup"}}), 10},
      {row({{"type", "passRequest"}}), 11},
      {row({{"type", "sendGroupNotice"}}), 12},
      {row({{"type", "somethingNew"}}), 0},
      {row({{"other", "x"}}), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MessagetTypeFactory::msgType(c.message), c.kind) << c.message.dump();
  }
}

TEST(MessageSizeFactory, VoiceWidthsFollowTheLengthTable) {
  struct Case {
    base::Json timeSize;
    double width;
  };
  // The widths do not rise steadily, so both sides of each step are listed: 20 gives 135 but 21
  // gives 122. From 35 to 52 they grow by 2 a unit (165 + 17 × 2 = 199); 53 would make 201 and
  // stops at 200.
  const Case cases[] = {{9, 113},    {10, 115},   {11, 120},   {19, 120},  {20, 135},
                        {21, 122},   {34, 148},   {35, 165},   {52, 199},  {53, 200},
                        {300, 200},  {"9", 113},  {nullptr, 50}, {"", 50}};
  for (const Case& c : cases) {
    base::Json payload = {{"type", "audio"}};
    // A null case leaves timeSize out altogether, which is a different input from the empty text;
    // both must give 50.
    if (!c.timeSize.is_null()) payload["timeSize"] = c.timeSize;
    const ui::Size size = MessageSizeFactory::cacuMsgSize(row(payload));
    EXPECT_EQ(size.width, c.width) << c.timeSize.dump();
    EXPECT_EQ(size.height, 35) << c.timeSize.dump();
  }
}

TEST(MessageSizeFactory, FixedSizesAndCardWidthsByDisplayMode) {
  EXPECT_EQ(MessageSizeFactory::cacuMsgSize(row({{"type", "img"}})), (ui::Size{100, 100}));
  EXPECT_EQ(MessageSizeFactory::cacuMsgSize(row({{"type", "historyMsg"}})), (ui::Size{320, 25}));
  EXPECT_EQ(MessageSizeFactory::cacuMsgSize(row({{"type", "passRequest"}})), (ui::Size{186, 276}));
  // A team card whose row text is short is 70 high whatever its payload says.
  EXPECT_EQ(MessageSizeFactory::cacuMsgSize(row({{"type", "teamAddType"}, {"msg", "x"}}, "groupchat", "a")),
            (ui::Size{195, 70}));

  const base::Json invitation = row({{"type", "newTeamInviteInGroup"}, {"msg", "来组队"}});
  EXPECT_EQ(MessageSizeFactory::cacuMsgSize(invitation), (ui::Size{210, 103}));
  ui::Screen::main().setCurrentMode(ui::Size{750, 1334});
  EXPECT_EQ(MessageSizeFactory::cacuMsgSize(invitation), (ui::Size{250, 103}));
  ui::Screen::main().setCurrentMode(std::nullopt);
  EXPECT_EQ(MessageSizeFactory::cacuMsgSize(invitation).width, 210);
  // The main screen is shared, so a mode set here outlives this test. The limit of 190 in the next
  // one counts on a screen 320 wide.
  ui::Screen::main().setCurrentMode(ui::Size{640, 1136});
}

TEST(MessageSizeFactory, TextBubblesAreMeasuredOnceWithTheirEmojiAndGrowWithLines) {
  const ui::Size one = MessageSizeFactory::cacuMsgSize(row(nullptr, "normalchat", "你好"));
  const ui::Size many =
      MessageSizeFactory::cacuMsgSize(row(nullptr, "normalchat", std::string(200, 'w')));
  EXPECT_GT(one.width, 0);
  EXPECT_EQ(one.height, MessageSizeFactory::sizeForEmojiText("你好").height + 3);
  // Longer than a line: as wide as a bubble may be (320 − 130), and taller.
  EXPECT_LE(many.width, 190);
  // one.height is the line's height plus 3, so the bound is two lines plus 3: with a line of 17 it
  // is 2 × 20 − 3 = 37.
  EXPECT_GT(many.height, 2 * one.height - 3);
  // A group notice card measures as a text bubble.
  EXPECT_EQ(MessageSizeFactory::cacuMsgSize(row({{"type", "sendGroupNotice"}}, "groupchat", "你好")),
            one);
}

}  // namespace

}  // namespace message_kinds_and_sizes_test
