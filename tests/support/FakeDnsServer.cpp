/*
 * Answers DNS queries on a loopback UDP socket from a thread of its own. Each datagram is parsed,
 * its name recorded, its entry looked up and the reply sent before the next receive starts, so one
 * buffer and one sender address are enough. The test's thread shares only the table and the list
 * of names, both under one mutex. An entry has to be set before its query arrives, or the query
 * gets "no such name".
 */
#include "support/FakeDnsServer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/udp.hpp>
#include <asio/post.hpp>

namespace test {

namespace {

// The message layout (RFC 1035), written out here rather than taken from any resolver library.
constexpr size_t kHeaderSize = 12;
constexpr uint16_t kTypeSrv = 33;
constexpr uint16_t kClassIn = 1;
constexpr uint8_t kNoError = 0;
constexpr uint8_t kServerFailure = 2;
constexpr uint8_t kNoSuchName = 3;

// DNS numbers go high byte first: 0x1234 is written as 0x12, 0x34.
void put16(std::string& out, uint16_t value) {
  out.push_back(static_cast<char>(value >> 8));
  out.push_back(static_cast<char>(value & 0xFF));
}

void put32(std::string& out, uint32_t value) {
  put16(out, static_cast<uint16_t>(value >> 16));
  put16(out, static_cast<uint16_t>(value & 0xFFFF));
}

// Writes each label behind its length and ends with a zero byte: "a.bc" becomes 1 'a' 2 'b' 'c' 0.
// Empty labels are skipped, so a trailing dot changes nothing. A label must not exceed 63 bytes,
// since larger length bytes have another meaning in DNS.
std::string encodeName(const std::string& name) {
  std::string out;
  size_t start = 0;
  while (start < name.size()) {
    size_t dot = name.find('.', start);
    if (dot == std::string::npos) dot = name.size();
    if (dot > start) {
      out.push_back(static_cast<char>(dot - start));
      out.append(name, start, dot - start);
    }
    start = dot + 1;
  }
  out.push_back('\0');
  return out;
}

struct Question {
  uint16_t id = 0;
  uint16_t flags = 0;
  std::string name;   // lower case, dotted
  std::string bytes;  // the question section as sent, to be echoed
};

// Returns nothing for a packet that is too short, malformed or without exactly one question;
// handle() then neither records nor answers it.
std::optional<Question> parseQuery(const std::string& packet) {
  if (packet.size() < kHeaderSize) return std::nullopt;
  auto read16 = [&](size_t at) {
    // The bytes pass through unsigned char because a plain char may be signed, and 0x80 or above
    // would then fill the high bits.
    return static_cast<uint16_t>((static_cast<unsigned char>(packet[at]) << 8) |
                                 static_cast<unsigned char>(packet[at + 1]));
  };
  if (read16(4) != 1) return std::nullopt;  // one question
  Question question;
  question.id = read16(0);
  question.flags = read16(2);
  size_t at = kHeaderSize;
  while (at < packet.size() && packet[at] != '\0') {
    const size_t length = static_cast<unsigned char>(packet[at]);
    // A length above 63 would be a compression pointer or a reserved form, which is not followed
    // here. The second test keeps the label inside the packet.
    if (length > 63 || at + 1 + length > packet.size()) return std::nullopt;
    if (!question.name.empty()) question.name.push_back('.');
    for (size_t i = 0; i < length; ++i) {
      question.name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(packet[at + 1 + i]))));
    }
    at += 1 + length;
  }
  // The loop also ends when the packet runs out before the closing zero; these five bytes then go
  // past the end and the next check refuses it.
  at += 1 + 4;  // the end of the name, type and class
  if (at > packet.size()) return std::nullopt;
  // Whatever follows the question, such as an additional record, is left out of the echo, in line
  // with the zero counts that answer() writes.
  question.bytes = packet.substr(kHeaderSize, at - kHeaderSize);
  return question;
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

class FakeDnsServer::Impl {
 public:
  Impl() {
    socket_.open(asio::ip::udp::v4());
    socket_.bind(asio::ip::udp::endpoint(asio::ip::address_v4::loopback(), 0));
    port_ = socket_.local_endpoint().port();
    // The first receive and port_ are ready before the thread starts, so port() can be read
    // without a lock.
    receiveNext();
    thread_ = std::thread([this] { context_.run(); });
  }

  ~Impl() {
    // The socket is closed on the server thread, which is the one using it. The pending receive
    // then ends with an error and is not renewed, so once the work guard is gone run() returns and
    // the join can finish.
    asio::post(context_, [this] {
      std::error_code ignored;
      socket_.close(ignored);
    });
    work_.reset();
    thread_.join();
  }

  uint16_t port() const { return port_; }

  void set(const std::string& name, Reply reply, std::vector<Record> records) {
    std::lock_guard lock(mutex_);
    entries_[lower(name)] = Entry{reply, std::move(records)};
  }

  std::vector<std::string> queries() const {
    std::lock_guard lock(mutex_);
    return queries_;
  }

  // Blocks the calling thread without pumping the main run loop, so the queries awaited must not
  // depend on that loop.
  bool waitForQueries(size_t count, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return queries_.size() >= count; });
  }

 private:
  struct Entry {
    Reply reply = Reply::NoSuchName;
    std::vector<Record> records;
  };

  void receiveNext() {
    socket_.async_receive_from(asio::buffer(buffer_), sender_,
                               [this](std::error_code error, size_t length) {
                                 if (error) return;  // closed at the end
                                 handle(std::string(buffer_.data(), length));
                                 receiveNext();
                               });
  }

  void handle(const std::string& packet) {
    const std::optional<Question> question = parseQuery(packet);
    if (!question) return;
    // The default entry means "no such name". A found one is copied, so the mutex is free again
    // while the reply is built and sent.
    Entry entry;
    {
      std::lock_guard lock(mutex_);
      // The name is recorded before the reply is chosen, so a query met with silence is counted
      // too.
      queries_.push_back(question->name);
      changed_.notify_all();
      if (auto it = entries_.find(question->name); it != entries_.end()) entry = it->second;
    }
    if (entry.reply == Reply::Silence) return;
    std::error_code ignored;
    socket_.send_to(asio::buffer(answer(*question, entry)), sender_, 0, ignored);
  }

  static std::string answer(const Question& question, const Entry& entry) {
    uint8_t code = kNoError;
    if (entry.reply == Reply::NoSuchName) code = kNoSuchName;
    if (entry.reply == Reply::ServerFailure) code = kServerFailure;
    const bool withRecords = entry.reply == Reply::Records || entry.reply == Reply::Garbled;
    // Garbled sends at least one record even when none was set, as after reply(). Records with an
    // empty list gives a count of 0 with no error code.
    const size_t count = withRecords ? std::max<size_t>(entry.records.size(),
                                                        entry.reply == Reply::Garbled ? 1 : 0)
                                     : 0;
    std::string out;
    put16(out, question.id);
    // An authoritative answer; recursion desired copied from the query, recursion available.
    put16(out, static_cast<uint16_t>(0x8000 | 0x0400 | (question.flags & 0x0100) | 0x0080 | code));
    put16(out, 1);
    put16(out, static_cast<uint16_t>(count));
    put16(out, 0);
    put16(out, 0);
    out += question.bytes;
    for (size_t i = 0; i < count; ++i) {
      // Gives 0xC00C, a pointer to offset 12, where the echoed question begins with its name.
      put16(out, 0xC000 | kHeaderSize);  // the question's name
      put16(out, kTypeSrv);
      put16(out, kClassIn);
      put32(out, 60);
      if (entry.reply == Reply::Garbled) {
        // The stated length matches the three bytes sent, so the packet stays well formed and only
        // the record's data is too short.
        put16(out, 3);
        out += std::string("\x00\x0A\x00", 3);  // not even a priority and a weight
        continue;
      }
      const Record& record = entry.records[i];
      const std::string target = record.target == "." ? std::string(1, '\0') : encodeName(record.target);
      // The 6 covers priority, weight and port at two bytes each. The target "a.b" takes 5 bytes
      // encoded, so the length is 11.
      put16(out, static_cast<uint16_t>(6 + target.size()));
      put16(out, record.priority);
      put16(out, record.weight);
      put16(out, record.port);
      out += target;
    }
    return out;
  }

  asio::io_context context_;
  // Keeps run() from returning until the destructor resets it. context_ is declared first because
  // this guard and the socket are built from it.
  asio::executor_work_guard<asio::io_context::executor_type> work_ =
      asio::make_work_guard(context_);
  asio::ip::udp::socket socket_{context_};
  uint16_t port_ = 0;
  std::thread thread_;
  // Server thread only.
  std::array<char, 1500> buffer_{};
  asio::ip::udp::endpoint sender_;
  // Shared with the test's thread.
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, Entry> entries_;
  std::vector<std::string> queries_;
};

FakeDnsServer::FakeDnsServer() : impl_(std::make_unique<Impl>()) {}
FakeDnsServer::~FakeDnsServer() = default;

std::string FakeDnsServer::address() const {
  return "127.0.0.1:" + std::to_string(impl_->port());
}

void FakeDnsServer::answer(const std::string& name, std::vector<Record> records) {
  impl_->set(name, Reply::Records, std::move(records));
}

// Passes no records, so those set earlier for the name are dropped along with its old reply.
void FakeDnsServer::reply(const std::string& name, Reply reply) { impl_->set(name, reply, {}); }

std::vector<std::string> FakeDnsServer::queries() const { return impl_->queries(); }

bool FakeDnsServer::waitForQueries(size_t count, std::chrono::milliseconds limit) {
  return impl_->waitForQueries(count, limit);
}

}  // namespace test
