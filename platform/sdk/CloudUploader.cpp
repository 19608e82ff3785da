/*
 * Posts one local file to an upload host as a form that carries the token and the key, and reports
 * the outcome through callbacks. put() checks the token and the file first; a refusal goes to the
 * completion through the main queue and put() returns nullptr, otherwise the returned operation is
 * the running transfer. The callbacks given to the HTTP client hold copies of the key and of the
 * caller's functions, so they do not depend on the CloudUploader or on put()'s arguments staying
 * alive.
 */
#include "sdk/CloudUploader.h"

#include <sys/stat.h>

#include <cstdlib>

#include "base/Folders.h"
#include "base/Log.h"
#include "base/Queue.h"

namespace sdk {

namespace fs = std::filesystem;

std::string CloudUploader::uploadHost() {
  const char* host = std::getenv(kUploadHostVariable);
  // A variable that is set but empty counts as unset, so the default host applies.
  return host && *host ? std::string(host) : std::string(kDefaultUploadHost);
}

fs::path CloudUploader::defaultRecordFolder() {
  return base::Folders::caches() / "CloudUploadRecords";
}

CloudUploader::CloudUploader(std::optional<fs::path> recordFolder)
    : recordFolder_(recordFolder ? *recordFolder : defaultRecordFolder()) {
  // Without the folder uploads still run; only their records would be lost.
  if (base::Folders::ensure(recordFolder_)) ::chmod(recordFolder_.c_str(), 0700);
}

io::HttpOperationRef CloudUploader::put(const fs::path& localFile, const std::string& key,
                                        const std::string& token, Progress progress,
                                        Completion completion) {
  base::log::info("cloud upload of \"" + key + "\" (" + localFile.filename().string() +
                  ") with token " + base::log::maskSecret(token));
  // The reference capture is enough for refuse itself, which runs only inside put(). The queued
  // block outlives the call and therefore copies the completion and the key. Queueing also means
  // the caller has the nullptr result before the completion runs on the main queue.
  auto refuse = [&](io::HttpErrorCode code, std::string text) {
    base::log::warn("cloud upload of \"" + key + "\" not sent: " + text);
    base::Queue::main().async([completion, key, error = io::HttpError{code, 0, std::move(text)}] {
      if (completion) completion(CloudResponseInfo{0, error}, key, nullptr);
    });
    return nullptr;
  };
  if (token.empty()) return refuse(io::HttpErrorCode::InvalidRequest, "no upload token");
  std::error_code error;
  // The error_code overload reports a file system error as false instead of throwing, so a
  // directory, a missing file and an unreadable path all end in the same refusal.
  if (!fs::is_regular_file(localFile, error))
    return refuse(io::HttpErrorCode::FileError, "no file at " + localFile.string());

  io::HttpClient client;
  io::FormFile file;
  file.path = localFile;
  auto onProgress = [progress, key](int64_t done, int64_t total) {
    // An unknown or zero total gives no fraction and would divide by zero, so such a report is
    // dropped.
    if (!progress || total <= 0) return;
    // 50 of 200 bytes gives 0.25; a count at or past the total is held at exactly 1.
    progress(key, done >= total ? 1.0f : static_cast<float>(done) / static_cast<float>(total));
  };
  auto onSuccess = [completion, key](const io::HttpOperationRef& operation,
                                     const base::Json& answer) {
    if (completion) completion(CloudResponseInfo{operation->statusCode(), std::nullopt}, key, answer);
  };
  auto onFailure = [completion, key](const io::HttpOperationRef& operation,
                                     const io::HttpError& failure) {
    base::log::warn("cloud upload of \"" + key + "\" failed: " + failure.text);
    base::Json answer = nullptr;
    // A failure may come with any body or none. Only a JSON object is passed on; text that does
    // not parse, an array or a number leaves the answer null.
    if (auto parsed = base::parseJson(operation->responseString(), false);
        parsed && parsed->is_object())
      answer = std::move(*parsed);
    if (completion) completion(CloudResponseInfo{operation->statusCode(), failure}, key, answer);
  };
  return client.upload(uploadHost(), {{"token", token}, {"key", key}}, std::move(file),
                       std::move(onProgress), std::move(onSuccess), std::move(onFailure));
}

}  // namespace sdk
