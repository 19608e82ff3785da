#pragma once
// A module attached to a chat stream (reconnect, auto-ping, ping). The stream keeps its modules
// for its whole life; a module listens to the stream as an ordinary delegate.

class ChatModule {
 public:
  virtual ~ChatModule() = default;
};
