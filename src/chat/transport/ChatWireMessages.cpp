#include "chat/transport/ChatWireMessages.h"

#include <climits>

#include <google/protobuf/stubs/logging.h>

#include "base/Log.h"
#include "chat/transport/ChatFrame.h"
#include "chat/transport/ZorviRoot.pb.h"

namespace wire = zorvi::chat;

namespace {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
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
    if (text.size() - i < length) return false;
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return false;
    }
    i += length;
  }
  return true;
}

std::string text(const std::string& value) { return isValidUtf8(value) ? value : std::string(); }

std::optional<std::string> optionalText(bool present, const std::string& value) {
  if (!present) return std::nullopt;
  return text(value);
}

template <class Setter>
void setIfPresent(const std::optional<std::string>& value, Setter set) {
  if (value) set(*value);
}

// The runtime's own complaints (text that is not UTF-8, in debug builds) are bytes from the server,
// not faults of ours: they go to our log as debug lines.
void routeRuntimeLog(google::protobuf::LogLevel, const char*, int, const std::string& message) {
  base::log::debug("protobuf: " + message);
}

// Parses a whole body and checks that every required field is there. The partial parse keeps
// the runtime from logging about missing fields; the check follows right after.
template <class Message>
bool parseComplete(Message& message, std::string_view body) {
  static const bool routed = (google::protobuf::SetLogHandler(&routeRuntimeLog), true);
  (void)routed;
  if (body.size() > static_cast<size_t>(INT_MAX)) return false;
  return message.ParsePartialFromArray(body.data(), static_cast<int>(body.size())) &&
         message.IsInitialized();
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

ChatMsg read(const wire::Msg& in) {
  ChatMsg msg;
  msg.msgId = text(in.msgid());
  msg.serverId = optionalText(in.has_serverid(), in.serverid());
  msg.from = text(in.from());
  msg.toUser = text(in.touser());
  msg.msgType = text(in.msgtype());
  msg.groupId = optionalText(in.has_groupid(), in.groupid());
  msg.msgTime = text(in.msgtime());
  msg.serialNum = optionalText(in.has_serialnum(), in.serialnum());
  msg.number = optionalText(in.has_number(), in.number());
  msg.body = text(in.body());
  msg.payload = optionalText(in.has_payload(), in.payload());
  msg.resv1 = optionalText(in.has_resv1(), in.resv1());
  msg.resv2 = optionalText(in.has_resv2(), in.resv2());
  msg.resv3 = optionalText(in.has_resv3(), in.resv3());
  return msg;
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
  return out.SerializeAsString();
}

std::string encodeChatBody(const ChatOfflineMsg& answer) {
  wire::OfflineMsg out;
  out.set_status(answer.status);
  setIfPresent(answer.jid, [&](const std::string& v) { out.set_jid(v); });
  for (const ChatMsg& msg : answer.msg) fill(*out.add_msg(), msg);
  setIfPresent(answer.resv1, [&](const std::string& v) { out.set_resv1(v); });
  setIfPresent(answer.resv2, [&](const std::string& v) { out.set_resv2(v); });
  setIfPresent(answer.resv3, [&](const std::string& v) { out.set_resv3(v); });
  return out.SerializeAsString();
}

std::string encodeChatBody(const ChatMsg& msg) {
  wire::Msg out;
  fill(out, msg);
  return out.SerializeAsString();
}

std::string encodeChatBody(const ChatHeart& heart) {
  wire::Heart out;
  out.set_time(heart.time);
  return out.SerializeAsString();
}

std::string encodeChatFrame(const ChatLogin& login) {
  return frameOf(ChatFrameType::Login, encodeChatBody(login));
}

std::string encodeChatFrame(const ChatOfflineMsg& answer) {
  return frameOf(ChatFrameType::OfflineMsg, encodeChatBody(answer));
}

std::string encodeChatFrame(const ChatMsg& msg) {
  return frameOf(ChatFrameType::Msg, encodeChatBody(msg));
}

std::string encodeChatFrame(const ChatHeart& heart) {
  return frameOf(ChatFrameType::Heart, encodeChatBody(heart));
}

std::optional<ChatLogin> decodeChatLogin(std::string_view body) {
  wire::Login in;
  if (!parseComplete(in, body)) return std::nullopt;
  ChatLogin login;
  login.server = text(in.server());
  login.user = text(in.user());
  login.password = text(in.password());
  login.resource = text(in.resource());
  login.resv1 = optionalText(in.has_resv1(), in.resv1());
  login.resv2 = optionalText(in.has_resv2(), in.resv2());
  login.resv3 = optionalText(in.has_resv3(), in.resv3());
  return login;
}

std::optional<ChatOfflineMsg> decodeChatOfflineMsg(std::string_view body) {
  wire::OfflineMsg in;
  if (!parseComplete(in, body)) return std::nullopt;
  ChatOfflineMsg answer;
  answer.status = in.status();
  answer.jid = optionalText(in.has_jid(), in.jid());
  answer.msg.reserve(in.msg_size());
  for (const wire::Msg& msg : in.msg()) answer.msg.push_back(read(msg));
  answer.resv1 = optionalText(in.has_resv1(), in.resv1());
  answer.resv2 = optionalText(in.has_resv2(), in.resv2());
  answer.resv3 = optionalText(in.has_resv3(), in.resv3());
  return answer;
}

std::optional<ChatMsg> decodeChatMsg(std::string_view body) {
  wire::Msg in;
  if (!parseComplete(in, body)) return std::nullopt;
  return read(in);
}

std::optional<ChatHeart> decodeChatHeart(std::string_view body) {
  wire::Heart in;
  if (!parseComplete(in, body)) return std::nullopt;
  return ChatHeart{text(in.time())};
}
