#pragma once
// The SMS codes the stand-in application server "sends", written to a file of their own in the
// state folder (sms-codes.txt, private to its user) where a person trying the demo reads them:
// one line a code, newest last, only the latest few kept. The servers' log never holds them.

#include <filesystem>
#include <mutex>
#include <string>

namespace serving {

class SmsCodeFile {
 public:
  static constexpr const char* kFileName = "sms-codes.txt";
  // Lines kept: older codes have long expired.
  static constexpr size_t kLinesKept = 50;

  explicit SmsCodeFile(std::filesystem::path file);

  // Adds "<time> +<area code> <phone>: <code>" (the time of the process clock, local), dropping
  // the oldest line beyond the bound; the file is replaced whole. False when it cannot be written.
  bool record(const std::string& areaCode, const std::string& phone, const std::string& code);

  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
  std::mutex mutex_;
};

}  // namespace serving
