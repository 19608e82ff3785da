#pragma once
// The io layer's I/O thread: one asio io_context that runs on a thread of its own from first use
// until the process exits. Sockets of the io layer do all their work there.

namespace asio {
class io_context;
}

namespace io {

class IoThread {
 public:
  static asio::io_context& context();
  // Whether the caller runs on the I/O thread.
  static bool isCurrent();
};

}  // namespace io
