#pragma once
// The chat server's side of the wire bodies: the sign-in, the message, the heartbeat and the
// sign-in answer in the protocol-buffer wire format, written out here so the server is a peer of
// its own (a fault in the program's codec shows up instead of cancelling out).

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Json.h"

namespace serving {

// Frame types.
inline constexpr int32_t kLoginFrame = 1;
inline constexpr int32_t kOfflineMsgFrame = 2;
inline constexpr int32_t kMsgFrame = 3;
inline constexpr int32_t kHeartFrame = 4;

// A message whose fields are all texts (Login, Msg, Heart), by field number; the fields present,
// the last occurrence of a repeated one winning. Unknown fields are dropped.
class WireTexts {
 public:
  std::optional<std::string> field(int number) const;
  std::string text(int number) const { return field(number).value_or(""); }
  void set(int number, std::string value) { fields_[number] = std::move(value); }
  void erase(int number) { fields_.erase(number); }
  bool has(int number) const { return fields_.count(number) != 0; }
  const std::map<int, std::string>& fields() const { return fields_; }

  // Fields in ascending number.
  std::string encode() const;
  // Nothing when the bytes are malformed, a known field has the wrong wire type, or one of
  // `required` is missing. `known` is the highest field number the message has.
  static std::optional<WireTexts> decode(std::string_view body, int known,
                                         std::span<const int> required);

 private:
  std::map<int, std::string> fields_;
};

// Field numbers.
namespace login {
inline constexpr int kServer = 1, kUser = 2, kPassword = 3, kResource = 4;
std::optional<WireTexts> decode(std::string_view body);
}  // namespace login

namespace msg {
inline constexpr int kMsgId = 1, kServerId = 2, kFrom = 3, kToUser = 4, kMsgType = 5, kGroupId = 6,
                     kMsgTime = 7, kSerialNum = 8, kNumber = 9, kBody = 10, kPayload = 11,
                     kResv1 = 12, kResv2 = 13, kResv3 = 14;
std::optional<WireTexts> decode(std::string_view body);
// The fields by name ({"msgId": ..., "from": ...}) and back, for keeping messages on disk.
base::Json toJson(const WireTexts& message);
WireTexts fromJson(const base::Json& named);
}  // namespace msg

namespace heart {
inline constexpr int kTime = 1;
std::optional<WireTexts> decode(std::string_view body);
}  // namespace heart

// The sign-in answer: status (0 accepted, 1 refused), the connection's address and the messages
// kept while the user was away, each an encoded Msg body.
std::string encodeOfflineMsg(int32_t status, const std::optional<std::string>& jid,
                             const std::vector<std::string>& messageBodies);

}  // namespace serving
