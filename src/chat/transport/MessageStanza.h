#pragma once
// A chat message element: "message" with its addressing and chat attributes, a "body" child
// with the text and an optional "payload" child with the payload's JSON text.

#include <string>

#include "chat/transport/Stanza.h"

class MessageStanza : public Stanza {
 public:
  static constexpr std::string_view kName = "message";

  // An empty "message" element.
  MessageStanza() : Stanza(std::string(kName)) {}
  // Wraps an element as it is (whatever its name; see isMessage()).
  explicit MessageStanza(XmlElement element) : Stanza(std::move(element)) {}

  bool isMessage() const { return name() == kName; }
  bool isErrorMessage() const { return isErrorType(); }

  // Attributes, each read as the empty text when absent: "msgtype", "msgTime", "groupid",
  // "server_id", "number", "serialNumber", "fileType".
  std::string msgType() const { return attribute("msgtype"); }
  std::string msgTime() const { return attribute("msgTime"); }
  std::string groupId() const { return attribute("groupid"); }
  std::string serverId() const { return attribute("server_id"); }
  std::string number() const { return attribute("number"); }
  std::string serialNumber() const { return attribute("serialNumber"); }
  std::string fileType() const { return attribute("fileType"); }

  // Setters add an attribute at the end when it is new, so calling them in the wire order
  // gives the attributes in that order.
  void setMsgType(std::string value) { setAttribute("msgtype", std::move(value)); }
  void setMsgTime(std::string value) { setAttribute("msgTime", std::move(value)); }
  void setGroupId(std::string value) { setAttribute("groupid", std::move(value)); }
  void setServerId(std::string value) { setAttribute("server_id", std::move(value)); }
  void setNumber(std::string value) { setAttribute("number", std::move(value)); }
  void setSerialNumber(std::string value) { setAttribute("serialNumber", std::move(value)); }
  void setFileType(std::string value) { setAttribute("fileType", std::move(value)); }

  // Child texts; the empty text when the child is absent.
  bool hasBody() const { return findChild("body") != nullptr; }
  std::string body() const { return childText("body"); }
  bool hasPayload() const { return findChild("payload") != nullptr; }
  std::string payload() const { return childText("payload"); }
  // Set the child's text, appending the child when missing.
  void setBody(std::string text) { setChildText("body", std::move(text)); }
  void setPayload(std::string text) { setChildText("payload", std::move(text)); }
};
