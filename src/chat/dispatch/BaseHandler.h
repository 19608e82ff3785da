#pragma once
// The base of the chat message handlers: one entry operation per received message, called on
// the chat queue with the element and the incoming message dictionary.

#include "base/Json.h"

class MessageStanza;

class BaseHandler {
 public:
  virtual ~BaseHandler() = default;

  // Handles one received message; the dictionary may gain keys on the way. The base only logs.
  virtual void onMessage(const MessageStanza& message, base::Json& dict);

  // The parsed "payload" text of a message dictionary: an object or a list, or null when the
  // key is missing, empty or not JSON.
  static base::Json getPayloadDic(const base::Json& dict);
};
