#pragma once
// Reports this device's push token to the application server (request "140"). Keeps no state;
// reached through its one instance.

class ReconnectMessage {
 public:
  // The one instance, made on first use.
  static ReconnectMessage& singleton();

  // Sends GameCommon's deviceToken with the signed-in user's id and token (empty texts when
  // nobody is signed in) and "appType" "production". Sends nothing while no token is known.
  void sendDeviceToken();
};
