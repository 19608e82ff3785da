#pragma once
// The public-account information service: asks the application server for an account ("356"),
// keeps the answer in the user's store and tells the screens with "updatechannel". It holds no
// state: the store is its cache.

#include <functional>
#include <string>

#include "base/Json.h"

class ChannelManager {
 public:
  static ChannelManager& singleton();

  ChannelManager(const ChannelManager&) = delete;
  ChannelManager& operator=(const ChannelManager&) = delete;

  // Request "356" {userid, chlId}; an answer that is a dictionary is stored (storeChannelInfo).
  // Failures are dropped; no screen's departure cancels the request.
  void requestChannelInfo(const std::string& chlId);
  // The stored directory record of the account; without one, asks for it and gives null.
  base::Json getChannelInfo(const std::string& chlId);

  // The storing sequence of a "356" answer: the directory record, then the subscribed-account
  // record and the channels row, then "updatechannel" with the dictionary as user info. An
  // answer that is no dictionary stores and posts nothing.
  static void storeChannelInfo(const base::Json& entity);
  // Deletes the account's stored articles and subscribed-account record; when no subscribed
  // account is left, the channels row "sys00000200" goes too. `done` runs once the account is
  // deleted (on the main queue), whatever the save's outcome.
  static void deleteChannelLocally(const std::string& chlId, std::function<void()> done = nullptr);
  static constexpr const char* kChannelsRow = "sys00000200";

 private:
  ChannelManager() = default;
};
