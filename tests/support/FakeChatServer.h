#pragma once
// The chat server of the tests: the serving library's frame server on loopback, plain or over
// TLS. Records every frame the client sends, sends the frames a test gives it, echoes heartbeats,
// and can drop or stall the connection.

#include "serving/FrameServer.h"

namespace test {

class FakeChatServer : public serving::FrameServer {
 public:
  using serving::FrameServer::FrameServer;
};

}  // namespace test
