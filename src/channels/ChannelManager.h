#pragma once
// Asks the application server for a public account's information and keeps the answer.

#include <string>

class ChannelManager {
 public:
  static ChannelManager& singleton();

  ChannelManager(const ChannelManager&) = delete;
  ChannelManager& operator=(const ChannelManager&) = delete;

  // Request "356" with the signed-in user and the channel id; an answer is stored and posted as
  // "updatechannel" with it. Failures are dropped.
  void requestChannelInfo(const std::string& chlId);

 private:
  ChannelManager() = default;
};
