#pragma once
// The owner of the one chat connection: connects the signed-in user to the chat server and
// takes the connection down again. The stream itself and its reconnect, ping and reachability
// handling are built with the chat transport; until then there is no stream to drive.

class XMPPHelper {
 public:
  virtual ~XMPPHelper() = default;

  // Starts connecting when a user is signed in and no stream is up; always answers true.
  virtual bool connect();
  // Asks the stream to disconnect.
  virtual void disconnect();

  bool isConnected() const { return false; }
  bool isDisconnected() const { return true; }
};
