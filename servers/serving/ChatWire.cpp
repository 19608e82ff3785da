/*
 * Writes and reads protocol-buffer bodies by hand, with WireTexts as the form between bytes and
 * JSON. The decode functions of the login, msg and heart namespaces give WireTexts::decode their
 * highest known field and required fields, and it refuses the whole body at the first fault. Known
 * fields must be length-delimited; higher numbers are stepped over by their wire type.
 */
#include "serving/ChatWire.h"

#include <array>

namespace serving {

namespace {

constexpr int kVarint = 0, kFixed64 = 1, kLengthDelimited = 2, kFixed32 = 5;

// Seven bits a byte, lowest first, the high bit saying that more follow: 300 goes out as 0xAC
// 0x02.
void putVarint(std::string& out, uint64_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<char>((value & 0x7F) | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<char>(value));
}

// The tag holds the field number above three bits of wire type: field 3 gives 3 * 8 + 2 = 26.
void putText(std::string& out, int number, std::string_view text) {
  putVarint(out, (static_cast<uint64_t>(number) << 3) | kLengthDelimited);
  putVarint(out, text.size());
  out.append(text);
}

// Reads a varint at `at`, moving it on; nothing when the input ends inside it or it runs past
// ten bytes.
std::optional<uint64_t> readVarint(std::string_view bytes, size_t& at) {
  uint64_t value = 0;
  for (int shift = 0; shift < 70 && at < bytes.size(); shift += 7) {
    const auto byte = static_cast<unsigned char>(bytes[at++]);
    value |= static_cast<uint64_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) return value;
  }
  return std::nullopt;
}

// The index is the field number, so the order must follow the constants in msg; index 0 is blank
// because field numbers start at 1. The names are also the keys of messages kept on disk.
constexpr std::array<const char*, 15> kMsgNames = {
    "",          "msgId",  "serverId", "from",    "toUser", "msgType", "groupId", "msgTime",
    "serialNum", "number", "body",     "payload", "resv1",  "resv2",   "resv3"};

}  // namespace

std::optional<std::string> WireTexts::field(int number) const {
  const auto found = fields_.find(number);
  if (found == fields_.end()) return std::nullopt;
  return found->second;
}

std::string WireTexts::encode() const {
  std::string out;
  for (const auto& [number, value] : fields_) putText(out, number, value);
  return out;
}

std::optional<WireTexts> WireTexts::decode(std::string_view body, int known,
                                           std::span<const int> required) {
  WireTexts decoded;
  size_t at = 0;
  while (at < body.size()) {
    const std::optional<uint64_t> tag = readVarint(body, at);
    if (!tag) return std::nullopt;
    const uint64_t number = *tag >> 3;
    const int wireType = static_cast<int>(*tag & 7);
    if (number == 0) return std::nullopt;
    // Compared in 64 bits, before the cast to int below, so a huge number cannot wrap round to a
    // known field.
    const bool isKnown = number <= static_cast<uint64_t>(known);
    switch (wireType) {
      case kVarint:
        // The value is read only to move `at` past it.
        if (isKnown || !readVarint(body, at)) return std::nullopt;
        break;
      case kFixed64:
      case kFixed32: {
        const size_t width = wireType == kFixed64 ? 8 : 4;
        if (isKnown || body.size() - at < width) return std::nullopt;
        at += width;
        break;
      }
      case kLengthDelimited: {
        const std::optional<uint64_t> length = readVarint(body, at);
        // Compared with the bytes left rather than as a sum with `at`, which a huge length could
        // overflow.
        if (!length || *length > body.size() - at) return std::nullopt;
        if (isKnown)
          decoded.fields_[static_cast<int>(number)] = std::string(body.substr(at, *length));
        at += *length;
        break;
      }
      default:
        return std::nullopt;
    }
  }
  // Required means present: an empty text is enough.
  for (const int number : required)
    if (!decoded.has(number)) return std::nullopt;
  return decoded;
}

namespace login {
std::optional<WireTexts> decode(std::string_view body) {
  static constexpr int kRequired[] = {kServer, kUser, kPassword, kResource};
  // Fields 5 to 7 have no constants but count as known, so they must be texts and are kept.
  return WireTexts::decode(body, 7, kRequired);
}
}  // namespace login

namespace msg {
std::optional<WireTexts> decode(std::string_view body) {
  // Every message the server reads passes here: the list is made once.
  static constexpr int kRequired[] = {kMsgId, kFrom, kToUser, kMsgType, kMsgTime, kBody};
  return WireTexts::decode(body, 14, kRequired);
}

base::Json toJson(const WireTexts& message) {
  base::Json named = base::Json::object();
  for (const auto& [number, value] : message.fields())
    if (number > 0 && number < static_cast<int>(kMsgNames.size())) named[kMsgNames[number]] = value;
  return named;
}

// Skips missing names and values that are not text, and gives an empty message for anything but an
// object. Required fields are not checked here, unlike in decode().
WireTexts fromJson(const base::Json& named) {
  WireTexts message;
  if (!named.is_object()) return message;
  for (size_t number = 1; number < kMsgNames.size(); ++number) {
    const auto found = named.find(kMsgNames[number]);
    if (found != named.end() && found->is_string())
      message.set(static_cast<int>(number), found->get<std::string>());
  }
  return message;
}
}  // namespace msg

namespace heart {
std::optional<WireTexts> decode(std::string_view body) {
  static constexpr int kRequired[] = {kTime};
  return WireTexts::decode(body, 1, kRequired);
}
}  // namespace heart

// An absent jid leaves field 2 out, while an empty one is written with length 0. The bodies repeat
// field 3 in the order given.
std::string encodeOfflineMsg(int32_t status, const std::optional<std::string>& jid,
                             const std::vector<std::string>& messageBodies) {
  std::string out;
  putVarint(out, (1 << 3) | kVarint);
  // A negative int32 goes out as its 64-bit two's complement, ten bytes.
  putVarint(out, static_cast<uint64_t>(static_cast<int64_t>(status)));
  if (jid) putText(out, 2, *jid);
  for (const std::string& body : messageBodies) putText(out, 3, body);
  return out;
}

}  // namespace serving
