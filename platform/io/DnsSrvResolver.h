#pragma once
// The service-record resolver that asks the DNS (c-ares on the io layer's I/O thread). The
// look-up's time-out runs on the process clock; the answer is put in the order to try it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "io/SrvResolver.h"

namespace io {

class DnsSrvResolver final : public SrvResolver {
 public:
  // Asks the system's name servers.
  DnsSrvResolver();
  // Asks these name servers instead, as "host[:port]" separated by commas (IPv6 hosts in
  // brackets), for example "127.0.0.1:5353".
  explicit DnsSrvResolver(std::string nameServers);
  ~DnsSrvResolver() override;
  DnsSrvResolver(const DnsSrvResolver&) = delete;
  DnsSrvResolver& operator=(const DnsSrvResolver&) = delete;

  void start(const std::string& serviceName, double timeoutSeconds, SrvResolverDelegate* delegate,
             base::Queue* queue) override;
  void stop() override;

  // Draws a whole number from 0 to `bound`, both included, uniformly.
  using Draw = std::function<uint32_t(uint32_t bound)>;
  // The records in the order a client tries them: lower priority first; within one priority a
  // weighted draw picks the next, so a record of weight 0 comes first only by rare chance.
  // Records that say the service is not offered (target "." or empty) are left out.
  static std::vector<SrvRecord> orderForTrying(std::vector<SrvRecord> records, const Draw& draw);
  // orderForTrying with a random draw.
  static std::vector<SrvRecord> orderForTrying(std::vector<SrvRecord> records);

 private:
  class Lookup;
  struct Report;

  std::string nameServers_;
  std::shared_ptr<Lookup> lookup_;
  std::shared_ptr<Report> report_;
};

}  // namespace io
