#include "chat/transport/ChatWireMessages.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include <google/protobuf/stubs/logging.h>

#include "base/Log.h"
#include "chat/transport/ChatFrame.h"
#include "chat/transport/ZorviRoot.pb.h"

namespace wire = zorvi::chat;

namespace {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view validUtf8Text) {
  size_t i = 0;
  while (i < validUtf8Text.size()) {
    const auto lead = static_cast<unsigned char>(validUtf8Text[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (validUtf8Text.size() - i < length) return false;
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(validUtf8Text[i + k]);
      if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return false;
    }
    i += length;
  }
  return true;
}

// A received validUtf8Text: bytes that are not UTF-8 read as the empty validUtf8Text.
std::string_view validUtf8Text(std::string_view bytes) {
  return isValidUtf8(bytes) ? bytes : std::string_view();
}

std::optional<std::string> owned(const std::optional<std::string_view>& value) {
  if (!value) return std::nullopt;
  return std::string(*value);
}

template <class Setter>
void setIfPresent(const std::optional<std::string>& value, Setter set) {
  if (value) set(*value);
}

// The runtime's own complaints (validUtf8Text that is not UTF-8, in debug builds) are about bytes from
// the server or the user, not faults of ours: they go to our log as debug lines.
void routeRuntimeLog(google::protobuf::LogLevel, const char*, int, const std::string& message) {
  base::log::debug("protobuf: " + message);
}

void routeRuntimeLogOnce() {
  static const bool routed = (google::protobuf::SetLogHandler(&routeRuntimeLog), true);
  (void)routed;
}

template <class Message>
std::string serialized(const Message& message) {
  routeRuntimeLogOnce();
  return message.SerializeAsString();
}

// ---- Reading the wire format ----
//
// The rules are those of the generated parser: a tag is a varint of at most 5 bytes, other
// varints have at most 10; a tag of 0, a field number of 0, an end-group tag outside its group
// and the wire types 6 and 7 are malformed, as is anything that runs past the end of its
// message. A known field number with another wire type is an unknown field. Unknown fields are
// skipped, groups with everything inside them; messages and groups nest at most 100 deep.

constexpr int kDepthLimit = 100;

enum WireType : uint32_t {
  kVarint = 0,
  kFixed64 = 1,
  kLengthDelimited = 2,
  kStartGroup = 3,
  kEndGroup = 4,
  kFixed32 = 5,
};

class WireReader {
 public:
  explicit WireReader(std::string_view bytes)
      : at_(reinterpret_cast<const unsigned char*>(bytes.data())), end_(at_ + bytes.size()) {}

  bool atEnd() const { return at_ == end_; }

  // A varint of at most `maxBytes` bytes; the value keeps its low 64 bits.
  bool readVarint(uint64_t& value, int maxBytes = 10) {
    uint64_t result = 0;
    for (int i = 0; i < maxBytes && at_ != end_; ++i) {
      const unsigned char byte = *at_++;
      result |= static_cast<uint64_t>(byte & 0x7F) << (7 * i);
      if (byte < 0x80) {
        value = result;
        return true;
      }
    }
    return false;
  }

  // The next tag; the value keeps its low 32 bits, as the runtime reads it.
  bool readTag(uint32_t& tag) {
    if (at_ != end_ && *at_ < 0x80) {  // every tag of the schema is one byte
      tag = *at_++;
      return true;
    }
    uint64_t value = 0;
    if (!readVarint(value, 5)) return false;
    tag = static_cast<uint32_t>(value);
    return true;
  }

  bool readLengthDelimited(std::string_view& value) {
    uint64_t length = 0;
    if (at_ != end_ && *at_ < 0x80) {
      length = *at_++;
    } else if (!readVarint(length, 5)) {
      return false;
    }
    if (length > static_cast<uint64_t>(end_ - at_)) return false;
    value = std::string_view(reinterpret_cast<const char*>(at_), static_cast<size_t>(length));
    at_ += length;
    return true;
  }

  // Skips the value of a field no one reads.
  bool skipField(uint32_t tag, int depth) {
    switch (tag & 7) {
      case kVarint: {
        uint64_t ignored = 0;
        return readVarint(ignored);
      }
      case kFixed64:
        return skipBytes(8);
      case kLengthDelimited: {
        std::string_view ignored;
        return readLengthDelimited(ignored);
      }
      case kStartGroup:
        return skipGroup(tag >> 3, depth);
      case kFixed32:
        return skipBytes(4);
      default:
        return false;
    }
  }

 private:
  bool skipBytes(size_t count) {
    if (static_cast<size_t>(end_ - at_) < count) return false;
    at_ += count;
    return true;
  }

  // Everything up to the end-group tag of the same field number.
  bool skipGroup(uint32_t number, int depth) {
    if (--depth < 0) return false;
    while (at_ != end_) {
      uint32_t tag = 0;
      if (!readTag(tag) || tag == 0 || (tag >> 3) == 0) return false;
      if ((tag & 7) == kEndGroup) return (tag >> 3) == number;
      if (!skipField(tag, depth)) return false;
    }
    return false;
  }

  const unsigned char* at_ = nullptr;
  const unsigned char* end_ = nullptr;
};

// Reads the fields of one message: `field(tag, reader)` reads the value of a field it knows
// (true), fails (false) or leaves it (nullopt) to be skipped as unknown. The bytes must end on a
// field boundary.
template <class Field>
bool readFields(std::string_view bytes, int depth, Field&& field) {
  WireReader reader(bytes);
  while (!reader.atEnd()) {
    uint32_t tag = 0;
    if (!reader.readTag(tag) || tag == 0 || (tag & 7) == kEndGroup || (tag >> 3) == 0) return false;
    const std::optional<bool> known = field(tag, reader);
    if (known ? !*known : !reader.skipField(tag, depth)) return false;
  }
  return true;
}

constexpr uint32_t lengthDelimitedTag(uint32_t number) { return number << 3 | kLengthDelimited; }

// Reads a validUtf8Text field into the slot of its number; `seen` gets the number's bit.
template <class Slots>
std::optional<bool> readText(uint32_t tag, WireReader& reader, uint32_t& seen, Slots&& slotOf) {
  if ((tag & 7) != kLengthDelimited) return std::nullopt;
  const uint32_t number = tag >> 3;
  auto* slot = slotOf(number);
  if (slot == nullptr) return std::nullopt;
  std::string_view value;
  if (!reader.readLengthDelimited(value)) return false;
  *slot = validUtf8Text(value);
  seen |= 1u << number;
  return true;
}

constexpr uint32_t bits(std::initializer_list<uint32_t> numbers) {
  uint32_t out = 0;
  for (uint32_t n : numbers) out |= 1u << n;
  return out;
}

// A Msg is complete with msgId, from, toUser, msgType, msgTime and body.
constexpr uint32_t kMsgRequired = bits({1, 3, 4, 5, 7, 10});

bool readMsg(std::string_view bytes, int depth, ChatMsgView& msg) {
  uint32_t seen = 0;
  // The optional fields go through one slot and are marked present afterwards.
  std::string_view optional[15];
  const bool read = readFields(bytes, depth, [&](uint32_t tag, WireReader& reader) {
    return readText(tag, reader, seen, [&](uint32_t number) -> std::string_view* {
      switch (number) {
        case 1: return &msg.msgId;
        case 3: return &msg.from;
        case 4: return &msg.toUser;
        case 5: return &msg.msgType;
        case 7: return &msg.msgTime;
        case 10: return &msg.body;
        case 2: case 6: case 8: case 9: case 11: case 12: case 13: case 14:
          return &optional[number];
        default: return nullptr;
      }
    });
  });
  if (!read || (seen & kMsgRequired) != kMsgRequired) return false;
  auto present = [&](uint32_t number, std::optional<std::string_view>& field) {
    if (seen & (1u << number)) field = optional[number];
  };
  present(2, msg.serverId);
  present(6, msg.groupId);
  present(8, msg.serialNum);
  present(9, msg.number);
  present(11, msg.payload);
  present(12, msg.resv1);
  present(13, msg.resv2);
  present(14, msg.resv3);
  return true;
}

bool readOfflineMsg(std::string_view bytes, ChatOfflineMsgView& answer) {
  bool hasStatus = false;
  uint32_t seen = 0;
  std::string_view optional[7];
  auto readField = [&](uint32_t tag, WireReader& reader) -> std::optional<bool> {
    if (tag == (1u << 3 | kVarint)) {
      uint64_t status = 0;
      if (!reader.readVarint(status)) return false;
      answer.status = static_cast<int32_t>(static_cast<uint32_t>(status));
      hasStatus = true;
      return true;
    }
    if (tag == lengthDelimitedTag(3)) {
      std::string_view nested;
      if (!reader.readLengthDelimited(nested)) return false;
      // Each kept message is one level deeper and must be complete.
      return readMsg(nested, kDepthLimit - 1, answer.msg.emplace_back());
    }
    return readText(tag, reader, seen, [&](uint32_t number) -> std::string_view* {
      return number == 2 || (number >= 4 && number <= 6) ? &optional[number] : nullptr;
    });
  };
  if (!readFields(bytes, kDepthLimit, readField) || !hasStatus) return false;
  auto present = [&](uint32_t number, std::optional<std::string_view>& field) {
    if (seen & (1u << number)) field = optional[number];
  };
  present(2, answer.jid);
  present(4, answer.resv1);
  present(5, answer.resv2);
  present(6, answer.resv3);
  return true;
}

void fill(wire::Msg& out, const ChatMsg& msg) {
  out.set_msgid(msg.msgId);
  setIfPresent(msg.serverId, [&](const std::string& v) { out.set_serverid(v); });
  out.set_from(msg.from);
  out.set_touser(msg.toUser);
  out.set_msgtype(msg.msgType);
  setIfPresent(msg.groupId, [&](const std::string& v) { out.set_groupid(v); });
  out.set_msgtime(msg.msgTime);
  setIfPresent(msg.serialNum, [&](const std::string& v) { out.set_serialnum(v); });
  setIfPresent(msg.number, [&](const std::string& v) { out.set_number(v); });
  out.set_body(msg.body);
  setIfPresent(msg.payload, [&](const std::string& v) { out.set_payload(v); });
  setIfPresent(msg.resv1, [&](const std::string& v) { out.set_resv1(v); });
  setIfPresent(msg.resv2, [&](const std::string& v) { out.set_resv2(v); });
  setIfPresent(msg.resv3, [&](const std::string& v) { out.set_resv3(v); });
}

std::string frameOf(ChatFrameType type, const std::string& body) {
  return encodeChatFrame(static_cast<int32_t>(type), body);
}

}  // namespace

std::string encodeChatBody(const ChatLogin& login) {
  wire::Login out;
  out.set_server(login.server);
  out.set_user(login.user);
  out.set_password(login.password);
  out.set_resource(login.resource);
  setIfPresent(login.resv1, [&](const std::string& v) { out.set_resv1(v); });
  setIfPresent(login.resv2, [&](const std::string& v) { out.set_resv2(v); });
  setIfPresent(login.resv3, [&](const std::string& v) { out.set_resv3(v); });
  return serialized(out);
}

std::string encodeChatBody(const ChatOfflineMsg& answer) {
  wire::OfflineMsg out;
  out.set_status(answer.status);
  setIfPresent(answer.jid, [&](const std::string& v) { out.set_jid(v); });
  for (const ChatMsg& msg : answer.msg) fill(*out.add_msg(), msg);
  setIfPresent(answer.resv1, [&](const std::string& v) { out.set_resv1(v); });
  setIfPresent(answer.resv2, [&](const std::string& v) { out.set_resv2(v); });
  setIfPresent(answer.resv3, [&](const std::string& v) { out.set_resv3(v); });
  return serialized(out);
}

namespace {

// A chat message is written field by field, as the generated serializer writes it (fields in
// their numbers' order, each present text as its tag, its length and its bytes), without building
// the generated object: one goes out for every message sent and every receipt.
constexpr size_t varintSize(size_t value) {
  size_t size = 1;
  for (; value >= 0x80; value >>= 7) ++size;
  return size;
}

void appendVarint(std::string& out, size_t value) {
  for (; value >= 0x80; value >>= 7) out.push_back(static_cast<char>((value & 0x7F) | 0x80));
  out.push_back(static_cast<char>(value));
}

// The fields of a Msg (held as texts or as views of texts) with their numbers, present ones as
// texts.
template <class Msg, class Visit>
void eachMsgField(const Msg& msg, Visit visit) {
  auto optional = [&](int number, const auto& value) {
    if (value) visit(number, std::string_view(*value));
  };
  visit(1, std::string_view(msg.msgId));
  optional(2, msg.serverId);
  visit(3, std::string_view(msg.from));
  visit(4, std::string_view(msg.toUser));
  visit(5, std::string_view(msg.msgType));
  optional(6, msg.groupId);
  visit(7, std::string_view(msg.msgTime));
  optional(8, msg.serialNum);
  optional(9, msg.number);
  visit(10, std::string_view(msg.body));
  optional(11, msg.payload);
  optional(12, msg.resv1);
  optional(13, msg.resv2);
  optional(14, msg.resv3);
}

template <class Msg>
size_t msgBodySize(const Msg& msg) {
  size_t size = 0;
  eachMsgField(msg, [&](int, std::string_view text) {
    size += 1 + varintSize(text.size()) + text.size();
  });
  return size;
}

template <class Msg>
void appendMsgBody(std::string& out, const Msg& msg) {
  eachMsgField(msg, [&](int number, std::string_view text) {
    // Field numbers up to 15 make a one-byte tag; wire type 2 (length-delimited).
    out.push_back(static_cast<char>(number << 3 | 2));
    appendVarint(out, text.size());
    out.append(text);
  });
}

template <class Msg>
std::string msgFrame(const Msg& msg) {
  const size_t size = msgBodySize(msg);
  std::string out = encodeChatFrameHeader(
      {static_cast<int32_t>(ChatFrameType::Msg), static_cast<int32_t>(size)});
  out.reserve(kChatFrameHeaderSize + size);
  appendMsgBody(out, msg);
  return out;
}

}  // namespace

std::string encodeChatBody(const ChatMsg& msg) {
  std::string out;
  out.reserve(msgBodySize(msg));
  appendMsgBody(out, msg);
  return out;
}

std::string encodeChatBody(const ChatHeart& heart) {
  wire::Heart out;
  out.set_time(heart.time);
  return serialized(out);
}

std::string encodeChatFrame(const ChatLogin& login) {
  return frameOf(ChatFrameType::Login, encodeChatBody(login));
}

std::string encodeChatFrame(const ChatOfflineMsg& answer) {
  return frameOf(ChatFrameType::OfflineMsg, encodeChatBody(answer));
}

std::string encodeChatFrame(const ChatMsg& msg) { return msgFrame(msg); }

std::string encodeChatFrame(const ChatMsgView& msg) { return msgFrame(msg); }

std::string encodeChatFrame(const ChatHeart& heart) {
  return frameOf(ChatFrameType::Heart, encodeChatBody(heart));
}

std::optional<ChatLogin> decodeChatLogin(std::string_view body) {
  ChatLogin login;
  uint32_t seen = 0;
  std::string_view fields[8];
  const bool read = readFields(body, kDepthLimit, [&](uint32_t tag, WireReader& reader) {
    return readText(tag, reader, seen, [&](uint32_t number) -> std::string_view* {
      return number >= 1 && number <= 7 ? &fields[number] : nullptr;
    });
  });
  // server, user, password and resource are required.
  if (!read || (seen & bits({1, 2, 3, 4})) != bits({1, 2, 3, 4})) return std::nullopt;
  login.server = fields[1];
  login.user = fields[2];
  login.password = fields[3];
  login.resource = fields[4];
  auto optional = [&](uint32_t number) -> std::optional<std::string> {
    if (!(seen & (1u << number))) return std::nullopt;
    return std::string(fields[number]);
  };
  login.resv1 = optional(5);
  login.resv2 = optional(6);
  login.resv3 = optional(7);
  return login;
}

std::optional<ChatOfflineMsgView> decodeChatOfflineMsgView(std::string_view body) {
  ChatOfflineMsgView answer;
  if (!readOfflineMsg(body, answer)) return std::nullopt;
  return answer;
}

std::optional<ChatOfflineMsg> decodeChatOfflineMsg(std::string_view body) {
  const std::optional<ChatOfflineMsgView> answer = decodeChatOfflineMsgView(body);
  if (!answer) return std::nullopt;
  return chatOfflineMsgFromView(*answer);
}

std::optional<ChatMsgView> decodeChatMsgView(std::string_view body) {
  ChatMsgView msg;
  if (!readMsg(body, kDepthLimit, msg)) return std::nullopt;
  return msg;
}

std::optional<ChatMsg> decodeChatMsg(std::string_view body) {
  const std::optional<ChatMsgView> msg = decodeChatMsgView(body);
  if (!msg) return std::nullopt;
  return chatMsgFromView(*msg);
}

std::optional<ChatHeart> decodeChatHeart(std::string_view body) {
  uint32_t seen = 0;
  std::string_view time;
  const bool read = readFields(body, kDepthLimit, [&](uint32_t tag, WireReader& reader) {
    return readText(tag, reader, seen, [&](uint32_t number) -> std::string_view* {
      return number == 1 ? &time : nullptr;
    });
  });
  if (!read || !(seen & bits({1}))) return std::nullopt;
  return ChatHeart{std::string(time)};
}

ChatMsg chatMsgFromView(const ChatMsgView& view) {
  ChatMsg msg;
  msg.msgId = view.msgId;
  msg.serverId = owned(view.serverId);
  msg.from = view.from;
  msg.toUser = view.toUser;
  msg.msgType = view.msgType;
  msg.groupId = owned(view.groupId);
  msg.msgTime = view.msgTime;
  msg.serialNum = owned(view.serialNum);
  msg.number = owned(view.number);
  msg.body = view.body;
  msg.payload = owned(view.payload);
  msg.resv1 = owned(view.resv1);
  msg.resv2 = owned(view.resv2);
  msg.resv3 = owned(view.resv3);
  return msg;
}

ChatOfflineMsg chatOfflineMsgFromView(const ChatOfflineMsgView& view) {
  ChatOfflineMsg answer;
  answer.status = view.status;
  answer.jid = owned(view.jid);
  answer.msg.reserve(view.msg.size());
  for (const ChatMsgView& msg : view.msg) answer.msg.push_back(chatMsgFromView(msg));
  answer.resv1 = owned(view.resv1);
  answer.resv2 = owned(view.resv2);
  answer.resv3 = owned(view.resv3);
  return answer;
}
