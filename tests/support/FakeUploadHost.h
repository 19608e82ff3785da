#pragma once
// The cloud-storage upload host of the tests: HTTP on loopback that takes the multipart form
// upload (fields "token", "key", "file"), records what came and answers {"key", "hash"} or an
// error. Waits are real but bounded, and pump the main run loop meanwhile.

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "serving/FormData.h"
#include "support/LoopbackHttpServer.h"

namespace test {

class FakeUploadHost {
 public:
  // Generous for slow machines; a wait ends as soon as its condition holds.
  static constexpr std::chrono::milliseconds kWaitLimit{10000};

  using Part = serving::FormPart;

  struct Upload {
    std::string path;
    std::string contentType;
    // The text fields by name.
    std::map<std::string, std::string> fields;
    // The part named "file".
    std::optional<Part> file;
    // Every part in the order sent.
    std::vector<Part> parts;
  };

  FakeUploadHost();
  ~FakeUploadHost();
  FakeUploadHost(const FakeUploadHost&) = delete;
  FakeUploadHost& operator=(const FakeUploadHost&) = delete;

  // "http://127.0.0.1:<port>": what ZORVI_UPLOAD_HOST should name.
  std::string url() const;

  // Later uploads are refused with this status and {"error": text}.
  void failWith(int status, std::string error);
  // Only the upload of this number (1 the first since the host started) is refused so.
  void failUploadNumber(size_t number, int status, std::string error);
  // Later successful answers carry no "key" (only the hash).
  void dropKeys(bool drop);
  // Later answers wait (the upload already recorded) until letAnswersGo(), or at most
  // kWaitLimit; the host's end lets them go too. A test keeps an answer back so, never by a
  // delay of real time, which a busy machine outlasts.
  void holdAnswers();
  void letAnswersGo();

  std::vector<Upload> uploads() const;
  bool waitForUploads(size_t count, std::chrono::milliseconds limit = kWaitLimit) const;

  // The hash the host answers for these bytes (16 hexadecimal digits).
  static std::string hashOf(std::string_view bytes);

 private:
  HttpAnswer respond(const HttpRequestRecord& record);

  mutable std::mutex mutex_;
  std::condition_variable answersLetGo_;
  bool holding_ = false;
  std::vector<Upload> uploads_;
  std::optional<std::pair<int, std::string>> failure_;
  std::optional<std::pair<size_t, std::pair<int, std::string>>> failOne_;
  bool dropKeys_ = false;
  std::unique_ptr<LoopbackHttpServer> server_;
};

}  // namespace test
