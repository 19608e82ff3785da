#pragma once
// The bodies of the chat frames as plain values (sign-in, sign-in answer, message, heartbeat)
// and their encoding in the server's protocol-buffer format. Encoding goes through the classes
// generated from ZorviRoot.proto (only ChatWireMessages.cpp sees them); decoding reads the wire
// format directly, field by field, with the same rules as the generated parser, so that received
// texts can stay where they lie in the frame until their one copy into a message.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Required fields are plain texts and always go out; optional ones go out only when they hold a
// value (the empty text included). Decoded texts that are not valid UTF-8 read as present and
// empty.

// Frame type 1, client to server.
struct ChatLogin {
  std::string server;
  std::string user;
  std::string password;
  std::string resource;
  std::optional<std::string> resv1;
  std::optional<std::string> resv2;
  std::optional<std::string> resv3;

  bool operator==(const ChatLogin&) const = default;
};

// Frame type 3 both ways, and the kept messages of a sign-in answer.
struct ChatMsg {
  std::string msgId;
  std::optional<std::string> serverId;
  std::string from;
  std::string toUser;
  std::string msgType;
  std::optional<std::string> groupId;
  std::string msgTime;
  std::optional<std::string> serialNum;
  std::optional<std::string> number;
  std::string body;
  std::optional<std::string> payload;
  std::optional<std::string> resv1;
  std::optional<std::string> resv2;
  std::optional<std::string> resv3;

  bool operator==(const ChatMsg&) const = default;
};

// Frame type 2, server to client: status 0 accepted, 1 refused.
struct ChatOfflineMsg {
  int32_t status = 0;
  std::optional<std::string> jid{};
  std::vector<ChatMsg> msg{};
  std::optional<std::string> resv1{};
  std::optional<std::string> resv2{};
  std::optional<std::string> resv3{};

  bool operator==(const ChatOfflineMsg&) const = default;
};

// A received Msg whose texts are views of the body it was decoded from: valid as long as those
// bytes are. Presence and texts follow ChatMsg.
struct ChatMsgView {
  std::string_view msgId;
  std::optional<std::string_view> serverId;
  std::string_view from;
  std::string_view toUser;
  std::string_view msgType;
  std::optional<std::string_view> groupId;
  std::string_view msgTime;
  std::optional<std::string_view> serialNum;
  std::optional<std::string_view> number;
  std::string_view body;
  std::optional<std::string_view> payload;
  std::optional<std::string_view> resv1;
  std::optional<std::string_view> resv2;
  std::optional<std::string_view> resv3;
};

// A sign-in answer whose texts are views of its body, as ChatMsgView.
struct ChatOfflineMsgView {
  int32_t status = 0;
  std::optional<std::string_view> jid;
  std::vector<ChatMsgView> msg;
  std::optional<std::string_view> resv1;
  std::optional<std::string_view> resv2;
  std::optional<std::string_view> resv3;
};

// Frame type 4 both ways; the server echoes it unchanged.
struct ChatHeart {
  std::string time;

  bool operator==(const ChatHeart&) const = default;
};

// Body bytes, fields in ascending number.
std::string encodeChatBody(const ChatLogin& login);
std::string encodeChatBody(const ChatOfflineMsg& answer);
std::string encodeChatBody(const ChatMsg& msg);
std::string encodeChatBody(const ChatHeart& heart);

// Header and body in one buffer, typed by the message, for one socket write.
std::string encodeChatFrame(const ChatLogin& login);
std::string encodeChatFrame(const ChatOfflineMsg& answer);
std::string encodeChatFrame(const ChatMsg& msg);
// The same frame as of the ChatMsg holding these texts.
std::string encodeChatFrame(const ChatMsgView& msg);
std::string encodeChatFrame(const ChatHeart& heart);

// A whole body decoded as one message. Nothing when the bytes are malformed or a required field
// is missing (in an answer, also a required field of any kept message). Unknown fields are
// skipped.
std::optional<ChatLogin> decodeChatLogin(std::string_view body);
std::optional<ChatOfflineMsg> decodeChatOfflineMsg(std::string_view body);
std::optional<ChatMsg> decodeChatMsg(std::string_view body);
std::optional<ChatHeart> decodeChatHeart(std::string_view body);
// The same without copying a text: the views point into `body`.
std::optional<ChatOfflineMsgView> decodeChatOfflineMsgView(std::string_view body);
std::optional<ChatMsgView> decodeChatMsgView(std::string_view body);

// Owned copies of what the views show.
ChatMsg chatMsgFromView(const ChatMsgView& view);
ChatOfflineMsg chatOfflineMsgFromView(const ChatOfflineMsgView& view);
