#pragma once
// Converts between chat message elements and the Msg bodies of the wire: what goes into an
// outgoing frame, and the element a received frame becomes.

#include "chat/transport/ChatWireMessages.h"
#include "chat/transport/MessageStanza.h"

// Every field is set: each attribute or child text trimmed of white space and line breaks at
// both ends, an absent one as the empty text. serialNum, number and resv1-3 go out empty; other
// attributes ("type", "fileType", ...) are not carried.
ChatMsg chatMsgFromMessage(const XmlElement& message);

// A "message" element with the attributes type (empty), to, from, msgtype, msgTime, id, groupid,
// server_id, number, serialNumber in this order, a "body" child and, when the payload is not
// empty, a "payload" child. Absent fields read as empty texts.
MessageStanza messageFromChatMsg(const ChatMsg& msg);
// The same straight from the bytes of a received frame: each text is copied once, into the
// element.
MessageStanza messageFromChatMsg(const ChatMsgView& msg);
