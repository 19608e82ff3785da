#pragma once
// A certificate authority made at test time, and the server certificates it signs, written as
// PEM files into a folder. Keys are EC P-256, made fresh for every authority; the certificates
// are valid from an hour ago (real time, as TLS checks it) for two days.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace test {

class TestCertificateAuthority {
 public:
  struct Issued {
    // The server's certificate followed by the authority's.
    std::filesystem::path chainFile;
    std::filesystem::path keyFile;
  };

  // Writes <folder>/<name>-ca.pem.
  TestCertificateAuthority(std::string name, std::filesystem::path folder);
  ~TestCertificateAuthority();
  TestCertificateAuthority(const TestCertificateAuthority&) = delete;
  TestCertificateAuthority& operator=(const TestCertificateAuthority&) = delete;

  // What a client that trusts this authority loads.
  const std::filesystem::path& certificateFile() const { return certificateFile_; }

  // A server certificate whose subject alternative names are the DNS names and IP addresses
  // given; written as <folder>/<name>-<file>-chain.pem and -key.pem.
  Issued issue(const std::string& file, const std::vector<std::string>& dnsNames,
               const std::vector<std::string>& ipAddresses);

 private:
  struct Keys;
  std::string name_;
  std::filesystem::path folder_;
  std::filesystem::path certificateFile_;
  std::unique_ptr<Keys> keys_;
  long serial_ = 1;
};

}  // namespace test
