#pragma once
// The cloud-storage upload client: puts a local file under a key with an upload token through a
// multipart form upload to the upload host, with progress and the host's answer.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/Json.h"
#include "io/HttpClient.h"

namespace sdk {

// How an upload ended: the HTTP status (0 when no answer came) and the error of a failure.
struct CloudResponseInfo {
  int statusCode = 0;
  std::optional<io::HttpError> error;

  bool isOk() const { return !error.has_value(); }
};

// A client of the upload host. Keeps a record folder for resumable uploads; this client sends
// each file in one form upload and writes no records there yet.
class CloudUploader {
 public:
  // answer: the host's answer dictionary ({"key", "hash", ...}); on a failure, the error
  // dictionary the host sent, or null.
  using Completion = std::function<void(const CloudResponseInfo& info, const std::string& key,
                                        const base::Json& answer)>;
  // The fraction sent, from 0 to 1.
  using Progress = std::function<void(const std::string& key, float percent)>;

  static constexpr const char* kDefaultUploadHost = "https://upload.qiniup.com";
  static constexpr const char* kUploadHostVariable = "ZORVI_UPLOAD_HOST";

  // The upload host: $ZORVI_UPLOAD_HOST when set, else kDefaultUploadHost.
  static std::string uploadHost();
  // Library/Caches/CloudUploadRecords in the home folder.
  static std::filesystem::path defaultRecordFolder();

  // The record folder is created (mode 0700) when missing; the default one when none is given.
  explicit CloudUploader(std::optional<std::filesystem::path> recordFolder = std::nullopt);

  const std::filesystem::path& recordFolder() const { return recordFolder_; }

  // Uploads the file under the key with the token; the completion runs once on the main queue,
  // progress reports run there before it. A missing token or file fails through the completion
  // without sending anything. Returns the transfer, or nullptr when nothing was sent.
  io::HttpOperationRef put(const std::filesystem::path& localFile, const std::string& key,
                           const std::string& token, Progress progress, Completion completion);

 private:
  std::filesystem::path recordFolder_;
};

}  // namespace sdk
