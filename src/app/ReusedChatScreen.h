#pragma once
// The chat screen as the screens that keep one and show it again see it: the messages tab keeps
// one chat screen for each kind of conversation and points it at the conversation of the row
// tapped. The chat screen is made by name ("KKChatController"), given the same settings.

#include "base/Json.h"

class ReusedChatScreen {
 public:
  virtual ~ReusedChatScreen() = default;

  // Sets the fields of the conversation that `settings` names: "chatWithUser", "type" ("normal"
  // or "group"), "isTeam", "roomId", "gameId", "unreadMsgCount", "isCreateTeam"; the others stay.
  virtual void setConversation(const base::Json& settings) = 0;
  // Forgets which conversation's rows are loaded, so that its next showing loads them afresh.
  virtual void forgetLoadedConversation() = 0;
};
