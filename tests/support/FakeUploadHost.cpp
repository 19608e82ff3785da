/*
 * Accepts multipart uploads over loopback HTTP and answers with the key and a hash of the file, or
 * with a refusal a test has set up. The test and the server's handler share the settings and the
 * recorded uploads under one mutex. respond() records an upload, waits while answers are held, and
 * only then reads the settings, so a change made during the hold still counts.
 */
#include "support/FakeUploadHost.h"

#include <cstdint>
#include <cstdio>

#include "base/Json.h"
#include "serving/FormData.h"

namespace test {

FakeUploadHost::FakeUploadHost()
    : server_(std::make_unique<LoopbackHttpServer>(
          [this](const HttpRequestRecord& record) { return respond(record); })) {}

FakeUploadHost::~FakeUploadHost() {
  // A held answer would otherwise keep its handler waiting for up to kWaitLimit while the server
  // is being shut down.
  letAnswersGo();
  server_.reset();
}

std::string FakeUploadHost::url() const { return server_->baseUrl(); }

void FakeUploadHost::failWith(int status, std::string error) {
  std::lock_guard lock(mutex_);
  failure_ = std::make_pair(status, std::move(error));
}

void FakeUploadHost::failUploadNumber(size_t number, int status, std::string error) {
  std::lock_guard lock(mutex_);
  failOne_ = std::make_pair(number, std::make_pair(status, std::move(error)));
}

void FakeUploadHost::dropKeys(bool drop) {
  std::lock_guard lock(mutex_);
  dropKeys_ = drop;
}

void FakeUploadHost::holdAnswers() {
  std::lock_guard lock(mutex_);
  holding_ = true;
}

void FakeUploadHost::letAnswersGo() {
  {
    std::lock_guard lock(mutex_);
    holding_ = false;
  }
  answersLetGo_.notify_all();
}

std::vector<FakeUploadHost::Upload> FakeUploadHost::uploads() const {
  std::lock_guard lock(mutex_);
  return uploads_;
}

bool FakeUploadHost::waitForUploads(size_t count, std::chrono::milliseconds limit) const {
  return pumpMainUntil([&] { return uploads().size() >= count; }, limit);
}

std::string FakeUploadHost::hashOf(std::string_view bytes) {
  uint64_t hash = 1469598103934665603ull;
  // Each byte is mixed in before the multiplication, which wraps at 64 bits. Empty input returns
  // the starting value, and the text is always 16 hex digits.
  for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}


HttpAnswer FakeUploadHost::respond(const HttpRequestRecord& record) {
  Upload upload;
  upload.path = record.path;
  upload.contentType = record.header("Content-Type");
  auto parts = serving::parseFormData(upload.contentType, record.body);
  if (parts) {
    upload.parts = *parts;
    for (const auto& part : *parts) {
      if (part.fileName) {
        if (part.name == "file") upload.file = part;
      } else {
        upload.fields[part.name] = part.data;
      }
    }
  }

  std::unique_lock lock(mutex_);
  uploads_.push_back(upload);
  // Waiting releases the mutex, so uploads() already shows this request while its answer is held.
  answersLetGo_.wait_for(lock, kWaitLimit, [this] { return !holding_; });
  auto refuse = [this](int status, const std::string& error) {
    return HttpAnswer{status, "application/json", base::Json{{"error", error}}.dump()};
  };
  if (!parts) return refuse(400, "not a multipart form");
  if (failure_) return refuse(failure_->first, failure_->second);
  // Uploads count from 1, as this one is already in the list.
  if (failOne_ && failOne_->first == uploads_.size()) return refuse(failOne_->second.first, failOne_->second.second);
  // A missing field reads as empty here, so both are refused alike.
  if (upload.fields["token"].empty()) return refuse(401, "token not specified");
  if (!upload.file) return refuse(400, "file not specified");
  base::Json answer = {{"key", upload.fields["key"]}, {"hash", hashOf(upload.file->data)}};
  if (dropKeys_) answer.erase("key");
  return HttpAnswer{200, "application/json", answer.dump()};
}

}  // namespace test
