#pragma once
// A name server of the tests: DNS over UDP on loopback that answers service-record (SRV)
// queries from a per-test table, and records the names asked. Names without an entry get "no
// such name". Waits are real but bounded, and end as soon as their condition holds.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace test {

class FakeDnsServer {
 public:
  struct Record {
    std::string target;  // "." for "the service is not offered here"
    uint16_t port = 0;
    uint16_t priority = 0;
    uint16_t weight = 0;
  };

  enum class Reply {
    Records,   // the records set for the name (none: the name exists without records)
    NoSuchName,
    ServerFailure,
    Garbled,   // a record whose data is cut short
    Silence,   // the query is read and never answered
  };

  // Listens on 127.0.0.1 on a port the system chooses.
  FakeDnsServer();
  ~FakeDnsServer();
  FakeDnsServer(const FakeDnsServer&) = delete;
  FakeDnsServer& operator=(const FakeDnsServer&) = delete;

  // "127.0.0.1:<port>", as a resolver's list of name servers names it.
  std::string address() const;

  void answer(const std::string& name, std::vector<Record> records);
  void reply(const std::string& name, Reply reply);

  // The names asked so far, in order (lower case).
  std::vector<std::string> queries() const;
  bool waitForQueries(size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10));

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace test
