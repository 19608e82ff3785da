#pragma once
// The base of the chat message handlers: one entry operation per received message, called on
// the chat queue with the element and the incoming message dictionary. Every handler but the
// fallback exists once, reached through its shared...() accessor.

#include <string>

#include "base/Json.h"

class MessageStanza;

class BaseHandler {
 public:
  BaseHandler(const BaseHandler&) = delete;
  BaseHandler& operator=(const BaseHandler&) = delete;
  virtual ~BaseHandler() = default;

  // Handles one received message; the dictionary may gain keys on the way. The base only logs.
  virtual void onMessage(const MessageStanza& message, base::Json& dict);

  // The parsed "payload" text of a message dictionary: an object or a list, or null when the
  // key is missing, empty or not JSON.
  static base::Json getPayloadDic(const base::Json& dict);
  // The group a message of a group's own kind belongs to: the group the server delivered it in
  // (its "groupid"), never one its payload names. Empty when the server named none, or when the
  // payload's "groupId" names another group: a member of one group could otherwise write into
  // another.
  static std::string deliveredGroup(const base::Json& dict);

  // The new-message sound and/or vibration, as the user's message settings allow (each rate
  // limited there). Handlers call it on the main queue.
  static void setSoundOrVibrationopen();

 protected:
  BaseHandler() = default;

  // Queued on the main queue, so that observers run on the main thread: the sound and/or
  // vibration first when `signal`, then the notification with the user info (null for none).
  static void announce(std::string name, base::Json userInfo, bool signal = false);
  // The same for a notification whose object is a value (the notification centre's convention:
  // a base::Json object, no user info).
  static void announceObject(std::string name, base::Json object);
};
