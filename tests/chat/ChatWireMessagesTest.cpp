#include <optional>
#include <random>
#include <string>
#include <vector>

#include <google/protobuf/stubs/logging.h>
#include <gtest/gtest.h>

#include "base/Text.h"
#include "chat/WireBytes.h"
#include "chat/transport/ChatFrame.h"
#include "chat/transport/ChatWireMessages.h"
#include "chat/transport/ZorviRoot.pb.h"

namespace chat_wire_messages_test {

namespace {

using test::bytesFromHex;
using test::hexOf;
using test::lengthField;

constexpr const char* kEmptyMsgBody =
    "0A 00 12 00 1A 00 22 00 2A 00 32 00 3A 00 42 00 4A 00 52 00 5A 00 62 00 6A 00 72 00";

// Every field present and empty, as the stream sends a message it has no values for.
ChatMsg emptyMsg() {
  ChatMsg msg;
  msg.serverId = msg.groupId = msg.serialNum = msg.number = msg.payload = "";
  msg.resv1 = msg.resv2 = msg.resv3 = "";
  return msg;
}

// The required fields of a Msg, each with a one-letter value, without `body`.
std::string requiredMsgFieldsButBody() {
  return lengthField(0x0A, "i") + lengthField(0x1A, "f") + lengthField(0x22, "t") +
         lengthField(0x2A, "k") + lengthField(0x3A, "0");
}

TEST(ChatWireMessages, EncodeTheFramesOfTheProtocolExamples) {
  EXPECT_EQ(hexOf(encodeChatFrame(ChatHeart{"ab"})), "0D 04 00 00 00 15 04 00 00 00 0A 02 61 62");

  EXPECT_EQ(hexOf(encodeChatBody(emptyMsg())), kEmptyMsgBody);
  EXPECT_EQ(hexOf(encodeChatFrame(emptyMsg())),
            std::string("0D 03 00 00 00 15 1C 00 00 00 ") + kEmptyMsgBody);

  ChatOfflineMsg answer;
  answer.status = 0;
  answer.jid = "a";
  answer.msg = {emptyMsg()};
  EXPECT_EQ(hexOf(encodeChatBody(answer)), std::string("08 00 12 01 61 1A 1C ") + kEmptyMsgBody);
  EXPECT_EQ(hexOf(encodeChatFrame(answer)).substr(0, 29), "0D 02 00 00 00 15 23 00 00 00");

  ChatOfflineMsg refused;
  refused.status = -1;
  EXPECT_EQ(hexOf(encodeChatBody(refused)), "08 FF FF FF FF FF FF FF FF FF 01");

  ChatLogin login{"", "", "", "", "", "", ""};
  EXPECT_EQ(hexOf(encodeChatFrame(login)),
            "0D 01 00 00 00 15 0E 00 00 00 0A 00 12 00 1A 00 22 00 2A 00 32 00 3A 00");
}

// Field numbers and order: field n with value "a"+n-1 is tag (n << 3 | 2), length 1, that letter.
TEST(ChatWireMessages, WriteEveryFieldUnderItsNumberInAscendingOrder) {
  auto expected = [](int fields) {
    std::string out;
    for (int n = 1; n <= fields; ++n)
      out += lengthField(static_cast<uint8_t>(n << 3 | 2), std::string(1, 'a' + n - 1));
    return hexOf(out);
  };
  const ChatMsg msg{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n"};
  EXPECT_EQ(hexOf(encodeChatBody(msg)), expected(14));
  const ChatLogin login{"a", "b", "c", "d", "e", "f", "g"};
  EXPECT_EQ(hexOf(encodeChatBody(login)), expected(7));

  ChatOfflineMsg answer;
  answer.status = 300;
  answer.jid = "b";
  answer.resv1 = "d";
  answer.resv2 = "e";
  answer.resv3 = "f";
  EXPECT_EQ(hexOf(encodeChatBody(answer)), "08 AC 02 12 01 62 22 01 64 2A 01 65 32 01 66");

  // Optional fields without a value stay off the wire.
  ChatMsg required;
  required.body = "x";
  EXPECT_EQ(hexOf(encodeChatBody(required)), "0A 00 1A 00 22 00 2A 00 3A 00 52 01 78");
}

TEST(ChatWireMessages, DecodeMessagesAsTheServerMaySendThem) {
  const std::string required = requiredMsgFieldsButBody();
  struct Case {
    const char* name;
    std::string body;
    bool parses;
    std::string expectedBody = "";
  };
  const std::vector<Case> cases = {
      {"body missing", required, false},
      {"body present and empty", required + lengthField(0x52, ""), true, ""},
      {"two bodies: the second wins",
       required + lengthField(0x52, "one") + lengthField(0x52, "two"), true, "two"},
      {"unknown field 15", required + lengthField(0x52, "b") + lengthField(0x7A, "extra"), true,
       "b"},
      {"unknown varint field", required + lengthField(0x52, "b") + bytesFromHex("A0 01 05"), true,
       "b"},
      {"reversed field order",
       lengthField(0x52, "b") + lengthField(0x3A, "0") + lengthField(0x2A, "k") +
           lengthField(0x22, "t") + lengthField(0x1A, "f") + lengthField(0x0A, "i"),
       true, "b"},
      {"msgId as a varint", bytesFromHex("08 01") + required.substr(3) + lengthField(0x52, "b"),
       false},
      {"end-group tag", required + lengthField(0x52, "b") + bytesFromHex("0C"), false},
      {"zero tag", required + bytesFromHex("00") + lengthField(0x52, "b"), false},
      {"wire type 6", required + lengthField(0x52, "b") + bytesFromHex("7E 00"), false},
      {"wire type 7", required + lengthField(0x52, "b") + bytesFromHex("7F 00"), false},
      {"varint of 11 bytes",
       required + lengthField(0x52, "b") + bytesFromHex("78 FF FF FF FF FF FF FF FF FF FF 01"),
       false},
      {"length past the end", required + bytesFromHex("52 05 61 62"), false},
      {"fixed32 past the end", required + lengthField(0x52, "b") + bytesFromHex("7D 01 02"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto msg = decodeChatMsg(c.body);
    ASSERT_EQ(msg.has_value(), c.parses);
    if (!msg) continue;
    EXPECT_EQ(msg->msgId, "i");
    EXPECT_EQ(msg->msgTime, "0");
    EXPECT_EQ(msg->body, c.expectedBody);
    EXPECT_FALSE(msg->payload);
  }
}

TEST(ChatWireMessages, DecodeSignInAnswers) {
  const std::string keptMsg = requiredMsgFieldsButBody() + lengthField(0x52, "kept");
  const std::string keptField = lengthField(0x1A, keptMsg);

  const auto negative = decodeChatOfflineMsg(bytesFromHex("08 FF FF FF FF FF FF FF FF FF 01"));
  ASSERT_TRUE(negative);
  EXPECT_EQ(negative->status, -1);
  EXPECT_FALSE(negative->jid);
  EXPECT_TRUE(negative->msg.empty());

  const auto accepted = decodeChatOfflineMsg(bytesFromHex("08 00") + lengthField(0x12, "u@d/r") +
                                             keptField + keptField);
  ASSERT_TRUE(accepted);
  EXPECT_EQ(accepted->jid, "u@d/r");
  ASSERT_EQ(accepted->msg.size(), 2u);
  EXPECT_EQ(accepted->msg[1].body, "kept");

  // No status, or a kept message that lacks a required field: the whole answer fails.
  EXPECT_FALSE(decodeChatOfflineMsg(lengthField(0x12, "u@d/r") + keptField));
  EXPECT_FALSE(
      decodeChatOfflineMsg(bytesFromHex("08 00") + lengthField(0x1A, requiredMsgFieldsButBody())));

  EXPECT_FALSE(decodeChatHeart(""));
  EXPECT_EQ(decodeChatHeart(bytesFromHex("0A 02 61 62")), ChatHeart{"ab"});
}

TEST(ChatWireMessages, TextThatIsNotUtf8IsPresentAndEmpty) {
  const std::vector<std::string> invalid = {
      bytesFromHex("C3"),           // cut short
      bytesFromHex("C0 AF"),        // overlong
      bytesFromHex("ED A0 80"),     // surrogate
      bytesFromHex("F4 90 80 80"),  // above U+10FFFF
      bytesFromHex("61 FF 62"),
  };
  for (const std::string& bad : invalid) {
    SCOPED_TRACE(hexOf(bad));
    const auto msg =
        decodeChatMsg(requiredMsgFieldsButBody() + lengthField(0x52, bad) + lengthField(0x5A, bad));
    ASSERT_TRUE(msg);
    EXPECT_EQ(msg->body, "");
    EXPECT_EQ(msg->payload, std::optional<std::string>(""));
    EXPECT_EQ(msg->msgId, "i");
  }
  const std::string good = "你好 🎮 é";
  const auto msg = decodeChatMsg(requiredMsgFieldsButBody() + lengthField(0x52, good));
  ASSERT_TRUE(msg);
  EXPECT_EQ(msg->body, good);
}

TEST(ChatWireMessages, EveryMessageSurvivesARoundTrip) {
  ChatMsg full{"m-1",
               "s-9",
               "1001@chat.zorvi/123",
               "2002@chat.zorvi",
               "normalchat",
               "g-3",
               "1781488800000",
               "17",
               "5",
               "晚上一起开黑吗？\n好",
               R"({"type":"1","url":""})",
               "",
               "",
               ""};
  ChatMsg sparse;
  sparse.msgId = "m-2";
  sparse.body = "";
  sparse.payload = "";

  const auto msg = decodeChatMsg(encodeChatBody(full));
  ASSERT_TRUE(msg);
  EXPECT_EQ(*msg, full);
  EXPECT_EQ(decodeChatMsg(encodeChatBody(sparse)), sparse);

  ChatOfflineMsg answer;
  answer.status = 1;
  answer.jid = "1001@chat.zorvi/123456789101112";
  answer.msg = {full, sparse, full};
  answer.resv2 = "r";
  EXPECT_EQ(decodeChatOfflineMsg(encodeChatBody(answer)), answer);

  const ChatLogin login{"chat.zorvi", "1001", "token-秘密", "123456789101112", "", "", ""};
  EXPECT_EQ(decodeChatLogin(encodeChatBody(login)), login);
  EXPECT_EQ(decodeChatHeart(encodeChatBody(ChatHeart{"A1B2-C3"})), ChatHeart{"A1B2-C3"});

  // A whole frame read back through the frame decoder.
  ChatFrameDecoder decoder;
  decoder.append(encodeChatFrame(full));
  const auto frame = decoder.next();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->type, static_cast<int32_t>(ChatFrameType::Msg));
  EXPECT_EQ(decodeChatMsg(frame->body), full);
}

// ---- The reader against the generated parser ----
//
// Received bodies are read without the generated classes; whatever bytes arrive, the reader has
// to accept exactly what they accept and give the same fields. Texts that are not UTF-8 (as ICU
// reads them) are the one difference: present and empty.

namespace wire = zorvi::chat;

std::string receivedText(const std::string& bytes) {
  return base::toUtf8(base::toUtf16(bytes)) == bytes ? bytes : std::string();
}

std::optional<std::string> receivedText(bool present, const std::string& bytes) {
  if (!present) return std::nullopt;
  return receivedText(bytes);
}

template <class Message>
bool generatedParse(Message& message, std::string_view body) {
  return message.ParsePartialFromArray(body.data(), static_cast<int>(body.size())) &&
         message.IsInitialized();
}

ChatMsg expectedMsg(const wire::Msg& in) {
  return ChatMsg{receivedText(in.msgid()),
                 receivedText(in.has_serverid(), in.serverid()),
                 receivedText(in.from()),
                 receivedText(in.touser()),
                 receivedText(in.msgtype()),
                 receivedText(in.has_groupid(), in.groupid()),
                 receivedText(in.msgtime()),
                 receivedText(in.has_serialnum(), in.serialnum()),
                 receivedText(in.has_number(), in.number()),
                 receivedText(in.body()),
                 receivedText(in.has_payload(), in.payload()),
                 receivedText(in.has_resv1(), in.resv1()),
                 receivedText(in.has_resv2(), in.resv2()),
                 receivedText(in.has_resv3(), in.resv3())};
}

std::optional<ChatMsg> generatedMsg(std::string_view body) {
  wire::Msg in;
  if (!generatedParse(in, body)) return std::nullopt;
  return expectedMsg(in);
}

std::optional<ChatOfflineMsg> generatedOfflineMsg(std::string_view body) {
  wire::OfflineMsg in;
  if (!generatedParse(in, body)) return std::nullopt;
  ChatOfflineMsg answer;
  answer.status = in.status();
  answer.jid = receivedText(in.has_jid(), in.jid());
  for (const wire::Msg& msg : in.msg()) answer.msg.push_back(expectedMsg(msg));
  answer.resv1 = receivedText(in.has_resv1(), in.resv1());
  answer.resv2 = receivedText(in.has_resv2(), in.resv2());
  answer.resv3 = receivedText(in.has_resv3(), in.resv3());
  return answer;
}

std::optional<ChatLogin> generatedLogin(std::string_view body) {
  wire::Login in;
  if (!generatedParse(in, body)) return std::nullopt;
  return ChatLogin{receivedText(in.server()),
                   receivedText(in.user()),
                   receivedText(in.password()),
                   receivedText(in.resource()),
                   receivedText(in.has_resv1(), in.resv1()),
                   receivedText(in.has_resv2(), in.resv2()),
                   receivedText(in.has_resv3(), in.resv3())};
}

std::optional<ChatHeart> generatedHeart(std::string_view body) {
  wire::Heart in;
  if (!generatedParse(in, body)) return std::nullopt;
  return ChatHeart{receivedText(in.time())};
}

// Every kind of body read both ways; false (with the bytes reported) at the first difference.
bool readsAsTheGeneratedParser(std::string_view body) {
  const bool same = decodeChatMsg(body) == generatedMsg(body) &&
                    decodeChatOfflineMsg(body) == generatedOfflineMsg(body) &&
                    decodeChatLogin(body) == generatedLogin(body) &&
                    decodeChatHeart(body) == generatedHeart(body);
  if (!same) ADD_FAILURE() << "read differently: " << hexOf(body);
  return same;
}

// A length-delimited field of any length.
std::string longField(uint8_t tag, std::string_view value) {
  std::string out(1, static_cast<char>(tag));
  for (size_t length = value.size(); ; length >>= 7) {
    out.push_back(static_cast<char>((length & 0x7F) | (length >= 0x80 ? 0x80 : 0)));
    if (length < 0x80) break;
  }
  return out.append(value);
}

// `count` start-group tags of field 15 and then, when `closed`, their end-group tags.
std::string nestedGroups(int count, bool closed = true) {
  std::string out;
  for (int i = 0; i < count; ++i) out += bytesFromHex("7B");
  if (closed)
    for (int i = 0; i < count; ++i) out += bytesFromHex("7C");
  return out;
}

// Messages are written without the generated classes: byte for byte what they write, for
// lengths whose varint takes one to four bytes, texts that are not UTF-8, and absent fields.
TEST(ChatWireWriter, WritesMessagesAsTheGeneratedSerializerDoes) {
  auto generated = [](const ChatMsg& msg) {
    wire::Msg out;
    out.set_msgid(msg.msgId);
    if (msg.serverId) out.set_serverid(*msg.serverId);
    out.set_from(msg.from);
    out.set_touser(msg.toUser);
    out.set_msgtype(msg.msgType);
    if (msg.groupId) out.set_groupid(*msg.groupId);
    out.set_msgtime(msg.msgTime);
    if (msg.serialNum) out.set_serialnum(*msg.serialNum);
    if (msg.number) out.set_number(*msg.number);
    out.set_body(msg.body);
    if (msg.payload) out.set_payload(*msg.payload);
    if (msg.resv1) out.set_resv1(*msg.resv1);
    if (msg.resv2) out.set_resv2(*msg.resv2);
    if (msg.resv3) out.set_resv3(*msg.resv3);
    return out.SerializeAsString();
  };
  // Texts not UTF-8 make the runtime complain in debug builds; they still go out as they are.
  google::protobuf::LogSilencer quiet;
  struct Case {
    const char* name;
    ChatMsg msg;
  };
  ChatMsg receipt = emptyMsg();
  receipt.msgId = "kept-17";
  receipt.from = "10001@chat.zorvi";
  receipt.toUser = "3301@group.chat.zorvi";
  receipt.msgType = "msgStatus";
  receipt.groupId = "3301";
  receipt.body = R"({"msgStatus":"Delivered","received":"true","src_id":"kept-17"})";
  ChatMsg sparse;
  sparse.msgId = "m-2";
  sparse.payload = std::string(300, 'p');
  std::vector<Case> cases = {
      {"every field empty", emptyMsg()},
      {"a group receipt", receipt},
      {"only the required fields and a payload", sparse},
      {"Chinese, a line break and a NUL", ChatMsg{"m", "s", "a", "b", "normalchat", std::nullopt,
                                                 "1781488800000", std::nullopt, "5",
                                                 std::string("晚上好\n\0了", 14), std::nullopt,
                                                 std::nullopt, "", std::nullopt}},
      {"bytes that are not UTF-8", ChatMsg{"\xFF\xFE", "", "\xC0\x80", "x", "y", "", "", "", "",
                                           "ab\xE5\xBC", "", "", "", ""}},
  };
  for (size_t length : {127u, 128u, 16383u, 16384u, 2097152u}) {
    ChatMsg big = receipt;
    big.body = std::string(length, 'b');
    cases.push_back({"a long body", big});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ", body of " + std::to_string(c.msg.body.size()));
    const std::string body = generated(c.msg);
    EXPECT_EQ(encodeChatBody(c.msg), body);
    EXPECT_EQ(encodeChatFrame(c.msg),
              encodeChatFrame(static_cast<int32_t>(ChatFrameType::Msg), body));
  }
}

TEST(ChatWireReader, AcceptsAndRejectsWhatTheGeneratedParserDoes) {
  // The generated parser complains of text that is not UTF-8 in debug builds.
  google::protobuf::LogSilencer quiet;
  const std::string msg = requiredMsgFieldsButBody() + lengthField(0x52, "b");
  const std::string heart = lengthField(0x0A, "p1");
  const std::vector<std::string> bodies = {
      msg,
      // Tags in more bytes than they need, up to the five a tag may take, and one more.
      bytesFromHex("8A 00 01 61") + msg.substr(3),
      bytesFromHex("8A 80 80 80 00 01 61") + msg.substr(3),
      bytesFromHex("8A 80 80 80 80 00 01 61") + msg.substr(3),
      bytesFromHex("8A 80 80 80 70 01 61") + msg.substr(3),
      // Lengths in more bytes than they need; the fifth byte of a length above 2 GiB.
      bytesFromHex("0A 81 00 61") + msg.substr(3),
      bytesFromHex("0A 81 80 80 80 00 61") + msg.substr(3),
      bytesFromHex("0A 81 80 80 80 08 61") + msg.substr(3),
      // Field number 0 under each wire type.
      msg + bytesFromHex("01 00 00 00 00 00 00 00 00"),
      msg + bytesFromHex("02 00"),
      msg + bytesFromHex("03 04"),
      msg + bytesFromHex("05 00 00 00 00"),
      // Unknown fields of every wire type, the largest field number, a known number with
      // another wire type.
      msg + bytesFromHex("79 01 02 03 04 05 06 07 08 7D 01 02 03 04 F8 FF FF FF 0F 2A"),
      msg + bytesFromHex("0D 01 02 03 04"),
      msg + bytesFromHex("0B 0C"),
      // Groups: skipped with what they hold; closed by another field's end; left open; closed
      // where none was opened; nested as deep as the parser goes, and one deeper.
      msg + bytesFromHex("7B 08 01 0A 01 61 7B 7C 7C"),
      msg + bytesFromHex("7B 84 01"),
      msg + bytesFromHex("7B 08 01"),
      msg + bytesFromHex("7C"),
      msg + nestedGroups(100),
      msg + nestedGroups(101),
      msg + nestedGroups(3, false),
      // Sign-in answers: a kept message that is cut short, that holds a group at the depth
      // limit, or that is not a message; a status in ten bytes, as a fixed32 and given twice.
      bytesFromHex("08 00 1A 05") + msg.substr(0, 3),
      bytesFromHex("08 00") + longField(0x1A, msg + nestedGroups(98)),
      bytesFromHex("08 00") + longField(0x1A, msg + nestedGroups(99)),
      bytesFromHex("08 00") + longField(0x1A, msg + nestedGroups(100)),
      bytesFromHex("08 00 1A 02 61 62"),
      bytesFromHex("08 80 80 80 80 80 80 80 80 80 01"),
      bytesFromHex("0D 00 00 00 00"),
      bytesFromHex("08 01 08 00"),
      heart,
      heart + heart.substr(0, 2),
      lengthField(0x0A, "s") + lengthField(0x12, "u") + lengthField(0x1A, "p") +
          lengthField(0x22, "r") + lengthField(0x3A, "x"),
  };
  for (const std::string& body : bodies) {
    if (!readsAsTheGeneratedParser(body)) break;
  }
}

// Small changes to well-formed bodies (bytes changed, added, dropped, repeated, the end cut off)
// reach the corners no list of cases thinks of. The seed is fixed, so a failure repeats.
TEST(ChatWireReader, ReadsDamagedBodiesAsTheGeneratedParserDoes) {
  google::protobuf::LogSilencer quiet;
  ChatOfflineMsg answer;
  answer.status = 0;
  answer.jid = "1001@chat.zorvi/123";
  answer.msg = {emptyMsg(), ChatMsg{"m", "s", "f", "t", "k", "g", "1", "2", "3", "正文", "{}",
                                    "", "", ""}};
  const std::vector<std::string> seeds = {
      encodeChatBody(answer.msg[1]),
      encodeChatBody(answer),
      encodeChatBody(ChatLogin{"chat.zorvi", "1001", "token", "123", "", "", ""}),
      encodeChatBody(ChatHeart{"A1B2"}),
      requiredMsgFieldsButBody() + bytesFromHex("7B 08 01 7C 52 02 C3 A9 78 01 02 03 04 05 06 07 08"),
  };
  std::mt19937 random(20240611);
  auto below = [&](size_t bound) { return std::uniform_int_distribution<size_t>(0, bound - 1)(random); };
  for (const std::string& seed : seeds) {
    for (int round = 0; round < 3000; ++round) {
      std::string body = seed;
      for (int change = 1 + int(below(3)); change > 0 && !body.empty(); --change) {
        const size_t at = below(body.size());
        switch (below(5)) {
          case 0: body[at] = static_cast<char>(below(256)); break;
          case 1: body.insert(body.begin() + at, static_cast<char>(below(256))); break;
          case 2: body.erase(at, 1); break;
          case 3: body.insert(at, body.substr(at, 1 + below(8))); break;
          default: body.resize(at); break;
        }
      }
      if (!readsAsTheGeneratedParser(body)) return;
    }
  }
}

}  // namespace

}  // namespace chat_wire_messages_test
